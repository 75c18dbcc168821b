/*
 * Agenda2 is a folder picker: a folder list above a drive list, a prompt label, and approve and
 * cancel buttons. EligeDirectorio sets the prompt, optionally points the window at a start folder,
 * and shows it modally. It then returns Tag, which only the approve button fills with the
 * highlighted folder, so other closes return empty. A drive change reopens the folder last given
 * for that drive through ponCarpeta. Failing that, it opens the drive's current directory, and if
 * that fails, the drive's root.
 */
#include "directory_picker.h"

#include "base/geometry.h"
#include "dialogs.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/folders.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Agenda2::Agenda2() {
    setObjectName("Agenda2");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Directorio de Trabajo");
    setFont(fuenteSistema("MS Sans Serif", 8.25));
    // Positions and sizes are in twips.
    ponTamanoTwips(this, 6315, 3450);

    Dir1 = new ListaDirectorios(this);
    ponTwips(Dir1, 120, 120, 3975, 2790);
    Drive1 = new ListaUnidades(this);
    ponTwips(Drive1, 120, 3000, 3975, 315);

    Label1 = new QLabel("Label1", this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    ponTwips(Label1, 4320, 120, 1815, 2295);

    Command1 = new QPushButton("&Aprueba", this);
    Command1->setObjectName("Command1");
    ponTwips(Command1, 5160, 2565, 900, 355);
    Command2 = new QPushButton("&Cancela", this);
    Command2->setObjectName("Command2");
    ponTwips(Command2, 5160, 2985, 900, 355);

    connect(Command1, &QPushButton::clicked, this, [this] {
        Tag = Dir1->rutaResaltada();
        hide();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { hide(); });
    connect(Drive1, &ListaUnidades::cambio, this, [this] { cambioUnidad(); });
}

void Agenda2::carga() {
    const Escala e = Escala::actual();
    escalaVentana(this, e);
    setWindowTitle(texto(1927));
    Dir1->setAccessibleName(textoPropio("Carpetas", "Folders"));
    Drive1->setAccessibleName(textoPropio("Unidad", "Drive"));
    for (QWidget *w : {(QWidget *)Label1, (QWidget *)Dir1}) {
        escalaControl(w, e);
        escalaFuente(w, e.fy);
    }
    const QRectF d = twips(Dir1), u = twips(Drive1);
    // Only x and width are scaled; the drive list is placed 5% below the folder list's bottom. For
    // a top of 120 and a height of 2790, that is 2910 × 1.05 = 3055.5 twips.
    ponTwips(Drive1, float(u.left() * e.fx), float((d.top() + d.height()) * 1.05), float(u.width() * e.fx), u.height());
    for (QPushButton *b : {Command1, Command2}) {
        escalaControl(b, e);
        escalaFuente(b, e.fy);
    }
    Command1->setText(texto(1928));
    Command2->setText(texto(1929));
    const QPalette sis = QApplication::palette();
    ponFondo(this, sis.color(QPalette::Active, QPalette::Highlight)); // the active title bar
    ponColorLetra(Label1, sis.color(QPalette::HighlightedText));
    centraVentana(this);
    // Fixed after scaling, so the operator cannot resize the laid-out window.
    setFixedSize(size());
    Drive1->ponDrive(Rutas::unidadActual());
}

QString Agenda2::carpetaDe(const QString &unidad) const {
    // The key is the drive's first two characters in capitals: "c:\work" is stored under "C:".
    const QString u = Mayusculas(unidad.left(2));
    if (carpetaPorUnidad_.contains(u)) return carpetaPorUnidad_.value(u);
    return Rutas::absoluta(u); // the program's current directory of that drive, read only
}

void Agenda2::ponCarpeta(const QString &ruta) {
    try {
        const QString abs = Rutas::absoluta(ruta);
        // Stored under its drive, so cambioUnidad reopens this folder whenever that drive is
        // chosen.
        carpetaPorUnidad_[Mayusculas(abs.left(2))] = abs;
        Drive1->ponDrive(abs.left(2));
    } catch (const ErrorSistema &) {
        // A path that is refused opens nothing: the list stays where it was.
    }
}

void Agenda2::cambioUnidad() {
    const QString u = Drive1->Drive();
    try {
        // An inaccessible drive takes the same path as a folder list that fails, and shows the
        // warning.
        if (!Carpetas::unidadAccesible(u)) throw ErrorSistema(ErrDispositivo, u);
        try {
            Dir1->ponPath(carpetaDe(u));
        } catch (const ErrorSistema &) {
            // A remembered folder that no longer opens falls back to the root: "D:" becomes "D:\".
            Dir1->ponPath(u + "\\");
        }
    } catch (const ErrorSistema &) {
        // Drive1 keeps showing the drive that failed; the list stays on the last good drive.
        MuestraMensaje(texto(181), MensajeAdvertencia);
    }
}

void Agenda2::activa() {
    Drive1->actualiza();
    cambioUnidad();
    // Cleared on each activation, so a window closed without approval yields an empty answer.
    Tag.clear();
}

// Closing by the window or by Escape only hides, leaving Tag empty.
void Agenda2::reject() { hide(); }

bool Agenda2::teclaPrevia(QKeyEvent *k) {
    if (k->key() != Qt::Key_Escape) return false;
    hide();
    return true;
}

QString EligeDirectorio(const QString &indicacion, const QString &inicio) {
    Agenda2 &a = ventana<Agenda2>();
    a.Tag.clear();
    a.Label1->show();
    a.Label1->setText(indicacion);
    // With no start folder, the folder remembered for each drive stays.
    if (!inicio.isEmpty()) a.ponCarpeta(inicio);
    a.muestraModal();
    return a.Tag;
}
