/*
 * Buscador turns the typed text into an upper-case Windows-1252 byte pattern, then each
 * buscaSiguiente pass copies the lines on show, upper-cased byte by byte through mayusculasAnsi,
 * into a reused buffer a batch at a time and looks for the pattern there with memmem. It returns a
 * Pasada for the window to apply. Between passes it keeps the next start line, the last line
 * found, the hit count and the list size. listaCambiada, a new search text or a change of size
 * resets them. Historial keeps its entries in Orden::comparaTexto order and refuses a text equal
 * in upper case to one it already holds.
 */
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
    // The round trip shows whether every character has a Windows-1252 byte; when it has not, no
    // line's bytes can match, so the pass scans nothing.
    textoBuscado_ = Mayusculas(t);
    patron_ = aCp1252(textoBuscado_);
    // No line holds a line end (LF, or a CR, which ends a line on its own too).
    patronPosible_ = deCp1252(patron_) == textoBuscado_ && !patron_.contains('\n') && !patron_.contains('\r');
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
        // A value of -1 marks the first pass: the size is only recorded and no position is
        // dropped.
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
        // With an impossible pattern the rest of the list counts as searched, so its selection is
        // cleared and the cursor ends on the last line.
        if (desde < lineas.size()) ultima = int(lineas.size()) - 1;
    } else {
        // Lines in batches of about 64 KB: each as shown (the blank, then its bytes through the table)
        // and an LF, which no line holds, so a match never spans two lines; one memmem a batch.
        constexpr size_t Tanda = size_t(1) << 16;
        const std::array<unsigned char, 256> &may = mayusculasAnsi();
        const qsizetype blanco = lineas.blanco();
        const int n = int(lineas.size());
        for (int i = desde; i < n && hallada < 0;) {
            const int primera = i;
            size_t usado = 0;
            finesTanda_.clear();
            while (i < n && usado < Tanda) {
                const QByteArrayView b = lineas.bytes(i);
                // The blank, the bytes and the LF: a line of 10 bytes with a blank takes 12.
                const size_t largo = size_t(blanco + b.size()) + 1;
                // The buffer at least doubles and is kept across passes, so it is seldom
                // reallocated.
                if (tanda_.size() < usado + largo) tanda_.resize(std::max(2 * tanda_.size(), usado + largo));
                char *d = tanda_.data() + usado;
                if (blanco) *d++ = ' ';
                const auto *o = reinterpret_cast<const unsigned char *>(b.data());
                for (qsizetype k = 0; k < b.size(); ++k) d[k] = char(may[o[k]]);
                d[b.size()] = '\n';
                usado += largo;
                finesTanda_.push_back(usado);
                ++i;
            }
            ultima = i - 1;
            if (const void *h = ::memmem(tanda_.data(), usado, patron_.constData(), size_t(patron_.size()))) {
                const size_t en = size_t(static_cast<const char *>(h) - tanda_.data());
                // The first line end past the match is its line: with ends {5, 12}, a match at 7
                // gives index 1 and column 7 - 5 = 2, blank included.
                const auto k = std::upper_bound(finesTanda_.begin(), finesTanda_.end(), en) - finesTanda_.begin();
                hallada = ultima = primera + int(k);
                p.columna = qsizetype(en - (k > 0 ? finesTanda_[size_t(k - 1)] : 0));
                p.largo = patron_.size();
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
        // A pass that finds nothing sends the next pass back to the top, with the cursor on the
        // last line looked at.
        posicion_ = 0;
        p.cursor = ultima;
    }
    p.cuenta = cuenta_;
    return p;
}

void Historial::lee(const QString &ruta) {
    creaSiFalta(ruta);
    // A file of 3 bytes or less is taken as empty.
    if (Rutas::largo(ruta) <= 3) return;
    for (const QString &l : leeLineas(ruta)) inserta(l);
}

void Historial::graba(const QString &ruta) const { grabaLineas(ruta, entradas_); }

void Historial::inserta(const QString &texto) {
    // upper_bound puts a text after any entries that compare equal to it.
    auto pos = std::upper_bound(entradas_.begin(), entradas_.end(), texto,
                                [](const QString &a, const QString &b) { return Orden::comparaTexto(a, b) < 0; });
    entradas_.insert(pos, texto);
}

bool Historial::agrega(const QString &texto) {
    const QString t = Mayusculas(texto);
    // The comparison is a linear scan in upper case, so "agua" is refused when "AGUA" is there.
    for (const QString &e : entradas_)
        if (Mayusculas(e) == t) return false;
    inserta(texto);
    cambiado_ = true;
    return true;
}

} // namespace Busqueda
