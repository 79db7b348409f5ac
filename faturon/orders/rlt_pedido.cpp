/*
 * Prints one stored order or quotation through the report library. Config loads the order header
 * and its product and service lines, computes the totals, loads the report form and runs it with
 * this object as the event handler. During the run the report asks FormulaCampo for every value,
 * and IniciarGrupo rereads the customer block and rewinds the lines. ImprimiuRegistro steps the
 * chained recordset m_itens, products before services. Errors raised during the run are collected
 * by Erro and become Config's result once the run returns. m_relatorio, m_itens and m_produtos are
 * live only while the report runs, and ImpressaoDocumentos is the print hook the order window
 * calls after posting.
 */
#include "faturon/orders/rlt_pedido.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/pastaprograma.h"
#include "faturon/controls/campos.h"
#include "faturon/controls/urecordset_dao.h"
#include "faturon/orders/gravacaopedido.h"
#include "faturon/orders/pedidogravado.h"

#include "paginex/model/controlesdesenho.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"

#include "runtime/format.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace faturon {

using namespace dao;

namespace {

// The same name is looked up in the program folder and under the built-in resource path.
const QString kNomeFormulario = QStringLiteral("rlt_Pedido.json");
constexpr int ErroProprio = 255;   // the program's own error number

rt::Variant texto(const QString &t) { return rt::Variant(t); }

// A column of a recordset's current row; Null when it has no such column.
rt::Variant coluna(const Recordset &rs, const char *nome)
{
    // Checking FieldIndex first means a column the query did not return reads as Null instead of
    // being read from the row.
    const QString n = QString::fromLatin1(nome);
    return rs.FieldIndex(n) < 0 ? rt::Variant::null() : rs.Value(n);
}

double numero(const rt::Variant &v)
{
    // When TemNumero finds no number in the value (Null, text), it counts as 0, so a missing
    // quantity adds nothing and a missing code searches for 0.
    double n = 0;
    return TemNumero(v, &n) ? n : 0;
}

// The customers database's row of `codigo` and kind `tipo` (0 customer, 2 carrier) as the current
// row of `rs`; false when there is none.
bool procuraEmpresa(Recordset &rs, int tipo, const rt::Variant &codigo)
{
    // Seeks on the index the caller set (PrimaryKey) with kind and code. The code goes through
    // numero and is truncated to 32 bits, so a Null code seeks kind/0.
    rs.Seek(QStringLiteral("="), rt::Variant::fromInteger(tipo), rt::Variant(std::int32_t(numero(codigo))));
    return !rs.NoMatch();
}

// The code of the customer whose company name is `nome`; 0 when there is none. The name is a
// bound value of the search, whatever characters it holds.
std::int32_t codigoPeloNome(const QString &nome)
{
    // The name is matched with FindFirst on a snapshot of all customers, so when two customers
    // share a name, the first in recordset order wins.
    Recordset rs = dbClientes.OpenRecordset(QStringLiteral("SELECT Codigo, RazaoSocial FROM Empresas WHERE Tipo=0"),
                                            dbOpenSnapshot);
    std::int32_t codigo = 0;
    // FindFirst is skipped on an empty snapshot, and the code stays 0.
    if (!rs.Eof()) {
        rs.FindFirst(QStringLiteral("RazaoSocial = ") + LiteralTexto(nome));
        if (!rs.NoMatch())
            codigo = std::int32_t(numero(rs.Value(QStringLiteral("Codigo"))));
    }
    rs.Close();
    return codigo;
}

} // namespace

QString FormularioPedidoEmbutido()
{
    return QStringLiteral(":/faturon/") + kNomeFormulario;
}

QString ArquivoFormularioPedido()
{
    const QString local = QDir(PastaPrograma()).filePath(kNomeFormulario);
    // A form file in the program folder replaces the built-in one without any other setting.
    return QFileInfo::exists(local) ? local : FormularioPedidoEmbutido();
}

rlt_Pedido::rlt_Pedido() = default;
rlt_Pedido::~rlt_Pedido() = default;

bool rlt_Pedido::carregaPedido(std::int32_t codigo, bool impostos)
{
    // The code is an integer, so it goes into the SQL as digits. No header row means nothing else
    // is read.
    Recordset cab = dbEstoque.OpenRecordset(QStringLiteral("SELECT * FROM Estoque WHERE Codigo=%1").arg(codigo), dbOpenSnapshot);
    if (cab.Eof()) {
        m_erro = QStringLiteral("O pedido de código %1 não está gravado.").arg(codigo);
        return false;
    }
    DocumentoPedido pedido;
    // The header is filled from the row through the column reader, so columns this table lacks
    // arrive as Null.
    CabecalhoGravado(pedido, [&](const char *c) { return coluna(cab, c); });
    // The caller's choice, not anything read from the row, decides whether service taxes enter
    // CalculaTotais below.
    pedido.ImpostosServicosNoTotal = impostos;
    m_documento = texto(TextoDoValor(cab.Value(QStringLiteral("Documento"))));
    m_emissao = cab.Value(QStringLiteral("Emissao"));
    m_nomeCliFor = TextoDoValor(cab.Value(QStringLiteral("NomeCliFor")));
    m_observacao = TextoDoValor(cab.Value(QStringLiteral("Observacao")));
    m_desconto = numero(cab.Value(QStringLiteral("Desconto")));
    m_codCli = cab.Value(QStringLiteral("CodCli"));
    m_codTransp = cab.Value(QStringLiteral("CodTransp"));
    const rt::Variant vendedor = cab.Value(QStringLiteral("Vendedor"));
    // The header is closed before the seller and company lookups. The seller code was copied out
    // first, because the closed row can no longer be read.
    cab.Close();
    m_vendedor = TextoDoValor(
        ConsultaValor(dbEstoque, QStringLiteral("SELECT Nome FROM Vendedor WHERE Codigo=%1").arg(std::int32_t(numero(vendedor)))));
    // The company name comes from the current settings' company, not from the order row.
    m_empresa = TextoDoValor(ConsultaValor(dbEstoque, QStringLiteral("SELECT Nome FROM Empresas WHERE Codigo=%1").arg(Ajustes.Empresa)));

    // The lines stay whole when the seller or a product is no longer on file.
    Recordset produtos = dbEstoque.OpenRecordset(
        QStringLiteral("SELECT ItensEstoque.*, Produtos.Descricao FROM ItensEstoque LEFT JOIN Produtos "
                       "ON (Produtos.Codigo = ItensEstoque.Produto) AND (Produtos.Empresa = ItensEstoque.Empresa) "
                       "WHERE ItensEstoque.Estoque=%1 ORDER BY ItensEstoque.Item")
            .arg(codigo),
        dbOpenSnapshot, dbReadOnly);
    Recordset servicos = dbEstoque.OpenRecordset(
        QStringLiteral("SELECT * FROM ItensServicos WHERE Estoque=%1 ORDER BY Item").arg(codigo), dbOpenSnapshot, dbReadOnly);

    // These totals are reset on each load, because the same object may run Config more than once.
    m_qtdTotal = 0;
    m_bruto = rt::Currency();
    // Each row is added to the order through adiciona, and its quantity and total are summed. A
    // Null total counts as zero, and quantities 2, 1 and 5 give m_qtdTotal 8. Afterwards the
    // recordset is rewound for the report. An empty one (Bof still true at Eof) is left alone,
    // because it has no first row.
    const auto soma = [&](Recordset &rs, void (*adiciona)(DocumentoPedido &, const ColunaGravada &)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            adiciona(pedido, [&](const char *c) { return coluna(rs, c); });
            m_qtdTotal += numero(rs.Value(QStringLiteral("Quantidade")));
            m_bruto += SemNulo(rs.Value(QStringLiteral("Total")), TipoCurrency).toCurrency();
        }
        if (!rs.Bof())
            rs.MoveFirst();
    };
    soma(produtos, ItemGravado);
    soma(servicos, ServicoGravado);
    // The lines rebuilt into `pedido` give the same totals the window computed. Invalid totals
    // stop the run before any form is loaded.
    m_totais = CalculaTotais(pedido);
    if (!m_totais.Valido) {
        m_erro = m_totais.Erro;
        return false;
    }

    m_itens.Clear();
    // The products recordset is kept so daLinha can tell product rows from service rows by
    // pointer.
    m_produtos = RecordsetDao::Cria(produtos);
    m_itens.Add(m_produtos);
    m_itens.Add(RecordsetDao::Cria(servicos));
    m_itens.MoveFirst();
    return true;
}

void rlt_Pedido::preparaSaida(pgx::ReportMain &r)
{
    // Visualizar is interactive and offers preview, print and save with no preset file. Arquivo
    // saves silently to an absolute path. Impressora prints silently to the named printer.
    switch (Destino.tipo) {
    case DestinoRelatorio::Visualizar:
        r.setModoSilencioso(false);
        r.setVisualizar(true);
        r.setImprimir(true);
        r.setSalvar(true);
        r.setNomeArquivo(QString());
        break;
    case DestinoRelatorio::Arquivo:
        r.setModoSilencioso(true);
        r.setVisualizar(false);
        r.setImprimir(false);
        r.setSalvar(true);
        r.setNomeArquivo(QFileInfo(Destino.caminho).absoluteFilePath());
        break;
    case DestinoRelatorio::Impressora:
        r.setModoSilencioso(true);
        r.setVisualizar(false);
        r.setSalvar(false);
        r.setImprimir(true);
        r.setNomeImpressora(Destino.caminho);
        break;
    }
}

bool rlt_Pedido::Config(std::int32_t CodPedido, bool Orcamento, bool Impostos)
{
    // Each call starts from a clean state, so a second Config does not report the first run's
    // errors or flags.
    m_erro.clear();
    m_erros.clear();
    m_executou = false;
    m_impostos = Impostos;
    try {
        if (!carregaPedido(CodPedido, Impostos))
            return false;
    } catch (const rt::Error &e) {
        m_erro = QStringLiteral("O pedido não pôde ser lido: %1").arg(e.description());
        return false;
    }

    const QString arquivo = Formulario.isEmpty() ? ArquivoFormularioPedido() : Formulario;
    pgx::FormularioCarregado carregado = pgx::CarregaFormulario(arquivo, true);
    pgx::ReportMain *relatorio = carregado.formulario ? carregado.formulario->relatorio() : nullptr;
    if (!relatorio) {
        m_erro = QStringLiteral("O formulário do pedido %1 não pôde ser lido: %2")
                     .arg(QDir::toNativeSeparators(arquivo), carregado.erro.isEmpty() ? QStringLiteral("não tem relatório") : carregado.erro);
        // The lines loaded above are dropped, because no report will read them.
        m_itens.Clear();
        return false;
    }
    // The label is retitled only when the form has an lbl_Titulo of the label kind. The report
    // title is set either way.
    if (Orcamento) {
        if (auto *titulo = qobject_cast<pgx::Rotulo *>(carregado.formulario->controle(QStringLiteral("lbl_Titulo"))))
            titulo->setCaption(QStringLiteral("Orçamento"));
        relatorio->setTitulo(QStringLiteral("Orçamento"));
    }
    // An order without lines still prints its header, customer and a zero totals block: one
    // record whose detail is not shown.
    const std::int32_t linhas = std::int32_t(m_itens.RecordCount());
    if (linhas == 0) {
        for (pgx::ReportSection *s : relatorio->secoes())
            if (s->Tipo() == pgx::secDetalhe)
                s->setMostrar(false);
    }
    // At least one record: an order with 0 lines runs 1 record with its detail hidden, so the
    // header, customer and totals print once.
    relatorio->setNumeroRegistros(std::max(linhas, 1));
    preparaSaida(*relatorio);
    m_relatorio = relatorio;
    // Events and m_relatorio (read for Pagina) are set only around Ativar, which returns when the
    // run, and any preview window, is done.
    relatorio->setEventos(this);
    QApplication::restoreOverrideCursor();
    // This is set before the run, because from here on errors come through the Erro event, and
    // ImpressaoDocumentos::Pedido must not raise them again.
    m_executou = true;
    relatorio->Ativar();
    relatorio->setEventos(nullptr);
    // The output message is read before the form, which owns the report, is released.
    const QString mensagem = relatorio->MensagemSaida();
    m_relatorio = nullptr;
    carregado.formulario.reset();
    m_itens.Clear();
    m_produtos.reset();

    // An error event outranks the output message. The first collected number is turned into text
    // unless a message was already set.
    if (!m_erros.empty()) {
        if (m_erro.isEmpty())
            m_erro = TextoErroRelatorio(m_erros.front()).texto;
        return false;
    }
    if (!mensagem.isEmpty()) {
        m_erro = mensagem;
        return false;
    }
    return true;
}

// ---- Report events ----

void rlt_Pedido::FormulaGrupo(std::uint8_t, rt::Variant &Valor)
{
    // One group: the customer block before the first line, the totals after the last.
    Valor = rt::Variant::fromInteger(0);
}

void rlt_Pedido::IniciarGrupo(std::uint8_t)
{
    // The one group opens before the first line of every layout run, also when a new paper size
    // in the preview lays the report out again: the lines start over from the first here, not at
    // IniciarRelatorio, which printing from the preview raises while the run may still go on.
    m_itens.MoveFirst();
    // The block is blanked first, so a customer lookup that fails or throws never prints the
    // previous run's customer.
    m_cliente.fill(QString());
    if (!dbClientes.IsValid())
        return;
    try {
        Recordset rs = dbClientes.OpenRecordset(QStringLiteral("Empresas"), dbOpenTable, dbReadOnly);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        // When the stored code finds no customer, the order's stored name is tried and its code
        // searched again.
        bool achou = procuraEmpresa(rs, 0, m_codCli);
        if (!achou && !m_nomeCliFor.isEmpty()) {
            if (const std::int32_t codigo = codigoPeloNome(m_nomeCliFor); codigo != 0)
                achou = procuraEmpresa(rs, 0, codigo);
        }
        if (achou) {
            const auto v = [&](const char *c) { return TextoDoValor(coluna(rs, c)); };
            // Slot 12, the carrier, is left empty here and filled by the carrier search below.
            m_cliente = {v("RazaoSocial"), v("NomeFantasia"), v("Endereco"), v("Bairro"), v("Cidade"), v("Estado"),
                         rt::Format(coluna(rs, "CEP"), QStringLiteral("!@@@@@\\-@@@")),
                         v("CGC"), v("IE"), v("Fone"), v("Fax"), v("Contato"), QString(), v("IM")};
        } else {
            // With no customer record, only the name stored on the order prints.
            m_cliente[0] = m_nomeCliFor;
        }
        // The carrier is searched whether or not the customer was found.
        if (procuraEmpresa(rs, 2, m_codTransp))
            m_cliente[12] = TextoDoValor(rs.Value(QStringLiteral("RazaoSocial")));
        rs.Close();
    } catch (const rt::Error &) {
        // A customer block that cannot be read stays as far as it got: the document still prints.
    }
}

rt::Variant rlt_Pedido::daLinha(const QString &campo) const
{
    // No current recordset (past the last line) gives Null for every line column.
    RecordsetEncadeado *rs = m_itens.Recordset();
    if (!rs)
        return rt::Variant::null();
    const bool produto = rs == m_produtos.get();
    // Service rows have no product code, so Produto prints empty, and their UnitDesc comes from
    // their Unitario column.
    if (campo == QLatin1String("Produto"))
        return produto ? rs->Valor(campo) : texto(QString());
    if (campo == QLatin1String("UnitDesc"))
        return rs->Valor(produto ? campo : QStringLiteral("Unitario"));
    return rs->Valor(campo);
}

void rlt_Pedido::FormulaCampo(const QString &Campo, rt::Variant &Valor)
{
    // Each name's position is its slot in m_cliente, as listed in the header.
    static const QStringList cliente = {
        QStringLiteral("NomeCliFor"), QStringLiteral("NomeFantasia"), QStringLiteral("Endereco"), QStringLiteral("Bairro"),
        QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("CEP"), QStringLiteral("CGC"),
        QStringLiteral("IE"), QStringLiteral("Fone"), QStringLiteral("Fax"), QStringLiteral("Contato"),
        QStringLiteral("Transportadora"), QStringLiteral("IM")};
    static const QStringList linha = {QStringLiteral("Produto"), QStringLiteral("Descricao"), QStringLiteral("Quantidade"),
                                      QStringLiteral("UnitDesc"), QStringLiteral("Total")};
    const TotaisPedido &t = m_totais;
    // The service taxes print only when the run was asked to include them in the total; otherwise
    // they print as zero.
    const rt::Currency impostos = m_impostos ? t.ISS + t.IRRF + t.CSLL + t.PIS + t.COFINS : rt::Currency();
    // The discount prints as gross minus the product and service totals: 1.000,00 gross against
    // 900,00 + 50,00 prints 50,00. A field name not listed below leaves Valor as the report gave
    // it.
    const rt::Currency descontados = t.Produtos + t.Servicos;
    try {
        if (const qsizetype i = cliente.indexOf(Campo); i >= 0)
            Valor = texto(m_cliente[size_t(i)]);
        else if (linha.contains(Campo))
            Valor = daLinha(Campo);
        else if (Campo == QLatin1String("Hoje"))
            Valor = texto(rt::Format(rt::Variant(rt::OleDate::fromDate(QDate::currentDate())), QStringLiteral("Short Date")));
        else if (Campo == QLatin1String("Pagina"))
            Valor = rt::Variant(m_relatorio ? m_relatorio->PaginaAtual() : 0);
        else if (Campo == QLatin1String("Documento"))
            Valor = m_documento;
        else if (Campo == QLatin1String("Emissao"))
            Valor = m_emissao;
        else if (Campo == QLatin1String("QtdTotal"))
            Valor = rt::Variant(m_qtdTotal);
        else if (Campo == QLatin1String("TotalGeral"))
            Valor = rt::Variant(m_bruto);
        else if (Campo == QLatin1String("DescontoGeral"))
            Valor = rt::Variant(m_bruto - descontados);
        else if (Campo == QLatin1String("IPI"))
            Valor = rt::Variant(t.IPI);
        else if (Campo == QLatin1String("Impostos"))
            Valor = rt::Variant(impostos);
        else if (Campo == QLatin1String("TotalLiquido"))
            Valor = rt::Variant(t.Total);
        else if (Campo == QLatin1String("NomeEmpresa"))
            Valor = texto(m_empresa);
        else if (Campo == QLatin1String("NomeVendedor"))
            Valor = texto(m_vendedor);
        else if (Campo == QLatin1String("Desconto"))
            Valor = rt::Variant(m_desconto);
        else if (Campo == QLatin1String("Observacao"))
            Valor = texto(m_observacao);
    } catch (const rt::Error &) {
        // A value that cannot be read prints blank instead of ending the run.
        Valor = rt::Variant::null();
    }
}

void rlt_Pedido::ImprimiuRegistro(bool &)
{
    // Each printed record moves to the next line, crossing from the last product to the first
    // service.
    m_itens.MoveNext();
}

void rlt_Pedido::Erro(std::int32_t Numero)
{
    // Every error is kept for Config's result, and shown at once only when MostraErros is set.
    m_erros.push_back(Numero);
    if (MostraErros)
        MostraErroRelatorio(Numero);
}

// ---- The print offers of the order window ----

void ImpressaoDocumentos::NotaFiscal(std::int32_t codigo)
{
    // Without a callback, the invoice offer does nothing.
    if (notaFiscal)
        notaFiscal(codigo);
}

void ImpressaoDocumentos::Pedido(std::int32_t codigo, bool orcamento, bool impostosServicos)
{
    rlt_Pedido relatorio;
    // This throws only when Config failed before the run started. Failures during the run were
    // already reported through the Erro event, shown by default.
    if (!relatorio.Config(codigo, orcamento, impostosServicos) && !relatorio.Executou())
        throw rt::Error(ErroProprio, relatorio.Erro());
}

} // namespace faturon
