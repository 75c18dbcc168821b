#pragma once
// The print system's queues, asked through libcups: whether a queue takes jobs now, the submission of a
// job's file, whose answer says whether the queue took it, and what became of a job sent.
// libcups is loaded on the first call (the programs start without it); every call to the print server
// runs on a thread of its own, which owns its connections, while the windows wait for it
// (espera_ventanas.h): a request ends only when the server gives no sign of life for a whole bound.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

enum class EstadoCola {
    Acepta,        // the queue takes jobs and prints them
    NoAcepta,      // it refuses new jobs (cupsreject)
    Detenida,      // it takes jobs but does not print them (cupsdisable)
    NoExiste,      // no such queue (removed since the printer was chosen)
    SinServicio,   // the print system refused the job for another reason
    NoResponde,    // the print server did not answer (frozen, unreachable) within the bound
    SinServidor,   // no print server runs (its socket is gone, the connection is refused)
    SinBiblioteca, // libcups could not be loaded
};

// Why libcups could not be loaded (dlerror's words); empty once it is loaded. Loads it on the first call.
QString faltaBibliotecaCups();
// The library's name: a test names one that is not there; empty restores libcups.so.2. A call already
// running goes on with the library it began with.
void fijaBibliotecaCups(const QByteArray &nombre);

// The state of the queue named as Qt names it ("queue" or "queue/instance").
EstadoCola estadoCola(const QString &cola);

// Whether the print server answers at all within the bound: Acepta, NoResponde, SinServidor or
// SinBiblioteca.
EstadoCola servidorResponde();
// A job's options as the print system takes them (name, value).
using OpcionesCups = QList<QPair<QByteArray, QByteArray>>;

// The queue of the system's own jobs and its paper, as libcups finds them for lp, on one connection within
// the bound: 'elegida' when it exists, else the default lp takes (LPDEST, PRINTER, the user's and the
// system's lpoptions, the server's), else the first queue the server lists. Its paper is the one the
// user's options name, else the queue's default. Acepta, NoAcepta or Detenida for the queue found; NoExiste
// when there is none to print on; NoResponde, SinServidor or SinBiblioteca when the server could not be asked.
struct PapelCola {
    EstadoCola estado = EstadoCola::NoResponde;
    QString cola;
    QByteArray medio; // the paper's name (PWG), empty when not described
    // The paper and the margins of its printable area, in hundredths of a millimetre (0: not described).
    int ancho = 0, alto = 0;
    int izquierda = 0, derecha = 0, arriba = 0, abajo = 0;
    OpcionesCups opciones; // the options the user (or the system) set for the queue in lpoptions
};
PapelCola papelDeCola(const QString &elegida);
// The operator's default queue as known without asking the server: the one LPDEST or PRINTER names, or the
// user's or the system's lpoptions, else the last one the server found or named; empty when none is known.
QString colaPorOmisionConocida();

struct EnvioCola {
    int trabajo = 0; // the job's number, 0 when the queue did not take it (or it is not known)
    EstadoCola motivo = EstadoCola::Acepta;
    QString detalle; // the print system's own words when it did not take it
    // The whole file went out and the server's answer to it did not come within the bound: the job
    // ('trabajo') may print. A job asked for whose number or file did not go through in time is cancelled
    // (nothing prints): NoResponde without 'incierto'. A server that went away instead of answering (it
    // no longer runs): SinServidor, with 'incierto' when the whole file had gone out and the server may
    // have taken all of it (none of it was left unacknowledged on our socket).
    bool incierto = false;
};
// Submits the file as one job named 'titulo'. 'dueno' keeps the file: the thread that sends it holds it
// until it is done, also past the bound. 'tarde' gets, on the window thread, the number of a job that
// came back only after the bound.
EnvioCola enviaACola(const QString &cola, const QString &archivo, const QString &titulo,
                     const OpcionesCups &opciones, std::shared_ptr<void> dueno,
                     std::function<void(int)> tarde = {});

// What became of a job the queue took.
enum class EstadoTrabajo {
    EnCurso,   // pending or printing, on a queue that prints
    Impreso,   // completed
    Retenido,  // held
    Detenido,  // the job or its queue stopped (the queue stops on a backend's failure by default)
    Abortado,  // aborted by the print system
    Cancelado, // cancelled (by someone at the queue)
    Desconocido, // the server did not answer, or no longer knows the job
};
struct SituacionTrabajo {
    EstadoTrabajo estado = EstadoTrabajo::Desconocido;
    QString detalle; // the print system's words (the printer's state message), when it gives them
};
// Follows the job for a short while without holding the windows (a timer; each look runs on a thread of its
// own) and calls 'avisa' once, on the window thread, when it is held, stopped or aborted.
void sigueTrabajo(const QString &cola, int trabajo, std::function<void(const SituacionTrabajo &)> avisa);
// How many jobs are followed now.
int trabajosSeguidos();

// How long a request to the print server may go unanswered before the server is told as not answering
// (milliseconds). A test
// may shorten it; 0 restores the default.
int limiteCola();
void fijaLimiteCola(int milisegundos);
