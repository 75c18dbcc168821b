#pragma once
// The message window MensUsu: a colour-coded message, a traffic light or information sign in its
// head, a hint on copying and one button.
#include "dialog_base.h"
#include "dialogs.h"

#include <QPixmap>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

// The frame along the window's edge in the colour of the kind.
class MarcoForma : public QWidget {
    Q_OBJECT
public:
    explicit MarcoForma(QWidget *padre);
    QColor BorderColor = Qt::black;
    int BorderWidth = 3;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class MensUsu : public VentanaDialogo {
    Q_OBJECT
public:
    MensUsu();

    QTextEdit *Text1;
    QLabel *Image2;
    QLabel *Label1;
    QPushButton *Command1;
    MarcoForma *Shape1;
    QTimer *Timer1;
    QPixmap Image3[6]; // lit green, yellow, red; their dark partners
    QPixmap Image1;    // the information sign

    // Back colours of the kinds.
    static QColor colorDe(TipoMensaje tipo);

    // The caller's part: the message text (lines separated by CR LF) and the back colour of Text1.
    void ponMensaje(const QString &texto);
    // The message as the box holds it, lines separated by CR LF.
    QString mensaje() const;
    // Which showing of a message this is: each message put in the box is a new one, whatever its text.
    quint64 vez() const { return vez_; }
    // The last showing given to a message in any box: the next message shown is veces() + 1.
    static quint64 veces() { return veces_; }
    // The picture that Image2 shows (one of Image3 or Image1), by identity.
    const QPixmap *imagenMostrada() const { return mostrada_; }

    void carga() override;
    void activa() override;
    void desactiva() override;
    bool teclaPrevia(QKeyEvent *k) override;

    // Timer1's tick: the lit lamp and its dark partner in turn.
    void Timer1_Timer();

private:
    void muestraImagen(const QPixmap *p);
    const QPixmap *mostrada_ = nullptr;
    quint64 vez_ = 0;
    static inline quint64 veces_ = 0; // across every box made: a box made anew never repeats a showing
    bool lineaPendiente_ = false; // the leading empty line is still to be put before the message
};
