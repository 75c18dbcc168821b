#include "passwordstore.h"

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "shared/dictionary.h"
#include "shared/password.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <vector>

namespace {
struct Item {
    QString texto;
    int linea = 0;
    bool solo = false; // the only item of its line
};

// The file's lines as raw bytes, each with its own line end ("\r\n", "\n" or none for a last line).
struct Renglon {
    QByteArray contenido, fin;
};

std::vector<Renglon> renglones(const QByteArray &b) {
    std::vector<Renglon> out;
    qsizetype ini = 0;
    while (ini < b.size()) {
        qsizetype nl = b.indexOf('\n', ini);
        Renglon r;
        if (nl < 0) {
            r.contenido = b.mid(ini);
            ini = b.size();
        } else {
            r.contenido = b.mid(ini, nl - ini);
            r.fin = "\n";
            ini = nl + 1;
        }
        if (r.contenido.endsWith('\r')) {
            r.contenido.chop(1);
            r.fin.prepend('\r');
        }
        out.push_back(r);
    }
    return out;
}

// Items read one after another: an item ends at a comma or at the end of its line, leading blanks are
// skipped, trailing blanks dropped, and an item that starts with a double quote runs to the closing one.
std::vector<Item> items(const std::vector<Renglon> &lineas) {
    std::vector<Item> out;
    for (int n = 0; n < int(lineas.size()); ++n) {
        const QString l = deCp1252(lineas[size_t(n)].contenido);
        const size_t primero = out.size();
        qsizetype i = 0;
        for (;;) {
            while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
            QString t;
            if (i < l.size() && l[i] == '"') {
                qsizetype fin = l.indexOf('"', i + 1);
                if (fin < 0) fin = l.size();
                t = l.mid(i + 1, fin - i - 1);
                i = fin + 1;
                while (i < l.size() && l[i] != ',') ++i;
            } else {
                qsizetype fin = l.indexOf(',', i);
                if (fin < 0) fin = l.size();
                t = l.mid(i, fin - i);
                while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\t'))) t.chop(1);
                i = fin;
            }
            out.push_back({t, n, false});
            if (i < l.size() && l[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (out.size() == primero + 1) out.back().solo = true;
    }
    return out;
}

// Writes the new stored form of item 5: only its line changes when it is the only item of its line;
// otherwise the eight items are written one per line.
QStringList grabaItem5(const QString &nuevo) {
    const QByteArray b = leeArchivo(ArchivoClaves);
    std::vector<Renglon> lineas = renglones(b);
    const std::vector<Item> leidos = items(lineas);
    if (leidos.size() < size_t(ItemsClaves)) throw ErrorSistema(ErrPasadoFin, ArchivoClaves);
    QStringList textos;
    for (int i = 0; i < ItemsClaves; ++i) textos << leidos[size_t(i)].texto;
    textos[4] = nuevo;
    const Item &quinto = leidos[4];
    if (quinto.solo) {
        lineas[size_t(quinto.linea)].contenido = aCp1252(nuevo);
        QByteArray salida;
        for (const Renglon &r : lineas) salida += r.contenido + r.fin;
        grabaSecreto(ArchivoClaves, salida);
    } else {
        QByteArray salida;
        for (const QString &t : textos) salida += aCp1252(t) + "\r\n";
        grabaSecreto(ArchivoClaves, salida);
    }
    return textos;
}

void grabaAzar(const QString &archivo, int registro) {
    ArchivoRegistros f(archivo, 4);
    f.grabaValor(registro, float(QRandomGenerator::global()->generateDouble()));
}
} // namespace

bool Claves::verifica(const QString &respuesta) const {
    return respuesta.size() == LargoClave && verificaClave(respuesta, hash());
}

bool Claves::danada() const { return !hashValido(hash()); }

void grabaSecreto(const QString &ruta, const QByteArray &bytes) {
    QSaveFile f(Rutas::aHost(ruta));
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        const QFileInfo fi(f.fileName());
        throw ErrorSistema(QFileInfo(fi.path()).isDir() ? ErrAccesoRuta : ErrRutaNoEncontrada, ruta);
    }
    Rutas::comoElAnterior(f.handle(), f.fileName()); // the group of the old file; its mode follows
    // Before the first byte: the temporary file that becomes the password file is never readable by
    // others, whatever the umask or the old file's mode.
    const auto modo = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    if (!f.setPermissions(modo)) {
        f.cancelWriting();
        throw ErrorSistema(ErrAccesoRuta, ruta);
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        throw ErrorSistema(ErrDiscoLleno, ruta);
    }
    if (!f.commit()) throw ErrorSistema(ErrES, ruta);
}

void CopiaClavesIniciales() { grabaSecreto("cl4$.dat", leeArchivo(ArchivoClavesInicial)); }

Claves CargaClaves() {
    const std::vector<Item> leidos = items(renglones(leeArchivo(ArchivoClaves)));
    if (leidos.size() < size_t(ItemsClaves)) throw ErrorSistema(ErrPasadoFin, ArchivoClaves);
    Claves c;
    for (int i = 0; i < ItemsClaves; ++i) c.items << leidos[size_t(i)].texto;
    return c;
}

ResultadoIngreso SolicitaClave(const Claves &claves, const PreguntaFn &pregunta, int idioma,
                      const std::function<void()> &pausa) {
    if (claves.danada()) return ResultadoIngreso::ClavesDanadas;
    OpcionesClave op;
    op.alerta = false;
    op.pare = false;
    op.llave = true;
    for (;;) {
        const QString texto = LeeDiccionario(3027, idioma) + "\r\n\r\n" + LeeDiccionario(1476, idioma);
        const QString r = pregunta(texto, op);
        if (pausa) pausa();
        else EsperaSegundos(1);
        if (r.isEmpty()) return ResultadoIngreso::Cancelado;
        if (claves.verifica(r)) return ResultadoIngreso::Aceptado;
    }
}

bool CambiaClave(Claves &claves, const PreguntaFn &pregunta, int idioma, const std::function<void()> &pausa) {
    if (claves.danada()) return false;
    const OpcionesClave op;
    auto texto = [&](int n) { return LeeDiccionario(n, idioma); };
    auto pide = [&](const QString &q) {
        const QString r = pregunta(q, op);
        if (pausa) pausa();
        else EsperaSegundos(1);
        return r;
    };

    // The current password.
    QString q = texto(3027);
    for (;;) {
        const QString r = pide(q);
        if (r.isEmpty()) return false;
        if (claves.verifica(r)) break;
        q = texto(r.size() == LargoClave ? 56 : 55);
    }
    // The new password, twice.
    q = " " + texto(473);
    QString nueva;
    for (;;) {
        const QString r = pide(q);
        if (r.isEmpty()) return false;
        if (r.size() != LargoClave) {
            q = texto(55);
            continue;
        }
        nueva = r;
        QString confirma = pide(texto(465));
        while (confirma.size() != LargoClave) confirma = pide(texto(55));
        if (confirma == nueva) break;
        q = texto(735);
    }
    // Store: only item 5 changes.
    claves.items = grabaItem5(hashClave(nueva));
    grabaAzar("num.dat", 2);
    grabaAzar("num2.dat", 1);

    OpcionesClave aviso;
    aviso.maximo = "1";
    aviso.alerta = false;
    aviso.oculta = false;
    aviso.pare = false;
    aviso.aviso = true;
    pregunta(texto(736), aviso);
    return true;
}
