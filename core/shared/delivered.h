#pragma once
// Delivered data made from its readable sources in data/.
#include <QByteArray>
#include <QString>

#include <map>
#include <stdexcept>

struct TextoDiccionario {
    QString es, en;
};

// Rows "number<TAB>es<TAB>en" after a header line. Throws std::runtime_error naming the row of a
// malformed or repeated line, a text over 128 bytes or a character outside Windows-1252.
std::map<int, TextoDiccionario> leeFuenteDiccionario(const QByteArray &tsvUtf8);
// dicterus.dat: text n in record n + 1 (languages 3 and 4 repeat the Spanish), never below 1,000,000 bytes.
QByteArray construyeDiccionario(const std::map<int, TextoDiccionario> &textos);

bool esCp1252(const QString &texto);
// A UTF-8 text with LF (or CR LF) line ends as Windows-1252 with CR LF; throws on a character outside it.
QByteArray textoEntregado(const QByteArray &utf8, const QString &nombre);
// Numbers one per line as 4-byte float records.
QByteArray valoresEntregados(const QByteArray &texto);

// Builds every delivered file of the folder 'fuente' (data/) into 'destino'.
void construyeDatosEntregados(const QString &fuente, const QString &destino);
