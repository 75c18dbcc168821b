#pragma once
// The categories of the menu: the category file rub_men2.dat (working directory; a line holding "'" is a
// comment) and the choice of a category per reservation type, tlaf.dat in DirMenu (record 1 RubroTipo1,
// record 2 RubroTipo2: the index, from 0, of the chosen line of the category window's list; -1 none).
#include <QString>
#include <QStringList>

inline const char *ArchivoRubrosLista = "rub_men2.dat";
constexpr int MaximoRubrosLista = 60;

// LeeRubros: creates a missing file empty; the lines that are not empty and hold no "'", the first 60.
QStringList LeeRubros();
// The rebuild after an edit: a line is taken when it does not begin with "'", is longer than 2
// characters and its first two characters read as the number of lines taken so far plus 1.
QStringList RubrosEditados();

// The two choices of tlaf.dat, rounded (halves to even). A value below -1, above 60 or not a number is
// repaired to -1 and written back.
struct RubrosTipo {
    int tipo1 = -1, tipo2 = -1;
};
RubrosTipo LeeRubrosTipo();
// GrabaRubros data side: record 1 then record 2.
void GrabaRubrosTipo(const RubrosTipo &r);
