#include "tarvell.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"
#include "base/termina.h"

using namespace tarvell;

void VentanaTarvell::Command2_Click() { TerminaPrograma(0); }
