#pragma once
// Typed or stored text on a caption that takes "&" as an access-key mark.
#include <QString>

// A typed or stored text (a name from a file, a customer's, a product's) as the caption of a button,
// option, check box or frame: shown as written, its "&" never taken for an access-key mark ("Hotel &S"
// becomes "Hotel &&S"). sinTeclaAcceso (nombres_accesibles.h) gives the text back.
QString captionLiteral(const QString &texto);
