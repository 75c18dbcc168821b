#include "cola_cups.h"

#include "espera_ventanas.h"

// Only for the types and prototypes: the functions are taken from the library loaded at the first print.
#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {
const char *const NombreBiblioteca = "libcups.so.2";
constexpr int LimitePorOmision = 5000;
int limite = 0;

// The functions of libcups that the print road uses, taken from the library at its first use.
struct Cups {
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&httpGetFd) getFd = nullptr;
    decltype(&httpFlushWrite) flushWrite = nullptr;
    decltype(&ippNewRequest) newRequest = nullptr;
    decltype(&ippAddString) addString = nullptr;
    decltype(&ippAddStrings) addStrings = nullptr;
    decltype(&ippAddInteger) addInteger = nullptr;
    decltype(&cupsDoRequest) doRequest = nullptr;
    decltype(&ippFindAttribute) findAttribute = nullptr;
    decltype(&ippGetInteger) getInteger = nullptr;
    decltype(&ippGetBoolean) getBoolean = nullptr;
    decltype(&ippGetString) getString = nullptr;
    decltype(&ippDelete) del = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsGetResponse) getResponse = nullptr;
    decltype(&ippGetStatusCode) getStatusCode = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    decltype(&cupsSendRequest) sendRequest = nullptr;
    decltype(&cupsEncodeOptions2) encodeOptions = nullptr;
    decltype(&cupsUser) user = nullptr;
    decltype(&ippFirstAttribute) firstAttribute = nullptr;
    decltype(&ippGetCount) getCount = nullptr;
    decltype(&ippAddBoolean) addBoolean = nullptr;
    decltype(&ippNextAttribute) nextAttribute = nullptr;
    decltype(&ippGetName) getName = nullptr;
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&cupsGetDestMediaByName) getDestMediaByName = nullptr;
    decltype(&cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&pwgMediaForPWG) mediaForPwg = nullptr;
    decltype(&pwgMediaForLegacy) mediaForLegacy = nullptr;
    decltype(&pwgMediaForPPD) mediaForPpd = nullptr;
    QString error; // why it could not be loaded
};

QByteArray nombreBiblioteca = NombreBiblioteca;
std::mutex mutexBiblioteca;

// Loads the library once; the handle stays for the program's life (libcups keeps per-thread state). The
// tables are never destroyed, and never move: a thread that outlives the program's end, or that began
// before a test named another library, goes on with the table it took.
const Cups &cups() {
    static auto *cargadas = new std::map<QByteArray, Cups>;
    std::lock_guard l(mutexBiblioteca);
    const auto hay = cargadas->find(nombreBiblioteca);
    if (hay != cargadas->end()) return hay->second;
    const QByteArray biblioteca = nombreBiblioteca;
    return (*cargadas)[biblioteca] = [&biblioteca] {
        Cups r;
        void *h = dlopen(biblioteca.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            r.error = QString::fromLocal8Bit(dlerror());
            return r;
        }
        bool bien = true;
        auto toma = [&](auto &f, const char *nombre) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(h, nombre));
            if (!f && bien) {
                bien = false;
                r.error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(biblioteca), QString::fromLatin1(nombre));
            }
        };
        toma(r.server, "cupsServer");
        toma(r.port, "ippPort");
        toma(r.encryption, "cupsEncryption");
        toma(r.connect, "httpConnect2");
        toma(r.setTimeout, "httpSetTimeout");
        toma(r.close, "httpClose");
        toma(r.getFd, "httpGetFd");
        toma(r.flushWrite, "httpFlushWrite");
        toma(r.newRequest, "ippNewRequest");
        toma(r.addString, "ippAddString");
        toma(r.addStrings, "ippAddStrings");
        toma(r.addInteger, "ippAddInteger");
        toma(r.doRequest, "cupsDoRequest");
        toma(r.findAttribute, "ippFindAttribute");
        toma(r.getInteger, "ippGetInteger");
        toma(r.getBoolean, "ippGetBoolean");
        toma(r.getString, "ippGetString");
        toma(r.del, "ippDelete");
        toma(r.lastError, "cupsLastError");
        toma(r.lastErrorString, "cupsLastErrorString");
        toma(r.createJob, "cupsCreateJob");
        toma(r.startDocument, "cupsStartDocument");
        toma(r.writeRequestData, "cupsWriteRequestData");
        toma(r.getResponse, "cupsGetResponse");
        toma(r.getStatusCode, "ippGetStatusCode");
        toma(r.cancelJob, "cupsCancelJob2");
        toma(r.sendRequest, "cupsSendRequest");
        toma(r.encodeOptions, "cupsEncodeOptions2");
        toma(r.user, "cupsUser");
        toma(r.firstAttribute, "ippFirstAttribute");
        toma(r.getCount, "ippGetCount");
        toma(r.addBoolean, "ippAddBoolean");
        toma(r.nextAttribute, "ippNextAttribute");
        toma(r.getName, "ippGetName");
        toma(r.getNamedDest, "cupsGetNamedDest");
        toma(r.freeDests, "cupsFreeDests");
        toma(r.copyDestInfo, "cupsCopyDestInfo");
        toma(r.freeDestInfo, "cupsFreeDestInfo");
        toma(r.getDestMediaByName, "cupsGetDestMediaByName");
        toma(r.getDestMediaDefault, "cupsGetDestMediaDefault");
        toma(r.getOption, "cupsGetOption");
        toma(r.findDestDefault, "cupsFindDestDefault");
        toma(r.mediaForPwg, "pwgMediaForPWG");
        toma(r.mediaForLegacy, "pwgMediaForLegacy");
        toma(r.mediaForPpd, "pwgMediaForPPD");
        return r;
    }();
}

using Reloj = std::chrono::steady_clock;

// Where the print server is, as this thread's libcups names it (cupsSetServer, CUPS_SERVER, client.conf),
// and the library the call uses from its start to its end.
struct Servidor {
    const Cups *c = nullptr;
    QByteArray nombre;
    int puerto = 0;
    http_encryption_t cifrado = HTTP_ENCRYPTION_IF_REQUESTED;
    int limite = LimitePorOmision;
};
// The server of a call, or nothing when libcups cannot be loaded.
std::optional<Servidor> servidor() {
    const Cups &c = cups();
    if (!c.error.isEmpty()) return std::nullopt;
    return Servidor{&c, QByteArray(c.server()), c.port(), c.encryption(), limiteCola()};
}

// An answer of the server (or a request's start): the wait's deadline moves on.
void late() { lateDelHilo(); }

// A connection of its own for one call, owned by the thread that makes it. A request ends only when the
// server gives no sign of life for a whole bound: the wait that runs the call keeps that deadline on a
// duplicate of the socket (EsperaVentanas), so a slow server that keeps answering, or keeps taking a file, is
// waited for whatever the call's length. libcups's own wait is the whole bound too (a shorter one fails
// now and then an answer that comes in pieces, each later than that wait: it reads an IPP body without
// asking the callback); when it passes with nothing read or written, its callback lets the request go on
// only while the wait runs and saw the server alive, so a call that no wait keeps (a job's follower, or
// work the wait gave up on) ends by itself.
struct Conexion {
    const Cups &c;
    std::chrono::milliseconds limite;
    http_t *http = nullptr;
    bool rehusada = false; // the connection failed before the deadline: no server listens
    explicit Conexion(const Servidor &s) : c(*s.c), limite(s.limite), espera_(EsperaVentanas::delHilo()) {
        const auto desde = Reloj::now();
        http = c.connect(s.nombre.constData(), s.puerto, nullptr, AF_UNSPEC, s.cifrado, 1, int(limite.count()), nullptr);
        if (!http) {
            rehusada = Reloj::now() - desde < limite;
            return;
        }
        late();
        c.setTimeout(
            http, double(limite.count()) / 1000.0,
            [](http_t *, void *d) { return static_cast<Conexion *>(d)->sigue() ? 1 : 0; }, this);
        entrega();
    }
    // A new request: its bound starts now.
    void renueva() {
        entrega();
        late();
    }
    // The last request ended for want of a sign of life (the bound passed), not because the server closed.
    bool vencida() const { return vencida_ || (espera_ && espera_->cortada()); }
    ~Conexion() {
        if (espera_) espera_->suelta(this);
        if (http) c.close(http);
    }
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;

private:
    // A whole bound passed with nothing read or written: the wait that still runs decides (it shuts the
    // socket at its deadline); with none, or past it, the request ends.
    bool sigue() {
        if (espera_ && espera_->vigente() && !espera_->cortada() && Reloj::now() - espera_->ultimo() < 2 * limite)
            return true;
        vencida_ = true;
        return false;
    }
    // The wait gets a duplicate of the socket (anew when libcups reconnected on another one).
    void entrega() {
        if (!espera_ || !http) return;
        const int s = c.getFd(http);
        struct stat st {};
        if (s < 0 || ::fstat(s, &st) != 0) return;
        if (socket_ == st.st_ino) return;
        const int d = ::fcntl(s, F_DUPFD_CLOEXEC, 0);
        if (d < 0) return;
        socket_ = st.st_ino;
        espera_->vigila(this, d);
    }
    EsperaVentanas *espera_;
    ino_t socket_ = 0;
    bool vencida_ = false;
};

// Runs 'f' on a thread of its own, bounded (esperaConVentanas): nullopt when it did not end in time. 'tarde'
// gets its value, on the window thread, when it ends after that.
template <class R>
std::optional<R> acotado(std::function<R()> f, int limiteMs, std::function<void(const R &)> tarde = {}) {
    auto valor = std::make_shared<std::optional<R>>();
    std::function<void()> luego;
    if (tarde) luego = [valor, tarde] { tarde(**valor); };
    if (!esperaConVentanas([valor, f = std::move(f)] { *valor = f(); }, limiteMs, std::move(luego)))
        return std::nullopt;
    return std::move(*valor);
}

struct Nombre {
    QByteArray cola, instancia;
};
// Qt names a queue's instance after a slash; the print system takes them apart.
Nombre separa(const QString &cola) {
    const qsizetype barra = cola.indexOf('/');
    if (barra < 0) return {cola.toLocal8Bit(), {}};
    return {cola.left(barra).toLocal8Bit(), cola.mid(barra + 1).toLocal8Bit()};
}
QByteArray uriCola(const QByteArray &cola) {
    return "ipp://localhost/printers/" + QUrl::toPercentEncoding(QString::fromLocal8Bit(cola));
}

EstadoCola porError(ipp_status_t e) {
    switch (e) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return EstadoCola::NoAcepta;
    case IPP_STATUS_ERROR_NOT_FOUND: return EstadoCola::NoExiste;
    // libcups's own errors of a connection that failed or timed out.
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL: return EstadoCola::NoResponde;
    default: return EstadoCola::SinServicio;
    }
}

// An IPP request on the connection; the answer, or null with the state of the failure.
struct Respuesta {
    const Cups &c;
    ipp_t *ipp = nullptr;
    ipp_status_t estado = IPP_STATUS_OK;
    QString detalle;
    explicit Respuesta(const Cups &cups) : c(cups) {}
    ~Respuesta() {
        if (ipp) c.del(ipp);
    }
    Respuesta(const Respuesta &) = delete;
    Respuesta &operator=(const Respuesta &) = delete;
};
void pide(Conexion &k, ipp_t *pedido, Respuesta &r) {
    const Cups &c = r.c;
    k.renueva();
    r.ipp = c.doRequest(k.http, pedido, "/");
    r.estado = c.lastError();
    if (r.estado > IPP_STATUS_OK_CONFLICTING) r.detalle = QString::fromUtf8(c.lastErrorString());
    if (r.ipp) late();
}
ipp_t *pedidoCola(const Cups &c, ipp_op_t op, const QByteArray &cola, std::initializer_list<const char *> atributos) {
    ipp_t *p = c.newRequest(op);
    c.addString(p, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriCola(cola).constData());
    std::vector<const char *> a(atributos);
    c.addStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(a.size()), nullptr, a.data());
    return p;
}

struct Cola {
    EstadoCola estado = EstadoCola::NoResponde;
    QString mensaje; // printer-state-message
};
Cola leeCola(Conexion &conexion, const QByteArray &cola) {
    const Cups &c = conexion.c;
    Respuesta r(c);
    pide(conexion, pedidoCola(c, IPP_OP_GET_PRINTER_ATTRIBUTES, cola,
                          {"printer-state", "printer-is-accepting-jobs", "printer-state-message"}),
         r);
    if (r.estado == IPP_STATUS_ERROR_NOT_FOUND) return {EstadoCola::NoExiste, {}};
    if (!r.ipp) return {EstadoCola::NoResponde, {}};
    if (r.estado > IPP_STATUS_OK_CONFLICTING) return {porError(r.estado), r.detalle};
    Cola k{EstadoCola::Acepta, {}};
    if (ipp_attribute_t *m = c.findAttribute(r.ipp, "printer-state-message", IPP_TAG_TEXT))
        k.mensaje = QString::fromUtf8(c.getString(m, 0, nullptr));
    ipp_attribute_t *acepta = c.findAttribute(r.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t *estado = c.findAttribute(r.ipp, "printer-state", IPP_TAG_ENUM);
    if (acepta && !c.getBoolean(acepta, 0)) k.estado = EstadoCola::NoAcepta;
    else if (estado && c.getInteger(estado, 0) == IPP_PSTATE_STOPPED) k.estado = EstadoCola::Detenida;
    return k;
}
} // namespace

int limiteCola() { return limite > 0 ? limite : LimitePorOmision; }
void fijaLimiteCola(int milisegundos) { limite = milisegundos; }

QString faltaBibliotecaCups() { return cups().error; }
void fijaBibliotecaCups(const QByteArray &nombre) {
    std::lock_guard l(mutexBiblioteca);
    nombreBiblioteca = nombre.isEmpty() ? QByteArray(NombreBiblioteca) : nombre;
}

namespace {
std::mutex mutexPorOmision;
QString porOmisionDelServidor; // the default queue as the server last named it

// The user's default queue as lp takes it before it asks the server, read here without one (libcups reads
// it too, but names it only once the server knows the queue): LPDEST, PRINTER (PRINTER=lp is lp's, not a
// queue), the first "Default" line of the user's lpoptions, else of the system's (a queue, or a queue and
// its instance). For a message when the server never answered: a local read, with nothing to wait for.
QString porOmisionSinServidor() {
    for (const char *v : {"LPDEST", "PRINTER"})
        if (const QString d = qEnvironmentVariable(v).trimmed(); !d.isEmpty() && !(qstrcmp(v, "PRINTER") == 0 && d == "lp"))
            return d;
    const QString sistema = qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups"));
    for (const QString &ruta : {QDir::home().filePath(QStringLiteral(".cups/lpoptions")), sistema + QStringLiteral("/lpoptions")}) {
        // Only a plain file: a pipe or a device under that name would hold the window here.
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st;
        QByteArray texto;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            QFile f;
            if (f.open(fd, QIODevice::ReadOnly)) texto = f.read(1 << 20);
        }
        ::close(fd);
        for (const QByteArray &renglon : texto.split('\n')) {
            const QList<QByteArray> campos = renglon.simplified().split(' ');
            if (campos.size() >= 2 && campos[0].toLower() == "default")
                return QString::fromUtf8(campos[1]);
        }
    }
    return {};
}
// Whether the server answers on the connection: the default queue asked (and kept, as last heard).
EstadoCola preguntaPorOmision(Conexion &k) {
    if (!k.http) return k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde;
    const Cups &c = k.c;
    Respuesta r(c);
    ipp_t *p = c.newRequest(IPP_OP_CUPS_GET_DEFAULT);
    const char *a = "printer-name";
    c.addStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, &a);
    pide(k, p, r);
    if (!r.ipp) return EstadoCola::NoResponde;
    if (ipp_attribute_t *n = c.findAttribute(r.ipp, "printer-name", IPP_TAG_NAME)) {
        std::lock_guard l(mutexPorOmision);
        porOmisionDelServidor = QString::fromUtf8(c.getString(n, 0, nullptr));
    }
    return EstadoCola::Acepta;
}
} // namespace
QString colaPorOmisionConocida() {
    if (QString d = porOmisionSinServidor(); !d.isEmpty()) return d;
    std::lock_guard l(mutexPorOmision);
    return porOmisionDelServidor;
}

EstadoCola estadoCola(const QString &cola) {
    const auto s = servidor();
    if (!s) return EstadoCola::SinBiblioteca;
    const QByteArray nombre = separa(cola).cola;
    const auto r = acotado<EstadoCola>(
        [s = *s, nombre] {
            Conexion k(s);
            if (!k.http) return k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde;
            return leeCola(k, nombre).estado;
        },
        s->limite);
    return r.value_or(EstadoCola::NoResponde);
}

EstadoCola servidorResponde() {
    const auto s = servidor();
    if (!s) return EstadoCola::SinBiblioteca;
    const auto r = acotado<EstadoCola>(
        [s = *s] {
            Conexion k(s);
            return preguntaPorOmision(k);
        },
        s->limite);
    return r.value_or(EstadoCola::NoResponde);
}

namespace {
// How far a job's submission went, as the thread that sends it tells the window that waits for it, and
// whether that window gave up waiting (the thread then sends nothing more, and cancels what it made).
struct Etapas {
    enum : int { Antes, Pedido, Enviado }; // before Create-Job, Create-Job out, the whole file out
    std::atomic<int> etapa{Antes};
    std::atomic<bool> abandonado{false};
};

// Cancels a job on a connection of its own (the one that sent it may be broken).
void cancela(const Servidor &s, const QByteArray &cola, int trabajo) {
    Conexion k(s);
    if (!k.http) return;
    k.renueva();
    k.c.cancelJob(k.http, cola.constData(), trabajo, 0);
}

// A job asked for whose number never came back in time: the server may have made it, waiting for a file
// that will not follow. Ours is the user's job of this title made since it was asked for, held while its
// file is awaited (job-incoming) and with no document yet; a job another client made under the same
// title has its file. If more than one such job is seen, none is cancelled (which one is ours cannot be
// told). The request may reach the server after the look does: one more look follows a short wait.
void cancelaSinNumero(const Servidor &s, const QByteArray &cola, const QByteArray &titulo, time_t desde) {
    const Cups &c = *s.c;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        if (vuelta > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
        Conexion k(s);
        if (!k.http) return;
        k.renueva();
        ipp_t *p = pedidoCola(c, IPP_OP_GET_JOBS, cola,
                              {"job-id", "job-name", "job-state", "job-state-reasons", "time-at-creation",
                               "number-of-documents", "job-k-octets"});
        c.addString(p, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.user());
        c.addString(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        c.addBoolean(p, IPP_TAG_OPERATION, "my-jobs", 1);
        Respuesta r(c);
        pide(k, p, r);
        if (!r.ipp) return;
        // The answer lists each job's attributes as a group; the groups are parted by a nameless separator.
        struct Visto {
            int id = 0, estado = 0, documentos = -1, octetos = -1;
            bool llegando = false;
            QByteArray nombre;
            time_t creado = 0;
        };
        std::vector<Visto> vistos(1);
        for (ipp_attribute_t *a = c.firstAttribute(r.ipp); a; a = c.nextAttribute(r.ipp)) {
            const char *n = c.getName(a);
            if (!n) {
                vistos.emplace_back();
                continue;
            }
            const QByteArray nombre(n);
            Visto &v = vistos.back();
            if (nombre == "job-id") v.id = c.getInteger(a, 0);
            else if (nombre == "job-name") v.nombre = c.getString(a, 0, nullptr);
            else if (nombre == "job-state") v.estado = c.getInteger(a, 0);
            else if (nombre == "time-at-creation") v.creado = c.getInteger(a, 0);
            else if (nombre == "number-of-documents") v.documentos = c.getInteger(a, 0);
            else if (nombre == "job-k-octets") v.octetos = c.getInteger(a, 0);
            else if (nombre == "job-state-reasons")
                for (int i = 0; i < c.getCount(a); ++i)
                    if (qstrcmp(c.getString(a, i, nullptr), "job-incoming") == 0) v.llegando = true;
        }
        std::vector<int> nuestros;
        for (const Visto &v : vistos)
            if (v.id > 0 && v.nombre == titulo && v.estado == IPP_JSTATE_HELD && v.creado >= desde && v.llegando &&
                v.documentos <= 0 && v.octetos <= 0)
                nuestros.push_back(v.id);
        if (nuestros.size() > 1) {
            QStringList n;
            for (int t : nuestros) n << QString::number(t);
            qWarning("Print server: jobs %s may be left waiting for a file; none cancelled", qPrintable(n.join(", ")));
            return;
        }
        if (nuestros.size() == 1) {
            k.renueva();
            c.cancelJob(k.http, cola.constData(), nuestros.front(), 0);
            return;
        }
    }
}

// Whether the server went away (killed, ended) rather than froze, after a request on 'k' failed: it failed
// before its deadline, and a new connection is refused or closed at once, before its own.
bool servidorSeFue(const Servidor &s, const Conexion &k) {
    if (k.vencida()) return false;
    Conexion otra(s);
    if (!otra.http) return otra.rehusada;
    return preguntaPorOmision(otra) == EstadoCola::NoResponde && !otra.vencida();
}

// Whether the server still receives the job's file: it answers that the job is held only until its file
// has arrived (job-incoming).
bool recibeArchivo(Conexion &k, const QByteArray &cola, int trabajo) {
    const Cups &c = k.c;
    Respuesta r(c);
    ipp_t *p = pedidoCola(c, IPP_OP_GET_JOB_ATTRIBUTES, cola, {"job-state", "job-state-reasons"});
    c.addInteger(p, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", trabajo);
    pide(k, p, r);
    if (!r.ipp || r.estado > IPP_STATUS_OK_CONFLICTING) return false;
    ipp_attribute_t *estado = c.findAttribute(r.ipp, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t *razones = c.findAttribute(r.ipp, "job-state-reasons", IPP_TAG_KEYWORD);
    if (!estado || c.getInteger(estado, 0) != IPP_JSTATE_HELD || !razones) return false;
    for (int i = 0; i < c.getCount(razones); ++i)
        if (qstrcmp(c.getString(razones, i, nullptr), "job-incoming") == 0) return true;
    return false;
}

// While a job's file goes up and its answer is awaited, the server is asked about the job on a connection
// of its own, owned by a thread of its own: a server that answers that the job still receives its file is
// alive and taking ours, also when nothing moves on our socket (a relay or a tunnel in between takes the
// file into its own memory at once and passes it on slowly). A frozen or dead server answers nothing, and
// gives no sign of life this way. The look runs on alone once the submission ends; from then on it tells
// the wait nothing.
class VigiaSubida {
public:
    VigiaSubida(const Servidor &s, const QByteArray &cola, int trabajo) {
        EsperaVentanas *espera = EsperaVentanas::delHilo();
        if (!espera) return;
        estado_->espera = espera;
        const auto paso = std::max(std::chrono::milliseconds(100), std::chrono::milliseconds(s.limite / 4));
        std::thread([e = estado_, s, cola, trabajo, paso] {
            std::unique_ptr<Conexion> k;
            for (;;) {
                {
                    std::unique_lock l(e->m);
                    if (e->cv.wait_for(l, paso, [&e] { return !e->espera; })) return;
                }
                if (!k) k = std::make_unique<Conexion>(s);
                const bool vive = k->http && recibeArchivo(*k, cola, trabajo);
                if (!vive) {
                    k.reset();
                    continue;
                }
                std::lock_guard l(e->m);
                if (!e->espera) return;
                e->espera->late();
            }
        }).detach();
    }
    ~VigiaSubida() {
        {
            std::lock_guard l(estado_->m);
            estado_->espera = nullptr;
        }
        estado_->cv.notify_all();
    }
    VigiaSubida(const VigiaSubida &) = delete;
    VigiaSubida &operator=(const VigiaSubida &) = delete;

private:
    struct Estado {
        std::mutex m;
        std::condition_variable cv;
        EsperaVentanas *espera = nullptr; // the submission's wait, while the submission runs
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

// The job: asked for (Create-Job), then its file sent (Send-Document), each request bounded by itself. A
// job whose number came late, or whose file did not go whole, is cancelled: nothing of it prints. Only a
// job whose whole file went out and whose answer did not come may print unannounced.
EnvioCola envia(const Servidor &s, const QByteArray &cola, const QByteArray &ruta, const QByteArray &titulo,
                const OpcionesCups &opciones, Etapas &etapas) {
    std::vector<cups_option_t> o;
    o.reserve(size_t(opciones.size()));
    for (const auto &[n, v] : opciones)
        o.push_back({const_cast<char *>(n.constData()), const_cast<char *>(v.constData())});
    EnvioCola r;
    QFile archivo(QFile::decodeName(ruta));
    if (!archivo.open(QIODevice::ReadOnly)) {
        r.motivo = EstadoCola::SinServicio;
        r.detalle = archivo.errorString();
        return r;
    }
    Conexion k(s);
    if (!k.http) {
        r.motivo = k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde;
        return r;
    }
    const Cups &c = k.c;
    const QByteArray recurso = "/printers/" + cola;
    auto noResponde = [&r] {
        r.motivo = EstadoCola::NoResponde;
        r.detalle.clear();
    };
    // Create-Job, as cupsCreateJob makes it, sent and answered in two steps: whether it went out is known.
    ipp_t *pedido = c.newRequest(IPP_OP_CREATE_JOB);
    c.addString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriCola(cola).constData());
    c.addString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.user());
    if (!titulo.isEmpty()) c.addString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, titulo.constData());
    for (ipp_tag_t g : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION})
        c.encodeOptions(pedido, int(o.size()), o.empty() ? nullptr : o.data(), g);
    const time_t pedidoEn = time(nullptr) - 1;
    k.renueva();
    const http_status_t enviado = c.sendRequest(k.http, pedido, recurso.constData(), 0);
    c.del(pedido);
    if (enviado != HTTP_STATUS_CONTINUE && enviado != HTTP_STATUS_OK) {
        // It did not go out whole: no job was made.
        noResponde();
        return r;
    }
    etapas.etapa = Etapas::Pedido;
    Respuesta creado(c);
    creado.ipp = c.getResponse(k.http, recurso.constData());
    if (!creado.ipp) {
        // Its answer did not come in time: no file follows, and the job, if made, goes.
        noResponde();
        if (servidorSeFue(s, k)) r.motivo = EstadoCola::SinServidor;
        else cancelaSinNumero(s, cola, titulo, pedidoEn);
        return r;
    }
    late();
    if (c.getStatusCode(creado.ipp) > IPP_STATUS_OK_CONFLICTING) {
        r.motivo = porError(c.getStatusCode(creado.ipp));
        r.detalle = QString::fromUtf8(c.lastErrorString());
        return r;
    }
    ipp_attribute_t *id = c.findAttribute(creado.ipp, "job-id", IPP_TAG_INTEGER);
    const int trabajo = id ? c.getInteger(id, 0) : 0;
    if (trabajo <= 0) {
        r.motivo = EstadoCola::SinServicio;
        return r;
    }
    const VigiaSubida vigia(s, cola, trabajo);
    k.renueva();
    http_status_t h = etapas.abandonado ? HTTP_STATUS_ERROR
                                        : c.startDocument(k.http, cola.constData(), trabajo, titulo.constData(),
                                                          CUPS_FORMAT_AUTO, 1);
    // The file goes in small pieces, each handed to the socket as it is written. Once the socket's buffer
    // is full a piece goes only as the server takes bytes: each piece that went is a sign of life, also from
    // a server that takes a few hundred bytes a second (a frozen one fills the buffer at once, and then
    // none goes). What the buffer still holds at the end the wait sees drain (EsperaVentanas).
    QByteArray bloque(1024, Qt::Uninitialized);
    while (h == HTTP_STATUS_CONTINUE && !etapas.abandonado) {
        const qint64 n = archivo.read(bloque.data(), bloque.size());
        if (n <= 0) break;
        h = c.writeRequestData(k.http, bloque.constData(), size_t(n));
        if (h == HTTP_STATUS_CONTINUE && c.flushWrite(k.http) < 0) h = HTTP_STATUS_ERROR;
        if (h == HTTP_STATUS_CONTINUE) late();
    }
    const bool entero = h == HTTP_STATUS_CONTINUE && archivo.atEnd() && !etapas.abandonado;
    if (!entero) {
        // Its file did not go whole (or the window gave up on it): the job goes, and nothing prints.
        if (k.vencida() || etapas.abandonado || h == HTTP_STATUS_ERROR) noResponde();
        else r.motivo = EstadoCola::SinServicio;
        if (!etapas.abandonado && h == HTTP_STATUS_ERROR && servidorSeFue(s, k)) r.motivo = EstadoCola::SinServidor;
        else cancela(s, cola, trabajo);
        return r;
    }
    // The file's end, and the server's answer to it (cupsFinishDocument, whose status does not tell an
    // answer that never came).
    k.renueva();
    c.writeRequestData(k.http, nullptr, 0);
    etapas.etapa = Etapas::Enviado;
    r.trabajo = trabajo;
    Respuesta fin(c);
    fin.ipp = c.getResponse(k.http, recurso.constData());
    if (!fin.ipp) {
        // The whole file went out: the job may print. A server that went away meanwhile prints nothing
        // until it runs again; then the job may print, if it had taken the whole file. Bytes of it that
        // the server never acknowledged (still in our socket's send queue as it went) tell that it had
        // not: no job of it prints.
        const int s0 = c.getFd(k.http);
        int sinTomar = 0;
        if (s0 < 0 || ::ioctl(s0, SIOCOUTQ, &sinTomar) != 0) sinTomar = 0;
        noResponde();
        r.incierto = true;
        if (servidorSeFue(s, k)) {
            r.motivo = EstadoCola::SinServidor;
            if (sinTomar > 0) {
                r.incierto = false;
                r.trabajo = 0;
            }
        }
        return r;
    }
    late();
    if (c.getStatusCode(fin.ipp) <= IPP_STATUS_OK_CONFLICTING) return r;
    // The server refused the file: the job it made for it goes too, and nothing prints.
    r.motivo = porError(c.getStatusCode(fin.ipp));
    r.detalle = QString::fromUtf8(c.lastErrorString());
    cancela(s, cola, trabajo);
    r.trabajo = 0;
    return r;
}
} // namespace

EnvioCola enviaACola(const QString &cola, const QString &archivo, const QString &titulo,
                     const OpcionesCups &opciones, std::shared_ptr<void> dueno, std::function<void(int)> tarde) {
    EnvioCola r;
    const auto s = servidor();
    if (!s) {
        r.motivo = EstadoCola::SinBiblioteca;
        return r;
    }
    const QByteArray nombre = separa(cola).cola, ruta = QFile::encodeName(archivo), t = titulo.toLocal8Bit();
    std::function<void(const EnvioCola &)> luego;
    if (tarde) luego = [tarde](const EnvioCola &e) {
        if (e.trabajo > 0) tarde(e.trabajo);
    };
    auto etapas = std::make_shared<Etapas>();
    // The thread holds the file ('dueno') until it has sent it, or given up.
    const auto e = acotado<EnvioCola>(
        [s = *s, nombre, ruta, t, opciones, etapas, dueno = std::move(dueno)]() mutable {
            EnvioCola r = envia(s, nombre, ruta, t, opciones, *etapas);
            dueno.reset();
            return r;
        },
        s->limite, std::move(luego));
    if (e) return *e;
    // No sign of life from the server within the bound. Before the whole file went out nothing prints
    // (the thread sends no more, and cancels the job it made); after, the job may print.
    etapas->abandonado = true;
    r.motivo = EstadoCola::NoResponde;
    r.incierto = etapas->etapa == Etapas::Enviado;
    return r;
}

namespace {
// A queue's state as one answer describes it ('cola' empty: the server's default queue, which is kept as
// last heard).
PapelCola leeEstado(Conexion &k, const QByteArray &cola) {
    const Cups &c = k.c;
    PapelCola q;
    std::initializer_list<const char *> atributos = {"printer-name", "printer-state", "printer-is-accepting-jobs"};
    ipp_t *p;
    if (cola.isEmpty()) {
        p = c.newRequest(IPP_OP_CUPS_GET_DEFAULT);
        std::vector<const char *> a(atributos);
        c.addStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(a.size()), nullptr, a.data());
    } else
        p = pedidoCola(c, IPP_OP_GET_PRINTER_ATTRIBUTES, cola, atributos);
    Respuesta r(c);
    pide(k, p, r);
    if (r.estado == IPP_STATUS_ERROR_NOT_FOUND) {
        q.estado = EstadoCola::NoExiste;
        return q;
    }
    if (!r.ipp) return q; // NoResponde
    if (r.estado > IPP_STATUS_OK_CONFLICTING) {
        q.estado = porError(r.estado);
        return q;
    }
    q.estado = EstadoCola::Acepta;
    q.cola = QString::fromLocal8Bit(cola);
    if (ipp_attribute_t *n = c.findAttribute(r.ipp, "printer-name", IPP_TAG_NAME)) {
        q.cola = QString::fromUtf8(c.getString(n, 0, nullptr));
        if (cola.isEmpty()) {
            std::lock_guard l(mutexPorOmision);
            porOmisionDelServidor = q.cola;
        }
    }
    ipp_attribute_t *acepta = c.findAttribute(r.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ipp_attribute_t *estado = c.findAttribute(r.ipp, "printer-state", IPP_TAG_ENUM);
    if (acepta && !c.getBoolean(acepta, 0)) q.estado = EstadoCola::NoAcepta;
    else if (estado && c.getInteger(estado, 0) == IPP_PSTATE_STOPPED) q.estado = EstadoCola::Detenida;
    return q;
}
// The first queue the server lists, empty when it lists none (or does not answer).
QByteArray primeraCola(Conexion &k) {
    const Cups &c = k.c;
    ipp_t *p = c.newRequest(IPP_OP_CUPS_GET_PRINTERS);
    c.addInteger(p, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", 1);
    const char *nombre = "printer-name";
    c.addStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, &nombre);
    Respuesta r(c);
    pide(k, p, r);
    if (!r.ipp || r.estado > IPP_STATUS_OK_CONFLICTING) return {};
    ipp_attribute_t *n = c.findAttribute(r.ipp, "printer-name", IPP_TAG_NAME);
    return n ? QByteArray(c.getString(n, 0, nullptr)) : QByteArray();
}
} // namespace

namespace {
// What libcups's destination tells of the queue itself (its description and state), not options for its jobs.
bool describeLaCola(const QByteArray &n) {
    static const char *const propios[] = {"auth-info-required", "device-uri", "media-supported"};
    return n.startsWith("printer-") || n.startsWith("marker-") ||
           std::any_of(std::begin(propios), std::end(propios), [&n](const char *p) { return n == p; });
}

// The queue's destination as lp finds it (the user's and the system's lpoptions, its instance), on our
// connection: the options the user set for it, and its paper (the one those options name, else the
// queue's default) with its printable area. A paper the queue does not describe but libcups knows by name is
// taken without margins.
void leeDestino(Conexion &k, cups_dest_t *d, PapelCola &q) {
    const Cups &c = k.c;
    for (int i = 0; i < d->num_options; ++i)
        if (!describeLaCola(d->options[i].name))
            q.opciones.append(qMakePair(QByteArray(d->options[i].name), QByteArray(d->options[i].value)));
    const char *pedido = c.getOption("media", d->num_options, d->options);
    if (!pedido) pedido = c.getOption("PageSize", d->num_options, d->options);
    // A paper by any of its names (PWG, legacy, PPD): libcups's table of sizes.
    const auto porNombre = [&c](const char *n) {
        pwg_media_t *m = c.mediaForPwg(n);
        if (!m) m = c.mediaForLegacy(n);
        if (!m) m = c.mediaForPpd(n);
        return m;
    };
    cups_size_t t{};
    bool hay = false;
    if (cups_dinfo_t *info = c.copyDestInfo(k.http, d)) {
        late();
        // The paper the user named, as the queue describes it: cupsGetDestMediaByName takes PWG names only,
        // and lpoptions holds PPD ones ("Letter", "A4").
        const auto describe = [&](const char *n) {
            if (!n || qstrcmp(n, "unknown") == 0) return false;
            if (c.getDestMediaByName(k.http, d, info, n, CUPS_MEDIA_FLAGS_DEFAULT, &t)) return true;
            const pwg_media_t *m = porNombre(n);
            return m && m->pwg && c.getDestMediaByName(k.http, d, info, m->pwg, CUPS_MEDIA_FLAGS_DEFAULT, &t);
        };
        hay = describe(pedido);
        if (!hay) {
            // The queue's default paper is its media-default (cupsGetDestMediaDefault takes Letter for a
            // queue whose destination names none).
            ipp_attribute_t *omision = c.findDestDefault(k.http, d, info, "media");
            const char *nombre = omision ? c.getString(omision, 0, nullptr) : nullptr;
            if (describe(nombre)) {
                hay = true;
                // A paper the queue does not take (Letter on a receipt roll) gives way to the queue's own, as
                // the landed printing did; the job asks for that one.
                if (pedido)
                    q.opciones.removeIf([](const auto &o) { return o.first == "media" || o.first == "PageSize"; });
            } else if (!pedido && nombre && qstrcmp(nombre, "unknown") != 0)
                pedido = nombre;
        }
        c.freeDestInfo(info);
    }
    if (!hay && pedido) {
        if (pwg_media_t *m = porNombre(pedido)) {
            t = {};
            qstrncpy(t.media, m->pwg, sizeof t.media);
            t.width = m->width;
            t.length = m->length;
            hay = true;
        }
    }
    if (!hay || t.width <= 0 || t.length <= 0) return;
    q.medio = t.media;
    q.ancho = t.width;
    q.alto = t.length;
    q.izquierda = std::max(0, t.left);
    q.derecha = std::max(0, t.right);
    q.arriba = std::max(0, t.top);
    q.abajo = std::max(0, t.bottom);
}

EstadoCola estadoDeDestino(const Cups &c, const cups_dest_t *d) {
    const char *acepta = c.getOption("printer-is-accepting-jobs", d->num_options, d->options);
    const char *estado = c.getOption("printer-state", d->num_options, d->options);
    if (acepta && qstrcmp(acepta, "false") == 0) return EstadoCola::NoAcepta;
    if (estado && QByteArray(estado).toInt() == IPP_PSTATE_STOPPED) return EstadoCola::Detenida;
    return EstadoCola::Acepta;
}
} // namespace

PapelCola papelDeCola(const QString &elegida) {
    const auto s = servidor();
    if (!s) return {EstadoCola::SinBiblioteca};
    const Nombre e = separa(elegida);
    const auto r = acotado<PapelCola>(
        [s = *s, e] {
            Conexion k(s);
            if (!k.http) return PapelCola{k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde};
            const Cups &c = k.c;
            PapelCola q{EstadoCola::NoExiste};
            // The queue of the settings, when it exists (libcups would look for a missing one elsewhere).
            if (!e.cola.isEmpty()) q = leeEstado(k, e.cola);
            cups_dest_t *d = nullptr;
            if (q.estado == EstadoCola::NoExiste) {
                // The default as lp takes it: LPDEST, PRINTER, the user's and the system's lpoptions, the server's.
                k.renueva();
                if ((d = c.getNamedDest(k.http, nullptr, nullptr))) {
                    late();
                    q = PapelCola{estadoDeDestino(c, d), QString::fromUtf8(d->name)};
                    std::lock_guard l(mutexPorOmision);
                    porOmisionDelServidor = q.cola;
                } else {
                    q = leeEstado(k, {});
                    // No default anywhere: the first queue the server lists, as Qt's printer took.
                    if (q.estado == EstadoCola::NoExiste)
                        if (const QByteArray primera = primeraCola(k); !primera.isEmpty()) q = leeEstado(k, primera);
                }
            }
            if (!d && (q.estado == EstadoCola::Acepta || q.estado == EstadoCola::NoAcepta ||
                       q.estado == EstadoCola::Detenida)) {
                const bool deAjustes = !e.cola.isEmpty() && q.cola == QString::fromUtf8(e.cola);
                k.renueva();
                d = c.getNamedDest(k.http, q.cola.toUtf8().constData(),
                                   deAjustes && !e.instancia.isEmpty() ? e.instancia.constData() : nullptr);
            }
            if (d) {
                k.renueva();
                leeDestino(k, d, q);
                if (d->instance) q.cola += QLatin1Char('/') + QString::fromUtf8(d->instance);
                c.freeDests(1, d);
            }
            // An answer that did not come: a server that went away is told as one that does not run.
            if (q.estado == EstadoCola::NoResponde && servidorSeFue(s, k)) q.estado = EstadoCola::SinServidor;
            return q;
        },
        s->limite);
    return r.value_or(PapelCola{EstadoCola::NoResponde});
}

namespace {
constexpr int Seguimiento = 30000;
int seguidos = 0;

// One look at the job, on a worker thread.
SituacionTrabajo situacionTrabajo(const Servidor &servidor, const QByteArray &nombre, int trabajo) {
    Conexion k(servidor);
    if (!k.http) return {};
    const Cups &c = k.c;
    Respuesta r(c);
    ipp_t *p = pedidoCola(c, IPP_OP_GET_JOB_ATTRIBUTES, nombre,
                          {"job-state", "job-state-reasons", "job-printer-state-message"});
    c.addInteger(p, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", trabajo);
    pide(k, p, r);
    if (!r.ipp || r.estado > IPP_STATUS_OK_CONFLICTING) return {};
    ipp_attribute_t *estado = c.findAttribute(r.ipp, "job-state", IPP_TAG_ENUM);
    if (!estado) return {};
    SituacionTrabajo s;
    if (ipp_attribute_t *m = c.findAttribute(r.ipp, "job-printer-state-message", IPP_TAG_TEXT))
        s.detalle = QString::fromUtf8(c.getString(m, 0, nullptr));
    switch (ipp_jstate_t(c.getInteger(estado, 0))) {
    case IPP_JSTATE_HELD: {
        // A job whose file is still arriving is held only until it has arrived (job-incoming): it is on
        // its way, not held by the printer.
        s.estado = EstadoTrabajo::Retenido;
        if (ipp_attribute_t *m = c.findAttribute(r.ipp, "job-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < c.getCount(m); ++i)
                if (qstrcmp(c.getString(m, i, nullptr), "job-incoming") == 0) s.estado = EstadoTrabajo::EnCurso;
        break;
    }
    case IPP_JSTATE_STOPPED: s.estado = EstadoTrabajo::Detenido; break;
    case IPP_JSTATE_ABORTED: s.estado = EstadoTrabajo::Abortado; break;
    case IPP_JSTATE_CANCELED: s.estado = EstadoTrabajo::Cancelado; break;
    case IPP_JSTATE_COMPLETED: s.estado = EstadoTrabajo::Impreso; break;
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_PROCESSING: {
        // A queue that stops on its device's failure keeps the job pending behind it.
        const Cola q = leeCola(k, nombre);
        s.estado = q.estado == EstadoCola::Detenida ? EstadoTrabajo::Detenido : EstadoTrabajo::EnCurso;
        if (s.estado == EstadoTrabajo::Detenido && !q.mensaje.isEmpty()) s.detalle = q.mensaje;
        break;
    }
    }
    return s;
}

// The timer's object: each tick starts a look when none runs, and reads the last one's answer. It goes
// only once no look runs (the looks touch nothing of it but the shared answer).
class SeguidorTrabajo : public QObject {
public:
    SeguidorTrabajo(const Servidor &s, const QString &cola, int trabajo,
                    std::function<void(const SituacionTrabajo &)> avisa)
        : QObject(qApp), servidor_(s), cola_(separa(cola).cola), trabajo_(trabajo), avisa_(std::move(avisa)),
          fin_(Seguimiento) {
        ++seguidos;
        connect(&timer_, &QTimer::timeout, this, &SeguidorTrabajo::mira);
        timer_.start(250);
        mira();
    }

private:
    struct Mirada {
        std::mutex m;
        bool enCurso = false;
        std::optional<SituacionTrabajo> respuesta;
    };
    void mira() {
        std::optional<SituacionTrabajo> r;
        {
            std::lock_guard l(mirada_->m);
            if (mirada_->enCurso) return;
            r = std::exchange(mirada_->respuesta, std::nullopt);
        }
        if (r) {
            switch (r->estado) {
            case EstadoTrabajo::Retenido:
            case EstadoTrabajo::Detenido:
            case EstadoTrabajo::Abortado:
                termina();
                avisa_(*r);
                return;
            case EstadoTrabajo::Impreso:
            case EstadoTrabajo::Cancelado: termina(); return;
            case EstadoTrabajo::EnCurso:
            case EstadoTrabajo::Desconocido: break;
            }
        }
        if (fin_.hasExpired()) {
            termina();
            return;
        }
        mirada_->enCurso = true;
        std::thread([m = mirada_, s = servidor_, c = cola_, t = trabajo_] {
            SituacionTrabajo r = situacionTrabajo(s, c, t);
            std::lock_guard l(m->m);
            m->respuesta = r;
            m->enCurso = false;
        }).detach();
    }
    void termina() {
        if (!timer_.isActive()) return;
        timer_.stop();
        --seguidos;
        deleteLater();
    }
    QTimer timer_;
    std::shared_ptr<Mirada> mirada_ = std::make_shared<Mirada>();
    Servidor servidor_;
    QByteArray cola_;
    int trabajo_;
    std::function<void(const SituacionTrabajo &)> avisa_;
    QDeadlineTimer fin_;
};
} // namespace

void sigueTrabajo(const QString &cola, int trabajo, std::function<void(const SituacionTrabajo &)> avisa) {
    const auto s = servidor();
    if (!s || trabajo <= 0) return;
    new SeguidorTrabajo(*s, cola, trabajo, std::move(avisa));
}

int trabajosSeguidos() { return seguidos; }
