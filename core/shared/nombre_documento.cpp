/*
 * Turns a title into a writable file name in two passes. First each character is kept, replaced by
 * "-" or blanked. Then the simplified text is copied while its UTF-8 size stays within maximo.
 */
#include "nombre_documento.h"

QString NombreArchivoDocumento(const QString &titulo, const QString &porDefecto, int maximo) {
    QString n;
    n.reserve(titulo.size());
    for (QChar c : titulo) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|')
            n += u'-';
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                 c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph ||
                 c.isSpace())
            n += u' ';
        else n += c; // surrogate halves kept together below
    }
    n = n.simplified();
    // Bounded in bytes, as file systems count; a character (or surrogate pair) is never split.
    QString corto;
    int bytes = 0;
    for (qsizetype i = 0; i < n.size(); ++i) {
        // A high surrogate with its partner after it is measured and copied as one unit, so a
        // four-byte character is kept or dropped whole.
        const qsizetype largo = n[i].isHighSurrogate() && i + 1 < n.size() ? 2 : 1;
        const int b = int(n.mid(i, largo).toUtf8().size());
        if (bytes + b > maximo) break;
        corto += n.mid(i, largo);
        bytes += b;
        i += largo - 1;
    }
    while (corto.startsWith(u'.') || corto.startsWith(u' ')) corto.remove(0, 1);
    while (corto.endsWith(u'.') || corto.endsWith(u' ')) corto.chop(1);
    // A title of only dots and blanks trims to nothing and gives porDefecto.
    return corto.isEmpty() ? porDefecto : corto;
}
