#include "listings.h"

#include "bookwriter.h"
#include "escaneo.h"

#include "customers/clientes.h"

#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "shared/dictionary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

int entero(double v) {
    if (!(v > 0)) return 0;
    const double r = std::nearbyint(v);
    return r > double(INT_MAX / 2) ? INT_MAX / 2 : int(r);
}

QString seisDigitos(float v) { return Formato(double(v), "000000"); }

QString ddmmyy(const QString &yymmdd) { return yymmdd.mid(4, 2) + "/" + yymmdd.mid(2, 2) + "/" + yymmdd.left(2); }

// A whole number in 0..tope with no sign: the values whose text the listings write straight as digits.
// Any other value (a fraction, a sign, a number too large, NaN) goes through the general formatting.
bool enteroSimple(float v, int tope, int &n) {
    if (!(v >= 0 && v <= float(tope)) || std::signbit(v) || v != std::floor(v)) return false;
    n = int(v);
    return true;
}

void digitos(QByteArray &b, int n, int ancho) {
    char d[12];
    for (int i = ancho - 1; i >= 0; --i, n /= 10) d[i] = char('0' + n % 10);
    b.append(d, ancho);
}

// A date as dd/mm/yy (TextoFecha).
void fecha(QByteArray &b, float v) {
    int n;
    if (!enteroSimple(v, 999999, n)) {
        b += aCp1252(TextoFecha(v));
        return;
    }
    digitos(b, n % 100, 2);
    b += '/';
    digitos(b, n / 100 % 100, 2);
    b += '/';
    digitos(b, n / 10000, 2);
}

// The customer number in 6 columns: FormatoAncho with the mask "0\ ".
void numeroCliente(QByteArray &b, float v) {
    int n;
    if (!enteroSimple(v, 99999, n)) {
        b += aCp1252(FormatoAncho(double(v), "0\\ ", 6));
        return;
    }
    int ancho = 1;
    for (int m = n; m >= 10; m /= 10) ++ancho;
    b.append(5 - ancho, ' ');
    digitos(b, n, ancho);
    b += ' ';
}

constexpr int LargoFicha = 75; // Nombre, Direccion and Telefonos

// The fixed texts of the reservation line, in the file's bytes.
struct TiposRenglon {
    QByteArray tipo1, tipo2;
    explicit TiposRenglon(const TextosListado &t) : tipo1(aCp1252(t.tipo1)), tipo2(aCp1252(t.tipo2)) {}
    qsizetype largo() const { return 103 + std::max(tipo1.size(), tipo2.size()); }
};

// RenglonReserva in bytes; 'ficha' holds the three customer fields of 25 bytes each.
void renglon(QByteArray &b, float ini, float fin, float cliente, qint16 tipo, QByteArrayView nombre,
             QByteArrayView direccion, QByteArrayView telefonos, const TiposRenglon &t) {
    fecha(b, ini);
    b += ' ';
    fecha(b, fin);
    b += ' ';
    numeroCliente(b, cliente);
    b += nombre;
    b += ' ';
    b += direccion;
    b += ' ';
    b += telefonos;
    b += ' ';
    b += tipo == 1 ? t.tipo1 : t.tipo2;
}
void renglon(QByteArray &b, float ini, float fin, float cliente, qint16 tipo, const char *ficha, const TiposRenglon &t) {
    renglon(b, ini, fin, cliente, tipo, QByteArrayView(ficha, 25), QByteArrayView(ficha + 25, 25),
            QByteArrayView(ficha + 50, 25), t);
}

// The customer fields of the lines of a listing, read once each: the customers' records are read in
// runs under one lock over the span they lie in, with NUL read as blank. A customer below 1 or past
// the end of clientes.d2 has blank fields.
class FichasListado {
public:
    explicit FichasListado(std::vector<int> clientes) : numeros_(std::move(clientes)) {
        std::sort(numeros_.begin(), numeros_.end());
        numeros_.erase(std::unique(numeros_.begin(), numeros_.end()), numeros_.end());
        datos_.assign(numeros_.size() * LargoFicha, ' ');
        ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
        const qint64 largo = f.largoArchivo();
        const qint64 enArchivo = (largo + LargoRegistroCliente - 1) / LargoRegistroCliente;
        const auto desde = std::lower_bound(numeros_.begin(), numeros_.end(), 1);
        const auto hasta = std::upper_bound(desde, numeros_.end(), int(std::min<qint64>(enArchivo, INT_MAX)));
        if (desde == hasta) return;
        RegistroBloqueado b(f, *desde, *(hasta - 1));
        std::vector<char> buf;
        for (auto i = desde; i != hasta;) {
            // A run takes the next customer while the gap to it is short enough that reading it is
            // cheaper than another read.
            auto j = i;
            while (j + 1 != hasta && *(j + 1) - *j <= Hueco && *(j + 1) - *i < Tramo) ++j;
            const int cantidad = *j - *i + 1;
            buf.resize(size_t(cantidad) * LargoRegistroCliente);
            f.leeVarios(*i, cantidad, buf.data());
            for (auto k = i; k <= j; ++k) {
                const char *r = buf.data() + size_t(*k - *i) * LargoRegistroCliente;
                char *d = datos_.data() + size_t(k - numeros_.begin()) * LargoFicha;
                copia(d, r);
                copia(d + 25, r + 25);
                copia(d + 50, r + 100);
            }
            i = j + 1;
        }
    }
    const char *de(float cliente) const {
        const auto i = std::lower_bound(numeros_.begin(), numeros_.end(), numero(cliente));
        if (i == numeros_.end() || *i != numero(cliente)) return blancos();
        return datos_.data() + size_t(i - numeros_.begin()) * LargoFicha;
    }
    static int numero(float cliente) { return entero(double(cliente)); }

private:
    static constexpr int Hueco = 16, Tramo = 1024;
    static void copia(char *d, const char *campo) {
        for (int i = 0; i < 25; ++i) d[i] = campo[i] ? campo[i] : ' ';
    }
    static const char *blancos() {
        static const QByteArray b(LargoFicha, ' ');
        return b.constData();
    }
    std::vector<int> numeros_;
    std::vector<char> datos_;
};

template <class C> FichasListado fichasDe(const std::vector<C> &casillas) {
    std::vector<int> n;
    n.reserve(casillas.size());
    for (const C &c : casillas) n.push_back(FichasListado::numero(c.cliente));
    return FichasListado(std::move(n));
}

// A slot listed by the day listing or the period report.
struct Listada {
    int casilla;
    float ini, fin, cliente;
    qint16 tipo;
};

// Where a start date falls for the period report: whether its six-digit text lies in desde..hasta
// (compared as texts), and the day in characters 5-6 of that text.
class RangoPeriodo {
public:
    RangoPeriodo(const QString &desde, const QString &hasta) : desde_(desde), hasta_(hasta) {
        numerico_ = seis(desde, a_) && seis(hasta, b_);
    }
    bool contiene(float ini, int &dia) const {
        int n;
        if (numerico_ && enteroSimple(ini, 999999, n)) {
            // Six-digit texts order as their numbers.
            if (n < a_ || n > b_) return false;
            dia = n % 100;
            return true;
        }
        const QString s = seisDigitos(ini);
        if (!(desde_ <= s && s <= hasta_)) return false;
        dia = int(Val(s.mid(4, 2)));
        return true;
    }

private:
    static bool seis(const QString &t, int &n) {
        if (t.size() != 6) return false;
        n = 0;
        for (QChar c : t) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c.unicode() - '0');
        }
        return true;
    }
    QString desde_, hasta_;
    int a_ = 0, b_ = 0;
    bool numerico_ = false;
};

} // namespace

void TextoListado::agrega(const QString &linea) {
    b_ += aCp1252(linea);
    termina();
}

void TextoListado::agrega(const QByteArray &linea) {
    b_ += linea;
    termina();
}

void TextoListado::termina() {
    b_ += "\r\n";
    ++cantidad_;
}

QStringList TextoListado::lineas() const {
    QStringList out;
    out.reserve(cantidad_);
    qsizetype desde = 0;
    for (int i = 0; i < cantidad_; ++i) {
        const qsizetype fin = b_.indexOf("\r\n", desde);
        out << deCp1252(b_.mid(desde, fin - desde));
        desde = fin + 2;
    }
    return out;
}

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

QString RenglonReserva(const RegReserva &r, const FichaRenglon &ficha, const TextosListado &t) {
    QByteArray b;
    renglon(b, r.FechaIni, r.FechaFin, r.Cliente, r.Tipo, aCp1252(ficha.nombre), aCp1252(ficha.direccion),
            aCp1252(ficha.telefonos), TiposRenglon(t));
    return deCp1252(b);
}

int CasillaDeRenglon(const QString &renglon) {
    const qsizetype barra = renglon.lastIndexOf('|');
    return entero(Val(barra < 0 ? renglon : renglon.mid(barra + 1)));
}

ListadoDia ArmaListadoDia(float dia, const TextosListado &t) {
    ListadoDia out;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    out.casillas = escaneo::cantidad(libro);
    if (out.casillas <= 0) return out;
    std::vector<Listada> listadas;
    escaneo::recorre(libro, 1, out.casillas, [&](const char *r, int k) {
        const float ini = escaneo::campo(r, 0), fin = escaneo::campo(r, 4);
        if (ini <= dia && dia <= fin) listadas.push_back({k, ini, fin, escaneo::campo(r, 8), escaneo::entero16(r, 20)});
        return true;
    });
    const FichasListado fichas = fichasDe(listadas);
    const TiposRenglon tipos(t);
    const QString d = seisDigitos(dia);
    TextoListado &o = out.texto;
    o.reserva(qsizetype(listadas.size()) * (tipos.largo() + 12) + 1024);
    for (const QString &l : {t.titulo, QString(), t.lineaFecha(), QString(),
                             t.nombreDia[size_t(std::clamp(DiaDeSemana(d), 1, 7))] + ", " + ddmmyy(d), t.linea(),
                             t.cabeza(), t.linea()})
        o.agrega(l);
    for (const Listada &c : listadas) {
        QByteArray &b = o.abierta();
        renglon(b, c.ini, c.fin, c.cliente, c.tipo, fichas.de(c.cliente), tipos);
        b += "| ";
        b += QByteArray::number(c.casilla);
        o.termina();
    }
    out.cantidad = int(listadas.size());
    if (out.cantidad >= 1)
        for (const QString &l : {QString(), t.cuenta(out.cantidad), QString()}) o.agrega(l);
    for (const QString &l : {t.linea(), QString(), QString()}) o.agrega(l);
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
    const int n = escaneo::cantidad(libro);
    // One pass: the days on which a slot starts, and the slots listed under them with their notes.
    struct EnPeriodo : Listada {
        int dia;
        char nota[40];
    };
    const RangoPeriodo rango(desde, hasta);
    std::array<bool, 32> marcado{};
    std::vector<EnPeriodo> listadas;
    escaneo::recorre(libro, 1, n, [&](const char *r, int k) {
        int d = 0;
        const float ini = escaneo::campo(r, 0);
        if (!rango.contiene(ini, d) || d < 1 || d > 31) return true;
        marcado[size_t(d)] = true;
        const float fin = escaneo::campo(r, 4), cliente = escaneo::campo(r, 8);
        if (ini > 0 && fin > 0 && cliente > 0) {
            EnPeriodo e{{k, ini, fin, cliente, escaneo::entero16(r, 20)}, d, {}};
            std::memcpy(e.nota, r + 28, 40);
            listadas.push_back(e);
        }
        return true;
    });
    out.hayDias = std::find(marcado.begin(), marcado.end(), true) != marcado.end();
    if (!out.hayDias) return out;
    // Day by day, each day's slots in slot order.
    std::stable_sort(listadas.begin(), listadas.end(), [](const EnPeriodo &a, const EnPeriodo &b) { return a.dia < b.dia; });

    const FichasListado fichas = fichasDe(listadas);
    const TiposRenglon tipos(t);
    const QByteArray notaAntes = QByteArray(20, ' ') + aCp1252(t.nota) + ' ';
    TextoListado &o = out.texto;
    o.reserva(qsizetype(listadas.size()) * (tipos.largo() + notaAntes.size() + 44) + 8192);
    const QString margen(30, ' ');
    o.agrega(t.titulo + " " + t.delPeriodo + " " + ddmmyy(desde) + " - " + ddmmyy(hasta));
    for (const QString &l : {QString(), t.lineaFecha(), QString(), TituloCentrado(g.titulo), margen + QString(29, '-')})
        o.agrega(l);
    QString cab = margen + "|";
    for (const QString &c : g.cabezas) cab += c + "|";
    o.agrega(cab);
    o.agrega(margen + QString(29, '-'));
    for (int semana = 0; semana < 6; ++semana) {
        QString fila = margen + "|";
        for (int j = 0; j < 7; ++j) {
            const int celda = CeldasPorColumna * g.columna.columna + 7 * semana + j;
            const int dia = celda - g.columna.primeraCelda() + 1;
            fila += (dia >= 1 && dia <= g.columna.dias) ? " " + FormatoAncho(dia, "0", 2) + "|" : QString("   |");
        }
        o.agrega(fila);
    }
    for (const QString &l : {margen + "|" + QString(28, '-'), QString(), QString()}) o.agrega(l);

    auto siguiente = listadas.cbegin();
    for (int d = 1; d <= 31; ++d) {
        if (!marcado[size_t(d)]) continue;
        const QString fecha = desde.left(4) + FormatoAncho(d, "00", 2);
        o.agrega(t.fecha + " " + t.nombreDia[size_t(std::clamp(DiaDeSemana(fecha), 1, 7))] + ", " + ddmmyy(fecha));
        for (const QString &l : {t.linea(), t.cabeza(), t.linea()}) o.agrega(l);
        int cuenta = 0;
        for (; siguiente != listadas.cend() && siguiente->dia == d; ++siguiente, ++cuenta) {
            const EnPeriodo &c = *siguiente;
            renglon(o.abierta(), c.ini, c.fin, c.cliente, c.tipo, fichas.de(c.cliente), tipos);
            o.termina();
            // A note of blanks and NULs only has no line; a note is written as stored, NUL read as blank.
            if (std::any_of(c.nota, c.nota + 40, [](char ch) { return ch != ' ' && ch != '\0'; })) {
                QByteArray &b = o.abierta();
                b += notaAntes;
                for (char ch : c.nota) b += ch ? ch : ' ';
                o.termina();
            }
        }
        if (cuenta >= 1)
            for (const QString &l : {QString(), t.cuenta(cuenta), QString(), QString()}) o.agrega(l);
    }
    out.total = int(listadas.size());
    out.escrito = out.total >= 1;
    o.agrega(t.linea());
    if (out.total >= 1)
        for (const QString &l : {QString(), t.total + " " + QString::number(out.total) + " " + t.reservas, t.linea(),
                                 QString(), QString()})
            o.agrega(l);
    return out;
}

QStringList ListadoBorrado::textoClaves() const {
    QStringList out;
    out.reserve(qsizetype(claves.size()));
    for (const CasillaListada &c : claves) out << seisDigitos(c.ini) + " " + Formato(c.casilla, "000000");
    return out;
}

ListadoBorrado ArmaListadoBorrado(const TextosListado &t) {
    ListadoBorrado out;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    out.casillas = escaneo::cantidad(libro);
    // Every slot with a start date, with what its line needs and the digest of its record.
    bool simples = true;
    escaneo::recorre(libro, 1, out.casillas, [&](const char *r, int k) {
        CasillaListada c;
        c.ini = escaneo::campo(r, 0);
        if (!(c.ini > 0)) return true;
        c.casilla = k;
        c.fin = escaneo::campo(r, 4);
        c.cliente = escaneo::campo(r, 8);
        c.tipo = escaneo::entero16(r, 20);
        c.listada = c.fin > 0 && c.cliente > 0;
        c.huella = HuellaReserva(r);
        int n;
        simples = simples && enteroSimple(c.ini, 999999, n) && k <= 999999;
        out.claves.push_back(c);
        return true;
    });
    out.conFecha = int(out.claves.size());
    if (out.claves.empty()) return out;

    // The keys "yymmdd ssssss" in ascending text order; for each key, the slot its line shows (read back
    // from the key, as a number from its 8th character) and the number its group is told by (its first
    // six characters). Six-digit dates and slots order as their numbers and give back their own slot;
    // any other start date takes the texts themselves.
    std::vector<const CasillaListada *> fuente;
    std::vector<double> grupo;
    if (simples) {
        std::sort(out.claves.begin(), out.claves.end(), [](const CasillaListada &a, const CasillaListada &b) {
            return a.ini != b.ini ? a.ini < b.ini : a.casilla < b.casilla;
        });
        for (const CasillaListada &c : out.claves) {
            fuente.push_back(&c);
            grupo.push_back(double(c.ini));
        }
    } else {
        std::vector<std::pair<QString, size_t>> texto;
        for (size_t i = 0; i < out.claves.size(); ++i)
            texto.emplace_back(seisDigitos(out.claves[i].ini) + " " + Formato(out.claves[i].casilla, "000000"), i);
        std::sort(texto.begin(), texto.end());
        std::vector<CasillaListada> orden;
        for (const auto &par : texto) orden.push_back(out.claves[par.second]);
        out.claves = std::move(orden);
        // out.claves is in slot order no more; its slots are looked up by number.
        std::vector<const CasillaListada *> porCasilla;
        for (const CasillaListada &c : out.claves) porCasilla.push_back(&c);
        std::sort(porCasilla.begin(), porCasilla.end(), [](auto *a, auto *b) { return a->casilla < b->casilla; });
        for (const auto &par : texto) {
            const int k = entero(Val(par.first.mid(7)));
            const auto c = std::lower_bound(porCasilla.begin(), porCasilla.end(), k,
                                            [](const CasillaListada *x, int v) { return x->casilla < v; });
            fuente.push_back(c != porCasilla.end() && (*c)->casilla == k ? *c : nullptr);
            grupo.push_back(Val(par.first.left(6)));
        }
    }

    const FichasListado fichas = fichasDe(out.claves);
    const TiposRenglon tipos(t);
    TextoListado &o = out.texto;
    o.reserva(qsizetype(out.claves.size()) * (tipos.largo() + 2) + 8192);
    for (const QString &l : {t.titulo, t.marque, QString(), t.lineaFecha()}) o.agrega(l);
    int g = 0, total = 0;
    double previa = 0;
    for (size_t i = 0; i < fuente.size(); ++i) {
        if (!fuente[i] || !fuente[i]->listada) continue;
        const CasillaListada &c = *fuente[i];
        if (grupo[i] != previa) {
            if (g >= 1)
                for (const QString &l : {QString(), t.cuenta(g)}) o.agrega(l);
            g = 0;
            for (const QString &l : {QString(), QString(), t.linea(), t.cabeza(), t.linea()}) o.agrega(l);
        }
        renglon(o.abierta(), c.ini, c.fin, c.cliente, c.tipo, fichas.de(c.cliente), tipos);
        o.termina();
        previa = double(c.ini);
        ++g;
        ++total;
    }
    if (g >= 1)
        for (const QString &l : {QString(), t.cuenta(g)}) o.agrega(l);
    o.agrega(t.linea());
    if (total >= 1)
        for (const QString &l : {QString(), t.cuenta(total), QString()}) o.agrega(l);
    for (const QString &l : {t.linea(), QString(), QString()}) o.agrega(l);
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

ResultadoBorrado LiberaBorrados(const std::vector<ClaveReserva> &claves, const ListadoBorrado &listado) {
    ResultadoBorrado r;
    // The listed slots by key (start, end, customer: all above 0, so equal values have equal bytes),
    // in slot order within a key.
    struct Candidata {
        quint32 ini, fin, cliente;
        int casilla;
        quint64 huella;
        bool operator<(const Candidata &o) const {
            return std::tie(ini, fin, cliente, casilla) < std::tie(o.ini, o.fin, o.cliente, o.casilla);
        }
    };
    auto bits = [](float v) {
        quint32 b;
        std::memcpy(&b, &v, 4);
        return b;
    };
    std::vector<Candidata> candidatas;
    for (const CasillaListada &c : listado.claves)
        if (c.listada) candidatas.push_back({bits(c.ini), bits(c.fin), bits(c.cliente), c.casilla, c.huella});
    std::sort(candidatas.begin(), candidatas.end());
    std::vector<bool> usada(candidatas.size(), false);

    for (const ClaveReserva &c : claves) {
        const Candidata buscada{bits(c.ini), bits(c.fin), bits(c.cliente), 0, 0};
        bool liberada = false;
        if (c.ini > 0 && c.fin > 0 && c.cliente > 0) {
            for (auto i = std::lower_bound(candidatas.begin(), candidatas.end(), buscada);
                 !liberada && i != candidatas.end() && i->ini == buscada.ini && i->fin == buscada.fin &&
                 i->cliente == buscada.cliente;
                 ++i) {
                const size_t j = size_t(i - candidatas.begin());
                if (usada[j]) continue;
                // Freed, or found changed since it was listed: either way it is not looked at again.
                usada[j] = true;
                liberada = LiberaCasillaListada(i->casilla, i->huella);
                if (liberada) r.liberadas.push_back(i->casilla);
            }
        }
        if (!liberada) ++r.sinBorrar;
    }
    return r;
}
