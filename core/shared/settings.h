#pragma once
// Program-wide settings, shared by every window of a program.
#include <QString>

#include <functional>


struct Ajustes {
    QString Idioma;        // a blank and the language number, " 1" to " 4"
    QString DirDatos;      // line 1 of c:\kevw.ini
    QString TituloRozediz; // brand caption
    QString ExtAyuda;      // "rsv", "rsi" or "cal"
    QString TemaAyuda;     // help topic as text
    QString SiglaPrograma; // "TL" in the reservation program

    // The language as each window keeps it: the numeric value of Idioma, rounded; a language that is
    // empty or outside 1 to 4 (never established) is Spanish, 1.
    int idiomaNumero() const;
};

// The first read runs the load step of the help window (IniciaSesion), as in both programs.
Ajustes &ajustes();
// The help window installs its load step here; without one, cargaAjustesSesion() alone runs.
void fijaCargaAjustes(std::function<void()> carga);
// Forgets the settings (tests, and a fresh start of a program in the same process).
void reiniciaAjustes();
bool ajustesCargados();

// The settings step of IniciaSesion: reads c:\kevw.ini (writing it with its defaults when it is
// missing or empty, creating the drive-C folder when that is missing), makes the data directory
// current, reads and repairs idamostr.dat, sets the brand caption. The settings not reached stay empty.
struct FalloAjustes {
    int numero = 0; // 0 when all went well
    QString descripcion;
    QString archivo;
};
FalloAjustes cargaAjustesSesion();

inline const char *RutaKevwIni = "c:\\kevw.ini";
// The data directory taken on drive C: "c" followed by DirDatos from its second character.
QString enUnidadC(const QString &dirDatos);
