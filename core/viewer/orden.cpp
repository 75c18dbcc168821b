#include "orden.h"

#include "platform/codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Orden {
namespace {

// Primary weight of a character: class (punctuation 1, digit 2, letter 3), then the plain letter.
uint32_t calculaPeso(char16_t u) {
    QChar c(u);
    if (c.isLetter()) {
        QChar l = c.toLower();
        if (l == QChar(0x00F1)) return (3u << 20) | (uint32_t('n') << 1) | 1u; // ñ: after n
        const QString d = l.decomposition();
        if (!d.isEmpty() && d.at(0).isLetter()) l = d.at(0).toLower();
        return (3u << 20) | (uint32_t(l.unicode()) << 1);
    }
    if (c.isDigit()) return (2u << 20) | (uint32_t(u) << 1);
    return (1u << 20) | (uint32_t(u) << 1);
}

struct TablaPesos {
    std::array<uint32_t, 0x250> t;
    TablaPesos() {
        for (uint32_t i = 0; i < t.size(); ++i) t[i] = calculaPeso(char16_t(i));
    }
};

inline uint32_t peso(char16_t u) {
    static const TablaPesos tabla;
    return u < tabla.t.size() ? tabla.t[u] : calculaPeso(u);
}

} // namespace

int comparaTexto(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint32_t pa = peso(a[i].unicode()), pb = peso(b[i].unicode());
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {
// The weights of the 256 Windows-1252 characters as ranks of one byte each: equal weights share a rank,
// so comparing ranks byte by byte orders as comparaTexto does. Each byte is weighed in the upper case
// that the search also uses, so sort and search fold letters alike.
struct Rangos {
    std::array<uint8_t, 256> r{};
    Rangos() {
        const std::array<unsigned char, 256> &may = mayusculasAnsi();
        std::array<uint32_t, 256> w{};
        for (int c = 0; c < 256; ++c) w[size_t(c)] = peso(caracterAnsi(may[size_t(c)]).unicode());
        std::array<uint32_t, 256> distintos = w;
        std::sort(distintos.begin(), distintos.end());
        const auto fin = std::unique(distintos.begin(), distintos.end());
        for (int c = 0; c < 256; ++c)
            r[size_t(c)] = uint8_t(std::lower_bound(distintos.begin(), fin, w[size_t(c)]) - distintos.begin());
        // Letters share their weights with their capitals, so fewer than 255 ranks: rank + 1 fits a byte.
        Q_ASSERT(fin - distintos.begin() < 255);
    }
};
} // namespace

QList<int> ordenaPorColumnas(const TextoListado &listado, int s, int n) {
    if (n <= 0 || s < 0) return {};
    static const Rangos tabla;
    const std::array<uint8_t, 256> &rango = tabla.r;
    // The entry of each line, "key>> position", as ranks in one buffer; its first eight ranks also in
    // the entry, so that most comparisons never leave the entries.
    struct Entrada {
        uint64_t prefijo;
        qsizetype desde;
        uint32_t largo;
        int posicion;
    };
    std::vector<uint8_t> claves;
    std::vector<Entrada> entradas;
    entradas.reserve(size_t(listado.size()));
    claves.reserve(size_t(listado.size()) * size_t(n + 10));
    char numero[16];
    for (qsizetype i = 0; i < listado.size(); ++i) {
        const QByteArrayView b = listado.bytes(i);
        const qsizetype largoTexto = b.size() + 1; // with the leading blank
        if (largoTexto <= s) continue;
        const qsizetype hasta = std::min<qsizetype>(largoTexto, qsizetype(s) + n);
        const qsizetype desde = qsizetype(claves.size());
        qsizetype k = s;
        if (k == 0) {
            claves.push_back(rango[' ']);
            ++k;
        }
        for (; k < hasta; ++k) claves.push_back(rango[static_cast<unsigned char>(b[k - 1])]);
        for (char c : {'>', '>', ' '}) claves.push_back(rango[static_cast<unsigned char>(c)]);
        const int cifras = std::snprintf(numero, sizeof numero, "%d", int(i));
        for (int c = 0; c < cifras; ++c) claves.push_back(rango[static_cast<unsigned char>(numero[c])]);
        entradas.push_back({0, desde, uint32_t(qsizetype(claves.size()) - desde), int(i)});
    }
    // Ranks + 1, so that a key that ends inside the prefix sorts before one that goes on.
    for (Entrada &e : entradas) {
        uint64_t p = 0;
        for (uint32_t j = 0; j < 8; ++j) p = (p << 8) | (j < e.largo ? uint64_t(claves[size_t(e.desde + j)]) + 1 : 0);
        e.prefijo = p;
    }
    const uint8_t *base = claves.data();
    std::sort(entradas.begin(), entradas.end(), [base](const Entrada &x, const Entrada &y) {
        if (x.prefijo != y.prefijo) return x.prefijo < y.prefijo;
        const uint32_t m = std::min(x.largo, y.largo);
        if (m > 8)
            if (const int c = std::memcmp(base + x.desde + 8, base + y.desde + 8, m - 8); c != 0) return c < 0;
        return x.largo < y.largo;
    });
    QList<int> orden;
    orden.reserve(qsizetype(entradas.size()));
    for (const Entrada &e : entradas) orden << e.posicion;
    return orden;
}

QString textoCopia(const Lineas &lineas, const QList<int> &marcadas) {
    QList<int> filas = marcadas;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    QString texto;
    for (int f : filas)
        if (f >= 0 && f < lineas.size()) texto.append(lineas[f]).append(QLatin1String("\r\n"));
    return texto;
}

VistaListado::VistaListado(TextoListado listado)
    : listado_(std::make_shared<const TextoListado>(std::move(listado))), fuente_(listado_) {}

QStringList VistaListado::lineas() const { return renglones().todas(); }

Lineas VistaListado::renglones() const {
    return Lineas(
        size(), [this](qsizetype i) { return texto(i); }, [this](qsizetype i) { return largo(i); },
        [this](qsizetype i, qsizetype desde, qsizetype n) { return tramo(i, desde, n); });
}

void VistaListado::restaura() {
    if (!modificada_) return;
    fuente_ = listado_;
    filas_ = {};
    todas_ = true;
    modificada_ = false;
}

bool VistaListado::ordena(int s, int n) {
    if (n <= 0) return false;
    restaura();
    const QList<int> orden = ordenaPorColumnas(*listado_, s, n);
    filas_.assign(orden.begin(), orden.end());
    todas_ = false;
    modificada_ = true;
    return true;
}

void VistaListado::quita(const QList<int> &filas) {
    if (filas.isEmpty()) return;
    std::vector<char> fuera(size_t(size()), 0);
    for (int f : filas)
        if (f >= 0 && f < size()) fuera[size_t(f)] = 1;
    std::vector<int> quedan;
    quedan.reserve(size_t(size()));
    for (qsizetype i = 0; i < size(); ++i)
        if (!fuera[size_t(i)]) quedan.push_back(int(fila(i)));
    filas_ = std::move(quedan);
    todas_ = false;
}

void VistaListado::reemplaza(TextoListado lineas) {
    fuente_ = std::make_shared<const TextoListado>(std::move(lineas));
    filas_ = {};
    todas_ = true;
    modificada_ = true;
}

} // namespace Orden
