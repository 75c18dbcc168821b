/*
 * Keeps the calculator's window place, tape and host flag in the data files through the platform's
 * record and text file helpers, and draws its colour theme from one fixed pseudo-random sequence.
 * The tape file holds the tape lines followed by an "MR " line and an "RE " line, which LeeCinta
 * separates back out. The host flag is written by the opener, read by the calculator and deleted
 * on closing.
 */
#include "calculadora_archivos.h"

#include "calculadora.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

#include <random>

std::optional<QPointF> LeeUbicacion() {
    ArchivoRegistros f(ArchivoUbicacion, 4);
    const float izq = f.leeValor(1), arriba = f.leeValor(2);
    // A top of 0 means no stored place, so a window stored at top 0 reads back as none.
    if (arriba == 0) return std::nullopt;
    return QPointF(izq, arriba);
}

void GrabaUbicacion(QPointF p) {
    ArchivoRegistros f(ArchivoUbicacion, 4);
    f.grabaValor(1, float(p.x()));
    f.grabaValor(2, float(p.y()));
}

QPointF AcotaUbicacion(QPointF lugar, QSizeF ventana, QSizeF pantalla) {
    auto acota = [](double v, double tam, double max) {
        if (!std::isfinite(v)) return 0.0;
        // qMax applied after qMin pins the place to 0 when the window is larger than the screen: a
        // 900-wide window on an 800-wide screen gets left 0.
        return qMax(0.0, qMin(v, max - tam));
    };
    return {acota(lugar.x(), ventana.width(), pantalla.width()), acota(lugar.y(), ventana.height(), pantalla.height())};
}

CintaGuardada LeeCinta() {
    CintaGuardada c;
    creaSiFalta(ArchivoCinta);
    if (Rutas::largo(ArchivoCinta) <= 10) return c;
    for (const QString &l : leeLineas(ArchivoCinta)) {
        if (l.startsWith("MR ")) c.memoria = Val(l.mid(3));
        else if (l.startsWith("RE ")) c.reingreso = Val(l.mid(3));
        else c.lineas << l;
    }
    return c;
}

void GrabaCinta(const QStringList &lineas, double memoria, double reingreso) {
    if (lineas.isEmpty()) {
        grabaArchivo(ArchivoCinta, {});
        return;
    }
    QStringList todo = lineas;
    // The values are written in FormaGeneral so that Val reads them back.
    todo << "MR " + FormaGeneral(memoria) << "RE " + FormaGeneral(reingreso);
    grabaLineas(ArchivoCinta, todo);
}

void GrabaAnfitrion() { grabaArchivo(ArchivoAnfitrion, QByteArray(" 1 \r\n")); }

bool LeeAnfitrion() {
    creaSiFalta(ArchivoAnfitrion);
    if (Rutas::largo(ArchivoAnfitrion) <= 3) return false;
    const QStringList lineas = leeLineas(ArchivoAnfitrion);
    if (lineas.isEmpty()) return false;
    // Only the first comma-separated field counts, so " 1 " and "1,x" both mean a host.
    return Val(lineas.first().section(',', 0, 0).trimmed()) == 1;
}

void BorraAnfitrion() {
    try {
        Rutas::borra(ArchivoAnfitrion);
    } catch (const ErrorSistema &) {
        // already gone: nothing to do
    }
}

double Rnd() {
    static std::mt19937 generador; // default seed: every run draws the same sequence
    return std::uniform_real_distribution<double>(0.0, 1.0)(generador);
}

int TemaDe(double r) {
    // Five equal bands of the draw: 0.5 gives theme 3, and 0.8 gives 5.
    if (r < 0.2) return 1;
    if (r < 0.4) return 2;
    if (r < 0.6) return 3;
    if (r < 0.8) return 4;
    return 5;
}
