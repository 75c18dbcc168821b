#pragma once
// What the tests of the viewer's window share: a temporary data root, a private exchange folder, the
// design screen, and the messages recorded (text and kind) instead of shown. 'responde' may answer
// the other modal windows first.
#include "base/geometry.h"
#include "base/window.h"
#include "shared/message_window.h"
#include "support/fixture.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"

#include <QDialog>
#include <QListView>
#include <QMessageBox>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class VisorPrueba : public ::testing::Test {
protected:
    RaizTemporal raiz;
    QTemporaryDir intercambio;
    std::vector<std::pair<QString, int>> mensajes; // text, kind (-1: plain message box)
    // Answers of the modal windows other than the messages: the dialog's result, -1 when not handled.
    std::function<int(QDialog *)> responde;

    void SetUp() override {
        Pantalla::fija(QSizeF(12000, 9000));
        qputenv(VariableIntercambio, intercambio.path().toLocal8Bit());
        fijaManejadorModal([this](QDialog *d) {
            if (responde)
                if (const int r = responde(d); r != -1) return r;
            if (auto *m = qobject_cast<MensUsu *>(d)) {
                const QColor c = m->Text1->palette().color(QPalette::Base);
                int tipo = MensajeAviso;
                for (int t : {MensajeAviso, MensajeAdvertencia, MensajeError, MensajeInformacion})
                    if (MensUsu::colorDe(TipoMensaje(t)) == c) tipo = t;
                mensajes.push_back({m->mensaje(), tipo});
            } else if (auto *b = qobject_cast<QMessageBox *>(d)) {
                mensajes.push_back({b->text(), -1});
            }
            return 0;
        });
    }
    void TearDown() override {
        Ventanas::descartaTodas();
        fijaManejadorModal({});
        Pantalla::fija({});
        qunsetenv(VariableIntercambio);
    }
    static void marca(Lunde &w, std::initializer_list<int> filas) {
        for (int f : filas) w.List1->selectionModel()->select(w.Modelo->index(f), QItemSelectionModel::Select);
    }
};
