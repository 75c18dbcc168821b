#pragma once
// The wait of the window thread for work that runs on a thread of its own: the windows run meanwhile (they
// repaint and timers fire; what the operator types or clicks waits until the end) with the wait cursor,
// and after a short while a note that the print server is slow. The work's signs of life keep the wait
// going; with none within the bound the wait gives the work up (it runs on alone). The print server's
// client (cola_cups.cpp) gives the signs of life and the sockets the wait looks at.
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

class QAbstractEventDispatcher;

class EsperaVentanas {
public:
    using Reloj = std::chrono::steady_clock;
    EsperaVentanas();
    ~EsperaVentanas();
    EsperaVentanas(const EsperaVentanas &) = delete;
    EsperaVentanas &operator=(const EsperaVentanas &) = delete;

    // The wait of the work that the current thread runs (while it runs it), or null.
    static EsperaVentanas *delHilo();
    // A sign of life of the work: the deadline moves on.
    void late() { latido_.store(Reloj::now().time_since_epoch().count()); }
    Reloj::time_point ultimo() const { return Reloj::time_point(Reloj::duration(latido_.load())); }
    // Whether the wait still runs: while it does, it keeps the deadline.
    bool vigente();
    // Whether its bound passed with no sign of life: the work's sockets were shut down.
    bool cortada();

    // A duplicate of the socket of a connection of the work, handed over by the work's thread: the wait owns
    // it. The window thread reads on it how many bytes the server took and sent (each a sign of life), and
    // at the deadline shuts it down, which ends at once every wait on that socket on the work's thread;
    // nothing else of the connection is touched off its thread. 'suelta' takes it back (closed) as the
    // connection ends.
    void vigila(const void *conexion, int socket);
    void suelta(const void *conexion);

private:
    friend bool esperaConVentanas(std::function<void()>, int, std::function<void()>);
    void mira();
    void corta();
    std::mutex m_;
    std::condition_variable cv_;
    bool listo_ = false, abandonado_ = false, cortado_ = false;
    // The window thread's event dispatcher, woken as the work ends; touched under 'm_' only while the wait
    // runs (not abandoned).
    QAbstractEventDispatcher *despertador_ = nullptr;
    std::atomic<Reloj::rep> latido_;
    struct Vista {
        int socket = -1;
        int fuera = -1, dentro = -1; // bytes not yet taken by the server; bytes it sent not yet read
    };
    std::map<const void *, Vista> vistas_;
};

// Runs 'trabajo' on a thread of its own and waits for it (above): false when no sign of life came within
// 'limiteMs'. 'tarde', when given, runs on the window thread once a work given up ends.
bool esperaConVentanas(std::function<void()> trabajo, int limiteMs, std::function<void()> tarde = {});
// A sign of life for the wait of the work the current thread runs, if any.
void lateDelHilo();
// The note's text (the program's dictionary), for a wait whose bound is 'limiteMs': it promises no outcome,
// as the wait may still end with the server told as not answering.
QString textoServidorLento(int limiteMs);
