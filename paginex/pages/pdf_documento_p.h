#pragma once
// The object layer of the PDF writer: numbered objects written once, in order, to a buffered
// output; Flate-compressed streams; the shared resources (fonts, images, hatch patterns); the
// page tree, document information and cross-reference table at the end.

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

class QIODevice;
class QImage;

namespace pgx::pdf {

class FontePdf;

// Operator and object text. Numbers are written without locale and followed by one space, so
// that operators can follow them directly.
class TextoPdf {
public:
    QByteArray b;

    TextoPdf &operator<<(const char *s) { return poe(s, qsizetype(std::strlen(s))); }
    TextoPdf &operator<<(QByteArrayView s) { return poe(s.data(), s.size()); }
    TextoPdf &operator<<(const QByteArray &s) { return poe(s.constData(), s.size()); }
    TextoPdf &operator<<(char c) { return poe(&c, 1); }
    // `v` rounded to `casas` decimals (at most 6), trailing zeros left out.
    TextoPdf &numero(double v, int casas = 2);
    TextoPdf &inteiro(qint64 v);
    // "n 0 R ".
    TextoPdf &ref(int objeto);
    // A glyph id as four hex digits, without the angle brackets.
    TextoPdf &hex4(quint32 v);
    // A name object ("/Name") with the characters outside printable ASCII and the delimiters
    // escaped as #xx.
    TextoPdf &nome(QByteArrayView nome);
    // A text string: a literal for printable ASCII, UTF-16BE with a byte order mark otherwise.
    TextoPdf &textoString(const QString &s);
    void clear() { b.clear(); }

    // Appends n bytes. Operators are written a few bytes at a time, millions of times in a long
    // report: this stays inline, where QByteArray::append takes its general insertion path.
    TextoPdf &poe(const char *s, qsizetype n)
    {
        if (n <= 0)   // an empty view may have no data pointer at all
            return *this;
        const qsizetype tamanho = b.size();
        if (b.capacity() - tamanho < n)
            b.reserve(std::max(2 * b.capacity(), tamanho + n));
        b.resize(tamanho + n);
        std::memcpy(b.data() + tamanho, s, size_t(n));
        return *this;
    }
};

// zlib deflate with one reused state: the pages of a long report compress one after another.
class Compressor {
public:
    Compressor();
    ~Compressor();
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;
    // The zlib stream of `dados`; valid until the next call. Empty when zlib fails.
    QByteArrayView compacta(QByteArrayView dados);

private:
    struct Estado;
    std::unique_ptr<Estado> m_z;
    QByteArray m_saida;
};

// Hatch styles drawn as tiling patterns.
enum class Hachura { Horizontal, Vertical, Cruz, DiagonalSobe, DiagonalDesce, DiagonalCruz };

class DocumentoPdf {
public:
    // Objects 1 to 4 are the catalog, the page tree, the shared resources and the information.
    static constexpr int kCatalogo = 1, kPaginas = 2, kRecursos = 3, kInfo = 4;

    // Writes the header at once; pages are `pagina` points.
    DocumentoPdf(QIODevice &saida, QSizeF pagina);
    ~DocumentoPdf();

    QSizeF tamanhoPagina() const { return m_pagina; }
    int novoObjeto();
    // Starts object `n` at the current offset; the caller writes its body into saida().
    TextoPdf &abreObjeto(int n);
    void fechaObjeto();
    // Object `n` as a stream: the extra dictionary entries, then the data (compressed).
    void stream(int n, QByteArrayView dicionario, QByteArrayView dados);
    // One page with its content stream (uncompressed operators).
    void pagina(QByteArrayView conteudo);

    // The resource numbers (/F<n>, /Im<n>, /P<n>) of the fonts, images and patterns.
    FontePdf &fonte(const QRawFont &bruta);
    int imagem(const QImage &imagem);
    int padrao(Hachura h);

    // Writes what is left and the trailer; false when something failed to write.
    bool finaliza(const QString &titulo, const QString &criador);
    bool falhou() const { return !m_erro.isEmpty(); }
    QString erro() const { return m_erro; }

private:
    void escoa(bool tudo);

    QIODevice &m_disp;
    QSizeF m_pagina;
    TextoPdf m_saida;
    qint64 m_escritos = 0;           // bytes already handed to the device
    std::vector<qint64> m_posicoes;  // object number -> offset, -1 until written
    QString m_erro;
    Compressor m_compressor;
    std::vector<int> m_paginas;

    std::vector<std::unique_ptr<FontePdf>> m_fontes;
    // The raw fonts already seen (same font engine = same font), then their font programs
    // (digest of the tables that identify one).
    std::vector<std::pair<QRawFont, FontePdf *>> m_porBruta;
    QHash<QByteArray, FontePdf *> m_porPrograma;
    QHash<QByteArray, int> m_imagens;   // content digest -> resource number
    std::vector<int> m_objImagens;      // resource number - 1 -> object
    int m_padroes[6] = {};             // object of each hatch, 0 when unused
};

} // namespace pgx::pdf
