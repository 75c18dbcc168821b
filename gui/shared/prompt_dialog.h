#pragma once
// The prompt dialog Calculadora: a question, an answer box and an on-screen keyboard (letters,
// numeric pad, space bar, Back and Enter). Not to be confused with the desk calculator.
#include "dialog_base.h"
#include "dialogs.h"

#include <QLabel>
#include <QPixmap>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// A picture box that keeps what is drawn on it; Picture is the picture a caller gave it.
class CuadroImagen : public QLabel {
    Q_OBJECT
public:
    explicit CuadroImagen(QWidget *padre = nullptr) : QLabel(padre) {}
    QPixmap Picture;
};

class VentanaPregunta : public VentanaDialogo {
    Q_OBJECT
public:
    VentanaPregunta();

    QFrame *Panel3D3;
    QPlainTextEdit *Text1; // the question; its Tag holds the maximum length of the answer
    QFrame *Panel3D4;
    QLineEdit *Text2;      // the answer
    CuadroImagen *Picture1;
    QLabel *Image2;        // the badge, inside Picture1; its Tag "SI" animates a key
    QPushButton *Command2[29]; // "%", A..Z, the space bar, "$"
    QPushButton *Command1[17]; // 0..9, ".", Enter, "+", "-", "*", "/", Back
    QPushButton *Command3D1;   // accept
    QPushButton *Command3D2;   // cancel
    QTimer *Timer1;            // the alert blinking
    QTimer *Timer2;            // the key animation
    QPixmap Image1;  // the stop-sign marker
    QPixmap Image4;  // red key
    QPixmap Image10; // grey key
    QPixmap Image8;  // smiling face

    static QColor colorAlerta(); // light red: the caller's request for the blinking alert

    // Hidden typing: "*" shows the answer as asterisks, "" shows it.
    void ponCaracterClave(const QString &c);
    bool tecleoOculto() const;
    bool alertaEncendida() const { return alerta_; }
    // The frame of the key animation that comes next (true: the red key).
    bool siguienteLlaveRoja() const { return llaveRoja_; }

    void carga() override;
    void activa() override;
    void desactiva() override;
    bool teclaPrevia(QKeyEvent *k) override;

    void Timer1_Timer();
    void Timer2_Timer();
    void acepta();
    void cancela();
    // What hiding switches off besides the reset: hidden typing, and the hidden answer is wiped.
    void terminaUso();

protected:
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void teclaCaracter(const QString &c);
    void dibujaPare();
    double anchoCompleto_ = 0; // twips
    QFont fuenteTexto1_;
    bool alerta_ = false;
    bool llaveRoja_ = true;
};
