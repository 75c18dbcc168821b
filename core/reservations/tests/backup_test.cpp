// The backup copy and the small files of the main window's commands.
#include "datos_prueba.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "reservations/backup.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

TEST(Copia, UltimoDirectorioDeCopia) {
    RaizDatos raiz;
    EXPECT_EQ(LeeUltimaCopia(), "");
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/ubbacres.dat"))); // created empty
    EXPECT_EQ(raiz.lee("c/kev/ubbacres.dat"), "");
    raiz.escribe("c/kev/ubbacres.dat", "\r\nD:\\Copias\r\nE:\\otra\r\n");
    EXPECT_EQ(LeeUltimaCopia(), "D:\\Copias"); // the first line that is not empty
    GrabaUltimaCopia("C:\\Kev\\Copia");
    EXPECT_EQ(raiz.lee("c/kev/ubbacres.dat"), "C:\\Kev\\Copia\r\n");
}

TEST(Copia, MismaCarpetaPorIdentidad) {
    RaizDatos raiz;
    QDir(raiz.host("c/kev")).mkpath("copia");
    ASSERT_EQ(::symlink(raiz.host("c/kev").toLocal8Bit().constData(), raiz.host("c/enlace").toLocal8Bit().constData()), 0);
    EXPECT_TRUE(MismaCarpeta("C:\\Kev", "c:\\KEV"));
    EXPECT_TRUE(MismaCarpeta("C:\\Kev", "C:\\Kev\\Copia\\.."));
    EXPECT_TRUE(MismaCarpeta("C:\\Kev", "C:\\enlace")); // a link to the data folder
    EXPECT_FALSE(MismaCarpeta("C:\\Kev", "C:\\Kev\\Copia"));
    EXPECT_FALSE(MismaCarpeta("C:\\Kev", "C:\\NoExiste"));
}

TEST(Copia, CopiaLosTresArchivosYNombraLosQueFallan) {
    RaizDatos raiz;
    grabaLibro(2, {reserva(240301, 240302, 1), reserva(240303, 240304, 2)});
    raiz.escribe("c/kev/menu.dat", QByteArray(68 * 3, 'm'));
    raiz.escribe("c/kev/rub_men2.dat", "rubros");
    QDir(raiz.host("c")).mkpath("copia");
    raiz.escribe("c/copia/menu.dat", "vieja"); // an older copy is replaced

    EXPECT_TRUE(CopiaSeguridad("C:\\Copia").isEmpty());
    for (const QString &n : ArchivosCopia()) EXPECT_EQ(raiz.lee("c/copia/" + n), raiz.lee("c/kev/" + n)) << n.toStdString();
    EXPECT_EQ(QDir(raiz.host("c/copia")).entryList(QDir::Files).size(), 3); // no temporary left

    // A missing source and a destination that cannot be written are named; the others still copy.
    QFile::remove(raiz.host("c/kev/rub_men2.dat"));
    EXPECT_EQ(CopiaSeguridad("C:\\Copia"), QStringList{"rub_men2.dat"});
    EXPECT_EQ(CopiaSeguridad("C:\\NoExiste"), ArchivosCopia());
    if (::geteuid() != 0) {
        QFile(raiz.host("c/copia")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(CopiaSeguridad("C:\\Copia").size(), 3);
        QFile(raiz.host("c/copia")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(Copia, ElArchivoDeProductosSaleDelDirectorioDeProductos) {
    RaizDatos raiz;
    raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\Prod\\\r\n");
    QDir(raiz.host("c/kev")).mkpath("prod");
    grabaLibro(0, {});
    raiz.escribe("c/kev/prod/menu.dat", QByteArray(68 * 2, 'p'));
    raiz.escribe("c/kev/menu.dat", "otro menu de la carpeta de trabajo");
    raiz.escribe("c/kev/rub_men2.dat", "rubros");
    QDir(raiz.host("c")).mkpath("copia");

    EXPECT_TRUE(CopiaSeguridad("C:\\Copia").isEmpty());
    EXPECT_EQ(raiz.lee("c/copia/menu.dat"), QByteArray(68 * 2, 'p'));

    // Missing where it is looked for: named, even with a menu.dat in the working directory.
    QFile::remove(raiz.host("c/kev/prod/menu.dat"));
    EXPECT_EQ(CopiaSeguridad("C:\\Copia"), QStringList{"menu.dat"});
}
