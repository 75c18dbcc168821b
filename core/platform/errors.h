#pragma once
// Run-time failures carry the system's error numbers; handlers branch on numero().
#include <QString>
#include <stdexcept>

enum CodigoError : int {
    ErrDesborde = 6,          // overflow
    ErrSinMemoria = 7,
    ErrNombreArchivo = 52,    // bad file name
    ErrNoEncontrado = 53,     // file not found
    ErrArchivoAbierto = 55,
    ErrES = 57,               // device I/O
    ErrDiscoLleno = 61,
    ErrPasadoFin = 62,        // input past end of file
    ErrNombreArchivo2 = 64,   // bad file name or number
    ErrDispositivo = 68,      // device unavailable
    ErrPermiso = 70,          // permission denied / locked
    ErrAccesoRuta = 75,       // path/file access
    ErrRutaNoEncontrada = 76, // path not found
};

class ErrorSistema : public std::runtime_error {
public:
    explicit ErrorSistema(int numero, const QString &detalle = {});
    // An error that says in words of its own what happened and what to do (a dictionary text), shown
    // wherever the number's description would be; handlers still branch on the number.
    ErrorSistema(int numero, const QString &detalle, const QString &descripcionPropia);
    int numero() const { return numero_; }
    // Description in the current language, as shown in the system's error messages.
    QString descripcion() const;
    QString detalle() const { return detalle_; }

private:
    int numero_;
    QString detalle_;
    QString propia_;
};

QString descripcionError(int numero);
// Language of the descriptions (2 English, any other Spanish); set with the program-wide language.
void fijaIdiomaErrores(int idioma);
int idiomaErrores();

// errno of a failed system call, as the system's error number.
int errorDeErrno(int err);
[[noreturn]] void lanzaErrno(int err, const QString &detalle = {});
