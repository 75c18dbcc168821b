#include "printing.h"

#include "base/geometry.h"
#include "base/window.h"
#include "dialogs.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"
#include "viewer/texto_listado.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QFont fuenteDe(const Impresora &p) { return fuenteSistema(p.FontName, p.FontSize, p.FontBold, p.FontItalic); }

class ImpresoraQt : public Impresora {
public:
    explicit ImpresoraQt(const QString &pdf = {}) : printer_(QPrinter::HighResolution) {
        if (!pdf.isEmpty()) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setOutputFileName(pdf);
        } else {
            QString elegida = LeeWinIni("Windows", "device").section(',', 0, 0).trimmed();
            if (!elegida.isEmpty() && QPrinterInfo::availablePrinterNames().contains(elegida))
                printer_.setPrinterName(elegida);
        }
    }
    ~ImpresoraQt() override {
        if (painter_.isActive()) painter_.end();
    }
    QPrinter &printer() { return printer_; }
    QString DeviceName() const override {
        return printer_.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : printer_.printerName();
    }
    double ScaleWidth() const override { return aTwips(printer_.pageRect(QPrinter::DevicePixel).width()); }
    double ScaleHeight() const override { return aTwips(printer_.pageRect(QPrinter::DevicePixel).height()); }
    QStringList Fonts() const override { return {"Arial", "Courier New", "Lucida Console", "Times New Roman"}; }
    double TextWidth(const QString &t) const override {
        return aTwips(QFontMetricsF(fuenteDe(*this), const_cast<QPrinter *>(&printer_)).horizontalAdvance(t));
    }
    double TextHeight(const QString &) const override {
        return aTwips(QFontMetricsF(fuenteDe(*this), const_cast<QPrinter *>(&printer_)).lineSpacing());
    }

protected:
    void dibujaTexto(double x, double y, const QString &t) override {
        QPainter &p = pintor();
        p.setFont(QFont(fuenteDe(*this), &printer_));
        p.setPen(colorDe(ForeColor));
        QFontMetricsF fm(p.font(), &printer_);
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
    // The new page starts with the next output, so a NewPage right before EndDoc leaves no blank sheet.
    void paginaNueva() override {
        pintor();
        paginaPendiente_ = true;
    }
    void terminaDocumento() override {
        paginaPendiente_ = false;
        if (painter_.isActive()) painter_.end();
    }

private:
    double res() const { return printer_.resolution(); }
    double aTwips(double dev) const { return dev * 1440.0 / res(); }
    double aDev(double tw) const { return tw * res() / 1440.0; }
    QPainter &pintor() {
        if (!painter_.isActive()) {
            printer_.setDocName(DocName);
            if (!painter_.begin(&printer_)) throw ErrorSistema(482, DeviceName()); // printer error
        }
        if (paginaPendiente_) {
            paginaPendiente_ = false;
            printer_.newPage();
        }
        return painter_;
    }
    QPrinter printer_;
    QPainter painter_;
    bool paginaPendiente_ = false;
};

std::function<std::unique_ptr<Impresora>()> fabricaImpresora;
std::unique_ptr<Impresora> actual;
std::function<bool(int &)> dialogoInstalado;

QString cortaValor(const QString &v) { return v.left(127); }
} // namespace

double Impresora::TextWidth(const QString &t) const {
    return QFontMetricsF(fuenteDe(*this)).horizontalAdvance(t) * TwipsPorPixel;
}

double Impresora::TextHeight(const QString &) const { return QFontMetricsF(fuenteDe(*this)).lineSpacing() * TwipsPorPixel; }

void Impresora::Print(const QString &t) {
    if (!t.isEmpty()) dibujaTexto(CurrentX, CurrentY, t);
    CurrentX = 0;
    CurrentY += TextHeight(t);
}

void Impresora::PrintSigue(const QString &t) {
    if (!t.isEmpty()) dibujaTexto(CurrentX, CurrentY, t);
    CurrentX += TextWidth(t);
}

void Impresora::Line(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) {
    dibujaCaja(x1, y1, x2, y2, color, caja, llena);
    CurrentX = x2;
    CurrentY = y2;
}

void Impresora::NewPage() {
    paginaNueva();
    CurrentX = 0;
    CurrentY = 0;
}

void Impresora::EndDoc() {
    terminaDocumento();
    CurrentX = 0;
    CurrentY = 0;
}

ImpresoraRegistro::ImpresoraRegistro(QString nombre, double ancho, double alto, QStringList fuentes)
    : nombre_(std::move(nombre)), ancho_(ancho), alto_(alto), fuentes_(std::move(fuentes)) {}

QStringList ImpresoraRegistro::textos() const {
    QStringList t;
    for (const auto &o : operaciones)
        if (o.tipo == OperacionImpresa::Texto) t << o.texto;
    return t;
}

void ImpresoraRegistro::empiezaTrabajo() {
    if (enTrabajo_) return;
    enTrabajo_ = true;
    trabajos << DocName;
}

void ImpresoraRegistro::dibujaTexto(double x, double y, const QString &t) {
    empiezaTrabajo();
    OperacionImpresa o{OperacionImpresa::Texto};
    o.x = x, o.y = y, o.texto = t, o.fuente = FontName, o.tamano = FontSize, o.negrita = FontBold,
    o.cursiva = FontItalic, o.color = ForeColor;
    operaciones.push_back(o);
}

void ImpresoraRegistro::dibujaCaja(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) {
    empiezaTrabajo();
    OperacionImpresa o{caja ? OperacionImpresa::Caja : OperacionImpresa::Linea};
    o.x = x1, o.y = y1, o.x2 = x2, o.y2 = y2, o.color = color, o.llena = llena;
    operaciones.push_back(o);
}

void ImpresoraRegistro::paginaNueva() {
    empiezaTrabajo();
    operaciones.push_back({OperacionImpresa::Pagina});
}
void ImpresoraRegistro::terminaDocumento() {
    enTrabajo_ = false;
    operaciones.push_back({OperacionImpresa::Fin});
}

Impresora &impresora() {
    if (!actual) actual = fabricaImpresora ? fabricaImpresora() : std::make_unique<ImpresoraQt>();
    return *actual;
}

void fijaImpresora(std::function<std::unique_ptr<Impresora>()> fabrica) {
    actual.reset();
    fabricaImpresora = std::move(fabrica);
}

std::unique_ptr<Impresora> impresoraPdf(const QString &archivoPdf) { return std::make_unique<ImpresoraQt>(archivoPdf); }

void terminaImpresion() {
    if (actual) actual->EndDoc();
    if (!fabricaImpresora) actual.reset();
}

void nombraTrabajo(const QString &titulo) {
    QString t = titulo.simplified().left(200);
    if (t.isEmpty()) t = QGuiApplication::applicationDisplayName();
    impresora().DocName = t;
}

void nombraTrabajo(const QListWidget *lista) {
    nombraTrabajo(tituloListado(Lineas(lista->count(), [lista](qsizetype i) { return lista->item(i)->text(); })));
}

bool dialogoImprimir(int &copias) {
    if (dialogoInstalado) return dialogoInstalado(copias);
    auto *qt = dynamic_cast<ImpresoraQt *>(&impresora());
    if (!qt) return true;
    // The dialog proposes the file of a PDF printer after the job's name.
    qt->printer().setDocName(qt->DocName);
    QPrintDialog d(&qt->printer());
    if (ejecutaModal(&d) != QDialog::Accepted) return false;
    copias = qt->printer().copyCount();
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
