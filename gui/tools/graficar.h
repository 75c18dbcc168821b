#pragma once
// The chart viewer Graficar: a maximised window with a chart of labelled values, ten chart types
// (the choice shared through tipograf.dat), a legend panel for the title and the horizontal legend,
// print, the day picker and close.
#include "shared/dialog_base.h"
#include "shared/servicios.h"
#include "tools/grafico.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QLegend;
class QLineEdit;
class QPushButton;
class MarcoForma;

// The chart control: a data table of rows (label, value), a chart type code, a title, a footnote (the
// horizontal legend, shown under the chart), its own legend switch and a print property.
class GraficoMS : public QWidget {
    Q_OBJECT
public:
    explicit GraficoMS(QWidget *padre);
    QList<FilaGrafico> datos;
    int tipo = 2;            // a chart-type code of TiposGrafico
    QString titulo;
    QString pie;             // the footnote
    bool leyenda = true;     // the chart's own legend of series
    int imprime = 0;         // the print property
    qsizetype omitidas = 0;  // rows the caller left out (the chart holds at most datos.size()): the note says so
    Omitidos queOmitidas = Omitidos::Renglones;

    // Draws the chart again from the values above.
    void redibuja();
    QChart *grafico() const { return grafico_; }
    QLabel *etiquetaPie() const { return pie_; }
    // The note under the chart: the rows the caller left out; under a pie also the rows it leaves out,
    // and the slices named nowhere else, for the plot's present size.
    QLabel *nota() const { return nota_; }
    // Where the pie's rows are named, for the plot's present size.
    const NombresDeTorta &nombresDeTorta() const { return nombres_; }
    // How the rows' labels stand under the chart, for its plot's present width.
    const EtiquetasDeFilas &etiquetasDispuestas() const { return dispuestas_; }

private:
    // Fits the labels to the plot: the rows' labels under the axis, the pie's beside their slices.
    void ajustaEtiquetas();
    QChartView *vista_;
    QChart *grafico_ = nullptr;
    QCategoryAxis *ejeFilas_ = nullptr;
    EtiquetasDeFilas dispuestas_;
    NombresDeTorta nombres_;
    QLabel *pie_;
    QLabel *nota_;
    // The note's height since the chart was drawn or resized: it only grows meanwhile.
    int altoNota_ = 0;
    // Shows the note: the rows left out by the caller, then 'deTorta'.
    void ponNota(const QString &deTorta);
    QString texto(int numero) const; // a dictionary text in the window's language
    void resizeEvent(QResizeEvent *e) override;
};

// Fills the axis under the rows of a chart of 'filas' rows: one range per row (or per 'paso' rows),
// centred on the index of its middle row (where its point or bar stands), showing that row's text, also
// when it is empty or repeats another. The axis takes each label once, so each carries its range's number
// in a part that does not show.
void LlenaEjeFilas(QCategoryAxis *eje, const EtiquetasDeFilas &etiquetas, qsizetype filas);
// The height of one name of a legend as it lays them out, 0 before it has any.
double AltoNombreDeLeyenda(const QLegend *leyenda);
// The text a range of the axis shows, from what the axis holds: its lines split by '\n'.
QString EtiquetaDeEje(const QString &categoria);

// The panel's frame: grey, with a dark blue border drawn inside.
class Graficar : public VentanaDialogo {
    Q_OBJECT
public:
    Graficar();

    GraficoMS *MSChart1;
    QPushButton *Command7;   // "&Proyección"
    QPushButton *Command18;  // the day picker
    QPushButton *Command4;   // legend panel
    QPushButton *Command3;   // next chart type
    QPushButton *Command1;   // print
    QPushButton *Command2;   // close
    QWidget *Shape1;
    QLabel *Label1[3];
    QLineEdit *Text1, *Text2, *Text3;
    QPushButton *Command5;   // apply the panel
    QPushButton *Command6;   // cancel the panel

    int TipoGrafico = 3;
    int ModoLeyendas = 0;
    double AnchoPrevio = 0, AltoPrevio = 0; // twips: the size it was last laid out for
    static constexpr double DisenoAncho = 9840, DisenoAlto = 7335; // the design size, twips

    // Prints the chart on a printer the operator chooses; false when the operator cancelled. Tests
    // install their own.
    static inline std::function<bool(GraficoMS *)> imprime;

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    void Command3_Click();   // next chart type
    void Command4_Click();   // legend panel open / closed
    void Command5_Click();   // apply
    void Command6_Click();   // cancel
    void Command1_Click();   // print
    void Command18_Click();  // the day picker
    void Command2_Click();   // close

    // Lays the chart and the buttons out for the window's size (every resize and show).
    void distribuye();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QHash<QWidget *, QRectF> diseno_; // design places, twips
    double letraDiseno_ = 0;
    void cierraPanel();
    void teclasPrimero(bool si) { tecladoPrevio_ = si; }
    bool tecladoPrevio_ = true;
};
