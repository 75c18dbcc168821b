#include "orden.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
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

QList<int> ordenaPorColumnas(const QStringList &lineas, int s, int n) {
    if (n <= 0 || s < 0) return {};
    // The entry of each line, "key>> position", as weights in one buffer.
    std::vector<uint32_t> pesos;
    struct Entrada {
        uint32_t desde, largo;
        int posicion;
    };
    std::vector<Entrada> entradas;
    entradas.reserve(lineas.size());
    pesos.reserve(size_t(lineas.size()) * size_t(n + 8));
    char numero[16];
    for (int i = 0; i < lineas.size(); ++i) {
        const QString &l = lineas[i];
        if (l.size() <= s) continue;
        const QStringView clave = QStringView(l).mid(s, std::min<qsizetype>(n, l.size() - s));
        const auto desde = uint32_t(pesos.size());
        for (QChar c : clave) pesos.push_back(peso(c.unicode()));
        for (char c : {'>', '>', ' '}) pesos.push_back(peso(char16_t(c)));
        const int largo = std::snprintf(numero, sizeof numero, "%d", i);
        for (int k = 0; k < largo; ++k) pesos.push_back(peso(char16_t(numero[k])));
        entradas.push_back({desde, uint32_t(pesos.size()) - desde, i});
    }
    const uint32_t *base = pesos.data();
    std::sort(entradas.begin(), entradas.end(), [base](const Entrada &x, const Entrada &y) {
        return std::lexicographical_compare(base + x.desde, base + x.desde + x.largo, base + y.desde,
                                            base + y.desde + y.largo);
    });
    QList<int> orden;
    orden.reserve(qsizetype(entradas.size()));
    for (const Entrada &e : entradas) orden << e.posicion;
    return orden;
}

QString textoCopia(const QStringList &lineas, const QList<int> &marcadas) {
    QList<int> filas = marcadas;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    qsizetype largo = 0;
    for (int f : filas)
        if (f >= 0 && f < lineas.size()) largo += lineas[f].size() + 2;
    QString texto;
    texto.reserve(largo);
    for (int f : filas)
        if (f >= 0 && f < lineas.size()) texto.append(lineas[f]).append(QLatin1String("\r\n"));
    return texto;
}

VistaListado::VistaListado(const QStringList &listado) : listado_(listado), lineas_(listado) {}

void VistaListado::restaura() {
    if (!modificada_) return;
    lineas_ = listado_;
    modificada_ = false;
}

bool VistaListado::ordena(int s, int n) {
    if (n <= 0) return false;
    restaura();
    const QList<int> orden = ordenaPorColumnas(listado_, s, n);
    QStringList vista;
    vista.reserve(orden.size());
    for (int i : orden) vista << listado_[i];
    lineas_ = std::move(vista);
    modificada_ = true;
    return true;
}

void VistaListado::quita(const QList<int> &filas) {
    if (filas.isEmpty()) return;
    std::vector<char> fuera(size_t(lineas_.size()), 0);
    for (int f : filas)
        if (f >= 0 && f < lineas_.size()) fuera[size_t(f)] = 1;
    QStringList quedan;
    quedan.reserve(lineas_.size());
    for (int i = 0; i < lineas_.size(); ++i)
        if (!fuera[size_t(i)]) quedan << lineas_[i];
    lineas_ = std::move(quedan);
}

void VistaListado::reemplaza(const QStringList &lineas) {
    lineas_ = lineas;
    modificada_ = true;
}

} // namespace Orden
