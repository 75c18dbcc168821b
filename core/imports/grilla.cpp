/*
 * Holds an import file's lines as a preview and turns separators placed in twips into column
 * boundaries on the longest line. It then cuts every raw line into padded pieces for the columns
 * whose box carries a field. carga keeps the raw lines, the per-line guess counts and the longest
 * line, and resets the column map. arma rebuilds the preview as heading, rule and cut lines and
 * fills mapa_, so cortados gives lines only after an arma that found a column.
 */
#include "grilla.h"

#include "platform/numbers.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cmath>

QString MapaColumnas::pieza(const QString &renglon, int k) const {
    // posicionPieza counts from 1, so one is taken off for the QString index; k must lie in
    // 1..cantColumnas.
    return renglon.mid(posicionPieza[k - 1] - 1, largoPieza(k));
}

void GrillaImportacion::carga(const QStringList &lineas) {
    TextoImportado t;
    t.lineas = lineas;
    carga(t);
}

void GrillaImportacion::carga(const TextoImportado &texto) {
    const QStringList &lineas = texto.lineas;
    esTexto_ = texto.codificacion != Codificacion::NoTexto;
    crudos_ = lineas;
    // Guess counts are kept only when there is one per line; otherwise the list is empty and
    // value(i) gives 0 for every line.
    adivinadas_ = texto.adivinadas.size() == lineas.size() ? texto.adivinadas : QList<int>();
    lineaMasLarga_.clear();
    vista_.clear();
    vista_.reserve(lineas.size());
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString &l = lineas[i];
        if (l.size() > lineaMasLarga_.size()) lineaMasLarga_ = l;
        vista_.append({l, TipoRenglon::Crudo, adivinadas_.value(i)});
    }
    mapa_ = {};
}

void GrillaImportacion::cargaArchivo(const QString &ruta) { carga(leeTextoImportado(ruta)); }

void GrillaImportacion::arrastra(int i) { estado_[i] = EstadoSeparador::Arrastrando; }

void GrillaImportacion::coloca(int i, double izquierda) {
    estado_[i] = EstadoSeparador::Colocado;
    izquierda_[i] = izquierda;
}

void GrillaImportacion::asignaCampo(int caja, const QString &rotulo) { cajas_[caja] = rotulo; }

int GrillaImportacion::numeroCampo(const QString &rotulo) {
    const double v = Val(rotulo.section('-', 0, 0));
    // A reading outside 1..99 gives 0, which marks no field: "12- Precio" gives 12.
    return v >= 1 && v <= 99 ? int(v) : 0;
}

QList<int> LimitesColumnas(const QString &linea, QList<double> separadores, const MideCaracter &mide) {
    const int largo = int(linea.size());
    // Boundaries count characters from 1; a line with no characters yields only this first one.
    QList<int> limites{1};
    if (largo == 0) return limites;
    double anchoLinea = 0;
    for (QChar c : linea) anchoLinea += mide(c, anchoLinea);
    // The test is negated so that a NaN edge is dropped as well.
    separadores.removeIf([&](double s) { return !(s < anchoLinea); });
    for (double &s : separadores) s = std::nearbyint(s); // whole twips, as they are sorted
    std::sort(separadores.begin(), separadores.end());
    // One walk over the prefixes for all the separators in ascending order: w1 is the width of the
    // first p characters, w2 of the first p + 1. Widths never shrink, so a separator left of the last
    // boundary's width has no character after it and adds no column.
    int p = 1;
    double w1 = mide(linea[0], 0);
    double w2 = largo > 1 ? w1 + mide(linea[1], w1) : w1;
    for (double s : separadores) {
        if (s < w1) continue;
        while (p <= largo - 1 && s > w2) {
            ++p;
            w1 = w2;
            if (p <= largo - 1) w2 = w1 + mide(linea[p], w1);
        }
        if (p > largo - 1) break;
        limites.append(p + 1); // w1 <= s <= w2
        ++p;
        w1 = w2;
        if (p <= largo - 1) w2 = w1 + mide(linea[p], w1);
    }
    // The closing boundary is two past the line's length: 4 characters of 100 twips each and one
    // separator at 250 give {1, 3, 6}.
    if (limites.last() < largo) limites.append(largo + 2);
    return limites;
}

QList<int> GrillaImportacion::arma(const MideCaracter &mide) {
    QList<double> colocados;
    for (int i = 0; i < CantSeparadores; ++i)
        if (estado_[i] == EstadoSeparador::Colocado) colocados.append(izquierda_[i]);
    const QList<int> limites = LimitesColumnas(lineaMasLarga_, colocados, mide);
    const int r = int(limites.size()) - 1;

    mapa_ = {};
    mapa_.posicionPieza[0] = 1;
    for (int q = 1; q <= r; ++q)
        if (!cajas_[q - 1].isEmpty()) {
            const int k = ++mapa_.cantColumnas;
            // Each piece is one character narrower than its boundary gap, and the "|" after it
            // fills that character, so positions in the cut line advance by the whole gap.
            mapa_.posicionPieza[k] = mapa_.posicionPieza[k - 1] + limites[q] - limites[q - 1];
            mapa_.campoColumna[k] = numeroCampo(cajas_[q - 1]);
        }

    vista_.clear();
    vista_.reserve(crudos_.size() + 2);
    QString encabezado;
    for (const QString &c : cajas_)
        if (!c.isEmpty()) encabezado += c + "|";
    vista_.append({encabezado, TipoRenglon::Encabezado});
    vista_.append({QString(largoMaximo(), '-'), TipoRenglon::Regla});
    const int largoCortado = mapa_.posicionPieza[mapa_.cantColumnas] - 1;
    for (qsizetype i = 0; i < crudos_.size(); ++i) {
        const QString &l = crudos_[i];
        QString cortado;
        cortado.reserve(largoCortado);
        for (int q = 1; q <= r; ++q) {
            if (cajas_[q - 1].isEmpty()) continue;
            const int ancho = limites[q] - limites[q - 1] - 1;
            cortado += l.mid(limites[q - 1] - 1, ancho).leftJustified(ancho, ' ') + "|";
        }
        vista_.append({cortado, TipoRenglon::Cortado, adivinadas_.value(i)});
    }
    estado_.fill(EstadoSeparador::Reposo);
    return limites;
}

void GrillaImportacion::borra(QList<int> filas) {
    // Descending order without duplicates means each removal leaves the rows still to remove
    // unshifted. After a build, the heading and rule count as rows 0 and 1.
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    for (int f : filas)
        if (f >= 0 && f < vista_.size()) vista_.removeAt(f);
}

void GrillaImportacion::rehace() {
    // The longest line and esTexto_ stay from the last load, since the raw lines are unchanged.
    vista_.clear();
    for (qsizetype i = 0; i < crudos_.size(); ++i)
        vista_.append({crudos_[i], TipoRenglon::Crudo, adivinadas_.value(i)});
    for (QString &c : cajas_) c.clear();
    estado_.fill(EstadoSeparador::Reposo);
    mapa_ = {};
}

QStringList GrillaImportacion::textosVista() const {
    QStringList t;
    t.reserve(vista_.size());
    for (const RenglonVista &r : vista_) t.append(r.texto);
    return t;
}

RenglonesCortados GrillaImportacion::cortados() const {
    RenglonesCortados c;
    // No assigned column means either no build or no box with a field, so no line is handed on.
    if (mapa_.cantColumnas == 0) return c;
    for (const RenglonVista &r : vista_)
        if (r.tipo == TipoRenglon::Cortado) {
            c.textos_.append(r.texto);
            c.adivinados_.append(r.adivinados);
        }
    return c;
}
