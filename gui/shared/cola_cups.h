#pragma once
// The print system's queues, asked through libcups: whether a queue takes jobs now, and the submission
// of a job's file, whose answer says whether the queue took it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

enum class EstadoCola {
    Acepta,      // the queue takes jobs and prints them
    NoAcepta,    // it refuses new jobs (cupsreject)
    Detenida,    // it takes jobs but does not print them (cupsdisable)
    NoExiste,    // no such queue (removed since the printer was chosen)
    SinServicio, // the print system did not answer, or refused the job for another reason
};

// The state of the queue named as Qt names it ("queue" or "queue/instance").
EstadoCola estadoCola(const QString &cola);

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
