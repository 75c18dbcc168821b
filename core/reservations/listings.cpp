#include "listings.h"

#include "bookwriter.h"
#include "escaneo.h"

#include "customers/clientes.h"

#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "shared/dictionary.h"
#include "viewer/renglones.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <sys/mman.h>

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
    if (!(v >= 0 && v <= float(tope)) || std::signbit(v)) return false;
    n = int(v);
    return float(n) == v;
}

// n in 0..99 as two digits.
inline char *dosDigitos(char *p, int n) {
    static constexpr auto pares = [] {
        std::array<char, 200> t{};
        for (int i = 0; i < 100; ++i) {
            t[size_t(2 * i)] = char('0' + i / 10);
            t[size_t(2 * i + 1)] = char('0' + i % 10);
        }
        return t;
    }();
    std::memcpy(p, pares.data() + 2 * n, 2);
    return p + 2;
}

// yymmdd as dd/mm/yy (TextoFecha of a whole date in 0..999999).
inline char *fechaEn(char *p, int n) {
    p = dosDigitos(p, n % 100);
    *p++ = '/';
    p = dosDigitos(p, n / 100 % 100);
    *p++ = '/';
    return dosDigitos(p, n / 10000);
}

// The customer number in 6 columns as FormatoAncho with the mask "0\ " writes a number in 0..99999.
char *clienteEn(char *p, int n) {
    char *fin = p + 5;
    std::memset(p, ' ', 6);
    do {
        *--fin = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return p + 6;
}

// Nombre, Direccion and Telefonos as the line shows them: 25 bytes each, a blank between.
constexpr int LargoFicha = 77;

// The fixed texts of the reservation line, in the file's bytes.
struct TiposRenglon {
    QByteArray tipo1, tipo2;
    explicit TiposRenglon(const TextosListado &t) : tipo1(aCp1252(t.tipo1)), tipo2(aCp1252(t.tipo2)) {}
    const QByteArray &de(qint16 tipo) const { return tipo == 1 ? tipo1 : tipo2; }
    // The length of a line written from simple numbers: dates, customer, fields, blank and type.
    static qsizetype largo(const QByteArray &tipo) { return 25 + LargoFicha + tipo.size(); }
    qsizetype largo() const { return largo(tipo1.size() > tipo2.size() ? tipo1 : tipo2); }
};

// RenglonReserva in bytes through the general formatting, for any values.
QByteArray renglonGeneral(float ini, float fin, float cliente, QByteArrayView ficha, QByteArrayView tipo) {
    QByteArray b = aCp1252(TextoFecha(ini) + " " + TextoFecha(fin) + " " + FormatoAncho(double(cliente), "0\\ ", 6));
    b += ficha;
    b += ' ';
    b += tipo;
    return b;
}

// A slot listed by a listing: what its line shows.
struct Listada {
    int casilla;
    float ini, fin, cliente;
    qint16 tipo;
};

// Whether a slot's line is written straight from its numbers (then a, b and n hold them).
bool renglonSimple(const Listada &c, int &a, int &b, int &n) {
    return enteroSimple(c.ini, 999999, a) && enteroSimple(c.fin, 999999, b) && enteroSimple(c.cliente, 99999, n);
}

// The line of a slot whose numbers are simple, at p; returns where it ends.
char *renglonEn(char *p, int a, int b, int n, const char *ficha, const QByteArray &tipo) {
    p = fechaEn(p, a);
    *p++ = ' ';
    p = fechaEn(p, b);
    *p++ = ' ';
    p = clienteEn(p, n);
    std::memcpy(p, ficha, LargoFicha);
    p += LargoFicha;
    *p++ = ' ';
    std::memcpy(p, tipo.constData(), size_t(tipo.size()));
    return p + tipo.size();
}

// The reservation line of a slot into the listing, followed by 'cola'; 'ficha' holds its customer's
// fields (LargoFicha bytes).
void escribeRenglon(TextoSalida &o, const Listada &c, const char *ficha, const TiposRenglon &t,
                    QByteArrayView cola = {}) {
    const QByteArray &tipo = t.de(c.tipo);
    int a, b, n;
    if (!renglonSimple(c, a, b, n)) {
        QByteArray l = renglonGeneral(c.ini, c.fin, c.cliente, QByteArrayView(ficha, LargoFicha), tipo);
        l += cola;
        o.agrega(l);
        return;
    }
    char *p = renglonEn(o.abre(t.largo() + cola.size()), a, b, n, ficha, tipo);
    if (!cola.isEmpty()) std::memcpy(p, cola.data(), size_t(cola.size()));
    o.cierra(p + cola.size());
}

// The customer fields of the lines of a listing, read once each: the customers' records are read in
// runs under one lock over the span they lie in, each control character read as a blank. A customer below 1 or past
// the end of clientes.d2 has blank fields. Each customer wanted in 1..99999 also has its number as the
// line's customer column, so that a line takes both in one copy.
class FichasListado {
public:
    // The customer marks of a listing whose greatest customer is 'mayor': by number, 0 for a customer
    // wanted, -1 for one not; numbers past both the file and the customer column's reach are never
    // wanted.
    static std::vector<int> marcas(float mayor) {
        ArchivoRegistros f = abreArchivoClientes();
        const qint64 enArchivo = (f.largoArchivo() + LargoRegistroCliente - 1) / LargoRegistroCliente;
        const qint64 tope = std::max<qint64>(MayorColumna, std::min<qint64>(enArchivo, INT_MAX / 2));
        return std::vector<int>(size_t(std::clamp<qint64>(numero(mayor), 0, tope)) + 1, -1);
    }
    static void marca(std::vector<int> &marcas, float cliente) {
        const int n = numero(cliente);
        if (n >= 1 && size_t(n) < marcas.size()) marcas[size_t(n)] = 0;
    }

    explicit FichasListado(std::vector<int> marcas) : indice_(std::move(marcas)) {
        ArchivoRegistros f = abreArchivoClientes();
        const qint64 enArchivo = (f.largoArchivo() + LargoRegistroCliente - 1) / LargoRegistroCliente;
        // Marks past the file and past the customer column's reach are dropped.
        std::vector<int> orden;
        for (size_t n = 1; n < indice_.size(); ++n)
            if (indice_[n] == 0) {
                if (qint64(n) <= enArchivo || n <= size_t(MayorColumna)) orden.push_back(int(n));
                else indice_[n] = -1;
            }
        datos_.resize(orden.size() * Largo);
        for (size_t i = 0; i < orden.size(); ++i) {
            char *d = datos_.data() + i * Largo;
            if (orden[i] <= MayorColumna) clienteEn(d, orden[i]);
            else std::memset(d, ' ', Columna);
            std::memset(d + Columna, ' ', LargoFicha);
            indice_[size_t(orden[i])] = int(i);
        }
        const auto enElArchivo = std::upper_bound(orden.cbegin(), orden.cend(), enArchivo,
                                                  [](qint64 v, int n) { return v < n; });
        if (enElArchivo == orden.cbegin()) return;
        RegistroBloqueado b(f, orden.front(), *(enElArchivo - 1));
        std::vector<char> buf;
        for (auto i = orden.cbegin(); i != enElArchivo;) {
            // A run takes the next customer while the gap to it is short enough that reading through
            // it is cheaper than another read.
            auto j = i;
            while (j + 1 != enElArchivo && *(j + 1) - *j <= Hueco && *(j + 1) - *i < Tramo) ++j;
            const int cantidad = *j - *i + 1;
            buf.resize(size_t(cantidad) * LargoRegistroCliente);
            f.leeVarios(*i, cantidad, buf.data());
            for (auto k = i; k <= j; ++k) {
                const char *r = buf.data() + size_t(*k - *i) * LargoRegistroCliente;
                char *d = datos_.data() + size_t(indice_[size_t(*k)]) * Largo + Columna;
                copia(d, r);
                copia(d + 26, r + 25);
                copia(d + 52, r + 100);
            }
            i = j + 1;
        }
    }
    const char *de(float cliente) const {
        const int n = numero(cliente);
        if (n < 1 || size_t(n) >= indice_.size() || indice_[size_t(n)] < 0) return blancos();
        return datos_.data() + size_t(indice_[size_t(n)]) * Largo + Columna;
    }
    // The customer column and fields of a customer n in 1..99999 that was marked (Largo bytes).
    const char *columnaYFicha(int n) const { return datos_.data() + size_t(indice_[size_t(n)]) * Largo; }
    // Asks for them ahead of their use (a long listing takes them in no useful order).
    void anticipa(float cliente) const {
        if (!(cliente >= 1 && cliente <= float(MayorColumna))) return;
        const size_t n = size_t(cliente);
        if (n >= indice_.size() || indice_[n] < 0) return;
        const char *p = columnaYFicha(int(n));
        __builtin_prefetch(p);
        __builtin_prefetch(p + Largo - 1);
    }
    static int numero(float cliente) {
        if (cliente >= 1 && cliente <= 1e9f && float(int(cliente)) == cliente) return int(cliente);
        return entero(double(cliente));
    }
    static constexpr int Columna = 6, Largo = Columna + LargoFicha, MayorColumna = 99999;

private:
    static constexpr int Hueco = 16, Tramo = 1024;
    // 25 bytes of a field with every control character (NUL included) as a blank, as a decoded field
    // reads, eight at a time.
    static void copia(char *d, const char *campo) {
        constexpr quint64 bajos = 0x7f7f7f7f7f7f7f7fu, altos = 0x8080808080808080u;
        for (int i = 0; i < 24; i += 8) {
            quint64 w;
            std::memcpy(&w, campo + i, 8);
            // In each byte of the low seven bits: 0x60 added carries into the high bit from 0x20 on,
            // 1 added only at 0x7F; a byte with its own high bit set is no control.
            const quint64 b = w & bajos;
            const quint64 control = (~(b + 0x6060606060606060u) | (b + 0x0101010101010101u)) & ~w & altos;
            const quint64 mascara = (control >> 7) * 0xFF;
            w = (w & ~mascara) | (mascara & 0x2020202020202020u);
            std::memcpy(d + i, &w, 8);
        }
        d[24] = esControl(static_cast<unsigned char>(campo[24])) ? ' ' : campo[24];
    }
    static const char *blancos() {
        static const QByteArray b(LargoFicha, ' ');
        return b.constData();
    }
    std::vector<int> indice_; // customer number -> its entry in datos_, -1 when not wanted
    std::vector<char> datos_; // per entry: customer column, then fields (blank when not in the file)
};

template <class C> FichasListado fichasDe(const std::vector<C> &casillas) {
    float mayor = 0;
    for (const C &c : casillas) mayor = std::max(mayor, c.cliente);
    std::vector<int> marcas = FichasListado::marcas(mayor);
    for (const C &c : casillas) FichasListado::marca(marcas, c.cliente);
    return FichasListado(std::move(marcas));
}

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

void PaginasGrandes(void *p, size_t n) {
    // Large buffers written once from start to end: huge pages take one fault where small ones take 512.
    constexpr uintptr_t Grande = uintptr_t(2) << 20;
    const uintptr_t desde = (reinterpret_cast<uintptr_t>(p) + Grande - 1) & ~(Grande - 1);
    const uintptr_t hasta = (reinterpret_cast<uintptr_t>(p) + n) & ~(Grande - 1);
    if (hasta > desde) ::madvise(reinterpret_cast<void *>(desde), hasta - desde, MADV_HUGEPAGE);
}

void TextoSalida::reserva(qsizetype bytes) {
    b_.reserve(bytes);
    PaginasGrandes(b_.data(), size_t(b_.capacity()));
}

void TextoSalida::agrega(const QString &linea) { agrega(QByteArrayView(aCp1252(linea))); }

void TextoSalida::agrega(QByteArrayView linea) {
    char *p = abre(linea.size());
    if (!linea.isEmpty()) std::memcpy(p, linea.data(), size_t(linea.size()));
    cierra(p + linea.size());
}

char *TextoSalida::abre(qsizetype maximo) {
    if (b_.size() < usado_ + maximo + 2) b_.resize(std::max({2 * b_.size(), b_.capacity(), usado_ + maximo + 2}));
    return b_.data() + usado_;
}

void TextoSalida::cierra(char *fin) {
    fin[0] = '\r';
    fin[1] = '\n';
    usado_ = fin + 2 - b_.constData();
    ++cantidad_;
}

char *TextoSalida::bloque(qsizetype tamano, int lineas) {
    char *p = abre(tamano - 2);
    usado_ += tamano;
    cantidad_ += lineas;
    return p;
}

const QByteArray &TextoSalida::bytes() const {
    if (b_.size() != usado_) b_.truncate(usado_);
    return b_;
}

QStringList TextoSalida::lineas() const {
    const QByteArray &b = bytes();
    QStringList out;
    out.reserve(cantidad_);
    qsizetype desde = 0;
    for (int i = 0; i < cantidad_; ++i) {
        const qsizetype fin = b.indexOf("\r\n", desde);
        out << deCp1252(b.mid(desde, fin - desde));
        desde = fin + 2;
    }
    return out;
}

TextosListado TextosListado::delDiccionario(int idioma, const QString &fechaHoy) {
    auto d = [idioma](int n) { return LeeDiccionario(n, idioma); };
    TextosListado t;
    t.titulo = Mayusculas(d(2988));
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
    return deCp1252(renglonGeneral(r.FechaIni, r.FechaFin, r.Cliente,
                                   aCp1252(ficha.nombre + " " + ficha.direccion + " " + ficha.telefonos),
                                   TiposRenglon(t).de(r.Tipo)));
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
    TextoSalida &o = out.texto;
    o.reserva(qsizetype(listadas.size()) * (tipos.largo() + 16) + 1024);
    for (const QString &l : {t.titulo, QString(), t.lineaFecha(), QString(),
                             t.nombreDia[size_t(std::clamp(DiaDeSemana(d), 1, 7))] + ", " + ddmmyy(d), t.linea(),
                             t.cabeza(), t.linea()})
        o.agrega(l);
    for (const Listada &c : listadas) escribeRenglon(o, c, fichas.de(c.cliente), tipos, "| " + QByteArray::number(c.casilla));
    out.cantidad = int(listadas.size());
    if (out.cantidad >= 1)
        for (const QString &l : {QString(), t.cuenta(out.cantidad), QString()}) o.agrega(l);
    for (const QString &l : {t.linea(), QString(), QString()}) o.agrega(l);
    return out;
}

QString TituloCentrado(const QString &titulo) {
    // Half to the even neighbour; a title longer than the grid gets no centring space.
    const int p = std::max(0, int(std::nearbyint((29.0 - double(titulo.size())) / 2.0)));
    return QString(30 + p, ' ') + Mayusculas(titulo);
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
    TextoSalida &o = out.texto;
    o.reserva(qsizetype(listadas.size()) * (tipos.largo() + notaAntes.size() + 46) + 8192);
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
            escribeRenglon(o, c, fichas.de(c.cliente), tipos);
            // A note of blanks and control characters only has no line; a note is written as stored, each
            // control character (NUL included) read as a blank.
            if (std::any_of(c.nota, c.nota + 40, [](char ch) { return ch != ' ' && !esControl(static_cast<unsigned char>(ch)); })) {
                char *p = o.abre(notaAntes.size() + 40);
                std::memcpy(p, notaAntes.constData(), size_t(notaAntes.size()));
                p += notaAntes.size();
                std::memcpy(p, c.nota, 40);
                blanqueaControles(p, 40);
                o.cierra(p + 40);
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

namespace {
// A listed slot of the deletion listing (start, end and customer above 0), as read.
struct CasillaListada {
    int casilla;
    float ini, fin, cliente;
    qint16 tipo;
    quint64 huella; // HuellaReserva of the slot as listed
};

QString claveTexto(const CasillaListada &c) { return seisDigitos(c.ini) + " " + Formato(c.casilla, "000000"); }

// Indexes of 'claves' in the order of their keys "yymmdd ssssss" as texts (start dates that are not
// whole numbers below 10^6, or slots past 999999, where that order is not date and slot order).
std::vector<quint32> ordenDeClaves(const std::vector<CasillaListada> &claves) {
    std::vector<std::pair<QString, quint32>> texto;
    texto.reserve(claves.size());
    for (size_t i = 0; i < claves.size(); ++i) texto.emplace_back(claveTexto(claves[i]), quint32(i));
    std::sort(texto.begin(), texto.end());
    std::vector<quint32> orden(claves.size());
    for (size_t i = 0; i < claves.size(); ++i) orden[i] = texto[i].second;
    return orden;
}

// The groups of the deletion listing when every start date is a whole number below 10^6 (minimo and
// maximo: the least and greatest start date of a listed slot; mayorCliente: its greatest customer):
// the listed slots grouped by start date in date order, slot order within a date. One pass counts
// each group's lines and bytes, a second puts the slots in listing order. Each line's place and slot
// go to 'renglones'.
void gruposPorFecha(TextoSalida &o, const std::vector<CasillaListada> &claves, int minimo, int maximo,
                    float mayorCliente, const TiposRenglon &tipos, const TextosListado &t,
                    std::vector<RenglonBorrado> &renglones) {
    if (maximo < minimo) return;
    // Start date -> group, groups numbered as first met; each group's lines, bytes and date text.
    std::vector<int> grupoDe(size_t(maximo - minimo) + 1, -1);
    std::vector<int> cuenta;
    std::vector<qsizetype> lugar;
    std::vector<quint64> fecha;
    std::vector<int> marcas = FichasListado::marcas(mayorCliente);
    const qsizetype largo1 = TiposRenglon::largo(tipos.tipo1) + 2, largo2 = TiposRenglon::largo(tipos.tipo2) + 2;
    std::vector<const CasillaListada *> generales; // lines through the general formatting (rare)
    int total = 0;
    for (const CasillaListada &c : claves) {
        int &g = grupoDe[size_t(int(c.ini) - minimo)];
        if (g < 0) {
            g = int(cuenta.size());
            cuenta.push_back(0);
            lugar.push_back(0);
            char d[8];
            fechaEn(d, int(c.ini));
            std::memcpy(&fecha.emplace_back(), d, 8);
        }
        int b, n;
        if (enteroSimple(c.fin, 999999, b) && enteroSimple(c.cliente, FichasListado::MayorColumna, n)) {
            lugar[size_t(g)] += c.tipo == 1 ? largo1 : largo2;
            if (size_t(n) < marcas.size()) marcas[size_t(n)] = 0;
        } else {
            generales.push_back(&c);
            FichasListado::marca(marcas, c.cliente);
        }
        ++cuenta[size_t(g)];
        ++total;
    }
    const FichasListado fichas(std::move(marcas));
    auto general = [&](const CasillaListada &c) {
        return renglonGeneral(c.ini, c.fin, c.cliente, QByteArrayView(fichas.de(c.cliente), LargoFicha), tipos.de(c.tipo));
    };
    for (const CasillaListada *c : generales) lugar[size_t(grupoDe[size_t(int(c->ini) - minimo)])] += general(*c).size() + 2;

    // Each group: two empty lines, rule, column head, rule, its lines, an empty line and its count.
    const QByteArray cabeza = "\r\n\r\n" + aCp1252(t.linea() + "\r\n" + t.cabeza() + "\r\n" + t.linea()) + "\r\n";
    const QByteArray antesCuenta = "\r\n" + aCp1252(t.cantidad + " "), despuesCuenta = aCp1252(" " + t.reservas) + "\r\n";
    auto pie = [&](int n) { return antesCuenta + QByteArray::number(n) + despuesCuenta; };
    // The listed slots in listing order: groups in date order, slot order within a group. The lines
    // are then written one after another (writing them straight to their places in slot order
    // scattered the writes over every group at once, which the memory paid for).
    std::vector<int> desde(cuenta.size());
    qsizetype tamano = 0;
    int lugares = 0;
    for (int g : grupoDe)
        if (g >= 0) {
            desde[size_t(g)] = lugares;
            lugares += cuenta[size_t(g)];
            tamano += cabeza.size() + lugar[size_t(g)] + pie(cuenta[size_t(g)]).size();
        }
    std::vector<quint32> orden(static_cast<size_t>(total));
    for (size_t i = 0; i < claves.size(); ++i)
        orden[size_t(desde[size_t(grupoDe[size_t(int(claves[i].ini) - minimo)])]++)] = quint32(i);

    // A simple line ends in one fixed-size copy of blank, type and CR LF, which may run past the line
    // into bytes written after it.
    constexpr int Cola = 32;
    struct Final {
        char bytes[Cola];
        int largo;
        bool cabe;
    };
    auto final = [&](const QByteArray &tipo) {
        Final f{{}, int(tipo.size()) + 3, tipo.size() + 3 <= Cola};
        if (f.cabe) {
            f.bytes[0] = ' ';
            std::memcpy(f.bytes + 1, tipo.constData(), size_t(tipo.size()));
            std::memcpy(f.bytes + 1 + tipo.size(), "\r\n", 2);
        }
        return f;
    };
    const Final final1 = final(tipos.tipo1), final2 = final(tipos.tipo2);
    o.abre(tamano + Cola);
    char *p = o.bloque(tamano, 7 * int(cuenta.size()) + total);
    char *const bloque = p;
    const qsizetype origen = o.largo() - tamano;
    renglones.reserve(size_t(total)); // filled in listing order, each entry written once
    PaginasGrandes(renglones.data(), renglones.capacity() * sizeof(RenglonBorrado));

    // Slots and customers asked for ahead of their line (both lie in no useful order).
    constexpr size_t AnticipoCasilla = 16, AnticipoCliente = 8;
    size_t j = 0;
    for (int g : grupoDe) {
        if (g < 0) continue;
        std::memcpy(p, cabeza.constData(), size_t(cabeza.size()));
        p += cabeza.size();
        for (const size_t hasta = j + size_t(cuenta[size_t(g)]); j < hasta; ++j) {
            if (j + AnticipoCasilla < orden.size()) __builtin_prefetch(&claves[orden[j + AnticipoCasilla]]);
            if (j + AnticipoCliente < orden.size()) fichas.anticipa(claves[orden[j + AnticipoCliente]].cliente);
            const CasillaListada &c = claves[orden[j]];
            char *const linea = p;
            int b, n;
            if (enteroSimple(c.fin, 999999, b) && enteroSimple(c.cliente, FichasListado::MayorColumna, n)) {
                std::memcpy(p, &fecha[size_t(g)], 8);
                p[8] = ' ';
                fechaEn(p + 9, b);
                p[17] = ' ';
                std::memcpy(p + 18, fichas.columnaYFicha(n), FichasListado::Largo);
                p += 18 + FichasListado::Largo;
                const Final &f = c.tipo == 1 ? final1 : final2;
                if (f.cabe) {
                    std::memcpy(p, f.bytes, Cola);
                } else {
                    *p = ' ';
                    const QByteArray &tipo = tipos.de(c.tipo);
                    std::memcpy(p + 1, tipo.constData(), size_t(tipo.size()));
                    std::memcpy(p + 1 + tipo.size(), "\r\n", 2);
                }
                p += f.largo;
            } else {
                const QByteArray r = general(c);
                std::memcpy(p, r.constData(), size_t(r.size()));
                std::memcpy(p + r.size(), "\r\n", 2);
                p += r.size() + 2;
            }
            renglones.push_back({origen + (linea - bloque), int(p - linea - 2), c.casilla, c.huella});
        }
        const QByteArray cuentaGrupo = pie(cuenta[size_t(g)]);
        std::memcpy(p, cuentaGrupo.constData(), size_t(cuentaGrupo.size()));
        p += cuentaGrupo.size();
    }
}
} // namespace

ListadoBorrado ArmaListadoBorrado(const TextosListado &t) {
    ListadoBorrado out;
    ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
    out.casillas = escaneo::cantidad(libro);
    // The listed slots in slot order, with what their lines need and the digest of their records.
    std::vector<CasillaListada> claves;
    claves.reserve(size_t(std::clamp(libro.cantidadRegistros() - 1, 0, out.casillas)));
    PaginasGrandes(claves.data(), claves.capacity() * sizeof(CasillaListada));
    // Whether every listed start date is a whole number below 10^6 and every listed slot below 10^6,
    // and the least and greatest start date and the greatest customer of a listed slot then.
    bool simples = true;
    int minimo = INT_MAX, maximo = -1;
    float mayorCliente = 0;
    escaneo::recorre(libro, 1, out.casillas, [&](const char *r, int k) {
        const float ini = escaneo::campo(r, 0);
        if (!(ini > 0)) return true;
        ++out.conFecha;
        const float fin = escaneo::campo(r, 4), cliente = escaneo::campo(r, 8);
        if (!(fin > 0 && cliente > 0)) return true; // keyed and counted, with no line
        claves.push_back({k, ini, fin, cliente, escaneo::entero16(r, 20), HuellaReserva(r)});
        int a;
        if (!simples || !enteroSimple(ini, 999999, a) || k > 999999) {
            simples = false;
        } else {
            minimo = std::min(minimo, a);
            maximo = std::max(maximo, a);
            mayorCliente = std::max(mayorCliente, cliente);
        }
        return true;
    });
    if (out.conFecha == 0) return out;
    if (simples && minimo > 0 && maximo >= minimo)
        out.fechas = QStringLiteral("%1-%2").arg(minimo, 6, 10, QChar(u'0')).arg(maximo, 6, 10, QChar(u'0'));

    const TiposRenglon tipos(t);
    TextoSalida &o = out.texto;
    o.reserva(qsizetype(claves.size()) * (tipos.largo() + 2) + 256 * 1024);
    for (const QString &l : {t.titulo, t.marque, QString(), t.lineaFecha()}) o.agrega(l);
    if (simples) {
        gruposPorFecha(o, claves, minimo, maximo, mayorCliente, tipos, t, out.renglones);
    } else {
        // The keys in text order; each lists the slot read back from it (a number from its 8th
        // character on), and its group is told by its first six characters.
        const FichasListado fichas = fichasDe(claves);
        int g = 0;
        double previa = 0;
        for (quint32 i : ordenDeClaves(claves)) {
            const QString clave = claveTexto(claves[i]);
            const int k = entero(Val(clave.mid(7)));
            const auto c = std::lower_bound(claves.begin(), claves.end(), k,
                                            [](const CasillaListada &x, int v) { return x.casilla < v; });
            if (c == claves.end() || c->casilla != k) continue;
            if (Val(clave.left(6)) != previa) {
                if (g >= 1)
                    for (const QString &l : {QString(), t.cuenta(g)}) o.agrega(l);
                g = 0;
                for (const QString &l : {QString(), QString(), t.linea(), t.cabeza(), t.linea()}) o.agrega(l);
            }
            const qsizetype inicio = o.largo();
            escribeRenglon(o, {c->casilla, c->ini, c->fin, c->cliente, c->tipo}, fichas.de(c->cliente), tipos);
            out.renglones.push_back({inicio, int(o.largo() - inicio - 2), c->casilla, c->huella});
            previa = double(c->ini);
            ++g;
        }
        if (g >= 1)
            for (const QString &l : {QString(), t.cuenta(g)}) o.agrega(l);
    }
    const int total = int(out.renglones.size());
    o.agrega(t.linea());
    if (total >= 1)
        for (const QString &l : {QString(), t.cuenta(total), QString()}) o.agrega(l);
    for (const QString &l : {t.linea(), QString(), QString()}) o.agrega(l);
    return out;
}

namespace {
// Each line of borra taken to the listed line at the place the viewer gave for it; nothing when the
// places do not agree with borra (another count, a place that is no number or is given twice, a place
// past the listing, or one that holds another line). A place that holds no reservation line (a head
// line, a rule) gives no listed line. The places count rows as the viewer splits texto (one function).
std::optional<std::vector<const RenglonBorrado *>> renglonesPorFilas(const QStringList &borra, const QStringList &filas,
                                                                    const ListadoBorrado &listado) {
    if (filas.isEmpty() || filas.size() != borra.size()) return std::nullopt;
    std::vector<std::pair<qint64, qsizetype>> pedidas; // place from 0, line of borra
    pedidas.reserve(size_t(filas.size()));
    for (qsizetype i = 0; i < filas.size(); ++i) {
        bool ok = false;
        const qint64 f = filas[i].toLongLong(&ok);
        if (!ok || f < 1 || !borra[i].startsWith(' ')) return std::nullopt;
        pedidas.emplace_back(f - 1, i);
    }
    std::sort(pedidas.begin(), pedidas.end());
    for (size_t j = 1; j < pedidas.size(); ++j)
        if (pedidas[j - 1].first == pedidas[j].first) return std::nullopt;
    const QByteArray &texto = listado.texto.bytes();
    const renglones::Particion filasTexto = renglones::parte(texto);
    if (pedidas.back().first >= qint64(filasTexto.inicios.size())) return std::nullopt;
    std::vector<const RenglonBorrado *> out(size_t(borra.size()), nullptr);
    for (const auto &[fila, i] : pedidas) {
        const qsizetype inicio = filasTexto.inicios[size_t(fila)];
        const qsizetype fin = renglones::fin(texto.constData(), filasTexto.inicios, filasTexto.finUltima, size_t(fila));
        if (QByteArrayView(texto.constData() + inicio, fin - inicio) != aCp1252(borra[i].mid(1))) return std::nullopt;
        const auto r = std::lower_bound(listado.renglones.cbegin(), listado.renglones.cend(), inicio,
                                        [](const RenglonBorrado &x, qsizetype v) { return x.inicio < v; });
        if (r != listado.renglones.cend() && r->inicio == inicio) out[size_t(i)] = &*r;
    }
    return out;
}

// Each line of borra taken to a listed line by its bytes (the blank in front taken off), only where
// the bytes tell the slot: the listed lines equal to it answer, in listing order, the returned lines
// equal to it unless one of them would be left over. Then no returned line among them is taken (any
// could be the one left): each is told as a twin.
struct TomadosPorBytes {
    std::vector<const RenglonBorrado *> renglonDe;
    std::vector<bool> gemela;
};
TomadosPorBytes renglonesPorBytes(const QStringList &borra, const ListadoBorrado &listado) {
    struct Pedido {
        std::vector<qsizetype> lineas;
        std::vector<const RenglonBorrado *> listadas;
    };
    QHash<QByteArray, Pedido> pedidos;
    for (qsizetype i = 0; i < borra.size(); ++i)
        if (borra[i].startsWith(' ')) pedidos[aCp1252(borra[i].mid(1))].lineas.push_back(i);
    TomadosPorBytes out{std::vector<const RenglonBorrado *>(size_t(borra.size()), nullptr),
                        std::vector<bool>(size_t(borra.size()), false)};
    if (pedidos.isEmpty()) return out;
    // Every listed line is looked at: a twin after the last marked line counts as much as one before.
    const QByteArray &texto = listado.texto.bytes();
    for (const RenglonBorrado &r : listado.renglones) {
        const auto p = pedidos.find(QByteArray::fromRawData(texto.constData() + r.inicio, r.largo));
        if (p != pedidos.end()) p->listadas.push_back(&r);
    }
    for (const Pedido &p : std::as_const(pedidos)) {
        const bool gemelas = p.listadas.size() > p.lineas.size();
        for (size_t j = 0; j < p.lineas.size(); ++j) {
            if (gemelas) out.gemela[size_t(p.lineas[j])] = true;
            else if (j < p.listadas.size()) out.renglonDe[size_t(p.lineas[j])] = p.listadas[j];
        }
    }
    return out;
}
} // namespace

ResultadoBorrado LiberaBorrados(const QStringList &borra, const ListadoBorrado &listado, const QStringList &filas) {
    std::optional<std::vector<const RenglonBorrado *>> porFilas = renglonesPorFilas(borra, filas, listado);
    TomadosPorBytes tomados;
    if (porFilas) tomados.renglonDe = std::move(*porFilas);
    else tomados = renglonesPorBytes(borra, listado);
    const std::vector<const RenglonBorrado *> &renglonDe = tomados.renglonDe;
    ResultadoBorrado hecho;
    for (qsizetype i = 0; i < borra.size(); ++i) {
        if (!tomados.gemela.empty() && tomados.gemela[size_t(i)]) {
            ++hecho.gemelas;
        } else if (const RenglonBorrado *r = renglonDe[size_t(i)]) {
            if (LiberaCasillaListada(r->casilla, r->huella)) hecho.liberadas.push_back(r->casilla);
            else ++hecho.sinBorrar;
        } else if (Val(borra[i]) > 0) {
            ++hecho.sinBorrar; // a reservation's line that no listed line is
        }
    }
    return hecho;
}

QString AvisoBorrado(const ResultadoBorrado &r, const std::function<QString(int)> &texto) {
    QStringList partes;
    if (r.sinBorrar > 0) partes << texto(r.sinBorrar == 1 ? TextoNoBorradaUna : TextoNoBorradas).arg(r.sinBorrar);
    if (r.gemelas > 0) partes << texto(r.gemelas == 1 ? TextoGemelaUna : TextoGemelas).arg(r.gemelas);
    return partes.join(QStringLiteral("\r\n\r\n"));
}
