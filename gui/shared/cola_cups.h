#pragma once
// The print system's queues, asked through libcups: whether a queue takes jobs now, the submission of a
// job's file, whose answer says whether the queue took it, and what became of a job sent.
// libcups is loaded on the first call (the programs start without it); every call to the print server
// runs on a thread of its own, bounded, while the windows run with the wait cursor.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

enum class EstadoCola {
    Acepta,        // the queue takes jobs and prints them
    NoAcepta,      // it refuses new jobs (cupsreject)
    Detenida,      // it takes jobs but does not print them (cupsdisable)
    NoExiste,      // no such queue (removed since the printer was chosen)
    SinServicio,   // the print system refused the job for another reason
    NoResponde,    // the print server did not answer (stopped, frozen, unreachable) within the bound
    SinBiblioteca, // libcups could not be loaded
};

// Why libcups could not be loaded (dlerror's words); empty once it is loaded. Loads it on the first call.
QString faltaBibliotecaCups();
// The library's name: a test names one that is not there; empty restores libcups.so.2.
void fijaBibliotecaCups(const QByteArray &nombre);

// The state of the queue named as Qt names it ("queue" or "queue/instance").
EstadoCola estadoCola(const QString &cola);

// Whether the print server answers at all within the bound: Acepta, NoResponde or SinBiblioteca.
EstadoCola servidorResponde();

// A job's options as the print system takes them (name, value).
using OpcionesCups = QList<QPair<QByteArray, QByteArray>>;

struct EnvioCola {
    int trabajo = 0; // the job's number, 0 when the queue did not take it
    EstadoCola motivo = EstadoCola::Acepta;
    QString detalle; // the print system's own words when it did not take it
};
// Submits the file as one job named 'titulo'.
EnvioCola enviaACola(const QString &cola, const QString &archivo, const QString &titulo,
                     const OpcionesCups &opciones);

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
// How long a job is followed (milliseconds); a test may change it, 0 restores the default.
void fijaSeguimientoTrabajo(int milisegundos);

// How long a call to the print server may take before it is told as not answering (milliseconds). A test
// may shorten it; 0 restores the default.
int limiteCola();
void fijaLimiteCola(int milisegundos);
