/*
 * A scripted proxy in front of a real IPP server. It listens on a Unix socket in its folder or on
 * a loopback TCP port, points CUPS_SERVER and libcups at itself, and either relays each client
 * connection to the real socket or swallows it, depending on the mode. One thread accepts
 * connections and starts one thread per connection. Each of those parses the client's HTTP stream
 * with Lector to learn which IPP operations it carries, counts and keeps them, and holds, delays,
 * throttles or drops traffic as the test's setters ask. The settings and counters share m_ and
 * cv_, and a byte on the pipe aviso_ wakes every poll when the server falls or goes away.
 */
#include "servidor_guionado.h"

#include <cups/cups.h>

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

namespace {
// Fills a Unix address; false when the path and its terminating zero would not fit.
bool direccion(const QByteArray &ruta, sockaddr_un &a) {
    a = {};
    a.sun_family = AF_UNIX;
    if (size_t(ruta.size()) >= sizeof a.sun_path) return false;
    memcpy(a.sun_path, ruta.constData(), size_t(ruta.size()));
    return true;
}

// Returns a connected socket to the real server, or -1 on any failure.
int conecta(const QByteArray &ruta) {
    sockaddr_un a;
    if (!direccion(ruta, a)) return -1;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Loops over partial sends until all n bytes go. MSG_NOSIGNAL makes a closed peer give an error
// instead of SIGPIPE, and an error or a zero return gives false.
bool enviaTodo(int s, const char *d, qsizetype n) {
    while (n > 0) {
        const ssize_t k = ::send(s, d, size_t(n), MSG_NOSIGNAL);
        if (k <= 0) return false;
        d += k;
        n -= k;
    }
    return true;
}

// Where each HTTP request of a connection ends, and the IPP operation it carries (0 for none): the body's
// length, or its chunks.
class Lector {
public:
    // Feeds raw bytes through a state machine and appends, for each request completed within them,
    // its operation to hechos and the saved start of its body to cuerpos; bytes of an unfinished
    // part stay in b_ for the next call.
    void da(const char *d, qsizetype n, std::vector<int> &hechos, std::vector<QByteArray> &cuerpos) {
        b_.append(d, n);
        for (;;) {
            switch (estado_) {
            case Cabecera: {
                // Header names are matched after the whole header block is lowercased, so
                // Content-Length and content-length both count.
                const qsizetype i = b_.indexOf("\r\n\r\n");
                if (i < 0) return;
                const QByteArray h = b_.left(i).toLower();
                b_.remove(0, i + 4);
                inicio_.clear();
                if (h.contains("transfer-encoding: chunked")) {
                    estado_ = TamTrozo;
                    break;
                }
                resta_ = 0;
                // 15 is the length of "content-length:", so "content-length: 120\r\n" gives resta_
                // 120. A request with no length, or a zero one, ends at its header with operation
                // 0.
                if (const qsizetype l = h.indexOf("content-length:"); l >= 0) {
                    const qsizetype f = h.indexOf("\r\n", l);
                    resta_ = h.mid(l + 15, f < 0 ? -1 : f - l - 15).trimmed().toLongLong();
                }
                if (resta_ == 0) termina(hechos, cuerpos);
                else estado_ = Cuerpo;
                break;
            }
            case Cuerpo:
            case Trozo: {
                if (b_.isEmpty()) return;
                // Takes the smaller of what remains of the body or chunk and what is buffered; of
                // a body, only the first Guardado bytes are kept.
                const qsizetype k = std::min<qint64>(resta_, b_.size());
                if (inicio_.size() < Guardado) inicio_ += b_.left(std::min<qsizetype>(k, Guardado - inicio_.size()));
                b_.remove(0, k);
                resta_ -= k;
                if (resta_ > 0) return;
                // A chunk's data is followed by its CRLF (FinTrozo), then by the next size line.
                if (estado_ == Trozo) {
                    estado_ = FinTrozo;
                } else {
                    termina(hechos, cuerpos);
                    estado_ = Cabecera;
                }
                break;
            }
            case FinTrozo:
                if (b_.size() < 2) return;
                b_.remove(0, 2);
                estado_ = TamTrozo;
                break;
            case TamTrozo: {
                const qsizetype i = b_.indexOf("\r\n");
                if (i < 0) return;
                // The size is hexadecimal and comes before any extension after ';', so "1a;x=y"
                // gives 26. Size 0 marks the last chunk, which trailer lines follow.
                resta_ = b_.left(i).split(';').value(0).trimmed().toLongLong(nullptr, 16);
                b_.remove(0, i + 2);
                estado_ = resta_ == 0 ? Cola : Trozo;
                break;
            }
            case Cola: {
                const qsizetype i = b_.indexOf("\r\n");
                if (i < 0) return;
                b_.remove(0, i + 2);
                // An empty line (CRLF at position 0) ends the trailer and the request; other
                // trailer lines are dropped.
                if (i == 0) {
                    termina(hechos, cuerpos);
                    estado_ = Cabecera;
                }
                break;
            }
            }
        }
    }

    // The operation of the request whose body is being read now (0 between requests or before its
    // operation is known).
    int enCuerpo() const { return estado_ == Cabecera ? 0 : operacion(); }

private:
    static constexpr qsizetype Guardado = 1 << 16; // what is kept of a request's body
    // An IPP request body starts with a two-byte version and then the two-byte operation id,
    // big-endian; fewer than 4 bytes gives 0.
    int operacion() const { return inicio_.size() >= 4 ? (uchar(inicio_[2]) << 8) | uchar(inicio_[3]) : 0; }
    void termina(std::vector<int> &hechos, std::vector<QByteArray> &cuerpos) const {
        hechos.push_back(operacion());
        cuerpos.push_back(inicio_);
    }
    enum { Cabecera, Cuerpo, TamTrozo, Trozo, FinTrozo, Cola } estado_ = Cabecera;
    QByteArray b_, inicio_;
    qint64 resta_ = 0;
};
} // namespace

// Every failure returns early with escucha_ at -1: no thread starts, CUPS_SERVER is untouched, and
// the destructor skips the restore.
ServidorGuionado::ServidorGuionado(const QString &real, Modo modo, Via via)
    : real_(QFile::encodeName(real)), modo_(modo) {
    // aviso_ is the wake pipe: one byte written to it makes every poll on its read end return.
    if (::pipe2(aviso_, O_CLOEXEC) != 0) return;
    int s = -1;
    if (via == Via::Unix) {
        sockaddr_un a;
        if (!direccion(QFile::encodeName(socket()), a)) return;
        s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(s, 64) != 0) {
            ::close(s);
            return;
        }
    } else {
        s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return;
        const int buffer = 4096; // taken by the connections it accepts
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        // Binding to port 0 lets the kernel pick a port, and getsockname reads it back for
        // socket().
        if (::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0 ||
            ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(s, 64) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &largo) != 0) {
            ::close(s);
            return;
        }
        puerto_ = ntohs(a.sin_port);
    }
    escucha_ = s;
    // The acceptor is the first element of hilos_, which the destructor relies on when it joins
    // the threads.
    hilos_.emplace_back([this] { acepta(); });
    habiaServidor_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    servidorAnterior_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
    cupsSetServer(QFile::encodeName(socket()).constData());
}

// Restores the environment only if the constructor got as far as listening. Setting fin_ and
// notifying cv_ wakes every thread waiting on the condition, and the byte on the pipe wakes those
// blocked in poll.
ServidorGuionado::~ServidorGuionado() {
    if (escucha_ >= 0) {
        if (habiaServidor_) qputenv("CUPS_SERVER", servidorAnterior_);
        else qunsetenv("CUPS_SERVER");
        cupsSetServer(habiaServidor_ ? servidorAnterior_.constData() : nullptr);
    }
    {
        std::lock_guard l(m_);
        fin_ = true;
    }
    cv_.notify_all();
    if (aviso_[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = ::write(aviso_[1], &c, 1);
    }
    // The first thread takes connections: once it ended, no other one starts.
    if (!hilos_.empty()) hilos_.front().join();
    // Joined after the acceptor without the lock, since hilos_ no longer grows once acepta has
    // returned.
    for (size_t i = 1; i < hilos_.size(); ++i) hilos_[i].join();
    // The acceptor may already have closed the socket after a fall; escuchaCerrada_ keeps it from
    // being closed twice.
    if (escucha_ >= 0 && !escuchaCerrada_) ::close(escucha_);
    for (int f : aviso_)
        if (f >= 0) ::close(f);
}

// puerto_ is set only on the TCP path, so a nonzero port selects the TCP form.
QString ServidorGuionado::socket() const {
    return puerto_ > 0 ? QStringLiteral("127.0.0.1:%1").arg(puerto_) : carpeta_.filePath("guion.sock");
}

// Marks the server as fallen and wakes everything: the acceptor closes the listening socket, and
// each connection thread leaves its loop and closes its client. The byte is never read, so the
// pipe stays readable and every later poll on it returns as well.
void ServidorGuionado::cae() {
    std::lock_guard l(m_);
    caido_ = true;
    const char c = 0;
    [[maybe_unused]] const ssize_t e = ::write(aviso_[1], &c, 1);
    cv_.notify_all();
}

// The setters only record values under m_; connection threads read them at each step, so a change
// affects traffic still to come, not a wait already begun.
void ServidorGuionado::retrasa(int ms) {
    std::lock_guard l(m_);
    retrasoTodos_ = ms;
}

// A delay set for one operation overrides the one for all operations (see retrasoDe).
void ServidorGuionado::retrasa(int operacion, int ms) {
    std::lock_guard l(m_);
    retrasos_[operacion] = ms;
}

// Delays every read from the real server, interim answers included, and takes precedence over the
// per-operation delays.
void ServidorGuionado::retrasaCadaLectura(int ms) {
    std::lock_guard l(m_);
    cadaLectura_ = ms;
}

// Connections that wake after this stop relaying and wait in silence until destruction.
void ServidorGuionado::detiene() {
    {
        std::lock_guard l(m_);
        detenido_ = true;
    }
    cv_.notify_all();
}

// 0 turns it off; the connection that completes a request with this operation counts it and then
// makes the server fall.
void ServidorGuionado::caeTras(int operacion) {
    std::lock_guard l(m_);
    caeTras_ = operacion;
}

// Throttles only the bodies of Send-Document requests, in pieces of a tenth of the rate clamped to
// 1..4096 bytes: at 2000 bytes/s, that is 200-byte pieces every 100 ms.
void ServidorGuionado::subeLento(int bytesPorSegundo) {
    std::lock_guard l(m_);
    subida_ = bytesPorSegundo;
}

// With a throttle set, the client's data is read at full speed instead, and only the forwarding to
// the real server is slowed.
void ServidorGuionado::acopia() {
    std::lock_guard l(m_);
    acopia_ = true;
}

int ServidorGuionado::pedidos(int operacion) const {
    std::lock_guard l(m_);
    const auto i = pedidos_.find(operacion);
    return i == pedidos_.end() ? 0 : i->second;
}

// Marks an operation to hold; its count starts at 0, and an existing entry is kept.
void ServidorGuionado::retienePedido(int operacion) {
    std::lock_guard l(m_);
    retenidos_.try_emplace(operacion, 0);
}

// Reads retenidos_ without locking; its callers in this file already hold m_.
bool ServidorGuionado::retiene(int operacion) const { return retenidos_.contains(operacion); }

int ServidorGuionado::retenidos(int operacion) const {
    std::lock_guard l(m_);
    const auto i = retenidos_.find(operacion);
    return i == retenidos_.end() ? 0 : i->second;
}

// Each call raises a per-operation count, and a held request waits until that count differs from
// the value it saw, so one call releases every request of that operation held at that moment.
void ServidorGuionado::suelta(int operacion) {
    {
        std::lock_guard l(m_);
        ++sueltas_[operacion];
    }
    cv_.notify_all();
}

// The first bytes, up to 64 KiB, of the body of the last completed request with that operation.
QByteArray ServidorGuionado::pedido(int operacion) const {
    std::lock_guard l(m_);
    const auto i = ultimos_.find(operacion);
    return i == ultimos_.end() ? QByteArray() : i->second;
}

// Called with m_ held.
int ServidorGuionado::retrasoDe(int operacion) const {
    const auto i = retrasos_.find(operacion);
    return i == retrasos_.end() ? retrasoTodos_ : i->second;
}

// Waits on the listening socket and the pipe with no timeout; on a pipe byte or fin_ it returns,
// and it closes the listening socket only when the server fell.
void ServidorGuionado::acepta() {
    for (;;) {
        pollfd p[2] = {{escucha_, POLLIN, 0}, {aviso_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
        if (p[1].revents || fin_) {
            // Gone: no one listens on the socket any more.
            std::lock_guard l(m_);
            if (caido_ && !escuchaCerrada_) {
                ::close(escucha_);
                escuchaCerrada_ = true;
            }
            return;
        }
        if (!(p[0].revents & POLLIN)) continue;
        const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        // Connections are numbered from 1 in the order they are accepted; SoloLaPrimera answers
        // only number 1.
        const int numero = ++conexiones_;
        std::lock_guard l(m_);
        hilos_.emplace_back([this, c, numero] { atiende(c, numero); });
    }
}

// In Retrasa mode every connection is relayed, and in SoloLaPrimera only the first. A connection
// that is not relayed opens nothing upstream: its requests are read and counted but never
// answered.
void ServidorGuionado::atiende(int cliente, int numero) {
    const bool responde = modo_ == Modo::Retrasa || (modo_ == Modo::SoloLaPrimera && numero == 1);
    const int arriba = responde ? conecta(real_) : -1;
    Lector lector;
    std::deque<int> esperan; // the operations of the requests whose answer has not begun
    bool retenido = false;   // a request of this connection was held back already
    char buf[65536];
    for (;;) {
        pollfd p[3] = {{cliente, POLLIN, 0}, {aviso_[0], POLLIN, 0}, {arriba, POLLIN, 0}};
        // Polls the client, the pipe and, when there is an upstream socket, the real server; with
        // arriba at -1, only the first two.
        if (::poll(p, arriba >= 0 ? 3 : 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A byte on the pipe, from a fall or from destruction, ends this connection.
        if (p[1].revents) break;
        {
            // Stopped: the connection stays, silent, until the end.
            std::unique_lock l(m_);
            if (detenido_) {
                cv_.wait(l, [this] { return fin_.load(); });
                break;
            }
        }
        if (p[0].revents) {
            // A document going up slowly: a small piece at a time, each after its share of the second.
            int subida;
            bool acopia;
            {
                std::lock_guard l(m_);
                // The throttle applies only while the body of a Send-Document request is being
                // read, as known from the data already parsed.
                subida = lector.enCuerpo() == IPP_OP_SEND_DOCUMENT ? subida_ : 0;
                acopia = subida > 0 && acopia_;
            }
            // Each piece first waits its share of a second: 200 bytes at 2000 bytes/s waits 100
            // ms. The wait ends early, and the connection closes, if the server falls or goes.
            const size_t pieza = subida > 0 && !acopia ? size_t(std::clamp(subida / 10, 1, 4096)) : sizeof buf;
            if (subida > 0 && !acopia) {
                std::unique_lock l(m_);
                if (cv_.wait_for(l, std::chrono::milliseconds(qint64(pieza) * 1000 / subida), [this] { return fin_.load() || caido_; }))
                    break;
            }
            ssize_t n = ::read(cliente, buf, pieza);
            // Taken into its own memory: whatever more comes at once, up to its buffer's size.
            while (acopia && n > 0 && size_t(n) < sizeof buf) {
                pollfd mas{cliente, POLLIN, 0};
                if (::poll(&mas, 1, 100) <= 0) break;
                const ssize_t k = ::read(cliente, buf + n, sizeof buf - size_t(n));
                if (k <= 0) break;
                n += k;
            }
            // subidos_ counts the bytes read while the throttle applies.
            if (n > 0 && subida > 0) subidos_ += n;
            if (n <= 0) {
                // The client went: a request passed on whole is still made by the real server, as by one
                // that had it whole before the client left (closed at once, it may drop it unread).
                bool pendiente;
                {
                    std::lock_guard l(m_);
                    pendiente = !esperan.empty();
                }
                pollfd r{arriba, POLLIN, 0};
                if (arriba >= 0 && pendiente) ::poll(&r, 1, 10000);
                break;
            }
            std::vector<int> hechos;
            std::vector<QByteArray> cuerpos;
            lector.da(buf, n, hechos, cuerpos);
            {
                // The request that the server goes after: every connection and the socket close.
                std::lock_guard l(m_);
                // Counts the requests completed in this read, then falls before any of the read is
                // forwarded, so the real server never receives the request that triggered the
                // fall.
                if (caeTras_ != 0 && std::find(hechos.begin(), hechos.end(), caeTras_) != hechos.end()) {
                    for (int op : hechos) ++pedidos_[op];
                    caido_ = true;
                    const char c = 0;
                    [[maybe_unused]] const ssize_t e = ::write(aviso_[1], &c, 1);
                    break;
                }
            }
            {
                // A request held back: the real server gets it (and makes what it asks) only once the test
                // lets it go.
                std::unique_lock l(m_);
                int op = 0;
                for (int h : hechos)
                    if (retiene(h)) op = h;
                if (op == 0 && retiene(lector.enCuerpo())) op = lector.enCuerpo();
                // Only the first held request of a connection waits, and later ones on the same
                // connection pass. The data just read stays back from the real server until suelta
                // or destruction.
                if (op != 0 && !retenido) {
                    retenido = true;
                    const int vez = sueltas_[op];
                    ++retenidos_[op];
                    cv_.wait(l, [&] { return fin_.load() || sueltas_[op] != vez; });
                    --retenidos_[op];
                    if (fin_) break;
                }
            }
            if (acopia && responde) {
                // What was taken goes on a small piece at a time, each after its share of the second.
                const qsizetype trozo = std::clamp(subida / 10, 1, 4096);
                bool sigue = true;
                for (qsizetype i = 0; sigue && i < n; i += trozo) {
                    {
                        std::unique_lock l(m_);
                        if (cv_.wait_for(l, std::chrono::milliseconds(trozo * 1000 / subida), [this] { return fin_.load() || caido_; }))
                            sigue = false;
                    }
                    if (sigue) sigue = enviaTodo(arriba, buf + i, std::min(trozo, n - i));
                }
                if (!sigue) break;
            } else if (responde && !enviaTodo(arriba, buf, n))
                break;
            // A relayed request is counted, its body kept and its operation queued only after its
            // bytes were forwarded.
            std::lock_guard l(m_);
            for (size_t i = 0; i < hechos.size(); ++i) {
                ++pedidos_[hechos[i]];
                ultimos_[hechos[i]] = cuerpos[i];
                esperan.push_back(hechos[i]);
            }
        }
        // Reads from the real server; its closing ends the connection.
        if (arriba >= 0 && p[2].revents) {
            const ssize_t n = ::read(arriba, buf, sizeof buf);
            if (n <= 0) break;
            // The first bytes of an answer to a whole request wait; an interim one (100 Continue) does not,
            // unless every read waits.
            {
                std::unique_lock l(m_);
                int ms = cadaLectura_;
                if (!esperan.empty()) {
                    // esperan pairs reads with requests in order: the first read after a request
                    // takes that request's delay and removes it, so later reads of the same answer
                    // pass at once.
                    if (ms == 0) ms = retrasoDe(esperan.front());
                    esperan.pop_front();
                }
                // When the wait ends through fin_ or detiene, this chunk is dropped and the loop
                // goes on; the next pass then breaks or waits in silence.
                if (ms > 0 && cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return fin_.load() || detenido_; }))
                    continue; // the end, or stopped meanwhile: nothing of it goes back
            }
            if (!enviaTodo(cliente, buf, n)) break;
        }
    }
    // Both ends are closed here, whatever made the loop end.
    if (arriba >= 0) ::close(arriba);
    ::close(cliente);
}
