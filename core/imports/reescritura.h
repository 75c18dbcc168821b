#pragma once
// The imports' rewrites of whole files (clientes.d2; menu.dat with fprep.dat and can_pl.d2), which a
// kill at any moment leaves old or new, whole, for the next station.
//
// Names, all beside the first file F (its host name) and made by the rewrite itself, exclusively, and
// never reached through a link:
//   F.imp          the marker (marca.cpp): phase, count, digests, the finish's file names
//   F.imp.primer   the first marker while it is written, renamed to F.imp once whole
//   F.fin/         the working folder: each file's copy (<name>.bak), the marker's next text
//                  (F.imp.nueva) and the finish's files moved aside (their own names); when those live
//                  in another folder, a folder F.fin of theirs holds them
// Anything else under one of these names is another's: the import refuses to start and a station that
// meets it stops, naming it (TextoNombreAjeno); nothing is followed, written or removed. Files are
// named relative to their folder, so that stations that reach the share by other paths agree.
//
// The import holds the lock on F's first record from start to end; every open of F and every lock taken
// on it looks for F.imp and F.imp.primer (ArchivoRegistros::marcada) and then waits for that lock, so a
// marker found under it was left by a kill.
//
// | on disk              | the import (reescritura.cpp)            | a recovering station (recuperacion.cpp) | removed at the end        |
// |----------------------|-----------------------------------------|-----------------------------------------|---------------------------|
// | F.imp.primer only    | writes the first marker "A"             | removes it: nothing was written         | F.imp.primer              |
// | "A"                  | makes F.fin, copies the files into it,  | puts back from the copies each file not | the files moved aside go  |
// |                      | moves the finish's files into it        | its old self and the count; moves each  | back; copies, F.imp.nueva,|
// |                      | (final.cpp), rewrites the files in      | file moved aside back, joined after a   | F.fin, F.imp              |
// |                      | place and sets the count                | file written anew under its name        |                           |
// | "B", files new       | removes what it made and moved          | the same clean-up (Terminada)           | files moved aside, copies,|
// |                      |                                         |                                         | F.fin, F.imp              |
// | "B", files old       | -                                       | as at "A", nothing written (Ajena)      | as at "A"                 |
// | no marker's text     | -                                       | stops: no import ran, delete the marker | nothing                   |
// | (empty...), no F.fin |                                         |                                         |                           |
// |                      |                                         | (TextoMarcaSinImportacion)              |                           |
// | "B", other files;    | -                                       | stops with TextoReescrituraDistinta,    | nothing                   |
// | copy or marker bad   |                                         | TextoReescrituraDanada                  |                           |
//
// The outside program's files are renamed, never rewritten, re-owned or cut; a file that it writes
// under a listed name after the move is a new one, and stays (an undo appends its bytes to the old
// file, which goes back to its path). A failed import puts everything back
// in the same way and removes what it made; a full disk refuses it with nothing left behind.
// Before its first write a recovery checks that this user may write each file it puts back and remove
// what it removes (75 with its own text), and each later step that fails stops with its own number,
// keeping the marker for the next access (TextoPasoFallido). Each step is done at most once.
// The files are written in place, never replaced by a rename: other stations keep their open files
// and their locks on the one file that everybody uses.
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
    QString carpetaFinal;                 // the folder of the finish's files (system path)
    std::function<QStringList()> termina; // their names in that folder, listed as the import starts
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
constexpr int TextoNombreAjeno = 3424;             // %2 another's object under a working name
constexpr int TextoMarcaSinImportacion = 3425;     // %2 a marker that describes no import

// Each removal and move of a rewrite (a file of the finish, a copy, a working folder, the marker) runs
// through the installed function, which gets the step to do ('hace': 0 or an errno value) and gives
// its result. A test installs one that refuses, or that ends the process before or after 'hace';
// empty restores the plain step.
using QuitaArchivoReescritura = std::function<int(const QByteArray &rutaHost, const std::function<int()> &hace)>;
void fijaQuitaArchivoReescritura(QuitaArchivoReescritura quita);
