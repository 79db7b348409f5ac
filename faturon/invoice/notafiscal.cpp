/*
 * Computes and holds the values printed on an invoice for an order. PaginasNF splits the order's
 * items into forms, and CalculaImpostosNF totals the items of one form. NotaFiscal builds its five
 * grids once from the layout. Carrega takes an order's data and selects the first form,
 * SelecionaPagina fills the grids for one form, and Altera sets a single row and updates the rows
 * that follow from it. m_carregando marks a form being filled, m_numeroBase and m_pagina tie the
 * number shown to the form, and m_sufixo holds the instalment suffix.
 */
#include "faturon/invoice/notafiscal.h"

#include "faturon/comum/comum.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include <QDateTime>

namespace faturon {

namespace {

using rt::Currency;

// Row type codes; convertido and Altera choose the conversion and the money rounding by them.
constexpr int TLong = 4, TMoeda = 5, TDouble = 7, TData = 8, TTexto = 10, TMemo = 12, THora = 22;

Currency numero(const rt::Variant &v)
{
    // A value whose conversion raises rt::Error reads as 0, so one bad column never stops a total.
    try {
        return SemNulo(v, 0).toCurrency();
    } catch (const rt::Error &) {
        return Currency(0);
    }
}

// Both the column lookup and its conversion are guarded, so a column the item lacks or cannot read
// counts as 0.
Currency coluna(const ItemNF &item, const char *nome)
{
    try {
        return numero(item.Coluna(QString::fromLatin1(nome)));
    } catch (const rt::Error &) {
        return Currency(0);
    }
}

double quantidadeDe(const ItemNF &item)
{
    try {
        return SemNulo(item.Coluna(QStringLiteral("Quantidade")), 0).toDouble();
    } catch (const rt::Error &) {
        return 0;
    }
}

// valor × (100 − percentual) / 100, at four decimals.
Currency semPercentual(Currency valor, Currency percentual) { return valor * (Currency(100) - percentual) / 100; }
// valor × percentual / 100 rounded to cents.
Currency percentualDe(Currency valor, Currency percentual) { return ArredondaMoeda(valor * percentual / 100); }

// A rate derived from an amount over its base: the fraction rounded to two decimals, as percent.
Currency aliquotaEfetiva(Currency imposto, Currency base)
{
    // For example, ICMS 27,32 on a base of 151,80 is 0,17997, which rounds to 0,18 and is shown as
    // 18.
    return ArredondaMoeda(imposto / base) * 100;
}

// The value in the row's own type; raises rt::Error when it does not convert.
rt::Variant convertido(const rt::Variant &v, int tipo)
{
    // An empty value becomes empty text on text and memo rows and Null on every other type; dates
    // and times both convert as dates.
    if (v.isNull() || v.isEmpty())
        return tipo == TTexto || tipo == TMemo ? rt::Variant(QString()) : rt::Variant::null();
    switch (tipo) {
    case TLong: return rt::Variant(v.toLong());
    case TMoeda: return rt::Variant(v.toCurrency());
    case TDouble: return rt::Variant(v.toDouble());
    case TData:
    case THora: return rt::Variant(v.toDate());
    default: return rt::Variant(v.toString());
    }
}

} // namespace

// With 0 or fewer items per form there is one form holding every item. Otherwise 7 items at 3 per
// form give "1ª Nota" (0, 3), "2ª Nota" (3, 3) and "3ª Nota" (6, 1). A lone form is renamed "Nota
// Única", and an order with no items gives no form.
std::vector<PaginaNF> PaginasNF(int itens, int itensPorNota)
{
    if (itensPorNota <= 0)
        return {{QStringLiteral("Nota Única"), 0, itens}};
    std::vector<PaginaNF> paginas;
    for (int primeiro = 0; primeiro < itens; primeiro += itensPorNota)
        paginas.push_back({QString::number(primeiro / itensPorNota + 1) + QStringLiteral("ª Nota"), primeiro,
                           std::min(itensPorNota, itens - primeiro)});
    if (paginas.size() == 1)
        paginas.front().Nome = QStringLiteral("Nota Única");
    return paginas;
}

QString TextoNF(const rt::Variant &v)
{
    try {
        return v.isNull() ? QString() : v.toString();
    } catch (const rt::Error &) {
        return {};
    }
}

// One letter per instalment after a slash, at most 26: 3 instalments give "/ABC", and 0 or 1 gives
// no suffix.
QString SufixoFaturaNF(int parcelas)
{
    if (parcelas < 2)
        return {};
    QString s = QStringLiteral("/");
    for (int i = 0; i < std::min(parcelas, 26); ++i)
        s += QLatin1Char(char('A' + i));
    return s;
}

ImpostosNF CalculaImpostosNF(const PedidoNF &pedido, int primeiro, int quantidade, const OpcoesNF &opcoes)
{
    ImpostosNF r;
    // The order's discount percent applies to each line before any tax: a 79,80 line at 10%
    // becomes 71,82.
    const Currency desconto = numero(pedido.Desconto);
    // The range is clipped to the order, so a form totals only its own lines.
    const int fim = std::min<int>(int(pedido.Itens.size()), primeiro + quantidade);
    for (int i = std::max(0, primeiro); i < fim; ++i) {
        const ItemNFValores &item = pedido.Itens[size_t(i)];
        const double qtde = quantidadeDe(item);
        r.Quantidade += qtde;
        const Currency linha = ArredondaMoeda(semPercentual(coluna(item, "Total"), desconto));
        // A line that is not a product line is all service: its ISS uses the line's own rate, and
        // it takes no IPI or ICMS.
        if (!item.LinhaProduto()) {
            r.Servicos += linha;
            r.ISS += percentualDe(linha, coluna(item, "AliquotaISS"));
            r.Total += linha;
            continue;
        }
        // On a product line the service part is UnitServ × quantity, with the same discount, and
        // the rest is goods; 2 × 39,90 with UnitServ 0 is all goods.
        const Currency servico =
            ArredondaMoeda(semPercentual(coluna(item, "UnitServ") * Currency::fromDouble(qtde), desconto));
        const Currency mercadoria = linha - servico;
        r.Servicos += servico;
        r.ISS += percentualDe(servico, coluna(item, "ItensEstoque.AliquotaISS"));
        // IPI is charged on the whole line, service part included, and is added to the total.
        r.BaseIPI += linha;
        const Currency ipi = percentualDe(linha, coluna(item, "ItensEstoque.AliquotaIPI"));
        r.IPI += ipi;
        r.Total += linha + ipi;
        // ReducaoICMS cuts only the ICMS base: 90,00 at 20% gives a base of 72,00 and, at 18%,
        // ICMS of 12,96. The unreduced base keeps 90,00 for PercReducao.
        const Currency reducao = coluna(item, "ReducaoICMS");
        Currency base = reducao > Currency(0) ? semPercentual(mercadoria, reducao) : mercadoria;
        Currency inteira = mercadoria;
        // With IPINaBaseICMS the line's IPI joins both bases, so it never adds to the reduction.
        if (opcoes.IPINaBaseICMS) {
            base += ipi;
            inteira += ipi;
        }
        r.BaseICMS += base;
        r.BaseICMSSemReducao += inteira;
        r.ICMS += percentualDe(base, coluna(item, "ItensEstoque.AliquotaICMS"));
        r.Produtos += mercadoria;
    }
    // The printed rates come from the order. A zero ICMS or ISS rate is replaced by the effective
    // one when there is both tax and a base to derive it from.
    r.AliqICMS = numero(pedido.AliquotaICMS);
    r.AliqISS = numero(pedido.AliquotaISS);
    r.AliqIPI = numero(pedido.AliquotaIPI);
    if (r.AliqICMS == Currency(0) && r.ICMS > Currency(0) && r.BaseICMS > Currency(0))
        r.AliqICMS = aliquotaEfetiva(r.ICMS, r.BaseICMS);
    if (r.AliqISS == Currency(0) && r.ISS > Currency(0) && r.Servicos > Currency(0))
        r.AliqISS = aliquotaEfetiva(r.ISS, r.Servicos);
    if (opcoes.ISSNoTotal)
        r.Total += r.ISS;
    // Retentions are charged on the services total at the order's rates and added to the total,
    // which is then rounded once more.
    r.IRRF = percentualDe(r.Servicos, numero(pedido.AliquotaIRRF));
    r.CSLL = percentualDe(r.Servicos, numero(pedido.AliquotaCSLL));
    r.PIS = percentualDe(r.Servicos, numero(pedido.AliquotaPIS));
    r.COFINS = percentualDe(r.Servicos, numero(pedido.AliquotaCOFINS));
    r.Total = ArredondaMoeda(r.Total + r.IRRF + r.CSLL + r.PIS + r.COFINS);
    // For example, a base of 151,80 against 169,80 unreduced gives 18,00 × 100 / 169,80 ≈ 10,60%.
    // With no reduction or no base, PercReducao keeps its default.
    if (r.BaseICMS < r.BaseICMSSemReducao && r.BaseICMSSemReducao > Currency(0))
        r.PercReducao = ArredondaMoeda((r.BaseICMSSemReducao - r.BaseICMS) * 100 / r.BaseICMSSemReducao);
    return r;
}

NotaFiscal::NotaFiscal(const std::vector<RegistroLayoutNF> &layout)
{
    montaGrades(layout);
}

// Each row's caption comes from the layout record named in its definition, or from the fixed
// legend when that number is 0, so a relabelled layout shows in the grids.
void NotaFiscal::montaGrades(const std::vector<RegistroLayoutNF> &layout)
{
    // Returns the first record with the code, or null; a missing record gives an empty caption.
    const auto registro = [&](int codigo) -> const RegistroLayoutNF * {
        for (const RegistroLayoutNF &r : layout)
            if (r.Codigo == codigo)
                return &r;
        return nullptr;
    };
    const auto doLayout = [&](int codigo) {
        const RegistroLayoutNF *r = registro(codigo);
        return r ? TextoNF(r->Descricao) : QString();
    };
    struct Def {
        const char *nome;
        int tipo;
        int tamanho;
        int layout;              // the caption's layout record; 0: `legenda`
        const char *legenda;
        const char *formato;
        int linhas;
        bool leitura;
        bool maiusculas;
    };
    // Each grid is emptied first, and its text and memo rows start as empty text rather than Null.
    const auto monta = [&](ValoresGradeNF &g, std::initializer_list<Def> defs) {
        g.Clear();
        for (const Def &d : defs) {
            LinhaGradeNF &l = g.Add(QString::fromUtf8(d.nome), d.tipo, QString::fromUtf8(d.formato));
            l.Tamanho = d.tamanho;
            l.Descricao = d.layout ? doLayout(d.layout) : QString::fromUtf8(d.legenda);
            l.Linhas = d.linhas;
            l.SomenteLeitura = d.leitura;
            l.Maiusculas = d.maiusculas;
            if (d.tipo == TTexto || d.tipo == TMemo)
                l.Valor = rt::Variant(QString());
        }
    };
    monta(m_grades.Geral, {
        {"NF", TLong, 0, 68, "", "", 1, false, false},
        {"Natureza", TTexto, 20, 3, "", "", 1, false, false},
        {"CFOP", TTexto, 5, 4, "", "", 1, false, false},
        {"IES", TTexto, 20, 5, "", "", 1, false, false},
        {"DataLimite", TData, 0, 6, "", "", 1, false, false},
        {"Emissao", TData, 0, 9, "", "Short Date", 1, false, false},
        {"Saida", TData, 0, 13, "", "Short Date", 1, false, false},
        {"HSaida", THora, 0, 18, "", "Short Time", 1, false, false},
        {"RazaoSocial", TTexto, 50, 7, "", "", 1, false, false},
        {"CGC", TTexto, 18, 8, "", "", 1, false, false},
        {"Endereco", TTexto, 50, 10, "", "", 1, false, false},
        {"Bairro", TTexto, 30, 11, "", "", 1, false, false},
        {"CEP", TTexto, 8, 12, "", "!@@@@@\\-@@@", 1, false, false},
        {"Cidade", TTexto, 30, 14, "", "", 1, false, false},
        {"Fone", TTexto, 20, 15, "", "", 1, false, false},
        {"Estado", TTexto, 2, 16, "", "", 1, false, false},
        {"IE", TTexto, 18, 17, "", "", 1, false, false},
        {"IM", TTexto, 20, 84, "", "", 1, false, false},
        {"Observacao", TMemo, 0, 70, "", "", 3, false, false},
    });
    monta(m_grades.Fatura, {
        {"FData", TData, 0, 19, "", "Short Date", 1, false, false},
        {"Fatura", TLong, 0, 20, "", "", 1, false, false},
        {"FValor", TMoeda, 0, 21, "", "Standard", 1, false, false},
        {"FDuplicata", TTexto, 30, 22, "", "", 1, false, false},
        {"FVencimento", TData, 0, 23, "", "Short Date", 1, false, false},
        {"Desconto", TMoeda, 0, 24, "", "Standard", 1, false, false},
        {"EndCob", TTexto, 80, 27, "", "", 1, false, false},
        {"Extenso", TMemo, 0, 28, "", "", 3, false, false},
    });
    // The tax amounts (ISS, the retentions, IPI, ICMS) are read-only: their rate and base rows are
    // edited instead, and recalcula derives the amounts.
    monta(m_grades.Calculos, {
        {"Total", TMoeda, 0, 52, "", "Standard", 1, false, false},
        {"Servicos", TMoeda, 0, 42, "", "Standard", 1, false, false},
        {"AliqISS", TDouble, 0, 75, "", "Fixed", 1, false, false},
        {"ISS", TMoeda, 0, 41, "", "Standard", 1, true, false},
        {"AliqIRRF", TDouble, 0, 76, "", "Fixed", 1, false, false},
        {"IRRF", TMoeda, 0, 80, "", "Standard", 1, true, false},
        {"AliqCSLL", TDouble, 0, 77, "", "Fixed", 1, false, false},
        {"CSLL", TMoeda, 0, 81, "", "Standard", 1, true, false},
        {"AliqPIS", TDouble, 0, 78, "", "Fixed", 1, false, false},
        {"PIS", TMoeda, 0, 82, "", "Standard", 1, true, false},
        {"AliqCOFINS", TDouble, 0, 79, "", "Fixed", 1, false, false},
        {"COFINS", TMoeda, 0, 83, "", "Standard", 1, true, false},
        {"AliqIPI", TDouble, 0, 38, "", "Fixed", 1, false, false},
        {"BaseIPI", TMoeda, 0, 0, "Base de Cálculo do IPI", "Standard", 1, false, false},
        {"IPI", TMoeda, 0, 51, "", "Standard", 1, true, false},
        {"AliqICMS", TDouble, 0, 0, "Alíquota do ICMS", "Fixed", 1, false, false},
        {"Produtos", TMoeda, 0, 47, "", "Standard", 1, false, false},
        {"Frete", TMoeda, 0, 48, "", "Standard", 1, false, false},
        {"TipoFrete", TTexto, 1, 72, "", "", 1, false, false},
        {"Seguro", TMoeda, 0, 49, "", "Standard", 1, false, false},
        {"Outras", TMoeda, 0, 50, "", "Standard", 1, false, false},
        {"BaseICMS", TMoeda, 0, 43, "", "Standard", 1, false, false},
        {"ICMS", TMoeda, 0, 44, "", "Standard", 1, true, false},
        {"BaseICMSSub", TMoeda, 0, 45, "", "Standard", 1, false, false},
        {"ICMSSub", TMoeda, 0, 46, "", "Standard", 1, false, false},
        {"DescontoPedido", TDouble, 0, 0, "Desconto Geral", "Fixed", 1, true, false},
        {"DescServicos", TMemo, 0, 40, "", "", 3, false, false},
        {"PercReducao", TDouble, 0, 0, "% Redução na Base do ICMS", "Fixed", 1, true, false},
        {"TextoReducao", TTexto, 255, 71, "", "", 1, false, false},
    });
    // TipoFrete and TextoReducao start from their layout record's Texto. SelecionaPagina never
    // sets them, so they keep that text on every form unless edited.
    for (const auto &[linha, codigo] : {std::pair{"TipoFrete", 72}, std::pair{"TextoReducao", 71}})
        if (const RegistroLayoutNF *r = registro(codigo))
            m_grades.Calculos.Linha(QString::fromLatin1(linha))->Valor = rt::Variant(TextoNF(r->Texto));
    monta(m_grades.Transporte, {
        {"RazaoSocial", TTexto, 50, 0, "Nome/Razão Social", "", 1, false, false},
        {"CGC", TTexto, 18, 0, "CNPJ/CPF", "", 1, false, false},
        {"Endereco", TTexto, 50, 0, "Endereço", "", 1, false, false},
        {"Cidade", TTexto, 30, 0, "Cidade", "", 1, false, false},
        {"Estado", TTexto, 2, 0, "Estado", "", 1, false, false},
        {"IE", TTexto, 18, 0, "I.E.", "", 1, false, false},
        {"QtdeTotal", TDouble, 0, 62, "", "Fixed", 1, false, false},
        {"Especie", TTexto, 30, 63, "", "", 1, false, false},
        {"Marca", TTexto, 30, 64, "", "", 1, false, false},
        {"Numero", TTexto, 30, 65, "", "", 1, false, false},
        {"PesoBruto", TTexto, 20, 66, "", "", 1, false, false},
        {"PesoLiq", TTexto, 20, 67, "", "", 1, false, false},
        {"Placa", TTexto, 20, 73, "", "", 1, false, true},
        {"UFPlaca", TTexto, 20, 74, "", "", 1, false, true},
    });
    // Additional fields become rows in code order, named "User" plus the code less 100 (code 105
    // gives User5), each holding 50 characters of text.
    std::vector<const RegistroLayoutNF *> outros;
    for (const RegistroLayoutNF &r : layout)
        if (r.Codigo >= PrimeiroCampoUsuarioNF)
            outros.push_back(&r);
    std::sort(outros.begin(), outros.end(), [](auto *a, auto *b) { return a->Codigo < b->Codigo; });
    m_grades.Outros.Clear();
    for (const RegistroLayoutNF *r : outros) {
        LinhaGradeNF &l = m_grades.Outros.Add(QStringLiteral("User") + QString::number(r->Codigo - 100), TTexto, {},
                                              rt::Variant(QString()));
        l.Descricao = TextoNF(r->Descricao);
        l.Tamanho = 50;
    }
}

void NotaFiscal::Carrega(DadosNF dados, std::int32_t numeroProposto)
{
    m_dados = std::move(dados);
    m_paginas = PaginasNF(int(m_dados.Pedido.Itens.size()), m_dados.ItensPorNota);
    m_numeroBase = numeroProposto;
    // m_pagina is reset so that, when there is no form to select, it stays −1 and DefineOpcoes
    // refills nothing.
    m_pagina = -1;
    SelecionaPagina(0);
}

const ItemNFValores *NotaFiscal::Item(int absoluto) const
{
    // Returns null for an index outside the order's items.
    if (absoluto < 0 || absoluto >= int(m_dados.Pedido.Itens.size()))
        return nullptr;
    return &m_dados.Pedido.Itens[size_t(absoluto)];
}

void NotaFiscal::DefineOpcoes(const OpcoesNF &opcoes)
{
    m_opcoes = opcoes;
    // Refilling the current form replaces any edits made to the rows that SelecionaPagina sets.
    if (m_pagina >= 0)
        SelecionaPagina(m_pagina);
}

// Sets a row without rounding and without updating dependent rows. A name the grid lacks is
// ignored; a value that does not convert raises rt::Error.
void NotaFiscal::defineValor(GradeNF g, const QString &linha, const rt::Variant &valor)
{
    if (LinhaGradeNF *l = m_grades.Grade(g).Linha(linha))
        l->Valor = convertido(valor, l->Tipo);
}

Currency NotaFiscal::moeda(const QString &linha) const
{
    const LinhaGradeNF *l = m_grades.Calculos.Linha(linha);
    return l ? numero(l->Valor) : Currency(0);
}

bool NotaFiscal::SelecionaPagina(int k)
{
    // An index out of range, including any index on an order with no forms, changes nothing.
    if (k < 0 || k >= int(m_paginas.size()))
        return false;
    // Altera does not recalculate tax rows while a form is being filled; the tax rows here are set
    // through defineValor.
    m_carregando = true;
    m_pagina = k;
    const PedidoNF &p = m_dados.Pedido;
    const PaginaNF &pagina = m_paginas[size_t(k)];
    // Only this form's items count, so each form of a split order shows its own taxes.
    const ImpostosNF t = CalculaImpostosNF(p, pagina.Primeiro, pagina.Quantidade, m_opcoes);

    const auto calc = [this](const char *linha, const rt::Variant &v) { defineValor(GradeNF::Calculos, QString::fromLatin1(linha), v); };
    calc("Total", t.Total);
    calc("Servicos", t.Servicos);
    calc("AliqISS", t.AliqISS);
    calc("ISS", t.ISS);
    calc("AliqIRRF", numero(p.AliquotaIRRF));
    calc("AliqCSLL", numero(p.AliquotaCSLL));
    calc("AliqPIS", numero(p.AliquotaPIS));
    calc("AliqCOFINS", numero(p.AliquotaCOFINS));
    calc("IRRF", t.IRRF);
    calc("CSLL", t.CSLL);
    calc("PIS", t.PIS);
    calc("COFINS", t.COFINS);
    calc("AliqIPI", t.AliqIPI);
    calc("BaseIPI", t.BaseIPI);
    calc("IPI", t.IPI);
    calc("AliqICMS", t.AliqICMS);
    calc("Produtos", t.Produtos);
    // Freight, insurance, other costs and the substitution amounts are not in the order data and
    // start at zero on every form.
    for (const char *zero : {"Frete", "Seguro", "Outras", "BaseICMSSub", "ICMSSub"})
        calc(zero, Currency(0));
    calc("BaseICMS", t.BaseICMS);
    calc("ICMS", t.ICMS);
    calc("DescServicos", QString());
    calc("DescontoPedido", numero(p.Desconto));
    calc("PercReducao", t.PercReducao);

    const auto geral = [this](const char *linha, const rt::Variant &v) { defineValor(GradeNF::Geral, QString::fromLatin1(linha), v); };
    geral("Natureza", QStringLiteral("Venda"));
    geral("IES", QString());
    geral("DataLimite", rt::Variant::null());
    geral("Emissao", p.Emissao);
    // The departure date and time are the moment of filling; the time sits on the OLE zero day, so
    // only the hour and minute count.
    const QDateTime agora = QDateTime::currentDateTime();
    geral("Saida", rt::OleDate::fromDate(agora.date()));
    geral("HSaida", rt::OleDate::fromParts(1899, 12, 30, agora.time().hour(), agora.time().minute()));
    const QString numeroGravado = TextoNF(p.NumeroNota).trimmed();
    bool numerico = false;
    const std::int32_t gravado = numeroGravado.toInt(&numerico);
    // The stored number, if it is numeric, or else the proposed one, plus the form index: a stored
    // 1200 gives 1202 on the third form. Going through Altera lets defineNumero derive the base
    // number back.
    Altera(GradeNF::Geral, QStringLiteral("NF"), std::int32_t(k) + (numerico ? gravado : m_numeroBase));
    const QString cfop = TextoNF(p.CFOP);
    // A Null or empty CFOP becomes "5.11". Through Altera, the nature follows the CFOP when
    // NaturezaCFOP is set, replacing the "Venda" set above.
    Altera(GradeNF::Geral, QStringLiteral("CFOP"), p.CFOP.isNull() || p.CFOP.isEmpty() ? QStringLiteral("5.11") : cfop);

    // The bill rows are filled on the first form only; later forms keep them.
    if (k == 0)
        carregaFatura();

    // The recipient: every row from this customer, or Null (nothing prints, not even a mask's
    // separators); the name from the order then.
    static const char *const colunasCliente[] = {"RazaoSocial", "CGC", "Endereco", "Bairro", "CEP", "Cidade",
                                                 "Fone", "Estado", "IE", "IM"};
    for (const char *c : colunasCliente) {
        const QString nome = QString::fromLatin1(c);
        rt::Variant v = rt::Variant::null();
        if (m_dados.Cliente) {
            const auto it = m_dados.Cliente->find(nome);
            if (it != m_dados.Cliente->end())
                v = it->second;
        }
        // Null is assigned directly, because defineValor would turn it into empty text on these
        // text rows.
        if (v.isNull() || v.isEmpty())
            m_grades.Geral.Linha(QString::fromLatin1(c))->Valor = rt::Variant::null();
        else
            geral(c, v);
    }
    // Without a customer, the name row takes the order's client name.
    if (!m_dados.Cliente)
        geral("RazaoSocial", p.NomeCliFor);
    rt::Variant cobranca;
    if (m_dados.Cliente) {
        const auto it = m_dados.Cliente->find(QStringLiteral("EnderecoC"));
        if (it != m_dados.Cliente->end())
            cobranca = it->second;
    }
    defineValor(GradeNF::Fatura, QStringLiteral("EndCob"), cobranca);

    static const char *const colunasTransportadora[] = {"RazaoSocial", "CGC", "Endereco", "Cidade", "Estado", "IE"};
    for (const char *c : colunasTransportadora) {
        rt::Variant v;
        if (m_dados.Transportadora) {
            const auto it = m_dados.Transportadora->find(QString::fromLatin1(c));
            if (it != m_dados.Transportadora->end())
                v = it->second;
        }
        defineValor(GradeNF::Transporte, QString::fromLatin1(c), v);
    }
    // QtdeTotal is the sum of this form's quantities.
    defineValor(GradeNF::Transporte, QStringLiteral("QtdeTotal"), t.Quantidade);
    for (const char *c : {"Especie", "Marca", "Numero", "PesoBruto", "PesoLiq"})
        defineValor(GradeNF::Transporte, QString::fromLatin1(c), QString());

    // The additional fields are cleared, then filled from the order's values by code; a code
    // without a row is ignored.
    for (const LinhaGradeNF &l : m_grades.Outros.Linhas())
        defineValor(GradeNF::Outros, l.Nome, QString());
    for (const auto &[codigo, valor] : m_dados.Outros)
        defineValor(GradeNF::Outros, QStringLiteral("User") + QString::number(codigo - 100), valor);
    m_carregando = false;
    return true;
}

void NotaFiscal::carregaFatura()
{
    const FaturaNF &f = m_dados.Fatura;
    // The bill total counts only when it is numeric; an issue or due date that is not a date
    // prints nothing.
    const Currency total = f.Total.isNumeric() && !f.Total.isNull() ? numero(f.Total) : Currency(0);
    m_sufixo = SufixoFaturaNF(f.Parcelas);
    const auto fatura = [this](const char *linha, const rt::Variant &v) { defineValor(GradeNF::Fatura, QString::fromLatin1(linha), v); };
    fatura("Fatura", m_numeroBase);
    fatura("FData", f.Emissao.isDate() ? f.Emissao : rt::Variant::null());
    fatura("FValor", total);
    Currency bruto;
    // The discount is taken on the gross of every item in the order, not just one form's: 244,80
    // at 5% gives 12,24.
    for (const ItemNFValores &i : m_dados.Pedido.Itens)
        bruto += coluna(i, "Total");
    fatura("Desconto", ArredondaMoeda(bruto * numero(m_dados.Pedido.Desconto) / 100));
    fatura("Extenso", ValorPorExtenso(total));
    fatura("FVencimento", f.UltimoVencto.isDate() ? f.UltimoVencto : rt::Variant::null());
    // For example, 123456 with two instalments gives "123456/AB".
    fatura("FDuplicata", QString::number(m_numeroBase) + m_sufixo);
}

void NotaFiscal::defineNumero(std::int32_t nf)
{
    // The base is the typed number less the form index, so 1505 typed on the third form gives
    // 1503. Only on the first form, or before any form is selected, do the bill number and the
    // duplicate number follow it.
    m_numeroBase = nf - std::max(0, m_pagina);
    if (m_pagina <= 0) {
        defineValor(GradeNF::Fatura, QStringLiteral("Fatura"), m_numeroBase);
        defineValor(GradeNF::Fatura, QStringLiteral("FDuplicata"), QString::number(m_numeroBase) + m_sufixo);
    }
}

// Returns false when the grid has no such row or the value does not convert; the row then keeps
// its old value.
bool NotaFiscal::Altera(GradeNF grade, const QString &linha, const rt::Variant &valor)
{
    LinhaGradeNF *l = m_grades.Grade(grade).Linha(linha);
    if (!l)
        return false;
    try {
        l->Valor = convertido(valor, l->Tipo);
    } catch (const rt::Error &) {
        return false;
    }
    // Money rows are rounded to cents as they are stored.
    if (l->Tipo == TMoeda && !l->Valor.isNull())
        l->Valor = ArredondaMoeda(l->Valor.toCurrency());
    switch (grade) {
    case GradeNF::Geral:
        if (linha == QLatin1String("CFOP") && NaturezaCFOP)
            defineValor(GradeNF::Geral, QStringLiteral("Natureza"), NaturezaCFOP(TextoNF(l->Valor)));
        else if (linha == QLatin1String("NF"))
            defineNumero(l->Valor.isNull() ? 0 : l->Valor.toLong());
        break;
    case GradeNF::Fatura:
        // The typed bill number carries the instalment suffix into the duplicate number; the base
        // number is left unchanged.
        if (linha == QLatin1String("Fatura"))
            defineValor(GradeNF::Fatura, QStringLiteral("FDuplicata"), TextoNF(l->Valor) + m_sufixo);
        break;
    case GradeNF::Calculos:
        if (!m_carregando)
            recalcula(linha);
        break;
    default:
        break;
    }
    return true;
}

// The amounts that depend on an edited row of the tax block, rounded to cents as shown; the
// invoice total follows every amount it is made of.
void NotaFiscal::recalcula(const QString &linha)
{
    const auto define = [this](const char *nome, Currency v) { defineValor(GradeNF::Calculos, QString::fromLatin1(nome), v); };
    const auto e = [&](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (linha == QLatin1String(n))
                return true;
        return false;
    };
    const auto icms = [&] { define("ICMS", percentualDe(moeda(QStringLiteral("BaseICMS")), moeda(QStringLiteral("AliqICMS")))); };
    const auto baseICMS = [&] {
        const Currency soma = moeda(QStringLiteral("Produtos")) + moeda(QStringLiteral("Frete"))
                              + moeda(QStringLiteral("Seguro")) + moeda(QStringLiteral("Outras"));
        // Goods, freight, insurance and other costs, reduced by the stored PercReducao and
        // rounded; IPI is added after that when the option is set. For example, 169,80 + 10,00 at
        // 10,60% gives 160,74.
        Currency base = ArredondaMoeda(semPercentual(soma, moeda(QStringLiteral("PercReducao"))));
        if (m_opcoes.IPINaBaseICMS)
            base += moeda(QStringLiteral("IPI"));
        define("BaseICMS", base);
        icms();
    };
    const Currency servicos = moeda(QStringLiteral("Servicos"));
    // Services and each rate drive their own tax: 75,00 at 5% gives ISS 3,75.
    if (e({"AliqISS", "Servicos"}))
        define("ISS", percentualDe(servicos, moeda(QStringLiteral("AliqISS"))));
    for (const auto &[retido, aliquota] : {std::pair{"IRRF", "AliqIRRF"}, std::pair{"CSLL", "AliqCSLL"},
                                           std::pair{"PIS", "AliqPIS"}, std::pair{"COFINS", "AliqCOFINS"}})
        if (e({aliquota, "Servicos"}))
            define(retido, percentualDe(servicos, moeda(QString::fromLatin1(aliquota))));
    if (e({"AliqICMS", "BaseICMS"}))
        icms();
    // The ICMS base is rebuilt whenever IPI changes, even when IPI is not in that base, so a
    // hand-typed BaseICMS is replaced.
    if (e({"AliqIPI", "BaseIPI"})) {
        define("IPI", percentualDe(moeda(QStringLiteral("BaseIPI")), moeda(QStringLiteral("AliqIPI"))));
        baseICMS();
    }
    if (e({"Produtos", "Frete", "Seguro", "Outras"}))
        baseICMS();
    // Rows that are not parts of the total (ICMS and its base, the texts, PercReducao) stop here
    // and leave the total as it is.
    if (!e({"Produtos", "Servicos", "IPI", "Frete", "Seguro", "Outras", "ICMSSub", "AliqISS", "ISS", "AliqIRRF",
            "AliqCSLL", "AliqPIS", "AliqCOFINS", "AliqIPI", "BaseIPI"}))
        return;
    Currency total;
    // The total is summed from its parts as they stand, retentions included, and from ISS only
    // with ISSNoTotal; a hand-typed Total is overwritten at the next change to any part.
    for (const char *parte : {"Produtos", "Servicos", "IPI", "Frete", "Seguro", "Outras", "ICMSSub", "IRRF", "CSLL",
                              "PIS", "COFINS"})
        total += moeda(QString::fromLatin1(parte));
    if (m_opcoes.ISSNoTotal)
        total += moeda(QStringLiteral("ISS"));
    define("Total", total);
}

} // namespace faturon
