#pragma once
// A full data folder for the benchmarks: the delivered data plus 32,700 customers, a reservation book
// of a chosen number of slots and 1,999 products split over the two lists' categories.
#include "raiz.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>

namespace banco {

inline void flotante(char *p, float v) { std::memcpy(p, &v, 4); }
inline void entero16(char *p, int16_t v) { std::memcpy(p, &v, 2); }
inline void texto(char *p, int ancho, const QByteArray &t) {
    std::memset(p, ' ', size_t(ancho));
    std::memcpy(p, t.constData(), size_t(std::min<qsizetype>(ancho, t.size())));
}

// reservas.dat with n slots: one in ten is free, the rest last 1 to 7 days of 2024.
inline QByteArray libroReservas(int n) {
    QByteArray b(qsizetype(n + 1) * 86, '\0');
    flotante(b.data(), float(n));
    uint32_t azar = 12345;
    auto siguiente = [&azar] { return azar = azar * 1103515245u + 12345u, (azar >> 8) & 0xffffff; };
    for (int k = 1; k <= n; ++k) {
        char *p = b.data() + qsizetype(k) * 86;
        const int mes = 1 + int(siguiente() % 12), dia = 1 + int(siguiente() % 21);
        const bool libre = siguiente() % 10 == 0;
        flotante(p + 0, libre ? 0 : float(240000 + mes * 100 + dia));
        flotante(p + 4, libre ? 0 : float(240000 + mes * 100 + dia + int(siguiente() % 7)));
        flotante(p + 8, libre ? 0 : float(1 + siguiente() % 32700));
        flotante(p + 12, 125.5f);
        flotante(p + 16, 20);
        entero16(p + 20, int16_t(1 + k % 2));
        entero16(p + 22, int16_t(1 + k % 1999));
        texto(p + 28, 40, "Mesa junto a la ventana " + QByteArray::number(k));
        flotante(p + 68, float(k % 40));
    }
    return b;
}

inline QByteArray menu(int productos) {
    QByteArray b(qsizetype(productos) * 68, '\0');
    for (int c = 1; c <= productos; ++c) {
        char *p = b.data() + qsizetype(c - 1) * 68;
        texto(p, 15, "PRODUCTO " + QByteArray::number(c));
        texto(p + 15, 25, "Producto numero " + QByteArray::number(c));
        entero16(p + 40, int16_t(1 + c % 2)); // categories 1 and 2: the two lists share the menu
        flotante(p + 44, 12.5f + float(c % 100) * 0.25f);
        flotante(p + 48, 13);
    }
    return b;
}

inline QByteArray valores(std::initializer_list<float> v) {
    QByteArray b(qsizetype(v.size()) * 4, '\0');
    int i = 0;
    for (float x : v) flotante(b.data() + 4 * i++, x);
    return b;
}

// A root holding c/kevw.ini and c/kev with the delivered data (from 'entregados'); when 'lleno', also
// the customers, the reservation book of 'casillas' slots and the products. The entry password is not
// asked (cfgreser.dat record 2 = 1).
inline void preparaRaiz(const QString &raiz, const QString &entregados, bool lleno, int casillas = 30000) {
    const QString kev = raiz + "/c/kev/";
    preparaIni(raiz);
    for (const QString &n : QDir(entregados).entryList(QDir::Files))
        if (n != "stamp") {
            QFile::remove(kev + n);
            QFile::copy(entregados + "/" + n, kev + n);
        }
    escribe(kev + "cfgreser.dat", valores({1, 1}));
    if (!lleno) return;
    QByteArray clientes(qsizetype(32700) * 275, ' ');
    for (int c = 0; c < 32700; ++c) texto(clientes.data() + qsizetype(c) * 275, 25, "CLIENTE " + QByteArray::number(c + 1));
    escribe(kev + "clientes.d2", clientes);
    escribe(kev + "constant.dat", valores({32700, 0, 1999}));
    escribe(kev + "reservas.dat", libroReservas(casillas));
    escribe(kev + "menu.dat", menu(1999));
    escribe(kev + "tlaf.dat", valores({0, 1}));
}

} // namespace banco
