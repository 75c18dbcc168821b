#include "clientes.h"

#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "reservations/counters.h"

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

ArchivoRegistros abreArchivoClientes() { return ArchivoRegistros(rutaClientes(), LargoRegistroCliente, Privado); }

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
    float cuenta = leeSimple(cabeza.constData()) + 1;
    // A damaged header starts the journal again rather than pointing before its first entry.
    if (!(cuenta >= 1)) cuenta = 1;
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

void GrabaCliente(int n, const QStringList &campos) {
    if (n < 1 || n > MaximoNumeroCliente) throw ErrorSistema(ErrNombreArchivo2, rutaClientes());
    {
        ArchivoRegistros f = abreArchivoClientes();
        grabaBloqueado(f, n, armaRegistro(campos).codifica());
    }
    const QString telefonos = telefonosDe(campos);
    {
        ArchivoRegistros j(rutaJournalClientes(), LargoNuevoCliente, Privado);
        RegistroBloqueado b(j, 1);
        Deshacer deshacer;
        agregaJournal(j, n, telefonos, deshacer);
        deshacer.listo();
    }
    ArchivoRegistros t(rutaTelefonos(), LargoTelefono, Privado);
    grabaBloqueado(t, n, registroTelefono(telefonos));
}

ResultadoAlta GrabaClienteNuevo(int n, const QStringList &campos) {
    if (n < 1 || n > MaximoNumeroCliente) throw ErrorSistema(ErrNombreArchivo2, rutaClientes());
    const QString telefonos = telefonosDe(campos);
    // The record's lock is held from the re-read to the last write. Its number stays free (blank
    // name) until the record itself is written, last: a kill before it leaves a journal entry, a phone
    // record and at most a count over a free number, which the next search for a free number takes.
    // A failure puts every file back as it was.
    ArchivoRegistros f = abreArchivoClientes();
    RegistroBloqueado b(f, n);
    if (!RegCliente::decodifica(f.lee(n).constData()).libre()) return ResultadoAlta::Ocupado;
    ArchivoRegistros j(rutaJournalClientes(), LargoNuevoCliente, Privado);
    RegistroBloqueado bj(j, 1);
    ArchivoRegistros t(rutaTelefonos(), LargoTelefono, Privado);
    RegistroBloqueado bt(t, n);
    Deshacer deshacer;
    agregaJournal(j, n, telefonos, deshacer);
    deshacer.guarda(t, n);
    t.graba(n, registroTelefono(telefonos));
    deshacer.agrega(SubeCantClientesDeshacible(n));
    f.graba(n, armaRegistro(campos).codifica());
    deshacer.listo();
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
