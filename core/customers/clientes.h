#pragma once
// The customer files, all in DirClientes: the master clientes.d2 (RegCliente, record number = customer
// number), the journal of saves nuevclie.d2 and the phone file telefono.d2. This module is their one
// reader and writer.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class ArchivoRegistros;
struct Reescritura;

inline const char *ArchivoClientes = "clientes.d2";
inline const char *ArchivoJournalClientes = "nuevclie.d2";
inline const char *ArchivoTelefonos = "telefono.d2";
constexpr int LargoCampoCliente = 25;
constexpr int CamposCliente = 11;
constexpr int LargoRegistroCliente = 275;
constexpr int LargoNuevoCliente = 29;
constexpr int LargoTelefono = 25;
constexpr int MaximoNumeroCliente = 32700;

// RegCliente: eleven fields of 25 Windows-1252 characters, blank-padded.
struct RegCliente {
    enum Campo { Nombre, Direccion, Localidad, Provincia, Telefonos, Cuit, Cumple, Sector, RespIva, FechaAlta, Observ };
    QString campos[CamposCliente]; // as stored: 25 characters each (NUL read as blank)

    static RegCliente decodifica(const char *p);
    // Each field cut or blank-padded to 25 characters; Nombre is stored in upper case by the save, not here.
    QByteArray codifica() const;
    QString campo(Campo c) const { return campos[c]; }
    bool libre() const; // a blank Nombre marks a free number
    QStringList lista() const;
};

QString rutaClientes();
QString rutaJournalClientes();
QString rutaTelefonos();
// clientes.d2 opened shared; created, when missing, readable by owner and group only. An import
// that was killed while it rewrote the file is first put back or finished (imports/reescritura.h).
ArchivoRegistros abreArchivoClientes();
// The customer import's rewrite: clientes.d2 and CantClientes; once written, the consumption files
// evc<n>.dat (n 1..32700) of the data directory are deleted.
Reescritura ReescrituraClientes();

// Customer n as stored, read under its record lock (waiting while another station holds it).
// A number below 1 gives blank fields without touching the file.
RegCliente LeeClienteBloqueado(int n);
// Customer n read without a lock, as the customer window reads it.
RegCliente LeeCliente(int n);

// Saving customer n with its eleven texts: one journal entry (after the file's last whole entry, the
// header then counting them), the phone record and the record (Nombre in upper case) last, under the
// record's lock. A failed write puts the three files back as they were.
void GrabaCliente(int n, const QStringList &campos);

// Saving a new customer under the number the free-number search gave. The record's lock is held from
// the re-read to the last write: a number that another station took meanwhile is left alone (Ocupado)
// and nothing is written. The journal entry, the phone record and CantClientes (raised to n under its
// own lock) come first and the record last, so the customer appears whole or not at all; a failed
// write puts all four files back as they were.
enum class ResultadoAlta { Grabado, Ocupado };
ResultadoAlta GrabaClienteNuevo(int n, const QStringList &campos);

// The first free number from CantClientes on (a count below 1 starts at 1). 'aviso' is told how many
// numbers are left above each taken candidate when fewer than 100 remain. 0 when none is free up to
// 32700.
int BuscaNumeroLibre(int cantClientes, const std::function<void(int restan)> &aviso = {});

// The eleven fields without their trailing blanks (how the customer window shows them).
QStringList camposSinBlancos(const RegCliente &r);
