// BuscaCliente: the customer lookup of the main window, a loop around the customer options.
#include "avisos.h"
#include "base/colors.h"
#include "base/window.h"
#include "customers/busquedas.h"
#include "customers/clientes.h"
#include "datoscliente.h"
#include "opcclien.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "reservations/counters.h"
#include "seleccli.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QLineEdit>
#include <QListWidget>

namespace {
// A step's outcome: Opciones sends the loop back to the option window, Fin ends the lookup with
// resultado as it stands.
enum class Paso { Opciones, Fin };

// State of one call of BuscaCliente; it holds references to the OpcClien and VentanaDatosCliente
// windows, which ventana<> creates and loads at their first use.
class Busqueda {
public:
    ClienteBuscado resultado;

    // idioma reads opc, so opc must stay declared before idioma; dictionary texts here follow the
    // option window's language as fixed at its load.
    explicit Busqueda(const DesdePrincipal &p)
        : principal(p), opc(ventana<OpcClien>()), datos(ventana<VentanaDatosCliente>()), idioma(opc.Idioma) {}

    // With a non-empty code, the first pass skips the option window and dispatches the row that
    // presetCodigo left; every later pass shows the options again.
    ClienteBuscado corre(const QString &codigo) {
        bool directo = !codigo.isEmpty();
        if (directo) opc.presetCodigo(codigo);
        for (;;) {
            if (!directo) {
                ponFondo(&opc, principal.fondo);
                // The Pedidos box is hidden on every show of the options.
                opc.Text1[OpcClien::Pedidos]->setVisible(false);
                opc.muestraModal();
                // After the options close, a one-second wait runs through the main window's own
                // wait when it gives one, otherwise through EsperaSegundos.
                if (principal.espera) principal.espera(1);
                else EsperaSegundos(1);
                // A negative row (the options cancelled) returns resultado as it stands.
                if (opc.filaElegida < 0) return resultado;
            }
            directo = false;
            if (despacha() == Paso::Fin) return resultado;
        }
    }

private:
    const DesdePrincipal &principal;
    OpcClien &opc;
    VentanaDatosCliente &datos;
    int idioma;

    QString texto(int n) const { return LeeDiccionario(n, idioma); }
    void aviso(const QString &t) { CajaMensaje(t, QMessageBox::Warning, ajustes().TituloRozediz); }

    Paso despacha() {
        switch (opc.filaElegida) {
        case OpcClien::Codigo: return porCodigo();
        case OpcClien::Alta: return alta({});
        case OpcClien::Telefono: return porTelefono();
        case OpcClien::Maestro: return maestro();
        case OpcClien::Letras: return porLetras();
        case OpcClien::Cumpleanios: return cumpleanios();
        // A row with no road ends the lookup.
        default: return Paso::Fin;
        }
    }

    // Shows the customer; an approval ends the lookup, a cancel goes back to the options.
    Paso muestra(int numero) {
        // Command1Tag carries the number in and the outcome out: "Anular" on cancel, otherwise the
        // number that aprobado reads back.
        datos.Command1Tag = QString::number(numero);
        datos.Command3Tag.clear();
        datos.muestraModal();
        if (datos.Command1Tag == "Anular") return Paso::Opciones;
        return aprobado();
    }

    Paso aprobado() {
        resultado.aprobado = true;
        resultado.numero = int(Val(datos.Command1Tag));
        resultado.campos.clear();
        // The fields are taken in the order of the data window's Text1 boxes.
        for (QLineEdit *t : datos.Text1) resultado.campos << t->text();
        return Paso::Fin;
    }

    Paso porCodigo() {
        const int cant = LeeContadores();
        // The number is compared as read, so a code too large for the count's range is refused too.
        const double n = Val(opc.Text1[OpcClien::Codigo]->text());
        // Example: with 500 customers counted, "0" and "600" are both refused and the options show
        // again.
        if (n < 1 || n > cant) {
            aviso(QString::fromUtf8("Ingreso erróneo. Pruebe de nuevo!"));
            return Paso::Opciones;
        }
        return muestra(int(n));
    }

    Paso alta(const QString &telefono) {
        for (;;) {
            const int cant = LeeContadores();
            // Returns 0 when no number is free; the callback warns how many free numbers remain.
            const int n = BuscaNumeroLibre(cant, [](int restan) {
                MuestraMensaje("Restan:" + Str(restan) + " Clientes para dar de Alta en la Base!", MensajeAdvertencia);
            });
            if (n == 0) {
                MuestraMensaje("Llego al maximo Permitido:" + Str(MaximoNumeroCliente) + " Clientes!", MensajeError);
                return Paso::Opciones;
            }
            // "Alta" tells the data window to create a new customer; it is cleared after the show,
            // so a later show by number does not see it.
            datos.Command3Tag = "Alta";
            datos.Command1Tag = QString::number(n);
            // The phone is pre-filled only on the phone road.
            datos.Command2Tag = telefono;
            datos.muestraModal();
            datos.Command3Tag.clear();
            if (datos.Command1Tag == "Anular") return Paso::Opciones;
            if (datos.Command1Tag == "Ocupado") continue; // another station took it: search again
            return aprobado();
        }
    }

    Paso porTelefono() {
        const int cant = LeeContadores();
        const QString tecleado = opc.Text1[OpcClien::Telefono]->text();
        if (const int n = BuscaTelefono(tecleado, cant); n > 0) return muestra(n);
        // Only an exact "S" answer goes on to create the customer.
        const QString r = Pregunta(QString::fromUtf8("¿Da de ALTA al telefono: ") + tecleado + "?  [S/N]", "1", "S");
        if (r != "S") return Paso::Opciones;
        opc.Tag = texto(2378);
        return alta(tecleado);
    }

    Paso porLetras() {
        const int cant = LeeContadores();
        const QString entrada = opc.Text1[OpcClien::Letras]->text();
        // An entry of exactly 10 characters is taken as a bar code; any other length goes to
        // SelecCli as letters.
        if (entrada.size() == 10) {
            if (const int n = BuscaCodigoBarras(entrada, cant); n > 0) return muestra(n);
            aviso(texto(1446));
            return Paso::Opciones;
        }
        SelecCli &sel = ventana<SelecCli>();
        // SelecCli gets the count in List1Tag and the letters in Command1Tag, and leaves its
        // answer in Command1Tag: "Anular", "No hay coincidencias." or a customer number.
        sel.List1Tag = QString::number(cant);
        sel.Command1Tag = entrada;
        sel.Tag.clear();
        sel.muestraModal();
        if (sel.Command1Tag == "Anular") return Paso::Opciones;
        if (sel.Command1Tag == "No hay coincidencias.") {
            aviso("No hay coincidencias. Pruebe de nuevo!");
            return Paso::Opciones;
        }
        return muestra(int(Val(sel.Command1Tag)));
    }

    Paso cumpleanios() {
        const int cant = LeeContadores();
        SelecCli &sel = ventana<SelecCli>();
        sel.List1->clear();
        sel.List1->addItems(ListaCumpleanios(opc.Text1[OpcClien::Cumpleanios]->text(), cant, idioma,
                                             principal.fechaHoy));
        // Here the list is filled before the show and Tag is "dd/mm", where the letters road
        // clears Tag instead.
        sel.Tag = "dd/mm";
        sel.muestraModal();
        if (sel.Command1Tag == "Anular") return Paso::Opciones;
        // A birthday search without matches answers dictionary text 1446, the same text the
        // warning shows.
        if (sel.Command1Tag == texto(1446)) {
            aviso(texto(1446));
            return Paso::Opciones;
        }
        return muestra(int(Val(sel.Command1Tag)));
    }

    Paso maestro() {
        const int cant = LeeContadores();
        const QString letra = opc.Text1[OpcClien::Maestro]->text();
        // An empty box lists from a space.
        EscribeTexto(ListadoMaestro(letra.isEmpty() ? QChar(' ') : letra[0], cant, idioma));
        if (!MuestraListado(EstadoVisor::Normal, "+")) MuestraMensaje(texto(3114), MensajeError);
        // The listing ends the lookup unapproved, whether or not the viewer could show it.
        return Paso::Fin;
    }
};
} // namespace

ClienteBuscado BuscaCliente(const QString &codigo, const DesdePrincipal &principal) {
    return Busqueda(principal).corre(codigo);
}
