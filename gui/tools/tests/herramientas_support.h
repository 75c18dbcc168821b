#pragma once
// What the desk tools' window tests share: a temporary data root with the delivered dictionary, a
// 12000 x 9000 twip screen, a program end that throws, an empty clipboard and the system message
// boxes answered and recorded.
#include "base/geometry.h"
#include "base/termina.h"
#include "base/window.h"
#include "shared/dictionary.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

struct FinDelPrograma {
    int codigo;
};

class PruebaHerramientas : public ::testing::Test {
protected:
    struct Caja {
        QString titulo, texto;
        QMessageBox::Icon icono;
        QMessageBox::StandardButton defecto;
    };
    RaizTemporal raiz;
    std::vector<Caja> cajas;
    int respuestaCaja = QMessageBox::Ok;
    // Other modal windows: an answer of the test, or shown as usual.
    std::function<int(QDialog *)> otroModal;

    void SetUp() override {
        Pantalla::fija(QSizeF(12000, 9000));
        ajustes();
        QGuiApplication::clipboard()->clear();
        fijaTerminaPrograma([](int codigo) { throw FinDelPrograma{codigo}; });
        fijaManejadorModal([this](QDialog *d) -> int {
            if (auto *m = qobject_cast<QMessageBox *>(d)) {
                const QAbstractButton *b = m->defaultButton();
                cajas.push_back({m->windowTitle(), m->text(), m->icon(),
                                 b ? m->standardButton(const_cast<QAbstractButton *>(b)) : QMessageBox::NoButton});
                return respuestaCaja;
            }
            if (otroModal) return otroModal(d);
            return d->exec();
        });
    }
    void TearDown() override {
        Ventanas::descartaTodas();
        fijaManejadorModal({});
        fijaTerminaPrograma({});
        Pantalla::fija({});
        QGuiApplication::clipboard()->clear();
    }
    QString texto(int n) const { return LeeDiccionario(n, 1); }
    QString capturas() const { return qEnvironmentVariable("TARVELL_CAPTURAS"); }
};
