/*
 * Checks that error descriptions follow the selected language, both for a named error and for a
 * code built through ErrorSistema, then restores language 1.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

// Descriptions follow the language as the dictionary does: only language 2 is English.
TEST(Errores, DescripcionPorIdioma) {
    struct Caso {
        int idioma;
        const char *disco, *otro;
    };
    const Caso casos[] = {
        {1, "Disco lleno", "Error definido por la aplicación"},
        {2, "Disk full", "Application-defined or object-defined error"},
        {3, "Disco lleno", "Error definido por la aplicación"},
        {4, "Disco lleno", "Error definido por la aplicación"},
        {0, "Disco lleno", "Error definido por la aplicación"},
    };
    for (const Caso &c : casos) {
        fijaIdiomaErrores(c.idioma);
        // Streaming c.idioma labels any failure with its case.
        EXPECT_EQ(descripcionError(ErrDiscoLleno), QString::fromUtf8(c.disco)) << c.idioma;
        EXPECT_EQ(ErrorSistema(9999).descripcion(), QString::fromUtf8(c.otro)) << c.idioma;
    }
    // The last case leaves language 0 set, so it is reset here for later tests.
    fijaIdiomaErrores(1);
}
