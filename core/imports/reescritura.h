#pragma once
// The imports' rewrites of whole files (clientes.d2; menu.dat with fprep.dat and can_pl.d2), which a
// kill at any moment leaves old or new, whole, for the next station.
//
// The import commits before it deletes. Everything the finish needs is prepared where a kill cannot
// spoil it, and the commit (one rename of the marker) comes only once nothing after it can fail for
// want of space or rights; before it nothing in place and no consumption file was touched, after it
// every station only goes forward. No file of the outside program is ever opened: its consumption
// files are deleted by name, only those present at the rights check and only while each is still the
// one recorded (inode, length, birth time); one made after the check is a new customer's and stays.
//
// Names, beside the first file F (its host name), made by the rewrite itself, exclusively, and never
// reached through a link:
//   F.imp          the marker (marca.cpp): phase, the count's new record, each file and its new bytes'
//                  digest, the consumption files' folder, the import's identity (random, its own), the
//                  digest of the list of consumption files, the importing station and each token folder
//                  as it saw it (device:inode); every path relative to F's folder
//   F.imp.primer   the first marker while it is written, renamed to F.imp once whole
//   F.fin/         the working folder: each file's new bytes (<name>.nuevo), the list of the consumption
//                  files to delete (F.imp.l, written after F.imp.b) and the marker's texts for the commit
//                  (F.imp.b) and after the deletions (F.imp.c, and its copy F.imp.d that stays through
//                  "C"); nothing else. The undo and the clean-up remove them in one order
//                  (Lugares::propios): the new bytes and the list, F.imp.d, F.imp.c and F.imp.b last, so a
//                  text left tells how far the import got
//   F.imp.e.<id>   in every other folder that the marker names (another file's, the count's, the
//                  consumption files'): the token of the import of identity <id> (the marker's text
//                  after the deletions), made exclusively and synced before the commit, removed by its
//                  exact name once everything else is done (an undo removes it too, whole or cut by a
//                  kill). A station writes or deletes there only when it finds this import's token,
//                  whole: a folder it reaches under the marker's relative path but that is not the
//                  importer's (its own drive letters or lines leading elsewhere) has none. A token gone
//                  after the commit (a clean-up, a rotation, moved away as a text said): a station that
//                  sees the folder as the importing station saw it (the marker's device:inode) goes on
//                  there; any other stops, naming the folder, the token and the importing station
//                  (TextoSondaPerdida), keeping the marker. Anything else under the token's name stops
//                  it too (TextoNombreAjeno). An import never looks at another import's token: a leftover
//                  (a station that could not reach it, a user who may not remove it) guards nothing and
//                  blocks nothing
// Anything else under one of these names, or in the working folder, is another's: the import refuses
// to start and a station that meets it stops, naming it (TextoNombreAjeno); nothing is followed,
// written or removed. Only plain files are read there, opened so that none can block; one of more than
// one link (a deduplicating job links identical files) is the import's when it holds the bytes the
// import recorded under that name, and is only read and removed by its name.
// The files in place and the count are plain files under their own names: a pipe, device, folder
// (TextoNoEsArchivo) or link (TextoEnlaceEnSitio) there, or a file with the immutable or append-only
// flag (TextoAtributoFijo), stops the import before anything is opened or written.
// After the commit the finish (the import's own or a recovering station's) names such an object with
// the marker staying, checked again as it opens each file to write it (one put there while the import
// ran included): a file it writes whole is made anew from the working folder once the object is moved
// away (TextoNoEsArchivoComprometida, TextoEnlaceComprometida), with the old file's mode, group and
// owner as far as the station may set them (the import gives them to that file's new bytes in the
// working folder); the count's own file must come back (TextoNoEsCuentaComprometida,
// TextoEnlaceCuentaComprometida).
//
// The import holds the lock on F's first record from start to end; every open of F and every lock taken
// on it looks for F.imp and F.imp.primer (ArchivoRegistros::marcada) and then waits for that lock, so a
// marker found under it was left by a kill.
//
// | marker              | the import (reescritura.cpp)             | a recovering station (recuperacion.cpp) | notice    |
// |---------------------|------------------------------------------|-----------------------------------------|-----------|
// | F.imp.primer only   | writes the first marker "A"              | removes it: nothing was written         | none      |
// | "A" (prepares)      | records the consumption files present and| gives back the space reserved past each | Deshecha; |
// |                     | checks rights; makes F.fin with the new  | file's end, removes F.fin's own files,  | YaNueva   |
// |                     | bytes, F.imp.b, the list, .c, .d, synced;| F.fin and the marker: nothing in place  | (the base |
// |                     | the tokens; reserves the new length in   | was touched                             | is new)   |
// |                     | place (a failure gives it all back)      |                                         |           |
// | commit: F.imp.b -> F.imp ("B")                                                                                   |
// | "B" (deletes)       | deletes each recorded consumption file   | checks F.fin's files and the list       | Terminada |
// |                     | still as recorded, then F.imp.c -> F.imp | (digests), the tokens (or the folders as|           |
// |                     |                                          | the importer saw them) and the rights to|           |
// |                     |                                          | delete what is left of the list, then   |           |
// |                     |                                          | goes on as the import does              |           |
// | "C" (writes)        | writes each file in place and the count, | writes each file and the count that are | Terminada |
// |                     | then removes F.fin's files, F.fin, F.imp | not yet the new ones, then the clean-up |           |
// | no marker's text    | -                                        | stops: no import ran, delete the marker | -         |
// | (empty...), no F.fin|                                          | (TextoMarcaSinImportacion)              |           |
// | damaged, or its     | -                                        | without F.imp.b and with F.imp.c or     | Terminada |
// | letter belied by    |                                          | F.imp.d whole: goes on from that text   |           |
// | F.fin ("A" with     |                                          | ("B" while F.imp.c is there, else "C"); |           |
// | F.imp.c/.d but no   |                                          | F.imp.b there and no deletion begun, no |           |
// | F.imp.b; "B"/"C"    |                                          | text yet, or F.fin empty or gone: 57,   |           |
// | with F.imp.b; lines |                                          | delete it and F.fin (3428: the base is  |           |
// | other than F.imp.c/d|                                          | whole); texts damaged too: 57, import   |           |
// | an earlier version's|                                          | again (3429); earlier version: 3437     |           |
// | a new file's bytes  | -                                        | stops (57, TextoReescrituraDanada):     | -         |
// | missing or damaged  |                                          | import the same file again              |           |
//
// Every text's advice, phase by phase, and what following it leaves: imports/textos.md.
// A station that cannot reach a folder the marker names stops and names it (TextoSinAlcance), keeping
// the marker; it never says "undone" or "finished" while anything of the import is left. A step after
// the commit that fails keeps the marker and says what failed (TextoPasoFallido); the next access goes
// on from there. A failed import before the commit removes what it made and gives the error alone.
// The one moment that cannot be told apart: a sale written between the deletions and the end of the
// write in place goes to a file that stays with the new customer of that number.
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
    QString carpetaFinal; // the folder of the consumption files (system path); empty: none
    std::function<bool(const QByteArray &nombre)> esFinal; // whether a name there is a consumption file
};

// The rewrite: 'arma' gets each file's old bytes (read under the lock) and gives its new bytes, in the
// order of 'archivos'; the count becomes 'cuenta'. A failure before the commit leaves everything as it
// was; after it the marker stays and the next access finishes.
void Reescribe(const Reescritura &r, float cuenta,
               const std::function<QList<QByteArray>(const QList<QByteArray> &viejos)> &arma);

// What the next station does with a killed rewrite (see above); true when it found one. It waits for
// the lock of r's first file, so the caller holds no lock on that file.
bool RecuperaReescritura(const Reescritura &r);

// Tells the operator once that an import of 'ruta' killed before its commit was undone, nothing in
// place touched (Deshecha), or that one killed after it was finished (Terminada), or that a marker
// was removed from a base that already holds the imported data (YaNueva). Ajena is no longer given:
// a committed import is always finished.
enum class FinReescritura { Deshecha, Terminada, Ajena, YaNueva };
using AvisoReescritura = std::function<void(const QString &ruta, FinReescritura fin)>;
void fijaAvisoReescritura(AvisoReescritura aviso);

// The texts of the errors and of the Ajena notice (%1 the first file, %2 and %3 as each one says).
constexpr int TextoReescrituraDanada = 3262;   // %2 the missing or damaged new bytes or list, %3 the marker, %4 the working folder
constexpr int TextoMarcaSinPermiso = 3263;     // %2 the marker or copy that cannot be removed
constexpr int TextoMarcaAjena = 3264;          // %2 the marker
constexpr int TextoReescrituraDistinta = 3265; // %2 the marker
constexpr int TextoReescrituraSinEscritura = 3420; // %2 the file that the put-back cannot write
constexpr int TextoFinalSinPermiso = 3421;         // %2 the file that the finish cannot delete
constexpr int TextoPasoFallido = 3422;             // %2 the file whose write or removal failed, %3 the marker
constexpr int TextoReescrituraSinLectura = 3423;   // %2 the copy or marker that this user may not read
constexpr int TextoNombreAjeno = 3424;             // %2 another's object under a working name
constexpr int TextoMarcaSinImportacion = 3425;     // %2 a marker that describes no import
constexpr int TextoSinEscrituraFinal = 3426;       // %2 the file that the import must write and may not
constexpr int TextoSinAlcance = 3427;              // %2 the file or folder this station cannot reach, %3 the marker
constexpr int TextoMarcaDanadaSinCambios = 3428;   // %2 the marker, %3 the working folder: nothing was changed
constexpr int TextoMarcaDanadaEmpezada = 3429;     // %2 the marker, %3 the working folder: deletions had begun
constexpr int TextoSondaPerdida = 3430;            // %2 the folder, %3 its token that is gone, %4 the importing station
constexpr int TextoNoEsArchivo = 3431;             // %2 a file the import reads or writes that is a pipe, device or folder
constexpr int TextoEnlaceEnSitio = 3432;           // %2 a file the import writes in place that is a link
constexpr int TextoAtributoFijo = 3433;            // %2 a file whose immutable or append-only flag keeps everybody off
// After the commit the same causes keep the marker, and their texts say so (%3 the marker).
constexpr int TextoSinEscrituraComprometida = 3434; // %2 the file that the finish must write and may not
constexpr int TextoNombreAjenoComprometida = 3435;  // %2 another's object under a working name
constexpr int TextoAtributoFijoComprometida = 3436; // %2 a file the finish must change or delete, flagged immutable or append-only
constexpr int TextoMarcaAnterior = 3437;            // %2 the marker of an earlier version's import, %3 its working folder
constexpr int TextoNoEsArchivoComprometida = 3438;  // %2 a file in place the finish writes whole, a pipe, device or folder
constexpr int TextoEnlaceComprometida = 3439;       // %2 a file in place the finish writes whole, a link
constexpr int TextoNoEsCuentaComprometida = 3440;   // %2 the count, whose one record the finish writes, a pipe, device or folder
constexpr int TextoEnlaceCuentaComprometida = 3441; // %2 the count, a link

// Each removal and move of a rewrite (a consumption file, a working file, the working folder, the marker) runs
// through the installed function, which gets the step to do ('hace': 0 or an errno value) and gives
// its result. A test installs one that refuses, or that ends the process before or after 'hace';
// empty restores the plain step.
using QuitaArchivoReescritura = std::function<int(const QByteArray &rutaHost, const std::function<int()> &hace)>;
void fijaQuitaArchivoReescritura(QuitaArchivoReescritura quita);
