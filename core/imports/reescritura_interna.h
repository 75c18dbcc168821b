#pragma once
// What the rewrite (reescritura.cpp), its marker (marca.cpp), its finish (final.cpp) and the recovery
// (recuperacion.cpp) share. Not for other callers: imports/reescritura.h is the interface.
#include "imports/reescritura.h"

#include "platform/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <sys/types.h>

struct evp_md_ctx_st;

namespace reescritura {

// SHA-256 through libcrypto, in parts.
class Digesto {
public:
    Digesto();
    ~Digesto();
    Digesto(const Digesto &) = delete;
    Digesto &operator=(const Digesto &) = delete;
    void agrega(QByteArrayView b);
    QByteArray hex();

private:
    evp_md_ctx_st *c_;
};

using Huella = std::pair<qint64, QByteArray>; // a length and a digest
QByteArray resumen(QByteArrayView b);
bool esHuella(QByteArrayView b, const Huella &h);

// The marker's contents. Every path is relative to the first file's folder, so that every station
// reaches the same files whatever its own directory lines say.
//   fase 'A': the import prepares its working folder; nothing in place was touched
//   fase 'B': committed; the consumption files of the folder 'consumos' are being deleted
//   fase 'C': the deletions are done; the files in place and the count are being written
struct Marca {
    char fase = 'A';
    int registro = 0;      // the count's record
    QByteArray cuentaRel;  // the count's file
    QByteArray cuentaBytes; // the count's record as the import leaves it (4 bytes)
    QList<QByteArray> rel; // each file, the first one its own name
    QList<Huella> nuevos;  // each file's new bytes (its first 'largo' bytes)
    QByteArray consumos;   // the consumption files' folder; empty: none
    QByteArray id;         // the import's identity (32 hex digits); empty: an older import, no token
    // The list of the consumption files present at the rights check (the working folder's F.imp.l): its
    // length and digest. Length -1: none recorded (an older import, or no consumption folder).
    Huella lista{-1, {}};
    // The importing station's name and, for each other folder that holds a token (in the order of
    // Lugares::carpetasSonda), that folder as it saw it ("device:inode"): a station that sees a folder
    // so goes on there when the token is gone. Empty: an older import, whose token alone tells.
    QByteArray estacion;
    QList<QByteArray> carpetas;
    QByteArray texto() const;
};

// A consumption file as the rights check found it, with what tells it apart from a file made anew
// under its name afterwards: its inode, its length then (the outside program only appends) and its
// birth time where the file system keeps one.
struct Final {
    QByteArray nombre;
    quint64 inodo = 0;
    qint64 largo = 0;
    qint64 nacido = -1; // birth time in nanoseconds; -1: not kept
    bool operator==(const Final &) const = default;
};
QByteArray textoLista(const QList<Final> &finales);
std::optional<QList<Final>> interpretaLista(const QByteArray &texto);

// The marker's text read back; none when it is not a whole marker of this rewrite (another form,
// other files than this rewrite's, a name of the rewrite's own working files, a name too long).
std::optional<Marca> interpretaMarca(const QByteArray &texto, const Reescritura &r);

// A file or folder that a rewrite writes or deletes: its path relative to the first file's folder,
// its host path and its system path (for messages).
struct Sitio {
    QByteArray rel;
    QByteArray host;
    QString ruta;
};

// The folders and names of a rewrite, as this station reaches them. Every working name is opened
// relative to its folder's descriptor and never through a link; the folders themselves (a drive folder
// may be a link to a share) are opened by path.
struct Lugares {
    explicit Lugares(const Reescritura &r);
    ~Lugares();
    Lugares(const Lugares &) = delete;
    Lugares &operator=(const Lugares &) = delete;

    const Reescritura &r;
    int carpeta = -1;   // the first file's folder: the marker and the working folder
    QByteArray marca;   // <first file>.imp
    QByteArray primera; // <first file>.imp.primer: the first marker while it is written
    QByteArray taller;  // <first file>.fin: the working folder
    QByteArray nueva;   // the marker's next text, in the working folder, when one must be written again
    QByteArray textoB, textoC; // the committed marker's text and the one after the deletions, made before the commit
    QByteArray textoD; // a copy of textoC that stays through "C" (the last working file removed): what a "C" marker is checked against
    QByteArray lista;  // the consumption files to delete, as the rights check found them
    // The working files in the order they are removed: the new bytes and the list, then the texts, the
    // commit's last, so that a text left tells how far the import got (the undo and the clean-up alike).
    QList<QByteArray> propios() const;
    QList<QByteArray> nuevos;  // each file's new bytes, in the working folder
    int dirTaller = -1;        // the working folder once open (-1: not there)

    // Where the files live: as this station's lines say (the import) or as the marker says (a recovery).
    QList<Sitio> archivos;
    Sitio cuenta;
    std::optional<Sitio> consumos;
    // The import's token (<first file>.imp.e.<its identity>) in every other folder that the marker names
    // (another file's, the count's, the consumption files'): its text is the marker's after the
    // deletions. A station finds it under the marker's relative path only when that leads to the
    // importer's folder, not to one of its own of that name; the identity in its name keeps a token of
    // another import (an earlier one, another base's) from passing for this one's.
    QByteArray sonda;      // empty: an import without tokens
    QByteArray textoSonda;
    QByteArray estacion;         // the importing station, as its marker names it
    QList<QByteArray> carpetasId; // the token folders as it saw them (empty: not recorded)
    void fijaId(const Marca &m);
    QList<Sitio> carpetasSonda() const;
    void desdeMarca(const Marca &m);
    Sitio sitio(const QByteArray &rel) const;

    // The system paths that messages name.
    QString rutaMarca() const;
    QString rutaPrimera() const;
    QString rutaTaller() const;
    QString rutaEnTaller(const QByteArray &n) const;

    // Opens the working folder when it is there; a link or anything but a folder under its name is
    // another's object (ajeno). True when it is there.
    bool abreTaller();
    // Makes it exclusively (the folder's group, group-writable); a name already taken is ajeno.
    void creaTaller();

    // Set once the marker is committed ("B", "C"): the texts then say that the marker stays.
    bool comprometida = false;

    QByteArray hostCarpeta; // the first file's folder's host path
    QString rutaCarpeta;    // and its system path
};

// Each file the rewrite reads and writes in place is a plain file under its own name: a pipe (which an
// open would wait on), a device or a folder is refused before anything opens it (TextoNoEsArchivo), and
// so is a link (TextoEnlaceEnSitio: the writes in place never follow one). A missing file is made.
void esArchivoEnSitio(const Reescritura &r, const QByteArray &host, const QString &ruta);
// The same after the commit, with the marker staying and advice that fits the file: a file the finish
// writes whole from the working folder is made anew once the object is moved away; the count gets only
// its record, so its own file must come back.
void esArchivoComprometido(const Lugares &l, const Sitio &s, bool cuenta);
ErrorSistema noEsArchivoComprometido(const Lugares &l, const Sitio &s, bool cuenta, bool enlace);
// A file in place that the finish may have to make anew (a pipe or link in its place moved away) takes
// its mode, group and owner from the import's new bytes of it in the working folder: 'nombre' of 'dir'
// is given those of the file in place 'enSitio' (its host path) as far as this user may set them.
void comoEnSitio(int dir, const QByteArray &nombre, const QByteArray &enSitio);

// A descriptor closed as its scope ends; -1: none.
class Cierra {
public:
    explicit Cierra(int d) : d_(d) {}
    ~Cierra();
    Cierra(const Cierra &) = delete;
    Cierra &operator=(const Cierra &) = delete;

private:
    int d_;
};

// What a name holds now, without following a link.
enum class Objeto { Nada, Archivo, Otro };
Objeto objetoEn(int dir, const QByteArray &nombre);

// Errors with the import's texts (%1 the first file).
ErrorSistema danada(const Lugares &l, const QString &cual);
ErrorSistema marcaDanada(Lugares &l);
ErrorSistema ajeno(const Lugares &l, const QString &cual);
ErrorSistema sinPermiso(const Lugares &l, const QString &cual);
ErrorSistema sinEscritura(const Lugares &l, const QString &cual);
ErrorSistema sinBorrado(const Lugares &l, const QString &cual);
ErrorSistema sinLectura(const Lugares &l, const QString &cual);
ErrorSistema sinAlcance(const Lugares &l, const QString &cual);
ErrorSistema atributoFijo(const Lugares &l, const QString &cual);
// Whether a file's own flags (immutable, append-only) keep every user, root too, from changing or removing it.
bool fijoPorSusAtributos(int dir, const char *nombre);
// The space a prepared import reserved past the end of a file in place, up to 'largo', given back.
void devuelveReserva(const QByteArray &host, qint64 largo);
// A folder whose token is gone, which this station does not see as the importing station saw it.
ErrorSistema sinSonda(const Lugares &l, const QString &carpeta, const QString &sonda, const QByteArray &estacion);
// A folder as this station sees it ("device:inode" of an open folder).
QByteArray identidadCarpeta(int dir);
ErrorSistema pasoFallido(const Lugares &l, int numero, const QString &cual);
ErrorSistema noSeQuito(const Lugares &l, const QString &cual, int e); // by errno
bool esRechazo(int e);
QString texto(int numero, const QStringList &partes);

// Every removal and move of a rewrite runs through the test's seam (fijaQuitaArchivoReescritura).
int quitaPaso(const QByteArray &rutaHost, const std::function<int()> &hace);

// A file written whole under 'nombre' in 'dir' (made exclusively, never through a link), its space
// reserved first, on the disk; mode 0660 and the folder's group. Throws the errno's error naming 'ruta'.
void escribeNuevo(int dir, const QByteArray &nombre, QByteArrayView bytes, const QString &ruta);
void sincroniza(int dir);
// A name of 'dir' (host path 'host') removed: 0 when gone or never there, else the errno value.
int quitaNombre(int dir, const QByteArray &host, const QByteArray &nombre);
// The bytes of a working file: only a plain file is read, opened so that nothing under the name can
// block (a FIFO) and never through a link; anything else is ajeno. A deduplicating job links files of
// the same bytes (the marker's texts, the tokens, a new file and its file in place), so one of more than
// one link is the import's when its bytes are what the import recorded ('suyo' says so); otherwise, or
// with nothing to tell it by, it is ajeno. It is only ever read and removed by its name.
using EsSuyo = std::function<bool(const QByteArray &bytes)>;
QByteArray leePropio(const Lugares &l, int dir, const QByteArray &nombre, const QString &ruta, const EsSuyo &suyo = {});
// What each working name of 'm' holds when the import made it whole (a new file's digest, a text).
EsSuyo suyoEnTaller(const Lugares &l, const Marca &m, const QByteArray &nombre);

// 'desde' of 'dirDesde' renamed to 'hacia' of 'dirHacia' unless that name is taken (EEXIST): 0 or errno.
int renombraSiLibre(int dirDesde, const QByteArray &desde, int dirHacia, const QByteArray &hacia);

// The first marker made exclusively through <first>.imp.primer and renamed in place.
void escribePrimeraMarca(Lugares &l, const Marca &m);
// The marker's next text (made before the commit as 'textoB' or 'textoC', else written now through
// 'nueva') renamed in place, its folder synced.
void ponMarca(Lugares &l, const Marca &m);
// The marker as it is: none when there is none; a foreign object under its name, a marker that this
// user may not read, a text that describes no import and an earlier version's marker each stop with
// their own text. A marker's text that is not whole gives none with 'rota' set: the working folder
// tells what to do (the recovery).
std::optional<Marca> leeMarca(Lugares &l, bool &rota);

// The finish (final.cpp).
// The working folder removed: its own names in the order of Lugares::propios (each one that does not
// go told to 'noSeQuita', which may throw), then its descriptor closed and the folder: 0 or errno.
int quitaTaller(Lugares &l, const std::function<void(const QByteArray &nombre, int e)> &noSeQuita);
// A name in a folder, with its inode and its type as the folder tells it (DT_UNKNOWN: not told).
struct Entrada {
    QByteArray nombre;
    ino_t inodo;
    unsigned char tipo;
};
// The names in the folder 'dir' but "." and "..", those that 'toma' takes (none: every one), in the
// folder's order. 'dir' stays open and is read from its start.
QList<Entrada> entradasDe(int dir, const std::function<bool(const QByteArray &nombre)> &toma = {});
// The consumption files present in their folder now (names evc<n>.dat, as the rewrite's esFinal says),
// in the order of their inodes.
QList<Entrada> listaFinales(const Lugares &l, int dir);
// The consumption files present now, each as 'Final' tells it (folders under such names left out).
QList<Final> finalesPresentes(const Lugares &l, int dir);
// Those of 'lista' that are still there as recorded: neither deleted nor made anew.
QList<Final> finalesQueQuedan(int dir, const QList<Final> &lista);
// Rights before the commit or a recovery's first step: this user may delete each of 'finales' (3421)
// and write each file in place and the count (3426).
void compruebaDerechos(Lugares &l, int dirConsumos, const QList<Final> &finales);
// Each of 'finales' deleted by its name, never opened, while it is still the one recorded; a file made
// anew under its name since holds sales made meanwhile and stays. None: an older import's marker, whose
// deletions take every consumption file present.
void borraFinales(Lugares &l, int dirConsumos, const std::optional<QList<Final>> &finales);
// The files in place and the count become the new ones (each one only when it is not yet).
void escribeEnSitio(Lugares &l, const Marca &m, const QList<QByteArray> &bytes);
// The working folder's names checked: only the rewrite's own names, each a plain file, and one of
// more than one link holding what the import recorded under its name.
void compruebaTaller(Lugares &l, const Marca &m);
// The working files, the working folder and then the marker removed by their exact names.
void limpia(Lugares &l);
// A new import's identity: 16 bytes of the system's random source, in hex.
QByteArray nuevaIdentidad();
// The token made exclusively in every other folder before the commit; anything under its name is
// another's. Tokens of other imports are never looked at: they guard their own imports.
void ponSondas(Lugares &l);
// This import's tokens removed by their exact name, each only when it is a plain file holding the
// token's text or the start of it (a write cut by a kill); anything else is left. Never an error.
void quitaSondas(Lugares &l);
// Before a committed step: this station reaches each other folder where something is left to do
// ('pendientes', relative to the first file's folder) and finds the import's token there; otherwise
// it stops (3427) naming the folder. Anything but the whole token under its name is another's (3424).
void compruebaSondas(Lugares &l, const QList<QByteArray> &pendientes);
// The consumption folder as the marker names it, opened; a station that cannot reach it stops.
int abreConsumos(Lugares &l);
// The first 'largo' bytes of a file in place as they are now (missing: empty).
QByteArray leeEnSitio(const Sitio &s, qint64 largo);

// The recovery (recuperacion.cpp), under the first file's lock: true when it found a killed rewrite.
bool recuperaBloqueado(const Reescritura &r);
// The steps after the commit, from the marker's phase on: deletions, then writes in place, then the
// clean-up. 'bytes': the new files' bytes when the caller has them (the import), else read from the
// working folder.
// 'finales': the consumption files the import recorded (none: an older import's marker).
void avanza(Lugares &l, Marca m, QList<QByteArray> bytes, const std::optional<QList<Final>> &finales);

bool puedeQuitarDe(const QByteArray &hostCarpeta, std::optional<uid_t> dueno);
bool puedeEscribir(const QByteArray &host);

void avisa(const Reescritura &r, FinReescritura fin);

} // namespace reescritura
