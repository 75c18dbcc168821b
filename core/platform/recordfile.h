#pragma once
// Random files of fixed-length records, opened shared by every station, with record locks.
// Record r of length L occupies bytes (r-1)*L .. r*L-1; a read past the end gives zero bytes.
#include "errors.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

inline constexpr char SufijoPrimeraMarca[] = ".primer";

class ArchivoRegistros {
public:
    // Who may read a file that the open creates: Comun as the umask says; Privado (customer data,
    // cards) owner and group only (0660), and one of ours left readable by others is closed to them.
    enum class Acceso { Comun, Privado };
    // Opens (creating a missing file empty). Errors: 53/76 path, 70 no access, 75 refused path.
    // 'recupera': the file is watched for a rewrite that a kill cut short (see vigila below).
    ArchivoRegistros(const QString &ruta, int largoRegistro, Acceso acceso = Acceso::Comun,
                     std::function<void()> recupera = {});
    ~ArchivoRegistros();
    ArchivoRegistros(const ArchivoRegistros &) = delete;
    ArchivoRegistros &operator=(const ArchivoRegistros &) = delete;

    int largoRegistro() const { return largo_; }
    const QString &ruta() const { return ruta_; }

    void lee(int registro, void *destino);
    QByteArray lee(int registro);
    // A record lands whole or not at all: the space of a write past the end is reserved first, and a
    // write that still fails puts back the old bytes (or the old length) before the error goes on.
    void graba(int registro, const void *origen);
    void graba(int registro, const QByteArray &datos); // padded with zeros or cut to the record length

    // What a record holds now and the file's length, so that a later failed step of a save can put
    // them back (restaura: best effort, never throws; repone: the same, and a failure is its error).
    struct Copia {
        int registro = 0;
        QByteArray bytes;
        qint64 largo = 0;
    };
    Copia copia(int registro);
    // graba when the caller already holds what the record and the file hold now ('vieja', as copia
    // gives it, read under its lock): a whole-file record is not read a second time for the undo.
    void graba(int registro, const void *origen, const Copia &vieja);
    void restaura(const Copia &c) noexcept;
    void repone(const Copia &c);

    // Several records at once (a scan): count records from 'desde' into destino.
    void leeVarios(int desde, int cantidad, void *destino);

    // Locks against every other open of the file (other processes and other opens in this one).
    // A lock held elsewhere is error 70 at once; use conBloqueo/ esperaBloqueo to wait.
    void bloquea(int registro) { bloqueaRango(registro, registro); }
    void desbloquea(int registro) { desbloqueaRango(registro, registro); }
    void bloqueaRango(int desde, int hasta);
    void desbloqueaRango(int desde, int hasta);

    qint64 largoArchivo() const;
    int cantidadRegistros() const; // whole records held

    // RegValor files: one 4-byte float per record.
    float leeValor(int registro);
    void grabaValor(int registro, float valor);

    // The written bytes on the disk before what follows (fdatasync).
    void sincroniza();

    // A file that an import rewrites whole carries, while the rewrite runs, a marker beside it
    // (rutaMarca: the file's own name on the host + ".imp"). A watched file (opened with 'recupera')
    // runs 'recupera' when the marker is there at the open and after every lock it takes (the lock
    // then dropped and taken again), so that nothing is read under a lock or written into a rewrite
    // that a kill cut short.
    // marcada: the marker, or the first marker's temporary file (rutaMarca() + SufijoPrimeraMarca), which
    // a kill may leave while it is written and the recovery then removes.
    QString rutaMarca() const;
    bool marcada() const;

private:
    int deshace(off_t pos, const QByteArray &viejos, off_t largoViejo, off_t fin) noexcept; // 0 or errno

    int fd_ = -1;
    int largo_;
    QString ruta_;
    QByteArray marca_;   // host path of the marker
    QByteArray primera_; // and of the first marker's temporary file
    std::function<void()> recupera_;
};

// The undo steps of a save that spans several writes or files: each step done adds how to put it back,
// and when the save ends by an error the steps run last-first. listo() once the whole save landed.
// Declared after the files and locks that the steps use, so it runs while they are still held.
class Deshacer {
public:
    Deshacer() = default;
    Deshacer(const Deshacer &) = delete;
    Deshacer &operator=(const Deshacer &) = delete;
    ~Deshacer();
    void agrega(std::function<void()> paso) { pasos_.push_back(std::move(paso)); }
    // The record as it is now goes back when the save fails.
    void guarda(ArchivoRegistros &f, int registro);
    void listo() { pasos_.clear(); }

private:
    std::vector<std::function<void()>> pasos_;
};

// The positioned write of a record (pwrite). A test installs a device that misbehaves; empty restores it.
using EscrituraDisco = std::function<ssize_t(int fd, const void *datos, size_t n, off_t posicion)>;
void fijaEscrituraDisco(EscrituraDisco escritura);
// The reservation of space before a write past the end (posix_fallocate: 0 or an errno value); with
// 'conserva' one that keeps the file's length (fallocate with FALLOC_FL_KEEP_SIZE).
using ReservaDisco = std::function<int(int fd, off_t desde, off_t largo, bool conserva)>;
void fijaReservaDisco(ReservaDisco reserva);
// The write and the reservation through the installed device, for files written whole elsewhere
// (an import's copies and marker), so that the same tests reach them.
ssize_t escrituraDisco(int fd, const void *datos, size_t n, off_t posicion);
int reservaDisco(int fd, off_t desde, off_t largo);

// A record file opened read-write by its host path, made when missing: a file made here takes its
// folder's group and is group-writable under any umask (Privado: closed to others). -1 and errno.
int abreRegistrosHost(const QByteArray &host, ArchivoRegistros::Acceso acceso);
// Space reserved for bytes desde..desde+largo without changing the file's length or bytes (fallocate
// keeping the size), through the installed device (fijaReservaDisco) when a test installed one.
int reservaConservando(int fd, off_t desde, off_t largo);

// How a lock wait lets the program run: by default pending events are processed between tries.
// A test or a start-up step may install its own.
using PausaBloqueo = std::function<void()>;
void fijaPausaBloqueo(PausaBloqueo pausa);
void pausaBloqueo(bool dejaCorrerVentanas = true);

// A wait for a lock held elsewhere, seen by the operator: once it has lasted the notice delay (2 s),
// the installed notice is shown naming the file, and it is hidden when the wait ends. The wait never
// gives up on its own; past the delay it tries less often, so that a long wait stays light.
using AvisoBloqueo = std::function<void(const QString &ruta, bool visible)>;
void fijaAvisoBloqueo(AvisoBloqueo aviso); // the windows' program installs its notice; empty removes it
void fijaRetrasoAvisoBloqueo(int ms);     // a test shortens the delay; negative restores 2000 ms

class EsperaBloqueo {
public:
    explicit EsperaBloqueo(QString ruta);
    ~EsperaBloqueo();
    EsperaBloqueo(const EsperaBloqueo &) = delete;
    EsperaBloqueo &operator=(const EsperaBloqueo &) = delete;
    // One pause between two tries.
    void pausa(bool dejaCorrerVentanas = true);

private:
    QString ruta_;
    QElapsedTimer inicio_; // monotonic: a change of the clock neither hastens nor delays the notice
    bool mostrado_ = false;
};

// Runs f; while it fails with error 70 (a lock held elsewhere), pauses and runs it again. The wait
// names the file of the error (or 'ruta' when given) in its notice.
template <class F>
auto reintentaBloqueo(F &&f, bool dejaCorrerVentanas = true, const QString &ruta = {}) -> decltype(f());

// Holds the lock on a record (or range) for its scope, waiting for it as the system does.
class RegistroBloqueado {
public:
    RegistroBloqueado(ArchivoRegistros &archivo, int desde, int hasta = 0, bool dejaCorrerVentanas = true);
    ~RegistroBloqueado();
    RegistroBloqueado(const RegistroBloqueado &) = delete;
    RegistroBloqueado &operator=(const RegistroBloqueado &) = delete;

private:
    ArchivoRegistros &archivo_;
    int desde_, hasta_;
};

// Reads one record under its lock (lock, read, unlock), waiting while another holds it.
QByteArray leeBloqueado(ArchivoRegistros &archivo, int registro);
void grabaBloqueado(ArchivoRegistros &archivo, int registro, const QByteArray &datos);

template <class F>
auto reintentaBloqueo(F &&f, bool dejaCorrerVentanas, const QString &ruta) -> decltype(f()) {
    std::optional<EsperaBloqueo> espera;
    for (;;) {
        try {
            return f();
        } catch (const ErrorSistema &e) {
            if (e.numero() != ErrPermiso) throw;
            if (!espera) espera.emplace(ruta.isEmpty() ? e.detalle() : ruta);
        }
        espera->pausa(dejaCorrerVentanas);
    }
}
