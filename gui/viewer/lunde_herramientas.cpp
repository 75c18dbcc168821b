// The tools of the viewer's main window: search and its history, the ruler and the column markers,
// sort, restore, remove and copy, the chart of a column, printing, saving and the export.
#include "base/colors.h"
#include "base/geometry.h"
#include "base/window.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "reservations/controls.h"
#include "shared/dialogs.h"
#include "shared/file_picker.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "viewer/columnas.h"
#include "viewer/export.h"
#include "viewer/grafico.h"
#include "viewer/guardado.h"
#include "viewer/lunde.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr int Rojo = 0x0000FF, Blanco = 0xFFFFFF;

// A plain message box with an OK button and no title of its own.
void cajaSimple(const QString &texto) {
    QMessageBox caja(QMessageBox::NoIcon, QString(), texto, QMessageBox::Ok);
    ejecutaModal(&caja);
}

// Hides the list while a command walks or rebuilds it, with the busy flag set.
class Ocupada {
public:
    // Each command that walks or rebuilds the list wraps that work in a block holding one of
    // these. The destructor shows the list again even when the block is left by an exception, as
    // in the save's write step. It leaves Ocupado at 0 whatever it held before.
    explicit Ocupada(Lunde &w) : w_(w) {
        w_.Ocupado = 1;
        w_.List1->hide();
    }
    ~Ocupada() {
        w_.Ocupado = 0;
        w_.List1->show();
    }

private:
    Lunde &w_;
};
} // namespace

// --- Search ---

void Lunde::Combo1_GotFocus() {
    // The whole text is selected, so typing replaces the last search term instead of adding to it.
    Combo1->lineEdit()->selectAll();
    Buscador.alEnfocarCaja();
}

// An empty box skips the history but still searches on with whatever text Buscador already holds.
// A term that Historial.agrega accepts goes into the combo at the index the history gave it, so
// the combo's order follows Historial.entradas(). HistorialCambiado records that the history
// differs from the one read at load.
void Lunde::Combo1_Enter() {
    const QString t = Combo1->currentText();
    if (!t.isEmpty()) {
        if (Historial.agrega(t)) {
            HistorialCambiado = true;
            Combo1->hide();
            const int pos = int(Historial.entradas().indexOf(t));
            Combo1->insertItem(pos, t);
            Combo1->show();
        }
        Combo1->setEditText(t);
        Buscador.tomaTexto(t);
    }
    BuscaSiguiente();
}

void Lunde::Command4_Click() { Combo1->setFocus(); }

// Unlike Enter, this takes the box's text without touching the history and calls sigue() before
// searching, so the search goes on from the last hit.
void Lunde::Command14_Click() {
    Buscador.tomaTexto(Combo1->currentText());
    Buscador.sigue();
    BuscaSiguiente();
}

// Nothing changes unless the pass ran. All deselections go into one QItemSelection and are applied
// once. desmarcaUltimo is a single row. desmarcaDesde..desmarcaHasta is a range, and it is empty
// when Hasta is below Desde. The cursor moves with NoUpdate, so moving it selects nothing; only
// the found row is added. Scrolling waits until the list is shown again.
void Lunde::BuscaSiguiente() {
    const Busqueda::Pasada p = Buscador.buscaSiguiente(Modelo->vista());
    if (!p.ejecutada) return;
    Ocupado = 1;
    List1->hide();
    QItemSelectionModel *sel = List1->selectionModel();
    QItemSelection quita;
    if (p.desmarcaUltimo >= 0) quita.select(Modelo->index(p.desmarcaUltimo), Modelo->index(p.desmarcaUltimo));
    if (p.desmarcaHasta >= p.desmarcaDesde)
        quita.select(Modelo->index(p.desmarcaDesde), Modelo->index(p.desmarcaHasta));
    if (!quita.isEmpty()) sel->select(quita, QItemSelectionModel::Deselect);
    if (p.cursor >= 0) sel->setCurrentIndex(Modelo->index(p.cursor), QItemSelectionModel::NoUpdate);
    if (p.hallada >= 0) sel->select(Modelo->index(p.hallada), QItemSelectionModel::Select);
    Label6->setText(p.cuenta);
    Ocupado = 0;
    List1->show();
    if (p.cursor >= 0) List1->scrollTo(Modelo->index(p.cursor));
    if (p.hallada >= 0) muestraColumnas(p.columna, p.largo);
    List1->setFocus();
}

// Columns become pixels through the width of one "x", so this holds for the fixed-pitch fonts
// anchoTexto assumes. Example: an "x" 8 wide, columna 100 and largo 5 give desde 800 and hasta
// 840. With 400 visible and the bar at 0, the hit is out of view. It is 40 wide, not over 300, so
// the target is 800 - 100 = 700, clamped to the bar's range.
void Lunde::muestraColumnas(qsizetype columna, qsizetype largo) {
    // Pixels from the start of the lines' text, against what the list shows of them.
    QScrollBar *barra = List1->horizontalScrollBar();
    const double ancho = anchoTexto(QStringLiteral("x"));
    const double desde = double(columna) * ancho, hasta = double(columna + largo) * ancho;
    // This is the same inset origenTexto uses for an item's text, taken off the visible width.
    const int margen = List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List1) + 1;
    const int visible = List1->viewport()->width() - margen;
    const int valor = barra->value();
    if (desde >= valor && hasta <= valor + visible) return; // already in view: the list stays put
    // The text found a quarter of the width in from the left, with what stands before it; a text
    // wider than the list shows from its start.
    const double objetivo = hasta - desde > 0.75 * visible ? desde : desde - 0.25 * visible;
    barra->setValue(std::clamp(int(std::lround(objetivo)), barra->minimum(), barra->maximum()));
}

void Lunde::correDeLado(int sentido) {
    // One character at a time, as the ruler counts them.
    QScrollBar *barra = List1->horizontalScrollBar();
    // The step is one rounded character width, and at least 1, so a very small font still moves
    // the lines. The scroll bar keeps the new value within its range.
    const int paso = std::max(1, int(std::lround(anchoTexto(QStringLiteral("x")))));
    barra->setValue(barra->value() + sentido * paso);
}

// --- Ruler and markers ---

bool Lunde::modoMarcas() const { return colorFondo(Text2) == Rojo; }

void Lunde::Command11_Click() {
    // This flips the ruler between the two colours. modoMarcas reads the colour back, so the
    // colour itself is the marker mode's state. Auto-fill is needed for the background colour to
    // be painted.
    ponColorFondo(Text2, modoMarcas() ? Blanco : Rojo);
    Text2->setAutoFillBackground(true);
    List1->setFocus();
}

// Four dictionary texts, with blank lines between them. MarcasUsadas is then set; export receives
// it by address together with this method.
void Lunde::MuestraInstrucciones() {
    const QString s = "\r\n\r\n";
    MuestraMensaje(LeeDiccionarioVisor(1341) + s + LeeDiccionarioVisor(1342) + s + LeeDiccionarioVisor(1343) + s +
                       LeeDiccionarioVisor(1344),
                   MensajeInformacion);
    MarcasUsadas = true;
    List1->setFocus();
}

// The first row's visual rectangle already carries the horizontal scroll offset. With no rows, the
// offset comes from the scroll bar's value. The point is mapped from the viewport into the
// window's coordinates, where the marker buttons and the ruler are placed.
double Lunde::origenTexto() const {
    // An item's text starts one focus-frame margin and a pixel inside its rectangle.
    const int margen = List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List1) + 1;
    int x = 0;
    if (Modelo->rowCount() > 0) x = List1->visualRect(Modelo->index(0)).x();
    else x = -List1->horizontalScrollBar()->value();
    return List1->viewport()->mapTo(this, QPoint(x + margen, 0)).x();
}

// The marker's x is in window coordinates, and origenTexto maps into the same ones, so the
// difference is measured from the text's first character.
double Lunde::posicionMarca(int i) const { return Command12[i]->x() - origenTexto(); }

double Lunde::anchoTexto(const QString &t) const {
    // The list's fonts are fixed-pitch: a text is as wide as its characters, without measuring it whole.
    if (QFontInfo(List1->font()).fixedPitch()) return double(t.size()) * Delegado->anchoCaracter(List1->font());
    return QFontMetricsF(List1->font()).horizontalAdvance(t);
}

// Example: base x 10 and a text origin at 50 give inicio 38. The box stays at x 10 with a left
// margin of 38. Scrolled so the origin is at -200, inicio is -212: the margin is 0 and the box
// starts at -202. The width is never less than the distance to the base box's right edge. The
// geometry and margins are set only when they differ, and the cursor goes back to 0 so the ruler's
// text shows from its start.
void Lunde::alineaRegla() {
    QRect base = reglaBase_;
    if (base.isEmpty()) base = Text2->geometry(); // before the first layout
    // A frameless line edit draws its text two pixels inside its margins.
    const int inicio = int(origenTexto()) - base.x() - 2;
    const int margen = std::max(0, inicio);
    const int x = base.x() + std::min(0, inicio);
    const int necesario = margen + 4 + QFontMetrics(Text2->font()).horizontalAdvance(Text2->text()) + 2;
    const QRect r(x, base.y(), std::max(base.right() + 1 - x, necesario), base.height());
    if (Text2->geometry() != r) Text2->setGeometry(r);
    const QMargins m = Text2->textMargins();
    if (m.left() != margen) Text2->setTextMargins(margen, m.top(), m.right(), m.bottom());
    Text2->setCursorPosition(0);
}

// --- Sort, restore, remove, copy ---

void Lunde::muestraVista() {
    // Restore and remove are enabled only while the view differs from the loaded copy.
    Command8->setEnabled(Modelo->vista().modificada());
    Command9->setEnabled(Modelo->vista().modificada());
    // Positions of the last search belong to the lines that were on show.
    Buscador.listaCambiada();
    // The first line becomes current without being selected.
    if (Modelo->rowCount() > 0)
        List1->selectionModel()->setCurrentIndex(Modelo->index(0), QItemSelectionModel::NoUpdate);
    List1->setFocus();
}

void Lunde::Ordena() {
    // The sort key is the ruler's selected columns: start s, n characters. With nothing selected,
    // a warning is shown and the list is left as it is.
    const int s = Text2->selectionStart();
    const int n = int(Text2->selectedText().size());
    if (s < 0 || n == 0) {
        MuestraMensaje(LeeDiccionarioVisor(1336) + "\r\n\r\n" + LeeDiccionarioVisor(1323), MensajeAviso);
        return;
    }
    // The ruler takes the list's point size, so the selected columns keep standing over the same
    // characters of the lines.
    QFont r = Text2->font();
    r.setPointSize(List1->font().pointSize());
    Text2->setFont(r);
    {
        Ocupada o(*this);
        Modelo->ordena(s, n);
        muestraVista();
    }
    List1->setFocus();
}

void Lunde::Restaura() {
    // This does nothing while Command8 is disabled, so it depends on muestraVista or the edit mode
    // having enabled it.
    if (!Command8->isEnabled()) return;
    {
        Ocupada o(*this);
        Modelo->restaura();
        muestraVista();
    }
    List1->setFocus();
}

void Lunde::QuitaMarcados() {
    {
        Ocupada o(*this);
        Modelo->quita(marcadas());
        muestraVista();
    }
    List1->setFocus();
}

void Lunde::CopiaMarcados() {
    if (Modelo->rowCount() == 0) return;
    QClipboard *c = QGuiApplication::clipboard();
    // The clipboard is cleared first, so a copy that yields no text leaves it empty rather than
    // holding the previous contents.
    c->clear();
    QString texto;
    {
        Ocupada o(*this);
        texto = Orden::textoCopia(Modelo->renglones(), marcadas());
        // The mouse and button copy drops the selection. The keyboard copy below keeps it and
        // moves the cursor to the first marked row.
        List1->clearSelection();
    }
    if (!texto.isEmpty()) c->setText(texto);
}

void Lunde::CopiaConTeclado() {
    if (Modelo->rowCount() == 0) return;
    QClipboard *c = QGuiApplication::clipboard();
    c->clear();
    const QList<int> filas = marcadas();
    QString texto;
    {
        Ocupada o(*this);
        texto = Orden::textoCopia(Modelo->renglones(), filas);
    }
    if (texto.isEmpty()) return;
    c->setText(texto);
    List1->selectionModel()->setCurrentIndex(Modelo->index(filas.first()), QItemSelectionModel::NoUpdate);
}

// --- Chart ---

void Lunde::GraficaColumna() {
    Grafico::Entrada e;
    e.lineas = Modelo->renglones();
    {
        Ocupada o(*this);
        e.marcadas = marcadas();
    }
    if (Modelo->rowCount() > 0)
        List1->selectionModel()->setCurrentIndex(Modelo->index(0), QItemSelectionModel::NoUpdate);
    // When the ruler has no selection, s is negative and n is forced to 0.
    e.s = Text2->selectionStart();
    e.n = e.s < 0 ? 0 : int(Text2->selectedText().size());
    // A marker stands on the list once it was dragged there (its top below the button rows).
    for (int i = 0; i < 10; ++i)
        e.marcas << (Command12[i]->y() * TwipsPorPixel > 1000 ? std::optional<double>(posicionMarca(i))
                                                               : std::nullopt);
    e.mide = [this](const QString &t) { return anchoTexto(t); };
    const Grafico::Resultado r = Grafico::armaGrafico(e);
    // The chart step can find the two chosen markers in reverse order. Only their x positions are
    // exchanged; each keeps its own y.
    if (r.intercambia) {
        Boton *a = Command12[r.marcaIzquierda], *b = Command12[r.marcaDerecha];
        const int xa = a->x();
        a->move(b->x(), a->y());
        b->move(xa, b->y());
    }
    // A chart that is not ready shows its message, and the advertencia flag chooses the message's
    // kind.
    if (r.estado != Grafico::Estado::Listo) {
        bool advertencia = false;
        const QString m = Grafico::mensaje(r, [this](int n) { return LeeDiccionarioVisor(n); }, &advertencia);
        MuestraMensaje(m, advertencia ? MensajeAdvertencia : MensajeAviso);
        return;
    }
    QList<FilaGrafico> filas;
    // A blank cell is no value: the chart draws no point for it and names it as blank.
    for (const Grafico::Fila &f : r.filas)
        filas << FilaGrafico{f.etiqueta, f.enBlanco ? std::nullopt : std::optional<double>(f.valor)};
    // The cursor goes to the last row the chart used, r.ultima.
    List1->selectionModel()->setCurrentIndex(Modelo->index(r.ultima), QItemSelectionModel::NoUpdate);
    Ocupado = 1;
    MuestraGrafico(filas, std::nullopt, std::nullopt, r.omitidas);
    Text2->setText(ReglaPara(LargoMaximo)); // its selection is lost
    Text2->setCursorPosition(0);
    Ocupado = 0;
}

// --- Printing ---

void Lunde::bloqueaComandos(bool bloquea) {
    // Only direct children that are enabled at this moment are disabled and remembered. Unblocking
    // re-enables just those, so controls that were already disabled stay disabled. Label3 and the
    // stop button are left alone. A second block before an unblock would clear the remembered
    // list, so the calls must alternate.
    if (bloquea) {
        bloqueados_.clear();
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w == Command6 || !w->isEnabled() || w == Label3) continue;
            w->setEnabled(false);
            bloqueados_ << w;
        }
        Command6->setEnabled(true);
    } else {
        for (QWidget *w : bloqueados_) w->setEnabled(true);
        bloqueados_.clear();
    }
}

// This only raises the flag. The print reads it through the state that opcionesImpresion passes by
// address.
void Lunde::Command6_Click() { Impresion.cancela = true; }

namespace {
// The callbacks capture the window by reference, so they are valid only while this window exists.
OpcionesImpresionVisor opcionesImpresion(Lunde &w) {
    OpcionesImpresionVisor o;
    o.fuente = w.NombreLetra;
    o.tamano = w.List1->font().pointSizeF();
    o.encabezado = w.EncabezadoEmpresa;
    o.encabezado2 = w.EncabezadoLinea2;
    o.estado = &w.Impresion;
    o.alEmpezar = [&w] { w.empiezaImpresion(); };
    // The stop question reads its text with the busy flag down.
    o.texto = [&w](int n) {
        w.Ocupado = 0;
        return w.LeeDiccionarioVisor(n);
    };
    return o;
}
} // namespace

void Lunde::empiezaImpresion() {
    bloqueaComandos(true);
    Command6->show();
    List1->hide();
}

void Lunde::vuelveDeImpresion() {
    Command6->hide();
    bloqueaComandos(false);
    List1->show();
    if (Modelo->rowCount() > 0)
        List1->selectionModel()->setCurrentIndex(Modelo->index(0), QItemSelectionModel::NoUpdate);
    Ocupado = 0;
}

void Lunde::Command3D1_Click() {
    ImpresionEnCurso enCurso;
    // When the guard refuses, the command does nothing at all.
    if (enCurso.refusada()) return;
    const QList<int> filas = marcadas();
    if (filas.isEmpty()) {
        Ocupado = 0;
        MuestraMensaje(LeeDiccionarioVisor(248), MensajeAviso);
        return;
    }
    const Lineas lineas = Modelo->renglones();
    ResultadoImpresionVisor r;
    try {
        // If the print throws, r keeps its default, so no row is deselected below.
        r = ImprimeMarcados(lineas, filas, opcionesImpresion(*this));
    } catch (const ErrorSistema &) {
        // A failing print step is passed over: the window goes back to idle.
    }
    // Both flags are reset whatever the print did, so the next print starts clear.
    Impresion.imprimiendo = false;
    Impresion.cancela = false;
    QItemSelection quita;
    // Only the rows that the print reports in r.impresas lose their selection.
    for (int f : r.impresas) quita.select(Modelo->index(f), Modelo->index(f));
    List1->selectionModel()->select(quita, QItemSelectionModel::Deselect);
    vuelveDeImpresion();
    List1->setFocus();
}

void Lunde::Command3D3_Click() {
    ImpresionEnCurso enCurso;
    if (enCurso.refusada()) return;
    const Lineas lineas = Modelo->renglones();
    ResultadoImpresionVisor r;
    bool impreso = false;
    try {
        r = ImprimeTodo(lineas, opcionesImpresion(*this));
        // A cancelled dialog counts as not printed. A print step that throws still counts as
        // printed.
        impreso = !r.anulada;
    } catch (const ErrorSistema &) {
        impreso = true;
    }
    Impresion.imprimiendo = false;
    Impresion.cancela = false;
    if (impreso) {
        ListadoImpreso = "1";
        // The list keeps the font the print shrank to; the scroll bar keeps its place.
        if (r.tamano > 0 && r.tamano < List1->font().pointSizeF()) {
            QFont f = List1->font();
            f.setPointSizeF(r.tamano);
            List1->setFont(f);
            // The ruler keeps standing over the same columns.
            QFont g = Text2->font();
            g.setPointSizeF(r.tamano);
            Text2->setFont(g);
        }
    }
    vuelveDeImpresion();
    // The ruler is aligned again because a smaller font moves the column positions under it.
    alineaRegla();
    List1->setFocus();
}

// --- Saving ---

void Lunde::Command3D2_Click() {
    const auto texto = [this](int n) { return LeeDiccionarioVisor(n); };
    OpcionesPregunta op;
    op.defectoAnterior = true;
    // The save goes ahead only when the answer is the text of entry 990.
    if (Pregunta(Guardado::preguntaConfirmacion(texto), "1", QString(), op) != texto(990)) {
        List1->setFocus();
        return;
    }
    const QString actual = Rutas::directorioActual();
    // The file picker comes back on each failure: an empty name, a path error, a refused
    // replacement or a failed write. The loop ends only on a cancel or after a successful save.
    for (;;) {
        PedidoArchivo p;
        p.nombreEditable = true;
        p.largoMaximo = 8;
        p.patron = "*.asc";
        p.modoDirectorio = true;
        const ResultadoArchivo a = EligeArchivo(p);
        if (!a.aprobado()) break;
        if (a.nombre.isEmpty()) {
            cajaSimple(texto(1316));
            continue;
        }
        QString ruta;
        try {
            ruta = Guardado::rutaGuardado(a.carpeta, a.nombre);
        } catch (const ErrorSistema &e) {
            cajaSimple(Guardado::mensajeError(e.numero(), a.carpeta + "\\" + a.nombre, actual, texto));
            continue;
        }
        if (Guardado::existe(a.archivos, ruta)) {
            OpcionesPregunta alerta;
            alerta.alerta = true;
            // Any answer other than entry 785's text goes back to the picker instead of
            // overwriting the file.
            if (Pregunta(Guardado::preguntaReemplazo(ruta, texto), "2", texto(786), alerta) != texto(785)) continue;
        }
        try {
            Ocupada o(*this);
            Guardado::grabaListado(ruta, Modelo->renglones());
        } catch (const ErrorSistema &e) {
            cajaSimple(Guardado::mensajeError(e.numero(), ruta, actual, texto));
            continue;
        }
        cajaSimple(Guardado::mensajeGrabado(ruta, texto));
        break;
    }
    List1->setFocus();
}

// --- Export ---

namespace {
EntradaExportacion entradaExportacion(Lunde &w) {
    EntradaExportacion e;
    e.lineas = w.Modelo->renglones();
    e.marcadas = w.marcadas();
    e.lineaMasLarga = w.Modelo->listado().lineaMasLarga();
    e.largoMaximo = w.LargoMaximo;
    for (int i = 0; i < 10; ++i)
        if (w.EstadoMarca[i] == 2) e.marcas << w.posicionMarca(i);
    e.mide = [&w](const QString &t) { return w.anchoTexto(t); };
    e.marcasUsadas = &w.MarcasUsadas;
    e.muestraInstrucciones = [&w] { w.MuestraInstrucciones(); };
    e.texto = [&w](int n) { return w.LeeDiccionarioVisor(n); };
    return e;
}
} // namespace

void Lunde::Command3D6_Click() { ExportaListado(entradaExportacion(*this), DirExcel); }

void Lunde::Command3D8_Click() { CambiaDirectorioYExporta(entradaExportacion(*this), DirExcel); }
