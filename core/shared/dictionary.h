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
// The dictionary stays open between lookups for a short while (each read still locks its record);
// this closes it at once, for who has just replaced the file in place.
void olvidaDiccionarioAbierto();

// The start-up's dictionary check. A missing dictionary is created empty (and is then short); one that
// is there is only opened for reading. A dictionary that cannot be opened or created (a refused path,
// a missing or refused folder, a folder in its place) is told apart from a short one, with its error.
struct EstadoDiccionario {
    enum Tipo { Completo, Corto, Inaccesible } tipo = Corto;
    int error = 0; // the system's error number when Inaccesible
    QString ruta;
};
EstadoDiccionario examinaDiccionario();
// The message for a dictionary that cannot be opened. Literal, like the missing-dictionary message:
// no dictionary text can be read. Names the file and the real error.
QString MensajeDiccionarioInaccesible(const EstadoDiccionario &estado);

// A text read with one try: a record held by another station gives 'ok' false and the empty text
// instead of a wait (for what a wait itself shows).
QString LeeDiccionarioSinEspera(int numero, int idioma, bool *ok = nullptr);

// The record of text n with its four texts: what the builder writes.
QByteArray registroDiccionario(const QString textos[4]);
