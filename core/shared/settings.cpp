#include "settings.h"

#include "dictionary.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

#include <cmath>

namespace {
Ajustes valores;
bool cargados = false;
bool cargando = false;
std::function<void()> cargaInstalada;
} // namespace

int Ajustes::idiomaNumero() const {
    if (Idioma.trimmed().isEmpty()) return 0;
    try {
        return CInt(Val(Idioma));
    } catch (const ErrorSistema &) {
        return 0;
    }
}

Ajustes &ajustes() {
    if (!cargados && !cargando) {
        cargando = true;
        cargados = true;
        if (cargaInstalada) cargaInstalada();
        else iniciaSesion();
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

QString iniciaSesion() {
    int idioma = 0;
    try {
        QString dir;
        try {
            const QStringList lineas = leeLineas(RutaKevwIni);
            if (lineas.isEmpty()) throw ErrorSistema(ErrPasadoFin, RutaKevwIni);
            dir = lineas.first();
        } catch (const ErrorSistema &e) {
            if (e.numero() != ErrNoEncontrado) throw;
            grabaLineas(RutaKevwIni, {"C:\\Kev", "1", "1", "1"});
            dir = "C:\\Kev";
        }
        QuitaEspacios(dir);
        valores.DirDatos = dir;
        Rutas::cambiaUnidad(dir.left(2));
        Rutas::cambiaDirectorio(dir);

        {
            ArchivoRegistros f("idamostr.dat", 4);
            double v = std::floor(double(f.leeValor(1)));
            if (!(v >= 1 && v <= 4)) {
                v = 1;
                f.grabaValor(1, 1.0f);
            }
            idioma = int(v);
        }
        valores.Idioma = Str(idioma);
        fijaIdiomaErrores(idioma);
        valores.TituloRozediz = "Rozedizs Pelmar";
        return {};
    } catch (const ErrorSistema &e) {
        const int len = valores.idiomaNumero();
        return LeeDiccionario(184, len) + " \r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() +
               "\r\n" + LeeDiccionario(185, len);
    }
}
