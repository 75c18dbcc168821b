/*
 * Three list widgets shared by the pickers: a combo of drives, a folder list showing the ladder of
 * the current path over its subfolders, and a file list filtered by patterns. Each keeps its own
 * path and rebuilds its items in actualiza. The drive list emits cambio when the operator
 * activates an entry, the folder list emits cambio when ponPath moves to a different folder, and
 * the file list emits click with the clicked name.
 */
#include "folder_lists.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/folders.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

ListaUnidades::ListaUnidades(QWidget *padre) : QComboBox(padre) {
    setObjectName("Drive1");
    actualiza();
    connect(this, &QComboBox::activated, this, [this](int) { emit cambio(Drive()); });
}

// Only the first two characters, upper-cased, are kept, so "c:\datos" gives "C:".
QString ListaUnidades::Drive() const { return Mayusculas(currentText().left(2)); }

void ListaUnidades::ponDrive(const QString &unidad) {
    const QString u = Mayusculas(unidad.left(2));
    int i = findText(u);
    // A drive missing from the list is added, so the combo can always show the drive asked for.
    if (i < 0) {
        addItem(u);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

void ListaUnidades::actualiza() {
    const QString actual = currentText();
    clear();
    addItems(Carpetas::unidades());
    // The drive shown before the rebuild stays selected, even if it is no longer listed.
    if (!actual.isEmpty()) ponDrive(actual);
}

namespace {
constexpr int RolRuta = Qt::UserRole;
}

ListaDirectorios::ListaDirectorios(QWidget *padre) : QListWidget(padre) {
    setObjectName("Dir1");
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this, &ListaDirectorios::abre);
}

void ListaDirectorios::ponPath(const QString &ruta) {
    const QString abs = Rutas::absoluta(ruta);
    // A path that is not a folder throws before path_ changes, so the list keeps showing its
    // previous folder.
    if (!Rutas::esCarpeta(abs)) throw ErrorSistema(ErrRutaNoEncontrada, ruta);
    const bool cambia = abs != path_;
    path_ = abs;
    actualiza();
    // Rereading the same folder emits nothing, so listeners run only on a real move.
    if (cambia) emit cambio();
}

void ListaDirectorios::actualiza() {
    clear();
    if (path_.isEmpty()) return;
    // One picture at the shown size: the full icons would decode every size the style ships.
    const QIcon abierta(style()->standardPixmap(QStyle::SP_DirOpenIcon, nullptr, this));
    const QIcon cerrada(style()->standardPixmap(QStyle::SP_DirIcon, nullptr, this));
    const QStringList escalera = Carpetas::escalera(path_);
    int nivel = 0;
    for (const QString &c : escalera) {
        // Each level of the ladder indents two more spaces. The first shows its full path and the
        // rest only their names; every item keeps its full path under RolRuta.
        auto *it = new QListWidgetItem(abierta, QString(nivel * 2, ' ') + (nivel == 0 ? c : Rutas::nombreDe(c)), this);
        it->setData(RolRuta, c);
        ++nivel;
    }
    // The last ladder item is the open folder, and it starts highlighted.
    QListWidgetItem *abiertoIt = item(count() - 1);
    for (const QString &n : Rutas::lista(path_, "*", true)) {
        auto *it = new QListWidgetItem(cerrada, QString(nivel * 2, ' ') + n, this);
        it->setData(RolRuta, Carpetas::une(path_, n));
    }
    setCurrentItem(abiertoIt);
}

QString ListaDirectorios::rutaResaltada() const {
    QListWidgetItem *it = currentItem();
    // With no highlighted item, the open folder is returned.
    return it ? it->data(RolRuta).toString() : path_;
}

void ListaDirectorios::resalta(const QString &ruta) {
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(RolRuta).toString().compare(ruta, Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            return;
        }
}

void ListaDirectorios::abre(QListWidgetItem *it) {
    if (!it) return;
    try {
        ponPath(it->data(RolRuta).toString());
    } catch (const ErrorSistema &) {
        actualiza(); // the folder went away: show what is there now
    }
}

void ListaDirectorios::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter opens a highlighted folder other than the open one; on the open folder it goes to
        // normal handling.
        if (currentItem() && currentItem()->data(RolRuta).toString() != path_) {
            abre(currentItem());
            return;
        }
    }
    QListWidget::keyPressEvent(e);
}

ListaArchivos::ListaArchivos(QWidget *padre) : QListWidget(padre) {
    setObjectName("File1");
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { emit click(it->text()); });
}

void ListaArchivos::ponPath(const QString &ruta) {
    // No check is made that the folder exists; a folder that cannot be read leaves the list empty.
    path_ = Rutas::absoluta(ruta);
    actualiza();
}

void ListaArchivos::ponPattern(const QString &patron) {
    patron_ = patron;
    actualiza();
}

QStringList ListaArchivos::archivos() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

void ListaArchivos::actualiza() {
    clear();
    if (path_.isEmpty()) return;
    QStringList nombres;
    try {
        // Patterns are split on ';', as in "*.dat;*.asc". A name is listed once even if several
        // patterns match, and an empty pattern lists nothing.
        const QStringList patrones = patron_.split(';', Qt::SkipEmptyParts);
        for (const QString &n : Rutas::lista(path_, "*", false))
            for (const QString &p : patrones)
                if (Rutas::coincide(n, p.trimmed())) {
                    nombres << n;
                    break;
                }
    } catch (const ErrorSistema &) {
    }
    addItems(nombres);
}
