#include "cola_cups.h"

#include "base/window.h"

// Only for the types and prototypes: the functions are taken from the library loaded at the first print.
#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>

#include <chrono>
#include <algorithm>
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

// A connection of its own for one call: its connect, reads and writes give up at the call's deadline (a
// libcups wait asks the callback every tenth of a second whether to go on), so that the thread asking a
// frozen or slow server ends by itself, whatever the number of requests the call makes.
struct Conexion {
    const Cups &c;
    Reloj::time_point fin;
    http_t *http = nullptr;
    bool rehusada = false; // the connection failed before the deadline: no server listens
    Conexion(const Servidor &s, Reloj::time_point vence) : c(*s.c), fin(vence) {
        const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count());
        http = c.connect(s.nombre.constData(), s.puerto, nullptr, AF_UNSPEC, s.cifrado, 1, std::max(ms, 1), nullptr);
        if (!http) {
            rehusada = Reloj::now() < fin;
            return;
        }
        c.setTimeout(
            http, 0.1, [](http_t *, void *d) { return Reloj::now() < static_cast<Conexion *>(d)->fin ? 1 : 0; }, this);
    }
    bool vencida() const { return Reloj::now() >= fin; }
    ~Conexion() {
        if (http) c.close(http);
    }
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;
};
Reloj::time_point venceEn(const Servidor &s) { return Reloj::now() + std::chrono::milliseconds(s.limite); }

// Runs 'f' on a thread of its own, bounded (esperaEnHilo): nullopt when it did not end in time. 'tarde'
// gets its value, on the window thread, when it ends after that.
template <class R>
std::optional<R> acotado(std::function<R()> f, int limiteMs, std::function<void(const R &)> tarde = {}) {
    auto valor = std::make_shared<std::optional<R>>();
    std::function<void()> luego;
    if (tarde) luego = [valor, tarde] { tarde(**valor); };
    // The call gives up by its own deadline; the wait gives it a little more, so that its answer is read.
    if (!esperaEnHilo([valor, f = std::move(f)] { *valor = f(); }, limiteMs + 1000, std::move(luego)))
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
void pide(http_t *http, ipp_t *pedido, Respuesta &r) {
    const Cups &c = r.c;
    r.ipp = c.doRequest(http, pedido, "/");
    r.estado = c.lastError();
    if (r.estado > IPP_STATUS_OK_CONFLICTING) r.detalle = QString::fromUtf8(c.lastErrorString());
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
Cola leeCola(const Cups &c, http_t *http, const QByteArray &cola) {
    Respuesta r(c);
    pide(http, pedidoCola(c, IPP_OP_GET_PRINTER_ATTRIBUTES, cola,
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

bool esperaEnHilo(std::function<void()> trabajo, int limiteMs, std::function<void()> tarde) {
    struct Estado {
        std::mutex m;
        std::condition_variable cv;
        bool listo = false, abandonado = false;
    };
    auto e = std::make_shared<Estado>();
    std::thread([e, trabajo = std::move(trabajo), tarde = std::move(tarde)]() mutable {
        trabajo();
        bool avisa;
        {
            std::lock_guard l(e->m);
            e->listo = true;
            avisa = e->abandonado && tarde;
            e->cv.notify_all();
        }
        if (avisa && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(tarde), Qt::QueuedConnection);
    }).detach();
    const QDeadlineTimer vence(limiteMs);
    bool cursor = false, listo = false;
    for (;;) {
        {
            std::unique_lock l(e->m);
            e->cv.wait_for(l, std::chrono::milliseconds(5), [&] { return e->listo; });
            listo = e->listo;
            if (listo || vence.hasExpired()) {
                e->abandonado = !listo;
                break;
            }
        }
        if (!cursor && qApp) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            cursor = true;
        }
        dejaCorrerVentanas();
    }
    if (cursor) QGuiApplication::restoreOverrideCursor();
    return listo;
}

namespace {
std::mutex mutexPorOmision;
QString porOmisionDelServidor; // the default queue as the server last named it

// The user's own default queue, as libcups reads it without the server.
QString porOmisionDelUsuario() {
    for (const char *v : {"LPDEST", "PRINTER"})
        if (const QString d = qEnvironmentVariable(v).trimmed(); !d.isEmpty()) return d;
    QFile f(QDir::home().filePath(QStringLiteral(".cups/lpoptions")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
        const QList<QByteArray> campos = f.readLine().simplified().split(' ');
        if (campos.size() >= 2 && campos[0].toLower() == "default") return QString::fromLocal8Bit(campos[1]).section('/', 0, 0);
    }
    return {};
}
} // namespace

QString colaPorOmisionConocida() {
    {
        std::lock_guard l(mutexPorOmision);
        if (!porOmisionDelServidor.isEmpty()) return porOmisionDelServidor;
    }
    return porOmisionDelUsuario();
}

EstadoCola estadoCola(const QString &cola) {
    const auto s = servidor();
    if (!s) return EstadoCola::SinBiblioteca;
    const QByteArray nombre = separa(cola).cola;
    const auto r = acotado<EstadoCola>(
        [s = *s, nombre] {
            Conexion k(s, venceEn(s));
            if (!k.http) return k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde;
            return leeCola(k.c, k.http, nombre).estado;
        },
        s->limite);
    return r.value_or(EstadoCola::NoResponde);
}

EstadoCola servidorResponde() {
    const auto s = servidor();
    if (!s) return EstadoCola::SinBiblioteca;
    const auto r = acotado<EstadoCola>(
        [s = *s] {
            Conexion k(s, venceEn(s));
            if (!k.http) return k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde;
            const Cups &c = k.c;
            Respuesta r(c);
            ipp_t *p = c.newRequest(IPP_OP_CUPS_GET_DEFAULT);
            const char *a = "printer-name";
            c.addStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, &a);
            pide(k.http, p, r);
            if (!r.ipp) return EstadoCola::NoResponde;
            if (ipp_attribute_t *n = c.findAttribute(r.ipp, "printer-name", IPP_TAG_NAME)) {
                std::lock_guard l(mutexPorOmision);
                porOmisionDelServidor = QString::fromUtf8(c.getString(n, 0, nullptr));
            }
            return EstadoCola::Acepta;
        },
        s->limite);
    return r.value_or(EstadoCola::NoResponde);
}

namespace {
// The job: asked for (Create-Job), then its file sent (Send-Document), against the call's one deadline.
// Once the job was asked for, a connection that fails or a deadline that passes leaves its outcome
// unknown: the server may have made it, and print it.
EnvioCola envia(const Servidor &s, const QByteArray &cola, const QByteArray &ruta, const QByteArray &titulo,
                const OpcionesCups &opciones) {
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
    Conexion k(s, venceEn(s));
    if (!k.http) {
        r.motivo = k.rehusada ? EstadoCola::SinServidor : EstadoCola::NoResponde;
        return r;
    }
    const Cups &c = k.c;
    auto fallo = [&] {
        const ipp_status_t e = c.lastError();
        r.motivo = porError(e);
        r.detalle = QString::fromUtf8(c.lastErrorString());
        if (k.vencida() || r.motivo == EstadoCola::NoResponde) {
            r.motivo = EstadoCola::NoResponde;
            r.incierto = true;
            r.detalle.clear();
        }
    };
    const int trabajo = c.createJob(k.http, cola.constData(), titulo.constData(), int(o.size()),
                                    o.empty() ? nullptr : o.data());
    if (trabajo <= 0) {
        fallo();
        return r;
    }
    r.trabajo = trabajo;
    http_status_t h = c.startDocument(k.http, cola.constData(), trabajo, titulo.constData(), CUPS_FORMAT_AUTO, 1);
    QByteArray bloque(64 * 1024, Qt::Uninitialized);
    while (h == HTTP_STATUS_CONTINUE) {
        const qint64 n = archivo.read(bloque.data(), bloque.size());
        if (n <= 0) break;
        h = c.writeRequestData(k.http, bloque.constData(), size_t(n));
    }
    const bool entero = h == HTTP_STATUS_CONTINUE && archivo.atEnd();
    // The file's end, and the server's answer to it (cupsFinishDocument, whose status does not tell an
    // answer that never came).
    if (h == HTTP_STATUS_CONTINUE) c.writeRequestData(k.http, nullptr, 0);
    Respuesta fin(c);
    fin.ipp = c.getResponse(k.http, ("/printers/" + cola).constData());
    if (fin.ipp && entero && c.getStatusCode(fin.ipp) <= IPP_STATUS_OK_CONFLICTING) return r;
    fallo();
    if (!fin.ipp) {
        r.motivo = EstadoCola::NoResponde;
        r.incierto = true;
        r.detalle.clear();
    }
    if (!r.incierto) {
        // The server refused the file: the job it made for it goes too, and nothing prints.
        c.cancelJob(k.http, cola.constData(), trabajo, 0);
        r.trabajo = 0;
    }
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
    // The thread holds the file ('dueno') until it has sent it, or given up.
    const auto e = acotado<EnvioCola>(
        [s = *s, nombre, ruta, t, opciones, dueno = std::move(dueno)]() mutable {
            EnvioCola r = envia(s, nombre, ruta, t, opciones);
            dueno.reset();
            return r;
        },
        s->limite, std::move(luego));
    if (e) return *e;
    r.motivo = EstadoCola::NoResponde;
    r.incierto = true;
    return r;
}

namespace {
constexpr int Seguimiento = 30000;
int seguidos = 0;

// One look at the job, on a worker thread.
SituacionTrabajo situacionTrabajo(const Servidor &servidor, const QByteArray &nombre, int trabajo) {
    Conexion k(servidor, venceEn(servidor));
    if (!k.http) return {};
    const Cups &c = k.c;
    Respuesta r(c);
    ipp_t *p = pedidoCola(c, IPP_OP_GET_JOB_ATTRIBUTES, nombre, {"job-state", "job-printer-state-message"});
    c.addInteger(p, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", trabajo);
    pide(k.http, p, r);
    if (!r.ipp || r.estado > IPP_STATUS_OK_CONFLICTING) return {};
    ipp_attribute_t *estado = c.findAttribute(r.ipp, "job-state", IPP_TAG_ENUM);
    if (!estado) return {};
    SituacionTrabajo s;
    if (ipp_attribute_t *m = c.findAttribute(r.ipp, "job-printer-state-message", IPP_TAG_TEXT))
        s.detalle = QString::fromUtf8(c.getString(m, 0, nullptr));
    switch (ipp_jstate_t(c.getInteger(estado, 0))) {
    case IPP_JSTATE_HELD: s.estado = EstadoTrabajo::Retenido; break;
    case IPP_JSTATE_STOPPED: s.estado = EstadoTrabajo::Detenido; break;
    case IPP_JSTATE_ABORTED: s.estado = EstadoTrabajo::Abortado; break;
    case IPP_JSTATE_CANCELED: s.estado = EstadoTrabajo::Cancelado; break;
    case IPP_JSTATE_COMPLETED: s.estado = EstadoTrabajo::Impreso; break;
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_PROCESSING: {
        // A queue that stops on its device's failure keeps the job pending behind it.
        const Cola q = leeCola(c, k.http, nombre);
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
