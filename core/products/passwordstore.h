#pragma once
// The entry password store CL4$.DAT: eight items of one line each. Item 5 holds a salted slow hash of
// the entry password (hashClave); the other seven items are kept byte for byte. No plain copy of the
// password is kept anywhere: an answer is checked against the hash.
#include <QString>
#include <QStringList>

#include <functional>

inline const char *ArchivoClaves = "CL4$.DAT";       // in the current (data) directory
inline const char *ArchivoClavesInicial = "cl3$.dat"; // the delivered initial copy
constexpr int ItemsClaves = 8;
constexpr int LargoClave = 5;

// The red message of a password file whose item 5 is no valid hash: restore it from the backup.
constexpr int TextoClavesDanadas = 3050;

// CargaClaves: the eight items of CL4$.DAT, read one after another (an item ends at a comma or at the
// end of its line, leading blanks skipped, a quoted item read to its closing quote).
// Errors: 53 when the file is missing, 62 when it holds fewer than eight items.
struct Claves {
    QStringList items; // as read

    // The stored form of the entry password (item 5).
    QString hash() const { return items.value(4); }
    // An answer of five characters whose hash matches (constant-time comparison).
    bool verifica(const QString &respuesta) const;
    // Item 5 is no valid hash (a damaged line, a plain password, an iteration count out of range):
    // no answer can verify, and the operator is told so (TextoClavesDanadas) instead of asked.
    bool danada() const;
};
Claves CargaClaves();

// Files that hold secrets are written whole (temporary file and rename) with no access for others:
// owner and group read and write (0660), the group being how the stations share the data folder.
void grabaSecreto(const QString &ruta, const QByteArray &bytes);
// The start-up's copy of the delivered cl3$.dat to a missing password file, written as a secret.
void CopiaClavesIniciales();

// How CambiaClave asks: the prompt dialog's options for one question.
struct OpcionesClave {
    QString maximo = "5";   // maximum answer length as text
    bool alerta = true;      // blinking alert
    bool oculta = true;      // hidden typing
    bool pare = true;        // stop-sign badge
    bool aviso = false;      // the closing notice: its picture in the badge box, no stop sign
    bool llave = false;      // the entry prompt: the main window's badge with the animated key
};
// Stands for Pregunta: the question text and its options; the answer (upper case), empty when cancelled.
using PreguntaFn = std::function<QString(const QString &pregunta, const OpcionesClave &opciones)>;

// SolicitaClave, the entry login: asks (3027, two line breaks, 1476; five characters, hidden typing, the
// animated key badge, no stop sign) until an answer of five characters verifies; 'pausa' runs after
// each answer. A damaged password file asks nothing: the caller shows TextoClavesDanadas in red.
enum class ResultadoIngreso { Aceptado, Cancelado, ClavesDanadas };
ResultadoIngreso SolicitaClave(const Claves &claves, const PreguntaFn &pregunta, int idioma,
                      const std::function<void()> &pausa = {});

// CambiaClave: asks the current password (3027; wrong: 56, wrong length: 55), the new one (blank + 473;
// wrong length: 55), its confirmation (465; wrong length: 55; different: 735 and both again), then
// rewrites only line 5 of CL4$.DAT with the new hash (whole file via a temporary file), writes new
// random numbers to num.dat record 2 and num2.dat record 1, and shows the notice 736.
// 'pausa' runs after each answer (EsperaSegundos(1) by default). A cancel at any password prompt
// (an empty answer) writes nothing; a cancelled confirmation is asked again.
// Returns true when the password was changed; 'claves' then holds the new item 5. A damaged password
// file (Claves::danada) asks nothing and returns false: the caller shows TextoClavesDanadas in red.
bool CambiaClave(Claves &claves, const PreguntaFn &pregunta, int idioma,
                 const std::function<void()> &pausa = {});
