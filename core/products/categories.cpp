/*
 * Reads the menu's category list and each reservation type's chosen category. LeeRubros gives the
 * list for display, RubrosEditados rebuilds it from numbered lines after an edit, and the two
 * choices are read and written as 4-byte records through eleccion.
 */
#include "categories.h"

#include "directories.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

#include <cmath>

namespace {
int eleccion(ArchivoRegistros &f, int registro) {
    float v = f.leeValor(registro);
    // The negated range test also catches NaN, which fails every comparison, so such a value is
    // reset to -1 and stored back.
    if (!(v >= -1 && v <= MaximoRubrosLista)) {
        v = -1;
        f.grabaValor(registro, v);
    }
    return int(std::nearbyint(double(v)));
}
} // namespace

QStringList LeeRubros() {
    creaSiFalta(ArchivoRubrosLista);
    QStringList out;
    for (const QString &l : leeLineas(ArchivoRubrosLista)) {
        if (l.isEmpty() || l.contains('\'')) continue;
        out << l;
        if (out.size() == MaximoRubrosLista) break;
    }
    return out;
}

QStringList RubrosEditados() {
    QStringList out;
    for (const QString &l : leeLineas(ArchivoRubrosLista)) {
        if (l.startsWith('\'') || l.size() <= 2) continue;
        // Numbering must run on without a gap: lines "01 Drinks", "03 Wine", "02 Food" keep "01
        // Drinks" and "02 Food" only.
        if (Val(l.left(2)) == out.size() + 1) out << l;
    }
    return out;
}

RubrosTipo LeeRubrosTipo() {
    ArchivoRegistros f(DirMenu() + "tlaf.dat", 4);
    RubrosTipo r;
    r.tipo1 = eleccion(f, 1);
    r.tipo2 = eleccion(f, 2);
    return r;
}

void GrabaRubrosTipo(const RubrosTipo &r) {
    ArchivoRegistros f(DirMenu() + "tlaf.dat", 4);
    f.grabaValor(1, float(r.tipo1));
    f.grabaValor(2, float(r.tipo2));
}
