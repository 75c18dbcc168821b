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
#include <QApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace {
std::function<bool(int &)> dialogoInstalado;

// Whether the print server answers, bounded, the kinds of question Qt's print dialog asks of it without a
// bound (whether it answers; for a queue 'cola', that queue's attributes).
FalloImpresora servidorDelDialogo(const QString &cola) {
    EstadoCola e = servidorResponde();
    if (e == EstadoCola::Acepta && !cola.isEmpty()) e = estadoCola(cola);
    if (e == EstadoCola::NoResponde) return FalloImpresora::NoResponde;
    if (e == EstadoCola::SinServidor) return FalloImpresora::SinServidor;
    // A queue removed since the dialog listed it: Qt would fall back to its PDF file unasked.
    if (e == EstadoCola::NoExiste) return FalloImpresora::NoExiste;
    return FalloImpresora::Ninguno;
}

// The wait cursor while Qt asks the print server on the window thread, as its dialog is made, as another
// printer is picked in it and as it is accepted: a slow server holds the windows meanwhile, unpainted.
class CursorDeEspera {
public:
    CursorDeEspera() {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::sync(); // shown now, not once the windows run again
    }
    ~CursorDeEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorDeEspera(const CursorDeEspera &) = delete;
    CursorDeEspera &operator=(const CursorDeEspera &) = delete;
};

// The print dialog. Qt asks the server on the window thread, without a bound, as another printer is picked
// in it (by the mouse in its list, by a key, by the wheel), as its printer's properties open and as it is
// accepted: Qt's own handlers of the printer list and of the properties button are taken over, so that
// before each the server is asked the same kinds of question within the bound; a server that does not
// answer is told while the dialog stays, on the printer it had (to print to a file instead, or cancel).
class DialogoImprimir : public QPrintDialog {
public:
    DialogoImprimir(QPrinter *p, QStringList instaladas, QWidget *padre)
        : QPrintDialog(p, padre), instaladas_(std::move(instaladas)) {
        lista_ = findChild<QComboBox *>(QStringLiteral("printers"));
        auto *propiedades = findChild<QAbstractButton *>(QStringLiteral("properties"));
        // Qt's widget of the printer list holds the handlers (slots) that ask the server.
        QObject *manejador = lista_ ? lista_->parent() : nullptr;
        while (manejador && qstrcmp(manejador->metaObject()->className(), "QUnixPrintWidget") != 0)
            manejador = manejador->parent();
        // What is not found is not taken over (Qt renamed it): said, and a test fails on it.
        const auto falta = [this](const char *que) {
            sinTomar_ << QString::fromLatin1(que);
            qWarning("Print dialog: %s not found; a frozen print server may hold the dialog", que);
        };
        if (!manejador) {
            falta("QUnixPrintWidget");
            return;
        }
        if (!lista_ || !QObject::disconnect(lista_, SIGNAL(currentIndexChanged(int)), manejador,
                                            SLOT(_q_printerChanged(int))))
            falta("_q_printerChanged");
        else {
            elegida_ = lista_->currentIndex();
            connect(lista_, &QComboBox::currentIndexChanged, this, [this, manejador](int i) {
                if (i == elegida_) return;
                if (i >= 0 && !responde(lista_->itemText(i))) {
                    // The list goes back to the printer that the dialog still has.
                    const QSignalBlocker quieta(lista_);
                    lista_->setCurrentIndex(elegida_);
                    return;
                }
                elegida_ = i;
                CursorDeEspera espera;
                QMetaObject::invokeMethod(manejador, "_q_printerChanged", Qt::DirectConnection, Q_ARG(int, i));
            });
        }
        if (!propiedades || !QObject::disconnect(propiedades, SIGNAL(clicked()), manejador,
                                                 SLOT(_q_btnPropertiesClicked())))
            falta("_q_btnPropertiesClicked");
        else {
            connect(propiedades, &QAbstractButton::clicked, this, [this, manejador] {
                if (responde(colaElegida()))
                    QMetaObject::invokeMethod(manejador, "_q_btnPropertiesClicked", Qt::DirectConnection);
            });
        }
    }
    void accept() override {
        const QString cola = colaElegida();
        if (!responde(cola)) return;
        // (To a file Qt asks nothing of the server, but may ask the operator whether to overwrite it.)
        std::optional<CursorDeEspera> espera;
        if (instaladas_.contains(cola)) espera.emplace();
        QPrintDialog::accept();
    }

    // The handlers of Qt's dialog that were not found to take over (empty when all were).
    const QStringList &sinTomar() const { return sinTomar_; }

private:
    QString colaElegida() const { return lista_ ? lista_->currentText() : printer()->printerName(); }
    // The server answers (for a queue of this computer, 'cola', its state is read too); else the operator
    // is told. Nothing is asked where Qt asks nothing: a file chosen.
    bool responde(const QString &cola) const {
        if (!instaladas_.contains(cola)) return true;
        const FalloImpresora f = servidorDelDialogo(cola);
        if (f == FalloImpresora::Ninguno) return true;
        MuestraMensaje(mensajeImpresion(f, cola), MensajeError);
        return false;
    }
    QStringList instaladas_;
    QStringList sinTomar_;
    QComboBox *lista_ = nullptr;
    int elegida_ = -1; // the printer the dialog has: Qt was told of it
};
} // namespace

bool dialogoImprimir(int &copias) {
    impresora().ConDialogo = true;
    if (dialogoInstalado) return dialogoInstalado(copias);
    ImpresoraQt *qt = comoImpresoraQt(impresora());
    if (!qt) {
        // The print system's printer could not be made (the server stopped answering meanwhile): told now,
        // instead of the dialog, as the printer set-up has no job to tell it; and it goes, so that the next
        // command asks the server again. A test's printer takes the dialog as accepted.
        auto *sin = dynamic_cast<ImpresoraRegistro *>(&impresora());
        if (duenoImpresora().deFabrica() || !sin || sin->fallaAlEmpezar == FalloImpresora::Ninguno) return true;
        MuestraMensaje(mensajeImpresion(sin->fallaAlEmpezar, sin->DeviceName()), MensajeError);
        if (!impresora().trabajoAbierto()) duenoImpresora().olvida();
        return false;
    }
    // Qt asks the server for its printers as its printer and its dialog are made, without a bound: a server
    // that stopped answering since the printer was made is told instead (one that does not run fails at
    // once, and the dialog opens on its file). A printer made just now, with nothing in between (a print
    // names its job and opens its dialog at once), asked the server a moment ago: no second question.
    if (!duenoImpresora().recienHecha() && servidorResponde() == EstadoCola::NoResponde) {
        const QString nombre = impresora().DeviceName();
        MuestraMensaje(mensajeImpresion(FalloImpresora::NoResponde, nombre == "PDF" ? colaPorOmisionConocida() : nombre),
                       MensajeError);
        if (!impresora().trabajoAbierto()) duenoImpresora().olvida();
        return false;
    }
    QPrinter *impresoraDeQt;
    {
        CursorDeEspera espera;
        impresoraDeQt = &printerDe(*qt);
    }
    QPrinter &pr = *impresoraDeQt;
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
    int r = QDialog::Rejected;
    {
        // The window that prints is its parent: a window manager keeps it in front of that window, also
        // when the wait for the server before it left no window active, or the operator activated another.
        QWidget *padre = duenoImpresora().ventanaDelComando();
        if (!padre) padre = QApplication::activeModalWidget();
        if (!padre) padre = QApplication::activeWindow();
        std::optional<DialogoImprimir> d;
        {
            CursorDeEspera espera;
            d.emplace(&pr, instaladasDe(*qt), padre);
        }
        r = ejecutaModal(&*d);
    }
    pr.setDocName(impresora().DocName);
    if (r != QDialog::Accepted) {
        // Nothing of a cancelled dialog stays: neither the file it proposed nor what was changed in it.
        if (!impresora().trabajoAbierto()) duenoImpresora().olvida();
        return false;
    }
    aceptadoElDialogo(*qt);
    copias = pr.copyCount();
    return true;
}

void fijaDialogoImprimir(std::function<bool(int &)> dialogo) { dialogoInstalado = std::move(dialogo); }

QStringList sinTomarDelDialogo() {
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    DialogoImprimir d(&p, {}, nullptr);
    return d.sinTomar();
}
