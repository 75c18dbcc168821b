#include "clientes.h"

#include "imports/reescritura.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "reservations/counters.h"

#include <QFile>

#include <algorithm>
#include <cmath>

RegCliente RegCliente::decodifica(const char *p) {
    RegCliente r;
    for (int i = 0; i < CamposCliente; ++i) r.campos[i] = leeCampo(p + LargoCampoCliente * i, LargoCampoCliente);
    return r;
}

QByteArray RegCliente::codifica() const {
    QByteArray b(LargoRegistroCliente, ' ');
    for (int i = 0; i < CamposCliente; ++i) grabaCampo(b.data() + LargoCampoCliente * i, LargoCampoCliente, campos[i]);
    return b;
}

bool RegCliente::libre() const { return sinBlancosFinales(campos[Nombre]).isEmpty(); }

QStringList RegCliente::lista() const {
    QStringList l;
    for (const QString &c : campos) l << c;
    return l;
}

QString rutaClientes() { return DirClientes() + ArchivoClientes; }
QString rutaJournalClientes() { return DirClientes() + ArchivoJournalClientes; }
QString rutaTelefonos() { return DirClientes() + ArchivoTelefonos; }

namespace {
// Names, addresses and phones: never readable by other users of the machine.
constexpr auto Privado = ArchivoRegistros::Acceso::Privado;
} // namespace

ArchivoRegistros abreArchivoClientes() {
    return ArchivoRegistros(rutaClientes(), LargoRegistroCliente, Privado,
                            [] { RecuperaReescritura(ReescrituraClientes()); });
}

namespace {
// Consumption files evc<n>.dat of the data directory, n 1..32700 written as the system names them: the
// files that the import deletes, by their names in that folder.
bool esConsumo(const QByteArray &n) {
    // Read by hand: the import asks this of every name in a folder that may hold tens of thousands.
    if (n.size() < 8 || n.size() > 12 || qstrnicmp(n.constData(), "evc", 3) != 0 ||
        qstrnicmp(n.constData() + n.size() - 4, ".dat", 4) != 0)
        return false;
    const QByteArrayView cifras = QByteArrayView(n).sliced(3, n.size() - 7);
    if (cifras.front() < '1' || cifras.front() > '9') return false;
    int valor = 0;
    for (const char c : cifras) {
        if (c < '0' || c > '9') return false;
        valor = valor * 10 + (c - '0');
    }
    return valor <= MaximoNumeroCliente;
}
} // namespace

Reescritura ReescrituraClientes() {
    return {{{rutaClientes(), qint64(LargoRegistroCliente) * MaximoNumeroCliente, Privado}},
            DirClientes() + ArchivoContadores,
            RegCantClientes,
            Rutas::directorioActual(),
            esConsumo};
}

RegCliente LeeClienteBloqueado(int n) {
    if (n < 1) return RegCliente::decodifica(QByteArray(LargoRegistroCliente, ' ').constData());
    ArchivoRegistros f = abreArchivoClientes();
    return RegCliente::decodifica(leeBloqueado(f, n).constData());
}

RegCliente LeeCliente(int n) {
    if (n < 1) return RegCliente::decodifica(QByteArray(LargoRegistroCliente, ' ').constData());
    ArchivoRegistros f = abreArchivoClientes();
    const QByteArray b = reintentaBloqueo([&] { return f.lee(n); });
    return RegCliente::decodifica(b.constData());
}

namespace {
RegCliente armaRegistro(const QStringList &campos) {
    RegCliente r;
    for (int i = 0; i < CamposCliente; ++i) r.campos[i] = i < campos.size() ? campos[i] : QString();
    r.campos[RegCliente::Nombre] = Mayusculas(r.campos[RegCliente::Nombre]);
    return r;
}

QString telefonosDe(const QStringList &campos) {
    return campos.size() > RegCliente::Telefonos ? campos[RegCliente::Telefonos] : QString();
}

// One journal entry, the caller holding the lock of the journal's header: the entry is written first
// and then counted, so a kill between the two leaves nothing counted; the steps go into 'deshacer'.
void agregaJournal(ArchivoRegistros &j, int n, const QString &telefonos, Deshacer &deshacer) {
    QByteArray cabeza = j.lee(1);
    // The entry goes after the last whole entry of the file, whatever the header counts: a count short
    // of the file (a kill between an entry and its count, or damage: NaN, negative, a fraction) would
    // have it written over an entry that is there, and one past the file's end names entries never
    // written. The header then counts the file's entries.
    const double previas = std::max(0, j.cantidadRegistros() - 1);
    const float cuenta = float(previas + 1);
    if (cuenta > 50000000.0f) throw ErrorSistema(ErrDesborde, rutaJournalClientes());
    const int entrada = int(cuenta);
    QByteArray reg(LargoNuevoCliente, ' ');
    grabaSimple(reg.data(), float(n));
    grabaCampo(reg.data() + 4, LargoTelefono, telefonos);
    deshacer.guarda(j, entrada + 1);
    j.graba(entrada + 1, reg);
    deshacer.guarda(j, 1);
    grabaSimple(cabeza.data(), cuenta);
    j.graba(1, cabeza);
}

QByteArray registroTelefono(const QString &telefonos) {
    QByteArray tel(LargoTelefono, ' ');
    grabaCampo(tel.data(), LargoTelefono, telefonos);
    return tel;
}
} // namespace

namespace {
// The save of customer n, the caller holding the lock of its record: journal entry, phone record,
// (for a new customer) CantClientes raised to n, and the record last, each file's lock held to the
// end. A failed write puts every file back as it was; a kill leaves the record as it was until its
// own write, which is whole.
void grabaArchivosCliente(ArchivoRegistros &f, int n, const QStringList &campos, bool nuevo) {
    const QString telefonos = telefonosDe(campos);
    ArchivoRegistros j(rutaJournalClientes(), LargoNuevoCliente, Privado);
    RegistroBloqueado bj(j, 1);
    ArchivoRegistros t(rutaTelefonos(), LargoTelefono, Privado);
    RegistroBloqueado bt(t, n);
    Deshacer deshacer;
    agregaJournal(j, n, telefonos, deshacer);
    deshacer.guarda(t, n);
    t.graba(n, registroTelefono(telefonos));
    if (nuevo) deshacer.agrega(SubeCantClientesDeshacible(n));
    f.graba(n, armaRegistro(campos).codifica());
    deshacer.listo();
}
} // namespace

void GrabaCliente(int n, const QStringList &campos) {
    if (n < 1 || n > MaximoNumeroCliente) throw ErrorSistema(ErrNombreArchivo2, rutaClientes());
    ArchivoRegistros f = abreArchivoClientes();
    RegistroBloqueado b(f, n);
    grabaArchivosCliente(f, n, campos, false);
}

ResultadoAlta GrabaClienteNuevo(int n, const QStringList &campos) {
    if (n < 1 || n > MaximoNumeroCliente) throw ErrorSistema(ErrNombreArchivo2, rutaClientes());
    // The record's lock is held from the re-read to the last write. Its number stays free (blank
    // name) until the record itself is written, last: a kill before it leaves a journal entry, a phone
    // record and at most a count over a free number, which the next search for a free number takes.
    ArchivoRegistros f = abreArchivoClientes();
    RegistroBloqueado b(f, n);
    if (!RegCliente::decodifica(f.lee(n).constData()).libre()) return ResultadoAlta::Ocupado;
    grabaArchivosCliente(f, n, campos, true);
    return ResultadoAlta::Grabado;
}

int BuscaNumeroLibre(int cantClientes, const std::function<void(int)> &aviso) {
    int candidato = cantClientes < 1 ? 1 : (cantClientes > MaximoNumeroCliente ? MaximoNumeroCliente : cantClientes);
    ArchivoRegistros f = abreArchivoClientes();
    for (;;) {
        const QByteArray b = leeBloqueado(f, candidato);
        if (sinBlancosFinales(leeCampo(b.constData(), LargoCampoCliente)).isEmpty()) return candidato;
        if (candidato >= MaximoNumeroCliente) return 0;
        ++candidato;
        if (MaximoNumeroCliente - candidato < 100 && aviso) aviso(MaximoNumeroCliente - candidato);
    }
}

QStringList camposSinBlancos(const RegCliente &r) {
    QStringList l;
    for (const QString &c : r.campos) l << sinBlancosFinales(c);
    return l;
}
