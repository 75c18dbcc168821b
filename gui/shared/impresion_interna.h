#pragma once
// What the rooms of printing share: the printer's font, the dictionary's texts of printing, and the one
// owner of the printer of the print command under way.
#include "base/geometry.h"
#include "printing.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

inline QFont fuenteDe(const Impresora &p) { return fuenteSistema(p.FontName, p.FontSize, p.FontBold, p.FontItalic); }

// A text of the dictionary (the viewer's, in its current folder, when the program's has none).
QString textoImpresion(int n);
// Tells the operator why the job failed.
void avisaFallo(FalloImpresora f, const QString &destino, bool conDialogo);

// The printer of the print command under way, and the only one who makes, keeps and forgets it. A print
// command holds it (ImpresionEnCurso) from its start to its end: a second command meanwhile is refused, so
// it never meets a printer in use. Within a command, while a member of the printer lets the windows run
// (the job's start and end: 'Uso' on the stack), nothing forgets the printer under it.
class DuenoImpresora {
public:
    // The printer, made when there is none (by the factory a test installed, or the print system's).
    Impresora &impresora();
    bool tomada() const { return impresora_ != nullptr; }
    // The printer was made and the windows have not run since: the print server answered every question
    // of its making a moment ago, with nothing in between.
    bool recienHecha() const { return recienHecha_; }
    // Forgets the printer, so that the next job takes it anew: not while it is in use.
    void olvida();
    // The job ends (EndDoc) and the printer is forgotten (a test's stays): not while it is in use. true when
    // a job was handed over whole (its printer or queue took it).
    bool termina();
    bool deFabrica() const { return bool(fabrica_); }
    void fijaFabrica(std::function<std::unique_ptr<Impresora>()> fabrica);
    void fijaLista(std::function<QStringList()> lista);
    // A print command begins: false (and the operator told) when another one holds the printer.
    bool empiezaComando();
    void terminaComando() {
        if (--comandos_ == 0) ventana_.clear();
    }
    bool hayComando() const { return comandos_ > 0; }
    // The window that gave the command (the one active as it began): the print dialog's parent, whatever
    // window the operator activated while the server was waited for. Null when it went, or no command runs.
    QWidget *ventanaDelComando() const { return ventana_; }

    // A member of the printer that may let the windows run is on the stack.
    class Uso {
    public:
        explicit Uso(DuenoImpresora &d) : d_(d) { ++d_.uso_; }
        ~Uso() { --d_.uso_; }
        Uso(const Uso &) = delete;
        Uso &operator=(const Uso &) = delete;

    private:
        DuenoImpresora &d_;
    };

private:
    std::unique_ptr<Impresora> impresora_;
    std::function<std::unique_ptr<Impresora>()> fabrica_;
    std::function<QStringList()> lista_;
    int uso_ = 0;
    int comandos_ = 0;
    bool recienHecha_ = false;
    QPointer<QWidget> ventana_;
};
DuenoImpresora &duenoImpresora();
