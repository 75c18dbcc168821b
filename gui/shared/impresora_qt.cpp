#include "impresora_qt.h"

#include "base/window.h"
#include "cola_cups.h"
#include "dialogs.h"
#include "impresion_interna.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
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

// Qt's printer for the print dialog: Qt asks the print server as it makes it (its default printer), lists the
// printers, names one and reads its description (its paper and margins), none of it bounded.
std::unique_ptr<QPrinter> printerDeQt(const QString &cola, const QStringList &instaladas) {
    auto r = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter &p = *r;
    if (instaladas.isEmpty()) {
        // Nothing to print on but the file the print dialog may give.
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName({});
        p.setOutputFormat(QPrinter::PdfFormat);
        return r;
    }
    if (!cola.isEmpty() && instaladas.contains(cola)) p.setPrinterName(cola);
    // The printer's own paper and margins, as a print dialog starts from them: Qt keeps its A4 on any
    // printer that lists A4 among its sizes, and its own margins wherever the printer's are smaller.
    const QPageSize pagina = QPrinterInfo(p).defaultPageSize();
    if (pagina.isValid()) p.setPageSize(pagina);
    const QPageLayout hoja = p.pageLayout();
    p.setPageMargins(hoja.minimumMargins(), hoja.units());
    return r;
}

// The queue's paper and printable area as the server described it; an undescribed one is A4 to its edges.
QPageLayout hojaDe(const PapelCola &papel) {
    const auto puntos = [](int centesimas) { return centesimas * 72.0 / 2540.0; };
    if (papel.ancho <= 0 || papel.alto <= 0)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point, QMarginsF());
    const QPageSize tamano(QSizeF(puntos(papel.ancho), puntos(papel.alto)), QPageSize::Point, QString(),
                           QPageSize::FuzzyMatch);
    const QMarginsF margenes(puntos(papel.izquierda), puntos(papel.arriba), puntos(papel.derecha), puntos(papel.abajo));
    return QPageLayout(tamano, QPageLayout::Portrait, margenes, QPageLayout::Point, margenes);
}

} // namespace

class ImpresoraQt : public Impresora {
public:
    // The printer of a queue, or of none ('papel.cola' empty: only the print dialog's file). Until a print
    // dialog opens, Qt is asked nothing: the job is drawn into a PDF file of the queue's paper, as the server
    // described it, and submitted at its end, where the queue's answer is read (cierraTrabajo).
    ImpresoraQt(const PapelCola &papel, QString elegida, std::function<QStringList()> lista)
        : cola_(papel.cola), elegida_(std::move(elegida)), medio_(papel.medio.isEmpty() ? "A4" : papel.medio),
          opcionesDestino_(papel.opciones), lista_(std::move(lista)),
          hoja_(hojaDe(papel)) {
        escritor_ = nuevoEscritor(QString());
    }
    // A printer that prints to a PDF file.
    explicit ImpresoraQt(const QString &pdf) : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(pdf);
    }
    ~ImpresoraQt() override {
        if (painter_.isActive()) painter_.end();
    }
    // Qt's printer, for the print dialog: made at its first call (Qt asks the server then), on the queue
    // this printer has, with the paper and margins Qt reads for it.
    QPrinter &printer() {
        if (!printer_) {
            instaladas_ = lista_ ? lista_() : sinServidor_ != FalloImpresora::Ninguno ? QStringList()
                                                                                      : QPrinterInfo::availablePrinterNames();
            printer_ = printerDeQt(cola_.isEmpty() ? elegida_ : cola_, instaladas_);
            escritor_.reset();
            medio_.clear();
            opcionesDestino_.clear();
        }
        return *printer_;
    }
    // The print dialog was accepted: the job goes where it says, a queue or a file.
    void trasDialogo() {
        if (!printer_) return;
        cola_ = printer_->outputFormat() == QPrinter::NativeFormat ? printer_->printerName() : QString();
    }
    // No print server runs: the printer offers only the file of the print dialog, and a job without one
    // is told 'fallo' for the operator's queue 'cola' (empty when none is known).
    void sinServidor(FalloImpresora fallo, const QString &cola) {
        sinServidor_ = fallo;
        colaSinServidor_ = cola;
    }
    const QStringList &instaladas() const { return instaladas_; }
    QString DeviceName() const override {
        if (!cola_.isEmpty()) return cola_;
        return !printer_ || printer_->outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF")
                                                                            : printer_->printerName();
    }
    double ScaleWidth() const override { return aTwips(pagina().width()); }
    double ScaleHeight() const override { return aTwips(pagina().height()); }
    QStringList Fonts() const override { return {"Arial", "Courier New", "Lucida Console", "Times New Roman"}; }
    double TextWidth(const QString &t) const override {
        return aTwips(QFontMetricsF(fuenteDe(*this), dispositivo()).horizontalAdvance(t));
    }
    double TextHeight(const QString &) const override {
        return aTwips(QFontMetricsF(fuenteDe(*this), dispositivo()).lineSpacing());
    }

protected:
    QString destino() const override {
        if (sinServidorAhora()) return colaSinServidor_;
        if (!cola_.isEmpty()) return cola_;
        if (printer_ && printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
            return QDir::toNativeSeparators(printer_->outputFileName());
        return DeviceName();
    }
    FalloImpresora abreTrabajo() override {
        if (sinServidorAhora()) return sinServidor_;
        if (!cola_.isEmpty()) {
            // Our own submission reads the queue's answer only at the job's end: a queue that would not
            // take the job is told before the first page.
            const FalloImpresora f = falloDeCola(estadoCola(cola_));
            if (f != FalloImpresora::Ninguno) return f;
            // The job is drawn into a file of our own and submitted at its end (cierraTrabajo).
            envio_ = std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath("tarvell-trabajo-XXXXXX"));
            if (!envio_->isValid()) {
                envio_.reset();
                return FalloImpresora::Rechazada;
            }
            // Qt's printer: no ".pdf" at the file's end, so that it stays the queue's, with its page and
            // options.
            if (printer_) printer_->setOutputFileName(envio_->filePath(QStringLiteral("trabajo")));
            else {
                rutaEscritor_ = envio_->filePath(QStringLiteral("trabajo.pdf"));
                escritor_ = nuevoEscritor(rutaEscritor_);
            }
        } else if (!printer_ || printer_->outputFormat() != QPrinter::PdfFormat || printer_->outputFileName().isEmpty())
            return FalloImpresora::SinImpresora;
        if (printer_) printer_->setDocName(DocName);
        else escritor_->setTitle(DocName);
        bool empezo;
        {
            SilenciaComienzo silencio;
            empezo = painter_.begin(dispositivo());
        }
        if (!empezo || (printer_ && printer_->printerState() == QPrinter::Error)) {
            if (painter_.isActive()) painter_.end();
            olvidaEnvio();
            return FalloImpresora::Rechazada;
        }
        return FalloImpresora::Ninguno;
    }
    void dibujaTexto(double x, double y, const QString &t) override {
        QPainter &p = pintor();
        p.setFont(QFont(fuenteDe(*this), dispositivo()));
        p.setPen(colorDe(ForeColor));
        QFontMetricsF fm(p.font(), dispositivo());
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
        FalloImpresora f = printer_ && printer_->printerState() == QPrinter::Error ? FalloImpresora::Rechazada
                                                                                  : FalloImpresora::Ninguno;
        if (envio_) {
            if (f == FalloImpresora::Ninguno) {
                const QString cola = cola_;
                const bool dialogo = ConDialogo;
                const QString archivo = printer_ ? printer_->outputFileName() : rutaEscritor_;
                const EnvioCola e = enviaACola(cola, archivo, DocName, opcionesCola(), envio_,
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
    // A PDF writer on the queue's paper (its file: 'ruta'; empty for measuring only).
    std::unique_ptr<QPdfWriter> nuevoEscritor(const QString &ruta) const {
        auto w = std::make_unique<QPdfWriter>(ruta);
        w->setResolution(1200);
        w->setCreator(QString());
        w->setPageLayout(hoja_);
        return w;
    }
    QPagedPaintDevice *dispositivo() const {
        return printer_ ? static_cast<QPagedPaintDevice *>(printer_.get()) : escritor_.get();
    }
    // The printable area, in the device's pixels.
    QRect pagina() const { return dispositivo()->pageLayout().paintRectPixels(dispositivo()->logicalDpiX()); }
    // The options of the job as Qt's own submission passes them: the page, copies, sides, orientation,
    // and what the print dialog set for the queue (page ranges, pages per sheet...). A job with no print
    // dialog asks for the paper it was drawn on, with the options the user set for the queue (lpoptions).
    OpcionesCups opcionesCola() const {
        OpcionesCups o;
        auto pon = [&o](const QByteArray &nombre, const QByteArray &valor) { o.append(qMakePair(nombre, valor)); };
        if (!printer_) {
            o = opcionesDestino_;
            o.removeIf([](const auto &op) { return op.first == "media"; });
            if (!medio_.isEmpty()) pon("media", medio_);
            return o;
        }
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
        return sinServidor_ != FalloImpresora::Ninguno && cola_.isEmpty() &&
               (!printer_ || (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()));
    }
    void olvidaEnvio() {
        if (!envio_) return;
        if (printer_) printer_->setOutputFileName({});
        envio_.reset();
    }
    double res() const { return dispositivo()->logicalDpiX(); }
    double aTwips(double dev) const { return dev * 1440.0 / res(); }
    double aDev(double tw) const { return tw * res() / 1440.0; }
    // The painter of a job that began (abreTrabajo): a page the printer refuses fails the job.
    QPainter &pintor() {
        if (paginaPendiente_) {
            paginaPendiente_ = false;
            if (!dispositivo()->newPage()) falla(FalloImpresora::Rechazada);
        }
        return painter_;
    }
    QString cola_;    // the queue the job goes to; empty: a PDF file the print dialog gave, or nowhere
    QString elegida_; // the queue the settings name
    QByteArray medio_;
    OpcionesCups opcionesDestino_;
    std::function<QStringList()> lista_;
    QPageLayout hoja_;
    std::unique_ptr<QPrinter> printer_; // Qt's, once a print dialog needs it (or a PDF file's)
    std::unique_ptr<QPdfWriter> escritor_; // until then
    QString rutaEscritor_;                  // its job's file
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
void aceptadoElDialogo(ImpresoraQt &p) { p.trasDialogo(); }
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

// The printer of the system's own jobs: the queue and its paper from one question to the print server, within
// the bound (Qt is asked nothing until a print dialog opens). A silent server gets a printer that says so
// at the job's first output; with no server at all (its socket gone, which fails at once), or no queue to
// print on, the printer offers the print dialog's PDF file.
std::unique_ptr<Impresora> impresoraReal(const std::function<QStringList()> &listaInstalada) {
    const QString elegida = LeeWinIni("Windows", "device").section(',', 0, 0).trimmed();
    PapelCola papel;
    if (listaInstalada && listaInstalada().isEmpty()) papel.estado = EstadoCola::NoExiste; // a test's: none
    else papel = papelDeCola(elegida);
    switch (papel.estado) {
    case EstadoCola::NoResponde:
    case EstadoCola::SinServicio: return impresoraSinServidor(FalloImpresora::NoResponde, elegida);
    case EstadoCola::SinServidor: {
        auto p = std::make_unique<ImpresoraQt>(PapelCola{}, elegida, listaInstalada);
        p->sinServidor(FalloImpresora::SinServidor, colaDelOperador(elegida));
        return p;
    }
    case EstadoCola::SinBiblioteca: {
        auto p = std::make_unique<ImpresoraQt>(PapelCola{}, elegida, listaInstalada);
        p->sinServidor(FalloImpresora::SinBiblioteca, colaDelOperador(elegida));
        return p;
    }
    case EstadoCola::NoExiste: papel.cola.clear(); break;
    case EstadoCola::Acepta:
    case EstadoCola::NoAcepta:
    case EstadoCola::Detenida: break;
    }
    return std::make_unique<ImpresoraQt>(papel, elegida, listaInstalada);
}

std::unique_ptr<Impresora> impresoraPdf(const QString &archivoPdf, const QPageSize &pagina) {
    auto p = std::make_unique<ImpresoraQt>(archivoPdf);
    if (pagina.isValid()) p->printer().setPageSize(pagina);
    return p;
}

