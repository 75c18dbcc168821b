#pragma once
// Help files "ayuda.<ext>": topics introduced by a marker line "'Ayuda n", a title line and paragraphs
// separated by empty lines. Index and page building work on the file's lines, with no widget.
#include <QString>
#include <QStringList>

#include <optional>

namespace Ayuda {

inline const QString Marca = QStringLiteral("'Ayuda ");
// A line holding ten dashes asks for the fixed-pitch page font.
inline const QString RayaFija = QStringLiteral("----------");
// Page wrap widths in characters: fixed-pitch font and proportional font.
inline constexpr int AnchoFijo = 50;
inline constexpr int AnchoProporcional = 55;

// "ayuda." + the extension, a bare name (current directory).
QString nombreArchivo(const QString &extension);
// The lines of the help file of that extension (error 53 when it is missing).
QStringList leeArchivo(const QString &extension);

struct Indice {
    QStringList titulos;    // topic n (from 1, in file order) has titulos[n - 1]
    bool letraFija = false; // some line other than a marker holds the ten dashes
    int cantidad() const { return int(titulos.size()); }
    QStringList entradas() const; // one index entry per topic
};

// Every line holding "'Ayuda " counts as a topic; the line after it is its title.
Indice leeIndice(const QStringList &lineas);
// Index entry of topic n: n with its sign blank, " - ", the title as in the file (" 3 - Title").
QString entrada(int n, const QString &titulo);
// The topic named by an index entry: the text before its first " - " without its one leading blank;
// nullopt for a line without " - " (headings and dash lines).
std::optional<QString> temaDeEntrada(const QString &linea);

// A paragraph wrapped at `ancho` characters: each line is a blank and at most `ancho` characters,
// broken after the last blank within the width; a word longer than the width is broken at it.
QStringList envuelve(const QString &parrafo, int ancho);

// The page of a topic: the lines after the marker line equal to "'Ayuda " + tema, up to the next
// marker. The title is upper-cased; consecutive text lines make one paragraph, wrapped; an empty
// line ends a paragraph and stays; a line holding "* " is a bullet, a paragraph of its own.
// The page's blank top line is not included.
QStringList pagina(const QStringList &lineas, const QString &tema, int ancho);

// The topic to open for a requested topic text: its numeric value rounded; one outside 1 to
// `cantidad` (empty and non-numeric texts included) opens topic 1.
int temaPedido(const QString &pedido, int cantidad);

// The index lines that name the page: those whose upper-cased text holds the page's first line
// (its upper-cased title). None when the page has no title line.
QList<int> entradasDelTitulo(const QStringList &indice, const QString &primeraLinea);

// A help request from the listing viewer's command line: extension before the first comma, topic
// after it. The extension is taken only when it is 1 to 3 letters or digits (otherwise, and when
// there is no comma, the current one stays: `extension` empty). nullopt for an empty command line.
struct PedidoAyuda {
    QString extension;
    QString tema;
};
std::optional<PedidoAyuda> pedidoDeLinea(const QString &lineaComandos);
bool extensionValida(const QString &extension);

} // namespace Ayuda
