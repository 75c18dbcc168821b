#include "dictionary.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QFile>

#include <memory>

#include <sys/stat.h>

QString rutaDiccionario() { return enUnidadC(ajustes().DirDatos) + "\\dicterus.dat"; }

namespace {
QString textoDe(const char *reg, int idioma) {
    const int desde = LargoCabezaDiccionario + (idioma - 1) * LargoTextoDiccionario;
    int n = LargoTextoDiccionario;
    while (n > 0 && (reg[desde + n - 1] == ' ' || reg[desde + n - 1] == '\0')) --n;
    // A never-written record reads as blanks.
    return leeCampo(reg + desde, n);
}
} // namespace

namespace {
// The dictionary kept open for a run of lookups: a start-up or a window's captions read dozens of texts,
// and opening the file resolves its path and opens it anew each time. Each read still locks its record.
// The open is dropped when the path (or the root it maps under) changes, when the file was removed or
// replaced since it was opened, and after a short while, so a replaced dictionary is seen soon.
struct DiccionarioAbierto {
    QString clave;
    QByteArray host; // the file's host path, and the identity it had when opened
    dev_t dispositivo = 0;
    ino_t inodo = 0;
    std::shared_ptr<ArchivoRegistros> archivo;
    QElapsedTimer abierto;
};
thread_local DiccionarioAbierto abierto;
constexpr qint64 VidaDiccionarioAbierto = 2000; // ms

bool identidad(const QByteArray &host, dev_t &dispositivo, ino_t &inodo) {
    struct stat st;
    if (::stat(host.constData(), &st) != 0) return false;
    dispositivo = st.st_dev;
    inodo = st.st_ino;
    return true;
}

std::shared_ptr<ArchivoRegistros> abreDiccionario(const QString &ruta) {
    const QString clave = Rutas::raiz() + '\n' + Rutas::absoluta(ruta);
    if (abierto.archivo && abierto.clave == clave && !abierto.abierto.hasExpired(VidaDiccionarioAbierto)) {
        dev_t d = 0;
        ino_t i = 0;
        if (identidad(abierto.host, d, i) && d == abierto.dispositivo && i == abierto.inodo) return abierto.archivo;
    }
    abierto = DiccionarioAbierto{};
    auto f = std::make_shared<ArchivoRegistros>(ruta, LargoRegDiccionario);
    DiccionarioAbierto nuevo;
    nuevo.host = QFile::encodeName(Rutas::aHost(ruta));
    // Not kept when its identity cannot be taken: the next lookup opens it again.
    if (identidad(nuevo.host, nuevo.dispositivo, nuevo.inodo)) {
        nuevo.clave = clave;
        nuevo.archivo = f;
        nuevo.abierto.start();
        abierto = std::move(nuevo);
    }
    return f;
}
} // namespace

void olvidaDiccionarioAbierto() { abierto = DiccionarioAbierto{}; }

QString LeeDiccionarioEn(const QString &ruta, int numero, int idioma) {
    if (idioma < 1 || idioma > 4 || numero < 0) return {};
    char reg[LargoRegDiccionario];
    try {
        // Held here too: a wait below lets the windows run, and a lookup they make may reopen the file.
        const std::shared_ptr<ArchivoRegistros> f = abreDiccionario(ruta);
        RegistroBloqueado b(*f, numero + 1);
        f->lee(numero + 1, reg);
    } catch (const ErrorSistema &) {
        return {};
    }
    return textoDe(reg, idioma);
}

QString LeeDiccionarioSinEspera(int numero, int idioma, bool *ok) {
    if (ok) *ok = true;
    if (idioma < 1 || idioma > 4 || numero < 0) return {};
    char reg[LargoRegDiccionario];
    try {
        const std::shared_ptr<ArchivoRegistros> f = abreDiccionario(rutaDiccionario());
        f->bloquea(numero + 1);
        try {
            f->lee(numero + 1, reg);
        } catch (const ErrorSistema &) {
            f->desbloquea(numero + 1);
            throw;
        }
        f->desbloquea(numero + 1);
    } catch (const ErrorSistema &e) {
        if (ok) *ok = e.numero() != ErrPermiso;
        return {};
    }
    return textoDe(reg, idioma);
}

EstadoDiccionario examinaDiccionario() {
    EstadoDiccionario r;
    r.ruta = rutaDiccionario();
    try {
        if (!Rutas::existe(r.ruta)) creaSiFalta(r.ruta);
        if (Rutas::esCarpeta(r.ruta)) throw ErrorSistema(ErrAccesoRuta, r.ruta);
        QFile f(Rutas::aHost(r.ruta));
        if (!f.open(QIODevice::ReadOnly)) throw ErrorSistema(ErrAccesoRuta, r.ruta);
        r.tipo = f.size() >= MinimoDiccionario ? EstadoDiccionario::Completo : EstadoDiccionario::Corto;
    } catch (const ErrorSistema &e) {
        r.tipo = EstadoDiccionario::Inaccesible;
        r.error = e.numero();
    }
    return r;
}

QString MensajeDiccionarioInaccesible(const EstadoDiccionario &estado) {
    return "The File DICTERUS.DAT could not be opened: " + estado.ruta + "\r\n\r\n" + QString::number(estado.error) +
           " - " + descripcionError(estado.error) + "\r\n\r\n" +
           "Check line 1 of C:\\KEVW.INI (the data directory) and the access to that directory.";
}

QString LeeDiccionario(int numero, int idioma) { return LeeDiccionarioEn(rutaDiccionario(), numero, idioma); }

QByteArray registroDiccionario(const QString textos[4]) {
    QByteArray r(LargoRegDiccionario, ' ');
    for (int i = 0; i < 4; ++i)
        grabaCampo(r.data() + LargoCabezaDiccionario + i * LargoTextoDiccionario, LargoTextoDiccionario, textos[i]);
    return r;
}
