// The viewer program with a scripted operator (LUNDE_GUION), for tests across the two programs.
// Steps separated by ";": "marca:TEXT" marks every line holding TEXT, "boton" presses the mode
// button, "fin" presses "Fin", "esc" presses Esc, "espera:FILE" waits until the test has made FILE.
// Message windows are answered at once. While it runs it holds a shared lock on the file LUNDE_VIVO
// names, so that a test can wait for its end (it still writes its own files after its answer).
#include "base/window.h"
#include "viewer/lunde.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringListModel>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>

int main(int argc, char **argv) {
    if (const QByteArray vivo = qgetenv("LUNDE_VIVO"); !vivo.isEmpty()) {
        const int fd = ::open(vivo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::flock(fd, LOCK_SH); // released by the end of the process, however it ends
    }
    QApplication app(argc, argv);
    fijaManejadorModal([](QDialog *) { return 0; });
    Lunde &w = IniciaLunde();
    QTimer::singleShot(0, &w, [&w] {
        for (const QString &paso : qEnvironmentVariable("LUNDE_GUION").split(';', Qt::SkipEmptyParts)) {
            if (paso.startsWith("marca:")) {
                const QString texto = paso.mid(6);
                const QStringList lineas = w.Modelo->stringList();
                for (int i = 0; i < lineas.size(); ++i)
                    if (lineas[i].contains(texto))
                        w.List1->selectionModel()->select(w.Modelo->index(i), QItemSelectionModel::Select);
            } else if (paso.startsWith("espera:")) {
                QElapsedTimer t; // a deadline only against a test that never answers
                t.start();
                while (!QFileInfo::exists(paso.mid(7)) && t.elapsed() < 300000) QThread::msleep(5);
            } else if (paso == "boton") {
                w.Command2_Click();
            } else if (paso == "fin") {
                w.Command3_Click();
            } else if (paso == "esc") {
                w.Descarga();
            }
        }
    });
    return QApplication::exec();
}
