#pragma once
// Pictures of windows for people to look at after a change of their layout: written into the folder
// named by TARVELL_CAPTURAS (scripts/pictures.sh sets it), nothing without it.
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

inline void guardaCaptura(const QImage &imagen, const QString &nombre) {
    const QString carpeta = qEnvironmentVariable("TARVELL_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    imagen.save(carpeta + "/" + nombre + ".png");
}

inline void guardaCaptura(QWidget *w, const QString &nombre) {
    if (!qEnvironmentVariableIsEmpty("TARVELL_CAPTURAS")) guardaCaptura(w->grab().toImage(), nombre);
}
