#pragma once
// The dictionary dicterus.dat: text n in record n + 1, four languages of 128 Windows-1252 characters.
#include <QByteArray>
#include <QString>

constexpr int LargoRegDiccionario = 536;
constexpr int LargoCabezaDiccionario = 24;
constexpr int LargoTextoDiccionario = 128;
constexpr qint64 MinimoDiccionario = 1000000;

// c + DirDatos from its second character + \dicterus.dat.
QString rutaDiccionario();

// Text n in language 1 to 4 without its trailing blanks. The record is locked while it is read
// (a lock held elsewhere is waited for, letting the windows run). A language outside 1 to 4, a record
// past the end, or a file that cannot be read gives an empty text.
QString LeeDiccionario(int numero, int idioma);
// The same on a given dictionary file (the viewer reads the one of its current directory).
QString LeeDiccionarioEn(const QString &ruta, int numero, int idioma);

// The record of text n with its four texts: what the builder writes.
QByteArray registroDiccionario(const QString textos[4]);
