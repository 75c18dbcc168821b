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

RegCliente LeeClienteBloqueado(int n) {
    if (n < 1) return RegCliente::decodifica(QByteArray(LargoRegistroCliente, ' ').constData());
    ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
    return RegCliente::decodifica(leeBloqueado(f, n).constData());
}

RegCliente LeeCliente(int n) {
    if (n < 1) return RegCliente::decodifica(QByteArray(LargoRegistroCliente, ' ').constData());
    ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
    const QByteArray b = reintentaBloqueo([&] { return f.lee(n); });
    return RegCliente::decodifica(b.constData());
}

namespace {
RegCliente armaRegistro(const QStringList &campos) {
    RegCliente r;
    for (int i = 0; i < CamposCliente; ++i) r.campos[i] = i < campos.size() ? campos[i] : QString();
    r.campos[RegCliente::Nombre] = r.campos[RegCliente::Nombre].toUpper();
    return r;
}

QString telefonosDe(const QStringList &campos) {
    return campos.size() > RegCliente::Telefonos ? campos[RegCliente::Telefonos] : QString();
}

// Journal entry and phone record of a save.
void grabaJournalYTelefono(int n, const QString &telefonos) {
    {
        ArchivoRegistros j(rutaJournalClientes(), LargoNuevoCliente);
        int entrada;
        {
            RegistroBloqueado b(j, 1);
            QByteArray cabeza = j.lee(1);
            float cuenta = leeSimple(cabeza.constData()) + 1;
            // A damaged header starts the journal again rather than pointing before its first entry.
            if (!(cuenta >= 1)) cuenta = 1;
            if (cuenta > 50000000.0f) throw ErrorSistema(ErrDesborde, rutaJournalClientes());
            grabaSimple(cabeza.data(), cuenta);
            j.graba(1, cabeza);
            entrada = int(cuenta);
        }
        QByteArray reg(LargoNuevoCliente, ' ');
        grabaSimple(reg.data(), float(n));
        grabaCampo(reg.data() + 4, LargoTelefono, telefonos);
        reintentaBloqueo([&] { j.graba(entrada + 1, reg); });
    }
    ArchivoRegistros t(rutaTelefonos(), LargoTelefono);
    QByteArray tel(LargoTelefono, ' ');
    grabaCampo(tel.data(), LargoTelefono, telefonos);
    grabaBloqueado(t, n, tel);
}
} // namespace

void GrabaCliente(int n, const QStringList &campos) {
    if (n < 1 || n > MaximoNumeroCliente) throw ErrorSistema(ErrNombreArchivo2, rutaClientes());
    {
        ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
        grabaBloqueado(f, n, armaRegistro(campos).codifica());
    }
    grabaJournalYTelefono(n, telefonosDe(campos));
}

ResultadoAlta GrabaClienteNuevo(int n, const QStringList &campos) {
    if (n < 1 || n > MaximoNumeroCliente) throw ErrorSistema(ErrNombreArchivo2, rutaClientes());
    {
        ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
        RegistroBloqueado b(f, n);
        if (!RegCliente::decodifica(f.lee(n).constData()).libre()) return ResultadoAlta::Ocupado;
        f.graba(n, armaRegistro(campos).codifica());
    }
    grabaJournalYTelefono(n, telefonosDe(campos));
    SubeCantClientes(n);
    return ResultadoAlta::Grabado;
}

int BuscaNumeroLibre(int cantClientes, const std::function<void(int)> &aviso) {
    int candidato = cantClientes < 1 ? 1 : (cantClientes > MaximoNumeroCliente ? MaximoNumeroCliente : cantClientes);
    ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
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
