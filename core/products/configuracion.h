#pragma once
// The configuration options: cfgreser.dat (record 1 OpcionIdioma, 0 Spanish, 1 English; record 2
// PideClave, 0 ask the entry password at start-up, 1 do not), the language file idamostr.dat and the
// names of the two reservation types, norehor.txt; all in the working directory.
#include <QString>
#include <QStringList>

inline const char *ArchivoConfiguracion = "cfgreser.dat";
inline const char *ArchivoNombresTipos = "norehor.txt";

struct Configuracion {
    int OpcionIdioma = 0;
    int PideClave = 0;
};
// LeeConfiguracion data side: each record other than 0 or 1 is written back as 0.
Configuracion LeeConfiguracion();

// The names of norehor.txt (created empty when missing): its first line and, when it has one, its
// second; nothing when the file holds 10 bytes or less.
QStringList LeeNombresTipos();

// GrabaConfiguracion data side: cfgreser.dat record 2 then record 1; when the language option differs
// from 'idiomaActual', idamostr.dat record 1 = option + 1; norehor.txt rewritten with the two names when
// at least one is not empty. True when the language changed.
bool GrabaConfiguracion(const Configuracion &c, int idiomaActual, const QString &nombre1, const QString &nombre2);
