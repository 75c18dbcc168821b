#include "listing.h"

#include "platform/codec.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

const QString TextoRegla = QStringLiteral(
    " 1...5...10...15...20...25...30...35...40...45...50...55...60...65...70...75...80...85...90...95..100..105."
    ".110..115..120..125..130");

QString ArchivoVisor(const QString &nombre) {
    const QString carpeta = qEnvironmentVariable(VariableIntercambio);
    if (carpeta.isEmpty()) return QDir::current().filePath(nombre);
    return QDir(carpeta).filePath(nombre);
}

TextoListado CargaListado(const QString &ruta, const std::function<void(double)> &progreso) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!f.exists()) throw ErrorSistema(ErrNoEncontrado, ruta);
        throw ErrorSistema(ErrAccesoRuta, ruta);
    }
    const qint64 largo = f.size();
    if (largo <= 0) return TextoListado::deBytes(f.readAll()); // empty, or not a plain file
    // Read in blocks into one buffer, so that a progress window can follow the share read (the window
    // decides how often it redraws).
    constexpr qint64 Bloque = qint64(64) << 10;
    QByteArray b(largo, Qt::Uninitialized);
    qint64 hecho = 0;
    while (hecho < largo) {
        const qint64 n = f.read(b.data() + hecho, std::min(Bloque, largo - hecho));
        if (n < 0) throw ErrorSistema(ErrES, ruta);
        if (n == 0) break; // the file got shorter meanwhile
        hecho += n;
        if (progreso && hecho < largo) progreso(double(hecho) / double(largo));
    }
    b.truncate(hecho);
    if (progreso) progreso(1.0);
    return TextoListado::deBytes(std::move(b));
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

void GrabaTextoListado(const QString &ruta, const QStringList &lineas) {
    QStringList filas;
    filas.reserve(lineas.size());
    for (const QString &l : lineas) filas << sinControles(l);
    GrabaRespuesta(ruta, filas);
}

void GrabaRespuestaBytes(const QString &ruta, const QByteArray &b) {
    // A new file beside the old one, written in one go and renamed over it: a reader finds the old file
    // or the new one, whole. No sync to the disk: an exchange file lies in its program's private folder
    // and never outlives the program (the sync of a long listing cost a sixth of its whole making).
    QTemporaryFile f(ruta + QStringLiteral(".XXXXXX"));
    if (!f.open())
        throw ErrorSistema(QFileInfo(QFileInfo(ruta).path()).isDir() ? ErrAccesoRuta : ErrRutaNoEncontrada, ruta);
    if (f.write(b) != b.size() || !f.flush()) throw ErrorSistema(ErrDiscoLleno, ruta);
    if (::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(ruta).constData()) != 0)
        throw ErrorSistema(ErrES, ruta);
    f.setAutoRemove(false); // it has become the answer
}

void GrabaBorrados(const QStringList &lineas, const QStringList &lugares) {
    // The places go first, so that they are there when borra is.
    GrabaRespuesta(ArchivoVisor(ArchivoFilasBorra), lugares.size() == lineas.size() ? lugares : QStringList());
    GrabaRespuesta(ArchivoVisor(QStringLiteral("borra")), lineas);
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
    const TextoListado l = TextoListado::deBytes(f.readAll());
    QStringList out;
    out.reserve(l.size());
    for (qsizetype i = 0; i < l.size(); ++i) out << l.texto(i).mid(1);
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
    QString s = Mayusculas(nombre);
    for (const Fila &f : tabla) {
        if (!s.contains(QLatin1String(f.palabra))) continue;
        const QString grupo = QLatin1String(f.grupo);
        const qsizetype i = s.indexOf(grupo);
        if (i < 0) continue;
        s.replace(i, f.cuenta, grupo.left(1) + QChar(0x00D1));
    }
    return s;
}
