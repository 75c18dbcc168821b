#pragma once
// Delivery sectors: the sector list from sect2.dat, the switches of the delivery-sector mode, the
// automatic assignment from the street and house number, the sector check and the log of manual
// choices asiglocl.dat.
#include <QString>
#include <QStringList>

inline const char *ArchivoSectores = "sect2.dat";
inline const char *ArchivoModoSector = "ctrltf.dat";
inline const char *ArchivoAsignaciones = "asiglocl.dat";
inline const char *SinSector = "00- ";

// A list entry from a line of sect2.dat: its first three characters, the rest in lower case.
QString EntradaSector(const QString &linea);
// Entries ordered by the text from the fourth character followed by the first three, without regard
// to case.
QStringList OrdenaSectores(QStringList entradas);
// The lines of sect2.dat as entries in list order (missing file: none).
QStringList LeeSectores();

struct ConfiguracionSectores {
    bool listaSectores = false;    // line 2 of the settings file: the list is filled from sect2.dat
    int modoSector = 0;            // ctrltf.dat: 1 or 2, else 0
    bool sectorPorEmpresa = false; // the company name contains "MORV"
    QStringList lista;             // the entries
    bool modo() const { return modoSector != 0 || sectorPorEmpresa; }
};
// The set-up of the customer window. A missing settings file, sect2.dat or ctrltf.dat counts as empty;
// other errors pass to the caller.
ConfiguracionSectores CargaSectores();

// The sector box for an address: the first of up to ten entries containing the street part whose
// range holds the address strictly between its bounds (as text), in upper case; "00- " when none.
QString AsignaSector(const QString &direccion, const QStringList &lista);

// Aprueba's check in the delivery-sector mode: 0 passes, else the dictionary text of the warning
// (1435 address shorter than 6 characters, 1436 no sector).
int ChequeaSector(const QString &sector, const QString &direccion);

// The line of asiglocl.dat for a manual choice.
QString LineaAsignacion(const QString &cajero, const QString &direccion, const QString &entrada);
// Appends the choice to asiglocl.dat in the current directory, after the header when the file holds
// fewer than 4 bytes; one write.
void RegistraAsignacion(const QString &cajero, const QString &direccion, const QString &entrada, int idioma);
