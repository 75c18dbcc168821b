#pragma once
// What the listing viewer loads and answers: the listing file texto, the ruler, the request mode of
// its command line, and the exchange files shared with the reservation program.
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <functional>

// Environment of a viewer started by the reservation program: the private exchange folder (host path)
// that holds texto, ver and borra; the window state ("normal" or "maximizada"); the font step ("-", "+").
inline constexpr const char *VariableIntercambio = "TARVELL_INTERCAMBIO";
inline constexpr const char *VariableVentana = "LUNDE_VENTANA";
inline constexpr const char *VariableLetra = "LUNDE_TECLA";
// What the listing holds, for the name of its export: "dia:yymmdd", "periodo:yymmdd-yymmdd", "borrado"
// or "borrado:yymmdd-yymmdd" (the first and last start date it lists); missing for any other listing.
inline constexpr const char *VariableListado = "LUNDE_LISTADO";
// The delete answer's second file, written whole before borra: for each line of borra, in its order,
// the place of its row in the listing as loaded (1 for texto's first line), whatever the view shows.
inline constexpr const char *ArchivoFilasBorra = "borra-filas";

// Host path of an exchange file as the viewer sees it: in the folder the environment names, else in
// the current directory.
QString ArchivoVisor(const QString &nombre);

// Reads a listing file (Windows-1252, LF or CR LF) as its bytes and line starts: each line is shown as
// one item, a blank followed by the line as read. Error 53 when it is missing. 'progreso' follows the
// share read (0 to 1): after each block of 64 KB, and 1 at the end.
TextoListado CargaListado(const QString &rutaHost, const std::function<void(double)> &progreso = {});

// The ruler " 1...5...10 ... 130", 131 characters.
extern const QString TextoRegla;
// The ruler shown for a listing: largo + 2 characters below 128, largo from 128 on (at most 131).
QString ReglaPara(int largoMaximo);

// The request mode a command line asks for. The three tests run in this order, each on its own
// (letter case counts), a later match replacing an earlier one: the delete caption, the edit caption,
// "ver".
enum class ModoVisor { Ver, Borrar, Editar, Elegir };
struct PedidoVisor {
    ModoVisor modo = ModoVisor::Ver;
    QString boton;          // the mode button's caption (empty in plain view)
    int colorEtiqueta = 0;  // the mode label's colour (0x0000FF red, 0x00FFFF yellow, 0x00FF00 green)
    QString mensajeBorrado; // delete test: the command line after its first comma (all of it with none)
};
PedidoVisor PedidoDeLinea(const QString &linea, const QString &textoBorrar, const QString &textoEditar,
                          const QString &textoElegir);

// Font size of the list: one step up or down within 6 to 16.
int PasoLetra(int tamano, QChar tecla);

// Answers, written whole (temporary file renamed over the old one), each line followed by CR LF.
void GrabaRespuesta(const QString &rutaHost, const QStringList &lineas);
// The same with the file's bytes given whole (Windows-1252 lines, each ended by CR LF).
void GrabaRespuestaBytes(const QString &rutaHost, const QByteArray &bytes);
// The delete answer: the rows' places (ArchivoFilasBorra; written empty when not every line has one),
// then the marked lines (borra), each whole. When the places cannot be written, borra is not written
// either and the error is thrown: without its places the main window would have to guess among equal
// lines.
void GrabaBorrados(const QStringList &lineas, const QStringList &lugares);
// The viewer's message when the delete answer could not be written (nothing was handed over).
inline constexpr int TextoNadaEntregado = 3452;
// texto written from its lines as GrabaRespuesta does, each line one row of the viewer: a control
// character inside a line (a CR or NUL that an older record holds) is written as a blank.
void GrabaTextoListado(const QString &rutaHost, const QStringList &lineas);
// Open for appending and close: creates a missing file empty. Its length, -1 when missing.
void CreaRespuesta(const QString &rutaHost);
qint64 LargoRespuesta(const QString &rutaHost);
// The lines of an answer file, empty when it is missing.
QStringList LeeRespuesta(const QString &rutaHost);

// The company heading as printed: upper case, with "Ñ" put back into the known words written with
// "N" or "NI" in its place.
QString ArreglaAcentos(const QString &nombreEmpresa);
