/*
 * Shared helpers: money rounding, a Null fallback, the amount written in Portuguese words, filters
 * for typed keys, text pieces, state codes and a file check. The amount in words takes three
 * steps. digitosDoValor turns the value into integer and cent digit texts. palavrasDoNumero splits
 * each text into groups of three from the right and has palavrasDoGrupo name each group.
 * ValorPorExtenso then joins the two parts with the currency words. The other helpers stand alone
 * and share no state.
 */
#include "faturon/comum/comum.h"

#include "runtime/rterror.h"

#include <QDirIterator>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace faturon {

rt::Variant ValorRetorno;

rt::Currency ArredondaMoeda(rt::Currency valor)
{
    // Example: 1.005 becomes 1.01 and -1.005 becomes -1.01, where rounding halves to even would
    // give 1.00.
    return valor.roundedAwayFromZero(2);
}

rt::Variant SemNulo(const rt::Variant &valor, int tipo)
{
    if (!valor.isNull())
        return valor;
    return tipo == rt::Variant::String ? rt::Variant(QString()) : rt::Variant::fromInteger(0);
}

// ---- Amount in words ----------------------------------------------------------------------

namespace {

struct Palavras {
    std::array<QString, 20> unidades;   // 1..19
    std::array<QString, 10> dezenas;    // 2..9
    std::array<QString, 10> centenas;   // 1..9
};

const Palavras &palavras()
{
    // The tables are built once, on the first call. Index 0 of each is empty so a zero digit adds
    // no word, and dezenas[1] stays empty because 10 to 19 come from unidades.
    static const Palavras p = [] {
        Palavras t;
        const char *u[] = {"", "Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove",
                           "Dez", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis",
                           "Dezessete", "Dezoito", "Dezenove"};
        const char *d[] = {"", "", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta",
                           "Oitenta", "Noventa"};
        const char *c[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                           "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
        for (int i = 0; i < 20; ++i) t.unidades[i] = QString::fromUtf8(u[i]);
        for (int i = 0; i < 10; ++i) t.dezenas[i] = QString::fromUtf8(d[i]);
        for (int i = 0; i < 10; ++i) t.centenas[i] = QString::fromUtf8(c[i]);
        return t;
    }();
    return p;
}

int digito(QChar c) { return c.isDigit() ? c.digitValue() : 0; }   // blanks read as 0

// Words of a group of three characters (digits or leading blanks), without a scale word.
QString palavrasDoGrupo(QStringView g)
{
    const Palavras &p = palavras();
    const int c = digito(g[0]), d = digito(g[1]), u = digito(g[2]);
    QString w;
    if (c)
        w = p.centenas[c];
    if (d) {
        if (!w.isEmpty()) w += QLatin1String(" e ");
        // Ten to nineteen are one word, so the unit digit is used here and not named again: "115"
        // gives "Cento e Quinze".
        if (d == 1)
            return w + p.unidades[10 + u];
        w += p.dezenas[d];
    }
    if (u) {
        if (!w.isEmpty()) w += QLatin1String(" e ");
        w += p.unidades[u];
    }
    // Exactly one hundred reads "Cem"; "Cento" stays when more words follow, as in "Cento e Um".
    if (w == QLatin1String("Cento"))
        w = QStringLiteral("Cem");
    return w;
}

// Words of a digit text of up to four groups: each non-empty group gets its scale word and goes
// in front of the groups below it, joined by "e " unless those already hold an " e ".
QString palavrasDoNumero(const QString &digitos)
{
    QString padded = digitos;
    // Leading blanks make the length a multiple of three so every group has three characters:
    // "1001" becomes "  1001", grouped as "  1" and "001".
    if (const auto resto = padded.size() % 3)
        padded.prepend(QString(3 - resto, QLatin1Char(' ')));
    QString texto;
    const int grupos = int(padded.size() / 3);
    for (int j = 0; j < grupos; ++j) {
        const QStringView g = QStringView(padded).mid(padded.size() - 3 * (j + 1), 3);
        const QString w = palavrasDoGrupo(g);
        if (w.isEmpty())
            continue;
        // A group worth exactly one takes the singular scale word. For thousands "Um" is dropped,
        // giving "Mil" and not "Um Mil".
        const bool um = g.trimmed().toInt() == 1;
        QString parte;
        switch (j) {
        case 0: parte = w + QLatin1Char(' '); break;
        case 1: parte = w == QLatin1String("Um") ? QStringLiteral("Mil ") : w + QLatin1String(" Mil "); break;
        case 2: parte = w + (um ? QStringLiteral(" Milhão ") : QStringLiteral(" Milhões ")); break;
        default: parte = w + (um ? QStringLiteral(" Bilhão ") : QStringLiteral(" Bilhões ")); break;
        }
        // Traced with "1001": texto is "Um ", the thousand group adds "Mil e ", giving "Mil e Um
        // ". With "1250" the lower part "Duzentos e Cinquenta " already holds " e ", giving "Mil
        // Duzentos e Cinquenta ".
        if (!texto.isEmpty() && !texto.contains(QLatin1String(" e ")))
            parte += QLatin1String("e ");
        texto.prepend(parte);
    }
    return texto;
}

// The integer digits and the two cent digits of |valor|, as the regional number text shows them
// (15 significant digits for doubles, 7 for singles; cents cut, not rounded). False when the
// value is not a number or its integer part has more than 12 digits.
bool digitosDoValor(const rt::Variant &valor, QString *inteiros, QString *centavos, bool *negativo)
{
    if (valor.isNull() || !valor.isNumeric())
        return false;
    if (valor.type() == rt::Variant::Currency) {
        const std::int64_t raw = valor.rawCurrency().raw();
        // Negating in unsigned arithmetic gives the magnitude even for the most negative raw
        // value, which has no signed opposite.
        const std::uint64_t abs = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
        *negativo = raw < 0;
        *inteiros = QString::number(abs / rt::Currency::Scale);
        *centavos = QStringLiteral("%1").arg(abs % rt::Currency::Scale / 100, 2, 10, QLatin1Char('0'));
        return inteiros->size() <= 12;
    }
    double d;
    try {
        d = valor.toDouble();
    } catch (const rt::Error &) {
        return false;
    }
    if (!std::isfinite(d) || std::fabs(d) >= 1e12)
        return false;
    *negativo = d < 0;
    const double a = std::fabs(d);
    const int significativos = valor.type() == rt::Variant::Single ? 7 : 15;
    // The decimals shown are the significant digits left after the integer digits. For 1234.5678
    // as a double, 4 integer digits leave 11 decimals, giving cents "56". As a single, 3 decimals
    // give "1234.568", still cents "56".
    const int digitosInteiros = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    const QString texto = QString::number(a, 'f', std::max(0, significativos - digitosInteiros));
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    *inteiros = texto.left(ponto);
    *centavos = ponto < 0 ? QString() : texto.mid(ponto + 1, 2).leftJustified(2, QLatin1Char('0'));
    return inteiros->size() <= 12;   // rounding to significant digits may carry into a 13th
}

} // namespace

QString ValorPorExtenso(const rt::Variant &valor)
{
    QString inteiros, centavos;
    bool negativo = false;
    if (!digitosDoValor(valor, &inteiros, &centavos, &negativo))
        return {};
    const QString reais = palavrasDoNumero(inteiros);
    const QString cents = palavrasDoNumero(centavos);
    QString r;
    if (!reais.isEmpty()) {
        r = reais;
        // Only an integer part of exactly one is singular; "Um Milhão " still takes "Reais".
        if (reais == QLatin1String("Um ")) {
            r += QLatin1String("Real");
        } else {
            // Whole millions or billions take "de": 1000000 gives "Um Milhão de Reais ". 1000001
            // ends in "Um " and gives "Um Milhão e Um Reais ".
            if (reais.endsWith(u"ilhão ") || reais.endsWith(u"lhões "))
                r += QLatin1String("de ");
            r += QLatin1String("Reais");
        }
        r += QLatin1Char(' ');
        if (!cents.isEmpty())
            r += QLatin1String("e ");
    }
    if (!cents.isEmpty())
        r += cents + (cents == QLatin1String("Um ") ? QLatin1String("Centavo") : QLatin1String("Centavos"));
    // A negative amount with no words, such as -0.001 as a double, gets no "Menos" and gives empty
    // text.
    if (negativo && !r.isEmpty())
        r.prepend(QLatin1String("Menos "));
    return r;
}

// ---- Keys and text ------------------------------------------------------------------------

TeclaFiltrada FiltraTecla(int tecla, int tipo)
{
    // Enter is swallowed and turned into a move to the next field. This is checked before the rule
    // below that lets the other codes under 32 through.
    if (tecla == 13)
        return {0, AcaoTecla::ProximoCampo};
    if (tecla < 32)
        return {tecla, AcaoTecla::Aceita};
    const bool digito = tecla >= '0' && tecla <= '9';
    bool aceita;
    switch (tipo) {
    case 1: aceita = false; break;
    case 2: case 3: case 4: aceita = digito; break;
    case 5: case 6: case 7:
        // The swap happens before the check, so a typed "." is accepted and passed on as ",".
        if (tecla == '.') tecla = ',';
        aceita = digito || tecla == ',' || tecla == '-';
        break;
    case 8: aceita = digito || tecla == '/' || tecla == '-'; break;
    case 10: aceita = tecla != '"' && tecla != '\'' && tecla != '|'; break;
    case 22: aceita = digito || tecla == ':'; break;
    default: aceita = true; break;
    }
    return aceita ? TeclaFiltrada{tecla, AcaoTecla::Aceita} : TeclaFiltrada{0, AcaoTecla::Recusada};
}

int FiltraTeclaCadastro(int tecla)
{
    switch (tecla) {
    // Other control codes, such as 8 and 13, are not listed here and pass unchanged.
    case 1: case 5: case 7: case 9: case 14: case 15: case 16: case 18: case 21: case 24:
    case '"': case '\'': case '|':
        return 0;
    default:
        return tecla;
    }
}

QString ParteTexto(const QString &texto, int n, const QString &separador)
{
    if (n < 1)
        return {};
    if (separador.isEmpty())
        return n == 1 ? texto : QString();
    qsizetype inicio = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype p = texto.indexOf(separador, inicio);
        if (p < 0)
            return {};
        // Example: ParteTexto("a;b;c", 2, ";") skips "a;", starts at "b" and stops at the next
        // ";", giving "b". With n = 4 no third ";" is found, so the result is empty. "a;b;" with n
        // = 3 gives an empty last piece.
        inicio = p + separador.size();
    }
    const qsizetype fim = texto.indexOf(separador, inicio);
    return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

bool UFValida(const QString &uf)
{
    static const char *const ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                      "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                      "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    if (uf.isEmpty())
        return true;
    if (uf.size() != 2)
        return false;
    const QString u = uf.toUpper();
    for (const char *e : ufs)
        if (u == QLatin1String(e, 2))
            return true;
    return false;
}

bool ArquivoExiste(const QString &caminho)
{
    if (caminho.isEmpty())
        return false;
    const QFileInfo info(caminho);
    const QString nome = info.fileName();
    if (nome.contains(QLatin1Char('*')) || nome.contains(QLatin1Char('?'))) {
        // Only the last component may hold wildcards; the folder part is used as given. Hidden and
        // System make such files count too.
        QDirIterator it(info.path(), QStringList{nome}, QDir::Files | QDir::Hidden | QDir::System);
        return it.hasNext();
    }
    return info.exists() && !info.isDir();
}

} // namespace faturon
