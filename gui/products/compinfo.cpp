/*
 * Builds a window of eight rows, each a caption, an edit box and a "Modifica" button, plus
 * approve, cancel and copy-first-row buttons, all placed in twips. carga scales every control and
 * font, sets captions from texto, and fills the boxes from directorios(), also storing each value
 * in the box's "Tag" property. Any edit sets DirectoriosCambiados. Approve writes the rows through
 * ::GrabaDirectorios only while that flag is set; cancel, Esc and reject clear it and hide.
 * DirMenu, DirClientes and DirMesas read the Tag, so they return the values loaded by carga rather
 * than the current edits.
 */
#include "compinfo.h"

#include "base/geometry.h"
#include "base/nombres_accesibles.h"
#include "products/directories.h"
#include "base/colors.h"
#include "comunes.h"
#include "shared/dialogs.h"
#include "shared/directory_picker.h"

#include <QKeyEvent>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Gives each row's widgets their own object names, e.g. nombre("Text1", 3) gives "Text1_3".
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }

// Left and width by the horizontal factor; top, height and font size by the vertical one.
void escala(QWidget *w, const Escala &e) {
    escalaControl(w, e);
    QFont f = w->font();
    // The font follows only the vertical factor: a 12-point box at fy 1.5 becomes 18 points.
    f.setPointSizeF(float(f.pointSizeF() * e.fy));
    w->setFont(f);
}
} // namespace

VentanaCompInfo::VentanaCompInfo() {
    setObjectName("CompInfo");
    setWindowTitle("Directorios del Rozediz");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponColorFondo(this, 0x808000);
    ponTwips(this, 1830, 1605, 6330, 6060);
    move(aPixeles(1830), aPixeles(1605));
    const char *filas[8] = {"Menú", "Clientes", "Mesas", "IVA Ventas", "IVA Compras", "Proveedores", "Insumos", "Recetas"};
    for (int i = 0; i < 8; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(filas[i]), this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setObjectName(nombre("Label1", i));
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
        ponColorTexto(Label1[i], 0xFFFFFF);
        // Captions step 465 twips per row while boxes and buttons step 480, so row 0 has its
        // caption at 405 and its box at 285, and row 7 has them at 3660 and 3645.
        ponTwips(Label1[i], i == 0 ? 480 : 465, 405 + 465 * i, 1500, 375);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(nombre("Text1", i));
        Text1[i]->setFont(fuenteSistema("MS Sans Serif", 12, true));
        Text1[i]->installEventFilter(this);
        // Every text change sets the flag, including the setText calls in carga, Command4_Click
        // and CambiaDirectorio.
        connect(Text1[i], &QLineEdit::textChanged, this, [this] { DirectoriosCambiados = true; });
        ponTwips(Text1[i], 2145, 285 + 480 * i, 2655, 420);
        Command3[i] = new QPushButton("Modifica", this);
        Command3[i]->setObjectName(nombre("Command3", i));
        ponTwips(Command3[i], i == 0 ? 4920 : 4905, 285 + 480 * i, 975, 420);
    }
    Command4 = new QPushButton(QString::fromUtf8("&Todos=Menú"), this);
    Command4->setObjectName("Command4");
    ponTwips(Command4, 960, 5450, 1125, 375);
    Command1 = new QPushButton("&Aprueba", this);
    Command1->setObjectName("Command1");
    ponTwips(Command1, 3645, 5450, 1000, 375);
    Command2 = new QPushButton("&Cancela", this);
    Command2->setObjectName("Command2");
    ponTwips(Command2, 4845, 5450, 1000, 375);
    Label2 = new QLabel(this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName("Label2");
    Label2->setFrameShape(QFrame::Box);
    Label2->setWordWrap(true);
    Label2->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponColorFondo(Label2, 0xFFFFC0);
    ponTwips(Label2, 360, 4200, 5535, 1095);
    // i is captured by value, so each button opens the picker for its own row.
    for (int i = 0; i < 8; ++i) connect(Command3[i], &QPushButton::clicked, this, [this, i] { CambiaDirectorio(i); });
    // Each "Modifica" reads with the caption of its folder's box.
    for (int i = 0; i < 8; ++i) nombraJuntoA(Command3[i], Label1[i]);
    connect(Command1, &QPushButton::clicked, this, [this] { GrabaDirectorios(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void VentanaCompInfo::carga() {
    // 1. Scaled, cut to the screen, at its design place.
    const Escala e = Escala::actual();
    const QRectF r = twips(this);
    const QSizeF s = Pantalla::twips();
    // Only the size is scaled, and it is capped to the screen in twips: a width of 6330 at fx 1.2
    // gives 7596 unless the screen is narrower. The position keeps its design value.
    ponTwips(this, QRectF(r.left(), r.top(), qMin<double>(float(r.width() * e.fx), s.width()),
                          qMin<double>(float(r.height() * e.fy), s.height())));
    // 2. Controls and captions.
    setWindowTitle(texto(1946));
    for (int i = 0; i < 8; ++i) {
        escala(Label1[i], e);
        escala(Command3[i], e);
        escala(Text1[i], e);
        // Row captions come from eight consecutive texts, 1947 to 1954.
        Label1[i]->setText(texto(1947 + i));
        Command3[i]->setText(texto(1955));
    }
    for (QWidget *w : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2),
                       static_cast<QWidget *>(Command4), static_cast<QWidget *>(Label2)})
        escala(w, e);
    Command1->setText(texto(1928));
    Command2->setText(texto(1929));
    Command4->setText(texto(1956));
    // 3 to 5. The rows of compdato.dat, as loaded for the run.
    const QStringList filas = directorios();
    for (int i = 0; i < 8; ++i) {
        // value(i) yields an empty string when fewer than eight rows were loaded.
        Text1[i]->setText(filas.value(i));
        Text1[i]->setProperty("Tag", filas.value(i));
    }
}

void VentanaCompInfo::CambiaDirectorio(int i) {
    // Repeats until the picker returns empty (cancel) or a path containing "\kev". Any other pick
    // shows a warning and reopens the picker.
    for (;;) {
        const QString d = EligeDirectorio(texto(227) + "\r\n\r\n" + Label1[i]->text());
        if (d.isEmpty()) return;
        // Case matters: "\KEV" is refused.
        if (d.contains("\\kev")) {
            // Ensures a trailing backslash, e.g. "C:\kev" becomes "C:\kev\".
            Text1[i]->setText(d.endsWith('\\') ? d : d + "\\");
            return;
        }
        MuestraMensaje(texto(228) + "\r\n\r\n" + texto(229), MensajeAdvertencia);
    }
}

void VentanaCompInfo::GrabaDirectorios() {
    // When nothing changed, approve only hides the window.
    if (DirectoriosCambiados) {
        QStringList filas;
        for (QLineEdit *t : Text1) {
            // Empty boxes are replaced by DirectorioDefecto before saving, and the box shows that
            // value too.
            if (t->text().isEmpty()) t->setText(DirectorioDefecto);
            filas << t->text();
        }
        try {
            ::GrabaDirectorios(filas);
        } catch (const ErrorSistema &e) {
            // On a failed write the window stays open and the flag stays set, so approving again
            // retries the write.
            MuestraErrorPaso(*this, "GrabaDirectorios", e);
            return;
        }
        DirectoriosCambiados = false;
    }
    hide();
}

void VentanaCompInfo::Command2_Click() {
    // The edited text is left in the boxes; only the flag is cleared.
    DirectoriosCambiados = false;
    hide();
}

void VentanaCompInfo::Command4_Click() {
    // Copies row 0's text into rows 1 to 7, which also sets the changed flag.
    for (int i = 1; i < 8; ++i) Text1[i]->setText(Text1[0]->text());
}

bool VentanaCompInfo::teclaPrevia(QKeyEvent *k) {
    // Only Esc is consumed; returning false lets other keys continue.
    if (k->key() != Qt::Key_Escape) return false;
    Command2_Click();
    return true;
}

void VentanaCompInfo::reject() { Command2_Click(); }

bool VentanaCompInfo::eventFilter(QObject *o, QEvent *e) {
    for (int i = 0; i < 8; ++i) {
        if (o != Text1[i]) continue;
        if (e->type() == QEvent::FocusIn) {
            // The hint index is capped at 5, so rows 5, 6 and 7 all show texto(236).
            Label2->setText(texto(230) + texto(231 + qMin(i, 5)));
            ponColorFondo(Text1[i], 0xFFFFC0);
        } else if (e->type() == QEvent::FocusOut) {
            ponColorFondo(Text1[i], 0xFFFFFF);
        }
    }
    // Focus events are only observed here, never consumed.
    return Ventana::eventFilter(o, e);
}

// Reads the Tag set by carga, so edits saved later are not seen until carga runs again.
QString VentanaCompInfo::DirMenu() const { return Text1[0]->property("Tag").toString(); }
QString VentanaCompInfo::DirClientes() const { return Text1[1]->property("Tag").toString(); }
QString VentanaCompInfo::DirMesas() const { return Text1[2]->property("Tag").toString(); }
