#include "grafico.h"

#include "platform/recordfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

int LeeTipoGrafico() {
    ArchivoRegistros f(ArchivoTipoGrafico, 4);
    RegistroBloqueado b(f, 1);
    const float v = f.leeValor(1);
    // As a whole number, halves to the even neighbour.
    const double t = std::isfinite(v) ? std::nearbyint(double(v)) : 0;
    if (t >= 1 && t <= CantTiposGrafico) return int(t);
    f.grabaValor(1, float(TipoGraficoDefecto));
    return TipoGraficoDefecto;
}

void GrabaTipoGrafico(int posicion) {
    ArchivoRegistros f(ArchivoTipoGrafico, 4);
    RegistroBloqueado b(f, 1);
    f.grabaValor(1, float(posicion));
}

RangoValores RangoDeValores(const QList<double> &valores) {
    double menor = 0, mayor = 0;
    for (double v : valores)
        if (std::isfinite(v)) menor = std::min(menor, v), mayor = std::max(mayor, v);
    if (mayor == menor) return {menor, menor + 1}; // every value 0, or none
    const double margen = (mayor - menor) / 10;
    return {menor < 0 ? menor - margen : menor, mayor > 0 ? mayor + margen : mayor};
}

QString CortaTexto(const QString &texto, const MideTextoGrafico &mide, double ancho) {
    if (mide(texto) <= ancho) return texto;
    const QString puntos = QStringLiteral("…");
    // The longest start that fits with the dots: widths grow with the length.
    qsizetype cabe = -1, desde = 0, hasta = texto.size() - 1;
    while (desde <= hasta) {
        const qsizetype medio = (desde + hasta) / 2;
        if (mide(texto.left(medio).trimmed() + puntos) <= ancho) cabe = medio, desde = medio + 1;
        else hasta = medio - 1;
    }
    if (cabe < 0) return {};
    return texto.left(cabe).trimmed() + puntos;
}

namespace {
// The label in two lines split at the blank that makes the wider line the narrowest; none without a blank.
std::optional<std::pair<QString, double>> enDosLineas(const QString &t, const MideTextoGrafico &mide) {
    std::optional<std::pair<QString, double>> mejor;
    for (qsizetype i = t.indexOf(' '); i > 0; i = t.indexOf(' ', i + 1)) {
        const double ancho = std::max(mide(t.left(i)), mide(t.mid(i + 1)));
        if (!mejor || ancho < mejor->second) mejor = {{t.left(i) + '\n' + t.mid(i + 1), ancho}};
    }
    return mejor;
}
} // namespace

EtiquetasDeFilas DisponeEtiquetas(const QStringList &etiquetas, const MideTextoGrafico &mide, double altoLinea,
                                  double anchoPlot, double altoMaximo) {
    const qsizetype n = etiquetas.size();
    QStringList textos;
    for (const QString &e : etiquetas) textos << e.simplified();
    if (n == 0 || anchoPlot <= 0) return {0, 1, textos};
    QList<double> anchos;
    for (const QString &t : textos) anchos << (t.isEmpty() ? 0.0 : mide(t));
    // The room of each label along the axis when it holds 'rangos' ranges.
    const auto lugar = [&](qsizetype rangos) { return anchoPlot / double(rangos + 1) - ParteEje; };
    const double mayor = *std::max_element(anchos.begin(), anchos.end());

    // Flat, in one line.
    if (mayor <= lugar(n) && altoLinea <= altoMaximo) return {0, 1, textos};
    // Flat, the wide ones in two lines.
    if (2 * altoLinea <= altoMaximo) {
        QStringList partidos = textos;
        bool caben = true;
        for (qsizetype i = 0; i < n && caben; ++i) {
            if (anchos[i] <= lugar(n)) continue;
            const auto dos = enDosLineas(textos[i], mide);
            caben = dos && dos->second <= lugar(n);
            if (caben) partidos[i] = dos->first;
        }
        if (caben) return {0, 1, partidos};
    }
    // Turned 45 degrees: the turned label's box is (width + height) / sqrt 2 on each side.
    const double diagonal = (mayor + altoLinea) / std::sqrt(2.0);
    if (diagonal <= lugar(n) && diagonal <= altoMaximo) return {-45, 1, textos};
    // Turned 90 degrees: one line's height across, cut along to the height allowed; a range of several
    // rows under each label while a line's height is more than its room.
    qsizetype paso = 1;
    while (paso < n && altoLinea > lugar((n + paso - 1) / paso)) paso += 2;
    EtiquetasDeFilas r{-90, int(paso), {}};
    for (qsizetype desde = 0; desde < n; desde += paso) {
        const qsizetype filas = std::min(paso, n - desde);
        if (filas % 2 == 0 || altoLinea > lugar((n + paso - 1) / paso)) {
            r.textos << QString();
            continue;
        }
        const qsizetype medio = desde + filas / 2;
        r.textos << CortaTexto(textos[medio], mide, altoMaximo);
    }
    return r;
}

QList<bool> EtiquetasDeTorta(const QList<double> &valores, const QList<double> &anchos, double altoLinea,
                             const QRectF &area, double tamano, double brazo) {
    const qsizetype n = valores.size();
    QList<bool> visibles(n, false);
    double total = 0;
    for (double v : valores) total += std::max(0.0, v);
    if (total <= 0 || area.isEmpty()) return visibles;
    const QPointF centro = area.center();
    const double radio = std::min(area.width(), area.height()) / 2 * tamano;
    // A point 'largo' away in the direction 'grados', clockwise from twelve o'clock.
    const auto hacia = [](double grados, double largo) {
        const double a = grados * std::numbers::pi / 180;
        return QPointF(std::sin(a) * largo, -std::cos(a) * largo);
    };
    QList<QRectF> lugares(n);
    double inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double arco = 360 * std::max(0.0, valores[i]) / total;
        double medio = std::fmod(inicio + arco / 2, 360.0);
        inicio += arco;
        const QPointF base = centro + hacia(medio, radio + 5);
        // An arm does not point straight down.
        if (medio > 170 && medio < 180) medio = 170;
        else if (medio > 180 && medio < 190) medio = 190;
        const QPointF punta = base + hacia(medio, radio * brazo);
        const double ancho = i < anchos.size() ? anchos[i] : 0;
        lugares[i] = QRectF(medio < 180 ? punta.x() : punta.x() - ancho, punta.y() - altoLinea, ancho, altoLinea);
    }
    QList<qsizetype> orden(n);
    for (qsizetype i = 0; i < n; ++i) orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) { return valores[a] > valores[b]; });
    QList<QRectF> puestos;
    for (qsizetype i : orden) {
        if (valores[i] <= 0 || !area.contains(lugares[i])) continue;
        // Two pixels clear of every other label.
        const QRectF holgado = lugares[i].adjusted(-2, -2, 2, 2);
        if (std::any_of(puestos.begin(), puestos.end(), [&](const QRectF &r) { return r.intersects(holgado); }))
            continue;
        puestos << lugares[i];
        visibles[i] = true;
    }
    return visibles;
}

QList<qsizetype> PorcionesDeTorta(const QList<std::optional<double>> &valores) {
    QList<qsizetype> r;
    for (qsizetype i = 0; i < valores.size(); ++i)
        if (valores[i] && std::isfinite(*valores[i]) && *valores[i] > 0) r << i;
    return r;
}

NombresDeTorta NombraTorta(const QList<std::optional<double>> &valores, const QList<double> &anchos, double altoLinea,
                           const QRectF &area, qsizetype lineasLeyenda, double tamano, double brazo) {
    NombresDeTorta r;
    r.porciones = PorcionesDeTorta(valores);
    for (qsizetype i = 0, k = 0; i < valores.size(); ++i) {
        if (k < r.porciones.size() && r.porciones[k] == i) ++k;
        else r.fuera << i;
    }
    QList<double> drawn;
    for (qsizetype i : r.porciones) drawn << *valores[i];
    r.alLado = EtiquetasDeTorta(drawn, anchos, altoLinea, area, tamano, brazo);
    const qsizetype n = r.porciones.size();
    r.enLeyenda = QList<bool>(n, false);
    if (lineasLeyenda >= n) {
        r.enLeyenda.fill(true);
        return r;
    }
    qsizetype libres = std::max<qsizetype>(0, lineasLeyenda);
    for (qsizetype i = 0; i < n; ++i) {
        if (r.alLado[i]) continue;
        if (libres > 0) r.enLeyenda[i] = true, --libres;
        else r.enNota << i;
    }
    return r;
}

QString NotaDeTorta(const NombresDeTorta &nombres, const QStringList &etiquetas,
                    const QList<std::optional<double>> &valores, const std::function<QString(int)> &texto) {
    const auto nombre = [&](qsizetype fila) { return etiquetas.value(fila).simplified(); };
    // A row's name and, in brackets, its value, or the text of a blank.
    const auto conValor = [&](qsizetype fila) {
        const std::optional<double> v = valores.value(fila);
        const QString valor = v ? "(" + QString::number(*v, 'g', 15) + ")" : texto(3522);
        return (nombre(fila) + " " + valor).trimmed();
    };
    QStringList lineas;
    if (!nombres.fuera.isEmpty()) {
        QStringList filas;
        for (qsizetype f : nombres.fuera) filas << conValor(f);
        lineas << texto(3500) + " " + filas.join(", ");
    }
    if (!nombres.enNota.isEmpty()) {
        QStringList filas;
        for (qsizetype i : nombres.enNota) filas << conValor(nombres.porciones[i]);
        lineas << texto(3501) + " " + filas.join(", ");
    }
    return lineas.join('\n');
}

QString NotaDeOmitidas(qsizetype omitidas, qsizetype mostradas, const std::function<QString(int)> &texto,
                       Omitidos que) {
    if (omitidas <= 0) return {};
    const int uno = que == Omitidos::Articulos ? 3525 : 3523;
    return texto(omitidas == 1 ? uno : uno + 1).arg(omitidas).arg(mostradas);
}

namespace {
// Twelve colours, each far from the next and the last from the first: dark and light, warm and cold
// in turn, so that slices side by side never look alike.
constexpr std::array<ColorRGB, 12> Paleta = {{{0x1F, 0x4E, 0x9C}, {0xF2, 0x8E, 0x2B}, {0x2C, 0xA0, 0x2C},
                                              {0xD6, 0x27, 0x28}, {0x9E, 0xDA, 0xE5}, {0x8C, 0x56, 0x4B},
                                              {0xFF, 0xD9, 0x2F}, {0x7B, 0x3F, 0xA0}, {0x17, 0xBE, 0xCF},
                                              {0xE3, 0x77, 0xC2}, {0x7F, 0x7F, 0x7F}, {0xBC, 0xBD, 0x22}}};

std::array<double, 3> lab(const ColorRGB &c) {
    const auto lineal = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = lineal(c.r), g = lineal(c.g), b = lineal(c.b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
} // namespace

double DistanciaColor(const ColorRGB &a, const ColorRGB &b) {
    const auto la = lab(a), lb = lab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

QList<ColorRGB> ColoresDeTorta(qsizetype porciones) {
    QList<ColorRGB> r;
    for (qsizetype i = 0; i < porciones; ++i) r << Paleta[size_t(i) % Paleta.size()];
    // The last slice touches the first: when the turn of the palette gives it a colour near the first
    // one's, the colour farthest from both of its neighbours.
    if (porciones > 2 && DistanciaColor(r.last(), r.first()) < DistanciaVecinos) {
        const ColorRGB previo = r[porciones - 2], primero = r[0];
        const auto lejania = [&](const ColorRGB &c) { return std::min(DistanciaColor(c, previo), DistanciaColor(c, primero)); };
        r.last() = *std::max_element(Paleta.begin(), Paleta.end(),
                                     [&](const ColorRGB &a, const ColorRGB &b) { return lejania(a) < lejania(b); });
    }
    return r;
}
