#pragma once
#include <QApplication>
#include <QMouseEvent>
// The main window on a temporary data root: today and the screen size fixed, the message window and
// the prompt dialog answered by the test, the pauses skipped, and the end of the program turned into
// an exception that the test can catch.
#include "base/geometry.h"
#include "base/window.h"
#include "customers/clientes.h"
#include "platform/clock.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "products/product.h"
#include "reservations/program.h"
#include "reservations/reservationbook.h"
#include "reservations/tarvell.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

struct FinPrograma {
    int codigo;
};

struct MensajeVisto {
    QString texto;
    TipoMensaje tipo;
    QString boton;
};

struct PreguntaVista {
    QString pregunta, maximo, defecto;
    OpcionesPregunta opciones;
    bool ventanaHabilitada;
};

class TarvellPrueba : public ::testing::Test {
protected:
    RaizTemporal raiz;
    std::vector<MensajeVisto> mensajes;
    std::vector<PreguntaVista> preguntas;
    std::deque<QString> respuestas;

    void SetUp() override {
        Pantalla::fija(QSizeF(12000, 9000));
        fijaHoy(2024, 3, 15);
        reiniciaDirectorios();
        raiz.entrega("cl3$.dat");
        raiz.entrega("empresa.txt");
        raiz.entrega("cant_dec.dat");
        VentanaTarvell::espera = [](int) {};
        VentanaTarvell::mensaje = [this](const QString &t, TipoMensaje k, const QString &b) {
            mensajes.push_back({t, k, b});
        };
        VentanaTarvell::pregunta = [this](const QString &q, const QString &m, const QString &d,
                                          const OpcionesPregunta &o) {
            const bool habilitada = ventanaExiste<VentanaTarvell>() && ventana<VentanaTarvell>().isEnabled();
            preguntas.push_back({q, m, d, o, habilitada});
            if (respuestas.empty()) return QString();
            QString r = respuestas.front();
            respuestas.pop_front();
            return r;
        };
        fijaTerminaPrograma([](int codigo) { throw FinPrograma{codigo}; });
    }

    void TearDown() override {
        Ventanas::descartaTodas();
        VentanaTarvell::espera = {};
        VentanaTarvell::mensaje = {};
        VentanaTarvell::pregunta = {};
        fijaTerminaPrograma({});
        Pantalla::fija({});
        reiniciaDirectorios();
    }

    static void fijaHoy(int anio, int mes, int dia, QTime hora = QTime(9, 5, 7)) {
        const QDateTime t(QDate(anio, mes, dia), hora);
        Reloj::fija([t] { return t; });
    }

    // The window after its load step (the start-up up to the ask-password flag).
    VentanaTarvell &abre() { return ventana<VentanaTarvell>(); }
    // The whole start-up without the login (the flag says not to ask): the window takes commands.
    VentanaTarvell &abreSinClave() {
        grabaValores("cfgreser.dat", {0, 1});
        VentanaTarvell &w = abre();
        w.arranca();
        return w;
    }

    // Files of the data folder C:\Kev.
    void grabaValores(const QString &nombre, std::initializer_list<float> v) {
        QByteArray b;
        for (float f : v) b.append(reinterpret_cast<const char *>(&f), 4);
        raiz.escribe("c/kev/" + nombre, b);
    }
    float leeValor(const QString &nombre, int registro) {
        const QByteArray b = raiz.lee("c/kev/" + nombre);
        float f = 0;
        if (b.size() >= registro * 4) memcpy(&f, b.constData() + (registro - 1) * 4, 4);
        return f;
    }
    // The book: record 1 holds n, slot k is record k + 1.
    void grabaLibro(int n, const std::vector<RegReserva> &casillas) {
        QByteArray b;
        RegReserva cabeza;
        cabeza.FechaIni = float(n);
        b += codificaReserva(cabeza);
        for (const RegReserva &r : casillas) b += codificaReserva(r);
        raiz.escribe("c/kev/reservas.dat", b);
    }
    static RegReserva reserva(float ini, float fin, float cliente, qint16 tipo = 1) {
        RegReserva r;
        r.FechaIni = ini;
        r.FechaFin = fin;
        r.Cliente = cliente;
        r.Tipo = tipo;
        r.Nota = "NOTA";
        return r;
    }
    // menu.dat with the given products at their codes, and the count of products.
    void grabaMenu(const std::vector<std::pair<int, RegProducto>> &productos, float cantidad) {
        QByteArray b;
        for (const auto &[codigo, p] : productos) {
            if (b.size() < codigo * LargoRegProducto) b.resize(codigo * LargoRegProducto, '\0');
            b.replace((codigo - 1) * LargoRegProducto, LargoRegProducto, codificaProducto(p));
        }
        raiz.escribe("c/kev/menu.dat", b);
        grabaValores("constant.dat", {0, 0, cantidad});
    }
    static RegProducto producto(const QString &nombre, qint16 rubro, float precio) {
        RegProducto p;
        p.NomTicket = nombre;
        p.Rubro = rubro;
        p.PrecioSalon = precio;
        return p;
    }
    static int fondo(const QWidget *w) { return colorFondo(w); }
};

// The operator's mouse moving over a control.
inline void mueveSobre(QWidget *w) {
    const QPointF p = QPointF(w->rect().center());
    QMouseEvent e(QEvent::MouseMove, p, QPointF(w->mapToGlobal(p.toPoint())), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
