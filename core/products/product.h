#pragma once
// The product file menu.dat in DirMenu: 68-byte records, record number = product code 1..1999.
#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

inline const char *ArchivoMenu = "menu.dat";
constexpr int LargoRegProducto = 68;
constexpr int MaximoProductos = 1999;

struct RegProducto {
    QString NomTicket;           // 0: 15 characters, upper case; 15 blanks mark a free code
    QString NomFactura;          // 15: 25 characters
    qint16 Rubro = 0;            // 40: category number counted from 1; 0 none
    qint16 Comanda = 0;          // 42: kitchen-ticket group 0..5
    float PrecioSalon = 0;       // 44: the price of the main window's product lines
    float PrecioMostrador = 0;   // 48
    float PrecioDomicilio = 0;   // 52
    float PrecioVereda = 0;      // 56
    QByteArray Libre1;           // 60: 4 bytes kept as read
    QByteArray Libre2;           // 64: 4 bytes kept as read
};

QByteArray codificaProducto(const RegProducto &p); // 68 bytes
RegProducto decodificaProducto(const QByteArray &bytes);
RegProducto decodificaProducto(const char *p);

// DirMenu + "menu.dat".
QString rutaMenu();
// menu.dat opened shared. A menu import that was killed while it rewrote the file is first put back
// or finished (imports/reescritura.h).
class ArchivoRegistros;
ArchivoRegistros abreArchivoMenu();
// The menu import's rewrite: menu.dat up to record 2000 with fprep.dat (DirMenu) and can_pl.d2
// (DirMesas) cleared, and CantProductos.
struct Reescritura;
Reescritura ReescrituraMenu();
constexpr int UltimoRegistroMenu = 2000;

// CantProductos as every reader and writer takes it, 'cuenta' being record 3 of constant.dat as read:
// a finite whole number >= 0 stands unless it falls short of the last code of menu.dat whose record
// holds anything; any other count, and one that falls short, is that last code (a last record cut
// short counts as one, whatever it holds). A count short of a product would hide it from the lists
// and offer its code as free, where the next save overwrites it. Records that hold only blanks and
// zeros (never written, or emptied by an import) are no products. A count beyond the file stands.
int CantidadProductos(float cuenta, ArchivoRegistros &menu);

// tlaf.dat in DirMenu: RubroTipo1 (record 1), RubroTipo2 (record 2), -1..60.
inline const char *ArchivoRubrosTipo = "tlaf.dat";

// One line of a product list. The code and the unit price are data of the line: the amount is
// computed from them, never read back from the shown text.
struct LineaProducto {
    int codigo = 0;
    float precio = 0;  // PrecioSalon
    QString texto;     // code(4) blank NomTicket(15) blank price(8, MascaraImporte)
};

// The shown line: FormatoAncho(code, "0", 4), a blank, NomTicket as stored, a blank,
// FormatoAncho(price, mascara, 8). A longer code or price is not cut.
QString RenglonProducto(int codigo, const QString &nomTicket, float precio, const QString &mascara);

// CargaRubros data side: RubroTipo1/2 from tlaf.dat (out of -1..60 becomes -1 and is written back),
// CantProductos from DirMenu + constant.dat record 3 (CantidadProductos), the whole records
// 1..CantProductos of menu.dat; list i
// holds the products whose Rubro > 0 equals RubroTipo(i+1) + 1, in code order.
struct ListasProductos {
    int RubroLista1 = 0, RubroLista2 = 0; // RubroTipo + 1, 0 none
    int CantProductos = 0;
    std::array<std::vector<LineaProducto>, 2> listas;
};
ListasProductos CargaRubros(const QString &mascaraImporte);

// The amount of a product line: days x unit price in 4-byte floating point.
float ImporteProducto(int cantDias, float precioUnitario);
