// Window tests run headless on the offscreen platform with one application object.
#include "viewer/handoff.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// No test starts the real viewer unless it names it: a stray viewer would outlive the test run.
class SinVisor : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { fijaProgramaVisor("/nonexistent/lunde"); }
};
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes one under the temporary folder and leaves it there; the tests
    // and the programs they start get one that goes with this run.
    QTemporaryDir ejecucion;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && ejecucion.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ejecucion.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SinVisor);
    return RUN_ALL_TESTS();
}
