#pragma once
// The configuration dialog ConfRese (EditaConfiguracion): language, entry password on or off, the names
// of the two reservation types, the menu and customer import launchers and the password change. Its
// load step also loads the entry password store (CargaClaves): the login of the main window checks
// answers against it.
#include "products/passwordstore.h"
#include "shared/dialog_base.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VentanaConfRese : public VentanaDialogo {
    Q_OBJECT
public:
    VentanaConfRese();
    void carga() override;
    void activa() override; // LeeConfiguracion

    QGroupBox *Frame1, *Frame2, *Frame3;
    QRadioButton *Option1[2], *Option2[2];
    QLineEdit *Text1[2];
    QPushButton *Command1, *Command2, *Command5, *Command4, *Command3;

    int IdiomaActual = 0;
    int PideClaveActual = 0;

    // An answer of the entry login checked against the stored hash of ClaveIngreso.
    bool claveCorrecta(const QString &respuesta) const;
    // Line 5 of the password file is no valid hash: no answer can verify.
    bool clavesDanadas() const { return claves_.danada(); }
    void Command5_Click(); // CambiaClave
    void Command4_Click(); // GrabaConfiguracion
    void Command3_Click(); // close without saving
    void IniciaImportacion(bool menu); // Command1 (menu), Command2 (customers)
    // The pause after each answer (up to one second, the windows running); a test may put its own.
    static inline std::function<void(int)> espera;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool confirmaClaveActual();
    Claves claves_;
};
