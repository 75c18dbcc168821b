#pragma once
// The imports' rewrites of whole files (clientes.d2; menu.dat with fprep.dat and can_pl.d2), which a
// kill at any moment leaves old or new, whole, for the next station:
// - The import holds a lock over its first file from start to end. Before it writes anything it checks
//   that this user may delete the files of its finish. It writes the marker <first file>.imp ("A",
//   with the old files' lengths and digests and the count's old record), copies each file's old bytes
//   to <file>.bak, rewrites the files in place and sets the count, then turns the marker to "B"
//   (adding the new files' lengths and digests, taken from the bytes as they are written, and the
//   finish's files, each with its inode number and length). The finish (deleting the old customers'
//   consumption files) runs next, and the marker turns to "C" (only the clean-up left; its text is
//   written before the finish and renamed in place right after it); the finish's folder, the copies
//   go, and last the marker. A failed import puts the files back and removes its marker and copies; a
//   full disk refuses it with nothing left behind.
// - The finish deletes only files that its listing names (r.termina) and that are still at their path
//   with the inode listed; each goes into the folder <first file>.fin, where its inode stays in use
//   until the folder goes after "C", so that no file made meanwhile takes a listed inode. A file that
//   grew after it was listed keeps only the bytes appended (the new base's). One folder sync at the end.
// - Every open of the first file and every lock taken on it looks for the marker
//   (ArchivoRegistros::vigila). The station that finds it takes the whole-file lock, which waits while
//   the import runs; a marker still there was left by a killed import. At "A" the .bak copies and the
//   old count go back (the old base); at "B" the finish runs, and at "C" only the clean-up, but only
//   when the files are the ones the marker describes (a "B" without all of its copies was left by an
//   older import after its finish: only the clean-up too). The count's record is always the import's
//   own; a marker that names another is damaged. The copies and the marker go, and that station says
//   so once. Each step is done at most once: a file already back is not written again, and a finish
//   that has run ("C") never runs again.
// - Before its first write the station checks that this user may write every file that it puts back
//   (the rewritten files, the count) and remove every file that it deletes (the finish's, the copies,
//   the marker); one that it may not stops that access with its own error (75: TextoReescrituraSinEscritura,
//   TextoFinalSinPermiso, TextoMarcaSinPermiso) and nothing changed. A step that still fails (an I/O
//   error, a full disk: TextoPasoFallido with the step's own number) stops there and keeps the marker
//   and what it still needs, for the next access. A missing or damaged copy or marker, or files that a
//   "B" or "C" marker does not describe, stop it with 57 and a text that says what to do. None loops.
// - The files are written in place, never replaced by a rename: other stations keep their open files
//   and their locks on the one file that everybody uses.
#include "platform/recordfile.h"

#include <QList>
#include <QStringList>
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
    std::function<QStringList()> termina; // the files that the finish deletes (system paths), listed as it runs
};

// The rewrite: 'arma' gets each file's old bytes (read under the lock) and gives its new bytes, in the
// order of 'archivos'; the count becomes 'cuenta'. A failed write puts every file and the count back.
void Reescribe(const Reescritura &r, float cuenta,
               const std::function<QList<QByteArray>(const QList<QByteArray> &viejos)> &arma);

// What the next station does with a killed rewrite (see above); true when it found one. It waits for
// the lock of r's first file, so the caller holds no lock on that file.
bool RecuperaReescritura(const Reescritura &r);

// Tells the operator once that the files of 'ruta' were put back (Deshecha), that the import was
// finished (Terminada), or that a "B" marker found beside files that it does not describe but that
// are the old ones whole was removed, nothing deleted (Ajena).
enum class FinReescritura { Deshecha, Terminada, Ajena };
using AvisoReescritura = std::function<void(const QString &ruta, FinReescritura fin)>;
void fijaAvisoReescritura(AvisoReescritura aviso);

// The texts of the errors and of the Ajena notice (%1 the first file, %2 and %3 as each one says).
constexpr int TextoReescrituraDanada = 3262;   // %2 the missing or damaged copy or marker, %3 the marker
constexpr int TextoMarcaSinPermiso = 3263;     // %2 the marker or copy that cannot be removed
constexpr int TextoMarcaAjena = 3264;          // %2 the marker
constexpr int TextoReescrituraDistinta = 3265; // %2 the marker
constexpr int TextoReescrituraSinEscritura = 3420; // %2 the file that the put-back cannot write
constexpr int TextoFinalSinPermiso = 3421;         // %2 the file that the finish cannot delete
constexpr int TextoPasoFallido = 3422;             // %2 the file whose write or removal failed, %3 the marker
constexpr int TextoReescrituraSinLectura = 3423;   // %2 the copy or marker that this user may not read

// Each removal of a rewrite (a file of the finish, the finish's folder, a copy, the marker) runs through
// the installed function, which gets the removal to do ('hace': 0 or an errno value) and gives its
// result. A test installs one that refuses, or that ends the process before or after 'hace'; empty
// restores the plain removal.
using QuitaArchivoReescritura = std::function<int(const QByteArray &rutaHost, const std::function<int()> &hace)>;
void fijaQuitaArchivoReescritura(QuitaArchivoReescritura quita);
