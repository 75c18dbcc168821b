#pragma once
// The lines of the viewer's list: the listing held as bytes (viewer/texto_listado.h) and the view over
// it (sorted, reduced, replaced), decoded only for the rows that are painted or asked for; and the
// delegate that paints a row with only the characters that can show.
#include "viewer/orden.h"
#include "viewer/texto_listado.h"

#include <QAbstractListModel>
#include <QFont>
#include <QStyledItemDelegate>

// A row's accessible name: the line as the list draws it, each control character the box drawn for it.
QString TextoAccesible(QString linea);

class ModeloListado : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ModeloListado(QObject *padre = nullptr) : QAbstractListModel(padre) {}

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(vista_.size()); }
    QVariant data(const QModelIndex &i, int rol) const override;

    // A new listing: the untouched copy and the lines on show.
    void carga(TextoListado listado);
    // The lines on show replaced by others (the edit mode's text); the untouched copy stays.
    void reemplaza(TextoListado lineas);
    // The view's steps, each followed by one reset of the list.
    bool ordena(int s, int n);
    void restaura();
    void quita(const QList<int> &filas);

    // Line i on show as the list shows it (a blank, then the line), and its characters desde..desde+n.
    QString texto(int i) const { return vista_.texto(i); }
    QString tramo(int i, qsizetype desde, qsizetype n) const { return vista_.tramo(i, desde, n); }
    qsizetype largo(int i) const { return vista_.largo(i); }
    Lineas renglones() const { return vista_.renglones(); } // the lines on show, read one at a time
    QStringList lineas() const { return vista_.lineas(); }   // all of them decoded
    const TextoListado &listado() const { return vista_.listado(); } // the untouched copy
    const Orden::VistaListado &vista() const { return vista_; }
    // Characters of the longest line on show, its leading blank included.
    qsizetype largoMaximo() const { return largoMaximo_; }

private:
    void cambia(const std::function<void()> &paso);
    Orden::VistaListado vista_;
    qsizetype largoMaximo_ = 0;
};

// Paints a row of ModeloListado with only the characters over the viewport (a 10 MB line costs what a
// short one does), and sizes every row by the longest line from one measure of the font's character.
class DelegadoListado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    // The advance of one character of a fixed-pitch font, measured once per font.
    double anchoCaracter(const QFont &f) const;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override;

private:
    mutable QFont fuente_;
    mutable double ancho_ = -1;
};
