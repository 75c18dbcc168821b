#pragma once
// A temporary data root for the benchmarks: c/kevw.ini pointing at C:\Kev and an empty c/kev, made the
// process's root. A benchmark that keeps its root across runs calls usa() before each, since the
// benchmarks of every file share one process and each makes its own root current.
#include "platform/paths.h"
#include "products/directories.h"
#include "shared/delivered.h"
#include "shared/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace banco {

inline void escribe(const QString &ruta, const QByteArray &b) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}

// c/kevw.ini and the c/kev folder under 'raiz'.
inline void preparaIni(const QString &raiz) {
    QDir().mkpath(raiz + "/c/kev");
    escribe(raiz + "/c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
}

struct RaizTemporal {
    QTemporaryDir dir;
    // 'actual': made current at once; a root that is filled with data files first calls usa() after.
    explicit RaizTemporal(bool actual = true) {
        preparaIni(dir.path());
        if (actual) usa();
    }
    // Paths resolve under this root; settings and directories are read anew from it.
    void usa() const {
        Rutas::fijaRaiz(dir.path());
        reiniciaAjustes();
        ajustes();
        reiniciaDirectorios();
    }
    QString kev(const QString &nombre) const { return dir.path() + "/c/kev/" + nombre; }
    void diccionario(const std::map<int, TextoDiccionario> &textos) const {
        escribe(kev("dicterus.dat"), construyeDiccionario(textos));
    }
};

} // namespace banco
