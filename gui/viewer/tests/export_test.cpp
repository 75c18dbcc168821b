#include "viewer/export.h"
#include "viewer/listing.h"

#include "base/geometry.h"
#include "platform/carpetas_privadas.h"
#include "platform/errors.h"
#include "shared/directory_picker.h"
#include "shared/prompt_dialog.h"
#include "shared/tests/dialog_support.h"
#include "viewer/columnas.h"
#include "viewer/exportacion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFontMetricsF>
#include <QProcess>
#include <QXmlStreamReader>

#include <sys/stat.h>

namespace {
// A cell read back from the workbook: its text and whether it is a number cell.
struct Celda {
    QString ref, texto;
    bool numero = false;
    bool operator==(const Celda &o) const { return ref == o.ref && texto == o.texto && numero == o.numero; }
};
std::ostream &operator<<(std::ostream &s, const Celda &c) {
    return s << c.ref.toStdString() << (c.numero ? "#" : "$") << c.texto.toStdString();
}

QByteArray parte(const QString &xlsx, const QString &nombre) {
    QProcess u;
    u.start("unzip", {"-p", xlsx, nombre});
    u.waitForFinished(20000);
    return u.readAllStandardOutput();
}

// The cells of the first worksheet, in the order the file holds them.
QList<Celda> celdas(const QString &xlsx) {
    QStringList compartidas;
    QXmlStreamReader ss(parte(xlsx, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") compartidas << ss.readElementText();
    QList<Celda> r;
    QXmlStreamReader x(parte(xlsx, "xl/worksheets/sheet1.xml"));
    Celda c;
    QString tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            c = {x.attributes().value("r").toString(), {}, false};
            tipo = x.attributes().value("t").toString();
            if (x.attributes().hasAttribute("f")) ADD_FAILURE() << "formula";
        } else if (x.isStartElement() && x.name() == u"f") {
            ADD_FAILURE() << "a formula cell";
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            c.numero = tipo.isEmpty() || tipo == "n";
            c.texto = tipo == "s" ? compartidas.value(v.toInt()) : v;
            r << c;
        }
    }
    return r;
}

constexpr qsizetype LargoEnCelda = Exportacion::LargoMaximoCelda;

class ExportaVisor : public PruebaDialogos {
protected:
    QTemporaryDir privada;
    QList<QStringList> lanzados;
    void SetUp() override {
        PruebaDialogos::SetUp();
        fijaCarpetaLibros(privada.path());
    }
    void TearDown() override {
        fijaLanzador({});
        fijaCarpetaLibros({});
        PruebaDialogos::TearDown();
    }
    void registraLanzamientos(bool arranca = true) {
        fijaLanzador([this, arranca](const QString &programa, const QStringList &args) {
            lanzados << (QStringList{programa} + args);
            return arranca;
        });
    }
    // A spreadsheet program that writes its arguments, one per line, beside itself.
    QString programaFalso(const QString &nombre) {
        const QString ruta = raiz.host("c/office/" + nombre);
        raiz.escribe("c/office/" + nombre,
                     "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/argumentos.tmp\"\n"
                     "mv \"$(dirname \"$0\")/argumentos.tmp\" \"$(dirname \"$0\")/argumentos\"\n");
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return ruta;
    }
    EntradaExportacion entrada() {
        EntradaExportacion e;
        e.lineas = {" 12/05/26 Perez      =1+1   12.50", " -----    ---------- -----  -----", " 13/05/26 Ñandú       +3    -7"};
        e.lineaMasLarga = e.lineas[0].mid(1);
        e.largoMaximo = int(e.lineaMasLarga.size());
        e.mide = [](const QString &t) { return 10.0 * t.size(); };
        e.marcas = {205, 95, 275}; // over characters 10, 21 and 28 of the list items
        e.marcadas = {2, 0, 1};
        e.marcasUsadas = &usadas;
        e.muestraInstrucciones = [this] { ++instrucciones; };
        return e;
    }
    bool usadas = true;
    int instrucciones = 0;
};
} // namespace

TEST_F(ExportaVisor, LibroConTiposYOrden) {
    const QString a = EscribeLibro({{" 12/05/26 ", "Perez", "=1+1", " 12.50"},
                                    {"-----", "", "-3", "1e3"},
                                    {"@x", "   ", " 00123 ", "+4"}});
    const QString b = EscribeLibro({{"1"}});
    EXPECT_NE(a, b); // a unique name each time
    EXPECT_TRUE(a.endsWith(".xlsx"));
    const QFileInfo fa(a);
    EXPECT_EQ(fa.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fa.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // In the documents folder's export folder, named for what it holds; the second of the same minute
    // under a name of its own.
    EXPECT_EQ(fa.path(), privada.path() + "/Listados exportados");
    EXPECT_TRUE(QRegularExpression("^listado-\\d{4}-\\d\\d-\\d\\d-\\d{4}(-2)?\\.xlsx$").match(fa.fileName()).hasMatch())
        << fa.fileName().toStdString();
    EXPECT_EQ(QDir(fa.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no partial file left

    // Text without its padding, numbers that show as the listing shows them, no cell for blanks.
    const QList<Celda> esperadas{{"A1", "12/05/26", false}, {"B1", "Perez", false}, {"C1", "=1+1", false},
                                 {"D1", "12.5", true},      {"A2", "-----", false}, {"C2", "-3", true},
                                 {"D2", "1e3", false},      {"A3", "@x", false},    {"C3", "00123", false},
                                 {"D3", "+4", false}};
    EXPECT_EQ(celdas(a), esperadas);
}

// The workbook as a spreadsheet reads it (openpyxl, Debian python3-openpyxl): each cell's kind, value and
// number format ("str:00123 General", "float:12.5 0.00"), "-" where there is no cell; a text of over 40
// characters as its length, first and last character ("str:32767*ab General"). Empty when no Python with
// openpyxl is at hand.
QStringList leidasPorOpenpyxl(const QString &xlsx, int filas, int columnas) {
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {"-c",
                         "import sys, openpyxl\n"
                         "sys.stdout.reconfigure(encoding='utf-8')\n"
                         "h = openpyxl.load_workbook(sys.argv[1]).active\n"
                         "for f in range(1, int(sys.argv[2]) + 1):\n"
                         "    for c in range(1, int(sys.argv[3]) + 1):\n"
                         "        k = h.cell(f, c)\n"
                         "        v = k.value\n"
                         "        t = str(v) if v is None or len(str(v)) <= 40 else '%d*%s%s' % (len(v), v[0], v[-1])\n"
                         "        print('-' if v is None else type(v).__name__ + ':' + t + ' ' + k.number_format)\n",
                         xlsx, QString::number(filas), QString::number(columnas)});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) continue;
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    return {};
}

// Read back by a spreadsheet library: codes and phones keep their zeros, amounts their decimals, no
// padding, no cell of blanks.
TEST_F(ExportaVisor, ElLibroLeidoPorUnaHojaDeCalculoMuestraElListado) {
    const QString a = EscribeLibro({{" 00123 ", " 0034 91 555 1234", "  12.50", "      "},
                                    {" PEREZ    ", "-7", "+4", "1e3"},
                                    {"", " =SUM(A1:A2)", " 0.5 ", " 007"}});
    const QStringList leidas = leidasPorOpenpyxl(a, 3, 4);
    if (leidas.isEmpty()) GTEST_SKIP() << "no python3 with openpyxl (Debian python3-openpyxl)";
    EXPECT_EQ(leidas, QStringList({"str:00123 General", "str:0034 91 555 1234 General", "float:12.5 0.00", "-",
                                   "str:PEREZ General", "int:-7 0", "str:+4 General", "str:1e3 General",
                                   "-", "str:=SUM(A1:A2) General", "float:0.5 0.0", "str:007 General"}));
}

// Each kind of cell the listing shows, written and read back: a number with a format that shows the
// listing's decimals, one format for each count of them; what would not read back the same stays text;
// a text longer than a cell holds is cut to the limit, counted in characters as the format counts them.
TEST_F(ExportaVisor, CadaCeldaLeidaComoLaMuestraElListado) {
    const QString e(LargoEnCelda - 3, QChar(0xE9)); // accented letters: two bytes each in the file
    const struct {
        QString celda, leida;
        bool cortada;
    } casos[] = {
        {"12.50", "float:12.5 0.00"}, {"122.00", "int:122 0.00"}, {"0.10", "float:0.1 0.00"},
        {"-0.00", "str:-0.00 General"}, {"-0", "str:-0 General"}, {" 3.125 ", "float:3.125 0.000"},
        {"-45", "int:-45 0"}, {"123456789012345", "int:123456789012345 0"},
        {"00123", "str:00123 General"}, {"+4", "str:+4 General"}, {"1e3", "str:1e3 General"}, {"   ", "-"}, {"", "-"},
        {QString(LargoEnCelda, 'a'), "str:32767*aa General"},
        {QString(LargoEnCelda, 'a') + "b", "str:32767*aa General", true},
        {QString(100000, 'x'), "str:32767*xx General", true},
        {"<" + e + "ñ>", "str:32767*<> General"},
        {"<" + e + "ñ>z", "str:32767*<> General", true},
        {QString(LargoEnCelda + 5, QChar(0xF1)), QString("str:32767*%1%1 General").arg(QChar(0xF1)), true},
    };
    QList<QStringList> filas;
    QStringList esperadas;
    qsizetype cortadasEsperadas = 0;
    for (const auto &c : casos) {
        filas << QStringList{c.celda};
        esperadas << c.leida;
        cortadasEsperadas += c.cortada;
    }
    qsizetype cortadas = -1;
    const QString a = EscribeLibro(filas, &cortadas);
    EXPECT_EQ(cortadas, cortadasEsperadas);
    const QStringList leidas = leidasPorOpenpyxl(a, int(filas.size()), 1);
    if (leidas.isEmpty()) GTEST_SKIP() << "no python3 with openpyxl (Debian python3-openpyxl)";
    EXPECT_EQ(leidas, esperadas);
}

// The file stays where the operator can keep it: a file already there under the name is never
// overwritten (the new one takes a name of its own), and what a later viewer clears at its start (the
// folders that ended viewers left) leaves the exports alone; the file reads back whole.
TEST_F(ExportaVisor, ElLibroQuedaSinPisarOtroYSeLeeDespues) {
    const QString carpeta = privada.path() + "/Listados exportados";
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QDateTime ahora = QDateTime::currentDateTime();
    QStringList ajenos;
    for (const QDateTime &t : {ahora, ahora.addSecs(60)}) {
        const QString a = carpeta + "/listado-" + t.toString("yyyy-MM-dd-HHmm") + ".xlsx";
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("del operador");
        ajenos << a;
    }
    const QString libro = EscribeLibro({{" 00123 ", "Perez", " 12.50"}});
    EXPECT_FALSE(ajenos.contains(libro));
    for (const QString &a : ajenos) {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "del operador");
    }
    borraCarpetasHuerfanas("lunde", privada.path());
    borraCarpetasHuerfanas("lunde", carpeta);
    ASSERT_TRUE(QFileInfo(libro).isFile());
    const QStringList leidas = leidasPorOpenpyxl(libro, 1, 3);
    if (leidas.isEmpty()) GTEST_SKIP() << "no python3 with openpyxl (Debian python3-openpyxl)";
    EXPECT_EQ(leidas, (QStringList{"str:00123 General", "str:Perez General", "float:12.5 0.00"}));
}

// The file's name says which listing it holds, as the reservation program said when it started the
// viewer: the day, the period with its dates, the deletion; two exports of each in the same minute give
// two files, and neither is written over. A value that does not read names no listing.
TEST_F(ExportaVisor, ElNombreDiceQueListadoGuarda) {
    const struct {
        const char *valor, *nombre;
    } casos[] = {
        {"dia:240301", "listado-dia-01-03-24_"},
        {"periodo:240301-240320", "listado-periodo-01-03-24-al-20-03-24_"},
        {"borrado", "listado-borrado_"},
        {"borrado:240301-240320", "listado-borrado-01-03-24-al-20-03-24_"},
        {"borrado:240301", "listado-"},
        {"", "listado-"},
        {"dia:2403", "listado-"},
        {"periodo:240301/240320", "listado-"},
    };
    QStringList todos;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        if (*c.valor) qputenv(VariableListado, c.valor);
        else qunsetenv(VariableListado);
        const QString a = QFileInfo(EscribeLibro({{"1"}})).fileName();
        const QString b = QFileInfo(EscribeLibro({{"2"}})).fileName();
        const QRegularExpression forma("^" + QRegularExpression::escape(c.nombre) +
                                       "\\d{4}-\\d\\d-\\d\\d-\\d{4}(-\\d)?\\.xlsx$");
        EXPECT_TRUE(forma.match(a).hasMatch()) << a.toStdString();
        EXPECT_TRUE(forma.match(b).hasMatch()) << b.toStdString();
        EXPECT_NE(a, b);
        todos << a << b;
    }
    qunsetenv(VariableListado);
    const QDir carpeta(privada.path() + "/Listados exportados");
    EXPECT_EQ(carpeta.entryList(QDir::Files | QDir::Hidden).size(), todos.size()); // each its own file
    for (int i = 0; i < todos.size(); ++i) {
        const QStringList leidas = leidasPorOpenpyxl(carpeta.filePath(todos[i]), 1, 1);
        if (leidas.isEmpty()) GTEST_SKIP() << "no python3 with openpyxl (Debian python3-openpyxl)";
        EXPECT_EQ(leidas, QStringList{QString("int:%1 0").arg(i % 2 + 1)}) << todos[i].toStdString();
    }
}

// A cell too long for the spreadsheet no longer fails the export: the file is written, the program
// started on it, and the operator told afterwards how many cells were cut.
TEST_F(ExportaVisor, UnaCeldaDemasiadoLargaSeCortaYSeDice) {
    registraLanzamientos();
    programaFalso("localc");
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    for (int largas : {1, 2}) {
        SCOPED_TRACE(largas);
        mensajes.clear();
        lanzados.clear();
        EntradaExportacion e = entrada();
        QStringList l;
        for (int i = 0; i < 3; ++i) l << e.lineas[i] + (i % 2 == 0 && i / 2 < largas ? QString(40000, 'x') : QString());
        e.lineas = l;
        e.lineaMasLarga = l[0].mid(1);
        e.largoMaximo = int(e.lineaMasLarga.size());
        QString dirExcel;
        ASSERT_EQ(ExportaListado(e, dirExcel), ResultadoExportacion::Exportado);
        ASSERT_EQ(lanzados.size(), 1);
        ASSERT_EQ(mensajes.size(), 1u); // the cut cells, then where the file is
        EXPECT_EQ(mensajes[0].texto, texto(largas == 1 ? 3520 : 3521).arg(largas) + "\r\n\r\n" +
                                         texto(TextoLibroGuardado).arg(lanzados[0].value(1)));
        EXPECT_EQ(mensajes[0].color, Amarillo);
        const QList<Celda> c = celdas(lanzados[0].value(1));
        ASSERT_EQ(c.size(), 12);
        EXPECT_EQ(c[3].texto.size(), LargoEnCelda);
        EXPECT_TRUE(c[3].texto.startsWith("12.50xxx"));
    }
}

// A NUL in a listed line (an older record's field) is a blank in its cell, as a field reads it: the cell
// keeps the text after it, and padding of NULs goes as blanks do.
TEST_F(ExportaVisor, UnNuloEsUnBlancoYLaCeldaSigueEntera) {
    registraLanzamientos();
    programaFalso("localc");
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    EntradaExportacion e = entrada();
    QStringList l = e.lineas.todas();
    l[0][12] = QChar(0); // Pe ez
    for (int i = 16; i < 22; ++i) l[2][i] = QChar(0); // after Ñandú
    e.lineas = l;
    QString dirExcel;
    ASSERT_EQ(ExportaListado(e, dirExcel), ResultadoExportacion::Exportado);
    ASSERT_EQ(lanzados.size(), 1);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, texto(TextoLibroGuardado).arg(lanzados[0].value(1)));
    const QList<Celda> c = celdas(lanzados[0].value(1));
    ASSERT_EQ(c.size(), 12);
    EXPECT_EQ(c[1], (Celda{"B1", "Pe ez", false}));
    EXPECT_EQ(c[9], (Celda{"B3", "Ñandú", false}));
    EXPECT_EQ(c[10], (Celda{"C3", "+3", false}));
}

TEST_F(ExportaVisor, ElProgramaRecibeElLibroComoUnicoArgumento) {
    programaFalso("soffice");
    programaFalso("localc");
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    QString dirExcel;
    ASSERT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::Exportado);
    EXPECT_EQ(dirExcel, "C:\\Office");
    const QString argumentos = raiz.host("c/office/argumentos");
    esperaHasta([&] { return QFile::exists(argumentos); });
    const QStringList args = QString::fromUtf8(raiz.lee("c/office/argumentos")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], "1");
    const QList<Celda> c = celdas(args[1]);
    // Cut at the markers, selected lines in list order; numbers typed, the rest text.
    const QList<Celda> esperadas{
        {"A1", "12/05/26", false}, {"B1", "Perez", false}, {"C1", "=1+1", false},   {"D1", "12.5", true},
        {"A2", "-----", false},    {"B2", "----------", false}, {"C2", "-----", false}, {"D2", "-----", false},
        {"A3", "13/05/26", false}, {"B3", "Ñandú", false}, {"C3", "+3", false},      {"D3", "-7", true}};
    EXPECT_EQ(c, esperadas);
    ASSERT_EQ(mensajes.size(), 1u); // where the file stays
    EXPECT_EQ(mensajes[0].texto, texto(TextoLibroGuardado).arg(args[1]));
}

TEST_F(ExportaVisor, SinProgramaOSinArrancarAvisa) {
    registraLanzamientos(false);
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    QDir(raiz.host("c")).mkpath("office");
    QString dirExcel;
    EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::SinPrograma);
    EXPECT_TRUE(lanzados.isEmpty());
    programaFalso("libreoffice");
    EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::SinPrograma); // did not start
    ASSERT_EQ(lanzados.size(), 1);
    ASSERT_EQ(lanzados[0].size(), 2);
    // The workbook was written before the program failed: it stays, and the operator is told where.
    const QString libro = lanzados[0][1];
    EXPECT_TRUE(QFileInfo(libro).isFile());
    EXPECT_TRUE(QFileInfo(libro).isAbsolute());
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[0].texto, texto(1330) + "\r\n\r\n" + texto(1329));
    EXPECT_EQ(mensajes[1].texto,
              texto(1330) + "\r\n\r\n" + texto(1329) + "\r\n\r\n" + texto(TextoLibroGuardado).arg(libro));
    for (const auto &m : mensajes) EXPECT_EQ(m.color, Amarillo);
}

namespace {
// Sets an environment variable for the length of a test and puts the old value back.
class VariableDePrueba {
public:
    VariableDePrueba(const char *nombre, const QByteArray &valor)
        : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre)) {
        qputenv(nombre, valor);
    }
    ~VariableDePrueba() {
        if (habia_) qputenv(nombre_, antes_);
        else qunsetenv(nombre_);
    }

private:
    const char *nombre_;
    bool habia_;
    QByteArray antes_;
};
} // namespace

// The documents folder comes from user-dirs.dirs only when it names, by an absolute path, a folder
// that is there; else ~/Documents when it is there, else the home folder. Nothing is made but the
// exports' own folder, and the operator is always told an absolute path.
TEST_F(ExportaVisor, LaCarpetaDeDocumentosSoloSiEsAbsolutaYEsta) {
    struct Caso {
        const char *linea;   // XDG_DOCUMENTS_DIR as user-dirs.dirs has it; @ is the case's own folder
        bool conDocuments;   // whether ~/Documents is there
        const char *esperada; // the documents folder expected, relative to the home folder
    };
    const Caso casos[] = {
        {"\"$HOME/Mis documentos\"", true, "Mis documentos"},
        {"\"$HOME/Mis documentos/../Mis documentos/\"", false, "Mis documentos"},
        {"\"relative/docs\"", true, "Documents"},
        {"\"relative/docs\"", false, ""},
        {"\"@/falta/deep/docs\"", true, "Documents"},
        {"\"@/falta/deep/docs\"", false, ""},
        {"\"/\"", false, ""},
        {"\"$HOME/../../x\"", true, "Documents"},
        {"\"$HOME/Falta\"", false, ""},
    };
    fijaCarpetaLibros({});
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linea);
        const QString prueba = privada.filePath(QString::number(++n));
        const QString casa = prueba + "/casa", config = prueba + "/config", trabajo = prueba + "/trabajo";
        ASSERT_TRUE(QDir().mkpath(casa + "/Mis documentos") && QDir().mkpath(config) && QDir().mkpath(trabajo));
        if (c.conDocuments) {
            ASSERT_TRUE(QDir().mkpath(casa + "/Documents"));
        }
        QFile f(config + "/user-dirs.dirs");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("XDG_DOCUMENTS_DIR=") + QByteArray(c.linea).replace("@", QFile::encodeName(prueba)) + "\n");
        f.close();
        VariableDePrueba home("HOME", QFile::encodeName(casa));
        VariableDePrueba xdg("XDG_CONFIG_HOME", QFile::encodeName(config));
        const QString antes = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(trabajo));
        QString libro;
        try {
            libro = EscribeLibro({{"a", "1"}});
        } catch (const ErrorSistema &e) {
            ADD_FAILURE() << e.numero() << " " << e.detalle().toStdString();
        }
        QDir::setCurrent(antes);
        const QString esperada = QDir::cleanPath(casa + "/" + c.esperada) + "/Listados exportados";
        EXPECT_TRUE(QFileInfo(libro).isAbsolute()) << libro.toStdString();
        EXPECT_EQ(QFileInfo(libro).absolutePath(), esperada);
        EXPECT_TRUE(QFileInfo(libro).isFile());
        EXPECT_TRUE(QDir(trabajo).isEmpty()) << "written under the working folder";
        EXPECT_FALSE(QFileInfo::exists(prueba + "/falta"));
        EXPECT_FALSE(QFileInfo::exists("/Listados exportados"));
        EXPECT_FALSE(QFileInfo::exists(casa + "/Falta"));
        if (!c.conDocuments) {
            EXPECT_FALSE(QFileInfo::exists(casa + "/Documents"));
        }
    }
}

// A "Listados exportados" that is there but is a link or not a folder is not written in: the path
// error names it, and nothing lands where it points.
TEST_F(ExportaVisor, UnaCarpetaDeListadosQueNoEsPropiaSeRechaza) {
    registraLanzamientos();
    programaFalso("localc");
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    const QString carpeta = privada.filePath("Listados exportados");
    QTemporaryDir otra;
    const std::function<void()> preparaciones[] = {
        [&] { ASSERT_TRUE(QFile::link(otra.path(), carpeta)); },        // a link to a folder
        [&] { ASSERT_TRUE(QFile::link(privada.filePath("nada"), carpeta)); }, // a link to nothing
        [&] {
            QFile f(carpeta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }, // a file
    };
    for (const auto &prepara : preparaciones) {
        mensajes.clear();
        lanzados.clear();
        QFile::remove(carpeta);
        prepara();
        QString dirExcel;
        EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::Fallo);
        EXPECT_TRUE(lanzados.isEmpty());
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_TRUE(mensajes[0].texto.startsWith("75 - ")) << mensajes[0].texto.toStdString();
        EXPECT_TRUE(mensajes[0].texto.contains(carpeta)) << mensajes[0].texto.toStdString();
        EXPECT_TRUE(QDir(otra.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(privada.filePath("nada")));
    }
}

TEST_F(ExportaVisor, PrimeraVezSoloLasInstrucciones) {
    registraLanzamientos();
    programaFalso("localc");
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    usadas = false;
    QString dirExcel;
    EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::Instrucciones);
    EXPECT_EQ(instrucciones, 1);
    EXPECT_TRUE(lanzados.isEmpty());
    EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::Exportado);
    EXPECT_EQ(lanzados.size(), 1);
}

TEST_F(ExportaVisor, ElDirectorioSeEligeYSeGuarda) {
    registraLanzamientos();
    programaFalso("localc");
    const QString antes = Rutas::directorioActual(), procesoAntes = QDir::currentPath();
    QString respuestaPicker, indicacion;
    int preguntas = 0;
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *m = qobject_cast<MensUsu *>(d)) {
            mensajes.push_back({m->mensaje(), fondo(m->Text1)});
            return 0;
        }
        if (auto *a = qobject_cast<Agenda2 *>(d)) {
            indicacion = a->Label1->text();
            a->Tag = respuestaPicker;
            return 0;
        }
        if (auto *p = qobject_cast<VentanaPregunta *>(d)) {
            ++preguntas;
            if (preguntas == 2) p->Tag = "S"; // the second time: change the folder
            return 0;
        }
        return 0;
    });
    QString dirExcel;
    // No folder stored, none chosen: warning 1299, nothing started, nothing stored.
    EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::SinDirectorio);
    EXPECT_EQ(indicacion, texto(1297) + "\r\n" + texto(1298));
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, texto(1299));
    EXPECT_EQ(raiz.lee("c/ubiexcel.dat"), "");
    // Chosen: stored in the station's drive-C folder, and the export runs.
    respuestaPicker = "C:\\Office";
    EXPECT_EQ(ExportaListado(entrada(), dirExcel), ResultadoExportacion::Exportado);
    EXPECT_EQ(raiz.lee("c/ubiexcel.dat"), "C:\\Office\r\n");
    // The folder button answered with the default answer: nothing happens.
    EXPECT_EQ(CambiaDirectorioYExporta(entrada(), dirExcel), ResultadoExportacion::SinCambio);
    EXPECT_EQ(lanzados.size(), 1);
    // Answered otherwise, then the picker cancelled: one empty line stays, so the next export asks.
    respuestaPicker.clear();
    EXPECT_EQ(CambiaDirectorioYExporta(entrada(), dirExcel), ResultadoExportacion::SinDirectorio);
    EXPECT_EQ(raiz.lee("c/ubiexcel.dat"), "\r\n");
    EXPECT_EQ(Rutas::directorioActual(), antes);
    EXPECT_EQ(QDir::currentPath(), procesoAntes);
}

TEST(ReglaVisor, LaReglaCaeSobreLasColumnasEnAmbasFuentes) {
    const QString regla = Columnas::TextoRegla;
    const QString linea = " 12/05/26 13/05/26  1234 MUÑOZ ÁLVAREZ, José   Av. Libertador 1234 |  ...  WWWWiiii" +
                          QString(60, 'm');
    for (const char *nombre : {"Courier New", "Lucida Console"})
        for (int tam = 6; tam <= 16; ++tam)
            for (bool negrita : {false, true}) {
                const QFontMetricsF fm(fuenteSistema(nombre, tam, negrita));
                for (int p = 1; p <= regla.size(); ++p)
                    ASSERT_DOUBLE_EQ(fm.horizontalAdvance(regla.left(p)), fm.horizontalAdvance(linea.left(p)))
                        << nombre << " " << tam << " " << p;
            }
}
