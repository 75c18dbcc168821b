/*
 * Reads and writes the two configuration options kept as 4-byte records in cfgreser.dat, plus the
 * two type names in norehor.txt. GrabaConfiguracion also writes idamostr.dat, but only when the
 * language differs from the caller's current one.
 */
#include "configuracion.h"

#include "platform/recordfile.h"
#include "platform/textfile.h"

namespace {
int opcion(ArchivoRegistros &f, int registro) {
    const float v = f.leeValor(registro);
    // The comparison is exact, so 0.5 or NaN is rejected and stored back as 0.
    if (v == 0 || v == 1) return int(v);
    f.grabaValor(registro, 0);
    return 0;
}
} // namespace

Configuracion LeeConfiguracion() {
    ArchivoRegistros f(ArchivoConfiguracion, 4);
    Configuracion c;
    c.OpcionIdioma = opcion(f, 1);
    c.PideClave = opcion(f, 2);
    return c;
}

QStringList LeeNombresTipos() {
    creaSiFalta(ArchivoNombresTipos);
    // A file of 10 bytes or less counts as holding no names; mid keeps at most two lines, fewer
    // when the file is shorter.
    if (leeArchivo(ArchivoNombresTipos).size() <= 10) return {};
    return leeLineas(ArchivoNombresTipos).mid(0, 2);
}

bool GrabaConfiguracion(const Configuracion &c, int idiomaActual, const QString &nombre1, const QString &nombre2) {
    {
        ArchivoRegistros f(ArchivoConfiguracion, 4);
        f.grabaValor(2, c.PideClave == 0 ? 0 : 1);
        f.grabaValor(1, c.OpcionIdioma == 0 ? 0 : 1);
    }
    const int idioma = c.OpcionIdioma == 0 ? 0 : 1;
    const bool cambio = idioma != idiomaActual;
    if (cambio) {
        ArchivoRegistros f("idamostr.dat", 4);
        // Stored one above the option: option 1 writes 2.
        f.grabaValor(1, float(idioma + 1));
    }
    if (!nombre1.isEmpty() || !nombre2.isEmpty()) grabaLineas(ArchivoNombresTipos, {nombre1, nombre2});
    return cambio;
}
