// The listing viewer. Not built yet.
#include <QApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    std::fprintf(stderr, "lunde: the listing viewer is not built yet\n");
    return 1;
}
