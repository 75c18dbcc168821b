#include "shared/nombre_documento.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(NombreDocumento, UnNombreQueSePuedeEscribir) {
    struct Caso {
        QString titulo, esperado;
    };
    const Caso casos[] = {
        {"LISTADO DE RESERVAS del período 01/01/27 - 31/01/27", "LISTADO DE RESERVAS del período 01-01-27 - 31-01-27"},
        {"C:\\KEV\\LISTADO", "C--KEV-LISTADO"},
        {"uno\ttab\r\nsalto\x01" "fin", "uno tab salto fin"},
        {"¿Qué? <a> | \"b\" *", "¿Qué- -a- - -b- -"},
        {"..oculto..", "oculto"},
        {"   ", "listado"},
        {"", "listado"},
        {"/", "-"},
    };
    for (const Caso &c : casos) EXPECT_EQ(NombreArchivoDocumento(c.titulo), c.esperado) << c.titulo.toStdString();
}

// Long titles are cut at a character's end, within the byte bound; the result is a file that opens.
TEST(NombreDocumento, LargoAcotadoEnBytes) {
    const QString largo = QString(300, QChar(0x00E9)) + "x";     // two bytes each in UTF-8
    const QString n = NombreArchivoDocumento(largo);
    EXPECT_LE(n.toUtf8().size(), 150);
    EXPECT_EQ(n, QString(75, QChar(0x00E9)));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60); // four bytes, two UTF-16 units
    const QString m = NombreArchivoDocumento(emoji);
    EXPECT_EQ(m.toUtf8().size(), 148);
    EXPECT_FALSE(m.back().isHighSurrogate());
    QTemporaryDir dir;
    for (const QString &t : {largo, emoji, QString("LISTADO 01/01/27 - 31/01/27")}) {
        QFile f(dir.filePath(NombreArchivoDocumento(t) + ".pdf"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.fileName().toStdString();
    }
}
