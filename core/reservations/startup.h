#pragma once
// File steps of the start-up of the reservation program and of the main window's activation.
#include <QString>
#include <QStringList>

// The dictionary check: the dictionary (data directory on drive C) is created when missing and must
// hold at least 1,000,000 bytes. False when it is shorter or cannot be created.
bool CompruebaDiccionario();
// The literal message shown when the check fails (the dictionary may be missing, so no text of it).
QString MensajeDiccionarioFaltante();

// The red start-up message naming the file whose operation failed:
// text 1293 + " " + file + ". " + text 1294 + " " + TituloRozediz.
QString MensajeErrorArranque(const QString &archivo, int idioma, const QString &tituloRozediz);

// The settings re-read of c:\kevw.ini: up to four lines, an empty line taking its default
// ("c:\kev", "1", "1", "1"); a longer file is read as its first four lines. Line 1 becomes the
// current drive and directory. A missing file, or a failure to make line 1 current, rewrites the file
// with the four defaults and reads it again; after two rewrites the re-read gives up with an error.
struct RelecturaAjustes {
    QStringList lineas;   // four texts (lines the file lacks stay empty; line 1 is never empty)
    QString DirTrabajo;   // line 1 without trailing blanks, now the current directory
    bool ok = false;
    int error = 0;        // the system error number of the last failure when !ok
    QString archivo;      // the file to name in the red message when !ok: c:\kevw.ini
};
inline const QStringList DefectosAjustes = {"c:\\kev", "1", "1", "1"};
RelecturaAjustes ReleeAjustes();

// The product file menu.dat (in DirMenu), created empty when missing; nothing is written to it.
void CreaArchivoMenu();

// The password file: when the current directory holds no CL4$.DAT (any case), cl3$.dat is copied to
// cl4$.dat. True when it copied. A missing cl3$.dat is error 53 naming cl3$.dat.
bool CopiaArchivoClaves();

// PideClave: record 2 of cfgreser.dat; a value other than 0 or 1 becomes 0 and is written back.
int LeePideClave();
