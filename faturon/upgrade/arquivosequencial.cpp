/*
 * Reads the shipped sequential-text files. The bytes are decoded from Windows-1252 and split into
 * values, each tagged with its line. The values are then grouped into records of a fixed size, and
 * RegistroSequencial converts single values on demand. Every parse or conversion fault returns
 * false or nothing and fills ErroSequencial with the 1-based line and a Portuguese reason. Callers
 * can therefore refuse a file whole before importing anything.
 */
#include "faturon/upgrade/arquivosequencial.h"

#include "runtime/cp1252.h"

#include <cmath>
#include <limits>

namespace faturon::upgrade {

namespace {

bool fimDeLinha(QChar c) { return c == u'\n' || c == u'\r'; }
bool espaco(QChar c) { return c == u' ' || c == u'\t'; }

// Splits the text into values, each tagged with its line. Blank lines hold no value.
bool separaValores(const QString &t, std::vector<ValorSequencial> &valores, ErroSequencial &erro)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    int linha = 1;
    // A line end is dropped silently only while linhaVazia is set and no comma is pending.
    bool linhaVazia = true;     // nothing read on this line yet
    // After a comma a value is always produced. "a,\nb" yields "a", an empty value and "b", and a
    // text ending in "a," yields "a" and an empty value.
    bool esperaValor = false;   // a comma was just read
    auto pulaFimDeLinha = [&] {
        // "\r\n" is consumed as one line end, so it advances the line count once.
        if (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n')
            ++i;
        ++i;
        ++linha;
        linhaVazia = true;
    };
    while (i < n) {
        while (i < n && espaco(t[i]))
            ++i;
        if (i < n && fimDeLinha(t[i]) && linhaVazia && !esperaValor) {
            pulaFimDeLinha();
            continue;
        }
        // At the end of the text, a pending comma still produces one empty value.
        if (i >= n && !esperaValor)
            break;
        ValorSequencial v;
        v.linha = linha;
        if (i < n && t[i] == u'"') {
            const qsizetype inicio = ++i;
            // A quoted text runs to the next quote. A line end or the end of the text before that
            // quote is the "aspas sem fechamento" error. A doubled quote, as in "a""b", ends at
            // the second quote and then fails as "texto após as aspas".
            while (i < n && t[i] != u'"' && !fimDeLinha(t[i]))
                ++i;
            if (i >= n || t[i] != u'"') {
                erro = {linha, QStringLiteral("aspas sem fechamento")};
                return false;
            }
            v.texto = t.mid(inicio, i - inicio);
            // Quoted text keeps its inner spaces, while unquoted text is trimmed.
            v.entreAspas = true;
            ++i;
            // Spaces after the closing quote are allowed before the comma or line end.
            while (i < n && espaco(t[i]))
                ++i;
        } else {
            const qsizetype inicio = i;
            while (i < n && t[i] != u',' && !fimDeLinha(t[i]))
                ++i;
            v.texto = t.mid(inicio, i - inicio).trimmed();
            // An unquoted value holding a quote, such as ab"c, is refused.
            if (v.texto.contains(u'"')) {
                erro = {linha, QStringLiteral("aspas fora do lugar")};
                return false;
            }
        }
        // A null character is refused in both quoted and unquoted values.
        if (v.texto.contains(QChar(0))) {
            erro = {linha, QStringLiteral("caractere nulo")};
            return false;
        }
        valores.push_back(std::move(v));
        linhaVazia = false;
        esperaValor = false;
        // The last value may end without a line end.
        if (i >= n)
            break;
        if (t[i] == u',') {
            ++i;
            esperaValor = true;
        } else if (fimDeLinha(t[i])) {
            pulaFimDeLinha();
        } else {
            // Only a quoted value can reach this branch, since an unquoted one always stops at a
            // comma or a line end.
            erro = {linha, QStringLiteral("texto após as aspas")};
            return false;
        }
    }
    return true;
}

ErroSequencial erroDoValor(const ValorSequencial &v, const QString &nome, const QString &espera)
{
    // The offending text is cut to 40 characters in the message.
    return {v.linha, QStringLiteral("%1 inválido (\"%2\"; esperado %3)").arg(nome, v.texto.left(40), espera)};
}

std::optional<long long> inteiroNaFaixa(const QString &texto, long long minimo, long long maximo)
{
    bool ok = false;
    // Non-numbers and values out of range give nothing. For example, "40000" fails the 16-bit
    // range and "-1" fails the byte range.
    const long long x = texto.trimmed().toLongLong(&ok);
    if (!ok || x < minimo || x > maximo)
        return std::nullopt;
    return x;
}

} // namespace

std::optional<std::int16_t> RegistroSequencial::inteiro(int i, const QString &nome, ErroSequencial &erro) const
{
    const ValorSequencial &v = valor(i);
    if (auto x = inteiroNaFaixa(v.texto, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()))
        return std::int16_t(*x);
    erro = erroDoValor(v, nome, QStringLiteral("um número inteiro de -32768 a 32767"));
    return std::nullopt;
}

std::optional<std::uint8_t> RegistroSequencial::byte(int i, const QString &nome, ErroSequencial &erro) const
{
    const ValorSequencial &v = valor(i);
    if (auto x = inteiroNaFaixa(v.texto, 0, 255))
        return std::uint8_t(*x);
    erro = erroDoValor(v, nome, QStringLiteral("um número inteiro de 0 a 255"));
    return std::nullopt;
}

std::optional<double> RegistroSequencial::numero(int i, const QString &nome, ErroSequencial &erro) const
{
    const ValorSequencial &v = valor(i);
    bool ok = false;
    const double x = v.texto.trimmed().toDouble(&ok);   // always a decimal point
    if (ok && std::isfinite(x))
        return x;
    erro = erroDoValor(v, nome, QStringLiteral("um número com ponto decimal"));
    return std::nullopt;
}

std::optional<bool> RegistroSequencial::logico(int i, const QString &nome, ErroSequencial &erro) const
{
    const ValorSequencial &v = valor(i);
    const QString t = v.texto.trimmed();
    // The words are matched without letter case, so "#true#" and "TRUE" both give true.
    if (t.compare(u"#TRUE#", Qt::CaseInsensitive) == 0 || t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"#FALSE#", Qt::CaseInsensitive) == 0 || t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Any other finite number is also accepted: "0" gives false, while "-1" and "2.5" give true.
    const double x = t.toDouble(&ok);
    if (ok && std::isfinite(x))
        return x != 0;
    erro = erroDoValor(v, nome, QStringLiteral("#TRUE# ou #FALSE#"));
    return std::nullopt;
}

std::optional<QString> RegistroSequencial::texto(int i, const QString &nome, int tamanho, ErroSequencial &erro) const
{
    const ValorSequencial &v = valor(i);
    // size() counts QString characters, so a text equal to the limit passes.
    if (v.texto.size() <= tamanho)
        return v.texto;
    erro = {v.linha, QStringLiteral("%1 com mais de %2 caracteres").arg(nome).arg(tamanho)};
    return std::nullopt;
}

bool LeRegistros(const QByteArray &conteudo, int valoresPorRegistro, std::vector<RegistroSequencial> &registros,
                 ErroSequencial &erro)
{
    std::vector<ValorSequencial> valores;
    if (!separaValores(rt::fromCp1252(conteudo), valores, erro))
        return false;
    const size_t porRegistro = size_t(valoresPorRegistro);
    if (valores.size() % porRegistro != 0) {
        // The index is where the incomplete record starts. With 7 values and 3 per record, 7 / 3 *
        // 3 = 6, so the error names value 6's line and says "1 de 3".
        const ValorSequencial &inicio = valores[valores.size() / porRegistro * porRegistro];
        erro = {inicio.linha, QStringLiteral("registro incompleto (%1 de %2 valores)")
                                  .arg(valores.size() % porRegistro).arg(valoresPorRegistro)};
        return false;
    }
    // The output is cleared only after every check passes, so a failed read leaves the caller's
    // vector untouched. An empty file gives no records and returns true.
    registros.clear();
    registros.reserve(valores.size() / porRegistro);
    // Each record gets a copy of its slice of valoresPorRegistro values, in file order.
    for (size_t i = 0; i < valores.size(); i += porRegistro)
        registros.emplace_back(std::vector<ValorSequencial>(valores.begin() + qsizetype(i),
                                                            valores.begin() + qsizetype(i + porRegistro)));
    return true;
}

} // namespace faturon::upgrade
