/*
 * Holds the state of the order window's header: twelve boxes, each with its typed text, a Tag with
 * the code a lookup resolved, and an Alterado flag, plus the price table choice and the customer,
 * commission and total texts. Typing goes through FiltraEntradaCaixa and Digita, which marks the
 * box changed. Sai validates a changed box on leaving, and Valida resolves codes through Fonte,
 * writing the code into Tag and "code - name" into the text. AtualizaDocumento then copies Tags
 * and texts into Pedido, which totals and posting read, so the validating methods end by calling
 * it.
 */
#include "faturon/orders/modelopedido.h"

#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/campos.h"
#include "runtime/format.h"
#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include <limits>

namespace faturon {

const QString ModeloPedido::PerguntaNovo = QStringLiteral(
    "Existem itens no pedido e ainda não foram gravados. Se continuar os dados desses itens serão perdidos. Deseja Continuar?");
const QString ModeloPedido::PerguntaSair = QStringLiteral("Existe um pedido em andamento. Deseja sair do sistema mesmo assim?");
const QString ModeloPedido::AvisoConfiguracao =
    QStringLiteral("Há um pedido em andamento. Cancele esse pedido para poder abrir o módulo de configuração!");

const DefinicaoCaixa &DefinicaoDaCaixa(int caixa)
{
    static const DefinicaoCaixa caixas[CaixasPedido] = {
        {"Condições", TipoLong, 0, 3},
        {"Transportadora:", TipoLong, 0, 4},
        {"Cliente:", TipoLong, 0, 0},
        {"Vendedor:", TipoLong, 0, 1},
        {"Documento", TipoText, 10, -1},
        {"Desconto (%)", TipoDouble, 10, -1},
        {"% ISS", TipoDouble, 10, -1},
        {"% ICMS", TipoDouble, 10, -1},
        {"% IPI", TipoDouble, 10, -1},
        {"CFOP", TipoText, 5, 5},
        {"Observações", 0, 0, -1},
        {"C.Custo:", TipoText, 0, 6},
    };
    // An index out of range is clamped: -1 reads the first box, and 12 or more reads the last.
    return caixas[qBound(0, caixa, CaixasPedido - 1)];
}

std::optional<std::int32_t> NumeroDaCaixa(const QString &texto)
{
    const QString t = texto.trimmed();
    qint64 n = 0;
    int i = 0;
    // Only the leading digits count: " 42 - Centro" gives 42, so a box already showing code and
    // name yields its code again.
    for (; i < t.size() && t.at(i).isDigit(); ++i) {
        n = n * 10 + t.at(i).digitValue();
        // Checked at every digit, so a value past 2147483647 gives no number instead of wrapping.
        if (n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    // Text that doesn't start with a digit, including an empty box, has no number.
    if (i == 0)
        return std::nullopt;
    return std::int32_t(n);
}

std::optional<QString> FiltraEntradaCaixa(int caixa, const QString &atual, int inicio, int selecionado,
                                          const QString &inserido, bool *recusou)
{
    const DefinicaoCaixa &d = DefinicaoDaCaixa(caixa);
    QString aceito;
    *recusou = false;
    for (QChar c : inserido) {
        const int codigo = c.unicode();
        // Line breaks of pasted text are not keys: a one-line box drops them quietly.
        if (codigo == '\r' || codigo == '\n') {
            // Filter 0 is the multi-line observations box, the only one that keeps them.
            if (d.filtro == 0)
                aceito += c;
            continue;
        }
        const TeclaFiltrada f = FiltraTecla(codigo, d.filtro);
        // The filter may hand back a different key than the one typed; accepted keys below 32 are
        // dropped without counting as refused.
        if (f.acao == AcaoTecla::Aceita && f.tecla >= 32)
            aceito += QChar(f.tecla);
        else if (f.acao == AcaoTecla::Recusada)
            *recusou = true;
    }
    if (d.filtro == TipoLong) {
        // The number is judged on the text the box would hold, with the insertion replacing the
        // selection at `inicio`. Example: "2147483647" with "0" appended overflows, so the whole
        // insertion is refused.
        const QString novo = atual.left(inicio) + aceito + atual.mid(inicio + selecionado);
        const QString t = novo.trimmed();
        int digitos = 0;
        while (digitos < t.size() && t.at(digitos).isDigit())
            ++digitos;
        // Text without leading digits is not checked here; Valida later clears a box whose code
        // cannot be found.
        if (digitos > 0 && !NumeroDaCaixa(t)) {
            *recusou = true;
            return std::nullopt;
        }
    }
    return aceito;
}

QString TextoFixo(const QString &texto)
{
    return rt::Format(rt::Variant(texto), QStringLiteral("Fixed"));
}

namespace {

QString textoFixo(double valor) { return rt::Format(rt::Variant(valor), QStringLiteral("Fixed")); }

rt::Variant textoOuNulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? rt::Variant::null() : rt::Variant(texto);
}

} // namespace

void ModeloPedido::CarregaTabelasPreco(const QStringList &legendas, const QString &padrao)
{
    TabelasPreco.clear();
    for (const QString &l : legendas)
        TabelasPreco << l.trimmed();
    // A default not among the legends gives -1 as well, the same as no default.
    TabelaPreco = padrao.isEmpty() ? -1 : int(TabelasPreco.indexOf(padrao));
    // An empty legend is a real entry of the box, but the empty setting names none.
    AtualizaDocumento();
}

void ModeloPedido::EscolheTabelaPreco(int indice)
{
    // Any index outside the list selects none (-1).
    TabelaPreco = indice >= 0 && indice < TabelasPreco.size() ? indice : -1;
    AtualizaDocumento();
}

void ModeloPedido::EscolheTipo(TipoPedido tipo)
{
    Pedido.Tipo = tipo;
    if (!Numeracao)
        return;
    try {
        // The proposed number depends on the kind, so choosing a kind replaces the document box.
        Caixas[CaixaDocumento].Texto = ProximoDocumento(tipo, *Numeracao);
    } catch (const rt::Error &) {
        // Without the stock table there is no proposal: the user types the number.
        Caixas[CaixaDocumento].Texto.clear();
    }
    // Cleared so leaving the box does not reformat the proposal as if it had been typed.
    Caixas[CaixaDocumento].Alterado = false;
}

void ModeloPedido::NovoPedido(const TAjustes &ajustes)
{
    Gravado = false;
    Emissao.clear();
    Total.clear();
    // These boxes lose both text and Tag; the rate boxes are refilled with the company's rates.
    for (int c : {CaixaCliente, CaixaTransportadora, CaixaDocumento, CaixaCondicao, CaixaDesconto})
        limpaCaixa(c);
    NomeCliente.clear();
    TelefoneCliente.clear();
    Caixas[CaixaISS].Texto = textoFixo(Pedido.Empresa.ISS);
    Caixas[CaixaICMS].Texto = textoFixo(Pedido.Empresa.ICMS);
    Caixas[CaixaIPI].Texto = textoFixo(Pedido.Empresa.IPI);
    Caixas[CaixaCFOP].Texto = QStringLiteral("5.101");
    Caixas[CaixaObservacoes].Texto.clear();
    const int tipo = ajustes.DocumentoPadrao;
    // A default kind outside 0 to 2 falls back to an order.
    EscolheTipo(tipo >= 0 && tipo <= 2 ? TipoPedido(tipo) : TipoPedido::Pedido);
    if (ajustes.VendedorPadrao != 0) {
        Caixas[CaixaVendedor].Texto = QString::number(ajustes.VendedorPadrao);
        Valida(CaixaVendedor);
    }
    if (ajustes.ClientePadrao != 0) {
        Caixas[CaixaCliente].Texto = QString::number(ajustes.ClientePadrao);
        // Validating the customer may also fill the carrier box from Fonte's UltimaTransportadora
        // and set the ICMS rate.
        Valida(CaixaCliente);
    }
    if (!ajustes.CentroCustoEstoque.isEmpty()) {
        Caixas[CaixaCentroCusto].Texto = ajustes.CentroCustoEstoque;
        Valida(CaixaCentroCusto);
    }
    // Defaults count as untouched, so leaving a box without typing does not validate it again.
    for (CaixaCabecalho &c : Caixas)
        c.Alterado = false;
    Pedido.Itens.Clear();
    Pedido.Servicos.Clear();
    AtualizaDocumento();
}

void ModeloPedido::Digita(int caixa, const QString &texto)
{
    CaixaCabecalho &c = Caixas.at(std::size_t(caixa));
    // Typing the same text leaves Alterado as it was.
    if (c.Texto == texto)
        return;
    c.Texto = texto;
    c.Alterado = true;
}

bool ModeloPedido::Sai(int caixa)
{
    // Returns whether validation ran, that is, whether the box changed since its last validation.
    if (!Caixas.at(std::size_t(caixa)).Alterado)
        return false;
    Valida(caixa);
    return true;
}

void ModeloPedido::limpaCaixa(int caixa)
{
    Caixas[std::size_t(caixa)].Texto.clear();
    Caixas[std::size_t(caixa)].Tag = rt::Variant::null();
}

void ModeloPedido::defineCaixa(int caixa, const rt::Variant &codigo, const QString &texto)
{
    Caixas[std::size_t(caixa)].Texto = texto;
    Caixas[std::size_t(caixa)].Tag = codigo;
}

void ModeloPedido::Valida(int caixa)
{
    CaixaCabecalho &c = Caixas.at(std::size_t(caixa));
    c.Alterado = false;
    const std::optional<std::int32_t> numero = NumeroDaCaixa(c.Texto);
    // A missing number and a missing Fonte both count as not found, which clears the box.
    const auto registro = [&](auto procura) -> std::optional<RegistroCabecalho> {
        if (!numero || !Fonte)
            return std::nullopt;
        // `procura` is a FonteCabecalho member function, so one lambda serves the condition,
        // carrier and seller lookups.
        return (Fonte->*procura)(*numero);
    };
    const auto codigoENome = [](const RegistroCabecalho &r) {
        return TextoDoValor(r.Codigo) + QStringLiteral(" - ") + r.Nome;
    };
    switch (caixa) {
    case CaixaCondicao:
    case CaixaTransportadora:
        if (const auto r = registro(caixa == CaixaCondicao ? &FonteCabecalho::Condicao : &FonteCabecalho::Transportadora))
            defineCaixa(caixa, r->Codigo, codigoENome(*r));
        else
            limpaCaixa(caixa);
        break;
    case CaixaCliente:
        validaCliente();
        break;
    case CaixaVendedor:
        if (const auto r = registro(&FonteCabecalho::Vendedor)) {
            defineCaixa(caixa, r->Codigo, codigoENome(*r));
            ComissaoVendedor = TextoDoValor(SemNulo(r->Comissao, TipoDouble));
        } else {
            limpaCaixa(caixa);
            ComissaoVendedor = QStringLiteral("0");
        }
        break;
    case CaixaDocumento:
        // The document text is formatted with a ten-zero pattern.
        c.Texto = rt::Format(rt::Variant(c.Texto), QStringLiteral("0000000000"));
        break;
    case CaixaDesconto: case CaixaISS: case CaixaICMS: case CaixaIPI:
        c.Texto = TextoFixo(c.Texto);
        // Rates and discount change the totals, so the document is refreshed and the total
        // recomputed.
        AtualizaDocumento();
        CalculaTotais();
        break;
    case CaixaCentroCusto: {
        // An empty box is not looked up and is simply cleared.
        const auto r = Fonte && !c.Texto.isEmpty() ? Fonte->CentroCusto(c.Texto) : std::nullopt;
        if (r)
            defineCaixa(caixa, r->Codigo,
                        rt::Format(r->Codigo, QStringLiteral("!@@\\.@@@")) + QStringLiteral(" - ") + r->Nome);
        else
            limpaCaixa(caixa);
        break;
    }
    default:
        break;
    }
    AtualizaDocumento();
}

void ModeloPedido::Revalida(int caixa)
{
    CaixaCabecalho &c = Caixas.at(std::size_t(caixa));
    // Only a box holding a resolved code is looked up again; its text is replaced by the bare code
    // first, then validated.
    if (c.Tag.isNull() || c.Tag.isEmpty())
        return;
    c.Texto = TextoDoValor(c.Tag);
    Valida(caixa);
}

void ModeloPedido::validaCliente()
{
    CaixaCabecalho &c = Caixas[CaixaCliente];
    const std::optional<std::int32_t> numero = NumeroDaCaixa(c.Texto);
    const auto r = numero && Fonte ? Fonte->Cliente(*numero) : std::nullopt;
    if (!r) {
        limpaCaixa(CaixaCliente);
        NomeCliente.clear();
        TelefoneCliente.clear();
        // Without a customer, the ICMS box returns to the company's rate.
        Caixas[CaixaICMS].Texto = textoFixo(Pedido.Empresa.ICMS);
        return;
    }
    const std::int32_t codigo = std::int32_t(r->Codigo.toLong());
    defineCaixa(CaixaCliente, r->Codigo, TextoDoValor(r->Codigo) + QStringLiteral(" - ") + r->Nome);
    NomeCliente = r->Nome;
    TelefoneCliente = r->Fone;
    // A Null answer leaves the carrier box as it was.
    const rt::Variant transportadora = Fonte->UltimaTransportadora(codigo);
    if (!transportadora.isNull()) {
        Caixas[CaixaTransportadora].Texto = TextoDoValor(transportadora);
        Valida(CaixaTransportadora);
    }
    Caixas[CaixaICMS].Texto = textoFixo(aliquotaICMSCliente(codigo, r->Nome));
    // Marked untouched so leaving the ICMS box does not reformat the derived rate as if it had
    // been typed.
    Caixas[CaixaICMS].Alterado = false;
}

double ModeloPedido::aliquotaICMSCliente(std::int32_t codigo, const QString &nome)
{
    const std::optional<EstadoCliente> estado = Fonte->Estado(codigo, nome);
    // A customer without a known state pays the company's rate; a state whose rate isn't numeric
    // gives 0.
    if (!estado)
        return Pedido.Empresa.ICMS;
    double aliquota = 0;
    return TemNumero(Fonte->AliquotaEstado(*estado), &aliquota) ? aliquota : 0;
}

void ModeloPedido::AtualizaDocumento()
{
    DocumentoPedido &p = Pedido;
    // Lookup boxes contribute their Tag, the code found by Valida, not their display text; a
    // cleared box contributes Null.
    p.Condicao = Caixas[CaixaCondicao].Tag;
    p.Transportadora = Caixas[CaixaTransportadora].Tag;
    p.Cliente = Caixas[CaixaCliente].Tag;
    p.Vendedor = Caixas[CaixaVendedor].Tag;
    p.CentroCusto = Caixas[CaixaCentroCusto].Tag;
    p.Documento = Caixas[CaixaDocumento].Texto;
    // Blank rates and a blank discount become Null.
    p.Desconto = textoOuNulo(Caixas[CaixaDesconto].Texto);
    p.ISS = textoOuNulo(Caixas[CaixaISS].Texto);
    p.ICMS = textoOuNulo(Caixas[CaixaICMS].Texto);
    p.IPI = textoOuNulo(Caixas[CaixaIPI].Texto);
    p.CFOP = Caixas[CaixaCFOP].Texto;
    p.Observacoes = Caixas[CaixaObservacoes].Texto;
    // The stored table is 1-based with 0 for none: -1 becomes 0, and the first legend becomes 1.
    p.TabelaPreco = TabelaPreco + 1;
}

void ModeloPedido::CalculaTotais()
{
    AtualizaDocumento();
    const TotaisPedido t = faturon::CalculaTotais(Pedido);
    Total = t.Texto();
}

bool ModeloPedido::ConfirmaDescarte(const QString &pergunta) const
{
    // Asks only while an order is in progress; otherwise discarding needs no answer.
    return !EmAndamento() || mensageiro().pergunta(pergunta);
}

bool ModeloPedido::PodeAbrirConfiguracao() const
{
    if (!EmAndamento())
        return true;
    mensageiro().informacao(AvisoConfiguracao);
    return false;
}

void ModeloPedido::MarcaGravado(const QDate &emissao)
{
    Gravado = true;
    // Kept as text in the short date format for display.
    Emissao = rt::Format(rt::Variant(rt::OleDate::fromDate(emissao)), QStringLiteral("Short Date"));
}

} // namespace faturon
