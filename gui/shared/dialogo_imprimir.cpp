// The print dialog where a command shows one, and the questions of the print server it asks first.
#include "base/window.h"
#include "cola_cups.h"
#include "dialogs.h"
#include "impresion_interna.h"
#include "impresora_qt.h"
#include "printing.h"
#include "shared/nombre_documento.h"
#include "shared/servicios.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>

namespace {
std::function<bool(int &)> dialogoInstalado;

// Whether the print server answers, bounded, the kinds of question Qt's print dialog asks of it without a
// bound (whether it answers; for a queue 'cola', that queue's attributes).
FalloImpresora servidorDelDialogo(const QString &cola) {
    EstadoCola e = servidorResponde();
    if (e == EstadoCola::Acepta && !cola.isEmpty()) e = estadoCola(cola);
    if (e == EstadoCola::NoResponde) return FalloImpresora::NoResponde;
    if (e == EstadoCola::SinServidor) return FalloImpresora::SinServidor;
    return FalloImpresora::Ninguno;
}

// The print dialog. Qt asks the server on the window thread, without a bound, as another printer is picked
// in it, as its printer's properties open and as it is accepted: before each, the server is asked the same
// kinds of question within the bound, and a server that does not answer is told while the dialog stays (to
// print to a file instead, or cancel).
class DialogoImprimir : public QPrintDialog {
public:
    DialogoImprimir(QPrinter *p, QStringList instaladas) : QPrintDialog(p), instaladas_(std::move(instaladas)) {
        lista_ = findChild<QComboBox *>(QStringLiteral("printers"));
        if (lista_) lista_->installEventFilter(this);
        if (auto *b = findChild<QAbstractButton *>(QStringLiteral("properties"))) b->installEventFilter(this);
    }
    void accept() override {
        if (responde(colaElegida())) QPrintDialog::accept();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (pideAlServidor(o, e) && !responde(o == lista_ ? QString() : colaElegida())) return true;
        return QPrintDialog::eventFilter(o, e);
    }

private:
    QString colaElegida() const { return lista_ ? lista_->currentText() : printer()->printerName(); }
    // Whether the event would have Qt ask the server: the list of printers opened or moved, the
    // properties pressed.
    bool pideAlServidor(QObject *o, QEvent *e) const {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton;
        case QEvent::Wheel: return o == lista_;
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(e);
            switch (k->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Select: return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_F4: return o == lista_;
            default: return o == lista_ && !k->text().trimmed().isEmpty();
            }
        }
        default: return false;
        }
    }
    // The server answers (for a queue of this computer, 'cola', its state is read too; empty: another
    // printer is about to be picked); else the operator is told. Nothing is asked where Qt asks nothing:
    // no queue to pick, or a file chosen.
    bool responde(const QString &cola) const {
        if (cola.isEmpty() ? instaladas_.isEmpty() : !instaladas_.contains(cola)) return true;
        const FalloImpresora f = servidorDelDialogo(cola);
        if (f == FalloImpresora::Ninguno) return true;
        const QString actual = colaElegida();
        MuestraMensaje(mensajeImpresion(f, !cola.isEmpty() ? cola
                                           : instaladas_.contains(actual) ? actual
                                                                          : colaPorOmisionConocida()),
                       MensajeError);
        return false;
    }
    QStringList instaladas_;
    QComboBox *lista_ = nullptr;
};
} // namespace

bool dialogoImprimir(int &copias) {
    impresora().ConDialogo = true;
    if (dialogoInstalado) return dialogoInstalado(copias);
    ImpresoraQt *qt = comoImpresoraQt(impresora());
    if (!qt) return true;
    QPrinter &pr = printerDe(*qt);
    // The dialog names the PDF file after the job: a title such as "... 01/01/27 - 31/01/27" would name
    // folders that do not exist. It gets a name that can be written; the job keeps its title (set
    // again as the job begins).
    const QString archivo = NombreArchivoDocumento(impresora().DocName, QGuiApplication::applicationDisplayName());
    pr.setDocName(archivo);
    if (pr.outputFormat() == QPrinter::PdfFormat && pr.outputFileName().isEmpty()) {
        // Where the dialog itself would propose it: the current folder when it lies in the home folder.
        const QString casa = QDir::homePath(), aqui = QDir::currentPath();
        const QString carpeta = aqui == casa || aqui.startsWith(casa + '/') ? aqui : casa;
        pr.setOutputFileName(QDir(carpeta).filePath(archivo + ".pdf"));
    }
    // The printer was just made while the server answered: the dialog opens at once.
    int r = QDialog::Rejected;
    {
        DialogoImprimir d(&pr, instaladasDe(*qt));
        r = ejecutaModal(&d);
    }
    pr.setDocName(impresora().DocName);
    if (r != QDialog::Accepted) {
        // Nothing of a cancelled dialog stays: neither the file it proposed nor what was changed in it.
        if (!impresora().trabajoAbierto()) duenoImpresora().olvida();
        return false;
    }
    copias = pr.copyCount();
    return true;
}

void fijaDialogoImprimir(std::function<bool(int &)> dialogo) { dialogoInstalado = std::move(dialogo); }
