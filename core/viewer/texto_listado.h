#pragma once
// The listing as the viewer holds it: one Windows-1252 buffer and where each line starts. A line is
// decoded only when it is asked for (shown, searched, sorted, copied).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "renglones.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TextoListado {
public:
    TextoListado() = default;
    // Lines end in LF, CR LF or a CR alone; the last one may have no end. Takes the buffer as it is
    // (no copy).
    static TextoListado deBytes(QByteArray bytes);
    // Each text one line (Windows-1252; no leading blank).
    static TextoListado deLineas(const QStringList &lineas);
    // Each text one line shown as it is, with no blank put in front (the edit mode's text).
    static TextoListado talCual(const QStringList &lineas);

    qsizetype size() const { return qsizetype(inicios_.size()); }
    bool isEmpty() const { return inicios_.empty(); }
    // Line i's bytes, without its end.
    QByteArrayView bytes(qsizetype i) const {
        const qsizetype a = inicios_[size_t(i)], b = fin(i);
        return QByteArrayView(bytes_.constData() + a, b - a);
    }
    // Line i as the list shows it: a blank, then the line (the line alone when made tal cual).
    QString texto(qsizetype i) const;
    // Characters of texto(i).
    qsizetype largo(qsizetype i) const { return bytes(i).size() + blanco_; }
    qsizetype blanco() const { return blanco_; } // 1 when a blank stands before each line as shown
    // Characters from..from+n of that text (cut at its end).
    QString tramo(qsizetype i, qsizetype desde, qsizetype n) const;
    // Every line as texto() gives it.
    QStringList textos() const;

    int largoMaximo() const { return largoMaximo_; }   // the longest line's length, in bytes
    qsizetype masLarga() const { return masLarga_; }   // the first longest line, -1 when none
    QString lineaMasLarga() const;                     // that line without the leading blank
    // Bytes held (buffer and line starts).
    qsizetype memoria() const { return bytes_.capacity() + qsizetype(inicios_.capacity() * sizeof(qsizetype)); }

private:
    qsizetype fin(qsizetype i) const { return renglones::fin(bytes_.constData(), inicios_, finUltima_, size_t(i)); }
    QByteArray bytes_;
    std::vector<qsizetype> inicios_;
    qsizetype finUltima_ = 0; // where the last line's text stops (its line end, or the end of the buffer)
    int largoMaximo_ = 0;
    qsizetype masLarga_ = -1;
    qsizetype blanco_ = 1; // the blank in front of every line as shown: 1 or 0
};

// A listing's title, the name of its print job: its first line that holds more than blanks (read as far
// as its first 256 characters), with its runs of blanks made one (the voucher's starts after two empty lines); empty when there is none.
class Lineas;
QString tituloListado(const Lineas &lineas);

// Windows-1252 bytes into 'destino' (one character per byte).
void decodificaAnsi(const char *p, qsizetype n, QChar *destino);

// Lines read one at a time, decoded when asked for: a listing's view or a plain list of texts.
class Lineas {
public:
    Lineas() = default;
    Lineas(QStringList lista); // NOLINT: a plain list stands for itself
    Lineas(std::initializer_list<QString> l) : Lineas(QStringList(l)) {}
    // 'largo' and 'tramo' give a line's length and a piece of it without the whole line (both
    // optional: by default they take the whole text).
    Lineas(qsizetype n, std::function<QString(qsizetype)> texto, std::function<qsizetype(qsizetype)> largo = {},
           std::function<QString(qsizetype, qsizetype, qsizetype)> tramo = {})
        : n_(n), texto_(std::move(texto)), largo_(std::move(largo)), tramo_(std::move(tramo)) {}
    qsizetype size() const { return n_; }
    bool isEmpty() const { return n_ == 0; }
    QString operator[](qsizetype i) const { return texto_(i); }
    QStringList todas() const;
    // Characters of line i, and its characters desde..desde+n (cut at its end).
    qsizetype largo(qsizetype i) const { return largo_ ? largo_(i) : texto_(i).size(); }
    QString tramo(qsizetype i, qsizetype desde, qsizetype n) const {
        return tramo_ ? tramo_(i, desde, n) : texto_(i).mid(desde, n);
    }

private:
    qsizetype n_ = 0;
    std::function<QString(qsizetype)> texto_;
    std::function<qsizetype(qsizetype)> largo_;
    std::function<QString(qsizetype, qsizetype, qsizetype)> tramo_;
};
