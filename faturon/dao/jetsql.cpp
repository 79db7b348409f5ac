/*
 * Translates the engine's SQL into the backend's. tokenizaJet splits text into tokens, and
 * marcaCondicoes wraps numeric operands used as conditions in the dialect's conversion. Tradutor
 * then rewrites the tokens: it quotes names, qualifies tables with the schema, maps functions
 * through Dialeto, turns # dates into serial numbers and TOP into LIMIT, and adds the text
 * collation after ORDER BY terms. traduzJet drives a whole statement and sends UPDATE to
 * traduzUpdate for its join form. traduzRegraJet translates a validation rule by inserting the
 * operand wherever a comparison starts.
 */
#include "faturon/dao/jetsql.h"

#include "faturon/dao/dao_p.h"
#include "runtime/oledate.h"

#include <QDate>
#include <QTime>

namespace faturon::dao::detail {

namespace {

// Letters, digits, '_' and '$' form one name, so "Total$2" is a single token.
bool letraDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

[[noreturn]] void erroSintaxe(const QString &sql) { lanca(ErrSintaxeExpressao, sql); }

// Reads a delimited run ending in `fim`; a doubled `fim` stands for itself when `dobra`.
QString delimitado(const QString &s, qsizetype &i, QChar fim, bool dobra)
{
    // i enters on the opening delimiter and leaves just past the closing one. Reaching the end
    // without a closing delimiter raises a syntax error. With doubling, 'It''s' reads as It's.
    QString r;
    ++i;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == fim) {
            if (dobra && i + 1 < s.size() && s[i + 1] == fim) {
                r += c;
                i += 2;
                continue;
            }
            ++i;
            return r;
        }
        r += c;
        ++i;
    }
    erroSintaxe(s);
}

} // namespace

// A run of blanks becomes one Espaco token, so later code tests only for that kind.
std::vector<Token> tokenizaJet(const QString &s)
{
    std::vector<Token> t;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            while (i < s.size() && s[i].isSpace())
                ++i;
            t.push_back({Token::Espaco, QStringLiteral(" ")});
        } else if (c == u'\'' || c == u'"') {
            t.push_back({Token::Texto, delimitado(s, i, c, true)});
        } else if (c == u'[') {
            // "]]" inside brackets stands for "]", so that any stored name can be written.
            t.push_back({Token::NomeCitado, delimitado(s, i, u']', true)});
        } else if (c == u'`') {
            t.push_back({Token::NomeCitado, delimitado(s, i, u'`', false)});
        } else if (c == u'#') {
            // The text between # is kept raw; dataJet checks it only during translation.
            t.push_back({Token::Data, delimitado(s, i, u'#', false)});
        } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit()
                                   && (t.empty() || t.back().tipo != Token::Nome))) {
            const qsizetype a = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            // The exponent is consumed only when digits follow it: "2e" yields the number 2 and
            // then the name e.
            if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < s.size() && s[j].isDigit()) {
                    i = j;
                    while (i < s.size() && s[i].isDigit())
                        ++i;
                }
            }
            t.push_back({Token::Numero, s.mid(a, i - a)});
        } else if (letraDeNome(c)) {
            const qsizetype a = i;
            while (i < s.size() && letraDeNome(s[i]))
                ++i;
            t.push_back({Token::Nome, s.mid(a, i - a)});
        } else {
            // Two-character operators are matched first; any other character becomes a
            // one-character symbol.
            static const char *duplos[] = {"<=", ">=", "<>", "!=", "||"};
            QString sim(c);
            for (const char *d : duplos)
                if (i + 1 < s.size() && c == QLatin1Char(d[0]) && s[i + 1] == QLatin1Char(d[1]))
                    sim = QLatin1String(d);
            i += sim.size();
            t.push_back({Token::Simbolo, sim});
        }
    }
    return t;
}

// For example, a]b becomes [a]]b].
QString citaNomeJet(const QString &nome)
{
    QString r = nome;
    r.replace(u']', QStringLiteral("]]"));
    return u'[' + r + u']';
}

void anexaSql(QString &sql, const QString &parte)
{
    // "5--3" is five minus minus three to the engine, and a comment to the backend.
    if ((sql.endsWith(u'-') && parte.startsWith(u'-')) || (sql.endsWith(u'/') && parte.startsWith(u'*')))
        sql += u' ';
    sql += parte;
}

bool palavraChave(const Token &t, const char *palavra)
{
    return t.tipo == Token::Nome && t.texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
}

// The text before the first space is the date, as M/d/yyyy or yyyy-M-d. The rest is the time, as
// H:m:s or H:m, and midnight when absent. For example, "1/2/2020 13:05" becomes the OLE serial for
// January 2, 2020 at 13:05:00. It returns false if either part fails to parse.
bool dataJet(const QString &texto, double *serial)
{
    const QString s = texto.trimmed();
    const QString parteData = s.section(u' ', 0, 0);
    const QString parteHora = s.section(u' ', 1).trimmed();
    QDate d = QDate::fromString(parteData, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(parteData, QStringLiteral("yyyy-M-d"));
    QTime h(0, 0);
    if (!parteHora.isEmpty()) {
        h = QTime::fromString(parteHora, QStringLiteral("H:m:s"));
        if (!h.isValid())
            h = QTime::fromString(parteHora, QStringLiteral("H:m"));
    }
    if (!d.isValid() || !h.isValid())
        return false;
    *serial = rt::OleDate::fromParts(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()).serial();
    return true;
}

namespace {

// A call to any of these at the outer level marks the SELECT as grouped, so it is not simple.
bool agregado(const QString &nome)
{
    static const char *nomes[] = {"Count", "Sum", "Avg", "Min", "Max", "First", "Last", "StDev", "Var"};
    for (const char *n : nomes)
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ehPalavraReservada(const Token &t)
{
    static const char *palavras[] = {
        "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "ASC", "DESC", "INNER", "LEFT",
        "RIGHT", "OUTER", "JOIN", "ON", "AS", "AND", "OR", "NOT", "IS", "NULL", "LIKE", "BETWEEN",
        "IN", "EXISTS", "UNION", "ALL", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE",
        "DISTINCT", "DISTINCTROW", "TOP", "PERCENT", "TRUE", "FALSE", "YES", "NO", "MOD", "ANY",
        "SOME", "XOR"};
    if (t.tipo != Token::Nome)
        return false;
    for (const char *p : palavras)
        if (palavraChave(t, p))
            return true;
    return false;
}

// Keeps one Nivel per open parenthesis, so FROM, ORDER BY and TOP state applies only to the level
// it was opened at.
class Tradutor {
public:
    // `soFuncoesDoMotor`: a name before "(" that is not one of the engine's functions raises 3085.
    Tradutor(const Dialeto &dialeto, const std::vector<Token> &t, const QString &esquema, SqlTraduzido *r,
             bool soFuncoesDoMotor = false)
        : m_dialeto(dialeto), m_t(t), m_esquema(esquema), m_r(r), m_soFuncoesDoMotor(soFuncoesDoMotor) {}

    // Translates tokens [a, b) as a statement or an expression; `topo` records the outer
    // SELECT's tables and shape into the result.
    QString traduz(int a, int b, bool topo)
    {
        QString out;
        std::vector<Nivel> niveis(1);
        for (int i = a; i < b; ++i) {
            const Token &tk = m_t[size_t(i)];
            Nivel &nv = niveis.back();
            const bool noTopo = topo && niveis.size() == 1;
            switch (tk.tipo) {
            case Token::Espaco:
                // Blank runs collapse to a single space, and leading blanks are dropped.
                if (!out.isEmpty() && !out.endsWith(u' '))
                    out += u' ';
                continue;
            case Token::Texto:
                out += citaTexto(tk.texto);
                break;
            case Token::Numero:
                anexaSql(out, tk.texto);
                break;
            case Token::Data: {
                double serial = 0;
                if (!dataJet(tk.texto, &serial))
                    lanca(ErrSintaxeExpressao, u'#' + tk.texto + u'#');
                // Seventeen significant digits keep the serial's double value exact.
                anexaSql(out, QString::number(serial, 'g', 17));
                break;
            }
            case Token::Simbolo:
                if (tk.texto == QLatin1String("(")) {
                    // A parenthesis opened where a table is expected, and not starting a SELECT,
                    // holds a nested table list such as (a INNER JOIN b ON ...). Names in it are
                    // read as tables.
                    const int p = proximo(i + 1, b);
                    const bool sub = p < b && palavraChave(m_t[size_t(p)], "SELECT");
                    Nivel novo;
                    novo.abertoNoFrom = nv.esperaTabela;
                    novo.from = nv.esperaTabela && !sub;
                    novo.esperaTabela = novo.from;
                    nv.esperaTabela = false;
                    niveis.push_back(novo);
                    out += u'(';
                    continue;
                }
                if (tk.texto == QLatin1String(")")) {
                    if (niveis.size() > 1) {
                        const Nivel fechado = niveis.back();
                        niveis.pop_back();
                        // An ORDER BY term still open at ')' gets its collation inside the
                        // parenthesis. A nested TOP becomes a LIMIT there too.
                        if (fechado.ordem == Nivel::TermoAberto)
                            fechaTermo(out, false);
                        if (fechado.limite >= 0)
                            out += QStringLiteral(" LIMIT %1").arg(fechado.limite);
                        // After a parenthesized table source, the next name may be its alias.
                        niveis.back().aposTabela = fechado.abertoNoFrom;
                    }
                    out += u')';
                    continue;
                }
                nv.aposTabela = false;
                // A comma in a FROM list, outside ON, means another table follows.
                if (tk.texto == QLatin1String(",") && nv.from && !nv.emOn)
                    nv.esperaTabela = true;
                // In ORDER BY, a comma closes the previous term, unless ASC or DESC already closed
                // it.
                if (tk.texto == QLatin1String(",") && nv.ordem != Nivel::ForaDaOrdem) {
                    if (nv.ordem == Nivel::TermoAberto)
                        fechaTermo(out, false);
                    nv.ordem = Nivel::TermoAberto;
                }
                anexaSql(out, tk.texto == QLatin1String("&") ? QStringLiteral("||") : tk.texto);
                break;
            case Token::Nome:
            case Token::NomeCitado:
                i = nome(i, b, out, niveis, noTopo);
                break;
            }
        }
        // Trailing blanks and ';' are stripped first, so the collation follows the last term
        // itself. For example, "ORDER BY Nome" becomes "ORDER BY Nome" plus colacaoTexto().
        if (niveis.front().ordem == Nivel::TermoAberto) {
            while (out.endsWith(u' ') || out.endsWith(u';'))
                out.chop(1);
            fechaTermo(out, false);
        }
        // Only the outer statement gets its TOP appended here; nested ones were closed at their
        // ')'.
        if (topo && niveis.front().limite >= 0) {
            while (out.endsWith(u' ') || out.endsWith(u';'))
                out.chop(1);
            out += QStringLiteral(" LIMIT %1").arg(niveis.front().limite);
        }
        return out;
    }

    int proximo(int i, int b) const
    {
        while (i < b && m_t[size_t(i)].tipo == Token::Espaco)
            ++i;
        return i;
    }

private:
    // from: inside a FROM list; esperaTabela: the next name is a table; aposTabela: the next name
    // may be an alias; emOn: inside a join condition; abertoNoFrom: this parenthesis opened where
    // a table was expected; limite: TOP n, or -1.
    struct Nivel {
        bool from = false, esperaTabela = false, aposTabela = false, emOn = false;
        bool abertoNoFrom = false;
        int limite = -1;
        // Within ORDER BY, each term gets the dialect's text collation after it.
        enum Ordem { ForaDaOrdem, TermoAberto, TermoFechado } ordem = ForaDaOrdem;
    };

    void fechaTermo(QString &out, bool espaco) const
    {
        while (out.endsWith(u' '))
            out.chop(1);
        out += m_dialeto.colacaoTexto();
        if (espaco)
            out += u' ';
    }

    bool seguidoDe(int i, int b, const char *simbolo) const
    {
        const int p = proximo(i + 1, b);
        return p < b && m_t[size_t(p)].tipo == Token::Simbolo && m_t[size_t(p)].texto == QLatin1String(simbolo);
    }

    // Handles a name at i; returns the last token consumed.
    int nome(int i, int b, QString &out, std::vector<Nivel> &niveis, bool noTopo)
    {
        const Token &tk = m_t[size_t(i)];
        Nivel &nv = niveis.back();
        // A name right after '.' is a column of its qualifier and is never read as a keyword or
        // table.
        const bool depoisDePonto = !out.isEmpty() && out.endsWith(u'.');
        // A reserved word followed by '(' that the dialect knows as a function is handled as a
        // function.
        const bool funcao = tk.tipo == Token::Nome && seguidoDe(i, b, "(") && !m_dialeto.funcao(tk.texto).isEmpty();
        if (tk.tipo == Token::Nome && ehPalavraReservada(tk) && !depoisDePonto && !funcao) {
            const QString p = tk.texto.toUpper();
            // The alias position survives only the word AS itself.
            nv.aposTabela = nv.aposTabela && p == QLatin1String("AS");
            if (p == QLatin1String("SELECT")) {
                // SELECT modifiers: DISTINCTROW is dropped, DISTINCT is kept, and TOP n is saved
                // as the level's limit. For example, SELECT TOP 5 * FROM t becomes SELECT * FROM t
                // LIMIT 5. TOP PERCENT raises ErrOperacaoInvalida.
                out += QStringLiteral("SELECT ");
                int j = proximo(i + 1, b);
                for (;;) {
                    if (j < b && palavraChave(m_t[size_t(j)], "DISTINCTROW")) {
                        j = proximo(j + 1, b);
                    } else if (j < b && palavraChave(m_t[size_t(j)], "DISTINCT")) {
                        out += QStringLiteral("DISTINCT ");
                        if (noTopo)
                            m_distinto = true;
                        j = proximo(j + 1, b);
                    } else if (j < b && palavraChave(m_t[size_t(j)], "TOP")) {
                        const int n = proximo(j + 1, b);
                        if (n >= b || m_t[size_t(n)].tipo != Token::Numero)
                            lanca(ErrSintaxeExpressao, QStringLiteral("TOP"));
                        nv.limite = m_t[size_t(n)].texto.toInt();
                        j = proximo(n + 1, b);
                        if (j < b && palavraChave(m_t[size_t(j)], "PERCENT"))
                            lanca(ErrOperacaoInvalida, QStringLiteral("TOP PERCENT"));
                    } else {
                        break;
                    }
                }
                // Recorded once for the outer SELECT: the offset in out just after its modifiers.
                if (noTopo && m_r->posColunas < 0)
                    m_r->posColunas = int(out.size());
                // Returns j - 1 so the caller's ++i lands on the first token after the modifiers.
                return j - 1;
            }
            if (p == QLatin1String("FROM")) {
                nv.from = true;
                nv.esperaTabela = true;
                nv.emOn = false;
            } else if (p == QLatin1String("WHERE") || p == QLatin1String("GROUP") || p == QLatin1String("ORDER")
                       || p == QLatin1String("HAVING") || p == QLatin1String("UNION")) {
                nv.from = nv.esperaTabela = nv.emOn = false;
                // ORDER opens its first term. GROUP, HAVING and UNION at the outer level mark the
                // statement as grouped.
                nv.ordem = p == QLatin1String("ORDER") ? Nivel::TermoAberto : Nivel::ForaDaOrdem;
                if (noTopo && p != QLatin1String("WHERE") && p != QLatin1String("ORDER"))
                    m_agrupado = true;
            } else if ((p == QLatin1String("ASC") || p == QLatin1String("DESC")) && nv.ordem == Nivel::TermoAberto) {
                fechaTermo(out, true);
                nv.ordem = Nivel::TermoFechado;
            } else if (p == QLatin1String("JOIN")) {
                nv.esperaTabela = true;
                nv.emOn = false;
            } else if (p == QLatin1String("ON")) {
                nv.emOn = true;
            } else if (p == QLatin1String("INTO")) {
                nv.esperaTabela = true;
            } else if (p == QLatin1String("DELETE")) {
                // Everything between DELETE and FROM is skipped, so "DELETE * FROM t" becomes
                // "DELETE FROM t".
                out += QStringLiteral("DELETE ");
                int j = i + 1;
                while (j < b && !palavraChave(m_t[size_t(j)], "FROM"))
                    ++j;
                return j - 1;
            } else if (p == QLatin1String("DISTINCTROW")) {
                return i;
            } else if (!seguidoDe(i, b, "(")) {
                // Unless followed by '(': TRUE and YES become -1, FALSE and NO become 0, and MOD
                // becomes %.
                if (p == QLatin1String("TRUE") || p == QLatin1String("YES")) {
                    out += QStringLiteral("-1");
                    return i;
                }
                if (p == QLatin1String("FALSE") || p == QLatin1String("NO")) {
                    out += u'0';
                    return i;
                }
                if (p == QLatin1String("MOD")) {
                    out += u'%';
                    return i;
                }
            }
            // Any other reserved word is written in upper case.
            out += p;
            return i;
        }
        // The table name is qualified with the schema. At the outer level it is recorded in
        // m_r->tabelas, and later names may be read as its alias.
        if (nv.esperaTabela && !depoisDePonto) {
            out += nomeQualificado(m_esquema, tk.texto);
            if (noTopo)
                m_r->tabelas.push_back({tk.texto, {}});
            nv.esperaTabela = false;
            nv.aposTabela = true;
            return i;
        }
        if (tk.tipo == Token::Nome && seguidoDe(i, b, "(") && !depoisDePonto) {
            const QString f = m_dialeto.funcao(tk.texto);
            // Unknown functions pass through unchanged, except in strict mode, where they raise
            // ErrFuncaoIndefinida.
            if (f.isEmpty() && m_soFuncoesDoMotor)
                lanca(ErrFuncaoIndefinida, tk.texto);
            if (noTopo && agregado(tk.texto))
                m_agrupado = true;
            out += f.isEmpty() ? tk.texto : f;
            nv.aposTabela = false;
            return i;
        }
        // A name followed by '.' is a qualifier, not an alias.
        if (nv.aposTabela && !seguidoDe(i, b, ".")) {
            out += citaNome(tk.texto);
            if (noTopo && !m_r->tabelas.empty())
                m_r->tabelas.back().alias = tk.texto;
            nv.aposTabela = false;
            return i;
        }
        nv.aposTabela = false;
        out += citaNome(tk.texto);
        return i;
    }

public:
    // traduzJet reads both flags after traduz to decide whether the result is simple.
    bool m_distinto = false;
    bool m_agrupado = false;

private:
    const Dialeto &m_dialeto;
    const std::vector<Token> &m_t;
    const QString &m_esquema;
    SqlTraduzido *m_r;
    bool m_soFuncoesDoMotor;
};

int primeiroSignificativo(const std::vector<Token> &t)
{
    int i = 0;
    while (i < int(t.size()) && t[size_t(i)].tipo == Token::Espaco)
        ++i;
    return i;
}

// Index of the keyword at parenthesis depth 0 in [a, b), or b.
int procuraNoNivel(const std::vector<Token> &t, int a, int b, const char *palavra)
{
    int prof = 0;
    for (int i = a; i < b; ++i) {
        const Token &k = t[size_t(i)];
        if (k.tipo == Token::Simbolo && k.texto == QLatin1String("("))
            ++prof;
        else if (k.tipo == Token::Simbolo && k.texto == QLatin1String(")"))
            --prof;
        else if (prof == 0 && palavraChave(k, palavra))
            return i;
    }
    return b;
}

std::vector<std::pair<int, int>> separaPorVirgula(const std::vector<Token> &t, int a, int b)
{
    // Always yields at least one range; an empty span gives one empty range [a, a).
    std::vector<std::pair<int, int>> r;
    int prof = 0, inicio = a;
    for (int i = a; i < b; ++i) {
        const Token &k = t[size_t(i)];
        if (k.tipo != Token::Simbolo)
            continue;
        if (k.texto == QLatin1String("("))
            ++prof;
        else if (k.texto == QLatin1String(")"))
            --prof;
        else if (prof == 0 && k.texto == QLatin1String(",")) {
            r.emplace_back(inicio, i);
            inicio = i + 1;
        }
    }
    r.emplace_back(inicio, b);
    return r;
}

bool ehNome(const Token &k) { return k.tipo == Token::Nome || k.tipo == Token::NomeCitado; }

// UPDATE t [AS a] SET ..., and UPDATE a [x] INNER JOIN b [y] ON cond SET x.c = ... [WHERE ...],
// which becomes UPDATE target SET c = ... FROM other WHERE (cond) AND (...).
QString traduzUpdate(const Dialeto &dialeto, const std::vector<Token> &t, int inicio, const QString &esquema, SqlTraduzido *r)
{
    const int b = int(t.size());
    // SET is required, and WHERE is searched for only after it, so a WHERE inside the join
    // condition is not taken.
    const int set = procuraNoNivel(t, inicio, b, "SET");
    if (set >= b)
        lanca(ErrSintaxeExpressao, QStringLiteral("UPDATE"));
    const int onde = procuraNoNivel(t, set + 1, b, "WHERE");
    Tradutor tr(dialeto, t, esquema, r, true);

    // The tables and aliases before SET (parentheses ignored), and the join condition.
    struct Ref { QString nome, alias; };
    std::vector<Ref> refs;
    int on = -1;
    bool esperaTabela = true;
    // Scanning stops at ON. For example, "UPDATE Pedidos AS p INNER JOIN Clientes c ON ..." yields
    // Pedidos/p and Clientes/c.
    for (int i = inicio + 1; i < set && on < 0; ++i) {
        const Token &k = t[size_t(i)];
        if (!ehNome(k))
            continue;
        if (palavraChave(k, "ON"))
            on = i;
        else if (palavraChave(k, "JOIN"))
            esperaTabela = true;
        else if (palavraChave(k, "INNER") || palavraChave(k, "LEFT") || palavraChave(k, "RIGHT")
                 || palavraChave(k, "OUTER") || palavraChave(k, "AS"))
            continue;
        else if (esperaTabela) {
            refs.push_back({k.texto, {}});
            esperaTabela = false;
        } else if (!refs.empty())
            refs.back().alias = k.texto;
    }
    // Accepts one table without ON, or two tables with ON; anything else is a syntax error.
    if (refs.empty() || refs.size() > 2 || (refs.size() == 2) != (on >= 0))
        lanca(ErrSintaxeExpressao, QStringLiteral("UPDATE"));
    auto chave = [](const Ref &x) { return x.alias.isEmpty() ? x.nome : x.alias; };

    // SET assignments: the column alone on the left; its qualifier picks the target table.
    int alvo = 0;
    QStringList atribuicoes;
    bool primeira = true;
    // In each assignment, the last name before '=' is the column and the name before it is the
    // qualifier. For example, "c.Saldo = 0" gives qualifier c and column Saldo.
    for (const auto &[a, z] : separaPorVirgula(t, set + 1, onde)) {
        int igual = a;
        while (igual < z && !(t[size_t(igual)].tipo == Token::Simbolo && t[size_t(igual)].texto == QLatin1String("=")))
            ++igual;
        QString coluna, qualificador;
        for (int i = a; i < igual; ++i)
            if (ehNome(t[size_t(i)])) {
                qualificador = coluna;
                coluna = t[size_t(i)].texto;
            }
        if (coluna.isEmpty() || igual >= z)
            lanca(ErrSintaxeExpressao, QStringLiteral("SET"));
        // Only the first assignment's qualifier picks the target table, by alias or by name.
        // Without one, the first table is the target.
        if (primeira && !qualificador.isEmpty())
            for (size_t k = 0; k < refs.size(); ++k)
                if (qualificador.compare(chave(refs[k]), Qt::CaseInsensitive) == 0
                    || qualificador.compare(refs[k].nome, Qt::CaseInsensitive) == 0)
                    alvo = int(k);
        primeira = false;
        atribuicoes << citaNome(coluna) + QStringLiteral(" = ") + tr.traduz(igual + 1, z, false).trimmed();
    }

    const Ref &ra = refs[size_t(alvo)];
    // The result reads UPDATE target AS alias SET ..., then for a join FROM other AS alias WHERE
    // (join condition) AND (original WHERE).
    QString sql = QStringLiteral("UPDATE ") + nomeQualificado(esquema, ra.nome) + QStringLiteral(" AS ")
        + citaNome(chave(ra)) + QStringLiteral(" SET ") + atribuicoes.join(QStringLiteral(", "));
    QStringList condicoes;
    if (refs.size() == 2) {
        const Ref &ro = refs[size_t(1 - alvo)];
        sql += QStringLiteral(" FROM ") + nomeQualificado(esquema, ro.nome) + QStringLiteral(" AS ") + citaNome(chave(ro));
        // The condition runs to SET; parentheses that wrapped the whole join are dropped.
        QString cond = tr.traduz(on + 1, set, false).trimmed();
        // ')' characters are counted in the translated text, and unmatched closing ones at the end
        // are removed.
        while (cond.count(u')') > cond.count(u'(') && cond.endsWith(u')'))
            cond = cond.chopped(1).trimmed();
        condicoes << u'(' + cond + u')';
    }
    if (onde < b)
        condicoes << u'(' + tr.traduz(onde + 1, b, false).trimmed() + u')';
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    return sql;
}

// Where the backend takes only a truth value as a condition, the engine's SQL may still give it
// a number (WHERE Ativo, NOT (Codigo - 1), IIf(Quantidade, ...)): non-zero is true, Null stays
// Null. Each condition operand that is not already a truth value (a comparison, LIKE, BETWEEN,
// IN, IS, EXISTS, IsNull) is wrapped in the dialect's conversion, so that comparisons are left
// as they are for the backend's indexes.
class Condicoes {
public:
    Condicoes(const std::vector<Token> &t, QString conversao) : m_t(t), m_conversao(std::move(conversao)) {}

    // m_abre and m_fecha count, per token index, the conversions to open before that token and the
    // closing parentheses to emit before it. Index n stands for the end. At one index, closes go
    // out before opens.
    std::vector<Token> marca(bool todaCondicao)
    {
        const int n = int(m_t.size());
        m_abre.assign(size_t(n) + 1, 0);
        m_fecha.assign(size_t(n) + 1, 0);
        todaCondicao ? condicao(0, n) : expressao(0, n);
        std::vector<Token> r;
        r.reserve(m_t.size());
        for (int i = 0; i <= n; ++i) {
            for (int k = 0; k < m_fecha[size_t(i)]; ++k)
                r.push_back({Token::Simbolo, QStringLiteral(")")});
            // The conversion's name goes out as it is written, as a symbol does.
            for (int k = 0; k < m_abre[size_t(i)]; ++k) {
                // Emitted as a symbol so that Tradutor writes it verbatim, neither quoting it nor
                // mapping it as a function.
                r.push_back({Token::Simbolo, m_conversao});
                r.push_back({Token::Simbolo, QStringLiteral("(")});
            }
            if (i < n)
                r.push_back(m_t[size_t(i)]);
        }
        return r;
    }

private:
    bool simbolo(int i, const char *s) const
    {
        return m_t[size_t(i)].tipo == Token::Simbolo && m_t[size_t(i)].texto == QLatin1String(s);
    }
    bool palavra(int i, std::initializer_list<const char *> palavras) const
    {
        for (const char *p : palavras)
            if (palavraChave(m_t[size_t(i)], p))
                return true;
        return false;
    }
    // The ")" that closes the "(" at i, or b.
    int fechamento(int i, int b) const
    {
        int prof = 0;
        for (; i < b; ++i) {
            if (simbolo(i, "("))
                ++prof;
            else if (simbolo(i, ")") && --prof == 0)
                return i;
        }
        return b;
    }
    int proximo(int i, int b) const
    {
        while (i < b && m_t[size_t(i)].tipo == Token::Espaco)
            ++i;
        return i;
    }
    // Trims blanks off both ends of [a, b).
    void apara(int &a, int &b) const
    {
        a = proximo(a, b);
        while (b > a && m_t[size_t(b - 1)].tipo == Token::Espaco)
            --b;
    }

    // An expression, a list or a whole statement: each piece between commas and clause words is
    // a condition after WHERE, HAVING and ON or when it joins operands with And, Or or Not.
    void expressao(int a, int b)
    {
        bool condicao = false;
        int inicio = a;
        // Each piece is trimmed and then treated as a condition if it follows WHERE, HAVING or ON
        // or contains top-level logic. Otherwise only its parentheses are scanned.
        auto fechaPeca = [&](int fim) {
            int x = inicio, y = fim;
            apara(x, y);
            if (x < y)
                (condicao || temLogica(x, y)) ? this->condicao(x, y) : termos(x, y);
        };
        for (int i = a; i < b; ++i) {
            // A parenthesis is skipped whole here; termos or condicao visits its contents later.
            if (simbolo(i, "(")) {
                i = fechamento(i, b);
                continue;
            }
            const bool virgula = simbolo(i, ",");
            if (!virgula && !palavra(i, {"SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "ON", "JOIN", "INNER",
                                         "LEFT", "RIGHT", "OUTER", "SET", "VALUES", "UNION", "INTO", "AS", "ASC", "DESC",
                                         "DISTINCT", "DISTINCTROW", "TOP", "UPDATE", "INSERT", "DELETE"}))
                continue;
            fechaPeca(i);
            if (!virgula)
                condicao = palavra(i, {"WHERE", "HAVING", "ON"});
            inicio = i + 1;
        }
        fechaPeca(b);
    }

    // Only logic at depth 0 counts; And inside parentheses belongs to an inner expression.
    bool temLogica(int a, int b) const
    {
        for (int i = a; i < b; ++i) {
            if (simbolo(i, "("))
                i = fechamento(i, b);
            else if (palavra(i, {"AND", "OR", "NOT", "XOR"}))
                return true;
        }
        return false;
    }

    // The parentheses of an operand that is not a condition itself: IIf's first argument is one.
    void termos(int a, int b)
    {
        for (int i = a; i < b; ++i) {
            if (!simbolo(i, "("))
                continue;
            const int f = fechamento(i, b);
            int anterior = i - 1;
            while (anterior >= a && m_t[size_t(anterior)].tipo == Token::Espaco)
                --anterior;
            // For example, IIf(Quantidade, 1, 0) becomes IIf(conversion(Quantidade), 1, 0), while
            // the other arguments stay expressions.
            if (anterior >= a && palavraChave(m_t[size_t(anterior)], "IIf")) {
                bool primeiro = true;
                for (auto [x, y] : separaPorVirgula(m_t, i + 1, f)) {
                    apara(x, y);
                    if (x < y)
                        primeiro ? condicao(x, y) : expressao(x, y);
                    primeiro = false;
                }
            } else {
                expressao(i + 1, f);
            }
            i = f;
        }
    }

    // Operands joined by And, Or, Xor (the And of a Between excepted), each after its Nots.
    void condicao(int a, int b)
    {
        int inicio = a;
        bool entre = false;
        // Running i up to b flushes the last operand.
        for (int i = a; i <= b; ++i) {
            if (i < b && simbolo(i, "(")) {
                i = fechamento(i, b);
                continue;
            }
            if (i < b && palavra(i, {"BETWEEN"}))
                entre = true;
            if (i < b && !palavra(i, {"AND", "OR", "XOR"}))
                continue;
            // The first And after BETWEEN belongs to it and does not split operands.
            if (i < b && entre && palavra(i, {"AND"})) {
                entre = false;
                continue;
            }
            operando(inicio, i);
            inicio = i + 1;
            entre = false;
        }
    }

    void operando(int a, int b)
    {
        apara(a, b);
        // Leading Nots are skipped, so the wrapping goes inside them. For example, NOT (Codigo -
        // 1) becomes NOT (conversion(Codigo - 1)).
        while (a < b && palavra(a, {"NOT"}))
            a = proximo(a + 1, b);
        if (a >= b)
            return;
        const int f = simbolo(a, "(") ? fechamento(a, b) : -1;
        // An operand wrapped wholly in parentheses is examined inside them. A parenthesized SELECT
        // is instead treated as an operand.
        if (f == b - 1 && !palavraChave(m_t[size_t(proximo(a + 1, b))], "SELECT")) {
            condicao(a + 1, f);
            return;
        }
        // Non-logical operands are wrapped, and their inner parentheses are still scanned.
        if (!ehLogico(a, b)) {
            ++m_abre[size_t(a)];
            ++m_fecha[size_t(b)];
        }
        termos(a, b);
    }

    // True for IsNull(...) spanning the whole operand, or for any LIKE, BETWEEN, IN, IS, EXISTS or
    // comparison at depth 0. For example, "A + B > 0" is logical, and "A + B" is not.
    bool ehLogico(int a, int b) const
    {
        const int p = proximo(a + 1, b);
        if (palavraChave(m_t[size_t(a)], "IsNull") && p < b && simbolo(p, "(") && fechamento(p, b) == b - 1)
            return true;
        for (int i = a; i < b; ++i) {
            if (simbolo(i, "("))
                i = fechamento(i, b);
            else if (palavra(i, {"LIKE", "BETWEEN", "IN", "IS", "EXISTS"}))
                return true;
            else if (m_t[size_t(i)].tipo == Token::Simbolo)
                for (const char *c : {"=", "<", ">", "<=", ">=", "<>", "!="})
                    if (simbolo(i, c))
                        return true;
        }
        return false;
    }

    const std::vector<Token> &m_t;
    const QString m_conversao;
    std::vector<int> m_abre, m_fecha;
};

} // namespace

std::vector<Token> marcaCondicoes(const Dialeto &dialeto, const std::vector<Token> &t, bool todaCondicao)
{
    // An empty conversion means the backend accepts numbers as conditions, so the tokens are
    // returned unchanged.
    const QString conversao = dialeto.condicaoDeNumero();
    return conversao.isEmpty() ? t : Condicoes(t, conversao).marca(todaCondicao);
}

SqlTraduzido traduzJet(const Dialeto &dialeto, const QString &sql, const QString &esquema)
{
    std::vector<Token> t = tokenizaJet(sql);
    // A statement's closing ";" (and blanks) belong to no clause; anything after a ";" is refused
    // before any of it runs.
    while (!t.empty() && (t.back().tipo == Token::Espaco || (t.back().tipo == Token::Simbolo && t.back().texto == QLatin1String(";"))))
        t.pop_back();
    // A ';' anywhere but at the end raises ErrTextoAposInstrucao before anything is translated.
    for (const Token &k : t)
        if (k.tipo == Token::Simbolo && k.texto == QLatin1String(";"))
            lanca(ErrTextoAposInstrucao);
    SqlTraduzido r;
    const int i = primeiroSignificativo(t);
    if (i >= int(t.size()))
        lanca(ErrSintaxeExpressao, sql);
    // Table definitions hold no conditions (and their NOT NULL is none).
    const bool dados = palavraChave(t[size_t(i)], "SELECT") || palavraChave(t[size_t(i)], "INSERT")
        || palavraChave(t[size_t(i)], "UPDATE") || palavraChave(t[size_t(i)], "DELETE");
    if (dados)
        t = marcaCondicoes(dialeto, t, false);
    const Token &primeiro = t[size_t(i)];
    if (palavraChave(primeiro, "UPDATE")) {
        r.tipo = SqlTraduzido::Update;
        r.sql = traduzUpdate(dialeto, t, i, esquema, &r);
        return r;
    }
    r.tipo = palavraChave(primeiro, "SELECT") ? SqlTraduzido::Select
           : palavraChave(primeiro, "INSERT") ? SqlTraduzido::Insert
           : palavraChave(primeiro, "DELETE") ? SqlTraduzido::Delete
           : SqlTraduzido::Outro;
    // Queries and data changes take only the engine's functions; other statements (table
    // definitions) name column types such as TEXT(50) the same way.
    Tradutor tr(dialeto, t, esquema, &r, r.tipo != SqlTraduzido::Outro);
    r.sql = tr.traduz(i, int(t.size()), true).trimmed();
    // Simple means a SELECT with at least one table and no grouping, aggregate or DISTINCT.
    r.simples = r.tipo == SqlTraduzido::Select && !tr.m_agrupado && !tr.m_distinto && !r.tabelas.empty();
    return r;
}

// For example, the rule "> 0 And < 100" with operand X becomes "X > 0 AND X < 100". A Tradutor
// with no schema and non-strict functions translates one part at a time.
QString traduzRegraJet(const Dialeto &dialeto, const QString &regra, const QString &operando)
{
    const std::vector<Token> t = tokenizaJet(regra);
    SqlTraduzido r;
    Tradutor tr(dialeto, t, QString(), &r);
    QString out;
    bool inicio = true;
    const int b = int(t.size());
    for (int i = 0; i < b; ++i) {
        const Token &k = t[size_t(i)];
        if (k.tipo == Token::Espaco)
            continue;
        if (inicio) {
            const bool operador = k.tipo == Token::Simbolo
                && (k.texto == QLatin1String("=") || k.texto == QLatin1String("<") || k.texto == QLatin1String(">")
                    || k.texto == QLatin1String("<=") || k.texto == QLatin1String(">=") || k.texto == QLatin1String("<>"));
            const bool palavra = palavraChave(k, "LIKE") || palavraChave(k, "BETWEEN") || palavraChave(k, "IN")
                || palavraChave(k, "IS");
            int j = tr.proximo(i + 1, b);
            // For NOT LIKE, NOT BETWEEN and NOT IN, the operand goes before NOT, and inicio stays
            // false so it is not inserted again. A plain NOT leaves inicio true.
            const bool naoSeguido = palavraChave(k, "NOT") && j < b
                && (palavraChave(t[size_t(j)], "LIKE") || palavraChave(t[size_t(j)], "BETWEEN") || palavraChave(t[size_t(j)], "IN"));
            if (operador || palavra || naoSeguido)
                out += operando + u' ';
        }
        // Each part is translated on its own so that the operand goes where a part starts.
        int fim = i + 1;
        // A function name is translated together with its '(' so that Tradutor sees the call and
        // maps it.
        if (k.tipo == Token::Nome && tr.proximo(i + 1, b) < b
            && t[size_t(tr.proximo(i + 1, b))].tipo == Token::Simbolo && t[size_t(tr.proximo(i + 1, b))].texto == QLatin1String("(")) {
            fim = tr.proximo(i + 1, b) + 1; // a function name and its parenthesis
        }
        out += tr.traduz(i, fim, false) + u' ';
        inicio = palavraChave(k, "AND") || palavraChave(k, "OR")
            || (k.tipo == Token::Simbolo && k.texto == QLatin1String("("))
            || (palavraChave(k, "NOT") && !(tr.proximo(i + 1, b) < b && (palavraChave(t[size_t(tr.proximo(i + 1, b))], "LIKE")
                                                                         || palavraChave(t[size_t(tr.proximo(i + 1, b))], "BETWEEN")
                                                                         || palavraChave(t[size_t(tr.proximo(i + 1, b))], "IN"))));
        i = fim - 1;
    }
    return out.trimmed();
}

} // namespace faturon::dao::detail
