// Stand-ins for the services of servicios.h whose windows are not built yet. Each module that builds
// one removes its stand-in from here.
#include "servicios.h"

#include "platform/textfile.h"

void MuestraCalculator() {}

ClienteBuscado BuscaCliente(const QString &) { return {}; }

void ImportaClientes(const QString &) {}
void ImportaMenu(const QString &) {}

QString ArchivoIntercambio(const QString &nombre) { return nombre; }
void EscribeTexto(const QStringList &lineas) { grabaLineas(ArchivoIntercambio("texto"), lineas); }
bool MuestraListado(EstadoVisor, const QString &) { return false; }
QString EligeRenglon() { return "nada"; }
QStringList EligeBorrados() { return {}; }
