#pragma once
// The viewer's search: a text found in the lines on show, from a start line toward the end, letter
// case ignored; and the search history of the search box, kept in lundecombo.dat.
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "orden.h"

namespace Busqueda {

// What a pass did to the list: the window applies it to its selection and cursor.
struct Pasada {
    bool ejecutada = false;  // false: no search text, nothing changed
    int desmarcaUltimo = -1; // the line found last time loses its selection (-1: none)
    int desmarcaDesde = 0;   // lines desmarcaDesde .. desmarcaHasta lose their selection
    int desmarcaHasta = -1;
    int hallada = -1;        // the line found, now selected and the cursor line; -1 none
    int cursor = -1;         // the cursor line afterwards (-1: it stays where it is)
    qsizetype columna = -1;  // where the text found starts in that line as shown (from 0, its blank
                             // included), so the window can bring it into view; -1 with no line found
    qsizetype largo = 0;     // the characters of the text found
    QString cuenta;          // the hit count label
};

class Buscador {
public:
    // The box got the focus: the search text is emptied.
    void alEnfocarCaja() {
        textoBuscado_.clear();
        patron_.clear();
    }
    // Enter in the box with text T (after the history took it): T becomes the search text, in upper
    // case (ñ matches Ñ).
    void tomaTexto(const QString &t);
    // The F3 button and key: from now on a pass goes on after the last line found.
    void sigue() { busquedaSeguida_ = true; }
    // The list was sorted, reduced or restored: the next pass starts again from the first line.
    void listaCambiada();

    // BuscaSiguiente over the lines on show. Their bytes go through the one upper-case table
    // (mayusculasAnsi) into a reused buffer, a batch of lines at a time, so no line is decoded.
    Pasada buscaSiguiente(const Orden::VistaListado &lineas);

    const QString &textoBuscado() const { return textoBuscado_; }
    int posicion() const { return posicion_; }
    QString cuenta() const { return cuenta_; }

private:
    QString textoBuscado_, ultimoBuscado_;
    QByteArray patron_;        // textoBuscado_ in Windows-1252
    bool patronPosible_ = true; // false: the text holds a character that no listing line can hold
    std::vector<char> tanda_;        // lines as shown, in upper case, each followed by an LF
    std::vector<size_t> finesTanda_; // where each line of the batch ends in tanda_
    int posicion_ = 0;
    int ultimoHallazgo_ = 0;
    bool busquedaSeguida_ = false;
    int hallazgos_ = 0;
    QString cuenta_ = QStringLiteral("0");
    qsizetype lineasVistas_ = -1; // the size of the list at the last pass
};

// The entries of the search box, kept sorted as the box keeps them.
class Historial {
public:
    // lundecombo.dat: created empty when missing, read only when longer than 3 bytes.
    void lee(const QString &ruta);
    // Written whole (temporary file and rename), one entry per line.
    void graba(const QString &ruta) const;
    // The text typed: added in its sorted place unless an entry equal in upper case is there.
    // true when it was added (the history then counts as changed).
    bool agrega(const QString &texto);
    const QStringList &entradas() const { return entradas_; }
    bool cambiado() const { return cambiado_; }

private:
    void inserta(const QString &texto);
    QStringList entradas_;
    bool cambiado_ = false;
};

} // namespace Busqueda
