/*
 * Implements the append-only scratch store: reserva and anexa add bytes at the end of a memory
 * buffer, descarrega moves pending bytes to disk, and le copies bytes back from the buffer or from
 * a read window over the disk part. Offsets below m_gravado are on disk and never rewritten, which
 * lets the window stay valid across appends. A write error sets a sticky flag; the offsets still
 * advance.
 */
#include "arquivoanexo.h"

#include <cstring>

namespace pgx {

namespace {
// Appends of at least this size go straight to disk when a file is open.
constexpr qsizetype kBuffer = 256 * 1024;
// Smallest disk read made to refill the window.
constexpr qsizetype kJanela = 256 * 1024;
}

ArquivoAnexo::~ArquivoAnexo()
{
    descarta();
}

bool ArquivoAnexo::abre(const QString &caminho)
{
    descarta();
    auto f = std::make_unique<QFile>(caminho);
    // Truncate empties an existing file. On failure m_arquivo stays null, and every later append
    // stays in memory.
    if (!f->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_arquivo = std::move(f);
    return true;
}

void ArquivoAnexo::descarta()
{
    if (m_arquivo) {
        m_arquivo->close();
        m_arquivo->remove();
        m_arquivo.reset();
    }
    m_buffer = QByteArray();
    m_janela = QByteArray();
    m_usado = 0;
    m_gravado = 0;
    m_janelaInicio = 0;
    m_falhou = false;
}

// With a file, flushing first brings m_usado to 0, so the buffer needs only n bytes. Growth
// doubles from at least 256 KiB: an empty buffer needing 300 KiB goes 256 KiB, then 512 KiB.
void ArquivoAnexo::abreEspaco(qsizetype n)
{
    // With a file, pending bytes go to disk; in memory the block grows geometrically.
    if (m_arquivo && m_usado > 0)
        descarrega();
    const qsizetype precisa = m_usado + n;
    if (precisa > m_buffer.size()) {
        qsizetype novo = std::max<qsizetype>(m_buffer.size() * 2, kBuffer);
        while (novo < precisa)
            novo *= 2;
        m_buffer.resize(novo);
    }
}

void ArquivoAnexo::anexa(const char *dados, qsizetype n)
{
    if (n <= 0)
        return;
    // Pending bytes are flushed first so the large block lands after them; m_gravado advances even
    // when the write fails.
    if (m_arquivo && n >= kBuffer) {
        descarrega();
        if (!m_arquivo->seek(m_gravado) || m_arquivo->write(dados, n) != n)
            m_falhou = true;
        m_gravado += n;
        return;
    }
    std::memcpy(reserva(n), dados, static_cast<size_t>(n));
}

bool ArquivoAnexo::descarrega()
{
    if (!m_arquivo || m_usado == 0)
        return !m_falhou;
    if (!m_arquivo->seek(m_gravado) || m_arquivo->write(m_buffer.constData(), m_usado) != m_usado)
        m_falhou = true;
    m_gravado += m_usado;
    m_usado = 0;
    return !m_falhou;
}

bool ArquivoAnexo::le(qint64 offset, qsizetype n, char *destino) const
{
    if (offset < 0 || n < 0 || offset + n > tamanho())
        return false;
    if (n == 0)
        return true;
    // Without a file m_gravado stays 0, so every read is served here.
    if (offset >= m_gravado) {   // still in the write buffer (or all in memory)
        std::memcpy(destino, m_buffer.constData() + (offset - m_gravado), static_cast<size_t>(n));
        return true;
    }
    if (offset + n > m_gravado) {
        // Straddles disk and buffer: push the buffer out first.
        if (!const_cast<ArquivoAnexo *>(this)->descarrega())
            return false;
    }
    if (offset < m_janelaInicio || offset + n > m_janelaInicio + m_janela.size()) {
        // Reads at least the window size, clipped at m_gravado, because the window covers only the
        // disk part.
        const qint64 ate = std::min<qint64>(m_gravado, offset + std::max<qsizetype>(n, kJanela));
        m_janela.resize(static_cast<qsizetype>(ate - offset));
        m_janelaInicio = offset;
        if (!m_arquivo->seek(offset)
            || m_arquivo->read(m_janela.data(), m_janela.size()) != m_janela.size()) {
            m_janela.clear();
            return false;
        }
    }
    std::memcpy(destino, m_janela.constData() + (offset - m_janelaInicio), static_cast<size_t>(n));
    return true;
}

} // namespace pgx
