/*
 * Reads everything an invoice is built from and writes back what printing decides. LeDadosNF
 * assembles a DadosNF from the order row, its product and service lines, the customer and carrier
 * records, the receivables and the saved additional values. The other functions read the company's
 * layout and CFOP natures, propose and check invoice numbers, and save the number, CFOP,
 * additional values and check-box choices. Values enter SQL either as numbers through
 * QString::number or through literal. ProximoNumeroNF and VerificaNumeroNF share numeracoes, which
 * counts the pages each numbered order occupies. Every function works on the global database
 * handles and Ajustes.Empresa.
 */
#include "faturon/invoice/dadosnf.h"

#include "faturon/comum/arquivoini.h"
#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"

#include <QRegularExpression>

#include <map>

namespace faturon {

using namespace dao;

namespace {

// Wraps the text in single quotes and doubles any embedded quote: O'Brien becomes 'O''Brien'.
QString literal(const QString &texto)
{
    QString s = texto;
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString empresa() { return QString::number(Ajustes.Empresa); }

// Null gives an empty string, and so does a value whose conversion raises rt::Error, so a bad
// column never aborts the read.
QString textoDe(const rt::Variant &v)
{
    try {
        return v.isNull() ? QString() : v.toString();
    } catch (const rt::Error &) {
        return {};
    }
}

// Copies every column of the current row, keyed by column name.
ParteNF registro(const Recordset &rs)
{
    ParteNF p;
    const auto campos = rs.Fields();
    for (int i = 0; i < campos.Count(); ++i)
        p[campos[i].Name()] = rs.Value(i);
    return p;
}

// A customer (tipo 0) or carrier (tipo 2) by code.
std::optional<ParteNF> parte(int tipo, const rt::Variant &codigo)
{
    Recordset rs = dbClientes.OpenRecordset(QStringLiteral("Empresas"), dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    // A null code is sought as 0 through SemNulo. The recordset is closed whether or not a row
    // matched.
    rs.Seek(QStringLiteral("="), rt::Variant(tipo), rt::Variant(SemNulo(codigo, 0).toLong()));
    std::optional<ParteNF> r;
    if (!rs.NoMatch())
        r = registro(rs);
    rs.Close();
    return r;
}

// A customer by name, compared in the program so that any name (quotes included) finds its own.
std::optional<ParteNF> clientePeloNome(const QString &nome)
{
    Recordset rs = dbClientes.OpenRecordset(QStringLiteral("SELECT * FROM Empresas WHERE Tipo=0 ORDER BY Codigo"), dbOpenSnapshot);
    std::optional<ParteNF> r;
    const int fNome = rs.FieldIndex(QStringLiteral("RazaoSocial"));
    // Stops at the first case-insensitive match in code order, so among duplicate names the lowest
    // code wins.
    for (; !rs.Eof() && !r; rs.MoveNext())
        if (textoDe(rs.Value(fNome)).compare(nome, Qt::CaseInsensitive) == 0)
            r = registro(rs);
    rs.Close();
    return r;
}

// The order's receivables: the documents named after it with a three-digit suffix ("-000"; an
// invoice's "-F000").
FaturaNF fatura(const QString &documento, const QString &tipo)
{
    // Document "123" with tipo "F" gives prefix "123-F"; any other tipo gives "123-".
    const QString prefixo = documento + (tipo == QLatin1String("F") ? QStringLiteral("-F") : QStringLiteral("-"));
    const QString sql = QStringLiteral("SELECT Documento, Vencto, Valor, Emissao FROM Lancamentos WHERE Documento >= %1 "
                                       "AND Documento < %2")
                            .arg(literal(prefixo), literal(prefixo + QChar(0xFFFF)));
    const QRegularExpression numero(QStringLiteral("^\\d{3}$"));
    FaturaNF f;
    rt::Currency total;
    Recordset rs = dbPagRec.OpenRecordset(sql, dbOpenSnapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString doc = textoDe(rs.Value(0));
        // Suffix must be exactly three digits: with prefix "123-", "123-001" counts, while
        // "123-F001" and "123-0010" are skipped.
        if (!doc.startsWith(prefixo, Qt::CaseInsensitive) || !numero.match(doc.mid(prefixo.size())).hasMatch())
            continue;
        ++f.Parcelas;
        total += SemNulo(rs.Value(2), 0).toCurrency();
        const rt::Variant vencto = rs.Value(1), emissao = rs.Value(3);
        // Keeps the latest due date and the earliest issue date, taking the first non-null value
        // while the field is still empty.
        if (!vencto.isNull() && (f.UltimoVencto.isEmpty() || rt::Variant::compare(vencto, f.UltimoVencto) > 0))
            f.UltimoVencto = vencto;
        if (!emissao.isNull() && (f.Emissao.isEmpty() || rt::Variant::compare(emissao, f.Emissao) < 0))
            f.Emissao = emissao;
    }
    rs.Close();
    // With no installments, total and both dates become null. Otherwise the summed Currency is
    // kept.
    if (f.Parcelas)
        f.Total = total;
    else
        f.Total = f.Emissao = f.UltimoVencto = rt::Variant::null();
    // Installments whose dates were all null leave the fields empty; these are normalised to null
    // too.
    if (f.Emissao.isEmpty())
        f.Emissao = rt::Variant::null();
    if (f.UltimoVencto.isEmpty())
        f.UltimoVencto = rt::Variant::null();
    return f;
}

int itensPorNota()
{
    // The company's NumeroItens from NFDados; a missing row or null value gives 0.
    return SemNulo(ConsultaValor(dbEstoque, QStringLiteral("SELECT NumeroItens FROM NFDados WHERE Codigo=") + empresa()), 0).toLong();
}

// At least one page, even for an order with no lines.
int paginas(int itens, int porNota) { return std::max<int>(1, int(PaginasNF(itens, porNota).size())); }

// Every order of the company with an invoice number: its first number and how many its pages
// take.
struct NumeracaoNF {
    std::int32_t codigo;
    QString documento;
    std::int32_t primeiro;
    int quantidade;
};
// Counts lines per order across both item tables, then lists each company order whose NumeroNota
// reads as an integer, with the pages its line count needs.
std::vector<NumeracaoNF> numeracoes(int porNota)
{
    // Missing orders read as 0 through operator[], so an order without lines counts 0 items and
    // one page.
    std::map<std::int32_t, int> itens;
    for (const char *tabela : {"ItensEstoque", "ItensServicos"}) {
        Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("SELECT Estoque, Count(*) FROM %1 GROUP BY Estoque")
                                                   .arg(QLatin1String(tabela)),
                                               dbOpenSnapshot);
        for (; !rs.Eof(); rs.MoveNext())
            itens[rs.Value(0).toLong()] += rs.Value(1).toLong();
        rs.Close();
    }
    std::vector<NumeracaoNF> r;
    Recordset rs = dbEstoque.OpenRecordset(
        QStringLiteral("SELECT Codigo, Documento, NumeroNota FROM Estoque WHERE Empresa=%1 AND NumeroNota IS NOT NULL").arg(empresa()),
        dbOpenSnapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
        bool ok = false;
        // " 1234 " gives 1234; a number such as "12A" fails and the order is left out of the
        // numbering.
        const std::int32_t n = textoDe(rs.Value(2)).trimmed().toInt(&ok);
        if (!ok)
            continue;
        const std::int32_t codigo = rs.Value(0).toLong();
        r.push_back({codigo, textoDe(rs.Value(1)).trimmed(), n, paginas(itens[codigo], porNota)});
    }
    rs.Close();
    return r;
}

} // namespace

bool LeDadosNF(std::int32_t codigo, DadosNF &dados, QString &erro)
{
    try {
        // Reset first so no value from a previously read order survives into this one.
        dados = DadosNF();
        PedidoNF &p = dados.Pedido;
        Recordset e = dbEstoque.OpenRecordset(QStringLiteral("SELECT * FROM Estoque WHERE Codigo=") + QString::number(codigo), dbOpenSnapshot);
        if (e.Eof()) {
            e.Close();
            erro = QStringLiteral("O pedido %1 não existe.").arg(codigo);
            return false;
        }
        p.Codigo = codigo;
        p.Documento = textoDe(e.Value(QStringLiteral("Documento"))).trimmed();
        const QString tipo = textoDe(e.Value(QStringLiteral("Tipo")));
        // Each listed Estoque column is copied into its PedidoNF member by name.
        const std::pair<rt::Variant *, const char *> colunas[] = {
            {&p.CodCli, "CodCli"}, {&p.NomeCliFor, "NomeCliFor"}, {&p.CodTransp, "CodTransp"}, {&p.Desconto, "Desconto"},
            {&p.Emissao, "Emissao"}, {&p.CFOP, "CFOP"}, {&p.NumeroNota, "NumeroNota"}, {&p.AliquotaICMS, "AliquotaICMS"},
            {&p.AliquotaISS, "AliquotaISS"}, {&p.AliquotaIPI, "AliquotaIPI"}, {&p.AliquotaIRRF, "AliquotaIRRF"},
            {&p.AliquotaCSLL, "AliquotaCSLL"}, {&p.AliquotaPIS, "AliquotaPIS"}, {&p.AliquotaCOFINS, "AliquotaCOFINS"},
        };
        for (const auto &[destino, nome] : colunas)
            *destino = e.Value(QString::fromLatin1(nome));
        e.Close();

        const QString cod = QString::number(codigo);
        Recordset i = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT Produtos.Codigo, ItensEstoque.Produto, Produtos.Descricao, Produtos.ClasseFiscal, "
                           "Produtos.SituacaoTrib, Produtos.Unidade, ItensEstoque.Quantidade, ItensEstoque.UnitDesc, "
                           "ItensEstoque.UnitServ, ItensEstoque.Total, ItensEstoque.AliquotaICMS AS AICMS, "
                           "ItensEstoque.AliquotaIPI AS AIPI, ItensEstoque.AliquotaISS AS AISS, Produtos.ReducaoICMS "
                           "FROM Produtos INNER JOIN ItensEstoque ON (Produtos.Codigo = ItensEstoque.Produto) "
                           "AND (Produtos.Empresa = ItensEstoque.Empresa) WHERE ItensEstoque.Estoque=%1 ORDER BY ItensEstoque.Item")
                .arg(cod),
            dbOpenSnapshot);
        // Values are read by position k, so these names must stay in the same order as the
        // SELECT's columns. The aliased rates are defined under their qualified names.
        static const char *const nomesProduto[] = {"Codigo", "Produto", "Descricao", "ClasseFiscal", "SituacaoTrib",
                                                   "Unidade", "Quantidade", "UnitDesc", "UnitServ", "Total",
                                                   "ItensEstoque.AliquotaICMS", "ItensEstoque.AliquotaIPI",
                                                   "ItensEstoque.AliquotaISS", "ReducaoICMS"};
        for (; !i.Eof(); i.MoveNext()) {
            // Product lines are built with true and service lines with false. Products come first,
            // each group in Item order.
            ItemNFValores item(true);
            for (int k = 0; k < int(std::size(nomesProduto)); ++k)
                item.Define(QString::fromLatin1(nomesProduto[k]), i.Value(k));
            p.Itens.push_back(std::move(item));
        }
        i.Close();
        Recordset s = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT Quantidade, Descricao, Unitario, Total, AliquotaISS FROM ItensServicos WHERE Estoque=%1 ORDER BY Item").arg(cod),
            dbOpenSnapshot);
        static const char *const nomesServico[] = {"Quantidade", "Descricao", "Unitario", "Total", "AliquotaISS"};
        for (; !s.Eof(); s.MoveNext()) {
            ItemNFValores item(false);
            for (int k = 0; k < int(std::size(nomesServico)); ++k)
                item.Define(QString::fromLatin1(nomesServico[k]), s.Value(k));
            p.Itens.push_back(std::move(item));
        }
        s.Close();

        // Customer first by code. Only when that fails and a name is stored is it looked up by
        // name; the carrier is looked up by code only.
        dados.Cliente = parte(0, p.CodCli);
        if (!dados.Cliente && !p.NomeCliFor.isNull())
            dados.Cliente = clientePeloNome(textoDe(p.NomeCliFor));
        dados.Transportadora = parte(2, p.CodTransp);
        dados.Fatura = fatura(p.Documento, tipo);
        dados.ItensPorNota = itensPorNota();
        // A failure here keeps any Outros rows read before it and still returns the invoice data.
        try {
            Recordset o = dbEstoque.OpenRecordset(
                QStringLiteral("SELECT CodigoNF, Valor FROM NotasEstoque WHERE Estoque=%1 AND Nota=%2").arg(cod, empresa()),
                dbOpenSnapshot);
            for (; !o.Eof(); o.MoveNext())
                dados.Outros[o.Value(0).toLong()] = textoDe(o.Value(1));
            o.Close();
        } catch (const rt::Error &) {
            // Saved additional values are a convenience: the invoice is made without them.
        }
        return true;
    } catch (const rt::Error &e) {
        erro = QStringLiteral("Não foi possível ler o pedido %1: %2").arg(codigo).arg(e.description());
        return false;
    }
}

// On an error, rows already read are discarded: the result is empty, and the description goes to
// erro when given.
std::vector<RegistroLayoutNF> LeLayoutNF(QString *erro)
{
    std::vector<RegistroLayoutNF> r;
    try {
        Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("SELECT * FROM NFConfig WHERE Nota=%1 ORDER BY Codigo").arg(empresa()),
                                               dbOpenSnapshot);
        for (; !rs.Eof(); rs.MoveNext()) {
            RegistroLayoutNF l;
            l.Codigo = rs.Value(QStringLiteral("Codigo")).toLong();
            const std::pair<rt::Variant *, const char *> colunas[] = {
                {&l.Numero, "Numero"}, {&l.Descricao, "Descricao"}, {&l.Linha, "Linha"}, {&l.Coluna, "Coluna"},
                {&l.Largura, "Largura"}, {&l.Altura, "Altura"}, {&l.NomeFonte, "NomeFonte"},
                {&l.TamanhoFonte, "TamanhoFonte"}, {&l.Visivel, "Visivel"}, {&l.Alinhamento, "Alinhamento"},
                {&l.Texto, "Texto"},
            };
            for (const auto &[destino, nome] : colunas)
                *destino = rs.Value(QString::fromLatin1(nome));
            r.push_back(std::move(l));
        }
        rs.Close();
    } catch (const rt::Error &e) {
        if (erro)
            *erro = e.description();
        r.clear();
    }
    return r;
}

QString NaturezaCFOPNF(const QString &cfop)
{
    return textoDe(ConsultaValor(dbEstoque, QStringLiteral("SELECT DescNatureza FROM CFOP WHERE Codigo=") + literal(cfop)));
}

// Highest last page over all numbered orders: an order starting at 10 with 2 pages ends at 11, so
// if it is the highest, 12 is proposed. If the numbering cannot be read, the error is swallowed
// and the count starts from 0, giving 1.
std::int32_t ProximoNumeroNF(int porNota)
{
    std::int32_t maior = 0;
    try {
        for (const NumeracaoNF &n : numeracoes(porNota))
            maior = std::max(maior, n.primeiro + n.quantidade - 1);
    } catch (const rt::Error &) {
    }
    return maior + 1;
}

bool VerificaNumeroNF(const NotaFiscal &nota, QString &erro)
{
    const std::int32_t primeiro = nota.NumeroBase();
    // The invoice's pages take the numbers primeiro through ultimo: a base of 10 with three pages
    // covers 10 to 12.
    const std::int32_t ultimo = primeiro + nota.QuantidadeNumeros() - 1;
    if (primeiro <= 0) {
        erro = QStringLiteral("O número da nota fiscal deve ser maior que zero.");
        return false;
    }
    try {
        for (const NumeracaoNF &n : numeracoes(nota.Dados().ItensPorNota)) {
            // The invoice's own order is skipped, so printing it again under the same number
            // passes.
            if (n.codigo == nota.Dados().Pedido.Codigo)
                continue;
            // Interval overlap test. Pages 10–12 against another order's 12–13 collide, and the
            // message names 12 (the larger first number), which is the first shared number.
            if (n.primeiro <= ultimo && primeiro <= n.primeiro + n.quantidade - 1) {
                erro = QStringLiteral("A nota fiscal %1 já foi emitida para o documento %2.")
                           .arg(std::max(primeiro, n.primeiro))
                           .arg(n.documento);
                return false;
            }
        }
        return true;
    } catch (const rt::Error &e) {
        erro = QStringLiteral("Não foi possível conferir o número da nota fiscal: ") + e.description();
        return false;
    }
}

bool GravaNumeroNF(const NotaFiscal &nota, QString &erro)
{
    if (!VerificaNumeroNF(nota, erro))
        return false;
    // The CFOP comes from the general grid's CFOP line; without that line an empty quoted string
    // is written.
    const LinhaGradeNF *cfop = nota.Grades().Geral.Linha(QStringLiteral("CFOP"));
    try {
        dbEstoque.Execute(QStringLiteral("UPDATE Estoque SET CFOP=%1, NumeroNota=%2 WHERE Codigo=%3")
                              .arg(literal(cfop ? textoDe(cfop->Valor) : QString()), literal(QString::number(nota.NumeroBase())),
                                   QString::number(nota.Dados().Pedido.Codigo)),
                          dbFailOnError);
        // Exactly one row must change; 0 means the order was deleted after it was read.
        if (dbEstoque.RecordsAffected() != 1) {
            erro = QStringLiteral("O pedido %1 não existe mais.").arg(nota.Dados().Pedido.Documento);
            return false;
        }
        return true;
    } catch (const rt::Error &e) {
        erro = QStringLiteral("Não foi possível gravar o número da nota fiscal: ") + e.description();
        return false;
    }
}

bool GravaOutrosNF(const NotaFiscal &nota, QString &erro)
{
    const QString cod = QString::number(nota.Dados().Pedido.Codigo);
    try {
        // The order's rows for this company are removed first, so grid rows emptied by the user
        // disappear from the saved values.
        dbEstoque.Execute(QStringLiteral("DELETE FROM NotasEstoque WHERE Estoque=%1 AND Nota=%2").arg(cod, empresa()), dbFailOnError);
        Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("NotasEstoque"), dbOpenTable);
        for (const LinhaGradeNF &l : nota.Grades().Outros.Linhas()) {
            const QString valor = textoDe(l.Valor);
            if (valor.isEmpty())
                continue;
            rs.AddNew();
            rs.SetValue(QStringLiteral("Estoque"), rt::Variant(nota.Dados().Pedido.Codigo));
            rs.SetValue(QStringLiteral("Nota"), rt::Variant(Ajustes.Empresa));
            // CodigoNF is 100 plus the integer after the row name's first four characters: a name
            // whose remainder is "5" gives 105.
            rs.SetValue(QStringLiteral("CodigoNF"), rt::Variant::fromInteger(std::int16_t(100 + l.Nome.mid(4).toInt())));
            rs.SetValue(QStringLiteral("Empresa"), rt::Variant(Ajustes.Empresa));
            rs.SetValue(QStringLiteral("Valor"), rt::Variant(valor));
            rs.Update();
        }
        rs.Close();
        return true;
    } catch (const rt::Error &e) {
        erro = QStringLiteral("Ocorreu um erro ao gravar os dados da nota: ") + e.description();
        return false;
    }
}

EscolhasNF LeEscolhasNF()
{
    const auto le = [](const char *chave, int padrao) {
        // A setting counts as false only when its trimmed text is exactly "0"; any other text,
        // such as "1" or "2", counts as true.
        return LeIni(QStringLiteral("Faturon"), QString::fromLatin1(chave), rt::Variant(padrao)).trimmed() != QLatin1String("0");
    };
    EscolhasNF e;
    e.Visualizar = le("VisualizarNota", 1);
    e.SalvarOutros = le("SalvarOutros", 0);
    e.Opcoes.ISSNoTotal = le("ISS", 0);
    e.Opcoes.IPINaBaseICMS = le("ICMS", 0);
    return e;
}

bool GravaEscolhaNF(const QString &chave, bool marcada)
{
    // Writes "1" or "0", the forms that le in LeEscolhasNF reads back.
    return GravaIni(QStringLiteral("Faturon"), chave, marcada ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace faturon
