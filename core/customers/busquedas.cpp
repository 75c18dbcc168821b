/*
 * Answers customer searches by scanning the customer record file: a phone, a barcode in the
 * observations, a text in name, address or phone, a birthday, and a master listing by initial
 * letter. Every search goes through recorre, which locks records 1..hasta once, reads them in
 * blocks and passes each raw record to a callback that can stop the walk. The searched text is
 * converted with aCp1252 and compared as bytes against fields whose control characters are
 * blanked. A record is decoded into RegCliente only to build a listing line for a match.
 */
#include "busquedas.h"

#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "shared/dictionary.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The block buffer is thread_local, so it is reused across calls on the same thread and only
// resized here.
constexpr int RecordsPorBloque = 512;
constexpr int OffNombre = 0, OffDireccion = 25, OffTelefonos = 100, OffCumple = 150, OffObserv = 250;

// Runs f(n, record) for records 1..hasta, in order, until f returns false. The whole range is locked
// once and read in blocks into one buffer; a never-written byte (NUL) is handed over as it is stored.
template <class F> void recorre(int hasta, F &&f) {
    // A hasta below 1 returns before the file is opened. A hasta above MaximoNumeroCliente is cut
    // down to it.
    if (hasta < 1) return;
    hasta = std::min(hasta, MaximoNumeroCliente);
    ArchivoRegistros a = abreArchivoClientes();
    // The lock covers the whole range for the whole walk and is released when recorre returns,
    // including on an early stop.
    RegistroBloqueado bloqueo(a, 1, hasta);
    thread_local std::vector<char> buffer;
    buffer.resize(size_t(RecordsPorBloque) * LargoRegistroCliente);
    for (int desde = 1; desde <= hasta; desde += RecordsPorBloque) {
        // With hasta 1100 the reads are 1..512, 513..1024, and then 1025..1100 with cantidad 76.
        const int cantidad = std::min(RecordsPorBloque, hasta - desde + 1);
        a.leeVarios(desde, cantidad, buffer.data());
        for (int i = 0; i < cantidad; ++i)
            if (!f(desde + i, buffer.data() + size_t(i) * LargoRegistroCliente)) return;
    }
}

// A 25-character field with each control character (NUL included) read as blank, as a decoded field
// reads.
struct Campo {
    char c[LargoCampoCliente];
    explicit Campo(const char *p) {
        std::memcpy(c, p, LargoCampoCliente);
        blanqueaControles(c, LargoCampoCliente);
    }
    QByteArrayView vista() const { return QByteArrayView(c, LargoCampoCliente); }
};

bool contiene(QByteArrayView campo, QByteArrayView buscado) { return campo.indexOf(buscado) >= 0; }

// The field without its first occurrence of ch (unchanged when it has none).
QByteArrayView sinPrimero(const Campo &campo, char ch, char *destino) {
    // The destination must hold LargoCampoCliente-1 bytes. A field "4455-1234" plus blanks becomes
    // "44551234" plus blanks, one byte shorter.
    const char *p = static_cast<const char *>(std::memchr(campo.c, ch, LargoCampoCliente));
    if (!p) return campo.vista();
    const size_t antes = size_t(p - campo.c);
    std::memcpy(destino, campo.c, antes);
    std::memcpy(destino + antes, p + 1, LargoCampoCliente - antes - 1);
    return QByteArrayView(destino, LargoCampoCliente - 1);
}

RegCliente decodifica(const char *rec) { return RegCliente::decodifica(rec); }
} // namespace

QString RenglonCliente(int n, const RegCliente &r) {
    // The number is padded to width 5, followed by the name, address and phone, each separated by
    // a space.
    return FormatoAncho(double(n), "0", 5) + " " + r.campos[RegCliente::Nombre] + " " + r.campos[RegCliente::Direccion] +
           " " + r.campos[RegCliente::Telefonos];
}

QString RenglonMaestro(int n, const RegCliente &r) {
    // The phone is cut or blank-padded to exactly 9 characters, so the columns line up.
    const QString tel = r.campos[RegCliente::Telefonos].left(9).leftJustified(9, ' ');
    return r.campos[RegCliente::Nombre] + r.campos[RegCliente::Direccion] + r.campos[RegCliente::Localidad] + tel + " " +
           Formato(Val(r.campos[RegCliente::Sector].left(2)), "00\\ ") + FormatoAncho(double(n), "0\\ ", 6);
}

QString TelefonoBuscado(const QString &tecleado) {
    QString s = tecleado;
    // Only the first '-' and then the first '.' are removed, so "4455-12.34" becomes "44551234".
    if (int i = int(s.indexOf('-')); i >= 0) s.remove(i, 1);
    if (int i = int(s.indexOf('.')); i >= 0) s.remove(i, 1);
    return s;
}

int BuscaTelefono(const QString &tecleado, int hasta) {
    const QByteArray buscado = aCp1252(TelefonoBuscado(tecleado));
    int hallado = 0;
    char a[LargoCampoCliente], b[LargoCampoCliente];
    recorre(hasta, [&](int n, const char *rec) {
        const Campo tel(rec + OffTelefonos);
        // Each separator is dropped in its own copy, using buffer a for '-' and buffer b for '.'.
        // The result is the first matching record number, or 0 if none matches.
        if (contiene(sinPrimero(tel, '-', a), buscado) || contiene(sinPrimero(tel, '.', b), buscado)) {
            hallado = n;
            return false;
        }
        return true;
    });
    return hallado;
}

int BuscaCodigoBarras(const QString &codigo, int hasta) {
    const QByteArray buscado = aCp1252(codigo);
    int hallado = 0;
    recorre(hasta, [&](int n, const char *rec) {
        if (contiene(Campo(rec + OffObserv).vista(), buscado)) {
            hallado = n;
            return false;
        }
        return true;
    });
    return hallado;
}

int SeleccionaClientes(const QString &texto, int hasta, QStringList &renglones, const std::function<void(int)> &progreso) {
    const QByteArray buscado = aCp1252(texto);
    int cuenta = 0;
    recorre(hasta, [&](int n, const char *rec) {
        // Progress is reported at record numbers that are multiples of 50, such as 50 and 100, and
        // not per match.
        if (progreso && n % 50 == 0) progreso(n);
        if (contiene(Campo(rec + OffNombre).vista(), buscado) || contiene(Campo(rec + OffDireccion).vista(), buscado) ||
            contiene(Campo(rec + OffTelefonos).vista(), buscado)) {
            renglones << RenglonCliente(n, decodifica(rec));
            ++cuenta;
        }
        return true;
    });
    return cuenta;
}

QStringList ListaCumpleanios(const QString &ddmm, int hasta, int idioma, const QString &fechaHoy) {
    QStringList l;
    // The header is the dictionary title with the date searched, a blank line, the dated line for
    // today, and another blank line.
    l << LeeDiccionario(1694, idioma) + " " + ddmm << "" << LeeDiccionario(251, idioma) + " " + fechaHoy << "";
    const QByteArray buscado = aCp1252(ddmm);
    int cuenta = 0;
    recorre(hasta, [&](int n, const char *rec) {
        if (contiene(Campo(rec + OffCumple).vista(), buscado)) {
            l << RenglonCliente(n, decodifica(rec));
            ++cuenta;
        }
        return true;
    });
    l << "" << LeeDiccionario(4, idioma) + Str(cuenta) << "" << "";
    // A dictionary message is added only when no birthday matched.
    if (cuenta == 0) l << LeeDiccionario(1446, idioma);
    l << "" << "";
    return l;
}

QStringList ListadoMaestro(QChar letra, int hasta, int idioma) {
    QStringList l;
    l << LeeDiccionario(32, idioma) + " " + letra << "" << LeeDiccionario(1693, idioma) << QString(100, '-');
    // Only the first byte of the converted letter is compared. It is checked against the first
    // name byte after control characters are blanked.
    const char inicial = aCp1252(QString(letra)).at(0);
    int listados = 0, enUso = 0;
    const QByteArray blancos(LargoCampoCliente, ' ');
    recorre(hasta, [&](int n, const char *rec) {
        const Campo nombre(rec + OffNombre);
        // Only a name of 25 stored blanks is free: a never-written record (NUL bytes) counts as in use.
        if (QByteArrayView(rec + OffNombre, LargoCampoCliente) != QByteArrayView(blancos)) ++enUso;
        // Listing by initial letter is independent of the in-use count, so a name starting with
        // the letter is listed either way.
        if (nombre.c[0] == inicial) {
            l << RenglonMaestro(n, decodifica(rec));
            ++listados;
        }
        return true;
    });
    l << QString(100, '-') << LeeDiccionario(4, idioma) + Str(listados) << LeeDiccionario(5, idioma) + Str(enUso)
      << LeeDiccionario(37, idioma) + Str(MaximoNumeroCliente) << LeeDiccionario(7, idioma) + Str(MaximoNumeroCliente - enUso);
    return l;
}
