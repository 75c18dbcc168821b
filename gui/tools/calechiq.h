#pragma once
// The day picker CaleChiq: one month as a grid of day cells, month buttons, a today patch; a click on a
// day hands it back as dd/mm/yy in the Tag. Small, modal, hidden rather than closed.
#include "shared/dialog_base.h"

#include <QLabel>

class QPushButton;

// A label that reports a click.
class EtiquetaClic : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaClic(QWidget *padre = nullptr) : QLabel(padre) { setTextFormat(Qt::PlainText); }
signals:
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class CaleChiq : public VentanaDialogo {
    Q_OBJECT
public:
    CaleChiq();

    QLabel *Label1;            // the month title
    QPushButton *Command1[2];  // "<<", ">>"
    EtiquetaClic *Label4;      // today
    EtiquetaClic *Label3[49];  // 0-41 day cells, 42-48 weekday heads

    int MesMostrado = 1, AnioMostrado = 2000;
    int DiaHoy = 1, MesHoy = 1, AnioHoy = 2000;
    int DiaElegido = 0;
    bool MarcaDia = false;
    QString NombresMes[13], NombresDia[8], Uniones;

    static inline const QColor ColorDia{192, 255, 255}, ColorHoy{255, 192, 128}, ColorDado{192, 192, 255};

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    void MuestraMes();
    void Command1_Click(int indice);
    void Label4_Click();
    void Label3_Click(int indice);
};
