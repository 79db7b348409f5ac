/*
 * Reads, edits and writes INI files line by line, keeping comments, blank lines, spacing, line
 * ends and encoding. The constructor decodes the file as UTF-8, with or without a mark, or as
 * Windows-1252, and splits it into Linha entries, each analysed once into plain text, section or
 * key with the offset of its value. le and define find sections and keys without regard to case,
 * define edits the line list, and salva writes it back in the encoding that was read through a
 * safe-save file. A file that exists but cannot be read is marked unreadable, and salva refuses to
 * overwrite it. LeIni and GravaIni parse the file anew on each call.
 */
#include "faturon/comum/arquivoini.h"

#include "faturon/comum/pastaprograma.h"
#include "runtime/cp1252.h"
#include "runtime/safesave.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace faturon {

namespace {

bool temQuebra(const QString &t)
{
    return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
}

bool cabeEmCp1252(const QString &t)
{
    for (QChar c : t) {
        bool ok;
        rt::toCp1252(c, &ok);
        if (!ok)
            return false;
    }
    return true;
}

bool nomeValido(const QString &nome)
{
    const QString n = nome.trimmed();
    // A name may not be blank, start a comment, or hold a line break, a bracket or '=', since any
    // of these would make the written line analyse differently.
    return !n.isEmpty() && !n.startsWith(QLatin1Char(';')) && !temQuebra(nome) && !nome.contains(QLatin1Char('['))
        && !nome.contains(QLatin1Char(']')) && !nome.contains(QLatin1Char('='));
}

// Every character is a whole code point: an unpaired surrogate has no UTF-8 form.
bool semSubstitutoSolto(const QString &t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A high surrogate followed by a low one is one code point and both are skipped; any other
        // surrogate fails.
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            ++i;
        else if (t[i].isSurrogate())
            return false;
    }
    return true;
}

const QByteArray bomUtf8 = QByteArrayLiteral("\xEF\xBB\xBF");

// The text of `bytes` as UTF-8, when it is valid UTF-8.
std::optional<QString> deUtf8(QByteArrayView bytes)
{
    // ConvertInitialBom drops a leading mark; any invalid sequence sets hasError, and the caller
    // then reads the bytes as Windows-1252.
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString texto = decodificador.decode(bytes);
    if (decodificador.hasError())
        return std::nullopt;
    return texto;
}

} // namespace

ArquivoIni::Linha ArquivoIni::analisa(QString texto)
{
    Linha l;
    l.texto = std::move(texto);
    const QString &t = l.texto;
    qsizetype i = 0;
    // Leading spaces and tabs are skipped; a blank line or one starting with ';' stays plain text
    // with its text kept.
    while (i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t')))
        ++i;
    if (i == t.size() || t[i] == QLatin1Char(';'))
        return l;
    // A '[' without a closing ']' stays plain text; the section name is what lies between the
    // brackets, trimmed.
    if (t[i] == QLatin1Char('[')) {
        const qsizetype fim = t.indexOf(QLatin1Char(']'), i + 1);
        if (fim > 0) {
            l.tipo = Linha::Secao;
            l.nome = t.mid(i + 1, fim - i - 1).trimmed();
        }
        return l;
    }
    const qsizetype igual = t.indexOf(QLatin1Char('='), i);
    // For " Cor = azul", nome is "Cor" and valor is 6, the offset just after '='; a line without
    // '=', starting with '=', or with a blank name stays plain text.
    if (igual > 0) {
        l.nome = t.mid(i, igual - i).trimmed();
        if (!l.nome.isEmpty()) {
            l.tipo = Linha::Chave;
            l.valor = igual + 1;
        }
    }
    return l;
}

ArquivoIni::ArquivoIni(QString caminho) : m_caminho(std::move(caminho))
{
    try {
        QFile f(m_caminho);
        // An empty path gives an empty file, and salva later refuses to write it.
        if (m_caminho.isEmpty())
            return;
        if (!f.open(QIODevice::ReadOnly)) {
            // A missing file is simply empty and salva may create it; one that exists but cannot
            // be opened is marked unreadable so that salva will not replace it.
            m_ilegivel = f.exists();
            return;
        }
        const QByteArray bytes = f.readAll();
        QString texto;
        // Plain ASCII reads the same either way and stays Windows-1252; text with other bytes
        // is UTF-8 only when all of it decodes as UTF-8, which Windows-1252 text practically
        // never does.
        const bool comBom = bytes.startsWith(bomUtf8);
        const QByteArrayView corpo = QByteArrayView(bytes).sliced(comBom ? bomUtf8.size() : 0);
        const bool soAscii = std::all_of(corpo.begin(), corpo.end(), [](char c) { return uchar(c) < 0x80; });
        // A mark forces a UTF-8 attempt, plain ASCII skips decoding, and text that fails to decode
        // as UTF-8 is read as Windows-1252.
        if (const auto utf8 = comBom || !soAscii ? deUtf8(corpo) : std::nullopt) {
            texto = *utf8;
            m_codificacao = comBom ? Codificacao::Utf8ComBom : Codificacao::Utf8;
        } else {
            texto = rt::fromCp1252(corpo.toByteArray());   // the mark is no part of the first line
        }
        const qsizetype lf = texto.indexOf(QLatin1Char('\n'));
        // The first '\n' decides the line end: without a '\r' before it, salva writes bare '\n'
        // line ends.
        if (lf >= 0 && (lf == 0 || texto[lf - 1] != QLatin1Char('\r')))
            m_quebra = QStringLiteral("\n");
        qsizetype inicio = 0;
        // Splits on '\n' and drops one '\r' before it, so "a\r\nb" gives "a" and "b"; a final
        // break adds no empty line, and salva restores it by writing a break after every line.
        while (inicio < texto.size()) {
            qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
            if (fim < 0)
                fim = texto.size();
            qsizetype corte = fim;
            if (corte > inicio && texto[corte - 1] == QLatin1Char('\r'))
                --corte;
            m_linhas.push_back(analisa(texto.mid(inicio, corte - inicio)));
            inicio = fim + 1;
        }
    } catch (...) {
        m_linhas.clear();   // out of memory on an absurd file: it reads as empty
        m_ilegivel = true;
    }
}

qsizetype ArquivoIni::secao(const QString &nome) const
{
    const QString n = nome.trimmed();
    // When a section name appears twice, the first one is used.
    for (qsizetype i = 0; i < qsizetype(m_linhas.size()); ++i)
        if (m_linhas[i].tipo == Linha::Secao && m_linhas[i].nome.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype ArquivoIni::chave(qsizetype inicio, const QString &nome) const
{
    const QString n = nome.trimmed();
    // Only that section's lines are searched, stopping at the next header; the first matching key
    // is used.
    for (qsizetype i = inicio + 1; i < qsizetype(m_linhas.size()); ++i) {
        const Linha &l = m_linhas[i];
        if (l.tipo == Linha::Secao)
            break;
        if (l.tipo == Linha::Chave && l.nome.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ArquivoIni::le(const QString &secao, const QString &chave, const QString &padrao, int limite) const
{
    try {
        const qsizetype s = this->secao(secao);
        const qsizetype k = s < 0 ? -1 : this->chave(s, chave);
        if (k < 0)
            return padrao;
        const Linha &l = m_linhas[k];
        // The value is trimmed, then one pair of matching quotes is removed: ' "x" ' reads as x,
        // while '"x' keeps its quote.
        QStringView v = QStringView(l.texto).mid(l.valor).trimmed();
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        // The limit cuts the value after the quotes are removed, and a negative limit counts as 0;
        // a result that is empty, or cut down to nothing, gives padrao.
        const QString r = v.left(std::max(limite, 0)).trimmed().toString();
        return r.isEmpty() ? padrao : r;
    } catch (...) {
        return padrao; // only out of memory can throw here: the caller's default stands in
    }
}

bool ArquivoIni::cabe(const QString &texto) const
{
    return m_codificacao == Codificacao::Cp1252 ? cabeEmCp1252(texto) : semSubstitutoSolto(texto);
}

bool ArquivoIni::define(const QString &secao, const QString &chave, const QString &valor)
{
    // Values may hold any character but a line break; every check runs before the line list
    // changes, so a refusal leaves it untouched.
    if (!nomeValido(secao) || !nomeValido(chave) || temQuebra(valor) || !cabe(secao) || !cabe(chave) || !cabe(valor))
        return false;
    try {
        // The new line goes through analisa so its name and value offset are set as if it had been
        // read; the key is trimmed, while the value is written as given.
        Linha nova = analisa(chave.trimmed() + QLatin1Char('=') + valor);
        const qsizetype s = this->secao(secao);
        if (s < 0) {
            // A missing section is appended at the end, after one blank line unless the file
            // already ends with one.
            if (!m_linhas.empty() && !m_linhas.back().texto.trimmed().isEmpty())
                m_linhas.push_back(Linha{});
            m_linhas.push_back(analisa(QLatin1Char('[') + secao.trimmed() + QLatin1Char(']')));
            m_linhas.push_back(std::move(nova));
            return true;
        }
        // An existing key has its whole line replaced, so the line's former spacing is lost.
        if (const qsizetype k = this->chave(s, chave); k >= 0) {
            m_linhas[k] = std::move(nova);
            return true;
        }
        // After the section's last line that is not blank.
        qsizetype ultima = s;
        for (qsizetype i = s + 1; i < qsizetype(m_linhas.size()) && m_linhas[i].tipo != Linha::Secao; ++i)
            if (!m_linhas[i].texto.trimmed().isEmpty())
                ultima = i;
        // Blank lines that separate this section from the next one stay after the new key.
        m_linhas.insert(m_linhas.begin() + ultima + 1, std::move(nova));
        return true;
    } catch (...) {
        return false; // out of memory: the line is not set and the caller is told so
    }
}

bool ArquivoIni::salva() const
{
    if (m_ilegivel)
        return false;
    try {
        qsizetype tamanho = 0;
        for (const Linha &l : m_linhas)
            tamanho += l.texto.size() + m_quebra.size();
        QString texto;
        texto.reserve(tamanho);
        for (const Linha &l : m_linhas) {
            texto += l.texto;
            texto += m_quebra;
        }
        // Each file is written in the encoding it was read in, with the mark written again for
        // Utf8ComBom.
        const QByteArray bytes = m_codificacao == Codificacao::Cp1252 ? rt::toCp1252(texto)
            : m_codificacao == Codificacao::Utf8                      ? texto.toUtf8()
                                                                      : bomUtf8 + texto.toUtf8();
        rt::SafeSaveFile f(m_caminho);
        if (m_caminho.isEmpty() || !f.open(QIODevice::WriteOnly))
            return false;
        // A short write cancels the safe save, leaving the earlier file in place.
        if (f.write(bytes) != bytes.size()) {
            f.cancelWriting();
            return false;
        }
        return f.commit();
    } catch (...) {
        return false; // the earlier file stays as it was (a safe save), and the caller is told so
    }
}

QString ArquivoIniPrograma()
{
    return PastaPrograma() + QStringLiteral("Faturon.INI");
}

QString LeIni(const QString &secao, const QString &chave, const rt::Variant &padrao, const QString &arquivo, int limite)
{
    QString textoPadrao;
    try {
        if (!padrao.isNull())
            textoPadrao = padrao.toString();
        // Each call reads and parses the whole file; a Null default gives an empty default text.
        return ArquivoIni(arquivo.isEmpty() ? ArquivoIniPrograma() : arquivo).le(secao, chave, textoPadrao, limite);
    } catch (...) {
        return textoPadrao; // a default that cannot be text, or no memory: the key reads as missing
    }
}

bool GravaIni(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo)
{
    ArquivoIni ini(arquivo.isEmpty() ? ArquivoIniPrograma() : arquivo);
    // salva runs only when define accepted the value, so a refused value leaves the file
    // untouched.
    return ini.define(secao, chave, valor) && ini.salva();
}

} // namespace faturon
