// The printer as the system drives it (outputs, the job's start and end, a failed job), the recording
// printer of tests and previews, and the shared printing procedures. The print system's printer is in
// impresora_qt.cpp, the print dialog in dialogo_imprimir.cpp, the owner of the printer of a print command
// in dueno_impresora.cpp, the operator's messages in mensajes_impresion.cpp.
#include "printing.h"

#include "base/geometry.h"
#include "base/window.h"
#include "customers/consumos.h"
#include "dialogs.h"
#include "impresion_interna.h"
#include "impresora_qt.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>

#include <algorithm>

// The width is measured in pixels in the font fuenteDe gives for this printer, then turned into
// twips with TwipsPorPixel, the unit of ScaleWidth and CurrentX.
double Impresora::TextWidth(const QString &t) const {
    return QFontMetricsF(fuenteDe(*this)).horizontalAdvance(t) * TwipsPorPixel;
}

// The text is ignored: every line is one font line spacing tall. Print therefore advances CurrentY
// by the same amount even for an empty string.
double Impresora::TextHeight(const QString &) const { return QFontMetricsF(fuenteDe(*this)).lineSpacing() * TwipsPorPixel; }

void Impresora::falla(FalloImpresora f) {
    // fallido_ is read before it is set, so the operator is told only at a job's first failure.
    // Every call throws, and later outputs throw again through salida.
    const bool avisado = fallido_;
    fallido_ = true;
    fallo_ = f;
    if (!avisado) avisaFallo(f, destino(), ConDialogo);
    throw ErrorImpresora(f, destino());
}

void Impresora::salida() {
    if (fallido_) throw ErrorImpresora(fallo_, destino());
    // abierto_ is set before abreTrabajo runs. The Uso object lives only while abreTrabajo runs,
    // so it has ended before falla tells the operator.
    if (abierto_) return;
    abierto_ = true;
    FalloImpresora f;
    {
        DuenoImpresora::Uso uso(duenoImpresora());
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
    // The next line starts at X 0, not where this text began. After PrintSigue("a") leaves X at
    // 2000, Print("b") draws at 2000 and then returns to 0.
    CurrentX = 0;
    CurrentY += TextHeight(t);
}

void Impresora::PrintSigue(const QString &t) {
    salida();
    if (!t.isEmpty()) dibujaTexto(CurrentX, CurrentY, t);
    // X moves right by the text's width, so the next output continues on the same line.
    CurrentX += TextWidth(t);
}

void Impresora::Line(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) {
    salida();
    dibujaCaja(x1, y1, x2, y2, color, caja, llena);
    // The position ends at the second corner, for a box as for a line.
    CurrentX = x2;
    CurrentY = y2;
}

void Impresora::NewPage() {
    salida();
    paginaNueva();
    CurrentX = 0;
    CurrentY = 0;
}

bool Impresora::EndDoc() {
    const bool abierto = abierto_, fallido = fallido_;
    // The job's state is cleared first, so the next output opens a new job however this one ends.
    // A job that never had an output still gets terminaDocumento but returns false.
    abierto_ = fallido_ = false;
    fallo_ = FalloImpresora::Ninguno;
    CurrentX = 0;
    CurrentY = 0;
    if (fallido) return false; // nothing of it reached the printer
    terminaDocumento();
    // A printer that refuses the job only as it ends: the operator is told, the caller goes on.
    if (!abierto) return false;
    FalloImpresora f;
    {
        DuenoImpresora::Uso uso(duenoImpresora());
        f = cierraTrabajo();
    }
    if (f != FalloImpresora::Ninguno) avisaFallo(f, destino(), ConDialogo);
    return f == FalloImpresora::Ninguno;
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
    // The job's name is recorded at its start, then the failure the test set is returned.
    trabajos << DocName;
    return fallaAlEmpezar;
}

void ImpresoraRegistro::dibujaImagen(const QImage &imagen, double x1, double y1, double x2, double y2) {
    OperacionImpresa o{OperacionImpresa::Imagen};
    o.x = x1, o.y = y1, o.x2 = x2, o.y2 = y2;
    // Only the picture's size is kept as text, such as "640x480".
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
// A value read is cut to its first 127 characters.
QString cortaValor(const QString &v) { return v.left(127); }
} // namespace

void FijaFuente(const QString &nombre, double tamano, bool negrita, bool cursiva, int color) {
    Impresora &p = impresora();
    p.FontName = nombre;
    p.FontSize = tamano;
    p.FontBold = negrita;
    p.FontItalic = cursiva;
    p.ForeColor = color;
}

namespace {
// The heading band: a heading wider than the paper breaks into lines.
void imprimeBanda(float tamano, const QString &titulo, const QString &subtitulo, double color) {
    // The caller's font and colour are saved, so the heading's blue bold italic Arial does not
    // leak into the lines that follow.
    Impresora &p = impresora();
    const QString nombre = p.FontName;
    const double tam = p.FontSize;
    const bool negrita = p.FontBold, cursiva = p.FontItalic;
    const int colorTexto = p.ForeColor;
    const double y0 = p.CurrentY;
    // The band colour arrives as a double and is rounded to an RGB value.
    const int banda = int(qRound64(color));
    // A heading wider than the paper (a narrow roll) breaks between its words, in a smaller size where one
    // word alone would not fit; the band grows to hold its lines.
    FijaFuente("Arial", tamano, true, true, RGB(0, 0, 255));
    const QString encabezado = titulo + " - " + subtitulo;
    // The left margin is one fortieth of the width: 11000 twips gives 275, leaving 10725 for the
    // heading.
    const double izquierda = p.ScaleWidth() / 40, cabe = p.ScaleWidth() - izquierda;
    const auto mide = [&p](const QString &t) { return p.TextWidth(t); };
    while (p.FontSize > 4 && PalabraMasAncha(encabezado, mide) > cabe) p.FontSize -= 0.5;
    const QStringList partes = PartesQueCaben(encabezado, cabe, mide);
    // A one-line band is one thirtieth of the page tall (15500 twips gives about 517). A band of
    // several lines takes the top margin of one eightieth plus their heights, when that is taller.
    double alto = p.ScaleHeight() / 30;
    if (partes.size() > 1) {
        double lineas = 0;
        for (const QString &l : partes) lineas += p.TextHeight(l);
        alto = std::max(alto, p.ScaleHeight() / 80 + lineas);
    }
    p.ForeColor = banda;
    // The filled box runs from CurrentX to the right edge. Line leaves CurrentY at the band's
    // bottom, but the next lines move it back for the text.
    p.Line(p.CurrentX, y0, p.ScaleWidth(), y0 + alto, banda, true, true);
    p.ForeColor = RGB(0, 0, 255);
    p.CurrentY = y0 + p.ScaleHeight() / 80;
    for (const QString &l : partes) {
        p.CurrentX = izquierda;
        p.Print(l);
    }
    p.FontName = nombre;
    p.FontSize = tam;
    p.FontBold = negrita;
    p.FontItalic = cursiva;
    // The rule starts with 132 em dashes and loses one at a time until it fits the width. On paper
    // narrower than one dash, n reaches 0 and an empty line prints.
    int n = 132;
    const QChar raya(0x2014); // em dash, character 151 of the printer's code page
    while (n > 0 && p.ScaleWidth() < p.TextWidth(QString(n, raya))) --n;
    p.Print(QString(n, raya));
    // The rule is still printed in the heading's blue; the caller's colour returns only
    // afterwards. The empty Print then leaves a blank line.
    p.ForeColor = colorTexto;
    p.Print(QString());
}
} // namespace

void ImprimeTitulo(float &tamano, QString &titulo, QString &subtitulo, double &color) {
    imprimeBanda(tamano, titulo, subtitulo, color);
}

void ImprimeRenglon(QString &renglon, float &tamano, double &indiceColor) {
    Impresora &p = impresora();
    // " ||" marks a band line. Without it, each piece that fits the paper prints on its own line,
    // starting at the same X.
    const qsizetype i = renglon.indexOf(" ||");
    if (i < 0) {
        const double x = p.CurrentX;
        for (const QString &parte : PartesEnElPapel(renglon)) {
            p.CurrentX = x;
            p.Print(parte);
        }
        return;
    }
    // The text keeps everything up to the blank before "||": "Total ||" becomes "Total ".
    renglon.truncate(i + 1);
    static const int bandas[8] = {RGB(224, 224, 224), RGB(255, 192, 192), RGB(255, 224, 192), RGB(255, 255, 224),
                                  RGB(192, 255, 192), RGB(192, 255, 255), RGB(255, 192, 255), RGB(200, 254, 73)};
    // A band prints only when indiceColor is exactly 1 through 8. Any other index prints nothing
    // of the line.
    for (int k = 1; k <= 8; ++k)
        if (indiceColor == k) {
            QString vacio;
            double c = bandas[k - 1];
            imprimeBanda(tamano, renglon, vacio, c);
            return;
        }
}

QStringList PartesEnElPapel(const QString &renglon) {
    Impresora &p = impresora();
    // The room is measured from CurrentX to the printable right edge, so an indented line is cut
    // shorter.
    return PartesQueCaben(renglon, p.ScaleWidth() - p.CurrentX, [&p](const QString &t) { return p.TextWidth(t); });
}

void FuenteImpresora() {
    Impresora &p = impresora();
    // The printer is judged by the uppercased device entry of WIN.INI's [Windows] section.
    const QString disp = Mayusculas(LeeWinIni("Windows", "device"));
    const QStringList fuentes = p.Fonts();
    if (disp.contains("EPSON9")) {
        p.FontName = "Draft 10cpi";
    } else if (disp.contains("TM300") || disp.contains("U200")) {
        // A receipt printer with fewer than four fonts keeps its last one.
        p.FontName = fuentes.isEmpty() ? p.FontName : fuentes.value(3, fuentes.last());
    } else {
        // The first offered font is taken, or the current one when none is offered. Courier New or
        // Lucida Console wins instead, whichever comes first in the list.
        QString elegida = fuentes.value(0, p.FontName);
        for (const QString &f : fuentes)
            if (f == "Courier New" || f == "Lucida Console") {
                elegida = f;
                break;
            }
        p.FontName = elegida;
    }
    // Whatever font was chosen, printing starts at 10 points, colour 0, neither bold nor italic.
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
