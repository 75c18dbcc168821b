#pragma once
// The fixed-width import grid shared by the customer and menu imports: the file's lines, the longest
// line, separators placed in twips turned into character boundaries through a text-width measure, the
// column boxes that carry a field, and the build that cuts every line into pieces by column.
#include "platform/textfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

constexpr int CantSeparadores = 10;
constexpr int CantCajas = 12;
constexpr int MaximoColumnas = CantSeparadores + 1; // ten separators and the end of the line

// Width in twips of character c of a line in the preview's font when it starts x twips from the line's
// start (x matters only where the font's layout depends on it, as for a tab). The width of a prefix is
// the sum over its characters, so a line is measured in one pass.
using MideCaracter = std::function<double(QChar c, double x)>;

// What a build hands to an import: where each assigned column's piece lies in a cut line and which
// field it carries. Piece k (1..cantColumnas) starts at posicionPieza[k-1] (counted from 1) and is
// posicionPieza[k] - posicionPieza[k-1] - 1 characters long; the "|" after it belongs to no piece.
struct MapaColumnas {
    int cantColumnas = 0;
    std::array<int, MaximoColumnas + 1> posicionPieza{};
    std::array<int, MaximoColumnas + 1> campoColumna{}; // entries 1..cantColumnas

    QString pieza(const QString &renglon, int k) const;
    int largoPieza(int k) const { return posicionPieza[k] - posicionPieza[k - 1] - 1; }
};

enum class TipoRenglon { Crudo, Encabezado, Regla, Cortado };
struct RenglonVista {
    QString texto;
    TipoRenglon tipo = TipoRenglon::Crudo;
    int adivinados = 0; // lines of the files joined in it that a guess read (TextoImportado::adivinadas)
};

// What a build hands to an import: the cut lines still in the preview, in order, each with how many
// lines of the file a guess read in it (0: none). Only the grid makes one, so that no import takes the
// lines without what was guessed in them.
class RenglonesCortados {
public:
    const QStringList &textos() const { return textos_; }
    qsizetype size() const { return textos_.size(); }
    int adivinados(qsizetype i) const { return adivinados_[i]; }

private:
    friend class GrillaImportacion;
    RenglonesCortados() = default;
    QStringList textos_;
    QList<int> adivinados_;
};

enum class EstadoSeparador { Reposo, Arrastrando, Colocado };

class GrillaImportacion {
public:
    // CargaArchivoImportar: the file's lines into the preview and the raw list; the first of the
    // longest lines is kept. A new load shows raw lines, so the last build no longer applies. Lines
    // given as they stand were read by no guess.
    void carga(const QStringList &lineas);
    void carga(const TextoImportado &texto);
    // Windows-1252, UTF-8 (decided line by line), UTF-16 or UTF-32 text, its lines split as the viewer
    // splits them (leeTextoImportado); a character is one column whatever its encoding. A file that is
    // no text loads no line. Errors as the file layer gives them.
    void cargaArchivo(const QString &ruta);
    // Whether the last file loaded is text (lines given as they are always are).
    bool esTexto() const { return esTexto_; }

    const QStringList &crudos() const { return crudos_; }
    const QString &lineaMasLarga() const { return lineaMasLarga_; }
    int largoMaximo() const { return int(lineaMasLarga_.size()); }

    // The separators: the window reports a press, and the left edge (twips) where it was released.
    void arrastra(int i);
    void coloca(int i, double izquierda);
    EstadoSeparador estado(int i) const { return estado_[i]; }
    double izquierda(int i) const { return izquierda_[i]; }

    // The column boxes: a field label's caption dropped on box j ("2- Nombre"); empty means no field.
    void asignaCampo(int caja, const QString &rotulo);
    const QString &caja(int j) const { return cajas_[j]; }
    static int numeroCampo(const QString &rotulo); // the number before the dash

    // ArmaColumnas: character boundaries of the placed separators left of the longest line's width
    // (any order), the heading, the rule and one cut line per raw line; every piece padded to its
    // column's width. Afterwards the separators are home and unplaced. Gives the boundaries
    // LimiteColumna(0..r).
    QList<int> arma(const MideCaracter &mide);
    // BorraRenglones: removes the preview lines at these rows.
    void borra(QList<int> filas);
    // RehaceGrilla: raw lines back, boxes emptied, separators unplaced, the build forgotten.
    void rehace();

    const QList<RenglonVista> &vista() const { return vista_; }
    QStringList textosVista() const;
    const MapaColumnas &mapa() const { return mapa_; }
    // The cut lines still in the preview, in order: what an import writes (never the heading or rule),
    // with what was guessed in them; none before a build that found a column.
    RenglonesCortados cortados() const;
    QStringList renglonesCortados() const { return cortados().textos(); }

private:
    bool esTexto_ = true;
    QStringList crudos_;
    QList<int> adivinadas_; // by raw line; empty when no line's reading was a guess
    QString lineaMasLarga_;
    QList<RenglonVista> vista_;
    std::array<EstadoSeparador, CantSeparadores> estado_{};
    std::array<double, CantSeparadores> izquierda_{};
    std::array<QString, CantCajas> cajas_;
    MapaColumnas mapa_;
};

// The limits of the columns of a line: the placed separators' left edges (twips, any order) against
// the widths of the longest line's prefixes. A separator at or past the line's width is ignored, and
// one for which no character fits after the previous boundary adds no column. Linear in the line's
// length: two passes over it, whatever the number of separators.
QList<int> LimitesColumnas(const QString &lineaMasLarga, QList<double> separadores, const MideCaracter &mide);
