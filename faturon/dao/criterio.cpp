/*
 * Compiles a filter criterion written in the engine's syntax into one backend SQL expression.
 * Field references become ?1, ?2… in order of first appearance, and their positions go into
 * campos. Literals become placeholders numbered from CriterioCompilado::BaseValores, and their
 * values go into valores. A literal that follows a field and a comparison or LIKE is first
 * converted to that field's kind. Unknown functions and fields, bad dates and an empty result
 * raise the layer's errors.
 */
#include "faturon/dao/criterio.h"

#include "faturon/dao/dao_p.h"
#include "faturon/dao/jetsql.h"

namespace faturon::dao::detail {

namespace {

bool comparacao(const Token &k)
{
    if (k.tipo != Token::Simbolo)
        return false;
    static const char *ops[] = {"=", "<", ">", "<=", ">=", "<>", "!="};
    for (const char *o : ops)
        if (k.texto == QLatin1String(o))
            return true;
    return false;
}

// A kind of 0 and the text kinds do not count as numeric.
bool numerico(int tipo) { return tipo != 0 && !tipoTexto(tipo); }

// A literal compared with a field takes the field's kind.
rt::Variant ajusta(const Token &lit, const rt::Variant &valor, int tipo)
{
    // A number compared with a text field becomes its text, so 5 gives "5". A text compared with a
    // date or number field is converted, except for kind 1, which keeps the text. A failed
    // conversion raises ErrTipoNoCriterio.
    try {
        if (tipoTexto(tipo) && lit.tipo == Token::Numero)
            return rt::Variant(lit.texto);
        if ((tipo == 8 || tipo == 22) && lit.tipo == Token::Texto)
            return rt::Variant(valor.toDate());
        if (numerico(tipo) && tipo != 1 && lit.tipo == Token::Texto)
            return rt::Variant(valor.toDouble());
    } catch (const rt::Error &) {
        lanca(ErrTipoNoCriterio);
    }
    return valor;
}

} // namespace

CriterioCompilado compilaCriterio(const Dialeto &dialeto, const QString &criterio,
                                  const std::function<int(const QString &)> &campo,
                                  const std::function<int(int)> &tipo)
{
    const std::vector<Token> t = marcaCondicoes(dialeto, tokenizaJet(criterio), true);
    CriterioCompilado r;
    const int b = int(t.size());
    auto proximo = [&](int i) {
        while (i < b && t[size_t(i)].tipo == Token::Espaco)
            ++i;
        return i;
    };
    auto simbolo = [&](int i, const char *s) {
        return i < b && t[size_t(i)].tipo == Token::Simbolo && t[size_t(i)].texto == QLatin1String(s);
    };

    // Each token sees only the previous token's state, and every token but a space clears it. In
    // Preco > '10' the literal follows Preco and > and is adjusted; in '10' < Preco nothing is
    // adjusted.
    int campoAntes = -1;          // the field just before a comparison operator
    bool aposComparacao = false;
    QString &out = r.expressao;
    for (int i = 0; i < b; ++i) {
        const Token &k = t[size_t(i)];
        const int campoDaVez = campoAntes;
        const bool comparando = aposComparacao;
        aposComparacao = false;
        campoAntes = -1;
        switch (k.tipo) {
        case Token::Espaco:
            out += u' ';
            campoAntes = campoDaVez;
            aposComparacao = comparando;
            continue;
        case Token::Texto:
        case Token::Numero:
        case Token::Data: {
            rt::Variant v;
            if (k.tipo == Token::Texto) {
                v = rt::Variant(k.texto);
            } else if (k.tipo == Token::Numero) {
                bool inteiro = false;
                const qlonglong n = k.texto.toLongLong(&inteiro);
                // Whole numbers that fit a long long become integers; anything else becomes a
                // double.
                v = inteiro ? rt::Variant(std::int64_t(n)) : rt::Variant(k.texto.toDouble());
            } else {
                double serial = 0;
                if (!dataJet(k.texto, &serial))
                    lanca(ErrSintaxeCriterio, criterio);
                v = rt::Variant(rt::OleDate(serial));
            }
            if (comparando && campoDaVez >= 0)
                v = ajusta(k, v, tipo(campoDaVez));
            r.valores.push_back(v);
            out += QStringLiteral("?%1").arg(CriterioCompilado::BaseValores + int(r.valores.size()) - 1);
            break;
        }
        case Token::Simbolo:
            if (comparacao(k)) {
                aposComparacao = true;
                campoAntes = campoDaVez;
            }
            // The engine's & concatenation becomes SQL's ||.
            anexaSql(out, k.texto == QLatin1String("&") ? QStringLiteral("||") : k.texto);
            break;
        case Token::Nome:
        case Token::NomeCitado: {
            // Quoted names skip the keyword, function and constant checks and are always taken as
            // fields.
            if (k.tipo == Token::Nome) {
                static const char *palavras[] = {"AND", "OR", "NOT", "LIKE", "IS", "NULL", "BETWEEN", "IN", "XOR"};
                bool chave = false;
                for (const char *w : palavras)
                    if (palavraChave(k, w)) {
                        out += k.texto.toUpper();
                        chave = true;
                        // LIKE counts as a comparison, so its pattern literal is adjusted to the
                        // field's kind too.
                        if (palavraChave(k, "LIKE")) {
                            aposComparacao = true;
                            campoAntes = campoDaVez;
                        }
                    }
                if (chave)
                    break;
                // Spaces may sit between a name and its parenthesis.
                if (simbolo(proximo(i + 1), "(")) {
                    // Only the engine's functions: any other name would reach the backend as it stands.
                    const QString f = dialeto.funcao(k.texto);
                    if (f.isEmpty())
                        lanca(ErrFuncaoIndefinida, k.texto);
                    out += f;
                    break;
                }
                if (palavraChave(k, "TRUE") || palavraChave(k, "YES") || palavraChave(k, "FALSE") || palavraChave(k, "NO")) {
                    out += palavraChave(k, "TRUE") || palavraChave(k, "YES") ? QStringLiteral("-1") : QStringLiteral("0");
                    break;
                }
                if (palavraChave(k, "MOD")) {
                    out += u'%';
                    break;
                }
            }
            // A field, perhaps qualified with its table.
            QString nome = k.texto;
            int fim = i;
            // Table.Field is looked up whole first, then by the field alone: Pedidos.Total tries
            // "Pedidos.Total" and then "Total".
            if (simbolo(i + 1, ".") && i + 2 < b
                && (t[size_t(i + 2)].tipo == Token::Nome || t[size_t(i + 2)].tipo == Token::NomeCitado)) {
                nome += u'.' + t[size_t(i + 2)].texto;
                fim = i + 2;
            }
            int pos = campo(nome);
            if (pos < 0 && fim != i)
                pos = campo(t[size_t(fim)].texto);
            // Only names that are not keywords, functions, constants or fields get here; one that
            // matches no field raises 3070 with the name.
            if (pos < 0)
                lanca(3070, nome);
            i = fim;
            size_t n = 0;
            // A field used twice shares its placeholder: A > 1 AND A < 5 gives ?1 both times and
            // one entry in campos.
            while (n < r.campos.size() && r.campos[n] != pos)
                ++n;
            if (n == r.campos.size())
                r.campos.push_back(pos);
            const QString parametro = QStringLiteral("?%1").arg(n + 1);
            // Text fields are wrapped by the dialect so that they compare without regard to case
            // or accents.
            out += tipoTexto(tipo(pos)) ? dialeto.semCaixa(parametro) : parametro;
            campoAntes = pos;
            break;
        }
        }
    }
    // A criterion of only spaces produces only spaces and is a syntax error.
    if (r.expressao.trimmed().isEmpty())
        lanca(ErrSintaxeCriterio, criterio);
    return r;
}

} // namespace faturon::dao::detail
