/*
 * Reads an order given as JSON into a DocumentoPedido, in the steps the order window follows:
 * start a new order, then the header, then product lines, service lines and instalments. Every
 * line value goes through the document's own line rules. Each JSON object is read by a Leitor that
 * keeps only the first error, prefixed with where it occurred, in the caller's error string.
 * Numbers pass through DecimalExato, which keeps them as exact decimal text within 4 decimals and
 * 15 digits. The rest of the code writes JSON by hand: the posting result, and a stored order with
 * its lines, its recomputed totals and its receivable, settlement and ledger rows.
 */
#include "faturon/orders/pedidojson.h"
#include "faturon/orders/pedidogravado.h"

#include "faturon/comum/arquivoini.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/catalogo_dao.h"
#include "faturon/orders/numeracao.h"
#include "faturon/orders/totais.h"
#include "runtime/format.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <set>

namespace faturon {

using namespace dao;

namespace {

constexpr int MaxDecimais = 4;
constexpr int MaxDigitos = 15;

// digits × 10^expoente as plain decimal text, leading and trailing zeros trimmed.
std::optional<QString> decimal(bool negativo, QString digitos, int expoente, QString &erro)
{
    // Trailing zeros move into the exponent: "12500" with exponent -2 becomes "125" with exponent
    // 0. The size check keeps a lone "0".
    while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0'))) {
        digitos.chop(1);
        ++expoente;
    }
    qsizetype zeros = 0;
    // Leading zeros are dropped, but never the last digit, so "000" stays "0".
    while (zeros < digitos.size() - 1 && digitos[zeros] == u'0')
        ++zeros;
    digitos.remove(0, zeros);
    // With "5" and exponent -2 (0.05), there are 2 decimals and inteiros is max(0, 1-2) = 0.
    const int decimais = std::max(0, -expoente);
    const qsizetype inteiros = std::max<qsizetype>(0, digitos.size() + expoente);
    if (decimais > MaxDecimais) {
        erro = QStringLiteral("more than %1 decimals").arg(MaxDecimais);
        return std::nullopt;
    }
    // Zero is exempt from the limit. Otherwise the integer digits plus the decimals must not
    // exceed 15, so 1234567890123456 fails.
    if (digitos != QLatin1String("0") && inteiros + decimais > MaxDigitos) {
        erro = QStringLiteral("more than %1 significant digits").arg(MaxDigitos);
        return std::nullopt;
    }
    QString t = expoente >= 0 ? digitos + QString(expoente, QLatin1Char('0')) : digitos;
    if (expoente < 0) {
        // Left zeros make sure a digit stands before the point. For "5" with 2 decimals, 2 zeros
        // give "005", and the point at index 1 gives "0.05".
        t = QString(std::max<qsizetype>(0, decimais - t.size() + 1), QLatin1Char('0')) + t;
        t.insert(t.size() - decimais, QLatin1Char('.'));
    }
    // A negative zero is written as "0".
    return (negativo && digitos != QLatin1String("0") ? QStringLiteral("-") : QString()) + t;
}

QString json(const QString &texto)
{
    // QJsonDocument writes only arrays and objects. The text is therefore wrapped in a one-element
    // array, and the brackets are cut off to leave the quoted, escaped string: a"b becomes "a\"b".
    const QByteArray a = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString chaves(const std::set<QString> &c)
{
    QStringList l(c.begin(), c.end());
    return l.join(QStringLiteral(", "));
}

// Reading one object, every error naming where it is.
class Leitor {
public:
    // An unknown key fails at once and lists the known ones in the order of std::set, so a
    // misspelt key cannot be silently ignored.
    Leitor(const QJsonObject &o, QString onde, const std::set<QString> &permitidas, QString &erro)
        : m_o(o), m_onde(std::move(onde)), m_erro(erro)
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!permitidas.count(it.key())) {
                falha(QStringLiteral("unknown key \"%1\" (known: %2)").arg(it.key(), chaves(permitidas)));
                return;
            }
    }
    bool ok() const { return m_ok; }
    // tem answers false once anything has failed, so the callers stop reading further keys after
    // the first error.
    bool tem(const char *chave) const { return m_ok && m_o.contains(QLatin1String(chave)); }
    QJsonValue valor(const char *chave) const { return m_o.value(QLatin1String(chave)); }

    bool falha(const QString &texto)
    {
        // Only the first failure is written to the shared error string; later ones are dropped so
        // that the message names the real cause.
        if (m_ok)
            m_erro = m_onde + texto;
        m_ok = false;
        return false;
    }
    bool falha(const char *chave, const QString &texto)
    {
        return falha(QStringLiteral("\"%1\": %2").arg(QLatin1String(chave), texto));
    }

    // A maximum of 0 means no length limit.
    std::optional<QString> texto(const char *chave, int maximo = 0)
    {
        const QJsonValue v = valor(chave);
        if (!v.isString()) {
            falha(chave, QStringLiteral("must be a text"));
            return std::nullopt;
        }
        if (maximo > 0 && v.toString().size() > maximo) {
            falha(chave, QStringLiteral("longer than %1 characters").arg(maximo));
            return std::nullopt;
        }
        return v.toString();
    }
    std::optional<QString> numero(const char *chave)
    {
        QString e;
        const auto d = DecimalExato(valor(chave), e);
        if (!d)
            falha(chave, e);
        return d;
    }
    std::optional<double> real(const char *chave)
    {
        const auto d = numero(chave);
        // The exact decimal text is turned into a double only after passing the decimal and digit
        // limits.
        return d ? std::optional<double>(d->toDouble()) : std::nullopt;
    }
    std::optional<rt::Currency> moeda(const char *chave)
    {
        const auto d = numero(chave);
        rt::Currency c;
        if (!d)
            return std::nullopt;
        // The exact text goes to Currency with '.' as the decimal point, because that is the form
        // DecimalExato produces.
        if (!rt::Currency::parse(*d, QLatin1Char('.'), &c)) {
            falha(chave, QStringLiteral("too large for money"));
            return std::nullopt;
        }
        return c;
    }
    // A code of the suite's catalogues: a whole number.
    std::optional<std::int32_t> codigo(const char *chave)
    {
        const auto d = numero(chave);
        if (!d)
            return std::nullopt;
        bool ok = false;
        // Any fraction or out-of-range value fails here: "12.5" fails, while 1e3, whose exact text
        // is "1000", reads as 1000.
        const int c = d->toInt(&ok);
        if (!ok) {
            falha(chave, QStringLiteral("must be a whole number"));
            return std::nullopt;
        }
        return c;
    }
    std::optional<QJsonArray> lista(const char *chave)
    {
        if (!valor(chave).isArray()) {
            falha(chave, QStringLiteral("must be a list"));
            return std::nullopt;
        }
        return valor(chave).toArray();
    }

private:
    QJsonObject m_o;
    QString m_onde;
    QString &m_erro;
    bool m_ok = true;
};

// ---- the lookups of the order window's header boxes: a code not on file chooses nothing.

bool achaNaTabela(Database &db, const char *tabela, const std::vector<rt::Variant> &chave, rt::Variant *campo = nullptr,
                  const char *nomeCampo = nullptr)
{
    try {
        // The row is found by a Seek on PrimaryKey. Any rt::Error, such as a missing table or
        // index, counts as not found, so a bad code chooses nothing instead of stopping the
        // import.
        Recordset rs = db.OpenRecordset(QString::fromLatin1(tabela), dbOpenTable, dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        rs.Seek(QStringLiteral("="), chave);
        const bool achou = !rs.NoMatch();
        // The requested column is read only when the row exists; otherwise the output value is
        // left as it was.
        if (achou && campo)
            *campo = rs.Value(QString::fromLatin1(nomeCampo));
        rs.Close();
        return achou;
    } catch (const rt::Error &) {
        return false;
    }
}

rt::Variant escolhe(bool achou, std::int32_t codigo)
{
    return achou ? rt::Variant(codigo) : rt::Variant::null();
}

// The ICMS rate of the customer's state: with a state registration the ICMS_IE column.
double aliquotaICMSCliente(std::int32_t cliente, double padrao)
{
    rt::Variant estado, ie;
    // The customer is looked up twice with the same key, once for each column. A missing customer
    // or a Null state falls back to the given default rate.
    if (!achaNaTabela(dbClientes, "Empresas", {rt::Variant::fromInteger(0), rt::Variant(cliente)}, &estado, "Estado")
        || !achaNaTabela(dbClientes, "Empresas", {rt::Variant::fromInteger(0), rt::Variant(cliente)}, &ie, "IE")
        || estado.isNull())
        return padrao;
    rt::Variant taxa;
    // A customer without a state registration (IE Null) uses column ICMS, otherwise ICMS_IE. A
    // state missing from Estados gives 0, not the default.
    if (!achaNaTabela(dbEstoque, "Estados", {estado}, &taxa, ie.isNull() ? "ICMS" : "ICMS_IE"))
        return 0;
    return taxa.isNull() ? 0 : taxa.toDouble();
}

// The position (1..6) of the `LegendaPadrao` legend among the company's price tables; 0 when none.
int tabelaPadrao()
{
    try {
        Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("SELECT * FROM Legendas WHERE Empresa=%1").arg(Ajustes.Empresa),
                                               dbOpenSnapshot);
        int achada = 0;
        // Only the first Legendas row of the company is examined: i walks the columns
        // Legenda1..Legenda6 of that row, and the first one whose trimmed text equals
        // LegendaPadrao wins.
        for (int i = 1; i <= 6 && !rs.Eof() && !achada; ++i)
            if (TextoDoValor(rs.Value(QStringLiteral("Legenda%1").arg(i))).trimmed() == Ajustes.LegendaPadrao)
                achada = i;
        rs.Close();
        return achada;
    } catch (const rt::Error &) {
        return 0;
    }
}

QString textoRegra(ResultadoRegra r)
{
    switch (r) {
    case ResultadoRegra::ProdutoNaoEncontrado: return QStringLiteral("product not found");
    case ResultadoRegra::SemTabelaPreco: return QStringLiteral("no price table chosen (TabelaPreco)");
    // Recusado, and Aceito if it were passed in, share this text.
    default: return QStringLiteral("refused by the line rules (too long, too large, or a service above the unit price)");
    }
}

bool leCabecalho(Leitor &l, DocumentoPedido &p)
{
    // Tipo is read first because the automatic document number below depends on it.
    if (l.tem("Tipo")) {
        const auto t = l.texto("Tipo");
        if (!t)
            return false;
        const QString tipos = QStringLiteral("SFO");
        if (t->size() != 1 || !tipos.contains(*t))
            return l.falha("Tipo", QStringLiteral("must be \"S\", \"F\" or \"O\""));
        // The position in "SFO" is the enum value: S=0, F=1, O=2.
        p.Tipo = TipoPedido(tipos.indexOf(*t));
    }
    if (l.tem("TabelaPreco")) {
        const auto t = l.codigo("TabelaPreco");
        if (!t || *t < 1 || *t > 6)
            return l.falha("TabelaPreco", QStringLiteral("must be 1 to 6"));
        p.TabelaPreco = *t;
    }
    if (l.tem("ImpostosServicosNoTotal")) {
        if (!l.valor("ImpostosServicosNoTotal").isBool())
            return l.falha("ImpostosServicosNoTotal", QStringLiteral("must be true or false"));
        p.ImpostosServicosNoTotal = l.valor("ImpostosServicosNoTotal").toBool();
    }
    if (l.tem("Documento")) {
        const auto d = l.texto("Documento", 10);
        if (!d)
            return false;
        // The given number is stored padded to ten digits, as numbers are kept in Estoque.
        p.Documento = rt::Format(rt::Variant(*d), QStringLiteral("0000000000"));
    } else {
        NumeracaoDocumentosDao numeracao(dbEstoque);
        // Without a Documento, the next number of that document kind comes from the numbering
        // table.
        p.Documento = ProximoDocumento(p.Tipo, numeracao);
    }

    const struct { const char *chave; rt::Variant *destino; } percentuais[] = {
        {"Desconto", &p.Desconto}, {"AliquotaISS", &p.ISS}, {"AliquotaIPI", &p.IPI},
    };
    // Desconto, AliquotaISS and AliquotaIPI are stored as plain numbers. AliquotaICMS is read
    // later, so that it can override the customer's state rate.
    for (const auto &[chave, destino] : percentuais)
        if (l.tem(chave)) {
            const auto v = l.real(chave);
            if (!v)
                return false;
            *destino = rt::Variant(*v);
        }
    double desconto = 0;
    // The range check runs on whatever the discount holds after reading, and is skipped when it
    // holds no number.
    if (TemNumero(p.Desconto, &desconto) && (desconto > 100 || desconto < 0))
        return l.falha("Desconto", QStringLiteral("must be 0 to 100"));

    std::int32_t vendedor = Ajustes.VendedorPadrao, cliente = Ajustes.ClientePadrao;
    if (l.tem("Vendedor")) {
        const auto c = l.codigo("Vendedor");
        if (!c)
            return false;
        vendedor = *c;
    }
    // A default salesperson of 0 chooses nothing, unless the key is given. An explicit 0, or any
    // code not on file, sets Vendedor to Null.
    if (vendedor != 0 || l.tem("Vendedor"))
        p.Vendedor = escolhe(achaNaTabela(dbEstoque, "Vendedor", {rt::Variant(vendedor)}), vendedor);
    if (l.tem("CodCli")) {
        const auto c = l.codigo("CodCli");
        if (!c)
            return false;
        cliente = *c;
    }
    if (cliente != 0 || l.tem("CodCli")) {
        // Customers are keyed by kind 0 in Empresas and carriers by kind 2, with the code as
        // second key part.
        const bool achou = achaNaTabela(dbClientes, "Empresas", {rt::Variant::fromInteger(0), rt::Variant(cliente)});
        p.Cliente = escolhe(achou, cliente);
        // Choosing a customer resets the ICMS rate: to the state rate when the customer is found,
        // otherwise to the company rate.
        p.ICMS = rt::Variant(achou ? aliquotaICMSCliente(cliente, p.Empresa.ICMS) : p.Empresa.ICMS);
        // The carrier of the customer's latest order, as the window proposes it.
        const rt::Variant ultima = achou ? ConsultaValor(dbEstoque, QStringLiteral("SELECT TOP 1 CodTransp FROM Estoque "
                                                                                    "WHERE CodCli=%1 ORDER BY Emissao DESC")
                                                                         .arg(cliente))
                                         : rt::Variant::null();
        // The proposed carrier is kept only when that carrier is still on file, and a CodTransp
        // key below replaces it.
        if (!ultima.isNull())
            p.Transportadora = escolhe(achaNaTabela(dbClientes, "Empresas", {rt::Variant::fromInteger(2), ultima}),
                                       ultima.toLong());
    }
    if (l.tem("AliquotaICMS")) {
        const auto v = l.real("AliquotaICMS");
        if (!v)
            return false;
        p.ICMS = rt::Variant(*v);
    }
    if (l.tem("CodTransp")) {
        const auto c = l.codigo("CodTransp");
        if (!c)
            return false;
        p.Transportadora = escolhe(achaNaTabela(dbClientes, "Empresas", {rt::Variant::fromInteger(2), rt::Variant(*c)}), *c);
    }
    if (l.tem("Condicao")) {
        const auto c = l.codigo("Condicao");
        if (!c)
            return false;
        // The Condicoes key is a 16-bit integer, so a code outside -32768..32767 cannot exist
        // there and chooses nothing.
        p.Condicao = (*c >= -32768 && *c <= 32767)
                         ? escolhe(achaNaTabela(dbEstoque, "Condicoes", {rt::Variant::fromInteger(std::int16_t(*c))}), *c)
                         : rt::Variant::null();
    }
    QString centro = Ajustes.CentroCustoEstoque;
    if (l.tem("CentroCusto")) {
        const auto c = l.texto("CentroCusto");
        if (!c)
            return false;
        centro = *c;
    }
    // An empty centre leaves CentroCusto as it was. A centre of two characters or fewer, or one
    // not on file, sets it to Null.
    if (!centro.isEmpty())
        p.CentroCusto = centro.size() > 2 && achaNaTabela(dbEstoque, "CentroCusto", {rt::Variant(centro)})
                            ? rt::Variant(centro)
                            : rt::Variant::null();
    if (l.tem("CFOP")) {
        // CFOP is limited to 5 characters, the length of "5.101".
        const auto c = l.texto("CFOP", 5);
        if (!c)
            return false;
        p.CFOP = *c;
    }
    if (l.tem("Observacao")) {
        const auto o = l.texto("Observacao");
        if (!o)
            return false;
        p.Observacoes = *o;
    }
    // This returns false if an earlier read failed without an early return.
    return l.ok();
}

// One product line through the line rules, column by column as the user would type it.
bool leItem(const QJsonValue &v, int n, DocumentoPedido &p, QString &erro)
{
    const QString onde = QStringLiteral("Itens[%1]: ").arg(n);
    if (!v.isObject()) {
        erro = onde + QStringLiteral("must be an object");
        return false;
    }
    Leitor l(v.toObject(), onde,
             {QStringLiteral("Produto"), QStringLiteral("Quantidade"), QStringLiteral("Unitario"), QStringLiteral("UnitServ"),
              QStringLiteral("AliquotaICMS"), QStringLiteral("AliquotaIPI"), QStringLiteral("AliquotaISS")},
             erro);
    if (!l.ok())
        return false;
    // The product is required because RegraItem on the code column is what fills description,
    // prices and rates from the catalogue.
    if (!l.tem("Produto") || !l.tem("Quantidade"))
        return l.falha(QStringLiteral("\"Produto\" and \"Quantidade\" are required"));
    const auto produto = l.texto("Produto");
    if (!produto)
        return false;
    // The line is built outside the grid and inserted only when every column is accepted, so a
    // refused element adds nothing.
    LinhaGrid linha = p.Itens.NovaLinha();
    const ResultadoRegra achado = p.RegraItem(linha, ItemCodigo, rt::Variant(*produto));
    if (achado != ResultadoRegra::Aceito)
        return l.falha("Produto", QStringLiteral("\"%1\": %2").arg(*produto, textoRegra(achado)));
    // Columns are applied in this fixed order, whatever the JSON order. The service price is set
    // after the unit price, so the check that a service is not above the price sees the final unit
    // price.
    const struct { const char *chave; int coluna; bool moeda; } colunas[] = {
        {"Quantidade", ItemQtde, false}, {"Unitario", ItemValorUnitario, true}, {"UnitServ", ItemServico, true},
        {"AliquotaICMS", ItemICMS, false}, {"AliquotaIPI", ItemIPI, false}, {"AliquotaISS", ItemISS, false},
    };
    for (const auto &c : colunas) {
        if (!l.tem(c.chave))
            continue;
        rt::Variant valor;
        if (c.moeda) {
            // Price columns go in as Currency, the others as doubles.
            const auto m = l.moeda(c.chave);
            if (!m)
                return false;
            valor = rt::Variant(*m);
        } else {
            const auto d = l.real(c.chave);
            if (!d)
                return false;
            valor = rt::Variant(*d);
        }
        const ResultadoRegra res = p.RegraItem(linha, c.coluna, valor);
        if (res != ResultadoRegra::Aceito)
            return l.falha(c.chave, textoRegra(res));
    }
    if (!l.ok())
        return false;
    p.Itens.Insere(std::move(linha));
    return true;
}

bool leServico(const QJsonValue &v, int n, DocumentoPedido &p, QString &erro)
{
    const QString onde = QStringLiteral("Servicos[%1]: ").arg(n);
    if (!v.isObject()) {
        erro = onde + QStringLiteral("must be an object");
        return false;
    }
    Leitor l(v.toObject(), onde,
             {QStringLiteral("Quantidade"), QStringLiteral("Descricao"), QStringLiteral("Unitario"), QStringLiteral("AliquotaISS")},
             erro);
    if (!l.ok())
        return false;
    // Service lines have no required keys; an empty object becomes a line with no values.
    LinhaGrid linha = p.Servicos.NovaLinha();
    const auto altera = [&](const char *chave, int coluna, const rt::Variant &valor) {
        const ResultadoRegra res = p.RegraServico(linha, coluna, valor);
        // The lambda returns true on acceptance. Otherwise it records the rule's text and returns
        // false through falha.
        return res == ResultadoRegra::Aceito || l.falha(chave, textoRegra(res));
    };
    if (l.tem("Quantidade")) {
        const auto q = l.real("Quantidade");
        if (!q || !altera("Quantidade", ServicoQtde, *q))
            return false;
    }
    if (l.tem("Descricao")) {
        const auto d = l.texto("Descricao");
        if (!d || !altera("Descricao", ServicoDescricao, *d))
            return false;
    }
    if (l.tem("Unitario")) {
        const auto u = l.moeda("Unitario");
        if (!u || !altera("Unitario", ServicoValorUnitario, *u))
            return false;
    }
    if (l.tem("AliquotaISS")) {
        const auto a = l.real("AliquotaISS");
        if (!a || !altera("AliquotaISS", ServicoISS, *a))
            return false;
    }
    p.Servicos.Insere(std::move(linha));
    return true;
}

bool leParcela(const QJsonValue &v, int n, std::vector<Parcela> &parcelas, QString &erro)
{
    const QString onde = QStringLiteral("Parcelas[%1]: ").arg(n);
    if (!v.isObject()) {
        erro = onde + QStringLiteral("must be an object");
        return false;
    }
    Leitor l(v.toObject(), onde, {QStringLiteral("Vencto"), QStringLiteral("Valor"), QStringLiteral("Historico")}, erro);
    if (!l.ok())
        return false;
    Parcela p;
    // Missing keys leave the Parcela's own defaults.
    if (l.tem("Vencto")) {
        const auto d = l.texto("Vencto");
        if (!d)
            return false;
        // Only ISO dates such as 2024-03-15 are accepted; an impossible date like 2024-02-30 is
        // invalid and refused.
        p.Vencto = QDate::fromString(*d, Qt::ISODate);
        if (!p.Vencto.isValid())
            return l.falha("Vencto", QStringLiteral("must be a date YYYY-MM-DD"));
    }
    if (l.tem("Valor")) {
        const auto m = l.moeda("Valor");
        if (!m)
            return false;
        p.Valor = *m;
    }
    if (l.tem("Historico")) {
        const auto h = l.texto("Historico");
        if (!h)
            return false;
        p.Historico = *h;
    }
    parcelas.push_back(p);
    return true;
}

// ---- writing

QString data(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

QString valorJson(const rt::Variant &v)
{
    switch (v.type()) {
    // Both Null and Empty are written as JSON null.
    case rt::Variant::Null: case rt::Variant::Empty: return QStringLiteral("null");
    case rt::Variant::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Currency is written as a quoted string in the Standard format, not as a JSON number, so no
    // cents are lost to binary rounding.
    case rt::Variant::Currency: return json(TextoMoeda(v.rawCurrency()));
    case rt::Variant::Date: {
        const rt::OleDate d = v.toDate();
        // A date with no time part is written as a bare ISO date.
        return json(d.hasTime() ? d.dateTime().toString(Qt::ISODate) : data(d.date()));
    }
    case rt::Variant::String: return json(v.rawString());
    default: {
        double n = 0;
        // Other numbers are written with 15 significant digits. A type holding no number is
        // written as its text.
        return TemNumero(v, &n) ? QString::number(n, 'g', 15) : json(TextoDoValor(v));
    }
    }
}

QString objeto(const std::vector<std::pair<QString, QString>> &membros)
{
    QStringList partes;
    for (const auto &[chave, valor] : membros)
        partes << json(chave) + QLatin1Char(':') + valor;
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString lista(const QStringList &itens)
{
    return QLatin1Char('[') + itens.join(QLatin1Char(',')) + QLatin1Char(']');
}

struct Tabela {
    QStringList colunas;
    std::vector<std::vector<rt::Variant>> linhas;
};

Tabela le(Database &db, const QString &sql, const std::function<bool(const Recordset &)> &filtro = {})
{
    Tabela t;
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    for (int i = 0; i < rs.Fields().Count(); ++i)
        t.colunas << rs.Fields()[i].Name();
    for (; !rs.Eof(); rs.MoveNext()) {
        // Rows refused by the filter are skipped; the column list still comes from the whole
        // recordset.
        if (filtro && !filtro(rs))
            continue;
        std::vector<rt::Variant> l;
        for (int i = 0; i < t.colunas.size(); ++i)
            l.push_back(rs.Value(i));
        t.linhas.push_back(std::move(l));
    }
    rs.Close();
    return t;
}

QString linhaJson(const Tabela &t, const std::vector<rt::Variant> &l)
{
    std::vector<std::pair<QString, QString>> m;
    for (int i = 0; i < t.colunas.size(); ++i)
        m.emplace_back(t.colunas[i], valorJson(l[size_t(i)]));
    return objeto(m);
}

QString tabelaJson(const Tabela &t)
{
    QStringList l;
    for (const auto &linha : t.linhas)
        l << linhaJson(t, linha);
    return lista(l);
}

rt::Variant campo(const Tabela &t, const std::vector<rt::Variant> &l, const char *nome)
{
    // A column missing from the table reads as Null.
    const qsizetype i = t.colunas.indexOf(QString::fromLatin1(nome), 0);
    return i < 0 ? rt::Variant::null() : l[size_t(i)];
}

} // namespace

std::optional<QString> DecimalExato(const QJsonValue &valor, QString &erro)
{
    if (valor.isDouble()) {
        const double d = valor.toDouble();
        if (!std::isfinite(d)) {
            erro = QStringLiteral("not a finite number");
            return std::nullopt;
        }
        // The shortest decimal that reads back as the same double: the number as it was written.
        char buf[64];
        // With no precision given, to_chars writes the shortest text that reads back as the same
        // double. 12.5 gives "1.25e+01": mantissa "125", 2 places, exponent 1-2 = -1, so the
        // result is "12.5". 0.1 gives "1e-01", so the result is "0.1".
        const auto fim = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
        const QString s = QString::fromLatin1(buf, fim - buf);
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        QString mantissa = s.left(e);
        const bool negativo = mantissa.startsWith(QLatin1Char('-'));
        if (negativo)
            mantissa.remove(0, 1);
        const qsizetype ponto = mantissa.indexOf(QLatin1Char('.'));
        const int casas = ponto < 0 ? 0 : int(mantissa.size() - ponto - 1);
        mantissa.remove(QLatin1Char('.'));
        return decimal(negativo, mantissa, s.mid(e + 1).toInt() - casas, erro);
    }
    if (valor.isString()) {
        static const QRegularExpression brasileiro(
            QStringLiteral("^\\s*([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?\\s*$"));
        const QRegularExpressionMatch m = brasileiro.match(valor.toString());
        if (!m.hasMatch()) {
            erro = QStringLiteral("\"%1\" is not a number (write 1234,56 or 1.234,56)").arg(valor.toString());
            return std::nullopt;
        }
        QString inteiros = m.captured(2);
        // "1.234,56" gives integer digits "1234" and decimals "56", read as 123456 with exponent
        // -2, which is "1234.56".
        inteiros.remove(QLatin1Char('.'));
        const QString decimais = m.captured(3);
        return decimal(m.captured(1) == QLatin1String("-"), inteiros + decimais, -int(decimais.size()), erro);
    }
    erro = QStringLiteral("must be a number");
    return std::nullopt;
}

QString TextoMoeda(rt::Currency valor)
{
    return rt::Format(rt::Variant(valor), QStringLiteral("Standard"));
}

bool LePedidoJson(const QByteArray &texto, CatalogoProdutos &catalogo, PedidoLido &lido, QString &erro)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &pe);
    if (pe.error != QJsonParseError::NoError) {
        erro = QStringLiteral("not JSON: %1 at offset %2").arg(pe.errorString()).arg(pe.offset);
        return false;
    }
    if (!doc.isObject()) {
        erro = QStringLiteral("the order must be a JSON object");
        return false;
    }
    // These are the only top-level keys accepted; any other key fails before anything is read from
    // the databases.
    Leitor l(doc.object(), QString(),
             {QStringLiteral("Tipo"), QStringLiteral("Documento"), QStringLiteral("CodCli"), QStringLiteral("Vendedor"),
              QStringLiteral("CodTransp"), QStringLiteral("Condicao"), QStringLiteral("CentroCusto"), QStringLiteral("CFOP"),
              QStringLiteral("Observacao"), QStringLiteral("Desconto"), QStringLiteral("AliquotaISS"),
              QStringLiteral("AliquotaICMS"), QStringLiteral("AliquotaIPI"), QStringLiteral("TabelaPreco"),
              QStringLiteral("ImpostosServicosNoTotal"), QStringLiteral("Itens"), QStringLiteral("Servicos"),
              QStringLiteral("Parcelas")},
             erro);
    if (!l.ok())
        return false;

    // A new order as the window starts it.
    DocumentoPedido &p = lido.pedido;
    p.Catalogo = &catalogo;
    // The company rates must be loaded before Limpa, since Limpa resets the header rates from
    // them.
    p.Empresa = LeAliquotasEmpresa(dbEstoque, Ajustes.Empresa);
    p.Limpa();
    // The configured default kind is clamped into 0..2 so that it always names a TipoPedido.
    p.Tipo = TipoPedido(std::clamp<int>(Ajustes.DocumentoPadrao, 0, 2));
    p.TabelaPreco = tabelaPadrao();
    // The ISSPedido setting of the ini file decides whether service taxes enter the total; only
    // "1" means yes.
    p.ImpostosServicosNoTotal = LeIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), 1) == QLatin1String("1");
    if (!leCabecalho(l, p))
        return false;

    // The lists are read in this fixed order: lines first, then instalments, whatever their order
    // in the JSON.
    const struct { const char *chave; std::function<bool(const QJsonValue &, int)> le; } listas[] = {
        {"Itens", [&](const QJsonValue &v, int n) { return leItem(v, n, p, erro); }},
        {"Servicos", [&](const QJsonValue &v, int n) { return leServico(v, n, p, erro); }},
        {"Parcelas", [&](const QJsonValue &v, int n) { return leParcela(v, n, *lido.parcelas, erro); }},
    };
    for (const auto &[chave, le] : listas) {
        if (!l.tem(chave))
            continue;
        const auto a = l.lista(chave);
        if (!a)
            return false;
        // Instalments become present only when the key exists. An empty list is then distinct from
        // no list, and the Parcelas reader can rely on the vector being there.
        if (QLatin1String(chave) == QLatin1String("Parcelas"))
            lido.parcelas.emplace();
        for (int n = 0; n < a->size(); ++n)
            if (!le(a->at(n), n))
                return false;
    }
    return true;
}

QByteArray ResultadoJson(const ResultadoGravacao &r, const DocumentoPedido &pedido)
{
    QStringList parcelas;
    for (const Parcela &p : r.Parcelas)
        parcelas << objeto({{QStringLiteral("Vencto"), json(data(p.Vencto))}, {QStringLiteral("Valor"), json(TextoMoeda(p.Valor))}});
    // Codigo is written as a JSON number, and money as Standard-format text like the rest of the
    // output.
    return objeto({{QStringLiteral("Codigo"), QString::number(r.Codigo)},
                   {QStringLiteral("Documento"), json(pedido.Documento.trimmed())},
                   {QStringLiteral("Tipo"), json(QString(CodigoTipoPedido(pedido.Tipo)))},
                   {QStringLiteral("Emissao"), json(data(r.Emissao))},
                   {QStringLiteral("Total"), json(TextoMoeda(r.Total))},
                   {QStringLiteral("Parcelas"), lista(parcelas)}})
        .toUtf8();
}

bool PedidoGravadoJson(const QString &documento, TipoPedido tipo, QByteArray &saida, QString &erro)
{
    try {
        // Found as order print finds it: "55" is the stored "0000000055".
        const std::optional<std::int32_t> achado = CodigoPedidoGravado(documento, tipo);
        // A document that is not found leaves the header table empty, and the single check below
        // reports it.
        const Tabela cab = achado ? le(dbEstoque, QStringLiteral("SELECT * FROM Estoque WHERE Codigo=%1").arg(*achado)) : Tabela();
        if (cab.linhas.empty()) {
            erro = QStringLiteral("no %1 \"%2\" of company %3").arg(LegendaTipoPedido(tipo), documento).arg(Ajustes.Empresa);
            return false;
        }
        const auto &h = cab.linhas.front();
        // The code is taken from the row that was read, and it keys the line queries.
        const std::int32_t codigo = campo(cab, h, "Codigo").toLong();
        const Tabela itens = le(dbEstoque, QStringLiteral("SELECT * FROM ItensEstoque WHERE Estoque=%1 ORDER BY Item").arg(codigo));
        const Tabela servicos = le(dbEstoque, QStringLiteral("SELECT * FROM ItensServicos WHERE Estoque=%1 ORDER BY Item").arg(codigo));

        // The totals as the window computes them from the stored lines.
        DocumentoPedido p;
        CabecalhoGravado(p, [&](const char *c) { return campo(cab, h, c); });
        // The totals use the ini setting in effect now, not a stored flag.
        p.ImpostosServicosNoTotal = LeIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), 1) == QLatin1String("1");
        for (const auto &l : itens.linhas)
            ItemGravado(p, [&](const char *c) { return campo(itens, l, c); });
        for (const auto &l : servicos.linhas)
            ServicoGravado(p, [&](const char *c) { return campo(servicos, l, c); });
        const TotaisPedido t = CalculaTotais(p);
        const auto m = [&](rt::Currency c) { return json(TextoMoeda(c)); };
        // When CalculaTotais reports them invalid, Totais is its error text instead of an object.
        const QString totais = t.Valido ? objeto({{QStringLiteral("Produtos"), m(t.Produtos)}, {QStringLiteral("IPI"), m(t.IPI)},
                                                  {QStringLiteral("Servicos"), m(t.Servicos)},
                                                  {QStringLiteral("BaseServicos"), m(t.BaseServicos)},
                                                  {QStringLiteral("ISS"), m(t.ISS)}, {QStringLiteral("IRRF"), m(t.IRRF)},
                                                  {QStringLiteral("CSLL"), m(t.CSLL)}, {QStringLiteral("PIS"), m(t.PIS)},
                                                  {QStringLiteral("COFINS"), m(t.COFINS)}, {QStringLiteral("Total"), m(t.Total)}})
                                        : json(t.Erro);

        const QString doc = TextoDoValor(campo(cab, h, "Documento"));
        // The receivable, settlement and ledger tables are read whole. Only rows whose Documento
        // ParcelaDoDocumento matches to this order's number are kept.
        const auto daParcela = [&](const Recordset &rs) {
            return ParcelaDoDocumento(tipo, doc, TextoDoValor(rs.Value(QStringLiteral("Documento"))));
        };
        // Quotes post no instalments, so their three tables are written as empty lists.
        const bool comParcelas = tipo != TipoPedido::Orcamento;
        const Tabela vazia;
        const Tabela receber = comParcelas ? le(dbPagRec, QStringLiteral("SELECT * FROM Lancamentos ORDER BY Documento"), daParcela) : vazia;
        const Tabela baixas = comParcelas ? le(dbPagRec, QStringLiteral("SELECT * FROM Baixas ORDER BY Documento, Item"), daParcela) : vazia;
        const Tabela razao = comParcelas ? le(dbFinanceiro, QStringLiteral("SELECT * FROM Lancamentos ORDER BY Codigo"), daParcela) : vazia;
        saida = objeto({{QStringLiteral("Estoque"), linhaJson(cab, h)}, {QStringLiteral("Itens"), tabelaJson(itens)},
                        {QStringLiteral("Servicos"), tabelaJson(servicos)}, {QStringLiteral("Totais"), totais},
                        {QStringLiteral("Receber"), tabelaJson(receber)}, {QStringLiteral("Baixas"), tabelaJson(baixas)},
                        {QStringLiteral("Financeiro"), tabelaJson(razao)}})
                    .toUtf8();
        return true;
    } catch (const rt::Error &e) {
        // Any database error while reading becomes a message with its description and number, and
        // nothing is written to the output.
        erro = QStringLiteral("cannot read the order: %1 (%2)").arg(e.description()).arg(e.number());
        return false;
    }
}

} // namespace faturon
