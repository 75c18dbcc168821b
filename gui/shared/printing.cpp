#include "printing.h"

#include "base/geometry.h"
#include "base/window.h"
#include "cola_cups.h"
#include "dialogs.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"
#include "shared/dictionary.h"
#include "shared/nombre_documento.h"
#include "shared/settings.h"
#include "viewer/texto_listado.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {
QFont fuenteDe(const Impresora &p) { return fuenteSistema(p.FontName, p.FontSize, p.FontBold, p.FontItalic); }

std::function<QStringList()> listaInstalada;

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
                if (e.incierto) f = FalloImpresora::Incierto;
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
        sigueTrabajo(cola, trabajo, [cola, dialogo](const SituacionTrabajo &s) {
            const FalloImpresora f = s.estado == EstadoTrabajo::Retenido   ? FalloImpresora::TrabajoRetenido
                                     : s.estado == EstadoTrabajo::Detenido ? FalloImpresora::TrabajoDetenido
                                                                           : FalloImpresora::TrabajoAbortado;
            MuestraMensaje(mensajeImpresion(f, cola, dialogo, s.detalle), MensajeError);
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

std::function<std::unique_ptr<Impresora>()> fabricaImpresora;
std::unique_ptr<Impresora> actual;

// A printer member that may let the windows run (the job's start and end) is on the stack: the printer
// stays whatever a handler run meanwhile asks.
int enUso = 0;
struct EnUso {
    EnUso() { ++enUso; }
    ~EnUso() { --enUso; }
    EnUso(const EnUso &) = delete;
    EnUso &operator=(const EnUso &) = delete;
};
int impresiones = 0; // print commands under way (ImpresionEnCurso)

// Forgets the printer (the next job takes it anew), unless it is in use.
void olvidaImpresora() {
    if (enUso == 0) actual.reset();
}

std::function<bool(int &)> dialogoInstalado;

QString cortaValor(const QString &v) { return v.left(127); }
} // namespace

double Impresora::TextWidth(const QString &t) const {
    return QFontMetricsF(fuenteDe(*this)).horizontalAdvance(t) * TwipsPorPixel;
}

double Impresora::TextHeight(const QString &) const { return QFontMetricsF(fuenteDe(*this)).lineSpacing() * TwipsPorPixel; }

namespace {
QString textoImpresion(int n) {
    const int idioma = ajustes().idiomaNumero();
    QString t = LeeDiccionario(n, idioma);
    // The viewer reads the dictionary of its current folder.
    if (t.isEmpty()) t = LeeDiccionarioEn(QStringLiteral("dicterus.dat"), n, idioma);
    return t;
}

void avisaFallo(FalloImpresora f, const QString &destino, bool conDialogo) {
    MuestraMensaje(mensajeImpresion(f, destino, conDialogo), MensajeError);
}
} // namespace

QString mensajeImpresion(FalloImpresora f, const QString &destino, bool conDialogo, const QString &detalle) {
    // What went wrong, and what the operator can do about it: print to a file only from a print dialog.
    int n = 3301, consejo = conDialogo ? 3303 : 3545;
    QString sujeto = destino;
    switch (f) {
    case FalloImpresora::SinImpresora:
        n = 3300;
        consejo = conDialogo ? 3302 : 3544;
        break;
    case FalloImpresora::NoAcepta: n = 3470; break;
    case FalloImpresora::Detenida: n = 3471; break;
    case FalloImpresora::NoExiste: n = 3472; break;
    // A server that does not answer, with no queue known to name: the message names none.
    case FalloImpresora::NoResponde:
        n = destino.isEmpty() ? 3561 : 3540;
        consejo = 3541;
        break;
    case FalloImpresora::SinServidor:
        n = destino.isEmpty() ? 3562 : 3551;
        consejo = 3552;
        break;
    case FalloImpresora::Incierto:
        n = 3549;
        consejo = 3550;
        break;
    case FalloImpresora::SinBiblioteca:
        n = 3542;
        consejo = 3543;
        sujeto = faltaBibliotecaCups();
        break;
    case FalloImpresora::TrabajoRetenido: n = 3546; consejo = 3545; break;
    case FalloImpresora::TrabajoDetenido: n = 3547; consejo = 3545; break;
    case FalloImpresora::TrabajoAbortado: n = 3548; consejo = 3545; break;
    case FalloImpresora::Ninguno:
    case FalloImpresora::Rechazada: break;
    }
    QString m = textoImpresion(n).replace(QLatin1String("%1"), sujeto);
    if (!detalle.trimmed().isEmpty()) m += "\r\n(" + detalle.trimmed() + ")";
    return m + "\r\n\r\n" + textoImpresion(consejo);
}

ErrorImpresora::ErrorImpresora(FalloImpresora fallo, const QString &destino)
    : ErrorSistema(482, destino), fallo_(fallo) {}

void Impresora::falla(FalloImpresora f) {
    const bool avisado = fallido_;
    fallido_ = true;
    fallo_ = f;
    if (!avisado) avisaFallo(f, destino(), ConDialogo);
    throw ErrorImpresora(f, destino());
}

void Impresora::salida() {
    if (fallido_) throw ErrorImpresora(fallo_, destino());
    if (abierto_) return;
    abierto_ = true;
    FalloImpresora f;
    {
        EnUso uso;
        f = abreTrabajo();
    }
    if (f != FalloImpresora::Ninguno) falla(f);
}

void Impresora::PaintPicture(const QImage &imagen, double x1, double y1, double x2, double y2) {
    salida();
    dibujaImagen(imagen, x1, y1, x2, y2);
}

void Impresora::Print(const QString &t) {
    salida();
    if (!t.isEmpty()) dibujaTexto(CurrentX, CurrentY, t);
    CurrentX = 0;
    CurrentY += TextHeight(t);
}

void Impresora::PrintSigue(const QString &t) {
    salida();
    if (!t.isEmpty()) dibujaTexto(CurrentX, CurrentY, t);
    CurrentX += TextWidth(t);
}

void Impresora::Line(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) {
    salida();
    dibujaCaja(x1, y1, x2, y2, color, caja, llena);
    CurrentX = x2;
    CurrentY = y2;
}

void Impresora::NewPage() {
    salida();
    paginaNueva();
    CurrentX = 0;
    CurrentY = 0;
}

void Impresora::EndDoc() {
    const bool abierto = abierto_, fallido = fallido_;
    abierto_ = fallido_ = false;
    fallo_ = FalloImpresora::Ninguno;
    CurrentX = 0;
    CurrentY = 0;
    if (fallido) return; // nothing of it reached the printer
    terminaDocumento();
    // A printer that refuses the job only as it ends: the operator is told, the caller goes on.
    if (!abierto) return;
    FalloImpresora f;
    {
        EnUso uso;
        f = cierraTrabajo();
    }
    if (f != FalloImpresora::Ninguno) avisaFallo(f, destino(), ConDialogo);
}

ImpresoraRegistro::ImpresoraRegistro(QString nombre, double ancho, double alto, QStringList fuentes)
    : nombre_(std::move(nombre)), ancho_(ancho), alto_(alto), fuentes_(std::move(fuentes)) {}

QStringList ImpresoraRegistro::textos() const {
    QStringList t;
    for (const auto &o : operaciones)
        if (o.tipo == OperacionImpresa::Texto) t << o.texto;
    return t;
}

FalloImpresora ImpresoraRegistro::abreTrabajo() {
    trabajos << DocName;
    return fallaAlEmpezar;
}

void ImpresoraRegistro::dibujaImagen(const QImage &imagen, double x1, double y1, double x2, double y2) {
    OperacionImpresa o{OperacionImpresa::Imagen};
    o.x = x1, o.y = y1, o.x2 = x2, o.y2 = y2;
    o.texto = QStringLiteral("%1x%2").arg(imagen.width()).arg(imagen.height());
    operaciones.push_back(o);
}

void ImpresoraRegistro::dibujaTexto(double x, double y, const QString &t) {
    OperacionImpresa o{OperacionImpresa::Texto};
    o.x = x, o.y = y, o.texto = t, o.fuente = FontName, o.tamano = FontSize, o.negrita = FontBold,
    o.cursiva = FontItalic, o.color = ForeColor;
    operaciones.push_back(o);
}

void ImpresoraRegistro::dibujaCaja(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) {
    OperacionImpresa o{caja ? OperacionImpresa::Caja : OperacionImpresa::Linea};
    o.x = x1, o.y = y1, o.x2 = x2, o.y2 = y2, o.color = color, o.llena = llena;
    operaciones.push_back(o);
}

void ImpresoraRegistro::paginaNueva() {
    operaciones.push_back({OperacionImpresa::Pagina});
}
void ImpresoraRegistro::terminaDocumento() {
    operaciones.push_back({OperacionImpresa::Fin});
}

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

// The printer of the system's own jobs. Qt asks the print server as it makes one, without a bound of its
// own: the server is asked first, bounded, and a silent one gets a printer that says so at the job's first
// output; then the printer is made on a thread of its own, waited for while the server answers the
// questions asked meanwhile (a slow server is waited for, one that stops answering is told). With no server
// at all (its socket gone, which fails at once) the printer offers the print dialog's PDF file.
std::unique_ptr<Impresora> impresoraReal() {
    const QString elegida = LeeWinIni("Windows", "device").section(',', 0, 0).trimmed();
    if (!listaInstalada) {
        // (Without libcups Qt has no queue either, and its print dialog still offers a PDF file.)
        const EstadoCola e = servidorResponde();
        if (e == EstadoCola::NoResponde) return impresoraSinServidor(FalloImpresora::NoResponde, elegida);
        if (e == EstadoCola::SinServidor) {
            auto p = std::make_unique<ImpresoraQt>(preparaImpresora(elegida, [] { return QStringList(); }));
            p->sinServidor(FalloImpresora::SinServidor, colaDelOperador(elegida));
            return p;
        }
    }
    auto hecha = std::make_shared<Preparada>();
    if (esperaMientrasResponda([hecha, elegida, lista = listaInstalada] { *hecha = preparaImpresora(elegida, lista); }) !=
        EstadoCola::Acepta)
        return impresoraSinServidor(FalloImpresora::NoResponde, elegida);
    return std::make_unique<ImpresoraQt>(std::move(*hecha));
}
} // namespace

QString textoServidorLento() { return textoImpresion(3560); }

ImpresionEnCurso::ImpresionEnCurso() : propia_(impresiones == 0) {
    if (propia_) ++impresiones;
    else MuestraMensaje(textoImpresion(3553), MensajeError);
}

ImpresionEnCurso::~ImpresionEnCurso() {
    if (propia_) --impresiones;
}

bool hayImpresionEnCurso() { return impresiones > 0; }

Impresora &impresora() {
    if (!actual) actual = fabricaImpresora ? fabricaImpresora() : impresoraReal();
    return *actual;
}

bool impresoraTomada() { return actual != nullptr; }

void fijaImpresora(std::function<std::unique_ptr<Impresora>()> fabrica) {
    actual.reset();
    fabricaImpresora = std::move(fabrica);
}

std::unique_ptr<Impresora> impresoraPdf(const QString &archivoPdf, const QPageSize &pagina) {
    auto p = std::make_unique<ImpresoraQt>(archivoPdf);
    if (pagina.isValid()) p->printer().setPageSize(pagina);
    return p;
}

void terminaImpresion() {
    if (enUso > 0) return; // a job that is starting or ending under it ends there
    if (actual) actual->EndDoc();
    if (!fabricaImpresora) olvidaImpresora();
}

void fijaImpresorasInstaladas(std::function<QStringList()> lista) {
    listaInstalada = std::move(lista);
    if (!fabricaImpresora) olvidaImpresora();
}

void nombraTrabajo(const QString &titulo) {
    // A job that failed and was never ended does not hold back the next one.
    if (actual && actual->trabajoFallido()) terminaImpresion();
    // A printer that a dialog set for a job that never began (a dialog of its own, a print with
    // nothing to print) goes, and the settings name the printer again.
    if (actual && !fabricaImpresora && !actual->trabajoAbierto()) olvidaImpresora();
    QString t = titulo.simplified().left(200);
    if (t.isEmpty()) t = QGuiApplication::applicationDisplayName();
    impresora().DocName = t;
    impresora().ConDialogo = false;
}

void nombraTrabajo(const QListWidget *lista) {
    nombraTrabajo(tituloListado(Lineas(lista->count(), [lista](qsizetype i) { return lista->item(i)->text(); })));
}

namespace {
// Whether the print server answers, bounded, the kinds of question Qt's print dialog asks of it without a
// bound as it opens and as it is accepted (the default printer, the chosen printer's attributes).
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
    auto *qt = dynamic_cast<ImpresoraQt *>(&impresora());
    if (!qt) return true;
    QPrinter &pr = qt->printer();
    // The dialog names the PDF file after the job: a title such as "... 01/01/27 - 31/01/27" would name
    // folders that do not exist. It gets a name that can be written; the job keeps its title (set
    // again as the job begins).
    const QString archivo = NombreArchivoDocumento(qt->DocName, QGuiApplication::applicationDisplayName());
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
        DialogoImprimir d(&pr, qt->instaladas());
        r = ejecutaModal(&d);
    }
    pr.setDocName(qt->DocName);
    if (r != QDialog::Accepted) {
        // Nothing of a cancelled dialog stays: neither the file it proposed nor what was changed in it.
        if (!qt->trabajoAbierto()) olvidaImpresora();
        return false;
    }
    copias = pr.copyCount();
    return true;
}

void fijaDialogoImprimir(std::function<bool(int &)> dialogo) { dialogoInstalado = std::move(dialogo); }

void FijaFuente(const QString &nombre, double tamano, bool negrita, bool cursiva, int color) {
    Impresora &p = impresora();
    p.FontName = nombre;
    p.FontSize = tamano;
    p.FontBold = negrita;
    p.FontItalic = cursiva;
    p.ForeColor = color;
}

void ImprimeTitulo(float &tamano, QString &titulo, QString &subtitulo, double &color) {
    Impresora &p = impresora();
    const QString nombre = p.FontName;
    const double tam = p.FontSize;
    const bool negrita = p.FontBold, cursiva = p.FontItalic;
    const int colorTexto = p.ForeColor;
    const double y0 = p.CurrentY;
    const int banda = int(qRound64(color));
    p.ForeColor = banda;
    p.Line(p.CurrentX, y0, p.ScaleWidth(), y0 + p.ScaleHeight() / 30, banda, true, true);
    p.CurrentX = p.ScaleWidth() / 40;
    p.CurrentY = y0 + p.ScaleHeight() / 80;
    FijaFuente("Arial", tamano, true, true, RGB(0, 0, 255));
    p.Print(titulo + " - " + subtitulo);
    p.FontName = nombre;
    p.FontSize = tam;
    p.FontBold = negrita;
    p.FontItalic = cursiva;
    int n = 132;
    const QChar raya(0x2014); // em dash, character 151 of the printer's code page
    while (n > 0 && p.ScaleWidth() < p.TextWidth(QString(n, raya))) --n;
    p.Print(QString(n, raya));
    p.ForeColor = colorTexto;
    p.Print(QString());
}

void ImprimeRenglon(QString &renglon, float &tamano, double &indiceColor) {
    Impresora &p = impresora();
    const qsizetype i = renglon.indexOf(" ||");
    if (i < 0) {
        p.Print(renglon);
        return;
    }
    renglon.truncate(i + 1);
    static const int bandas[8] = {RGB(224, 224, 224), RGB(255, 192, 192), RGB(255, 224, 192), RGB(255, 255, 224),
                                  RGB(192, 255, 192), RGB(192, 255, 255), RGB(255, 192, 255), RGB(200, 254, 73)};
    for (int k = 1; k <= 8; ++k)
        if (indiceColor == k) {
            QString vacio;
            double c = bandas[k - 1];
            ImprimeTitulo(tamano, renglon, vacio, c);
            return;
        }
}

void FuenteImpresora() {
    Impresora &p = impresora();
    const QString disp = Mayusculas(LeeWinIni("Windows", "device"));
    const QStringList fuentes = p.Fonts();
    if (disp.contains("EPSON9")) {
        p.FontName = "Draft 10cpi";
    } else if (disp.contains("TM300") || disp.contains("U200")) {
        // A receipt printer with fewer than four fonts keeps its last one.
        p.FontName = fuentes.isEmpty() ? p.FontName : fuentes.value(3, fuentes.last());
    } else {
        QString elegida = fuentes.value(0, p.FontName);
        for (const QString &f : fuentes)
            if (f == "Courier New" || f == "Lucida Console") {
                elegida = f;
                break;
            }
        p.FontName = elegida;
    }
    p.FontSize = 10;
    p.ForeColor = 0;
    p.FontBold = false;
    p.FontItalic = false;
}

namespace {
QString mensajeWinIni(const ErrorSistema &e, const char *proceso) {
    return "Se generó el error: \r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\n" +
           QString::fromUtf8(proceso) + "\r\n\r\nEl proceso se cancela!";
}
} // namespace

QString LeeWinIni(const QString &seccion, const QString &clave) {
    try {
        return cortaValor(reintentaBloqueo([&] { return leeIni(rutaWinIni(), seccion, clave); }, false));
    } catch (const ErrorSistema &e) {
        MuestraMensaje(mensajeWinIni(e, " durante el proceso -> LEER EL ARCHIVO WIN.INI."), MensajeError);
        return {};
    }
}

void GrabaWinIni(const QString &seccion, const QString &clave, const QString &valor) {
    try {
        reintentaBloqueo([&] { grabaIni(rutaWinIni(), seccion, clave, valor); }, false);
    } catch (const ErrorSistema &e) {
        MuestraMensaje(mensajeWinIni(e, " durante el proceso -> ESCRIBIR EL ARCHIVO WIN.INI."), MensajeError);
    }
}
