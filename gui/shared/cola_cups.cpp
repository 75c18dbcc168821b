#include "cola_cups.h"

#include "base/window.h"

// Only for the types and prototypes: the functions are taken from the library loaded at the first print.
#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>

#include <chrono>
#include <map>
#include <condition_variable>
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
    decltype(&cupsPrintFile2) printFile = nullptr;
    QString error; // why it could not be loaded
};

QByteArray nombreBiblioteca = NombreBiblioteca;
std::mutex mutexBiblioteca;

// Loads the library once; the handle stays for the program's life (libcups keeps per-thread state).
const Cups &cups() {
    static std::map<QByteArray, Cups> cargadas;
    std::lock_guard l(mutexBiblioteca);
    const auto hay = cargadas.find(nombreBiblioteca);
    if (hay != cargadas.end()) return hay->second;
    const QByteArray biblioteca = nombreBiblioteca;
    return cargadas[biblioteca] = [&biblioteca] {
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
        toma(r.printFile, "cupsPrintFile2");
        return r;
    }();
}
bool hayCups() { return cups().error.isEmpty(); }

// Where the print server is, as this thread's libcups names it (cupsSetServer, CUPS_SERVER, client.conf).
struct Servidor {
    QByteArray nombre;
    int puerto = 0;
    http_encryption_t cifrado = HTTP_ENCRYPTION_IF_REQUESTED;
    int limite = LimitePorOmision;
};
Servidor servidor() {
    const Cups &c = cups();
    return {QByteArray(c.server()), c.port(), c.encryption(), limiteCola()};
}

// A connection of its own whose connect, reads and writes give up after the bound, so that the thread
// asking a frozen server ends by itself.
struct Conexion {
    http_t *http = nullptr;
    explicit Conexion(const Servidor &s) {
        const Cups &c = cups();
        http = c.connect(s.nombre.constData(), s.puerto, nullptr, AF_UNSPEC, s.cifrado, 1, s.limite, nullptr);
        if (http) c.setTimeout(http, s.limite / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
    }
    ~Conexion() {
        if (http) cups().close(http);
    }
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;
};

// Runs 'f' on a thread of its own and waits for it with the windows running and the wait cursor shown,
// at most the bound (and a little more, for the libcups bound inside to act first): nullopt when it did
// not end in time. The thread then runs on alone and ends by its own bound.
template <class R> std::optional<R> acotado(std::function<R()> f, int limiteMs) {
    struct Estado {
        std::mutex m;
        std::condition_variable cv;
        std::optional<R> valor;
    };
    auto e = std::make_shared<Estado>();
    std::thread([e, f = std::move(f)] {
        R r = f();
        std::lock_guard l(e->m);
        e->valor = std::move(r);
        e->cv.notify_all();
    }).detach();
    const QDeadlineTimer vence(limiteMs + 1000);
    bool cursor = false;
    std::optional<R> r;
    for (;;) {
        {
            std::unique_lock l(e->m);
            e->cv.wait_for(l, std::chrono::milliseconds(5), [&] { return e->valor.has_value(); });
            if (e->valor || vence.hasExpired()) {
                r = e->valor;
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
    return r;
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
    ipp_t *ipp = nullptr;
    ipp_status_t estado = IPP_STATUS_OK;
    QString detalle;
    ~Respuesta() {
        if (ipp) cups().del(ipp);
    }
};
void pide(http_t *http, ipp_t *pedido, Respuesta &r) {
    const Cups &c = cups();
    r.ipp = c.doRequest(http, pedido, "/");
    r.estado = c.lastError();
    if (r.estado > IPP_STATUS_OK_CONFLICTING) r.detalle = QString::fromUtf8(c.lastErrorString());
}
ipp_t *pedidoCola(ipp_op_t op, const QByteArray &cola, std::initializer_list<const char *> atributos) {
    const Cups &c = cups();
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
Cola leeCola(http_t *http, const QByteArray &cola) {
    const Cups &c = cups();
    Respuesta r;
    pide(http, pedidoCola(IPP_OP_GET_PRINTER_ATTRIBUTES, cola,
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

EstadoCola estadoCola(const QString &cola) {
    if (!hayCups()) return EstadoCola::SinBiblioteca;
    const Servidor s = servidor();
    const QByteArray nombre = separa(cola).cola;
    const auto r = acotado<EstadoCola>(
        [s, nombre] {
            Conexion k(s);
            return k.http ? leeCola(k.http, nombre).estado : EstadoCola::NoResponde;
        },
        s.limite);
    return r.value_or(EstadoCola::NoResponde);
}

EstadoCola servidorResponde() {
    if (!hayCups()) return EstadoCola::SinBiblioteca;
    const Servidor s = servidor();
    const auto r = acotado<EstadoCola>(
        [s] {
            Conexion k(s);
            // A server that is not there at all says so at once: only one that takes the connection
            // and then says nothing is silent.
            if (!k.http) return EstadoCola::Acepta;
            Respuesta r;
            const Cups &c = cups();
            ipp_t *p = c.newRequest(IPP_OP_CUPS_GET_DEFAULT);
            const char *a = "printer-name";
            c.addStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, &a);
            pide(k.http, p, r);
            return r.ipp ? EstadoCola::Acepta : EstadoCola::NoResponde;
        },
        s.limite);
    return r.value_or(EstadoCola::NoResponde);
}

EnvioCola enviaACola(const QString &cola, const QString &archivo, const QString &titulo,
                     const OpcionesCups &opciones) {
    EnvioCola r;
    if (!hayCups()) {
        r.motivo = EstadoCola::SinBiblioteca;
        return r;
    }
    const Servidor s = servidor();
    const QByteArray nombre = separa(cola).cola, ruta = QFile::encodeName(archivo), t = titulo.toLocal8Bit();
    const auto e = acotado<EnvioCola>(
        [s, nombre, ruta, t, opciones] {
            std::vector<cups_option_t> o;
            o.reserve(size_t(opciones.size()));
            for (const auto &[n, v] : opciones)
                o.push_back({const_cast<char *>(n.constData()), const_cast<char *>(v.constData())});
            EnvioCola r;
            Conexion k(s);
            if (!k.http) {
                r.motivo = EstadoCola::NoResponde;
                return r;
            }
            const Cups &c = cups();
            r.trabajo = c.printFile(k.http, nombre.constData(), ruta.constData(), t.constData(), int(o.size()),
                                    o.empty() ? nullptr : o.data());
            if (r.trabajo <= 0) {
                r.trabajo = 0;
                r.motivo = porError(c.lastError());
                r.detalle = QString::fromUtf8(c.lastErrorString());
            }
            return r;
        },
        s.limite);
    if (e) return *e;
    r.motivo = EstadoCola::NoResponde;
    return r;
}

namespace {
constexpr int SeguimientoPorOmision = 30000;
int seguimiento = 0;

// One look at the job, on a worker thread.
SituacionTrabajo situacionTrabajo(const Servidor &servidor, const QByteArray &nombre, int trabajo) {
    const Cups &c = cups();
    Conexion k(servidor);
    if (!k.http) return {};
    Respuesta r;
    ipp_t *p = pedidoCola(IPP_OP_GET_JOB_ATTRIBUTES, nombre, {"job-state", "job-printer-state-message"});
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
        const Cola q = leeCola(k.http, nombre);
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
    SeguidorTrabajo(const QString &cola, int trabajo, std::function<void(const SituacionTrabajo &)> avisa)
        : QObject(qApp), servidor_(servidor()), cola_(separa(cola).cola), trabajo_(trabajo), avisa_(std::move(avisa)),
          fin_(seguimiento > 0 ? seguimiento : SeguimientoPorOmision) {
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
        timer_.stop();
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
    if (!hayCups() || trabajo <= 0) return;
    new SeguidorTrabajo(cola, trabajo, std::move(avisa));
}

void fijaSeguimientoTrabajo(int milisegundos) { seguimiento = milisegundos; }
