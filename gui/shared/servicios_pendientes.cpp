// Stand-ins for the services of servicios.h whose windows are not built yet. Each module that builds
// one removes its stand-in from here.
#include "servicios.h"

#include "platform/textfile.h"


ClienteBuscado BuscaCliente(const QString &) { return {}; }

QString EligeRubros() { return {}; }
void EditaProducto(const QString &) {}
QString EditaConfiguracion() { return {}; }

QString ArchivoIntercambio(const QString &nombre) { return nombre; }
void EscribeTexto(const QStringList &lineas) { grabaLineas(ArchivoIntercambio("texto"), lineas); }
bool MuestraListado(EstadoVisor, const QString &) { return false; }
QString EligeRenglon() { return "nada"; }
QStringList EligeBorrados() { return {}; }
