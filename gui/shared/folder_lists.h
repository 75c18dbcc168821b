#pragma once
// The drive, directory and file lists of the pickers, on the system's drive paths. They keep their
// own folder and never change the program's current drive or directory.
#include <QComboBox>
#include <QListWidget>

// Drive1: the drives present under the root.
class ListaUnidades : public QComboBox {
    Q_OBJECT
public:
    explicit ListaUnidades(QWidget *padre = nullptr);
    // The drive shown, "C:".
    QString Drive() const;
    // Shows a drive without running the change handler; a drive not listed is added to the list.
    void ponDrive(const QString &unidad);
    // Reads the drives again, keeping the one shown.
    void actualiza();

signals:
    // The operator picked a drive.
    void cambio(const QString &unidad);
};

// Dir1: the folders from the root of the drive down to the open folder, then the open folder's
// subfolders. The highlighted entry starts at the open folder; opening an entry (double click or
// Enter) makes it the open folder.
class ListaDirectorios : public QListWidget {
    Q_OBJECT
public:
    explicit ListaDirectorios(QWidget *padre = nullptr);
    // The open folder, in system form: "C:\" at the root of a drive, otherwise no closing backslash.
    QString Path() const { return path_; }
    // Opens a folder: error 76 when it is not a folder, 75 when the path is refused.
    void ponPath(const QString &ruta);
    // The full path of the highlighted entry (the open folder unless another is highlighted).
    QString rutaResaltada() const;
    void resalta(const QString &ruta);
    // Reads the open folder again.
    void actualiza();

signals:
    void cambio(); // the open folder changed

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void abre(QListWidgetItem *it);
    QString path_;
};

// File1: the files of a folder whose names match a pattern ("*.asc"; several joined by ";").
class ListaArchivos : public QListWidget {
    Q_OBJECT
public:
    explicit ListaArchivos(QWidget *padre = nullptr);
    QString Path() const { return path_; }
    void ponPath(const QString &ruta);
    QString Pattern() const { return patron_; }
    void ponPattern(const QString &patron);
    // The names listed, as on disk.
    QStringList archivos() const;
    void actualiza();

signals:
    void click(const QString &nombre); // the operator clicked a file

private:
    QString path_;
    QString patron_ = "*.*";
};
