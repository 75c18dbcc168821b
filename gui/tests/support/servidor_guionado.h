#pragma once
// A print server that behaves as a test scripts it, in front of a real one (ServidorCups): it listens on a
// Unix socket of its own and passes each connection's bytes on to the real server, holding each answer
// back for a while (per IPP operation), or answering only its first connection, or none. While it lives
// the programs' libcups (and Qt's) ask it instead of the real server. It stops, closing every connection,
// when the object goes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class ServidorGuionado {
public:
    enum class Modo {
        Retrasa,         // every answer after its delay
        SoloLaPrimera,   // the first connection is answered; later ones are taken and never answered
        Mudo,            // connections are taken and never answered
    };
    enum class Via {
        Unix, // a socket file of its own
        Tcp,  // a port of the loopback address, whose receive buffer is small: what the server has not
              // read stays unacknowledged in its client's send queue
    };
    // 'real': the real server's socket.
    ServidorGuionado(const QString &real, Modo modo, Via via = Via::Unix);
    ~ServidorGuionado();
    ServidorGuionado(const ServidorGuionado &) = delete;
    ServidorGuionado &operator=(const ServidorGuionado &) = delete;
    bool enMarcha() const { return escucha_ >= 0; }
    QString socket() const;

    // How long an answer is held back (milliseconds): for every request, and for one IPP operation
    // (IPP_OP_CREATE_JOB...), which takes precedence.
    void retrasa(int ms);
    void retrasa(int operacion, int ms);
    // Each request of one IPP operation held back, once per connection, until the test lets it go (suelta):
    // the real server gets it (and makes the job it asks for) only then. 'retenidos' tells how many are held
    // now; 'suelta' lets those go, and later ones are held again.
    void retienePedido(int operacion);
    int retenidos(int operacion) const;
    void suelta(int operacion);
    // The IPP message (its first 64 KiB) of the last request of an operation passed on, empty when none was.
    QByteArray pedido(int operacion) const;
    // The document of a Send-Document passed on to the real server at this many bytes a second (0: at
    // once), as a busy or remote server takes it: its answer comes only once the whole file has gone up.
    void subeLento(int bytesPorSegundo);
    // With subeLento: the document's bytes are taken from the client as soon as they come, up to 64 KiB at
    // a time, and passed on at that pace from the scripted server's own memory, as a relay or a tunnel in
    // between does: the client's socket shows none of the slow pace.
    void acopia();
    // The bytes of documents taken from clients while they go up slowly (subeLento), so far.
    qint64 subidos() const { return subidos_; }
    // The server goes now, as one killed: every connection closes (what it had not read of a client's
    // request is dropped), and new ones are refused.
    void cae();
    // Every read of the real server's bytes passed back only this long after it came (0: per request as
    // retrasa says), interim answers (100 Continue) too, as a slow link or a busy server gives them.
    void retrasaCadaLectura(int ms);
    // From now on nothing more is passed on either way, on the connections open and on new ones: a
    // server that stopped answering in the middle of its work.
    void detiene();
    // Once a whole request of this IPP operation came (and before it is passed on), the server goes, as one
    // killed: every connection closes, and new ones are refused.
    void caeTras(int operacion);
    // The connections taken, and the requests of an operation seen whole, so far.
    int conexiones() const { return conexiones_; }
    int pedidos(int operacion) const;

private:
    void acepta();
    void atiende(int cliente, int numero);
    int retrasoDe(int operacion) const;
    bool retiene(int operacion) const;
    QTemporaryDir carpeta_;
    QByteArray real_;
    Modo modo_;
    int escucha_ = -1;
    int aviso_[2] = {-1, -1}; // written when it stops: every wait wakes
    std::atomic<int> conexiones_{0};
    std::atomic<qint64> subidos_{0};
    int puerto_ = 0; // Via::Tcp
    std::atomic<bool> fin_{false};
    mutable std::mutex m_;
    std::condition_variable cv_;
    int retrasoTodos_ = 0;
    int subida_ = 0;
    bool acopia_ = false;
    int cadaLectura_ = 0;
    bool detenido_ = false;
    int caeTras_ = 0;
    bool caido_ = false, escuchaCerrada_ = false;
    std::map<int, int> retrasos_, pedidos_;
    std::map<int, int> retenidos_, sueltas_; // per operation held: requests held now, releases so far
    std::map<int, QByteArray> ultimos_;
    std::vector<std::thread> hilos_;
    QByteArray servidorAnterior_;
    bool habiaServidor_ = false;
};
