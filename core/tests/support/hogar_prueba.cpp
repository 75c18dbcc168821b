// Every run of a test program works in a folder of its own, made under the build folder before main:
// it is the working folder, and HOME and the XDG data, config and state folders name places inside it
// that do not exist yet. TARVELL_ROOT is cleared, so a test that forgets its temporary root lands there
// too, never in the user's home or data root; the programs the tests start inherit all of it. At the end
// the run fails when anything appeared in that folder, naming what; then the folder goes.
// XDG_CACHE_HOME names a second folder of the run, beside the first and not counted: there the libraries
// keep their own caches (fontconfig's, when the system's font cache is older than a font folder; Mesa's
// shaders; Qt's), which are none of the programs' doing. The programs keep no cache of their own.
#include "rutas_prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HogarPrueba : public ::testing::Environment {
public:
    HogarPrueba() {
        std::string padre = std::string(TARVELL_BIN_DIR) + "/hogares-prueba";
        if (::mkdir(padre.c_str(), 0700) != 0 && errno != EEXIST) {
            const char *tmp = std::getenv("TMPDIR");
            padre = tmp && *tmp ? tmp : "/tmp";
        }
        carpeta_ = carpetaPrivada(padre + "/XXXXXX");
        cache_ = carpetaPrivada(padre + "/cache-XXXXXX");
        const std::string hogar = carpeta_ + "/hogar";
        ::setenv("HOME", hogar.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (hogar + "/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (hogar + "/.config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (hogar + "/.local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
        ::unsetenv("TARVELL_ROOT");
        if (::chdir(carpeta_.c_str()) != 0) std::exit(2);
    }
    static std::string carpetaPrivada(std::string plantilla) {
        if (!::mkdtemp(plantilla.data())) {
            std::fprintf(stderr, "no private folder for the tests: %s\n", plantilla.c_str());
            std::exit(2);
        }
        return plantilla;
    }
    ~HogarPrueba() override {
        if (::getpid() != duenio_) return;
        QDir(QFile::decodeName(carpeta_.c_str())).removeRecursively();
        QDir(QFile::decodeName(cache_.c_str())).removeRecursively();
    }

    void TearDown() override {
        QStringList hallados;
        QDirIterator it(QFile::decodeName(carpeta_.c_str()), QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                  QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) hallados << it.next();
        hallados.sort();
        EXPECT_TRUE(hallados.isEmpty())
            << "written into the home or the working folder that the tests got instead of the user's:\n  "
            << hallados.join("\n  ").toStdString();
    }

private:
    std::string carpeta_;
    std::string cache_;
    const pid_t duenio_ = ::getpid(); // a forked station that ends through exit() leaves the folders alone
};

// gtest owns the environment and deletes it as the program ends; the folders go with it.
[[maybe_unused]] ::testing::Environment *const hogar = ::testing::AddGlobalTestEnvironment(new HogarPrueba);

} // namespace
