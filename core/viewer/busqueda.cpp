#include "busqueda.h"

#include "orden.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Busqueda {

void Buscador::tomaTexto(const QString &t) {
    textoBuscado_ = Mayusculas(t);
    patron_ = aCp1252(textoBuscado_);
    patronPosible_ = deCp1252(patron_) == textoBuscado_;
}

void Buscador::listaCambiada() {
    posicion_ = 0;
    ultimoHallazgo_ = -1;
    ultimoBuscado_.clear();
}

Pasada Buscador::buscaSiguiente(const Orden::VistaListado &lineas) {
    Pasada p;
    p.cuenta = cuenta_;
    if (textoBuscado_.isEmpty()) return p;
    p.ejecutada = true;
    if (!busquedaSeguida_) posicion_ = 0;
    // Positions taken on a list that has changed size since are stale: start again.
    if (lineasVistas_ != lineas.size()) {
        if (lineasVistas_ >= 0) {
            posicion_ = 0;
            ultimoHallazgo_ = -1;
        }
        lineasVistas_ = lineas.size();
    }
    if (textoBuscado_ != ultimoBuscado_) {
        posicion_ = 0;
        hallazgos_ = 0;
        cuenta_ = QStringLiteral(" 0");
    }
    if (ultimoHallazgo_ >= 0 && ultimoHallazgo_ < lineas.size()) p.desmarcaUltimo = ultimoHallazgo_;

    const int desde = posicion_;
    if (desde == 0 && lineas.size() > 0) { // a pass from the first line restarts the count
        hallazgos_ = 0;
        cuenta_ = QStringLiteral(" 0");
    }
    int hallada = -1, ultima = -1;
    if (!patronPosible_) {
        if (desde < lineas.size()) ultima = int(lineas.size()) - 1;
    } else {
        const std::array<unsigned char, 256> &may = mayusculasAnsi();
        const qsizetype blanco = lineas.blanco();
        for (int i = desde; i < lineas.size(); ++i) {
            ultima = i;
            const QByteArrayView b = lineas.bytes(i);
            const size_t largo = size_t(blanco + b.size());
            if (largo < size_t(patron_.size())) continue;
            if (renglon_.size() < largo) renglon_.resize(largo);
            char *d = renglon_.data();
            if (blanco) *d++ = ' ';
            const auto *o = reinterpret_cast<const unsigned char *>(b.data());
            for (qsizetype k = 0; k < b.size(); ++k) d[k] = char(may[o[k]]);
            if (::memmem(renglon_.data(), largo, patron_.constData(), size_t(patron_.size()))) {
                hallada = i;
                break;
            }
        }
    }
    ultimoBuscado_ = textoBuscado_;
    p.desmarcaDesde = desde;
    p.desmarcaHasta = ultima;
    if (hallada >= 0) {
        posicion_ = hallada + 1;
        cuenta_ = QStringLiteral(" ") + QString::number(++hallazgos_);
        ultimoHallazgo_ = hallada;
        p.hallada = p.cursor = hallada;
    } else {
        posicion_ = 0;
        p.cursor = ultima;
    }
    p.cuenta = cuenta_;
    return p;
}

void Historial::lee(const QString &ruta) {
    creaSiFalta(ruta);
    if (Rutas::largo(ruta) <= 3) return;
    for (const QString &l : leeLineas(ruta)) inserta(l);
}

void Historial::graba(const QString &ruta) const { grabaLineas(ruta, entradas_); }

void Historial::inserta(const QString &texto) {
    auto pos = std::upper_bound(entradas_.begin(), entradas_.end(), texto,
                                [](const QString &a, const QString &b) { return Orden::comparaTexto(a, b) < 0; });
    entradas_.insert(pos, texto);
}

bool Historial::agrega(const QString &texto) {
    const QString t = Mayusculas(texto);
    for (const QString &e : entradas_)
        if (Mayusculas(e) == t) return false;
    inserta(texto);
    cambiado_ = true;
    return true;
}

} // namespace Busqueda
