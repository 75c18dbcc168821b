#pragma once
// The configuration dialog ConfRese. Its load step lays it out, reads its captions and loads the entry
// password store (CargaClaves): the login of the main window checks answers against it. Command5
// changes the entry password through the prompt dialog.
#include "base/window.h"
#include "products/passwordstore.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VentanaConfRese : public Ventana {
    Q_OBJECT
public:
    VentanaConfRese();
    void carga() override;

    QGroupBox *Frame1, *Frame2, *Frame3;
    QRadioButton *Option1[2], *Option2[2];
    QLineEdit *Text1[2];
    QPushButton *Command1, *Command2, *Command5, *Command4, *Command3;

    // An answer of the entry login checked against the stored hash of ClaveIngreso.
    bool claveCorrecta(const QString &respuesta) const;
    // CambiaClave (click of Command5).
    void Command5_Click();
    // The pause after each answer (up to one second, the windows running); a test may put its own.
    static inline std::function<void(int)> espera;

private:
    Claves claves_;
};
