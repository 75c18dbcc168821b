#pragma once
// A temporary root with drive C and the data folder C:\Kev holding the delivered dictionary,
// the program-wide settings loaded on it, and everything undone afterwards.
#include "rutas_prueba.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/company.h"
#include "shared/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <functional>

// The error number f fails with, 0 when it does not fail.
inline int numeroDeError(const std::function<void()> &f) {
    try {
        f();
    } catch (const ErrorSistema &e) {
        return e.numero();
    }
    return 0;
}

// The bytes of a file named by its host path (the exchange folder lies outside the drives).
inline QByteArray leeRutaHost(const QString &ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Waits until 'hecho' holds, true when it does. The deadline only ends a hang: a busy machine may take
// its time.
inline bool esperaHasta(const std::function<bool()> &hecho, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!hecho()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(5);
    }
    return true;
}

// The next line that a second program writes (its "ready"), trimmed; empty when it ends first.
inline QByteArray lineaDe(QProcess &p, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && p.state() != QProcess::NotRunning && t.elapsed() < ms) p.waitForReadyRead(100);
    return p.readLine().trimmed();
}

// Where a test's data root goes: a folder in memory (/dev/shm) when it has room, else the temporary
// folder. The saves sync each file they write, and no test here checks what reaches the disk itself
// (a full disk is injected, or a tmpfs of its own): beside other programs filling the disk queue, the
// import tests waited minutes on their syncs.
inline QString plantillaRaizTemporal() {
    static const bool enMemoria = [] {
        struct statvfs s;
        return ::statvfs("/dev/shm", &s) == 0 && double(s.f_bavail) * double(s.f_frsize) >= 1e9 &&
               QFileInfo("/dev/shm").isWritable();
    }();
    return (enMemoria ? QStringLiteral("/dev/shm") : QDir::tempPath()) + "/tarvell-raiz-XXXXXX";
}

class RaizTemporal {
public:
    explicit RaizTemporal(bool conDiccionario = true, int idioma = 1) {
        Rutas::fijaRaiz(dir.path());
        QDir(dir.path()).mkpath("c/kev");
        escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
        if (conDiccionario) QFile::copy(QString::fromUtf8(TARVELL_DATA_OUT) + "/dicterus.dat", host("c/kev/dicterus.dat"));
        if (idioma != 1) {
            float v = float(idioma);
            escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&v), 4));
        }
        reiniciaAjustes();
        reiniciaDatosEmpresa();
    }
    ~RaizTemporal() {
        reiniciaAjustes();
        reiniciaDatosEmpresa();
        Reloj::fija({});
        QDir::setCurrent(QDir::tempPath());
    }
    QString host(const QString &relativo) const { return dir.path() + "/" + relativo; }
    void escribe(const QString &relativo, const QByteArray &bytes) const {
        QFile f(host(relativo));
        QDir().mkpath(QFileInfo(f.fileName()).path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    QByteArray lee(const QString &relativo) const {
        QFile f(host(relativo));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Copies a delivered file (dicterus.dat, ayuda.rsv, cl3$.dat ...) into the data folder.
    void entrega(const QString &nombre) const {
        QFile::remove(host("c/kev/" + nombre));
        QFile::copy(QString::fromUtf8(TARVELL_DATA_OUT) + "/" + nombre, host("c/kev/" + nombre));
    }
    QTemporaryDir dir{plantillaRaizTemporal()};
};
