/*
 * Builds pieces of engine SQL: bracketed names, quoted text literals, LIKE patterns that match
 * literally, and a record source split at its outer ORDER BY. SeparaOrdem works on tokenizaJet's
 * tokens and writes them back through escreve. Its output is therefore the token stream re-quoted,
 * with blank runs reduced to single spaces, rather than the caller's exact text.
 */
#include "faturon/dao/dao_sqltexto.h"

#include "faturon/dao/jetsql.h"

namespace faturon::dao {

using detail::Token;

QString NomeSql(const QString &nome) { return detail::citaNomeJet(nome); }

QString TextoSql(const QString &texto)
{
    QString r = texto;
    // For example, O'Neil becomes 'O''Neil'.
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

QString PadraoLiteral(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        // For example, "50*" becomes "50[*]", and "[" becomes "[[]".
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            r += u'[' + c + u']';
        else
            r += c;
    }
    return r;
}

namespace {

// Quoted names are re-quoted with citaNomeJet, text with TextoSql, and dates wrapped in #. Every
// other token keeps its text.
QString escreve(const Token &t)
{
    switch (t.tipo) {
    case Token::Nome: return t.texto;
    case Token::NomeCitado: return detail::citaNomeJet(t.texto);
    case Token::Texto: return TextoSql(t.texto);
    case Token::Data: return u'#' + t.texto + u'#';
    case Token::Espaco: return QStringLiteral(" ");
    default: return t.texto;
    }
}

bool simbolo(const Token &t, char16_t c) { return t.tipo == Token::Simbolo && t.texto.size() == 1 && t.texto[0] == c; }

} // namespace

OrdemSql SeparaOrdem(const QString &fonte)
{
    const std::vector<Token> t = detail::tokenizaJet(fonte);
    size_t i = 0;
    while (i < t.size() && t[i].tipo == Token::Espaco)
        ++i;
    OrdemSql r;
    // Anything that does not start with SELECT is taken as a table name. For example, " Clientes "
    // becomes SELECT * FROM [Clientes].
    if (i == t.size() || !detail::palavraChave(t[i], "SELECT")) {
        r.semOrdem = QStringLiteral("SELECT * FROM ") + NomeSql(fonte.trimmed());
        return r;
    }
    int prof = 0;
    size_t ordem = t.size(), termos = t.size();
    // Only an ORDER BY at parenthesis depth 0 counts, so one inside a subquery is kept. The loop
    // stops at the first match.
    for (size_t k = 0; k < t.size() && ordem == t.size(); ++k) {
        if (simbolo(t[k], u'('))
            ++prof;
        else if (simbolo(t[k], u')'))
            --prof;
        else if (prof == 0 && detail::palavraChave(t[k], "ORDER")) {
            size_t b = k + 1;
            while (b < t.size() && t[b].tipo == Token::Espaco)
                ++b;
            if (b < t.size() && detail::palavraChave(t[b], "BY")) {
                ordem = k;
                termos = b + 1;
            }
        }
    }
    for (size_t k = 0; k < ordem; ++k)
        r.semOrdem += escreve(t[k]);
    r.semOrdem = r.semOrdem.trimmed();
    while (r.semOrdem.endsWith(u';'))
        r.semOrdem.chop(1);
    QString termo;
    prof = 0;
    // k == t.size() flushes the last term. Names include function names: "Year(Data) DESC" gives
    // the term "Year(Data) DESC" and the names Year and Data.
    for (size_t k = termos; k <= t.size(); ++k) {
        const bool fim = k == t.size() || (prof == 0 && simbolo(t[k], u','));
        if (fim) {
            while (termo.trimmed().endsWith(u';'))
                termo = termo.trimmed().chopped(1);
            if (!termo.trimmed().isEmpty())
                r.termos << termo.trimmed();
            termo.clear();
            continue;
        }
        if (simbolo(t[k], u'('))
            ++prof;
        else if (simbolo(t[k], u')'))
            --prof;
        if ((t[k].tipo == Token::Nome || t[k].tipo == Token::NomeCitado) && !detail::palavraChave(t[k], "ASC")
            && !detail::palavraChave(t[k], "DESC"))
            r.nomes << t[k].texto;
        termo += escreve(t[k]);
    }
    return r;
}

} // namespace faturon::dao
