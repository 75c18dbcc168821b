#pragma once
// A print server of the test's own: cupsd started as the test's user with its configuration, spool and
// logs in a temporary folder and a Unix socket there, which this process's libcups (and Qt's printing
// through it) then asks. Its queues print through a device that copies each job's file, with the job's
// options, into the folder salida(). It stops and its folder goes when the object goes.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ServidorCups {
public:
    // Why no server can run here (cupsd or lpadmin missing, or it did not start); empty when it runs.
    static QString falta();

    ServidorCups();
    ~ServidorCups();
    bool enMarcha() const { return arrancado_; }
    QString error() const { return error_; }
    QString socket() const;
    QString salida() const; // where the queues' jobs land: trabajo-<n> and trabajo-<n>.opciones

    // A queue that takes jobs and prints them; true when lpadmin made it. With a paper, the queue's
    // description (PPD) offers that paper as its default, beside A4, Letter, A5, Legal and Executive, each
    // with margins of its own (14, 16, 10, 20 and 12 pt): "A4", "Letter", "A5", "Legal", "Executive", or a
    // receipt roll, its only paper: "58x80mm" (4 pt) or "80x200mm" (6 pt).
    bool creaCola(const QString &nombre, const QString &papel = {});
    // A queue whose device fails every job (its backend ends with an error); 'politica' is the queue's
    // printer-error-policy (stop-printer by default, abort-job, retry-job...).
    bool creaColaQueFalla(const QString &nombre, const QString &politica);
    bool rechaza(const QString &nombre);  // cupsreject
    bool detiene(const QString &nombre);  // cupsdisable
    bool quita(const QString &nombre);    // lpadmin -x
    // The jobs' files that reached the device so far, oldest first.
    QStringList trabajos() const;
    // A client command against this server (lpadmin, lpstat...), its output; empty on failure.
    QString ejecuta(const QString &programa, const QStringList &argumentos, bool *bien = nullptr) const;
    // The server stopped (its queues kept in its folder) and started again (thawed, when it runs frozen);
    // frozen (SIGSTOP) and thawed.
    void para();
    bool arranca();
    void congela();
    void descongela();

private:
    QString ppd(const QString &papel);
    QTemporaryDir carpeta_;
    bool congelado_ = false;
    QProcess cupsd_;
    bool arrancado_ = false;
    QString error_;
    QByteArray servidorAnterior_;
    bool habiaServidor_ = false;
};
