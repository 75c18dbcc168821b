#pragma once
// Customer window tests: a base of customers in a temporary root, and a script that answers each
// modal window in turn. Message boxes and the message window are recorded and answered OK.
#include "customers/datoscliente.h"
#include "customers/opcclien.h"
#include "customers/seleccli.h"
#include "customers/tests/clientes_prueba.h"
#include "shared/message_window.h"
#include "shared/prompt_dialog.h"
#include "shared/tests/dialog_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <deque>

class PruebaClientes : public ::testing::Test {
protected:
    RaizTemporal raiz;
    std::deque<std::function<void(QDialog *)>> pasos;
    QStringList cajas;    // plain message boxes
    QStringList mensajes; // the message window
    QStringList ventanas; // object names of the windows shown, in order
    // Runs as each modal window comes up, before it is answered.
    std::function<void(QDialog *)> alAbrir;

    void SetUp() override {
        Pantalla::fija(QSizeF(15360, 11520));
        ajustes();
        Reloj::fija([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        fijaAbreAyuda([] {});
        fijaManejadorModal([this](QDialog *d) -> int {
            if (alAbrir) alAbrir(d);
            if (auto *m = qobject_cast<MensUsu *>(d)) {
                m->asegurarCarga();
                mensajes << m->mensaje();
                return 0;
            }
            if (auto *c = qobject_cast<QMessageBox *>(d)) {
                cajas << c->text();
                return QMessageBox::Ok;
            }
            ventanas << d->objectName();
            d->show();
            QCoreApplication::processEvents();
            if (pasos.empty()) {
                ADD_FAILURE() << "no step for " << d->objectName().toStdString();
            } else {
                auto paso = pasos.front();
                pasos.pop_front();
                paso(d);
                QCoreApplication::processEvents();
            }
            if (d->isVisible()) {
                ADD_FAILURE() << "still open: " << d->objectName().toStdString();
                d->hide();
            }
            return 0;
        });
    }
    void TearDown() override {
        EXPECT_TRUE(pasos.empty()) << pasos.size() << " steps left";
        Ventanas::descartaTodas();
        fijaManejadorModal({});
        fijaAbreAyuda({});
        Pantalla::fija({});
    }
    QString texto(int n) const { return LeeDiccionario(n, 1); }

    // Steps for the options window: type into a row and click its button; or cancel.
    void elige(int fila, const QString &t) {
        pasos.push_back([fila, t](QDialog *d) {
            auto *o = qobject_cast<OpcClien *>(d);
            ASSERT_TRUE(o);
            o->Text1[fila]->setText(t);
            o->Command1[fila]->click();
        });
    }
    void cancelaOpciones() {
        pasos.push_back([](QDialog *d) {
            ASSERT_TRUE(qobject_cast<OpcClien *>(d));
            qobject_cast<OpcClien *>(d)->Command2->click();
        });
    }
    // The customer window: check it, then approve or cancel.
    void enCliente(std::function<void(VentanaDatosCliente &)> f, bool aprueba = true) {
        pasos.push_back([f, aprueba](QDialog *d) {
            auto *c = qobject_cast<VentanaDatosCliente *>(d);
            ASSERT_TRUE(c);
            if (f) f(*c);
            (aprueba ? c->Command1 : c->Command2)->click();
        });
    }
};
