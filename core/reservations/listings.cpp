#include "listings.h"

#include "bookwriter.h"

#include "customers/clientes.h"

#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "shared/dictionary.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int entero(double v) {
    if (!(v > 0)) return 0;
    const double r = std::nearbyint(v);
    return r > double(INT_MAX / 2) ? INT_MAX / 2 : int(r);
}

// The book as one snapshot: N from record 1, then slots 1..N under one lock over their records.
// Slots past the end of the file are never-written slots and read as zeros.
struct Libro {
    int n = 0;
    std::vector<RegReserva> casillas; // index 0 is slot 1
};

Libro leeLibro(ArchivoRegistros &f) {
    Libro l;
    l.n = entero(decodificaReserva(leeBloqueado(f, 1)).FechaIni);
    const int enArchivo = std::max(0, f.cantidadRegistros() - 1);
    const int hasta = std::min(l.n, enArchivo);
    l.casillas.resize(size_t(l.n));
    if (hasta >= 1) {
        QByteArray buf(qsizetype(hasta) * LargoRegReserva, '\0');
        {
            RegistroBloqueado b(f, 2, hasta + 1);
            f.leeVarios(2, hasta, buf.data());
        }
        for (int i = 0; i < hasta; ++i)
            l.casillas[size_t(i)] = decodificaReserva(buf.constData() + qsizetype(i) * LargoRegReserva);
    }
    return l;
}

QString seisDigitos(float v) { return Formato(double(v), "000000"); }

QString ddmmyy(const QString &yymmdd) { return yymmdd.mid(4, 2) + "/" + yymmdd.mid(2, 2) + "/" + yymmdd.left(2); }

ArchivoRegistros abreClientes() { return ArchivoRegistros(rutaClientes(), LargoRegistroCliente); }

} // namespace

TextosListado TextosListado::delDiccionario(int idioma, const QString &fechaHoy) {
    auto d = [idioma](int n) { return LeeDiccionario(n, idioma); };
    TextosListado t;
    t.titulo = d(2988).toUpper();
    t.fechaListado = d(865);
    t.fechaHoy = fechaHoy;
    t.columnas = d(3011);
    t.reserva = d(2977);
    t.tipo1 = d(2968);
    t.tipo2 = d(2969);
    t.cantidad = d(595);
    t.reservas = d(3012);
    t.nota = d(2984);
    t.total = d(596);
    t.fecha = d(606);
    t.delPeriodo = d(2989);
    t.marque = d(3009);
    for (int w = 1; w <= 7; ++w) t.nombreDia[size_t(w)] = d(218 + w);
    return t;
}

FichaRenglon LeeFichaRenglon(ArchivoRegistros &clientes, float cliente) {
    FichaRenglon f{QString(25, ' '), QString(25, ' '), QString(25, ' ')};
    const int c = entero(double(cliente));
    if (c < 1) return f;
    const QByteArray r = leeBloqueado(clientes, c);
    f.nombre = leeCampo(r.constData(), 25);
    f.direccion = leeCampo(r.constData() + 25, 25);
    f.telefonos = leeCampo(r.constData() + 100, 25);
    return f;
}

QString RenglonReserva(const RegReserva &r, const FichaRenglon &ficha, const TextosListado &t) {
    return TextoFecha(r.FechaIni) + " " + TextoFecha(r.FechaFin) + " " +
           FormatoAncho(double(r.Cliente), "0\\ ", 6) + ficha.nombre + " " + ficha.direccion + " " +
           ficha.telefonos + " " + (r.Tipo == 1 ? t.tipo1 : t.tipo2);
}

int CasillaDeRenglon(const QString &renglon) {
    const qsizetype barra = renglon.lastIndexOf('|');
    return entero(Val(barra < 0 ? renglon : renglon.mid(barra + 1)));
}

ListadoDia ArmaListadoDia(float dia, const TextosListado &t) {
    ListadoDia out;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    const Libro l = leeLibro(libro);
    out.casillas = l.n;
    if (l.n <= 0) return out;
    ArchivoRegistros clientes = abreClientes();
    const QString d = seisDigitos(dia);
    QStringList &o = out.lineas;
    o << t.titulo << "" << t.lineaFecha() << "" << t.nombreDia[size_t(std::clamp(DiaDeSemana(d), 1, 7))] + ", " + ddmmyy(d)
      << t.linea() << t.cabeza() << t.linea();
    for (int k = 1; k <= l.n; ++k) {
        const RegReserva &r = l.casillas[size_t(k - 1)];
        if (!(r.FechaIni <= dia && dia <= r.FechaFin)) continue;
        o << RenglonReserva(r, LeeFichaRenglon(clientes, r.Cliente), t) + "| " + QString::number(k);
        ++out.cantidad;
    }
    if (out.cantidad >= 1) o << "" << t.cuenta(out.cantidad) << "";
    o << t.linea() << "" << "";
    return out;
}

QString TituloCentrado(const QString &titulo) {
    // Half to the even neighbour; a title longer than the grid gets no centring space.
    const int p = std::max(0, int(std::nearbyint((29.0 - double(titulo.size())) / 2.0)));
    return QString(30 + p, ' ') + titulo.toUpper();
}

ListadoPeriodo ArmaListadoPeriodo(const QString &desde, const QString &hasta, const GrillaMes &g,
                                  const TextosListado &t) {
    ListadoPeriodo out;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    const Libro l = leeLibro(libro);
    std::array<bool, 32> marcado{};
    for (const RegReserva &r : l.casillas) {
        const QString s = seisDigitos(r.FechaIni);
        if (desde <= s && s <= hasta) {
            const int d = int(Val(s.mid(4, 2)));
            if (d >= 1 && d <= 31) {
                marcado[size_t(d)] = true;
                out.hayDias = true;
            }
        }
    }
    if (!out.hayDias) return out;

    ArchivoRegistros clientes = abreClientes();
    QStringList &o = out.lineas;
    const QString margen(30, ' ');
    o << t.titulo + " " + t.delPeriodo + " " + ddmmyy(desde) + " - " + ddmmyy(hasta) << "" << t.lineaFecha() << "";
    o << TituloCentrado(g.titulo) << margen + QString(29, '-');
    QString cab = margen + "|";
    for (const QString &c : g.cabezas) cab += c + "|";
    o << cab << margen + QString(29, '-');
    for (int semana = 0; semana < 6; ++semana) {
        QString fila = margen + "|";
        for (int j = 0; j < 7; ++j) {
            const int celda = CeldasPorColumna * g.columna.columna + 7 * semana + j;
            const int dia = celda - g.columna.primeraCelda() + 1;
            fila += (dia >= 1 && dia <= g.columna.dias) ? " " + FormatoAncho(dia, "0", 2) + "|" : QString("   |");
        }
        o << fila;
    }
    o << margen + "|" + QString(28, '-') << "" << "";

    for (int d = 1; d <= 31; ++d) {
        if (!marcado[size_t(d)]) continue;
        const QString fecha = desde.left(4) + FormatoAncho(d, "00", 2);
        o << t.fecha + " " + t.nombreDia[size_t(std::clamp(DiaDeSemana(fecha), 1, 7))] + ", " + ddmmyy(fecha);
        o << t.linea() << t.cabeza() << t.linea();
        int n = 0;
        for (const RegReserva &r : l.casillas) {
            if (!(r.FechaIni > 0 && r.FechaFin > 0 && r.Cliente > 0)) continue;
            const QString s = seisDigitos(r.FechaIni);
            if (int(Val(s.mid(4, 2))) != d || !(desde <= s && s <= hasta)) continue;
            o << RenglonReserva(r, LeeFichaRenglon(clientes, r.Cliente), t);
            if (!QuitaBlancos(r.Nota).isEmpty()) o << QString(20, ' ') + t.nota + " " + r.Nota;
            ++n;
            ++out.total;
            out.escrito = true;
        }
        if (n >= 1) o << "" << t.cuenta(n) << "" << "";
    }
    o << t.linea();
    if (out.total >= 1)
        o << "" << t.total + " " + QString::number(out.total) + " " + t.reservas << t.linea() << "" << "";
    return out;
}

ListadoBorrado ArmaListadoBorrado(const TextosListado &t) {
    ListadoBorrado out;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    const Libro l = leeLibro(libro);
    out.casillas = l.n;
    for (int k = 1; k <= l.n; ++k) {
        const RegReserva &r = l.casillas[size_t(k - 1)];
        if (r.FechaIni > 0) {
            out.claves << seisDigitos(r.FechaIni) + " " + Formato(k, "000000");
            ++out.conFecha;
        }
    }
    if (out.claves.isEmpty()) return out;
    std::sort(out.claves.begin(), out.claves.end());

    ArchivoRegistros clientes = abreClientes();
    QStringList &o = out.lineas;
    o << t.titulo << t.marque << "" << t.lineaFecha();
    int g = 0, total = 0;
    double previa = 0;
    for (const QString &clave : out.claves) {
        const int k = entero(Val(clave.mid(7)));
        if (k < 1 || k > l.n) continue;
        const RegReserva &r = l.casillas[size_t(k - 1)];
        if (!(r.FechaIni > 0 && r.FechaFin > 0 && r.Cliente > 0)) continue;
        const FichaRenglon ficha = LeeFichaRenglon(clientes, r.Cliente);
        if (Val(clave.left(6)) != previa) {
            if (g >= 1) o << "" << t.cuenta(g);
            g = 0;
            o << "" << "" << t.linea() << t.cabeza() << t.linea();
        }
        o << RenglonReserva(r, ficha, t);
        previa = double(r.FechaIni);
        ++g;
        ++total;
    }
    if (g >= 1) o << "" << t.cuenta(g);
    o << t.linea();
    if (total >= 1) o << "" << t.cuenta(total) << "";
    o << t.linea() << "" << "";
    return out;
}

std::vector<ClaveReserva> ClavesDeBorrado(const QStringList &lineas) {
    std::vector<ClaveReserva> out;
    for (const QString &l : lineas) {
        if (!(Val(l) > 0)) continue;
        ClaveReserva c;
        c.cliente = float(Val(l.mid(19, 5)));
        c.ini = FechaDeTexto(l.mid(1, 8));
        c.fin = FechaDeTexto(l.mid(10, 8));
        out.push_back(c);
    }
    return out;
}

std::vector<int> LiberaBorrados(const std::vector<ClaveReserva> &claves, int casillas) {
    std::vector<int> liberadas;
    if (claves.empty() || casillas <= 0) return liberadas;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    // One read of the book finds the candidates; each is checked again under its lock as it is freed.
    const int enArchivo = std::max(0, libro.cantidadRegistros() - 1);
    const int n = std::min(casillas, enArchivo);
    std::vector<RegReserva> vistas;
    if (n >= 1) {
        QByteArray buf(qsizetype(n) * LargoRegReserva, '\0');
        {
            RegistroBloqueado b(libro, 2, n + 1);
            libro.leeVarios(2, n, buf.data());
        }
        vistas.reserve(size_t(n));
        for (int i = 0; i < n; ++i) vistas.push_back(decodificaReserva(buf.constData() + qsizetype(i) * LargoRegReserva));
    }
    for (const ClaveReserva &c : claves) {
        for (int k = 1; k <= n; ++k) {
            RegReserva &v = vistas[size_t(k - 1)];
            if (!(v.FechaIni == c.ini && v.FechaFin == c.fin && v.Cliente == c.cliente)) continue;
            if (LiberaCasilla(k, c.ini, c.fin, c.cliente)) {
                v.FechaIni = v.FechaFin = v.Cliente = 0;
                liberadas.push_back(k);
                break;
            }
            // Changed since the read: what it holds now is what counts.
            v = decodificaReserva(leeBloqueado(libro, k + 1));
        }
    }
    return liberadas;
}
