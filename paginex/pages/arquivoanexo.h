#pragma once
// An append-only scratch file with a write buffer and a read window. The page store keeps its
// item records and its string heap in two of these, so that a report of any length keeps memory
// flat and appending an item costs a copy into a buffer, not a system call.
// Without a file (the temporary file could not be made) the data stays in memory.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace pgx {

class ArquivoAnexo {
public:
    ArquivoAnexo() = default;
    ~ArquivoAnexo();
    ArquivoAnexo(const ArquivoAnexo &) = delete;
    ArquivoAnexo &operator=(const ArquivoAnexo &) = delete;

    // Opens (and empties) the file; false leaves the data in memory.
    bool abre(const QString &caminho);
    // Closes and deletes the file, and forgets everything written.
    void descarta();

    // Space for n more bytes at the end; the caller fills it right away.
    char *reserva(qsizetype n)
    {
        if (m_usado + n > m_buffer.size())
            abreEspaco(n);
        char *p = m_buffer.data() + m_usado;
        m_usado += n;
        return p;
    }
    void anexa(const char *dados, qsizetype n);
    qint64 tamanho() const { return m_gravado + m_usado; }

    // Copies n bytes from offset (0-based); false when they lie past the end or cannot be read.
    bool le(qint64 offset, qsizetype n, char *destino) const;
    // Writes pending bytes to disk; false when the disk refused them (the data is then lost).
    bool descarrega();
    bool falhou() const { return m_falhou; }
    QString caminho() const { return m_arquivo ? m_arquivo->fileName() : QString(); }

private:
    void abreEspaco(qsizetype n);

    std::unique_ptr<QFile> m_arquivo;
    QByteArray m_buffer;          // pending bytes [m_gravado, m_gravado + m_usado)
    qsizetype m_usado = 0;
    qint64 m_gravado = 0;         // bytes already on disk
    bool m_falhou = false;
    mutable QByteArray m_janela;  // a read window over the part on disk, which never changes
    mutable qint64 m_janelaInicio = 0;
};

} // namespace pgx
