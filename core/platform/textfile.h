#pragma once
// Text files of the system: Windows-1252, CR LF written, LF or CR LF read.
#include "codec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// All lines of a file (error 53 when it is missing). A last line without a line end counts.
QStringList leeLineas(const QString &ruta);
// The lines of a file's bytes in a given encoding (LF or CR LF ends).
QStringList lineasDeTexto(QByteArrayView bytes, Codificacion c);

// A file made outside the system (an import file): its encoding as CodificacionDe finds it (for a file
// of bytes, decided line by line with the whole file as evidence), and its lines decoded by
// decodificaTexto (characters the data cannot hold marked), split where the listing viewer splits a
// listing (viewer/renglones.h: LF, CR LF or a CR alone end a line). A file that is no text (NoTexto)
// has no lines. adivinadas: by line, how many lines of the files joined in it a guess read (0: its
// reading was no guess; more than 1: a line that folds several, as UTF-16 read out of step over lines
// of bytes); empty when no line's reading was a guess.
struct TextoImportado {
    Codificacion codificacion = Codificacion::Windows1252;
    QStringList lineas;
    QList<int> adivinadas;
};
TextoImportado leeTextoImportado(const QString &ruta);
TextoImportado textoImportado(QByteArrayView bytes);
// Whole file rewritten at once: a temporary file in the same folder renamed over the old one.
void grabaLineas(const QString &ruta, const QStringList &lineas); // each line followed by CR LF
void grabaArchivo(const QString &ruta, const QByteArray &bytes);
QByteArray leeArchivo(const QString &ruta);
// Open for appending and close: creates a missing file empty.
void creaSiFalta(const QString &ruta);
void agregaLineas(const QString &ruta, const QStringList &lineas);
