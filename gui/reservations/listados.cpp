#include "listados.h"

#include "platform/errors.h"
#include "platform/numbers.h"
#include "reservations/listings.h"
#include "shared/dialogs.h"
#include "shared/settings.h"
#include "tarvell.h"
#include "viewer/handoff.h"


namespace {
bool elegida(const VentanaTarvell &w, int celda) {
    return w.Seleccion.visible(celda) && w.Seleccion.estado(celda) == EstadoCelda::Elegida;
}

// yymmdd as six digits of a day of the month shown in column c.
QString seisDigitos(const VentanaTarvell &w, int celda, int columna) {
    const QString ddmmyy = FechaDeCelda(w.DiaDeCeldaMostrada(celda), w.Columnas[size_t(columna)].etiqueta);
    return Formato(double(FechaDeTexto(ddmmyy)), "000000");
}

void informaError(const ErrorSistema &e) {
    VentanaTarvell::muestraMensaje(QString::number(e.numero()) + " - " + e.descripcion(), MensajeError);
}

void muestraCuenta(VentanaTarvell &w, int n) {
    w.CantReservas = n;
    w.Label6->setText(QString::number(n));
}

QString textoAbierto(const VentanaTarvell &w) {
    return w.textoPropio("Ya hay un listado abierto en el visor.", "A listing is already open in the viewer.");
}

// The listing whose viewer waits for the operator's answer, and what ends the wait.
QString textoEspera(const VentanaTarvell &w, CaminoVisor camino) {
    switch (camino) {
    case CaminoVisor::Dia:
        return w.texto(TextoEsperaDia);
    case CaminoVisor::Borrado:
        return w.texto(TextoEsperaBorrado);
    case CaminoVisor::Otro:
    case CaminoVisor::Periodo:
        break;
    }
    return textoAbierto(w);
}

// What a press of a listing button does while viewers run, the same for the three roads:
// - a repeat of the same request (the road and what it lists) whose viewer is still starting: that viewer
//   comes to the front as it shows, and no other starts (a second press while a long listing loads);
// - a road that waits for the viewer's answer, while a request waits for its own: no second wait; the
//   operator is told which listing waits, and that viewer comes to the front;
// - anything else starts a new viewer with the listing asked for, beside those still open.
// True when the road goes no further.
bool yaPedido(const VentanaTarvell &w, CaminoVisor camino, const QString &pedido, bool esperaRespuesta) {
    if (TraeVisorArrancando(camino, pedido) != FrenteVisor::Cerrado) return true;
    if (!esperaRespuesta || !VisorEsperando()) return false;
    // Pressed inside that request's wait: the notice is shown without a loop of its own, so that the wait
    // can end under it (the viewer answers or ends) and nothing of this press stays on the stack.
    AvisaVisorEsperado(textoEspera(w, CaminoEsperado()), [](const QString &t) {
        if (VentanaTarvell::mensaje) VentanaTarvell::mensaje(t, MensajeAviso, {});
        else MuestraMensajeSinEsperar(t, MensajeAviso);
    });
    return true;
}
} // namespace

TextosListado TextosDeVentana(const VentanaTarvell &w) {
    TextosListado t = TextosListado::delDiccionario(w.Idioma, w.FechaHoyTexto);
    t.tipo1 = w.Leyenda[1];
    t.tipo2 = w.Leyenda[2];
    t.cantidad = w.Leyenda[3];
    t.reservas = w.Leyenda[4];
    t.nota = w.Leyenda[5];
    t.total = w.Leyenda[6];
    for (int d = 1; d <= 7; ++d) t.nombreDia[size_t(d)] = w.NombreDia[d];
    return t;
}

void ListaDia(VentanaTarvell &w) {
    ajustes().TemaAyuda = "12";
    int celda = -1;
    for (int i = 0; i <= UltimaCelda && celda < 0; ++i)
        if (elegida(w, i)) celda = i;
    const QString pedido = celda < 0 ? QString() : seisDigitos(w, celda, celda / CeldasPorColumna);
    if (yaPedido(w, CaminoVisor::Dia, pedido, true)) return;
    if (celda < 0) {
        VentanaTarvell::muestraMensaje(w.texto(2993), MensajeAviso);
        return;
    }
    try {
        const float dia = FechaDeTexto(w.FechaCelda(celda));
        const ListadoDia l = ArmaListadoDia(dia, TextosDeVentana(w));
        if (l.casillas <= 0) return;
        EscribeTextoBytes(l.texto.bytes());
        muestraCuenta(w, l.cantidad);
        if (l.cantidad == 0) return;
        const QString a = EligeRenglonDe(pedido);
        w.raise();
        w.activateWindow();
        if (a == "nada") return;
        const int s = CasillaDeRenglon(a);
        if (s > 0) {
            w.LeeReserva(s);
            w.Command4->hide();
        }
    } catch (const ErrorSistema &e) {
        informaError(e);
    }
}

void ListaPeriodo(VentanaTarvell &w) {
    ajustes().TemaAyuda = "13";
    int primera = -1;
    for (int i = 0; i <= UltimaCelda && primera < 0; ++i)
        if (elegida(w, i)) primera = i;
    // The report clears the selection: a press with nothing marked, while a report still starts, is a
    // repeat of that one.
    if (primera < 0) {
        if (yaPedido(w, CaminoVisor::Periodo, {}, false)) return;
        VentanaTarvell::muestraMensaje(w.texto(2987), MensajeAviso);
        return;
    }
    const int c = primera / CeldasPorColumna;
    int ultima = primera;
    while (ultima + 1 <= UltimaCelda && w.Seleccion.estado(ultima + 1) == EstadoCelda::Elegida) ++ultima;
    const QString desde = seisDigitos(w, primera, c);
    const QString hasta = seisDigitos(w, ultima, c);
    const QString pedido = desde + "-" + hasta;
    if (yaPedido(w, CaminoVisor::Periodo, pedido, false)) return;
    GrillaMes g;
    g.columna = w.Columnas[size_t(c)];
    g.titulo = w.Label1[c]->text();
    for (int j = 0; j < 7; ++j) g.cabezas[size_t(j)] = w.Label3[7 * c + j]->text();

    w.Command6_Click(); // new mode
    try {
        const ListadoPeriodo r = ArmaListadoPeriodo(desde, hasta, g, TextosDeVentana(w));
        if (!r.hayDias) {
            VentanaTarvell::muestraMensaje(w.texto(1448), MensajeAviso);
            return;
        }
        EscribeTextoBytes(r.texto.bytes());
        if (!r.escrito) {
            VentanaTarvell::muestraMensaje(w.texto(1448), MensajeAviso);
            return;
        }
        if (IniciaVisor({}, EstadoVisor::Maximizada, "-", CaminoVisor::Periodo, pedido) <= 0)
            VentanaTarvell::muestraMensaje(TextoVisorNoInicia(), MensajeError);
    } catch (const ErrorSistema &e) {
        informaError(e);
    }
}

ListadoBorrado PreparaBorrado(VentanaTarvell &w) {
    // The keys of the listed slots stay beside the listing, as numbers; List2 holds none.
    ListadoBorrado b = ArmaListadoBorrado(TextosDeVentana(w));
    if (b.casillas > 0) muestraCuenta(w, b.conFecha);
    if (b.conFecha > 0) EscribeTextoBytes(b.texto.bytes());
    return b;
}

void BorraReservas(VentanaTarvell &w) {
    ajustes().TemaAyuda = "15";
    if (yaPedido(w, CaminoVisor::Borrado, QStringLiteral("borrado"), true)) return;
    try {
        const ListadoBorrado b = PreparaBorrado(w);
        if (b.conFecha > 0) {
            const BorradosElegidos e = EligeBorrados(b.fechas);
            const ResultadoBorrado r = LiberaBorrados(e.lineas, b, e.filas);
            // The slots are already freed; the notice waits until the operator has left the viewer, whose
            // own box says what was handed over, and the main window answers meanwhile.
            if (const QString aviso = AvisoBorrado(r, [&w](int n) { return w.texto(n); }); !aviso.isEmpty())
                AlTerminarVisor(e.visor, [aviso] { VentanaTarvell::muestraMensaje(aviso, MensajeAdvertencia); });
        }
    } catch (const ErrorSistema &e) {
        informaError(e);
    }
    try {
        w.Cant_Reservas();
    } catch (const ErrorSistema &e) {
        informaError(e);
    }
}
