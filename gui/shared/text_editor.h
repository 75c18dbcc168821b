#pragma once
// The text file editor Editor: a small text file of settings edited in a text box, saved or left
// unchanged. Three commands are hidden and shown by no part of this system: a summary by key, a
// recalculation of a priced list and a centred print of the text.
#include "dialog_base.h"

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Editor : public VentanaDialogo {
    Q_OBJECT
public:
    Editor();

    QLabel *Label1;          // heading set by the caller
    QPlainTextEdit *Text1;   // the text
    QPushButton *Command14;  // "Home"
    QPushButton *Command15;  // "End"
    QPushButton *Command4;   // "&Aprueba"
    QPushButton *Command3;   // "&Cancela"
    // Hidden at design.
    QPushButton *Command1;   // "&Total"
    QPushButton *Command3D1; // recalculation
    QPushButton *Command3D2; // print
    QLabel *Label4;
    QLabel *Label2;          // "Sin conexion"
    QLabel *Picture1;

    // The text as the file gets it, lines separated by CR LF; and put back from a file's lines.
    QString texto1() const;
    void ponTexto1(const QString &texto);

    bool cambiado() const { return cambiado_; }
    bool recalculado() const { return recalculado_; }

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    void Command4_Click();   // approve
    void Command3_Click();   // cancel
    void Command1_Click();   // summary by key
    void Command3D1_Click(); // recalculation
    void Command3D2_Click(); // print
    void reject() override;  // the close box: "&Cancela"

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void textoCambio();
    void ajustaAlTamano();
    bool grabaTexto(const QString &ruta, const QString &texto);
    bool cambiado_ = false;
    bool recalculado_ = false;
    QString ultimoTexto_;
    QString titulo_; // the brand caption, for the print heading
    QString tituloResumen_; // text 272 as the last summary with key width 20 fetched it
};

// EditaArchivo: reads the file line by line into the editor (each line followed by a line end),
// optionally sets the heading (it keeps the last one set), shows the editor modally and returns its
// Tag: "Cambio" when the file was rewritten, "" when cancelled, the path when approved unchanged.
// A file that cannot be read raises its error (53 when missing) before anything is shown.
QString EditaArchivo(const QString &ruta, const std::optional<QString> &encabezado = std::nullopt);
