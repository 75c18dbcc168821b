// Stand-ins for the services of servicios.h whose windows are not built yet. Each module that builds
// one removes its stand-in from here.
#include "servicios.h"

