#pragma once
// Small helpers shared by the files of the main window.
#include <QString>
#include <QVariant>
#include <QWidget>

namespace tarvell {
constexpr int Blanco = 0xFFFFFF;
inline QString nombreControl(const char *base, int indice) { return QString("%1_%2").arg(base).arg(indice); }
inline void ponTag(QWidget *w, const QString &tag) { w->setProperty("Tag", tag); }
inline QString tagDe(const QWidget *w) { return w->property("Tag").toString(); }
} // namespace tarvell
