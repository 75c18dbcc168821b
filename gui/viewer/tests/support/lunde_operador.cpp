// The viewer program with a scripted operator (LUNDE_GUION), for tests across the two programs.
// Steps separated by ";": "marca:TEXT" marks every line holding TEXT, "marcauna:N:TEXT" marks the Nth
// line on show (from 1) holding TEXT, "ordena:S:N" selects N characters of the ruler from S (from 0)
// and presses the sort button, "sinlugares" puts a folder where the delete answer's places go (so that
// they cannot be written), "sinposiciones" replaces the lines on show by the same texts (rows with no
// place in the listing, as after an edit), "boton" presses the mode
// button, "fin" presses "Fin", "esc" presses Esc, "espera:FILE" waits until the test has made FILE,
// "edita:ANSWER" tells what the operator does in the edit dialog when it comes ("aprueba",
// "aprueba:TEXT" with "~" for a line end, "cancela", "cierra" for the close box), "vuelca" writes into
// the folder LUNDE_VUELCA names (the exchange folder without it) the lines on show ("lista"), the windows answered ("ventanas"), the program's own
// messages ("mensajes": "colour|text" with "~" for a line end), what the progress
// window showed ("buscando") and the mode button, the mode colour, restore and remove enabled and the
// untouched copy's size ("estado"), "captura:FILE" saves a picture of the window.
// Message windows are answered at once. While it runs it holds a shared lock on the file LUNDE_VIVO
// names, so that a test can wait for its end (it still writes its own files after its answer). It adds
// its process number as a line to the file LUNDE_INICIOS names, and when LUNDE_ANTES names a file, it
// waits for the test to make it before its window shows (as a long listing keeps the real one loading).
// With LUNDE_SORDO set it lets SIGTERM do nothing (as a viewer busy loading reads no event that ends it).
// When LUNDE_TECLAS names a folder, each key the operator types in its windows adds a line (the key's
// number) to the file named by its process number there: where typed keys went.
#include "base/aviso_inicio.h"
#include "base/colors.h"
#include "base/window.h"
#include "platform/ligado.h"
#include "reservations/controls.h"
#include "shared/message_window.h"
#include "viewer/editalunde.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>

namespace {
QStringList ventanas; // "QMessageBox|icon|title|text", "EditaLunde|title|text with ~ for line ends"
QStringList buscando; // "muestra W", "ancho W" of Picture1, "oculta"
QStringList mensajes; // MensUsu: "colour|text with ~ for line ends"
QString edicion = "cancela";
const QString teclas = qEnvironmentVariable("LUNDE_TECLAS");

// Watches the progress window from outside: its showing, its bar's width, its hiding.
class Observador : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        // A key from the X server reaches its window once, before the widget that takes it.
        if (e->type() == QEvent::KeyPress && e->spontaneous() && o->isWindowType() && !teclas.isEmpty()) {
            QFile f(QDir(teclas).filePath(QString::number(QCoreApplication::applicationPid())));
            if (f.open(QIODevice::Append)) f.write(QByteArray::number(static_cast<QKeyEvent *>(e)->key()) + "\n");
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!w) return false;
        if (w->objectName() == "Buscando" && w->isWindow()) {
            if (e->type() == QEvent::Show) {
                const QWidget *barra = w->findChild<QWidget *>("Picture1");
                buscando << "muestra " + QString::number(barra ? barra->width() : -1);
            } else if (e->type() == QEvent::Hide) {
                buscando << "oculta";
            }
        } else if (w->objectName() == "Picture1" && w->window()->objectName() == "Buscando" &&
                   e->type() == QEvent::Resize && w->isVisible()) {
            buscando << "ancho " + QString::number(w->width());
        }
        return false;
    }
};

int contesta(QDialog *d) {
    if (auto *b = qobject_cast<QMessageBox *>(d)) {
        ventanas << "QMessageBox|" + QString::number(b->icon()) + "|" + b->windowTitle() + "|" + b->text();
        return 0;
    }
    if (auto *m = qobject_cast<MensUsu *>(d)) {
        mensajes << fondo(m->Text1).name() + "|" +
                        m->mensaje().remove('\r').replace('\n', '~');
        return 0;
    }
    if (auto *e = qobject_cast<EditaLunde *>(d)) {
        ventanas << "EditaLunde|" + e->windowTitle() + "|" + QString(e->Text3->toPlainText()).replace('\n', '~');
        // Shown for real; the operator acts once it is up.
        QTimer::singleShot(0, e, [e] {
            if (edicion.startsWith("aprueba")) {
                if (edicion.startsWith("aprueba:")) e->Text3->setPlainText(edicion.mid(8).replace('~', '\n'));
                e->Command1->click();
            } else if (edicion == "cierra") {
                e->close();
            } else {
                e->Command2->click();
            }
        });
        return e->exec();
    }
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsEmpty("LUNDE_SORDO")) ::signal(SIGTERM, SIG_IGN);
    terminaConQuienLoInicio(); // as the viewer program does
    if (const QByteArray vivo = qgetenv("LUNDE_VIVO"); !vivo.isEmpty()) {
        const int fd = ::open(vivo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::flock(fd, LOCK_SH); // released by the end of the process, however it ends
    }
    if (const QByteArray inicios = qgetenv("LUNDE_INICIOS"); !inicios.isEmpty()) {
        QFile f(QFile::decodeName(inicios));
        if (f.open(QIODevice::Append)) f.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    }
    if (const QString antes = qEnvironmentVariable("LUNDE_ANTES"); !antes.isEmpty()) {
        QElapsedTimer t; // a deadline only against a test that never makes it
        t.start();
        while (!QFileInfo::exists(antes) && t.elapsed() < 300000) QThread::msleep(5);
    }
    guardaIdInicio(); // as the viewer program does, before the application object
    QApplication app(argc, argv);
    Observador observador;
    app.installEventFilter(&observador);
    fijaManejadorModal(contesta);
    Lunde &w = IniciaLunde();
    QTimer::singleShot(0, &w, [&w] {
        for (const QString &paso : qEnvironmentVariable("LUNDE_GUION").split(';', Qt::SkipEmptyParts)) {
            if (paso.startsWith("marca:")) {
                const QString texto = paso.mid(6);
                const QStringList lineas = w.Modelo->lineas();
                for (int i = 0; i < lineas.size(); ++i)
                    if (lineas[i].contains(texto))
                        w.List1->selectionModel()->select(w.Modelo->index(i), QItemSelectionModel::Select);
            } else if (paso.startsWith("marcauna:")) {
                const int n = paso.section(':', 1, 1).toInt();
                const QString texto = paso.section(':', 2);
                const QStringList lineas = w.Modelo->lineas();
                for (int i = 0, vistas = 0; i < lineas.size(); ++i)
                    if (lineas[i].contains(texto) && ++vistas == n)
                        w.List1->selectionModel()->select(w.Modelo->index(i), QItemSelectionModel::Select);
            } else if (paso.startsWith("ordena:")) {
                w.Text2->setSelection(paso.section(':', 1, 1).toInt(), paso.section(':', 2, 2).toInt());
                w.Command7->click();
            } else if (paso == "sinlugares") {
                QFile::remove(ArchivoVisor(ArchivoFilasBorra));
                QDir().mkdir(ArchivoVisor(ArchivoFilasBorra));
            } else if (paso == "sinposiciones") {
                w.Modelo->reemplaza(TextoListado::talCual(w.Modelo->lineas()));
            } else if (paso.startsWith("espera:")) {
                QElapsedTimer t; // a deadline only against a test that never answers
                t.start();
                while (!QFileInfo::exists(paso.mid(7)) && t.elapsed() < 300000) QThread::msleep(5);
            } else if (paso.startsWith("edita:")) {
                edicion = paso.mid(6);
            } else if (paso == "vuelca") {
                const QString aqui = qEnvironmentVariable("LUNDE_VUELCA");
                const auto vuelco = [&aqui](const QString &n) { return aqui.isEmpty() ? ArchivoVisor(n) : QDir(aqui).filePath(n); };
                GrabaRespuesta(vuelco("lista"), w.Modelo->lineas());
                GrabaRespuesta(vuelco("ventanas"), ventanas);
                GrabaRespuesta(vuelco("mensajes"), mensajes);
                GrabaRespuesta(vuelco("buscando"), buscando);
                GrabaRespuesta(vuelco("estado"),
                               {"boton " + w.Command2->text(), "color " + QString::number(w.colorModo(), 16),
                                "anterior " + QString::number(w.Command8->isEnabled()),
                                "borrar " + QString::number(w.Command9->isEnabled()),
                                "copia " + QString::number(w.Modelo->listado().size())});
            } else if (paso.startsWith("captura:")) {
                w.grab().save(paso.mid(8));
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
