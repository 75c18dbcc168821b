#include "impresion.h"

#include "base/colors.h"
#include "base/window.h"
#include "customers/consumos.h"
#include "platform/errors.h"
#include "platform/recordfile.h"
#include "shared/dictionary.h"
#include "shared/printing.h"
#include "shared/settings.h"
#include "viewer/planimpresion.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <ranges>

namespace {

void dejaCorrerPorDefecto() { dejaCorrerVentanasConEntrada(); } // the stop button, Esc, the close box

bool preguntaPararPorDefecto(const std::function<QString(int)> &texto) {
    QMessageBox m(QMessageBox::Question, ajustes().TituloRozediz, texto(521), QMessageBox::Yes | QMessageBox::No);
    m.setDefaultButton(QMessageBox::No);
    return ejecutaModal(&m) == QMessageBox::No;
}

QString textoPorDefecto(int n) { return LeeDiccionario(n, ajustes().idiomaNumero()); }

// One print job: the font, the heading, the lines with their page breaks, the stop question, the end.
class Trabajo {
public:
    explicit Trabajo(const OpcionesImpresionVisor &o) : o_(o) {
        texto_ = o.texto ? o.texto : std::function<QString(int)>(textoPorDefecto);
        if (!o_.estado) o_.estado = &propio_;
    }

    void fijaFuente(double tamano) { FijaFuente(o_.fuente, tamano, false, false, RGB(0, 0, 0)); }

    // The heading band; false when the printer failed (then nothing more is drawn).
    bool encabezado(double tamano) {
        o_.estado->imprimiendo = true;
        try {
            float t = float(tamano);
            QString titulo = o_.encabezado, sub = o_.encabezado2;
            double color = ColorEncabezadoVisor;
            ImprimeTitulo(t, titulo, sub, color);
            return true;
        } catch (const ErrorSistema &) {
            fallo_ = true;
            return false;
        }
    }

    // One list line: a blank before it, a new page when it no longer fits. false on a failure. Only what
    // the page can show of a long line is taken; a line wider than the paper from the margin breaks between
    // its words or fields into lines that fit (a heading band breaks within its band).
    bool renglon(const Lineas &lineas, int f, double tamano, double margen) {
        Impresora &p = impresora();
        try {
            const auto mide = [&p](const QString &t) { return p.TextWidth(t); };
            const QString r = QStringLiteral(" ") +
                              PlanImpresion::renglonVisible(lineas, f, PlanImpresion::alcanceRenglon(p.ScaleWidth()), mide);
            float t = float(tamano);
            double indice = PlanImpresion::indiceColor();
            const QStringList partes = r.contains(QLatin1String(" ||"))
                                           ? QStringList{r}
                                           : PartesQueCaben(r, p.ScaleWidth() - margen, mide);
            for (QString parte : partes) {
                const double alto = PlanImpresion::altoRenglon(parte, p.TextHeight(parte), p.ScaleHeight());
                if (!PlanImpresion::cabe(p.CurrentY, alto, p.ScaleHeight())) p.NewPage();
                p.CurrentX = margen;
                ImprimeRenglon(parte, t, indice);
            }
            return true;
        } catch (const ErrorSistema &) {
            fallo_ = true;
            return false;
        }
    }

    // After a line: a stop request asks the question; true when the print stops.
    bool parar() {
        if (!o_.estado->cancela) return false;
        const bool para = o_.preguntaParar ? o_.preguntaParar() : preguntaPararPorDefecto(texto_);
        o_.estado->cancela = false; // answered
        return para;
    }

    void dejaCorrer() { o_.dejaCorrer ? o_.dejaCorrer() : dejaCorrerPorDefecto(); }

    void termina() {
        try {
            if (!fallo_) impresora().NewPage();
        } catch (const ErrorSistema &) {
        }
        try {
            terminaImpresion();
        } catch (const ErrorSistema &) {
        }
        o_.estado->imprimiendo = false;
    }

    bool fallo() const { return fallo_; }

private:
    OpcionesImpresionVisor o_;
    EstadoImpresion propio_;
    std::function<QString(int)> texto_;
    bool fallo_ = false;
};

bool dialogo() {
    int copias = 1;
    try {
        return dialogoImprimir(copias);
    } catch (const ErrorSistema &) {
        return true; // a failing dialog is passed over; the print goes on
    }
}

// Clears an earlier stop, names the job after the listing and asks the print dialog; false, with the
// print marked void, when it is cancelled.
bool empieza(const Lineas &lineas, const OpcionesImpresionVisor &opciones, ResultadoImpresionVisor &r) {
    if (opciones.estado) opciones.estado->cancela = false;
    nombraTrabajo(tituloListado(lineas));
    if (dialogo()) {
        if (opciones.alEmpezar) opciones.alEmpezar();
        return true;
    }
    r.anulada = true;
    return false;
}

// The heading, then the given lines in turn until one fails or the operator stops; then the job ends.
template <class Indices>
void imprimeRenglones(Trabajo &t, ResultadoImpresionVisor &r, const Lineas &lineas, const Indices &filas,
                      double tamano, double margen) {
    if (t.encabezado(tamano)) {
        for (int f : filas) {
            t.dejaCorrer();
            if (!t.renglon(lineas, f, tamano, margen)) break;
            r.impresas << f;
            if (t.parar()) {
                r.detenida = true;
                break;
            }
        }
    }
    r.fallo = t.fallo();
    t.termina();
}

} // namespace

ResultadoImpresionVisor ImprimeMarcados(const Lineas &lineas, const QList<int> &marcadas,
                                        const OpcionesImpresionVisor &opciones) {
    ResultadoImpresionVisor r;
    r.tamano = opciones.tamano;
    QList<int> filas;
    for (int f : marcadas)
        if (f >= 0 && f < lineas.size()) filas << f;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    if (filas.isEmpty()) {
        r.sinMarcadas = true;
        return r;
    }
    if (!empieza(lineas, opciones, r)) return r;
    Trabajo t(opciones);
    t.fijaFuente(opciones.tamano);
    imprimeRenglones(t, r, lineas, filas, opciones.tamano, 0);
    return r;
}

ResultadoImpresionVisor ImprimeTodo(const Lineas &lineas, const OpcionesImpresionVisor &opciones) {
    ResultadoImpresionVisor r;
    r.tamano = opciones.tamano;
    if (!empieza(lineas, opciones, r)) return r;
    Trabajo t(opciones);
    t.fijaFuente(opciones.tamano);
    try {
        ArchivoRegistros centono(QStringLiteral("centono.dat"), 4);
        centono.leeValor(1);
    } catch (const ErrorSistema &) {
    }
    Impresora &p = impresora();
    // Each line measured only as far as it can matter: a line cut there is too wide at any size.
    const PlanImpresion::LineaAncha ancha =
        PlanImpresion::lineaMasAncha(lineas, [&p](const QString &l) { return p.TextWidth(l); },
                                     PlanImpresion::alcanceCentrado(p.ScaleWidth(), opciones.tamano));
    const QString &masAncha = ancha.texto;
    // Centred as it prints: each line after its blank (Trabajo::renglon).
    const PlanImpresion::Centrado c = PlanImpresion::centra(p.ScaleWidth(), opciones.tamano, [&](double tam) {
        t.fijaFuente(tam);
        return p.TextWidth(QStringLiteral(" ") + masAncha);
    });
    t.fijaFuente(c.tamano);
    r.tamano = c.tamano;
    imprimeRenglones(t, r, lineas, std::views::iota(0, int(lineas.size())), c.tamano, c.margen);
    return r;
}
