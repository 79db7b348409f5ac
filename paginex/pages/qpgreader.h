#pragma once
// QpgReader: reads a saved QPG page file back (for dump, view and convert). Every position,
// length and record is checked against the file before it is used, so a damaged or hostile
// file gives a clear error, never a read outside the file. A file on disk is read through a
// small window that follows the pages, so memory stays flat whatever the file's length.

#include "paginex/pages/pgxitem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace pgx {

// The 104-byte header, field by field.
struct QpgCabecalho {
    QByteArray Signature;
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    qint32 PageIni = 0, PageFin = 0, PaperSize = 0;
    qint32 PrinterNamePos = 0, PrinterNameLen = 0;
    qint32 FontListPos = 0, FontListLen = 0;
    qint32 PageTablePos = 0, PageTableLen = 0;
    qint16 Unicode = 0, FullPaper = 0;
    double PaperWidth = 0, PaperHeight = 0;
    qint16 UserPaper = 0;
    qint32 Orientation = 0, FirstPagePos = 0;
};

// A saved record: the item's fields (PageNo = the page's number; a line keeps X1..Y2 in
// X..Height), where it lies, and its text decoded.
struct QpgItem {
    PgxItem item;
    qint32 Position = 0;
    qint32 NextPos = 0;
    qint32 ImageLength = 0, ImagePos = 0;
    QString Text;
};

class QpgReader {
public:
    // Opens the file; false with erro() when it cannot be read or its header and tables are bad.
    bool abre(const QString &caminho);
    // The same over bytes in memory.
    bool abreDados(QByteArray dados);
    QString erro() const { return m_erro; }

    const QpgCabecalho &cabecalho() const { return m_cab; }
    bool unicode() const { return m_cab.Unicode != 0; }
    const QString &nomeImpressora() const { return m_impressora; }
    const QStringList &fontes() const { return m_fontes; }
    // Saved pages: index 0 is page PageIni.
    qint32 paginas() const { return static_cast<qint32>(m_tabela.size()); }
    const std::vector<qint32> &tabelaDePaginas() const { return m_tabela; }
    // The records of page `indice` (from 0) in file order; false with erro() on a bad record.
    bool lePagina(qint32 indice, std::vector<QpgItem> &itens);
    // The embedded picture file of a picture record (already checked to lie in the file); empty
    // when it cannot be read. Valid until the next call on the reader.
    QByteArrayView imagem(const QpgItem &item);

private:
    bool valida();
    bool falha(const QString &texto);
    bool leRegistro(qint64 pos, qint64 fim, QpgItem &saida);
    bool cabe(qint64 pos, qint64 tamanho) const { return pos >= 1 && tamanho >= 0 && pos - 1 + tamanho <= m_tamanho; }
    // The n bytes at position pos (from 1), which cabe(); null when the file cannot be read.
    // Valid until the next call.
    const char *bytes(qint64 pos, qint64 n);
    bool falhaLeitura();

    std::unique_ptr<QFile> m_arquivo;
    QByteArray m_copia;           // the bytes when opened from memory
    qint64 m_tamanho = 0;
    QByteArray m_janela;          // from a file: the bytes [m_janelaInicio, + size) read last
    qint64 m_janelaInicio = 0;
    QByteArray m_imagem;
    QString m_erro;
    QpgCabecalho m_cab;
    QString m_impressora;
    QStringList m_fontes;
    std::vector<qint32> m_tabela;
};

} // namespace pgx
