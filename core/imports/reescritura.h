#pragma once
// The imports' rewrites of whole files (clientes.d2; menu.dat with fprep.dat and can_pl.d2), which a
// kill at any moment leaves old or new, whole, for the next station:
// - The import holds a lock over its first file from start to end. It copies each file's old bytes to
//   <file>.bak, writes the marker <first file>.imp ("A", with the copies' lengths and digests and the
//   count's old record), rewrites the files in place and sets the count, then turns the marker to "B",
//   runs the steps that may run twice (deleting the old customers' consumption files) and removes it.
// - Every open of the first file and every lock taken on it looks for the marker
//   (ArchivoRegistros::vigila). The station that finds it takes the whole-file lock, which waits while
//   the import runs; a marker still there was left by a killed import: at "A" the .bak copies and the
//   old count go back (the old base), at "B" the remaining steps run (the new base). The marker goes,
//   and that station says so once.
// - The files are written in place, never replaced by a rename: other stations keep their open files
//   and their locks on the one file that everybody uses.
#include "platform/recordfile.h"

#include <QList>
#include <QString>

#include <functional>

struct ArchivoReescrito {
    QString ruta;  // system path
    qint64 largo;  // bytes the rewrite covers; the first file's lock covers them
    ArchivoRegistros::Acceso acceso = ArchivoRegistros::Acceso::Comun;
};

struct Reescritura {
    QList<ArchivoReescrito> archivos; // the first one carries the lock and the marker
    QString rutaCuenta;               // the count: a RegValor record
    int registroCuenta = 0;
    std::function<void()> termina;    // after the rewrite; steps that may run again
};

// The rewrite: 'arma' gets each file's old bytes (read under the lock) and gives its new bytes, in the
// order of 'archivos'; the count becomes 'cuenta'. A failed write puts every file and the count back.
void Reescribe(const Reescritura &r, float cuenta,
               const std::function<QList<QByteArray>(const QList<QByteArray> &viejos)> &arma);

// What the next station does with a killed rewrite (see above); true when it found one. It waits for
// the lock of r's first file, so the caller holds no lock on that file.
bool RecuperaReescritura(const Reescritura &r);

// Tells the operator once that the files of 'ruta' were put back (deshecha) or the import finished.
using AvisoReescritura = std::function<void(const QString &ruta, bool deshecha)>;
void fijaAvisoReescritura(AvisoReescritura aviso);
