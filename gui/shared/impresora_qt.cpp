#include "impresora_qt.h"

#include "base/window.h"
#include "cola_cups.h"
#include "dialogs.h"
#include "impresion_interna.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {
// Qt's own warning of a painter that could not begin is the operator's message here, not the terminal's.
class SilenciaComienzo {
public:
    SilenciaComienzo() { anterior_ = qInstallMessageHandler(&filtra); }
    ~SilenciaComienzo() { qInstallMessageHandler(anterior_); }

private:
    static void filtra(QtMsgType t, const QMessageLogContext &c, const QString &m) {
        if (m.startsWith(QLatin1String("QPainter::begin"))) return;
        if (anterior_) anterior_(t, c, m);
    }
    static inline QtMessageHandler anterior_ = nullptr;
};

// A printer made, and Qt's questions of the print server asked, where a bound holds (preparaImpresora).
struct Preparada {
    std::unique_ptr<QPrinter> printer;
    QStringList instaladas; // the printers the print system offered then
    EstadoCola servidor = EstadoCola::Acepta; // the server's answer to the first question
};

// Qt asks the print server as it makes a printer (its default printer), lists the printers, names one and
// reads its description (its paper and margins), none of it bounded: this runs on a thread of its own.
Preparada preparaImpresora(const QString &elegida, const std::function<QStringList()> &lista) {
    Preparada r;
    r.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter &p = *r.printer;
    r.instaladas = lista ? lista() : QPrinterInfo::availablePrinterNames();
    if (r.instaladas.isEmpty()) {
        // Nothing to print on but the file the print dialog may give.
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName({});
        p.setOutputFormat(QPrinter::PdfFormat);
        return r;
    }
    if (!elegida.isEmpty() && r.instaladas.contains(elegida)) p.setPrinterName(elegida);
    // The printer's own paper and margins, as a print dialog starts from them: Qt keeps its A4 on any
    // printer that lists A4 among its sizes, and its own margins wherever the printer's are smaller.
    const QPageSize pagina = QPrinterInfo(p).defaultPageSize();
    if (pagina.isValid()) p.setPageSize(pagina);
    const QPageLayout hoja = p.pageLayout();
    p.setPageMargins(hoja.minimumMargins(), hoja.units());
    return r;
}

} // namespace

class ImpresoraQt : public Impresora {
public:
    // A printer of the print system, made by preparaImpresora.
    explicit ImpresoraQt(Preparada p) : printer_(std::move(p.printer)), instaladas_(std::move(p.instaladas)) {}
    // A printer that prints to a PDF file.
    explicit ImpresoraQt(const QString &pdf) : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(pdf);
    }
    ~ImpresoraQt() override {
        if (painter_.isActive()) painter_.end();
    }
    QPrinter &printer() { return *printer_; }
    // No print server runs: the printer offers only the file of the print dialog, and a job without one
    // is told 'fallo' for the operator's queue 'cola' (empty when none is known).
    void sinServidor(FalloImpresora fallo, const QString &cola) {
        sinServidor_ = fallo;
        colaSinServidor_ = cola;
    }
    const QStringList &instaladas() const { return instaladas_; }
    QString DeviceName() const override {
        return printer_->outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : printer_->printerName();
    }
    double ScaleWidth() const override { return aTwips(printer_->pageRect(QPrinter::DevicePixel).width()); }
    double ScaleHeight() const override { return aTwips(printer_->pageRect(QPrinter::DevicePixel).height()); }
    QStringList Fonts() const override { return {"Arial", "Courier New", "Lucida Console", "Times New Roman"}; }
    double TextWidth(const QString &t) const override {
        return aTwips(QFontMetricsF(fuenteDe(*this), printer_.get()).horizontalAdvance(t));
    }
    double TextHeight(const QString &) const override {
        return aTwips(QFontMetricsF(fuenteDe(*this), printer_.get()).lineSpacing());
    }

protected:
    QString destino() const override {
        if (sinServidorAhora()) return colaSinServidor_;
        if (printer_->outputFormat() == QPrinter::PdfFormat)
            return printer_->outputFileName().isEmpty() ? QStringLiteral("PDF")
                                                       : QDir::toNativeSeparators(printer_->outputFileName());
        return printer_->printerName();
    }
    FalloImpresora abreTrabajo() override {
        if (sinServidorAhora()) return sinServidor_;
        const bool pdf = printer_->outputFormat() == QPrinter::PdfFormat;
        if (!pdf && !printer_->printerName().isEmpty()) {
            // Qt's own submission to the queue says nothing of its answer: a queue that would not take
            // the job is told before the first page.
            const FalloImpresora f = falloDeCola(estadoCola(printer_->printerName()));
            if (f != FalloImpresora::Ninguno) return f;
        }
        if (pdf ? printer_->outputFileName().isEmpty() : (!printer_->isValid() || instaladas_.isEmpty()))
            return FalloImpresora::SinImpresora;
        if (!pdf) {
            // The job is drawn into a file of our own, with the queue's page and the dialog's options,
            // and submitted at its end, where the queue's answer is read (cierraTrabajo).
            envio_ = std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath("tarvell-trabajo-XXXXXX"));
            if (!envio_->isValid()) {
                envio_.reset();
                return FalloImpresora::Rechazada;
            }
            // No ".pdf" at its end: the printer stays the queue's, with its page and options.
            printer_->setOutputFileName(envio_->filePath(QStringLiteral("trabajo")));
        }
        printer_->setDocName(DocName);
        bool empezo;
        {
            SilenciaComienzo silencio;
            empezo = painter_.begin(printer_.get());
        }
        if (!empezo || printer_->printerState() == QPrinter::Error) {
            if (painter_.isActive()) painter_.end();
            olvidaEnvio();
            return FalloImpresora::Rechazada;
        }
        return FalloImpresora::Ninguno;
    }
    void dibujaTexto(double x, double y, const QString &t) override {
        QPainter &p = pintor();
        p.setFont(QFont(fuenteDe(*this), printer_.get()));
        p.setPen(colorDe(ForeColor));
        QFontMetricsF fm(p.font(), printer_.get());
        p.drawText(QPointF(aDev(x), aDev(y) + fm.ascent()), t);
    }
    void dibujaCaja(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) override {
        QPainter &p = pintor();
        p.setPen(colorDe(color));
        if (!caja) {
            p.drawLine(QPointF(aDev(x1), aDev(y1)), QPointF(aDev(x2), aDev(y2)));
            return;
        }
        QRectF r(QPointF(aDev(x1), aDev(y1)), QPointF(aDev(x2), aDev(y2)));
        if (llena) p.fillRect(r.normalized(), colorDe(color));
        else p.drawRect(r.normalized());
    }
    void dibujaImagen(const QImage &imagen, double x1, double y1, double x2, double y2) override {
        QPainter &p = pintor();
        p.drawImage(QRectF(QPointF(aDev(x1), aDev(y1)), QPointF(aDev(x2), aDev(y2))).normalized(), imagen);
    }
    // The new page starts with the next output, so a NewPage right before EndDoc leaves no blank sheet.
    void paginaNueva() override {
        pintor();
        paginaPendiente_ = true;
    }
    void terminaDocumento() override {
        paginaPendiente_ = false;
        if (painter_.isActive()) painter_.end();
    }
    FalloImpresora cierraTrabajo() override {
        FalloImpresora f = printer_->printerState() == QPrinter::Error ? FalloImpresora::Rechazada
                                                                      : FalloImpresora::Ninguno;
        if (envio_) {
            if (f == FalloImpresora::Ninguno) {
                const QString cola = printer_->printerName();
                const bool dialogo = ConDialogo;
                const EnvioCola e = enviaACola(cola, printer_->outputFileName(), DocName, opcionesCola(), envio_,
                                               [cola, dialogo](int trabajo) { sigue(cola, trabajo, dialogo); });
                // A job whose number came back is followed, also when its end was not told in time.
                if (e.trabajo > 0) sigue(cola, e.trabajo, dialogo);
                if (e.incierto)
                    f = e.motivo == EstadoCola::SinServidor ? FalloImpresora::ServidorCaido : FalloImpresora::Incierto;
                else if (e.trabajo == 0) f = falloDeCola(e.motivo);
            }
            olvidaEnvio();
        }
        return f;
    }

private:
    // Where Qt's print engine for CUPS keeps the queue options the print dialog set (page ranges, pages
    // per sheet...), as name, value pairs: its own key, 0xfe00, which Qt's public headers do not name.
    static constexpr auto ClaveOpcionesCola = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    static FalloImpresora falloDeCola(EstadoCola e) {
        switch (e) {
        case EstadoCola::Acepta: return FalloImpresora::Ninguno;
        case EstadoCola::NoAcepta: return FalloImpresora::NoAcepta;
        case EstadoCola::Detenida: return FalloImpresora::Detenida;
        case EstadoCola::NoExiste: return FalloImpresora::NoExiste;
        case EstadoCola::NoResponde: return FalloImpresora::NoResponde;
        case EstadoCola::SinServidor: return FalloImpresora::SinServidor;
        case EstadoCola::SinBiblioteca: return FalloImpresora::SinBiblioteca;
        case EstadoCola::SinServicio: break;
        }
        return FalloImpresora::Rechazada;
    }
    // The options of the job as Qt's own submission passes them: the page, copies, sides, orientation,
    // and what the print dialog set for the queue (page ranges, pages per sheet...).
    OpcionesCups opcionesCola() const {
        OpcionesCups o;
        auto pon = [&o](const QByteArray &nombre, const QByteArray &valor) { o.append(qMakePair(nombre, valor)); };
        const QPageLayout pagina = printer_->pageLayout();
        pon("media", pagina.pageSize().key().toLocal8Bit());
        const int copias = printer_->copyCount();
        if (copias > 1) pon("copies", QByteArray::number(copias));
        if (copias > 1 && printer_->collateCopies()) pon("Collate", "True");
        switch (printer_->duplex()) {
        case QPrinter::DuplexNone: pon("sides", "one-sided"); break;
        case QPrinter::DuplexAuto:
            pon("sides", pagina.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                            : "two-sided-short-edge");
            break;
        case QPrinter::DuplexLongSide: pon("sides", "two-sided-long-edge"); break;
        case QPrinter::DuplexShortSide: pon("sides", "two-sided-short-edge"); break;
        }
        if (pagina.orientation() == QPageLayout::Landscape) pon("landscape", "");
        const QStringList cola =
            printer_->printEngine()->property(ClaveOpcionesCola).toStringList();
        for (qsizetype i = 0; i + 1 < cola.size(); i += 2) pon(cola[i].toLocal8Bit(), cola[i + 1].toLocal8Bit());
        return o;
    }
    // A job the queue took may still not print (its device fails): it is followed a while, and the
    // operator told if the queue holds, stops or aborts it.
    static void sigue(const QString &cola, int trabajo, bool dialogo) {
        sigueTrabajo(cola, trabajo, [cola, dialogo, trabajo](const SituacionTrabajo &s) {
            const FalloImpresora f = s.estado == EstadoTrabajo::Retenido   ? FalloImpresora::TrabajoRetenido
                                     : s.estado == EstadoTrabajo::Detenido ? FalloImpresora::TrabajoDetenido
                                                                           : FalloImpresora::TrabajoAbortado;
            MuestraMensaje(mensajeImpresion(f, cola, dialogo, s.detalle, trabajo), MensajeError);
        });
    }
    bool sinServidorAhora() const {
        return sinServidor_ != FalloImpresora::Ninguno && printer_->outputFormat() == QPrinter::PdfFormat &&
               printer_->outputFileName().isEmpty();
    }
    void olvidaEnvio() {
        if (!envio_) return;
        printer_->setOutputFileName({});
        envio_.reset();
    }
    double res() const { return printer_->resolution(); }
    double aTwips(double dev) const { return dev * 1440.0 / res(); }
    double aDev(double tw) const { return tw * res() / 1440.0; }
    // The painter of a job that began (abreTrabajo): a page the printer refuses fails the job.
    QPainter &pintor() {
        if (paginaPendiente_) {
            paginaPendiente_ = false;
            if (!printer_->newPage()) falla(FalloImpresora::Rechazada);
        }
        return painter_;
    }
    std::unique_ptr<QPrinter> printer_;
    QStringList instaladas_;
    FalloImpresora sinServidor_ = FalloImpresora::Ninguno;
    QString colaSinServidor_;
    QPainter painter_;
    bool paginaPendiente_ = false;
    // The file of a job for a queue, until it is submitted: shared with the thread that sends it, which may
    // still send it after the bound.
    std::shared_ptr<QTemporaryDir> envio_;
};

ImpresoraQt *comoImpresoraQt(Impresora &p) { return dynamic_cast<ImpresoraQt *>(&p); }
QPrinter &printerDe(ImpresoraQt &p) { return p.printer(); }
const QStringList &instaladasDe(const ImpresoraQt &p) { return p.instaladas(); }

namespace {
// The operator's queue, for a message about the server: the one the settings name, the server's default
// as last heard, or the user's own; empty when none is known (the message then names none).
QString colaDelOperador(const QString &elegida) { return elegida.isEmpty() ? colaPorOmisionConocida() : elegida; }

// A printer that tells at the job's first output that the print server does not answer.
std::unique_ptr<Impresora> impresoraSinServidor(FalloImpresora f, const QString &elegida) {
    auto p = std::make_unique<ImpresoraRegistro>(colaDelOperador(elegida));
    p->fallaAlEmpezar = f;
    return p;
}

} // namespace

// The printer of the system's own jobs. Qt asks the print server as it makes one, without a bound of its
// own: on a thread of its own the server is asked first, within the bound, and a silent one gets a printer
// that says so at the job's first output; then the printer is made there, waited for while the server
// answers the questions asked meanwhile (a slow server is waited for, one that stops answering is told). With no server
// at all (its socket gone, which fails at once) the printer offers the print dialog's PDF file.
std::unique_ptr<Impresora> impresoraReal(const std::function<QStringList()> &listaInstalada) {
    const QString elegida = LeeWinIni("Windows", "device").section(',', 0, 0).trimmed();
    // The first question goes on the same thread as Qt's own, right before them: one thread and one wait,
    // as quick to the print dialog as a printer made on the window thread.
    auto hecha = std::make_shared<Preparada>();
    const bool pregunta = !listaInstalada;
    if (esperaMientrasResponda([hecha, elegida, pregunta, lista = listaInstalada] {
            // (Without libcups Qt has no queue either, and its print dialog still offers a PDF file.)
            const EstadoCola e = pregunta ? servidorRespondeAqui() : EstadoCola::Acepta;
            if (e == EstadoCola::NoResponde || e == EstadoCola::SinServidor) {
                hecha->servidor = e;
                return;
            }
            *hecha = preparaImpresora(elegida, lista);
            // Qt lists no printer also when the server went away during its questions: that is told as
            // a server that does not run (or answer), not as a computer with no printer installed.
            if (pregunta && hecha->instaladas.isEmpty()) {
                const EstadoCola otra = servidorRespondeAqui();
                if (otra == EstadoCola::NoResponde || otra == EstadoCola::SinServidor) hecha->servidor = otra;
            }
        }) != EstadoCola::Acepta ||
        hecha->servidor == EstadoCola::NoResponde)
        return impresoraSinServidor(FalloImpresora::NoResponde, elegida);
    if (hecha->servidor == EstadoCola::SinServidor) {
        auto p = std::make_unique<ImpresoraQt>(preparaImpresora(elegida, [] { return QStringList(); }));
        p->sinServidor(FalloImpresora::SinServidor, colaDelOperador(elegida));
        return p;
    }
    return std::make_unique<ImpresoraQt>(std::move(*hecha));
}

std::unique_ptr<Impresora> impresoraPdf(const QString &archivoPdf, const QPageSize &pagina) {
    auto p = std::make_unique<ImpresoraQt>(archivoPdf);
    if (pagina.isValid()) p->printer().setPageSize(pagina);
    return p;
}

