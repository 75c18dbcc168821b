/*
 * Builds the main window's widgets from one static layout table, then fetches them back by name
 * into the window's member arrays and wires them up. construyeControles turns every table row into
 * a widget and returns a name-to-widget hash. creaControles looks each member up in that hash,
 * then sets its colours, icons and limits and connects its signals to the window's handlers. Names
 * follow base_index as nombreControl makes them, so a name missing from the table leaves its
 * member a null pointer. Row order is creation order, and creation order gives the first stacking.
 */
#include "tarvell.h"
#include "listados.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

using namespace tarvell;

namespace {
// The badge of the entry-password prompt: a key.
QPixmap pixmapLlave() {
    // Draws on a 32 by 32 transparent pixmap, so only the key's outline and fill cover the badge.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(230, 190, 40));
    QPainterPath llave;
    llave.addEllipse(QRectF(3, 9, 13, 13));
    llave.addRect(QRectF(14, 14, 15, 4));
    llave.addRect(QRectF(23, 18, 3, 5));
    llave.addRect(QRectF(27, 18, 2, 4));
    // Ring, shaft and two teeth are merged by simplified() into one outline, so the pen draws a
    // single contour instead of edges where the rectangles overlap the ellipse.
    p.drawPath(llave.simplified());
    p.setBrush(Qt::white);
    // The hole is painted after the body, so it sits on top of the gold fill.
    p.drawEllipse(QRectF(7, 13, 5, 5));
    return pm;
}
// The main window's layout table: every control in creation order (frames first, so they lie under
// the rest), with its design place and size in twips, scaling rule, font and design caption.
const std::vector<FilaControl> &tablaTarvell() {
    // A function-local static built by an immediately called lambda: the table is made on the
    // first call only, and every later call returns the same vector.
    static const std::vector<FilaControl> tabla = [] {
        using R = ReglaEscala;
        using T = TipoControl;
        std::vector<FilaControl> t;
        // Only a capacity hint: pushing more rows than this just reallocates.
        t.reserve(330);
        auto n = [](const char *base, int i) { return nombreControl(base, i); };
        const QString sans = "MS Sans Serif", verdana = "Verdana", courier = "Courier New";

        // Each row is {left, top, width, height}, and frames carry no font.
        const double formas[3][4] = {{120, 3960, 6495, 3405}, {0, 840, 11835, 3015}, {6840, 3960, 4695, 3255}};
        for (int i = 0; i < 3; ++i)
            t.push_back({n("Shape1", i), T::Forma, formas[i][0], formas[i][1], formas[i][2], formas[i][3], R::SinFuente});

        t.push_back({"Label8", T::Etiqueta, 120, 285, 2895, 375, R::NoEscala, {}, 0, false, "Label8"});
        t.push_back({n("Label7", 0), T::Etiqueta, 3720, 0, 255, 300, R::Comun, "Arial", 9.75, false, "Hora"});
        t.push_back({n("Label7", 1), T::Etiqueta, 3120, 285, 855, 300, R::Comun, "Arial", 9.75, false, "Hora"});
        t.push_back({"Label5", T::Etiqueta, 4200, 200, 3615, 540, R::Comun, sans, 18, true, "Enero"});
        t.push_back({"Command1", T::Boton, 8040, 240, 915, 495, R::Comun, sans, 8.25, false, "&Definir Rubros"});
        t.push_back({"Command14", T::Boton, 8970, 240, 570, 495, R::Comun});
        t.push_back({"Command3D1", T::Boton, 9705, 240, 570, 495, R::SinFuente});
        t.push_back({"Command15", T::Boton, 10425, 240, 570, 495, R::Comun, sans, 8.25});
        t.push_back({"Command7", T::Boton, 11160, 240, 495, 495, R::Comun, sans, 8.25});

        // Label1: the four month titles, the booking captions, the red backdrop of the approve
        // button and the customer card's captions.
        const double titulos[4] = {540, 3300, 6060, 8820};
        const double topesReserva[6] = {4140, 4680, 5220, 5760, 6360, 6840};
        const char *captionsReserva[6] = {"Fecha Inicio: ", "Fecha Final: ", "Cliente: ", "Importe Operación:",
                                          "Importe Seña: ", "No.Habit/No.Mesa"};
        const double topesEtiquetas[12] = {4035, 4290, 4515, 4755, 4995, 5235, 5475, 5715, 5955, 6210, 6465, 6720};
        const char *captionsFicha[12] = {"Codigo",    "Nombre Cliente", "Direccion",    "Localidad",
                                         "Provincia", "Telefonos",      "No. de CUIT:", "Cumpleaños",
                                         "Sector",    "Respons. IVA",   "Fecha de Alta", "Observ/CodBarra"};
        for (int i = 0; i < 23; ++i) {
            // Maps a Label1 index to a booking-caption slot. Indexes 4 to 7 give slots 0 to 3, 21
            // gives 4 and 22 gives 5, and everything else gives -1. For example, i == 21 takes top
            // 6360 and the caption "Importe Seña: ". Index 20 is the bare backdrop, and 8 to 19
            // take the card captions through i - 8.
            const int r = i < 4 ? -1 : i <= 7 ? i - 4 : i == 21 ? 4 : i == 22 ? 5 : -1;
            if (i < 4)
                t.push_back({n("Label1", i), T::Etiqueta, titulos[i], 960, 2535, 375, R::Comun, verdana, 11.25, true});
            else if (r >= 0)
                t.push_back({n("Label1", i), T::Etiqueta, i == 22 ? 405.0 : 435.0, topesReserva[r],
                             i == 22 ? 1575.0 : 1695.0, i == 7 ? 615.0 : 375.0, R::Comun, {}, 0, false,
                             QString::fromUtf8(captionsReserva[r])});
            else if (i == 20)
                t.push_back({n("Label1", i), T::Etiqueta, 4920, 6240, 1335, 975, R::Comun});
            else
                t.push_back({n("Label1", i), T::Etiqueta, 6945, topesEtiquetas[i - 8], 1605, 255, R::Comun, {}, 0,
                             false, QString::fromUtf8(captionsFicha[i - 8])});
        }
        // Heading 7 * m + d sits at x = 540 + 2760 * m + 360 * d; for example, month 1, day 2 is
        // at 4020.
        static const char *cabezas[7] = {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"};
        for (int m = 0; m < 4; ++m)
            for (int d = 0; d < 7; ++d)
                t.push_back({n("Label3", 7 * m + d), T::Etiqueta, 540.0 + 2760 * m + 360 * d, 1365, 330, 255, R::Comun,
                             verdana, 8.25, false, QString::fromUtf8(cabezas[d])});
        // The day cells: four months of six weeks of seven days.
        const double celda0[4][2] = {{540, 1635}, {3285, 1635}, {6060, 1620}, {8805, 1605}};
        // Splits a cell index into month, week row and weekday. For example, k = 50 gives m = 1, w
        // = 1, d = 1, which places it at x 3645 and y 1920. The same k / 42 split is how
        // FechaCelda finds a cell's month title.
        for (int k = 0; k <= UltimaCelda; ++k) {
            const int m = k / 42, w = (k % 42) / 7, d = k % 7;
            t.push_back({n("Label11", k), T::Etiqueta, celda0[m][0] + 360 * d, celda0[m][1] + 285 * w, 330, 255,
                         R::Comun, courier, 9.75});
        }
        for (int i = 0; i < 2; ++i) {
            // Index 0 is the back button at the left edge and index 1 the forward button at the
            // right. Command5_Click treats only 1 as forward.
            t.push_back({n("Command5", i), T::Boton, i == 0 ? 150.0 : 11430.0, 1800, 315, 765, R::Comun, {}, 0, false,
                         i == 0 ? "<<" : ">>"});
            t.push_back({n("Label2", i), T::Etiqueta, i == 0 ? 225.0 : 11475.0, 2640, 195, 105, R::SinFuente});
        }
        const double todo[4] = {1200, 3960, 6360, 9120}, unir[4] = {1920, 4680, 7080, 9840};
        for (int i = 0; i < 4; ++i) {
            t.push_back({n("Command8", i), T::Boton, todo[i], 3390, 615, 375, R::Comun, {}, 0, false, "Todo"});
            t.push_back({n("Command9", i), T::Boton, unir[i], 3390, 615, 375, R::Comun, {}, 0, false, "Unir"});
        }
        t.push_back({"Command10", T::Boton, 2760, 3390, 375, 375, R::SinFuente});

        // The booking boxes: dates, customer, amount, deposit, note (5) and room or table.
        const double topesTexto[7] = {4080, 4635, 5190, 5730, 6285, 4680, 6840};
        for (int i = 0; i < 7; ++i) {
            // The amount, deposit and room-or-table boxes start at "0", and the others start
            // empty.
            const QString inicial = i == 3 || i == 4 || i == 6 ? "0" : "";
            // The note box (5) sits beside the dates column, with a smaller, non-bold font and a
            // wider box.
            if (i == 5)
                t.push_back({n("Text1", i), T::Texto, 3840, topesTexto[i], 2415, 420, R::Comun, verdana, 8.25, false, inicial});
            else
                t.push_back({n("Text1", i), T::Texto, 2100, topesTexto[i], 1515, 420, R::Comun, verdana, 9.75, true, inicial});
        }
        t.push_back({"Command3", T::Boton, 1320, 5190, 495, 420, R::Comun});
        t.push_back({"Frame1", T::Marco, 3840, 4080, 2415, 495, R::SinFuente, {}, 0, false, "Tipo de Reserva"});
        // These rows name Frame1 as their container, so their small left and top are measured
        // inside the frame.
        t.push_back({n("Option1", 0), T::Opcion, 60, 180, 1170, 350, R::Comun, sans, 8.25, false, "Restaurante", "Frame1"});
        t.push_back({n("Option1", 1), T::Opcion, 1230, 180, 1140, 350, R::Comun, sans, 8.25, false, "Hotel", "Frame1"});
        for (int i = 0; i < 2; ++i)
            t.push_back({n("SSCheck1", i), T::Casilla, 3840, i == 0 ? 5190.0 : 5730.0, 2415, 375, R::Comun});
        t.push_back({"Label6", T::Etiqueta, 3840, 6480, 975, 495, R::Comun, sans, 12, true});
        t.push_back({"Command4", T::Boton, 5040, 6360, 1095, 735, R::Comun, {}, 0, false, "&Aprueba Operación"});

        // The customer card's boxes.
        const double topesFicha[12] = {4050, 4275, 4515, 4755, 4995, 5235, 5475, 5715, 5955, 6210, 6465, 6720};
        // Text2[0] is 2805 wide and the rest 2800.
        for (int i = 0; i < 12; ++i)
            t.push_back({n("Text2", i), T::Texto, 8520, topesFicha[i], i == 0 ? 2805.0 : 2800.0, 285, R::Comun});
        t.push_back({"Image4", T::Imagen, 11520, 4080, 480, 480, R::NoEscala});
        for (int i = 0; i < 2; ++i)
            t.push_back({n("List1", i), T::Lista, i == 0 ? 180.0 : 3300.0, 7440, i == 0 ? 3135.0 : 3255.0, 1110,
                         R::Listas, courier, 8.25});

        // The command bar under the customer card.
        t.push_back({"Command6", T::Boton, 7080, 7440, 780, 495, R::Comun, sans, 8.25, false, "&Nueva Reserva"});
        t.push_back({"Command13", T::Boton, 8040, 7440, 660, 495, R::Comun, sans, 8.25});
        t.push_back({"Command11", T::Boton, 8880, 7440, 660, 495, R::Comun, sans, 8.25});
        t.push_back({"Command12", T::Boton, 9720, 7440, 660, 495, R::Comun, sans, 8.25});
        t.push_back({"HScroll1", T::BarraH, 10560, 7440, 855, 495, R::SinFuente});
        t.push_back({"Command16", T::Boton, 7080, 8130, 780, 440, R::Comun, sans, 8.25, false, "Borrar"});
        t.push_back({"Command17", T::Boton, 8040, 8130, 660, 440, R::Comun, sans, 8.25, false, "&Editar"});
        t.push_back({"Command18", T::Boton, 8880, 8130, 660, 440, R::Comun, sans, 8.25});
        t.push_back({"Command19", T::Boton, 9720, 8130, 660, 440, R::Comun, sans, 8.25});
        t.push_back({"Command2", T::Boton, 10560, 8130, 900, 440, R::Comun, sans, 9.75, true, "&Fin"});

        // Hidden helpers: the sorted work list and the hover label.
        t.push_back({"List2", T::Lista, 11400, 8280, 615, 255, R::NoEscala, sans, 8.25});
        t.push_back({"Label4", T::Etiqueta, 11400, 8160, 480, 195, R::NoEscala, sans, 8.25, false, "Label4"});
        return t;
    }();
    return tabla;
}
} // namespace
// Creates every control from the table and binds each member array to its widgets. It then gives
// each control the colours, icons, limits and handler connections it needs. It must run before any
// code that reads the members, since they are only assigned here.
void VentanaTarvell::creaControles() {
    const QHash<QString, QWidget *> c = construyeControles(this, tablaTarvell());
    // The cast is unchecked, so each member's type must match the control type of its table row,
    // and a name absent from the hash yields nullptr.
    auto de = [&c]<class W>(W *&miembro, const QString &nombre) { miembro = static_cast<W *>(c.value(nombre)); };
    auto icono = [this](Boton *b, QStyle::StandardPixmap sp) {
        // One picture at the shown size: the full icon would decode every size the style ships.
        b->setIcon(QIcon(style()->standardPixmap(sp, nullptr, this)));
        // Every icon button shows a 20 by 20 picture whatever the button's size.
        b->setIconSize(QSize(20, 20));
    };

    for (int i = 0; i < 3; ++i) de(Shape1[i], nombreControl("Shape1", i));
    // Only the third frame gets the thicker border and the fill.
    Shape1[2]->anchoBorde = 2;
    Shape1[2]->relleno = true;

    de(Label8, "Label8");
    ponTransparente(Label8);
    ponColorTexto(Label8, 0xFFFF);
    for (int i = 0; i < 2; ++i) {
        de(Label7[i], nombreControl("Label7", i));
        Label7[i]->setAlignment(Qt::AlignCenter);
    }
    ponColorFondo(Label7[1], 0x80C0FF);
    // Only the second of the two Label7 labels stays visible.
    Label7[0]->hide();
    de(Label5, "Label5");
    Label5->setAlignment(Qt::AlignCenter);

    de(Command1, "Command1");
    de(Command14, "Command14");
    de(Command3D1, "Command3D1");
    de(Command15, "Command15");
    de(Command7, "Command7");
    icono(Command14, QStyle::SP_FileIcon);
    icono(Command3D1, QStyle::SP_DriveFDIcon);
    icono(Command15, QStyle::SP_ComputerIcon);
    icono(Command7, QStyle::SP_MessageBoxInformation);

    for (int i = 0; i < 23; ++i) {
        de(Label1[i], nombreControl("Label1", i));
        // The 23 Label1 labels are display-only and never take keyboard focus.
        Label1[i]->setFocusPolicy(Qt::NoFocus);
    }
    // Only the four month titles are coloured and centred here; DibujaMeses repaints them with
    // ColorHoy or ColorNormal on every redraw.
    for (int m = 0; m < 4; ++m) {
        ponColorFondo(Label1[m], ColorNormal);
        Label1[m]->setAlignment(Qt::AlignCenter);
    }
    for (int k = 0; k < 28; ++k) {
        de(Label3[k], nombreControl("Label3", k));
        ponTransparente(Label3[k]);
        ponColorTexto(Label3[k], Blanco);
    }
    for (int k = 0; k <= UltimaCelda; ++k) {
        // Cells are assigned directly rather than through de, in the same pass that seeds their
        // colour cache.
        auto *l = Label11[k] = static_cast<Etiqueta *>(c.value(nombreControl("Label11", k)));
        // Made in the colour of a day that is neither today nor chosen, and recorded so, so that the
        // first painting of the calendar only touches the cells that differ.
        ponColorFondo(l, ColorNormal);
        pintadas_[size_t(k)] = int(EstadoCelda::Normal);
        // Each lambda captures its own k, so one handler serves all cells and receives the clicked
        // index.
        connect(l, &Etiqueta::click, this, [this, k] { Label11_Click(k); });
        connect(l, &Etiqueta::movimiento, this, [this, k] { Label11_MouseMove(k); });
    }
    for (int i = 0; i < 2; ++i) {
        de(Command5[i], nombreControl("Command5", i));
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
        connect(Command5[i], &Boton::movimiento, this, [this, i] { Command5_MouseMove(i); });
        de(Label2[i], nombreControl("Label2", i));
        // These markers are clickable: Label2_Click jumps the calendar back to today. DibujaMeses
        // shows them only when today is out of view.
        ponColorFondo(Label2[i], 0x80C0FF);
        connect(Label2[i], &Etiqueta::click, this, [this, i] { Label2_Click(i); });
    }
    for (int i = 0; i < 4; ++i) {
        de(Command8[i], nombreControl("Command8", i));
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        // The text number is looked up through texto() on each hover, not stored.
        connect(Command8[i], &Boton::movimiento, this, [this, i] { AyudaFlotante(Command8[i], texto(2997)); });
        de(Command9[i], nombreControl("Command9", i));
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
        connect(Command9[i], &Boton::movimiento, this, [this, i] { AyudaFlotante(Command9[i], texto(2998)); });
    }
    de(Command10, "Command10");
    icono(Command10, QStyle::SP_DialogApplyButton);
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });

    // The six booking captions wrap onto a second line when they do not fit, and let the backdrop
    // show through.
    for (int i : {4, 5, 6, 7, 21, 22}) {
        Label1[i]->setWordWrap(true);
        ponTransparente(Label1[i]);
    }
    for (int i = 0; i < 7; ++i) {
        de(Text1[i], nombreControl("Text1", i));
        ponColorFondo(Text1[i], Blanco);
        // The window's own eventFilter sees these boxes' events before they do.
        Text1[i]->installEventFilter(this);
        if (i == 5) {
            ponColorTexto(Text1[i], 0x404040);
            // The note accepts at most 40 characters.
            Text1[i]->setMaxLength(40);
        }
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }
    de(Command3, "Command3");
    icono(Command3, QStyle::SP_FileDialogContentsView);

    de(Frame1, "Frame1");
    ponColorFondo(Frame1, 0xFFB0B7);
    for (int i = 0; i < 2; ++i) {
        de(Option1[i], nombreControl("Option1", i));
        connect(Option1[i], &QRadioButton::clicked, this, [this] { Option1_Click(); });
    }
    // The second option starts checked; setChecked does not emit clicked, so Option1_Click does
    // not run here.
    Option1[1]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        de(SSCheck1[i], nombreControl("SSCheck1", i));
        connect(SSCheck1[i], &QCheckBox::clicked, this, [this] { SSCheck1_Click(); });
    }

    de(Label6, "Label6");
    Label6->setFrameShape(QFrame::Box);
    Label6->setAlignment(Qt::AlignCenter);
    ponColorFondo(Label6, 0xC0FFC0);
    connect(Label6, &Etiqueta::movimiento, this, [this] { Label6_MouseMove(); });

    // The approve button's backdrop starts hidden.
    ponColorFondo(Label1[20], 0xFF);
    Label1[20]->hide();
    de(Command4, "Command4");

    for (int i = 0; i < 12; ++i) {
        ponTransparente(Label1[8 + i]);
        ponColorTexto(Label1[8 + i], 0x404040);
        de(Text2[i], nombreControl("Text2", i));
        ponColorFondo(Text2[i], Blanco);
        // The card boxes after the code box accept at most 25 characters; Text2[0] has no limit.
        if (i > 0) Text2[i]->setMaxLength(25);
        connect(Text2[i], &QLineEdit::textChanged, this, [this, i] { Text2_Change(i); });
    }

    de(Image4, "Image4");
    Image4->setPixmap(pixmapLlave());
    // The key badge exists from the start but stays hidden until something shows it.
    Image4->hide();

    for (int i = 0; i < 2; ++i) {
        de(List1[i], nombreControl("List1", i));
        ponColorFondo(List1[i], Blanco);
        // Up to 1,999 product lines: the rows in sight are laid out when the list is shown, the rest
        // in batches as the event loop runs, instead of measuring every line before the window shows.
        List1[i]->setLayoutMode(QListView::Batched);
        List1[i]->setBatchSize(64);
        connect(List1[i], &QListWidget::itemClicked, this, [this, i] { List1_Click(i); });
        // currentRowChanged also fires for rows set by code. The focus test keeps those changes
        // from running List1_Click, and a row of -1, meaning no current item, is skipped.
        connect(List1[i], &QListWidget::currentRowChanged, this, [this, i](int fila) {
            if (fila >= 0 && List1[i]->hasFocus()) List1_Click(i);
        });
    }

    de(Command6, "Command6");
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    de(Command13, "Command13");
    icono(Command13, QStyle::SP_ArrowForward);
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    de(Command11, "Command11");
    icono(Command11, QStyle::SP_FileDialogDetailedView);
    de(Command12, "Command12");
    icono(Command12, QStyle::SP_FileDialogListView);

    de(HScroll1, "HScroll1");
    // The bar's value is the reservation slot shown, with 0 meaning a new reservation; the book
    // code narrows the maximum later.
    HScroll1->setRange(0, 32767);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    de(Command16, "Command16");
    de(Command17, "Command17");
    de(Command18, "Command18");
    icono(Command18, QStyle::SP_DialogSaveButton);
    de(Command19, "Command19");
    icono(Command19, QStyle::SP_FileDialogInfoView);
    de(Command2, "Command2");
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Pairs each plain command button with its handler, so one loop connects them all.
    const std::pair<Boton *, void (VentanaTarvell::*)()> ordenes[] = {
        {Command4, &VentanaTarvell::Command4_Click},   {Command17, &VentanaTarvell::Command17_Click},
        {Command1, &VentanaTarvell::Command1_Click},   {Command14, &VentanaTarvell::Command14_Click},
        {Command15, &VentanaTarvell::Command15_Click}, {Command18, &VentanaTarvell::Command18_Click},
        {Command19, &VentanaTarvell::Command19_Click}, {Command3, &VentanaTarvell::Command3_Click},
        {Command3D1, &VentanaTarvell::Command3D1_Click}, {Command7, &VentanaTarvell::Command7_Click}};
    for (auto [b, f] : ordenes) {
        auto orden = f;
        connect(b, &QPushButton::clicked, this, [this, orden] { (this->*orden)(); });
    }
    // These three buttons call free functions that receive the window, not members.
    connect(Command11, &QPushButton::clicked, this, [this] { ListaDia(*this); });
    connect(Command12, &QPushButton::clicked, this, [this] { ListaPeriodo(*this); });
    connect(Command16, &QPushButton::clicked, this, [this] { BorraReservas(*this); });

    // Hidden and empty: the deletion holds its keys as numbers beside its listing (ListadoBorrado).
    de(List2, "List2");
    List2->setSortingEnabled(true);
    List2->hide();
    de(Label4, "Label4");
    ponColorFondo(Label4, 0xFFFF);
    Label4->hide();

    // Hover help of the buttons.
    const std::pair<Boton *, int> ayudas[] = {
        {Command6, 2990},  {Command10, 2999}, {Command11, 2994}, {Command12, 2216}, {Command13, 2991},
        {Command14, 2295}, {Command15, 2063}, {Command16, 3008}, {Command17, 3015}, {Command18, 3017},
        {Command19, 3020}, {Command2, 2741},  {Command3, 2995},  {Command3D1, 2996}, {Command7, 506}};
    for (auto [b, t] : ayudas) {
        Boton *boton = b;
        const int n = t;
        // AyudasBotones keeps each button with its text number for use outside these connections.
        AyudasBotones.emplace_back(boton, n);
        connect(boton, &Boton::movimiento, this, [this, boton, n] { AyudaFlotante(boton, texto(n)); });
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Both timers are only configured here, not started: ticks are one second and two and a half
    // seconds apart.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(2500);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });

    // Stacking: the frames under everything, the approve button over its red backdrop, the hover
    // label over everything.
    for (auto *s : Shape1) s->lower();
    Command4->raise();
    Label4->raise();
}
