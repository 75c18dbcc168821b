#include "consumos.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "shared/settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Separador(39, '-');

// An open descriptor closed by scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void bloqueaTodo(int fd, const QString &ruta) {
    struct flock fl {};
    fl.l_type = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET; // l_len 0: to the end, however the file grows
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) throw ErrorSistema(ErrPermiso, ruta);
        lanzaErrno(errno, ruta);
    }
}

QStringList partirLineas(const QByteArray &b) {
    QStringList out;
    qsizetype ini = 0;
    while (ini < b.size()) {
        qsizetype fin = b.indexOf('\n', ini);
        const qsizetype siguiente = fin < 0 ? b.size() : fin + 1;
        if (fin < 0) fin = b.size();
        const qsizetype corte = (fin > ini && b[fin - 1] == '\r') ? fin - 1 : fin;
        out << deCp1252(b.constData() + ini, int(corte - ini));
        ini = siguiente;
    }
    return out;
}
} // namespace

namespace {
// The leading number of a text with blanks, tabs and line feeds skipped wherever they stand.
double ValSinBlancos(QString t) {
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    t.remove(QLatin1Char('\n'));
    return Val(t);
}
} // namespace

QString ArchivoConsumos(const QString &codigoCliente) { return "evc" + codigoCliente + ".dat"; }

std::optional<double> MontoLineaTotal(const QString &linea, const QString &marcaTotal) {
    if (marcaTotal.isEmpty()) return std::nullopt;
    const qsizetype p = linea.indexOf(marcaTotal, 0, Qt::CaseSensitive);
    if (p < 0) return std::nullopt;
    // 1-based position p + 8 is index p + 7 of the 0-based first occurrence.
    const qsizetype desde = p + 8;
    return desde >= linea.size() ? 0.0 : ValSinBlancos(linea.mid(desde));
}

Consumos LeeConsumos(const QString &codigoCliente, const QString &marcaTotal) {
    Consumos c;
    const QString ruta = ArchivoConsumos(codigoCliente);
    const QByteArray host = QFile::encodeName(Rutas::aHost(ruta));
    Descriptor d;
    d.fd = ::open(host.constData(), O_RDWR | O_CLOEXEC);
    if (d.fd < 0 && (errno == EACCES || errno == EROFS)) d.fd = ::open(host.constData(), O_RDONLY | O_CLOEXEC);
    if (d.fd < 0) {
        if (errno == ENOENT) {
            c.vacio = true;
            return c;
        }
        lanzaErrno(errno, ruta);
    }
    reintentaBloqueo([&] { bloqueaTodo(d.fd, ruta); }, true, ruta);
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) lanzaErrno(errno, ruta);
    if (st.st_size < 2) {
        c.vacio = true;
        // Still under 2 bytes now that we hold it: nobody is writing it, it can go.
        if (st.st_nlink > 0 && ::unlink(host.constData()) != 0 && errno != ENOENT) lanzaErrno(errno, ruta);
        return c;
    }
    QByteArray b(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype leidos = 0;
    while (leidos < b.size()) {
        const ssize_t n = ::pread(d.fd, b.data() + leidos, size_t(b.size() - leidos), off_t(leidos));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) lanzaErrno(errno, ruta);
        if (n == 0) break;
        leidos += n;
    }
    b.truncate(leidos);
    c.lineas = partirLineas(b);
    for (const QString &l : c.lineas)
        if (const auto m = MontoLineaTotal(l, marcaTotal)) {
            ++c.cantidad;
            c.total += *m;
        }
    return c;
}

QString ResumenConsumos(const QString &marcaTotal, int cantidad, double total, const QString &textoConsumos) {
    return "\r\n" + marcaTotal + CStr(cantidad) + textoConsumos + " " + CStr(total);
}

bool EsLineaArticulo(const QString &linea) { return ValSinBlancos(linea) > 0; }

QStringList VistaArticulos(const QStringList &lineas) {
    QStringList out;
    for (const QString &l : lineas)
        if (EsLineaArticulo(l) || l == Separador) out << l.left(22);
    return out;
}

QList<ArticuloGrafico> ArticulosGrafico(const QStringList &lineas, qsizetype *fuera) {
    std::vector<double> total(2000, 0);
    std::vector<QString> nombre(2000);
    for (const QString &l : lineas) {
        if (!EsLineaArticulo(l)) continue;
        // The quantity is the first five columns; the name that follows may start with a digit.
        const double cantidad = ValSinBlancos(l.left(5));
        const double codigo = ValSinBlancos(l.mid(26, 5));
        if (codigo <= 0 || codigo > 1999) continue;
        const int c = int(codigo);
        total[c] += cantidad;
        nombre[c] = l.mid(6, 15).leftJustified(15, ' ');
    }
    struct Fila {
        double total;
        QString nombre;
    };
    std::vector<Fila> filas;
    for (int c = 1; c <= 1999; ++c)
        if (total[c] > 0) filas.push_back({Val(Formato(total[c], "0.00")), nombre[c]});
    // Ascending by total, then by name without regard to case; read from the end.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila &a, const Fila &b) {
        if (a.total != b.total) return a.total < b.total;
        return a.nombre.compare(b.nombre, Qt::CaseInsensitive) < 0;
    });
    QList<ArticuloGrafico> out;
    for (auto it = filas.rbegin(); it != filas.rend() && out.size() < MaximoArticulosGrafico; ++it)
        out.push_back({it->nombre.toLower(), it->total});
    if (fuera) *fuera = qsizetype(filas.size()) - out.size();
    return out;
}

QString TituloGrafico(const QString &encabezado) {
    const qsizetype i = encabezado.indexOf("\r\n");
    if (i < 0) return encabezado + " ";
    return encabezado.left(i) + " " + encabezado.mid(i + 2);
}

QString LeeDispositivoImpresora(const QString &dirDatos) {
    const QString ruta = enUnidadC(dirDatos) + "\\config.ptr";
    if (!QFile::exists(Rutas::aHost(ruta))) return {};
    const QStringList l = leeLineas(ruta);
    return l.size() >= 9 ? l[8] : QString();
}

QList<float> LeeMedidasFormulario() {
    const QString ruta = "med_form.dat";
    QList<float> m(10, 0.0f);
    if (!QFile::exists(Rutas::aHost(ruta))) return m;
    const QString t = deCp1252(leeArchivo(ruta));
    // List input: items end at a blank, a comma or a line end.
    const QStringList items = t.split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts);
    if (items.size() < 10) throw ErrorSistema(ErrPasadoFin, ruta);
    for (int i = 0; i < 10; ++i) m[i] = float(Val(items[i]));
    return m;
}

QString RenglonMasLargo(const QStringList &lineas) {
    QString r;
    for (const QString &l : lineas)
        if (l.size() > r.size()) r = l;
    return r;
}

double LimiteRenglon(float anchoPapel, double anchoImprimible) {
    const double papel = LimitePapel(anchoPapel);
    if (!(papel > 0) || (anchoImprimible > 0 && papel > anchoImprimible)) return anchoImprimible;
    return papel;
}

bool EsBlanco(QChar c) { return c.isSpace(); }

namespace {
// Where each letter of a word ends (the last at its size).
QList<qsizetype> finesDeLetra(const QString &palabra) {
    QList<qsizetype> fines;
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, palabra);
    for (qsizetype p = letras.toNextBoundary(); p > 0; p = letras.toNextBoundary()) fines << p;
    return fines;
}
} // namespace

QStringList PartesQueCaben(const QString &texto, double limite, const std::function<double(const QString &)> &mide) {
    if (mide(texto) <= limite) return {texto};
    qsizetype blancos = 0;
    while (blancos < texto.size() && EsBlanco(texto[blancos])) ++blancos;
    // The pieces after the first keep the line's indent where it takes less than half the paper.
    const QString sangria = mide(texto.left(blancos)) * 2 < limite ? texto.left(blancos) : QString();
    QStringList out;
    QString pieza = texto.left(blancos);
    bool conPalabra = false;
    // The blanks of a break print on neither piece.
    const auto cierra = [&] {
        while (!pieza.isEmpty() && EsBlanco(pieza.back())) pieza.chop(1);
        out << pieza;
        pieza = sangria;
        conPalabra = false;
    };
    qsizetype i = blancos;
    while (i < texto.size()) {
        qsizetype fin = i;
        while (fin < texto.size() && !EsBlanco(texto[fin])) ++fin;
        QString palabra = texto.mid(i, fin - i);
        qsizetype siguiente = fin;
        while (siguiente < texto.size() && EsBlanco(texto[siguiente])) ++siguiente;
        if (conPalabra && mide(pieza + palabra) > limite) cierra();
        // An indent that leaves no room for the word goes.
        if (!conPalabra && mide(pieza + palabra) > limite) pieza.clear();
        // A word alone wider than the line: cut at the line's end, so that nothing prints past the paper, and
        // between letters (a letter with its accents, or a pair of surrogates, is never parted).
        for (QList<qsizetype> fines = finesDeLetra(palabra); fines.size() > 1 && mide(pieza + palabra) > limite;
             fines = finesDeLetra(palabra)) {
            // The longest head that fits, one letter at least: a halving search, since a long word measures
            // slowly one letter at a time.
            qsizetype n = 0, hasta = fines.size() - 2;
            while (n < hasta) {
                const qsizetype medio = n + (hasta - n + 1) / 2;
                if (mide(pieza + palabra.left(fines[medio])) <= limite) n = medio; else hasta = medio - 1;
            }
            pieza += palabra.left(fines[n]);
            palabra.remove(0, fines[n]);
            conPalabra = true;
            cierra();
            if (mide(pieza + palabra) > limite) pieza.clear();
        }
        pieza += palabra;
        conPalabra = true;
        pieza += texto.mid(fin, siguiente - fin);
        i = siguiente;
    }
    while (!pieza.isEmpty() && EsBlanco(pieza.back())) pieza.chop(1);
    if (conPalabra || out.isEmpty()) out << pieza;
    return out;
}

double PalabraMasAncha(const QString &texto, const std::function<double(const QString &)> &mide) {
    double r = 0;
    qsizetype i = 0;
    while (i < texto.size()) {
        while (i < texto.size() && EsBlanco(texto[i])) ++i;
        qsizetype fin = i;
        while (fin < texto.size() && !EsBlanco(texto[fin])) ++fin;
        if (fin > i) r = std::max(r, mide(texto.mid(i, fin - i)));
        i = fin;
    }
    return r;
}
