#pragma once
// A print job's title as the name of a file (the PDF a "print to file" writes).
#include <QString>

// The title as one file name that can be written: no folder separators (each "/" or "\" becomes "-"),
// no control characters, none of the characters that shared folders refuse (: * ? " < > |, each
// becoming "-"), blank runs made one, no leading dots or trailing dots and blanks, at most 'maximo'
// bytes of UTF-8 without cutting a character. An empty result becomes 'porDefecto'.
QString NombreArchivoDocumento(const QString &titulo, const QString &porDefecto = QStringLiteral("listado"),
                               int maximo = 150);
