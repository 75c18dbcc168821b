#pragma once
// The printer as the system drives it: a current position, a font, a text colour, lines and boxes, in
// twips. The real one prints through QPrinter; tests install a recording one.
#include "base/colors.h"
#include "platform/errors.h"

#include <QColor>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QListWidget;
#include <memory>

// Why a job could not print: no printer to print on, a printer (or file) that refused the job, a print
// queue that refuses jobs, is stopped or no longer exists, a print server that does not answer or does not
// run, or no print library to ask it with. Incierto: the server's answer did not come in time after the
// job's whole file went out, so the job may print; ServidorCaido: the server went away then, the same. The
// last three come after the job was sent: it waits in the queue, held or behind a stopped printer (it
// prints once released or mended), or the queue aborted it (nothing prints).
enum class FalloImpresora {
    Ninguno,
    SinImpresora,
    Rechazada,
    NoAcepta,
    Detenida,
    NoExiste,
    NoResponde,
    SinServidor,
    SinBiblioteca,
    Incierto,
    ServidorCaido, // the server went away after the job's whole file went out
    TrabajoRetenido,
    TrabajoDetenido,
    TrabajoAbortado,
};

// What the operator reads when a job fails ('destino': the printer's name or the file), with advice that
// the command can follow: only a command with a print dialog can print to a file instead. 'detalle': the
// print system's own words, when it gives them; 'trabajo': the job's number in its queue, for a job that
// waits there (held, or behind a stopped printer), which is never told to be printed again.
QString mensajeImpresion(FalloImpresora fallo, const QString &destino, bool conDialogo = true,
                         const QString &detalle = {}, int trabajo = 0);

// A printer failure. The operator has been told once (texts 3300-3303, 3470-3472, 3540-3564) when it is thrown; every later
// output of the same job throws it again without drawing, until the job ends.
class ErrorImpresora : public ErrorSistema {
public:
    ErrorImpresora(FalloImpresora fallo, const QString &destino);
    FalloImpresora fallo() const { return fallo_; }

private:
    FalloImpresora fallo_;
};

class Impresora {
public:
    virtual ~Impresora() = default;

    QString FontName = "Arial";
    double FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    int ForeColor = 0;
    double CurrentX = 0, CurrentY = 0;
    // The job's name in the print system (its queue, a PDF's title): the document's title, set before
    // the print dialog and the job's first output (nombraTrabajo). The file that the print dialog
    // proposes is named after it, made a name that can be written (NombreArchivoDocumento).
    QString DocName;
    // The job went through the print dialog (dialogoImprimir), which can print to a file instead.
    bool ConDialogo = false;

    virtual QString DeviceName() const = 0;
    virtual double ScaleWidth() const = 0;  // printable width, twips
    virtual double ScaleHeight() const = 0; // printable height, twips
    virtual QStringList Fonts() const = 0;
    virtual double TextWidth(const QString &texto) const;
    virtual double TextHeight(const QString &texto) const;

    // Print: the text at the current position, then the start of the next line.
    void Print(const QString &texto);
    // The text at the current position; the position stays on the line after it (Print with ";").
    void PrintSigue(const QString &texto);
    virtual void Line(double x1, double y1, double x2, double y2, int color, bool caja, bool llena);
    // A picture stretched into the box (x1, y1)-(x2, y2).
    void PaintPicture(const QImage &imagen, double x1, double y1, double x2, double y2);
    virtual void NewPage();
    // Ends the job: true when one had begun and was handed over whole (else the operator was told).
    virtual bool EndDoc();
    virtual void KillDoc() {}
    // The current job failed (the operator was told); its outputs throw until it ends.
    bool trabajoFallido() const { return fallido_; }
    // A job has begun (its first output) and not ended.
    bool trabajoAbierto() const { return abierto_; }

protected:
    // The job's start, at its first output: Ninguno when the printer takes it.
    virtual FalloImpresora abreTrabajo() { return FalloImpresora::Ninguno; }
    // Where the job goes, for the operator: the printer's name or the file.
    virtual QString destino() const { return DeviceName(); }
    // Ends the job on paper: Ninguno when the printer took it.
    virtual FalloImpresora cierraTrabajo() { return FalloImpresora::Ninguno; }
    virtual void dibujaImagen(const QImage &imagen, double x1, double y1, double x2, double y2) = 0;
    // Tells the operator and fails the job: every output until its end throws.
    [[noreturn]] void falla(FalloImpresora f);

    virtual void dibujaTexto(double x, double y, const QString &texto) = 0;
    virtual void dibujaCaja(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) = 0;
    virtual void paginaNueva() = 0;
    virtual void terminaDocumento() = 0;

private:
    // Before every output: the job starts here, and a failed one throws again.
    void salida();
    bool abierto_ = false, fallido_ = false;
    FalloImpresora fallo_ = FalloImpresora::Ninguno;
};

// What a recording printer keeps of each operation, for tests and previews.
struct OperacionImpresa {
    enum Tipo { Texto, Caja, Linea, Pagina, Fin, Imagen } tipo;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    QString texto;
    QString fuente;
    double tamano = 0;
    bool negrita = false, cursiva = false;
    int color = 0;
    bool llena = false;
};

class ImpresoraRegistro : public Impresora {
public:
    ImpresoraRegistro(QString nombre = "Registro", double ancho = 11000, double alto = 15500,
                      QStringList fuentes = {"Arial", "Courier New"});
    QString DeviceName() const override { return nombre_; }
    double ScaleWidth() const override { return ancho_; }
    double ScaleHeight() const override { return alto_; }
    QStringList Fonts() const override { return fuentes_; }
    std::vector<OperacionImpresa> operaciones;
    QStringList textos() const; // every printed text in order
    QStringList trabajos;       // the DocName of each job, taken at its first output
    // A test's printer that fails: with no printer, or refusing every job at its start.
    FalloImpresora fallaAlEmpezar = FalloImpresora::Ninguno;

protected:
    FalloImpresora abreTrabajo() override;
    void dibujaImagen(const QImage &imagen, double x1, double y1, double x2, double y2) override;
    void dibujaTexto(double x, double y, const QString &texto) override;
    void dibujaCaja(double x1, double y1, double x2, double y2, int color, bool caja, bool llena) override;
    void paginaNueva() override;
    void terminaDocumento() override;

private:
    QString nombre_;
    double ancho_, alto_;
    QStringList fuentes_;
};

// A print command from its start to its end. The windows run while it waits (for the print server, between
// lines), so a second print may be asked for meanwhile (a print with a stop of its own lets the operator's
// keys and clicks through): it is refused and the operator told, and the first one's printer stays.
// 'refusada()' holds for the second one, which then returns at once.
class ImpresionEnCurso {
public:
    ImpresionEnCurso();
    ~ImpresionEnCurso();
    ImpresionEnCurso(const ImpresionEnCurso &) = delete;
    ImpresionEnCurso &operator=(const ImpresionEnCurso &) = delete;
    bool refusada() const { return !propia_; }

private:
    bool propia_;
};
// Whether a print command runs now.
bool hayImpresionEnCurso();

// The printer of the system's own jobs: WIN.INI's [Windows] device= when it names an existing printer,
// the default printer otherwise. A test may install its own; empty restores the real one.
Impresora &impresora();
// Whether the job under way has taken its printer already (impresora() takes it when none is).
bool impresoraTomada();
void fijaImpresora(std::function<std::unique_ptr<Impresora>()> fabrica);
// A printer that prints to a PDF file (used by tests and by "print to file"), on pages of the given
// size (the default one when none is given).
std::unique_ptr<Impresora> impresoraPdf(const QString &archivoPdf, const QPageSize &pagina = QPageSize());
// Ends the current job (EndDoc) and forgets the printer, so the next job starts a new document. true when
// the job was handed over whole (the printer, or the print queue, took it).
bool terminaImpresion();
// The printers the print system offers (QPrinterInfo, asked as the printer is made): a test may set the
// list (empty function: the real one). With none, the system's own jobs have no printer, and the print
// dialog offers a PDF file.
void fijaImpresorasInstaladas(std::function<QStringList()> lista);
// Names the next job after its document (blanks runs made one, at most 200 characters); an empty title
// names it after the program. Every job starts here, on the printer as the settings name it: what an
// earlier print dialog chose for a job that never began is forgotten.
void nombraTrabajo(const QString &titulo);
// Names it after the listing a list shows (its first line with more than blanks).
void nombraTrabajo(const QListWidget *lista);

// The print dialog where the system shows one: copies and cancel. false when cancelled: the printer is
// then forgotten, so nothing chosen or proposed in the dialog reaches a later job. The file it proposes
// for a PDF is named after the job, as a name that can be written.
bool dialogoImprimir(int &copias);
void fijaDialogoImprimir(std::function<bool(int &)> dialogo);
// The handlers of Qt's print dialog that ask the server unbounded (its printer list's, its properties
// button's) and that the print dialog takes over, as Qt names them: those not found (empty when all were).
QStringList sinTomarDelDialogo();

// Shared printing procedures.
void FijaFuente(const QString &nombre, double tamano, bool negrita, bool cursiva, int color);
void ImprimeTitulo(float &tamano, QString &titulo, QString &subtitulo, double &color);
// A line without a heading band's mark prints from CurrentX in pieces that fit the paper (PartesQueCaben).
void ImprimeRenglon(QString &renglon, float &tamano, double &indiceColor);
// A line printed from CurrentX in the printer's font, cut into pieces that end inside the printable width:
// between words or fields, and only a word alone wider than the line at its last letter that fits.
QStringList PartesEnElPapel(const QString &renglon);
void FuenteImpresora();
QString LeeWinIni(const QString &seccion, const QString &clave);
void GrabaWinIni(const QString &seccion, const QString &clave, const QString &valor);
