#include "settings.h"

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

#include <QDir>

#include <cmath>

namespace {
Ajustes valores;
bool cargados = false;
bool cargando = false;
std::function<void()> cargaInstalada;

// The settings file with its four defaults, in a drive-C folder created when missing (a new root).
QString escribeAjustesPorDefecto() {
    QDir().mkpath(Rutas::raiz() + "/c");
    grabaLineas(RutaKevwIni, {"C:\\Kev", "1", "1", "1"});
    return "C:\\Kev";
}
} // namespace

int Ajustes::idiomaNumero() const {
    // A language that was never established (the settings step failed before it) reads as Spanish,
    // so that captions and messages still have their texts.
    if (Idioma.trimmed().isEmpty()) return 1;
    try {
        const int n = CInt(Val(Idioma));
        return n >= 1 && n <= 4 ? n : 1;
    } catch (const ErrorSistema &) {
        return 1;
    }
}

Ajustes &ajustes() {
    if (!cargados && !cargando) {
        cargando = true;
        cargados = true;
        if (cargaInstalada) cargaInstalada();
        else cargaAjustesSesion();
        cargando = false;
    }
    return valores;
}

void fijaCargaAjustes(std::function<void()> carga) { cargaInstalada = std::move(carga); }

void reiniciaAjustes() {
    valores = Ajustes();
    cargados = false;
    cargando = false;
}

bool ajustesCargados() { return cargados; }

QString enUnidadC(const QString &dirDatos) { return "c" + dirDatos.mid(1); }

FalloAjustes cargaAjustesSesion() {
    try {
        QString dir;
        try {
            const QStringList lineas = leeLineas(RutaKevwIni);
            // An empty file has nothing to keep: it is written again like a missing one.
            dir = lineas.isEmpty() ? escribeAjustesPorDefecto() : lineas.first();
        } catch (const ErrorSistema &e) {
            // 76: no drive-C folder at all (a root that was never set up).
            if (e.numero() != ErrNoEncontrado && e.numero() != ErrRutaNoEncontrada) throw;
            dir = escribeAjustesPorDefecto();
        }
        QuitaEspacios(dir);
        valores.DirDatos = dir;
        Rutas::cambiaUnidad(dir.left(2));
        Rutas::cambiaDirectorio(dir);

        ArchivoRegistros f("idamostr.dat", 4);
        double v = std::floor(double(f.leeValor(1)));
        const bool fuera = !(v >= 1 && v <= 4);
        if (fuera) v = 1;
        // The language holds before it is written back: a write that fails (a full disk) still leaves
        // the texts of a known language.
        valores.Idioma = Str(int(v));
        fijaIdiomaErrores(int(v));
        if (fuera) f.grabaValor(1, 1.0f);
        valores.TituloRozediz = "Rozedizs Pelmar";
        return {};
    } catch (const ErrorSistema &e) {
        fijaIdiomaErrores(valores.idiomaNumero());
        return {e.numero(), e.descripcion(), e.detalle()};
    }
}
