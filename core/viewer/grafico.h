#pragma once
// Charting a column of the viewer: the rows and values taken from a block of selected lines.
#include "columnas.h"
#include "texto_listado.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Grafico {

// A number read from a text: blanks, tabs and line feeds are skipped wherever they stand; then an
// optional sign, digits with at most one ".", an optional exponent (E or e, a sign, digits). The
// first other character ends it (a comma too). No number, or one out of range, gives 0.
double LeeNumero(QStringView texto);

struct Fila {
    QString etiqueta;
    double valor = 0;
    bool enBlanco = false; // the cell holds only blanks: its value 0 is no number of the listing
};

enum class Estado {
    Listo,          // rows to chart
    PocasLineas,    // fewer than two lines selected
    SinColumnas,    // nothing selected on the ruler
    CeldaInvalida,  // a cell holds "%", "#" or "&"
    SinPositivos,   // no cell holds a value above 0
};

struct Entrada {
    Lineas lineas;          // the lines on show
    QList<int> marcadas;    // the selected rows
    int s = 0, n = 0;       // the ruler selection: start offset (from 0) and length
    // Position of each marker 0 to 9 that stands on the list (none for a marker in the top row).
    QList<std::optional<double>> marcas;
    Columnas::MideTexto mide; // width in the list's font, in the unit of the positions
};

struct Resultado {
    Estado estado = Estado::Listo;
    QString celda;              // the cell of CeldaInvalida
    int primera = -1, ultima = -1; // the charted lines
    QList<Fila> filas;
    int omitidas = 0; // lines of the block after the last charted one (at most 31 are charted)
    // The two label markers (indexes, -1 when fewer than two stand on the list) and whether they
    // exchange their places on the screen (the left one lay right of the right one).
    int marcaIzquierda = -1, marcaDerecha = -1;
    bool intercambia = false;
};

Resultado armaGrafico(const Entrada &e);

// The message of a result that charts nothing, composed from the dictionary texts. 'advertencia'
// tells the yellow warnings from the green notices.
QString mensaje(const Resultado &r, const std::function<QString(int)> &texto, bool *advertencia = nullptr);

} // namespace Grafico
