#include "listing.h"

#include "platform/codec.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

const QString TextoRegla = QStringLiteral(
    " 1...5...10...15...20...25...30...35...40...45...50...55...60...65...70...75...80...85...90...95..100..105."
    ".110..115..120..125..130");

QString ArchivoVisor(const QString &nombre) {
    const QString carpeta = qEnvironmentVariable(VariableIntercambio);
    if (carpeta.isEmpty()) return QDir::current().filePath(nombre);
    return QDir(carpeta).filePath(nombre);
}

Listado ListadoDeBytes(const QByteArray &b) {
    Listado l;
    // One line per 40 bytes is a fair guess for a listing; the list grows past it when needed.
    l.renglones.reserve(b.size() / 40 + 1);
    const char *p = b.constData();
    const qsizetype n = b.size();
    qsizetype ini = 0;
    qsizetype mejorIni = 0;
    while (ini < n) {
        const char *nl = static_cast<const char *>(memchr(p + ini, '\n', size_t(n - ini)));
        const qsizetype fin = nl ? nl - p : n;
        const qsizetype corte = (fin > ini && p[fin - 1] == '\r') ? fin - 1 : fin;
        const int largo = int(corte - ini);
        QString item;
        item.resize(largo + 1);
        QChar *d = item.data();
        d[0] = u' ';
        bool ascii = true;
        for (int i = 0; i < largo; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[ini + i]);
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            d[i + 1] = QChar(c);
        }
        if (!ascii) item = u' ' + deCp1252(p + ini, largo);
        if (largo > l.largoMaximo) {
            l.largoMaximo = largo;
            mejorIni = ini;
        }
        l.renglones.append(std::move(item));
        ini = fin + 1;
    }
    if (l.largoMaximo > 0) l.lineaMasLarga = l.renglones.isEmpty() ? QString() : deCp1252(p + mejorIni, l.largoMaximo);
    return l;
}

Listado CargaListado(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!f.exists()) throw ErrorSistema(ErrNoEncontrado, ruta);
        throw ErrorSistema(ErrAccesoRuta, ruta);
    }
    return ListadoDeBytes(f.readAll());
}

QString ReglaPara(int largo) {
    const int l = largo < 128 ? largo + 2 : largo;
    return TextoRegla.left(std::max(0, l));
}

PedidoVisor PedidoDeLinea(const QString &linea, const QString &borrar, const QString &editar, const QString &elegir) {
    PedidoVisor p;
    if (!borrar.isEmpty() && linea.contains(borrar)) {
        p.modo = ModoVisor::Borrar;
        p.boton = borrar;
        p.colorEtiqueta = 0x0000FF;
        const qsizetype coma = linea.indexOf(',');
        p.mensajeBorrado = coma < 0 ? linea : linea.mid(coma + 1);
    }
    if (!editar.isEmpty() && linea.contains(editar)) {
        p.modo = ModoVisor::Editar;
        p.boton = editar;
        p.colorEtiqueta = 0x00FFFF;
    }
    if (linea.contains(QStringLiteral("ver"))) {
        p.modo = ModoVisor::Elegir;
        p.boton = elegir;
        p.colorEtiqueta = 0x00FF00;
    }
    return p;
}

int PasoLetra(int tamano, QChar tecla) {
    if (tecla == u'+' && tamano < 16) return tamano + 1;
    if (tecla == u'-' && tamano > 6) return tamano - 1;
    return tamano;
}

void GrabaRespuesta(const QString &ruta, const QStringList &lineas) {
    QByteArray b;
    for (const QString &l : lineas) b += aCp1252(l) + "\r\n";
    GrabaRespuestaBytes(ruta, b);
}

void GrabaRespuestaBytes(const QString &ruta, const QByteArray &b) {
    QSaveFile f(ruta);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        throw ErrorSistema(QFileInfo(QFileInfo(ruta).path()).isDir() ? ErrAccesoRuta : ErrRutaNoEncontrada, ruta);
    }
    if (f.write(b) != b.size() || !f.flush()) {
        f.cancelWriting();
        throw ErrorSistema(ErrDiscoLleno, ruta);
    }
    if (!f.commit()) throw ErrorSistema(ErrES, ruta);
}

void CreaRespuesta(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::Append))
        throw ErrorSistema(QFileInfo(QFileInfo(ruta).path()).isDir() ? ErrAccesoRuta : ErrRutaNoEncontrada, ruta);
}

qint64 LargoRespuesta(const QString &ruta) {
    const QFileInfo fi(ruta);
    return fi.exists() ? fi.size() : -1;
}

QStringList LeeRespuesta(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const Listado l = ListadoDeBytes(f.readAll());
    QStringList out;
    out.reserve(l.renglones.size());
    for (const QString &r : l.renglones) out << r.mid(1);
    return out;
}

QString ArreglaAcentos(const QString &nombre) {
    struct Fila {
        const char *palabra, *grupo;
        int cuenta;
    };
    // The search group starts with the letter before the one that stands for the "Ñ".
    static const Fila tabla[] = {{"ESPANIA", "ANI", 3}, {"ESPANA", "ANA", 2}, {"MUNOZ", "UNO", 2},
                                 {"PENA", "ENA", 2},    {"PEQUENO", "ENO", 2}, {"MONTANA", "ANA", 2}};
    QString s = nombre.toUpper();
    for (const Fila &f : tabla) {
        if (!s.contains(QLatin1String(f.palabra))) continue;
        const QString grupo = QLatin1String(f.grupo);
        const qsizetype i = s.indexOf(grupo);
        if (i < 0) continue;
        s.replace(i, f.cuenta, grupo.left(1) + QChar(0x00D1));
    }
    return s;
}
