/*
 * The file picker dialog: the constructor lays out a name box and the drive, folder and file lists
 * in twips, carga fills them once from the program's current directory, and activa rereads them
 * and selects a requested file each time the picker is shown. The drive, folder and click signals
 * keep the three lists and the name box in step. EligeArchivo sets up the one shared window from a
 * PedidoArchivo, with the pattern in the name box's tag, the file to select in the preview's tag
 * and the mode in the window's Tag. It shows the window modally and reads back what aprueba or
 * cancela left there.
 */
#include "file_picker.h"

#include "base/geometry.h"
#include "dialogs.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/folders.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SelArchivo::SelArchivo() {
    setObjectName("SelArchivo");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("Grabar y Recibir Archivos de Informacion");
    setFont(fuenteSistema("MS Sans Serif", 8.25));
    ponTamanoTwips(this, 4815, 5115);

    Label1 = new QLabel("Nombre del Archivo", this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    Label1->hide();
    ponTwips(Label1, 120, 165, 4395, 300);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    // The validator caps what the operator types; it stays at 8 until ponLargoMaximo changes it.
    limite_ = new LimiteTecleo(Text1);
    limite_->maximo = 8;
    Text1->setValidator(limite_);
    tecleoEnMayusculas(Text1, false);
    Text1->hide();
    Text1->setEnabled(false);
    ponTwips(Text1, 150, 555, 2055, 315);

    Drive1 = new ListaUnidades(this);
    ponTwips(Drive1, 2520, 570, 2040, 315);

    File1 = new ListaArchivos(this);
    // Until a caller sets its own, the files listed are the data files.
    File1->ponPattern("*.dat");
    ponTwips(File1, 150, 1050, 2055, 3345);

    Dir1 = new ListaDirectorios(this);
    ponTwips(Dir1, 2550, 1050, 2040, 3180);

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setScaledContents(true);
    Picture1->hide();
    ponTwips(Picture1, 1440, 2400, 510, 510);

    Command2 = new QPushButton("&Aprueba", this);
    Command2->setObjectName("Command2");
    Command2->setDefault(true);
    ponTwips(Command2, 1020, 4560, 990, 375);
    Command4 = new QPushButton("&Cancela", this);
    Command4->setObjectName("Command4");
    ponTwips(Command4, 2805, 4545, 990, 375);

    connect(Command2, &QPushButton::clicked, this, &SelArchivo::aprueba);
    connect(Command4, &QPushButton::clicked, this, &SelArchivo::cancela);
    connect(Drive1, &ListaUnidades::cambio, this, &SelArchivo::cambioUnidad);
    connect(Dir1, &ListaDirectorios::cambio, this, &SelArchivo::cambioDirectorio);
    connect(File1, &ListaArchivos::click, this, &SelArchivo::clickArchivo);
}

void SelArchivo::ponLargoMaximo(int n) { limite_->maximo = n; }
int SelArchivo::largoMaximo() const { return limite_->maximo; }

void SelArchivo::carga() {
    centraVentana(this);
    setWindowTitle(texto(2073));
    Drive1->setAccessibleName(textoPropio("Unidad", "Drive"));
    Dir1->setAccessibleName(textoPropio("Carpetas", "Folders"));
    File1->setAccessibleName(textoPropio("Archivos", "Files"));
    Label1->setText(texto(2074));
    Command2->setText(texto(1928));
    Command4->setText(texto(1929));
    setFixedSize(size());
    // The lists start at the program's current directory; from then on the picker keeps its own.
    try {
        // If the current directory cannot be read, the list falls back to the root of the current
        // drive; if that fails too, its path stays empty.
        Dir1->ponPath(Rutas::directorioActual());
    } catch (const ErrorSistema &) {
        try {
            Dir1->ponPath(Rutas::unidadActual() + "\\");
        } catch (const ErrorSistema &) {
            // No readable drive: the lists stay empty until the operator picks one.
        }
    }
    // With no folder shown, the drive list still shows the current drive; ponDrive keeps only the
    // first two characters, so a full path works too.
    Drive1->ponDrive(Dir1->Path().isEmpty() ? Rutas::unidadActual() : Dir1->Path());
}

void SelArchivo::activa() {
    centraVentana(this);
    ponFondo(this, QApplication::palette().color(QPalette::Button));
    // The folders and files may have changed since the last use.
    Drive1->actualiza();
    try {
        // Setting the same path again rereads its subfolders. A folder that went away gives way to
        // the root of its drive, the first three characters, as in "C:\".
        Dir1->ponPath(Dir1->Path());
    } catch (const ErrorSistema &) {
        try {
            Dir1->ponPath(Dir1->Path().left(3));
        } catch (const ErrorSistema &) {
        }
    }
    // The file list is set here directly because ponPath emits cambio only when the folder
    // changes, so cambioDirectorio may not have run.
    File1->ponPath(Dir1->Path());
    if (!tag(Text1).isEmpty()) File1->ponPattern(tag(Text1));
    Drive1->ponDrive(Mayusculas(Dir1->Path().left(2)));
    // The requested name is compared with each listed name in upper case. setCurrentRow raises no
    // click, so clickArchivo is called to fill the name box as a click would.
    if (File1->count() == 0) return;
    const QString elegido = tag(Picture1);
    if (!elegido.isEmpty()) {
        for (int i = 0; i < File1->count(); ++i)
            if (Mayusculas(File1->item(i)->text()) == elegido) {
                File1->setCurrentRow(i);
                clickArchivo(File1->item(i)->text());
                break;
            }
    }
}

void SelArchivo::cambioUnidad(const QString &unidad) {
    // This is the drive of the folder shown before the change, restored if the new drive cannot be
    // reached.
    const QString vuelta = Dir1->Path().left(2);
    try {
        if (!Carpetas::unidadAccesible(unidad)) throw ErrorSistema(ErrDispositivo, unidad);
        // The picker's last folder on that drive comes first, else the absolute form of the bare
        // drive; if neither can be opened, the drive's root is used.
        const QString destino = carpetaPorUnidad_.value(unidad, Rutas::absoluta(unidad));
        try {
            Dir1->ponPath(destino);
        } catch (const ErrorSistema &) {
            Dir1->ponPath(unidad + "\\");
        }
    } catch (const ErrorSistema &) {
        Drive1->ponDrive(vuelta); // an unreachable drive: back to the directory list's drive, no message
    }
}

void SelArchivo::cambioDirectorio() {
    // The key is the upper-case drive, such as "C:", the same form that Drive() hands to
    // cambioUnidad.
    carpetaPorUnidad_[Mayusculas(Dir1->Path().left(2))] = Dir1->Path();
    File1->ponPath(Dir1->Path());
    if (!tag(Text1).isEmpty()) File1->ponPattern(tag(Text1));
}

void SelArchivo::clickArchivo(const QString &nombre) {
    // With a pattern containing "asc", only the text before the first dot goes in the box, so
    // "DATOS.ASC" becomes "DATOS".
    if (File1->Pattern().contains("asc")) Text1->setText(Mayusculas(nombre.section('.', 0, 0)));
    else Text1->setText(Mayusculas(nombre));
    // The preview loads only when the caller asked for it, since EligeArchivo hides Picture1
    // otherwise. A file that cannot be loaded keeps the previous picture.
    if (Picture1->isVisibleTo(this)) {
        QPixmap p;
        try {
            if (p.load(Rutas::aHost(Carpetas::une(Dir1->Path(), nombre)))) Picture1->setPixmap(p);
        } catch (const ErrorSistema &) {
        }
    }
}

void SelArchivo::aprueba() {
    const QString nombre = Text1->text();
    // A name reaches only the folder shown: no separator, "..", drive or wildcard.
    bool valido = Carpetas::nombreSimple(nombre);
    // Outside "Directorio" mode, the name must equal one of the listed names in upper case; in
    // that mode any simple name passes.
    if (valido && Tag != "Directorio") {
        valido = false;
        for (const QString &n : File1->archivos())
            if (Mayusculas(n) == nombre) {
                valido = true;
                break;
            }
    }
    if (!valido) {
        MuestraMensaje(texto(284), MensajeInformacion);
        return;
    }
    // EligeArchivo reads this verdict from Tag after the modal window hides.
    Tag = "Aprueba";
    hide();
}

void SelArchivo::cancela() {
    Tag = "Anula";
    hide();
}

void SelArchivo::reject() { cancela(); }

bool SelArchivo::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        cancela();
        return true;
    }
    // Enter in the name box approves only without Ctrl, Alt or Meta; any other key goes on to
    // normal handling.
    if (focusWidget() == Text1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            aprueba();
            return true;
        }
    }
    return false;
}

QString ResultadoArchivo::ruta() const { return Carpetas::une(carpeta, nombre); }

ResultadoArchivo EligeArchivo(const PedidoArchivo &p) {
    SelArchivo &s = ventana<SelArchivo>();
    s.Label1->show();
    s.Label1->setText(p.titulo.isEmpty() ? s.texto(2074) : p.titulo);
    s.Text1->show();
    s.Text1->setEnabled(p.nombreEditable);
    s.ponLargoMaximo(p.largoMaximo);
    // Unless the caller keeps it, the name from the previous use is cleared.
    if (!p.conservaNombre) s.Text1->clear();
    // An empty pattern leaves the tag empty, so activa and cambioDirectorio keep the pattern
    // already in the file list.
    ponTag(s.Text1, p.patron);
    // The mode lasts for this showing only, because aprueba and cancela overwrite Tag with the
    // verdict.
    if (p.modoDirectorio) s.Tag = "Directorio";
    s.Picture1->setVisible(p.vistaPrevia);
    ponTag(s.Picture1, p.seleccionar);
    s.muestraModal();
    // The folder and names come from the file list, so they match what the operator last saw.
    return {s.Tag, s.Text1->text(), s.File1->Path(), s.File1->archivos()};
}
