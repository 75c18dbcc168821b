// The import windows driven as an operator does: a separator dragged over the preview, field labels
// dropped on the column boxes, build, delete lines, reset and import; a failed import in red.
#include "imports/impclien.h"
#include "shared/servicios.h"
#include "shared/tests/dialog_support.h"
#include "support/capturas.h"
#include "support/importaciones_prueba.h"
#include "shared/prompt_dialog.h"
#include "platform/codec.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <cmath>
#include <cstring>
#include <list>
#include <vector>

namespace {
void envia(QWidget *w, QEvent::Type tipo, QPoint local, Qt::MouseButtons botones) {
    QMouseEvent e(tipo, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags separator i so that its middle stands over the preview's text at x (pixels from the text's start).
void arrastraSeparador(VentanaGrilla &v, int i, double xTexto) {
    QPushButton *s = v.Command12[i];
    const QPoint origen = v.List1->viewport()->mapTo(&v, QPoint(0, 0));
    const int margen = v.List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v.List1) + 1;
    const double destino = origen.x() + margen + xTexto;
    envia(s, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    envia(s, QEvent::MouseMove, {int(destino - s->x()), 2}, Qt::LeftButton);
    envia(s, QEvent::MouseButtonRelease, {s->width() / 2, 2}, Qt::NoButton);
}

// Drops field label r on column box c.
void sueltaRotulo(VentanaGrilla &v, int r, int c) {
    QLabel *l = v.Label1[r];
    envia(l, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton);
    const QPoint sobre = l->mapFromGlobal(v.Label3[c]->mapToGlobal(v.Label3[c]->rect().center()));
    envia(l, QEvent::MouseButtonRelease, sobre, Qt::NoButton);
}

QStringList lineas(QListWidget *l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
}

QByteArray relleno(const QByteArray &t, int ancho) { return t.leftJustified(ancho, ' '); }

class VentanasImportacion : public PruebaDialogos {
protected:
    // Shows the customer or menu import on the file and builds its columns as an operator does: with
    // 'columnas', a separator over character 7 (code in 1-5, name from 7) and the code and name labels
    // on the first two boxes; without, the name label alone on the first box (the whole line). Then
    // 'luego' runs on the window, which must end hidden (an import) or be cancelled by it.
    void importa(bool menu, const QString &archivo, bool columnas, const std::function<void(VentanaGrilla &)> &luego) {
        alMostrarse([&](QWidget *w) {
            auto &v = *static_cast<VentanaGrilla *>(w);
            if (columnas) {
                arrastraSeparador(v, 0, 6.5 * QFontMetricsF(v.List1->font()).horizontalAdvance("x"));
                sueltaRotulo(v, 0, 0);
                sueltaRotulo(v, 1, 1);
            } else {
                sueltaRotulo(v, 1, 0);
            }
            v.Command3D3->click();
            luego(v);
        });
        if (menu) ImportaMenu("C:\\Kev\\" + archivo);
        else ImportaClientes("C:\\Kev\\" + archivo);
        Ventanas::descartaTodas(); // the next showing starts with a new grid
    }
    // Answers the question that the next import step asks, after 'antes' looked at the files.
    void responde(const QString &respuesta, const std::function<void(VentanaPregunta &)> &antes) {
        alMostrarse([=](QWidget *p) {
            auto *q = qobject_cast<VentanaPregunta *>(p);
            ASSERT_TRUE(q);
            antes(*q);
            QTest::keyClicks(q->Text2, respuesta);
            QTest::keyClick(q->Text2, Qt::Key_Return);
        });
    }
    QString archivoDatos(bool menu) const { return menu ? "c/kev/menu.dat" : "c/kev/clientes.d2"; }
};
} // namespace

TEST_F(VentanasImportacion, ClientesArrastrandoSeparadorYRotulos) {
    raiz.escribe("c/kev/clientes.d2", relleno("VIEJO", 275));
    raiz.escribe("c/kev/evc1.dat", "x");
    raiz.escribe("c/kev/lista.txt", "   12 ana garcia\r\n      beto\r\n70000 nadie\r\n");
    alMostrarse([this](QWidget *w) {
        auto &v = *static_cast<VentanaImpClien *>(w);
        EXPECT_EQ(v.windowTitle(), LeeDiccionario(2096, 1));
        EXPECT_EQ(v.Label1[1]->text(), "2-" + LeeDiccionario(302, 1));
        EXPECT_EQ(lineas(v.List1), (QStringList{"   12 ana garcia", "      beto", "70000 nadie"}));
        // An import before any build does nothing and leaves the window open.
        v.Command3D1->click();
        EXPECT_TRUE(v.isVisible());

        const QFontMetricsF fm(v.List1->font());
        const double caracter = fm.horizontalAdvance("x");
        arrastraSeparador(v, 4, 6.5 * caracter); // over character 7: code 1-5, name from 7
        EXPECT_EQ(v.Command12[4]->height(), v.List1->height()); // a bar across the lines
        sueltaRotulo(v, 0, 0);
        sueltaRotulo(v, 1, 1);
        EXPECT_EQ(v.Label3[1]->text(), v.Label1[1]->text());
        EXPECT_EQ(v.Label3[1]->palette().color(QPalette::Window), QColor(0, 255, 0));
        QWidget *fondo = v.Label3[2];
        EXPECT_EQ(fondo->palette().color(QPalette::Window), QColor(255, 255, 224));

        v.Command3D3->click();
        const QStringList vista = lineas(v.List1);
        ASSERT_EQ(vista.size(), 5);
        EXPECT_EQ(vista[0], v.Label1[0]->text() + "|" + v.Label1[1]->text() + "|");
        EXPECT_EQ(vista[2], "   12|ana garcia|");
        EXPECT_EQ(vista[3], "     |beto      |"); // padded to the column's width
        // The separator is home again.
        EXPECT_EQ(v.Command12[4]->height(), aPixeles(400));
        guardaCaptura(&v, "i16b_impclien");

        // Delete the rule and the first line: only the rest is imported.
        v.List1->item(1)->setSelected(true);
        v.List1->item(2)->setSelected(true);
        v.Command3D4->click();
        EXPECT_EQ(lineas(v.List1).size(), 3);
        // 70000 has no place in the base: asked before the write.
        responde("s", [](VentanaPregunta &q) { EXPECT_TRUE(q.Text1->toPlainText().contains("32700")); });
        v.Command3D1->click();
    });
    ImportaClientes("C:\\Kev\\lista.txt");
    const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
    ASSERT_EQ(d2.size(), 32700 * 275);
    EXPECT_EQ(d2.left(275), relleno("BETO", 275));     // no code: the first free number
    EXPECT_EQ(d2.mid(11 * 275, 275), QByteArray(275, ' ')); // 12 was deleted from the preview
    // The copy of the old base and the marker go with the import.
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2.fin/clientes.d2.bak")));
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2.imp")));
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc1.dat")));
    ASSERT_EQ(mensajes.size(), 1u); // 70000 skipped, in yellow, told of in the singular
    EXPECT_EQ(mensajes[0].color, Amarillo);
    EXPECT_EQ(mensajes[0].texto, "Se omitió 1 renglón: su código es mayor que 32700, o no quedó un número libre.");
}

TEST_F(VentanasImportacion, LineaLargaSeRecorreYSeCortaDondeEstaElSeparador) {
    // A line of 100,000 characters that is not the last: the preview scrolls to its end, and a
    // separator placed there far along it cuts it at the character under it.
    const QByteArray larga = QByteArray(50000, '1') + QByteArray(49990, '2') + "FIN-LINEA!";
    raiz.escribe("c/kev/larga.txt", "corta\r\n" + larga + "\r\nfin\r\n");
    alMostrarse([&](QWidget *w) {
        auto &v = *static_cast<VentanaImpClien *>(w);
        const double caracter = QFontMetricsF(v.List1->font()).horizontalAdvance("x");
        QScrollBar *barra = v.List1->horizontalScrollBar();
        ASSERT_GE(barra->maximum() + v.List1->viewport()->width(), int(larga.size() * caracter));

        // At the end of the line its last characters are painted (ink in the row's last pixels).
        barra->setValue(barra->maximum());
        const QRect fila = v.List1->visualItemRect(v.List1->item(1));
        const int finTexto = fila.left() + int(std::ceil(larga.size() * caracter));
        const QImage imagen = v.List1->viewport()->grab().toImage();
        int tinta = 0;
        for (int x = finTexto - int(8 * caracter); x < finTexto; ++x)
            for (int y = fila.top(); y <= fila.bottom(); ++y) tinta += qGray(imagen.pixel(x, y)) < 128;
        EXPECT_GT(tinta, 10);

        // A separator over character 50001, with the preview scrolled to it.
        barra->setValue(int(50000 * caracter) - 200);
        arrastraSeparador(v, 0, 50000.5 * caracter - barra->value());
        sueltaRotulo(v, 1, 0);
        sueltaRotulo(v, 2, 1);
        v.Command3D3->click();
        const QStringList vista = lineas(v.List1);
        ASSERT_EQ(vista.size(), 5);
        EXPECT_EQ(vista[3], QString(49999, '1') + "|" + QString(49990, '2') + "FIN-LINEA!|");
        EXPECT_EQ(vista[2], "corta" + QString(49994, ' ') + "|" + QString(50000, ' ') + "|");
        v.Command3D2->click();
    });
    ImportaClientes("C:\\Kev\\larga.txt");
}

TEST_F(VentanasImportacion, MenuRehacerOlvidaLaConstruccion) {
    raiz.escribe("c/kev/carta.txt", "Pizza\r\nFlan\r\n");
    alMostrarse([](QWidget *w) {
        auto &v = *static_cast<VentanaImpMenu *>(w);
        EXPECT_EQ(v.Label1.size(), 11);
        EXPECT_EQ(v.Label1[1]->text(), "2-" + LeeDiccionario(2131, 1));
        sueltaRotulo(v, 1, 0);
        v.Command3D3->click();
        v.Command3D5->click(); // reset: raw lines, empty boxes, no build
        EXPECT_EQ(lineas(v.List1), (QStringList{"Pizza", "Flan"}));
        EXPECT_TRUE(v.Label3[0]->text().isEmpty());
        v.Command3D1->click();
        EXPECT_TRUE(v.isVisible());
        sueltaRotulo(v, 1, 0);
        v.Command3D3->click();
        guardaCaptura(&v, "i16b_impmenu");
        v.Command3D1->click();
    });
    ImportaMenu("C:\\Kev\\carta.txt");
    const QByteArray m = raiz.lee("c/kev/menu.dat");
    ASSERT_EQ(m.size(), 2000 * 68);
    EXPECT_EQ(m.left(15), "PIZZA          ");
    EXPECT_EQ(m.mid(68, 15), "FLAN           ");
    float cant;
    std::memcpy(&cant, raiz.lee("c/kev/constant.dat").constData() + 8, 4);
    EXPECT_EQ(cant, 2.0f);
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(VentanasImportacion, MenuSinColumnaDeFacturaTomaElNombreDeTicketCortado) {
    raiz.escribe("c/kev/carta.txt", "Pizza margarita con anchoas\r\nFlan\r\n");
    alMostrarse([](QWidget *w) {
        auto &v = *static_cast<VentanaImpMenu *>(w);
        sueltaRotulo(v, 1, 0); // the ticket name only; no separator: the whole line
        v.Command3D3->click();
        v.Command3D1->click();
    });
    ImportaMenu("C:\\Kev\\carta.txt");
    const QByteArray m = raiz.lee("c/kev/menu.dat");
    ASSERT_EQ(m.size(), 2000 * 68);
    EXPECT_EQ(m.left(40), QByteArray("PIZZA MARGARITAPIZZA MARGARITA          "));
    EXPECT_EQ(m.mid(68, 40), QByteArray("FLAN           FLAN                     "));
}

TEST_F(VentanasImportacion, FallaEnRojoConElArchivoYLaVentanaSigueAbierta) {
    QDir().mkpath(raiz.host("c/kev/clientes.d2")); // a folder where the base should be
    raiz.escribe("c/kev/lista.txt", "ana\r\n");
    alMostrarse([](QWidget *w) {
        auto &v = *static_cast<VentanaImpClien *>(w);
        sueltaRotulo(v, 1, 0);
        v.Command3D3->click();
        v.Command3D1->click();
        EXPECT_TRUE(v.isVisible());
        v.Command3D2->click();
    });
    ImportaClientes("C:\\Kev\\lista.txt");
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].color, Rojo);
    EXPECT_TRUE(mensajes[0].texto.contains("clientes.d2", Qt::CaseInsensitive));
    EXPECT_TRUE(raiz.lee("c/kev/turno.log").contains("ImpClien"));
}


// A customer file saved in UTF-8 by a Linux editor: the preview shows its letters, a separator over a
// character cuts there whatever accents stand before it, a tab shows as a mark one character wide, and
// the names are stored in the code page.
TEST_F(VentanasImportacion, ArchivoUtf8SeVeYSeCortaPorCaracteres) {
    raiz.escribe("c/kev/utf8.txt", QString::fromUtf8("   12 Muñoz José\tXZ\r\n   13 Ñandú Peña\tYZ\r\n").toUtf8());
    alMostrarse([](QWidget *w) {
        auto &v = *static_cast<VentanaImpClien *>(w);
        EXPECT_EQ(lineas(v.List1), (QStringList{QString::fromUtf8("   12 Muñoz José\tXZ"), QString::fromUtf8("   13 Ñandú Peña\tYZ")}));

        // The tab, character 17, is painted: there is ink where it stands (a tab drawn as room has none).
        const double caracter = QFontMetricsF(v.List1->font()).horizontalAdvance("x");
        const QRect fila = v.List1->visualItemRect(v.List1->item(0));
        const int margen = v.List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v.List1) + 1;
        const QImage imagen = v.List1->viewport()->grab().toImage();
        auto tinta = [&](int desde, int hasta) {
            int n = 0;
            for (int x = fila.left() + margen + int(desde * caracter) + 1; x < fila.left() + margen + int(hasta * caracter); ++x)
                for (int y = fila.top() + 2; y <= fila.bottom() - 2; ++y) n += qGray(imagen.pixel(x, y)) < 160;
            return n;
        };
        EXPECT_GT(tinta(16, 17), 3);
        EXPECT_GT(tinta(17, 18), 3); // the "X" after it, one character on
        EXPECT_EQ(tinta(19, 25), 0);

        arrastraSeparador(v, 0, 6.5 * caracter);  // the name from character 7
        arrastraSeparador(v, 1, 17.5 * caracter); // the last column from character 18, after the tab
        sueltaRotulo(v, 0, 0);
        sueltaRotulo(v, 1, 1);
        sueltaRotulo(v, 2, 2);
        v.Command3D3->click();
        const QStringList vista = lineas(v.List1);
        ASSERT_EQ(vista.size(), 4);
        EXPECT_EQ(vista[2], QString::fromUtf8("   12|Muñoz José|XZ|"));
        EXPECT_EQ(vista[3], QString::fromUtf8("   13|Ñandú Peña|YZ|"));
        v.Command3D1->click();
    });
    ImportaClientes("C:\\Kev\\utf8.txt");
    const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
    ASSERT_EQ(d2.size(), 32700 * 275);
    EXPECT_EQ(d2.mid(11 * 275, 50), relleno("MU\xD1OZ JOS\xC9", 25) + relleno("XZ", 25));
    EXPECT_EQ(d2.mid(12 * 275, 50), relleno("\xD1" "AND\xDA PE\xD1" "A", 25) + relleno("YZ", 25));
}

// A customer or menu file saved as UTF-16 with its byte-order mark, in either byte order, shows its
// letters in the preview and imports to the same bytes as the Windows-1252 file, with the columns the
// operator placed and without them.
TEST_F(VentanasImportacion, Utf16ConMarcaSeVeYSeImportaComoWindows1252) {
    const QString texto = QString::fromUtf8("    5 Muñoz José\r\n   12 Ñandú Peña\r\n    7 Ÿves €uro\r\n");
    const QStringList vistas = texto.split("\r\n", Qt::SkipEmptyParts);
    for (bool menu : {false, true})
        for (bool columnas : {true, false}) {
            SCOPED_TRACE(std::string(menu ? "menu" : "clientes") + (columnas ? " con columnas" : " sin columnas"));
            QByteArray esperado;
            for (const auto &[nombre, bytes] : {std::pair{"Windows-1252", aCp1252(texto)},
                                                {"UTF-16 LE", utf16ConMarca(texto, false)},
                                                {"UTF-16 BE", utf16ConMarca(texto, true)}}) {
                SCOPED_TRACE(nombre);
                raiz.escribe("c/kev/lista.txt", bytes);
                importa(menu, "lista.txt", columnas, [&](VentanaGrilla &v) {
                    EXPECT_EQ(v.grilla().crudos(), vistas);
                    v.Command3D1->click();
                    EXPECT_FALSE(v.isVisible());
                });
                const QByteArray datos = raiz.lee(archivoDatos(menu));
                ASSERT_EQ(datos.size(), menu ? 2000 * 68 : 32700 * 275);
                if (esperado.isEmpty()) esperado = datos;
                EXPECT_TRUE(datos == esperado); // not EXPECT_EQ: 9 MB printed on a failure
            }
            const qsizetype registro = menu ? 68 : 275;
            if (columnas) EXPECT_EQ(esperado.mid(11 * registro, 15), "\xD1" "AND\xDA PE\xD1" "A     ");
            else EXPECT_EQ(esperado.mid(registro, 15), "   12 \xD1" "AND\xDA PE\xD1");
        }
    EXPECT_TRUE(mensajes.empty());
}

// A file with no line that can be imported is refused with the counts, nothing written: every file of
// the data folder byte for byte as before and nothing added (no copy, no marker); the window stays
// open, so that the operator may place the columns again. An empty file says the same.
TEST_F(VentanasImportacion, NingunRenglonLegibleSeRechazaSinEscribir) {
    raiz.escribe("c/kev/clientes.d2", relleno("VIEJO", 275));
    raiz.escribe("c/kev/constant.dat", flotantes({1, 0, 40}));
    raiz.escribe("c/kev/menu.dat", QByteArray(40 * 68, 'm'));
    raiz.escribe("c/kev/evc1.dat", "x");
    raiz.escribe("c/kev/ilegible.txt", "40000 ana\r\n99999 luis\r\n70000 eva\r\n");
    raiz.escribe("c/kev/vacio.txt", "");
    const auto antes = archivosDe(raiz.host("c"));
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "clientes");
        mensajes.clear();
        importa(menu, "ilegible.txt", true, [](VentanaGrilla &v) {
            v.Command3D1->click();
            EXPECT_TRUE(v.isVisible());
            v.Command3D2->click();
        });
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].color, Amarillo);
        EXPECT_EQ(mensajes[0].texto, texto(3400) + "\r\n" + texto(3402).arg(0).arg(3).arg(menu ? 1999 : 32700));
        EXPECT_TRUE(archivosDe(raiz.host("c")) == antes);

        importa(menu, "vacio.txt", false, [](VentanaGrilla &v) {
            v.Command3D1->click();
            EXPECT_TRUE(v.isVisible());
            v.Command3D2->click();
        });
        ASSERT_EQ(mensajes.size(), 2u);
        EXPECT_EQ(mensajes[1].texto, texto(3400) + "\r\n" + texto(3402).arg(0).arg(0).arg(menu ? 1999 : 32700));
        EXPECT_TRUE(archivosDe(raiz.host("c")) == antes);
    }
    EXPECT_EQ(mensajes[0].texto, "Ningún renglón se puede importar: no se grabó nada y todo quedó como estaba.\r\n"
                                 "Registros a grabar: 0. Renglones omitidos: 3 (código mayor que 1999, o sin número libre).");
}

// A file with most lines skipped (codes beyond the base): before anything is written the operator is
// asked, with the counts; "N" leaves every file as it was and the window open, "S" imports.
TEST_F(VentanasImportacion, MayoriaIlegiblePreguntaAntesDeEscribir) {
    raiz.escribe("c/kev/constant.dat", flotantes({1, 0, 40}));
    raiz.escribe("c/kev/evc1.dat", "x");
    raiz.escribe("c/kev/mayoria.txt", "    5 ana\r\n70000 luis\r\n99999 eva\r\n");
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "clientes");
        mensajes.clear();
        raiz.escribe("c/kev/clientes.d2", relleno("VIEJO", 275));
        raiz.escribe("c/kev/menu.dat", QByteArray(40 * 68, 'm'));
        const auto antes = archivosDe(raiz.host("c"));
        const int maximo = menu ? 1999 : 32700;
        const QString pregunta = texto(3401) + "\r\n" + texto(3402).arg(1).arg(2).arg(maximo) + "\r\n\r\n" + texto(160);
        importa(menu, "mayoria.txt", true, [&](VentanaGrilla &v) {
            auto nadaEscrito = [&](VentanaPregunta &q) {
                EXPECT_EQ(q.Text1->toPlainText(), QString(pregunta).replace("\r\n", "\n"));
                EXPECT_EQ(q.Text2->text(), texto(1074));
                EXPECT_TRUE(archivosDe(raiz.host("c")) == antes); // nothing written before the answer
            };
            responde("n", nadaEscrito);
            v.Command3D1->click();
            EXPECT_TRUE(v.isVisible());
            EXPECT_TRUE(archivosDe(raiz.host("c")) == antes);
            responde("s", nadaEscrito);
            v.Command3D1->click();
            EXPECT_FALSE(v.isVisible());
        });
        const QByteArray datos = raiz.lee(archivoDatos(menu));
        ASSERT_EQ(datos.size(), menu ? 2000 * 68 : 32700 * 275);
        EXPECT_EQ(datos.mid(4 * (menu ? 68 : 275), 6), "ANA   ");
        ASSERT_EQ(mensajes.size(), 1u); // the skipped lines, as after any import
        EXPECT_EQ(mensajes[0].texto, texto(3250).arg(2).arg(maximo));
    }
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc1.dat")));
}

// A UTF-8 file with a few bad bytes: a line with no UTF-8 in it reads as Windows-1252; in a UTF-8 line
// the preview shows a bad byte as unreadable, stored as "?". One line written with one and one
// skipped, fewer than half of five, still ask, with the counts, before anything is written; after "S"
// the skipped line is told.
TEST_F(VentanasImportacion, Utf8ConBytesMalosSeGrabaConSignoYSeCuenta) {
    raiz.escribe("c/kev/utf8.txt", "    1 Mu\xC3\xB1oz Jos\xC3\xA9\r\n"
                                   "    2 Ca\xF1" "a\r\n"
                                   "    3 Pe\xC3\xB1" "a \xFF\r\n"
                                   "    4 L\xC3\xB3pez\r\n"
                                   "70000 Ma\xF1" "a\r\n");
    // As many valid UTF-8 sequences as bad ones, or about: every line with either is a guess, shown
    // as it will be stored.
    const QString pregunta = texto(3406) + "\r\n" + texto(3402).arg(4).arg(1).arg(32700) + "\r\n" + texto(3404).arg(1) + "\r\n" +
                             texto(3408).arg(4) + QString::fromUtf8("\r\n   1: MUÑOZ JOSÉ\r\n   2: CAÑA\r\n   3: PEÑA ?\r\n   4: LÓPEZ") +
                             "\r\n\r\n" + texto(160);
    alMostrarse([&](QWidget *w) {
        auto &v = *static_cast<VentanaImpClien *>(w);
        EXPECT_EQ(lineas(v.List1)[1], QString::fromUtf8("    2 Caña"));
        EXPECT_EQ(lineas(v.List1)[2], QString::fromUtf8("    3 Peña \uFFFD"));
        arrastraSeparador(v, 0, 6.5 * QFontMetricsF(v.List1->font()).horizontalAdvance("x"));
        sueltaRotulo(v, 0, 0);
        sueltaRotulo(v, 1, 1);
        v.Command3D3->click();
        responde("s", [&](VentanaPregunta &q) { EXPECT_EQ(q.Text1->toPlainText(), QString(pregunta).replace("\r\n", "\n")); });
        v.Command3D1->click();
    });
    ImportaClientes("C:\\Kev\\utf8.txt");
    const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
    ASSERT_EQ(d2.size(), 32700 * 275);
    EXPECT_EQ(d2.left(25), relleno("MU\xD1OZ JOS\xC9", 25));
    EXPECT_EQ(d2.mid(275, 25), relleno("CA\xD1" "A", 25));
    EXPECT_EQ(d2.mid(2 * 275, 25), relleno("PE\xD1" "A ?", 25));
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].color, Amarillo);
    EXPECT_EQ(mensajes[0].texto, texto(3282).arg(1).arg(32700));
    EXPECT_EQ(texto(3404).arg(1), "1 renglón tiene caracteres que no se pudieron leer o que los datos no admiten; se graban como "
                                  "signo de pregunta (?).");
}

namespace {
// 100 customers or products, code in 1-5 and a name from 7 with one accented letter each, in the file
// as typed and as stored.
struct Muestra {
    QStringList nombres; // as typed: "Muñoz Ana"
    QString texto(const QString &fin = "\r\n") const {
        QString t;
        for (int n = 1; n <= nombres.size(); ++n) t += QString("%1 %2").arg(n, 5).arg(nombres[n - 1]) + fin;
        return t;
    }
};
Muestra muestra() {
    Muestra m;
    for (const char *apellido : {"Muñoz", "Peña", "Gómez", "Pérez", "López", "Díaz", "Martínez", "García", "Suárez", "Fernández"})
        for (const char *nombre : {"Ana", "Luis", "Eva", "Juan", "Sara", "Pablo", "Ruth", "Ivan", "Nora", "Leo"})
            m.nombres << QString::fromUtf8(apellido) + " " + nombre;
    return m;
}
// The accented letter of a name.
qsizetype acento(const QString &nombre) {
    for (qsizetype i = 0; i < nombre.size(); ++i)
        if (nombre[i].unicode() > 0x7F) return i;
    return -1;
}
} // namespace

// Import files of every kind through both windows as an operator imports them (code and name columns
// placed): what the check says before the write (a refusal, a question with its counts, nothing), the
// data folder byte for byte after "N" (as before) and after "S" (the records the file says, a "?" for
// each letter it could not give, nothing for a line that has no place, the count, the cleared files),
// and what is told after the write.
TEST_F(VentanasImportacion, CadaArchivoSeLeeComoEsOSePreguntaAntes) {
    const Muestra m = muestra();
    const QString limpio = m.texto();
    auto linea = [](int n, const QString &nombre, const QString &fin = "\r\n") { return QString("%1 %2").arg(n, 5).arg(nombre) + fin; };
    // A file of the sample's lines, each encoded as 'codifica' says.
    auto archivo = [&](const QStringList &nombres, const std::function<QByteArray(int, const QString &)> &codifica) {
        QByteArray b;
        for (int n = 1; n <= nombres.size(); ++n) b += codifica(n, linea(n, nombres[n - 1]));
        return b;
    };
    auto enW1252 = [](int, const QString &l) { return aCp1252(l); };
    // What a name stores: the upper case, and a "?" for each letter the file could not give.
    auto guardados = [](QStringList nombres) {
        for (QString &n : nombres) n = Mayusculas(n);
        return nombres;
    };
    auto conSigno = [&](QStringList g, int hasta) {
        for (int n = 1; n <= hasta; ++n) g[n - 1][acento(g[n - 1])] = u'?';
        return g;
    };
    const QStringList bien = guardados(m.nombres);

    // UTF-8 files whose first 'malos' lines have their letter as a Windows-1252 byte: those lines read
    // as Windows-1252.
    auto conMalos = [&](int malos) {
        return archivo(m.nombres, [&](int n, const QString &l) { return n <= malos ? aCp1252(l) : l.toUtf8(); });
    };
    // The first 'fuera' letters outside Windows-1252, in UTF-8.
    auto letrasFuera = [&](int fuera) {
        QStringList nombres = m.nombres;
        for (int n = 1; n <= fuera; ++n) nombres[n - 1][acento(nombres[n - 1])] = n % 2 ? u'Ł' : u'Ж';
        return archivo(nombres, [](int, const QString &l) { return l.toUtf8(); });
    };
    QString mixto; // CR, LF and CR LF in turn
    for (int n = 1; n <= 100; ++n) mixto += linea(n, m.nombres[n - 1], QStringList{"\r", "\n", "\r\n"}[n % 3]);
    QString codigos, blancos;
    for (int n = 1; n <= 100; ++n) {
        codigos += QString("%1\r\n").arg(n, 5);
        blancos += QString(30, ' ') + "\r\n";
    }
    // Windows-1252 names with accented capitals before symbols, which make valid UTF-8 pairs by chance
    // (É» C9 BB, É– C9 96, É® C9 AE) and a three-byte one (é«» E9 AB BB).
    QStringList azar = m.nombres;
    const char *pares[] = {"BAR «CAFÉ» CENTRO", "CAFÉ–BAR", "Café«»", "JOSÉ® LÓPEZ", "MUÑOZ ANA PISO 2º", "PEÑA EVA DTO. 3ª",
                           "IBÁÑEZ MAR", "GARCÍA PILAR"};
    for (int i = 0; i < 8; ++i) azar[i * 12] = QString::fromUtf8(pares[i]);
    // Few accents: plain names but for the chance pairs and a few accented letters.
    QStringList pocos;
    for (int n = 1; n <= 100; ++n) pocos << QString("PEREZ JUAN %1").arg(n);
    for (int i = 0; i < 6; ++i) pocos[i * 17] = QString::fromUtf8(pares[i]);
    // UTF-16 with a stray byte after the second letter of line 30's name, and cut in its last letter.
    QByteArray suelto = enUnicode(limpio, 2, false);
    suelto.insert(2 + 2 * (limpio.indexOf(m.nombres[29]) + 2), 'Z');
    QStringList conSuelto = bien;
    conSuelto[29].insert(2, u'?');
    QStringList cortado = bien;
    cortado[99][cortado[99].size() - 1] = u'?';
    // Codes 0, negative, "-" and text go by the counter (here to their own numbers, the only free
    // ones); 32701 and 40000 have no place in either base.
    QByteArray raros = archivo(m.nombres, enW1252);
    for (const auto &[n, codigo] : {std::pair{1, "    0"}, {2, "   -3"}, {3, "    -"}, {4, "  abc"}, {99, "32701"}, {100, "40000"}})
        raros.replace(aCp1252(linea(n, m.nombres[n - 1])), aCp1252(QString(codigo) + " " + m.nombres[n - 1] + "\r\n"));
    QStringList sinLugar = bien;
    sinLugar[98] = sinLugar[99] = QString();
    auto desde = [](int de, int a, int paso = 1) {
        QList<int> l;
        for (int n = de; n <= a; n += paso) l << n;
        return l;
    };
    // UTF-8 names, the first 50 with a letter outside the code page (Ł in the odd ones, whose bytes no
    // Windows-1252 text holds; Ж in the even ones), and a last line that is not UTF-8: written by a
    // Windows-1252 program, with a stray byte, or cut inside its last letter.
    QStringList fuera = m.nombres;
    for (int n = 1; n <= 50; ++n) fuera[n - 1][acento(fuera[n - 1])] = n % 2 ? u'Ł' : u'Ж';
    auto ajenosY = [&](const QByteArray &ultimo) {
        QByteArray b;
        for (int n = 1; n < 100; ++n) b += linea(n, fuera[n - 1]).toUtf8();
        return b + ultimo;
    };
    const QStringList fueraGuardados = conSigno(bien, 50);
    QStringList conByte = fueraGuardados, cortadoUtf8 = fueraGuardados;
    conByte[99] += u'?';
    cortadoUtf8[99] = Mayusculas(QString::fromUtf8("Fernández Le?"));
    const QList<int> ajenosAdivinados = desde(2, 50, 2) + desde(51, 100);
    // A Windows-1252 file with a last line in UTF-8 and a stray byte: read as Windows-1252, and asked.
    QStringList conUtf8Suelto = bien;
    conUtf8Suelto[99] = Mayusculas(QString::fromUtf8("FernÃ¡ndez LeÃ³€"));
    // Windows-1252 names that are valid UTF-8 by chance (IRMÃ and a no-break space, IRMÃ™, a typed
    // JOSÃ©): read as a line a UTF-8 editor added, and asked.
    QStringList chance = m.nombres;
    chance[6] = QString::fromUtf8("IRMÃ JOANA");
    chance[7] = QString::fromUtf8("IRMÃ™ LUIS");
    chance[8] = QString::fromUtf8("JOSÃ©");
    QStringList chanceGuardados = bien;
    chanceGuardados[6] = QString::fromUtf8("IRMÀJOANA");
    chanceGuardados[7] = QString::fromUtf8("IRMÙ LUIS");
    chanceGuardados[8] = QString::fromUtf8("JOSÉ");

    enum class Control { Rechaza, Pregunta, Sigue, SoloFines };
    const struct Caso {
        const char *nombre;
        QByteArray bytes;
        Control control;
        QStringList guardados; // by record; empty: blank
        int ilegibles = 0;     // records stored with a "?"
        int saltados = 0;      // lines that hold something and have no place
        QList<int> adivinados = {}; // records stored from a line whose reading was a guess
    } casos[] = {
        {"solo codigos", codigos.toLatin1(), Control::Rechaza, {}},
        {"blancos", blancos.toLatin1(), Control::Rechaza, {}},
        {"4096 NUL", QByteArray(4096, '\0'), Control::Rechaza, {}},
        {"solo fines de linea", QByteArray(100, '\n'), Control::SoloFines, {}},
        {"UTF-16 LE sin marca", enUnicode(limpio, 2, false, false), Control::Sigue, bien},
        {"UTF-16 BE sin marca", enUnicode(limpio, 2, true, false), Control::Sigue, bien},
        {"UTF-32 LE con marca", enUnicode(limpio, 4, false), Control::Sigue, bien},
        {"UTF-32 BE con marca", enUnicode(limpio, 4, true), Control::Sigue, bien},
        {"UTF-32 LE sin marca", enUnicode(limpio, 4, false, false), Control::Sigue, bien},
        {"UTF-32 BE sin marca", enUnicode(limpio, 4, true, false), Control::Sigue, bien},
        {"UTF-8 con 1% de renglones Windows-1252", conMalos(1), Control::Pregunta, bien, 0, 0, desde(1, 100)},
        {"UTF-8 con 60% de renglones Windows-1252", conMalos(60), Control::Pregunta, bien, 0, 0, desde(61, 100)},
        {"letras fuera de Windows-1252 en 60", letrasFuera(60), Control::Pregunta, conSigno(bien, 60), 60},
        {"letras fuera de Windows-1252 en 9", letrasFuera(9), Control::Pregunta, conSigno(bien, 9), 9},
        {"solo CR", aCp1252(m.texto("\r")), Control::Sigue, bien},
        {"CR, LF y CR LF", aCp1252(mixto), Control::Sigue, bien},
        {"Windows-1252 con pares UTF-8 al azar", archivo(azar, enW1252), Control::Pregunta, guardados(azar), 0, 0, {13, 25}},
        {"Windows-1252 con pocos acentos y pares al azar", archivo(pocos, enW1252), Control::Pregunta, guardados(pocos), 0, 0, {18, 35}},
        {"Windows-1252 con pares al azar y un renglon UTF-8",
         archivo(azar, [](int n, const QString &l) { return n == 50 ? l.toUtf8() : aCp1252(l); }), Control::Pregunta, guardados(azar), 0, 0,
         {13, 25, 50}},
        {"Windows-1252 con la mitad de los renglones UTF-8",
         archivo(azar, [](int n, const QString &l) { return n % 2 ? aCp1252(l) : l.toUtf8(); }), Control::Pregunta, guardados(azar), 0, 0,
         desde(1, 100)},
        {"marca UTF-8 sobre Windows-1252", "\xEF\xBB\xBF" + archivo(azar, enW1252), Control::Pregunta, guardados(azar), 0, 0, {13, 25}},
        {"dos archivos UTF-8 unidos", "\xEF\xBB\xBF" + limpio.left(limpio.indexOf("   51 ")).toUtf8() + "\xEF\xBB\xBF" +
                                          limpio.mid(limpio.indexOf("   51 ")).toUtf8(), Control::Sigue, bien},
        {"NUL suelto", aCp1252(limpio).replace(aCp1252(m.nombres[9]), aCp1252(m.nombres[9]).replace(' ', '\0')), Control::Sigue, bien},
        // One NUL in each of two lines: neither is a stray one, their blanks are a guess.
        {"NUL en dos renglones",
         aCp1252(limpio)
             .replace(aCp1252(m.nombres[9]), aCp1252(m.nombres[9]).replace(' ', '\0'))
             .replace(aCp1252(m.nombres[19]), aCp1252(m.nombres[19]).replace(' ', '\0')),
         Control::Pregunta, bien, 0, 0, {10, 20}},
        {"UTF-16 LE con marca y Windows-1252",
         enUnicode(limpio.left(limpio.indexOf("   51 ")), 2, false) + aCp1252(limpio.mid(limpio.indexOf("   51 "))), Control::Sigue, bien},
        {"UTF-16 BE sin marca y Windows-1252",
         enUnicode(limpio.left(limpio.indexOf("   51 ")), 2, true, false) + aCp1252(limpio.mid(limpio.indexOf("   51 "))),
         Control::Sigue, bien},
        {"UTF-16 con un byte suelto", suelto, Control::Pregunta, conSuelto, 1, 0, {30}},
        {"UTF-16 cortado en el fin de linea", enUnicode(limpio, 2, false).chopped(1), Control::Sigue, bien},
        {"UTF-16 cortado en una letra", enUnicode(limpio.chopped(2), 2, false).chopped(1), Control::Pregunta, cortado, 1},
        {"codigos 0, negativos, -, texto y fuera de la base", raros, Control::Pregunta, sinLugar, 0, 2},
        {"UTF-8 ajeno y un renglon Windows-1252", ajenosY(aCp1252(linea(100, fuera[99]))), Control::Pregunta, fueraGuardados, 50, 0,
         ajenosAdivinados},
        {"UTF-8 ajeno y un byte suelto", ajenosY(linea(100, fuera[99], "").toUtf8() + "\x80\r\n"), Control::Pregunta, conByte, 51, 0,
         ajenosAdivinados},
        {"UTF-8 ajeno cortado en su ultima letra", ajenosY(linea(100, QString::fromUtf8("Fernández Leó"), "").toUtf8().chopped(1)),
         Control::Pregunta, cortadoUtf8, 51, 0, ajenosAdivinados},
        {"UTF-8 ajeno cortado en un caracter de cuatro bytes",
         ajenosY(linea(100, QString::fromUtf8("Fernández Le😀"), "").toUtf8().chopped(2)), Control::Pregunta, cortadoUtf8, 51, 0,
         ajenosAdivinados},
        {"Windows-1252 y un renglon UTF-8 con un byte suelto", archivo(m.nombres, [&](int n, const QString &l) {
             return n == 100 ? linea(100, QString::fromUtf8("Fernández Leó"), "").toUtf8() + "\x80\r\n" : aCp1252(l);
         }), Control::Pregunta, conUtf8Suelto, 0, 0, {100}},
        {"Windows-1252 con renglones UTF-8 por azar", archivo(chance, enW1252), Control::Pregunta, chanceGuardados, 0, 0, {7, 8, 9}},
        {"hoja de calculo en Windows-1252", aCp1252(limpio), Control::Sigue, bien},
        {"hoja de calculo en UTF-8", "\xEF\xBB\xBF" + limpio.toUtf8(), Control::Sigue, bien},
        {"hoja de calculo en UTF-16", enUnicode(limpio, 2, false), Control::Sigue, bien},
    };
    // UTF-16 and UTF-32 of both orders, with its mark and without, joined after the first half of the
    // file in Windows-1252 or UTF-8 that ends at an even and at an odd offset (a blank at the end of the
    // last name, which its field stores as padding, makes the other).
    std::vector<Caso> unidos;
    const qsizetype mitad = limpio.indexOf("   51 ");
    for (int ancho : {2, 4})
        for (bool utf8 : {false, true})
            for (bool grande : {false, true})
                for (bool marca : {true, false})
                    for (bool impar : {false, true}) {
                        QString antes = limpio.left(mitad);
                        QByteArray b = utf8 ? antes.toUtf8() : aCp1252(antes);
                        if ((b.size() % 2 == 1) != impar)
                            b = utf8 ? antes.chopped(2).append(" \r\n").toUtf8() : aCp1252(antes.chopped(2).append(" \r\n"));
                        static std::list<std::string> nombres;
                        nombres.push_back(std::string(utf8 ? "UTF-8" : "Windows-1252") + (ancho == 2 ? " y UTF-16 " : " y UTF-32 ") +
                                          (grande ? "BE" : "LE") + (marca ? " con marca" : " sin marca") + (impar ? " impar" : " par"));
                        unidos.push_back(
                            {nombres.back().c_str(), b + enUnicode(limpio.mid(mitad), ancho, grande, marca), Control::Sigue, bien});
                    }
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    todos.insert(todos.end(), unidos.begin(), unidos.end());
    for (const Caso &c : todos)
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (menu ? " menu" : " clientes"));
            mensajes.clear();
            raiz.escribe("c/kev/clientes.d2", relleno("VIEJO", 275));
            raiz.escribe("c/kev/evc1.dat", "x");
            menuImportable(raiz);
            raiz.escribe("c/kev/lista.txt", c.bytes);
            const auto antes = archivosDe(raiz.host("c"));
            const int maximo = menu ? 1999 : 32700;

            // The data folder after "S": the records the file says.
            int cantidad = 0, escritos = 0;
            for (int n = 1; n <= c.guardados.size(); ++n)
                if (!c.guardados[n - 1].isEmpty()) cantidad = n, ++escritos;
            auto despues = antes;
            QByteArray datos = menu ? QByteArray() : QByteArray(32700 * 275, ' ');
            for (int n = 1; n <= cantidad; ++n) {
                const QString &nombre = c.guardados[n - 1];
                if (menu) datos += producto(nombre.left(15), nombre.left(15), 0);
                else datos.replace((n - 1) * 275, 25, relleno(aCp1252(nombre.left(25)), 25));
            }
            for (int n = cantidad + 1; menu && n <= 2000; ++n) datos += producto("", "", 0);
            if (menu) {
                despues["kev/menu.dat"] = datos;
                despues["kev/constant.dat"] = flotantes({10, 0, float(cantidad)});
                despues["kev/fprep.dat"] = QByteArray(19990 * 4, '\0');
                despues["kev/can_pl.d2"] = QByteArray(999 * 31, '\0');
            } else {
                despues["kev/clientes.d2"] = datos;
                despues["kev/constant.dat"] = flotantes({float(cantidad), 0, 50});
                despues.erase("kev/evc1.dat");
            }
            auto comoAntes = [&] { EXPECT_TRUE(archivosDe(raiz.host("c")) == antes); };

            const QString cuentas = texto(3402).arg(escritos).arg(c.saltados).arg(maximo);
            const QString ilegibles = c.ilegibles == 1 ? texto(3404).arg(1) : texto(3403).arg(c.ilegibles);
            const bool mitad = (c.saltados + c.ilegibles) * 2 > escritos + c.saltados;
            // The lines read by a guess: their count, and the first five as stored.
            QString adivinados;
            if (!c.adivinados.isEmpty()) {
                adivinados = "\r\n" + texto(c.adivinados.size() == 1 ? 3409 : 3408).arg(c.adivinados.size());
                for (int n : c.adivinados.first(std::min<qsizetype>(5, c.adivinados.size()))) {
                    const QString &g = c.guardados[n - 1];
                    adivinados += QString("\r\n   %1: ").arg(n) +
                                  (menu ? g.left(15).trimmed() + " | " + g.left(15).trimmed() : g.left(25).trimmed());
                }
            }
            const int causa = mitad ? 3401 : c.saltados == 0 && c.ilegibles == 0 && !c.adivinados.isEmpty() ? 3410 : 3406;
            const QString pregunta = texto(causa) + "\r\n" + cuentas + (c.ilegibles ? "\r\n" + ilegibles : QString()) + adivinados +
                                     "\r\n\r\n" + texto(160);
            importa(menu, "lista.txt", true, [&](VentanaGrilla &v) {
                switch (c.control) {
                case Control::SoloFines:
                    // Said at the build and again at the import.
                    v.Command3D1->click();
                    EXPECT_TRUE(v.isVisible());
                    ASSERT_EQ(mensajes.size(), 2u);
                    for (const auto &msj : mensajes) EXPECT_EQ(msj.texto, texto(3400) + "\r\n" + texto(3407));
                    comoAntes();
                    v.Command3D2->click();
                    return;
                case Control::Rechaza:
                    v.Command3D1->click();
                    EXPECT_TRUE(v.isVisible());
                    ASSERT_EQ(mensajes.size(), 1u);
                    EXPECT_EQ(mensajes[0].texto, texto(3400) + "\r\n" + (c.bytes.startsWith('\0') ? texto(3405) : cuentas));
                    comoAntes();
                    v.Command3D2->click();
                    return;
                case Control::Pregunta: {
                    auto nadaEscrito = [&](VentanaPregunta &q) {
                        EXPECT_EQ(q.Text1->toPlainText(), QString(pregunta).replace("\r\n", "\n"));
                        comoAntes();
                    };
                    responde("n", nadaEscrito);
                    v.Command3D1->click();
                    EXPECT_TRUE(v.isVisible());
                    comoAntes();
                    responde("s", nadaEscrito);
                    break;
                }
                case Control::Sigue: break;
                }
                v.Command3D1->click();
                EXPECT_FALSE(v.isVisible());
            });
            if (c.control == Control::Rechaza || c.control == Control::SoloFines) continue;
            auto ahora = archivosDe(raiz.host("c"));
            // The directories' file, written as the first import window loads, is no part of the import.
            if (!antes.count("kev/compdato.dat")) ahora.erase("kev/compdato.dat");
            EXPECT_TRUE(ahora == despues);
            for (const auto &[nombre, bytes] : despues)
                EXPECT_TRUE(ahora.count(nombre) && ahora.at(nombre) == bytes) << nombre.toStdString();
            // Told after the write: the skipped lines.
            if (c.saltados > 0) {
                ASSERT_EQ(mensajes.size(), 1u);
                EXPECT_EQ(mensajes[0].texto, texto(c.saltados == 1 ? 3282 : 3250).arg(c.saltados).arg(maximo));
            } else {
                EXPECT_TRUE(mensajes.empty());
            }
        }
}

// Pictures of what the import windows now tell (the refusal, the question before the write over half
// and below it, with the unreadable lines), in Spanish and English on the small and the large screen;
// written only where TARVELL_CAPTURAS names a folder. On a display with a window manager the whole
// screen is taken too.
TEST_F(VentanasImportacion, CapturasDeLosAvisos) {
    if (qEnvironmentVariableIsEmpty("TARVELL_CAPTURAS")) GTEST_SKIP() << "TARVELL_CAPTURAS names no folder";
    registraMensajes = false;
    raiz.escribe("c/kev/ilegible.txt", "40000 ana\r\n99999 luis\r\n70000 eva\r\n");
    raiz.escribe("c/kev/mayoria.txt", "    5 Pe\xC3\xB1" "a \xC3\xB3 \xFF\r\n    X luis\r\n   -4 eva\r\n");
    raiz.escribe("c/kev/malos.txt", "    1 Mu\xC3\xB1oz Jos\xC3\xA9\r\n    2 Ca\xC3\xB1" "a \xFF\r\n70000 L\xC3\xB3pez\r\n");
    QByteArray adivinados; // UTF-8 names, seven of them outside the code page, and one Windows-1252 line
    for (int n = 1; n <= 7; ++n) adivinados += QString("%1 ΓΙΩΡΓΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ %2\r\n").arg(n, 5).arg(n).toUtf8();
    adivinados += "    8 MU\xD1OZ PE\xD1" "A\r\n";
    raiz.escribe("c/kev/adivinados.txt", adivinados);
    auto captura = [](QWidget *w, const QString &nombre) {
        QApplication::processEvents();
        guardaCaptura(w, nombre);
        if (QGuiApplication::platformName() == "xcb")
            guardaCaptura(w->screen()->grabWindow(0).toImage(), nombre + "_pantalla");
    };
    for (float idioma : {1.0f, 2.0f})
        for (QSize pantalla : {QSize(800, 600), QSize(1280, 1024)}) {
            Ventanas::descartaTodas();
            raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&idioma), 4));
            reiniciaAjustes();
            Pantalla::fija(QSizeF(pantalla) * TwipsPorPixel);
            const QString sufijo = QString("_%1_%2x%3").arg(idioma == 1 ? "es" : "en").arg(pantalla.width()).arg(pantalla.height());
            auto cierra = [&](const QString &nombre) {
                alMostrarse([=](QWidget *m) {
                    captura(m, nombre + sufijo);
                    m->hide();
                });
            };
            importa(true, "ilegible.txt", true, [&](VentanaGrilla &v) {
                cierra("impmenu_rechazo");
                v.Command3D1->click();
                v.Command3D2->click();
            });
            importa(false, "mayoria.txt", true, [&](VentanaGrilla &v) {
                alMostrarse([=](QWidget *q) {
                    captura(q, "impclien_pregunta" + sufijo);
                    QTest::keyClick(static_cast<VentanaPregunta *>(q)->Text2, Qt::Key_Escape);
                });
                v.Command3D1->click();
                v.Command3D2->click();
            });
            importa(true, "adivinados.txt", true, [&](VentanaGrilla &v) {
                alMostrarse([=](QWidget *q) {
                    captura(q, "impmenu_adivinados" + sufijo);
                    QTest::keyClick(static_cast<VentanaPregunta *>(q)->Text2, Qt::Key_Escape);
                });
                v.Command3D1->click();
                v.Command3D2->click();
            });
            importa(false, "malos.txt", true, [&](VentanaGrilla &v) {
                captura(&v, "impclien_ilegibles_vista" + sufijo);
                // Every line stored with a "?" is asked about before the write.
                alMostrarse([=](QWidget *q) {
                    captura(q, "impclien_ilegibles" + sufijo);
                    QTest::keyClick(static_cast<VentanaPregunta *>(q)->Text2, Qt::Key_Escape);
                });
                v.Command3D1->click();
                v.Command3D2->click();
            });
        }
    reiniciaAjustes();
}
