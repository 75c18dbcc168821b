// The one owner of the printer of a print command, and the guard of print commands.
#include "dialogs.h"
#include "impresion_interna.h"
#include "impresora_qt.h"
#include "printing.h"
#include "viewer/texto_listado.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QTimer>

DuenoImpresora &duenoImpresora() {
    static DuenoImpresora d;
    return d;
}

Impresora &DuenoImpresora::impresora() {
    if (!impresora_) {
        impresora_ = fabrica_ ? fabrica_() : impresoraReal(lista_);
        // Until the windows run again (the next pass of the event loop).
        recienHecha_ = QCoreApplication::instance() != nullptr;
        if (recienHecha_) QTimer::singleShot(0, QCoreApplication::instance(), [this] { recienHecha_ = false; });
    }
    return *impresora_;
}

void DuenoImpresora::olvida() {
    if (uso_ == 0) impresora_.reset();
}

bool DuenoImpresora::termina() {
    if (uso_ > 0) return false; // a job that is starting or ending under it ends there
    bool entregado = false;
    if (impresora_) entregado = impresora_->EndDoc();
    if (!fabrica_) olvida();
    return entregado;
}

void DuenoImpresora::fijaFabrica(std::function<std::unique_ptr<Impresora>()> fabrica) {
    impresora_.reset();
    fabrica_ = std::move(fabrica);
}

void DuenoImpresora::fijaLista(std::function<QStringList()> lista) {
    lista_ = std::move(lista);
    if (!fabrica_) olvida();
}

bool DuenoImpresora::empiezaComando() {
    if (comandos_ > 0) {
        MuestraMensaje(textoImpresion(3553), MensajeError);
        return false;
    }
    ++comandos_;
    ventana_ = QApplication::activeModalWidget();
    if (!ventana_) ventana_ = QApplication::activeWindow();
    return true;
}

ImpresionEnCurso::ImpresionEnCurso() : propia_(duenoImpresora().empiezaComando()) {}

ImpresionEnCurso::~ImpresionEnCurso() {
    if (propia_) duenoImpresora().terminaComando();
}

bool hayImpresionEnCurso() { return duenoImpresora().hayComando(); }

Impresora &impresora() { return duenoImpresora().impresora(); }

bool impresoraTomada() { return duenoImpresora().tomada(); }

void fijaImpresora(std::function<std::unique_ptr<Impresora>()> fabrica) { duenoImpresora().fijaFabrica(std::move(fabrica)); }

bool terminaImpresion() { return duenoImpresora().termina(); }

void fijaImpresorasInstaladas(std::function<QStringList()> lista) { duenoImpresora().fijaLista(std::move(lista)); }

void nombraTrabajo(const QString &titulo) {
    DuenoImpresora &d = duenoImpresora();
    // A job that failed and was never ended does not hold back the next one.
    if (d.tomada() && d.impresora().trabajoFallido()) d.termina();
    // A printer that a dialog set for a job that never began (a dialog of its own, a print with
    // nothing to print) goes, and the settings name the printer again.
    if (d.tomada() && !d.deFabrica() && !d.impresora().trabajoAbierto()) d.olvida();
    QString t = titulo.simplified().left(200);
    if (t.isEmpty()) t = QGuiApplication::applicationDisplayName();
    impresora().DocName = t;
    impresora().ConDialogo = false;
}

void nombraTrabajo(const QListWidget *lista) {
    nombraTrabajo(tituloListado(Lineas(lista->count(), [lista](qsizetype i) { return lista->item(i)->text(); })));
}

