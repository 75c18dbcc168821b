#pragma once
// What the rewrite (reescritura.cpp), its marker (marca.cpp), its finish (final.cpp) and the recovery
// (recuperacion.cpp) share. Not for other callers: imports/reescritura.h is the interface.
#include "imports/reescritura.h"

#include "platform/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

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

using Huella = std::pair<qint64, QByteArray>; // a file's length and digest
QByteArray resumen(QByteArrayView b);
bool esHuella(const QByteArray &b, const Huella &h);

// The marker's contents: its phase, the count's record as it was, each file's old length and digest
// (its copy's), from "B" on what the rewrite left, and the names of the finish's files (names in the
// finish's folder, listed before the first was moved).
struct Marca {
    char fase = 'A';
    ArchivoRegistros::Copia cuenta;
    QList<Huella> copias;
    QList<Huella> nuevos;
    QList<QByteArray> finales;
    QByteArray texto() const;
};

// The marker's text read back; none when it is not a whole marker of this rewrite.
std::optional<Marca> interpretaMarca(const QByteArray &texto, const Reescritura &r);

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
    int finales = -1;   // the folder of the finish's files (the data directory); -1 when none
    QByteArray marca;   // <first file>.imp
    QByteArray primera; // <first file>.imp.primer: the first marker while it is written
    QByteArray taller;  // <first file>.fin: the working folder, in both folders
    QByteArray nueva;   // the marker's next text, in the working folder before it goes in place
    QList<QByteArray> copias; // each file's copy, in the working folder
    bool mismaCarpeta = true; // the finish's files live in the first file's folder
    int dirTaller = -1;       // the working folders once open (-1: not there)
    int dirApartados = -1;

    // The system paths that messages name.
    QString rutaMarca() const;
    QString rutaPrimera() const;
    QString rutaTaller() const;
    QString rutaApartados() const;
    QString rutaEnTaller(const QByteArray &n) const;
    QString rutaApartado(const QByteArray &n) const;
    QString rutaFinal(const QByteArray &n) const;

    // Opens the working folders that are there; a link or anything but a folder under their name is
    // another's object (ajeno). True when the first one is there.
    bool abreTalleres();
    // Makes them exclusively (the folder's group, group-writable); a name already taken is ajeno.
    void creaTalleres();
    // Removes them (each empty of what the rewrite put there); a folder that keeps another's files stays.
    int quitaTalleres();

    QByteArray hostCarpeta, hostFinales; // the two folders' host paths
};

// What a name holds now, without following a link.
enum class Objeto { Nada, Archivo, Otro };
Objeto objetoEn(int dir, const QByteArray &nombre);

// Errors with the import's texts (%1 the first file).
ErrorSistema danada(const Lugares &l, const QString &cual);
ErrorSistema ajeno(const Lugares &l, const QString &cual);
ErrorSistema sinPermiso(const Lugares &l, const QString &cual);
ErrorSistema sinEscritura(const Lugares &l, const QString &cual);
ErrorSistema sinBorrado(const Lugares &l, const QString &cual);
ErrorSistema sinLectura(const Lugares &l, const QString &cual);
ErrorSistema pasoFallido(const Lugares &l, int numero, const QString &cual);
ErrorSistema noSeQuito(const Lugares &l, const QString &cual, int e); // by errno
bool esRechazo(int e);
QString texto(int numero, const QStringList &partes);

// Every removal and move of a rewrite runs through the test's seam (fijaQuitaArchivoReescritura).
int quitaPaso(const QByteArray &rutaHost, const std::function<int()> &hace);

// A file written whole under 'nombre' in 'dir' (made exclusively, never through a link), its space
// reserved first, on the disk; mode 0660 and the folder's group. Throws the errno's error naming 'ruta'.
void escribeNuevo(int dir, const QByteArray &nombre, const QByteArray &bytes, const QString &ruta);
void sincroniza(int dir);
// A name of 'dir' (host path 'host') removed: 0 when gone or never there, else the errno value.
int quitaNombre(int dir, const QByteArray &host, const QByteArray &nombre);
// The bytes under 'nombre' (a plain file, not through a link); throws the errno's error.
QByteArray leeNombre(int dir, const QByteArray &nombre, const QString &ruta);

// 'desde' of 'dirDesde' renamed to 'hacia' of 'dirHacia' unless that name is taken (EEXIST): 0 or errno.
int renombraSiLibre(int dirDesde, const QByteArray &desde, int dirHacia, const QByteArray &hacia);

// The marker: the first one made exclusively through <first>.imp.primer, the next ones through the
// working folder's "nueva" name, each renamed in place and its folder synced.
void escribePrimeraMarca(Lugares &l, const Marca &m);
void escribeMarca(Lugares &l, const Marca &m);
// The marker as it is: none when there is none; a foreign object under its name, a marker that this
// user may not read and one that is not whole each stop with their own text.
std::optional<Marca> leeMarca(Lugares &l);

// The finish (final.cpp). 'aparta': before the base is switched, each listed file of the outside
// program leaves its path for the working folder (renamed, never rewritten: its inode, owner, group and
// mode go with it). 'devuelve': an undo puts each one back, joined after a file written anew meanwhile
// under its name. 'limpia': the copies, the files moved, the marker's next text and the working folders
// go by their exact names, then the marker. Each throws the step's own error and keeps the marker.
// The finish's files as the import starts (plain files only); one that this user may not move out of
// its folder stops the import before its first write (TextoFinalSinPermiso).
QList<QByteArray> listaFinales(Lugares &l);
void aparta(Lugares &l, const QList<QByteArray> &nombres);
void devuelve(Lugares &l, const QList<QByteArray> &nombres);
// A recovery's first look into the working folders: a name there that the rewrite never makes (the
// copies, the marker's next text, the files of its list and their joins) is another's object.
void compruebaTalleres(Lugares &l, const QList<QByteArray> &nombres);
void limpia(Lugares &l, const QList<QByteArray> &nombres);

// The recovery (recuperacion.cpp), under the first file's lock: true when it found a killed rewrite.
bool recuperaBloqueado(const Reescritura &r);

// Rights before a recovery's first write: this user may write each file of 'escribe' (system paths),
// and remove the copies, the working folder and the marker.
void compruebaDerechos(Lugares &l, const QStringList &escribe);
bool puedeQuitarDe(const QByteArray &hostCarpeta, std::optional<uid_t> dueno);

QByteArray leeSiHay(const QString &ruta);
void avisa(const Reescritura &r, FinReescritura fin);

} // namespace reescritura
