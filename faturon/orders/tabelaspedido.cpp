/*
 * Keeps the lookup tables of the order window and answers its lookups by code. Abre checks stock
 * access and opens the products, sellers, customers, carriers, conditions and cost-centre
 * recordsets. Each failure is reported through `falha` with a Portuguese context and leaves only
 * that recordset closed. The lookups return code, description and sometimes phone or commission,
 * or none when the recordset is closed, nothing matches or the search raises. The Refresh methods
 * reopen one recordset so new rows show, and Fecha releases everything, the product catalogue
 * built on Produtos first.
 */
#include "faturon/orders/tabelaspedido.h"

#include "faturon/comum/bases.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/gravacaopedido.h"
#include "runtime/rterror.h"

#include <limits>

namespace faturon {

namespace {

// In Empresas, kind 0 rows are customers and kind 2 rows are carriers.
const QString ConsultaClientes = QStringLiteral("SELECT * FROM Empresas WHERE Tipo=0 ORDER BY Codigo");
const QString ConsultaTransportadoras = QStringLiteral("SELECT * FROM Empresas WHERE Tipo=2 ORDER BY Codigo");
// Only cost centres whose code is longer than two characters are offered.
const QString ConsultaCentrosCusto = QStringLiteral("SELECT * FROM CentroCusto WHERE Len(Codigo) > 2 ORDER BY Codigo");

// Opens into `rs`; a failure leaves it closed and is reported.
void abre(dao::Recordset &rs, const FalhaAbertura &falha, const QString &contexto, const std::function<dao::Recordset()> &abertura)
{
    // The recordset is cleared before opening, so a failed open leaves it closed rather than
    // holding an older one. An empty `falha` silences the report.
    rs = {};
    try {
        rs = abertura();
    } catch (const rt::Error &e) {
        if (falha)
            falha(e.number(), contexto);
    }
}

dao::Recordset tabela(dao::Database &db, const QString &nome, int opcoes)
{
    // Table-type recordsets get the PrimaryKey index, which the Seek lookups need.
    dao::Recordset rs = db.OpenRecordset(nome, dao::dbOpenTable, opcoes);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

QString texto(const dao::Recordset &rs, const char *campo)
{
    return TextoDoValor(rs.Value(QString::fromLatin1(campo)));
}

// The current row of a find or seek that matched, read by `le`; none otherwise or on error.
template <typename Le>
std::optional<RegistroCabecalho> achado(dao::Recordset &rs, const std::function<void()> &procura, Le le)
{
    // A closed recordset answers none without searching.
    if (!rs.IsValid())
        return std::nullopt;
    try {
        procura();
        if (rs.NoMatch())
            return std::nullopt;
        return le();
    } catch (const rt::Error &) {
        return std::nullopt;
    }
}

} // namespace

void TabelasPedido::Abre(const FalhaAbertura &falha)
{
    // The stock working recordsets are opened by posting itself; here they are only checked,
    // so that a suite that cannot take orders says so once at load.
    dao::Recordset verifica;
    abre(verifica, falha, QStringLiteral("Não foi possível acessar o estoque"), [] {
        return dbEstoque.OpenRecordset(
            QStringLiteral("SELECT TOP 1 * FROM Estoque INNER JOIN ItensEstoque ON Estoque.Codigo = ItensEstoque.Estoque"),
            dao::dbOpenDynaset);
    });
    // Each check recordset is dropped right away; it only proves the query runs.
    verifica = {};
    abre(verifica, falha, QStringLiteral("Não foi possível acessar os itens de serviços"),
         [] { return dbEstoque.OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM ItensServicos"), dao::dbOpenDynaset); });
    verifica = {};
    abre(Produtos, falha, QStringLiteral("Não foi possível abrir a tabela de produtos"),
         [] { return tabela(dbEstoque, QStringLiteral("Produtos"), 0); });
    // The catalogue is built only on an open Produtos, after it, and for the company in m_empresa.
    m_catalogo = Produtos.IsValid() ? std::make_unique<CatalogoProdutosDao>(Produtos, rt::Variant(m_empresa)) : nullptr;
    abre(Vendedores, falha, QStringLiteral("Não foi possível abrir a tabela de vendedores"),
         [] { return tabela(dbEstoque, QStringLiteral("Vendedor"), dao::dbReadOnly); });
    // Passing false makes the Refresh methods open, not just close.
    RefreshCliente(false, falha);
    RefreshTransportadora(false, falha);
    abre(Condicoes, falha, QStringLiteral("Não foi possível abrir a tabela de condições"),
         [] { return tabela(dbEstoque, QStringLiteral("Condicoes"), dao::dbReadOnly); });
    RefreshCentroCusto(false, falha);
}

void TabelasPedido::Fecha()
{
    m_catalogo.reset();
    // Each recordset is closed on its own, so one that fails to close does not keep the rest open.
    // Each is cleared either way.
    for (dao::Recordset *rs : {&Produtos, &Vendedores, &Clientes, &Transportadoras, &Condicoes, &CentrosCusto}) {
        try {
            if (rs->IsValid())
                rs->Close();
        } catch (const rt::Error &) {
        }
        *rs = {};
    }
}

void TabelasPedido::RefreshCliente(bool fechar, const FalhaAbertura &falha)
{
    if (Clientes.IsValid())
        Clientes.Close();
    Clientes = {};
    // With `fechar` true the recordset is only closed, and lookups on it answer none.
    if (!fechar)
        abre(Clientes, falha, QStringLiteral("Não foi possível abrir a tabela de clientes"),
             [] { return dbClientes.OpenRecordset(ConsultaClientes, dao::dbOpenDynaset, dao::dbReadOnly); });
}

void TabelasPedido::RefreshTransportadora(bool fechar, const FalhaAbertura &falha)
{
    if (Transportadoras.IsValid())
        Transportadoras.Close();
    Transportadoras = {};
    if (!fechar)
        abre(Transportadoras, falha, QStringLiteral("Não foi possível abrir a tabela de transportadoras"),
             [] { return dbClientes.OpenRecordset(ConsultaTransportadoras, dao::dbOpenDynaset, dao::dbReadOnly); });
}

void TabelasPedido::RefreshCentroCusto(bool fechar, const FalhaAbertura &falha)
{
    if (CentrosCusto.IsValid())
        CentrosCusto.Close();
    CentrosCusto = {};
    if (!fechar)
        abre(CentrosCusto, falha, QStringLiteral("Não foi possível abrir a tabela de centros de custo"),
             [] { return dbEstoque.OpenRecordset(ConsultaCentrosCusto, dao::dbOpenDynaset, dao::dbReadOnly); });
}

std::optional<RegistroCabecalho> TabelasPedido::Condicao(std::int32_t codigo)
{
    // The conditions key is a 16-bit integer, so 40000 answers none instead of wrapping to a
    // negative code and seeking that.
    if (codigo < std::numeric_limits<std::int16_t>::min() || codigo > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return achado(Condicoes, [&] { Condicoes.Seek(QStringLiteral("="), rt::Variant::fromInteger(std::int16_t(codigo))); },
                  [&] { return RegistroCabecalho{Condicoes.Value(QStringLiteral("Codigo")), texto(Condicoes, "Descricao"), {}}; });
}

std::optional<RegistroCabecalho> TabelasPedido::Transportadora(std::int32_t codigo)
{
    // The dynaset has no index, so the code is found with FindFirst on an integer criterion. The
    // first matching row wins.
    return achado(Transportadoras, [&] { Transportadoras.FindFirst(QStringLiteral("Codigo=%1").arg(codigo)); }, [&] {
        return RegistroCabecalho{Transportadoras.Value(QStringLiteral("Codigo")), texto(Transportadoras, "RazaoSocial"), {}};
    });
}

std::optional<RegistroCabecalho> TabelasPedido::Cliente(std::int32_t codigo)
{
    return achado(Clientes, [&] { Clientes.FindFirst(QStringLiteral("Codigo=%1").arg(codigo)); }, [&] {
        return RegistroCabecalho{Clientes.Value(QStringLiteral("Codigo")), texto(Clientes, "RazaoSocial"),
                                 texto(Clientes, "Fone")};
    });
}

std::optional<RegistroCabecalho> TabelasPedido::Vendedor(std::int32_t codigo)
{
    // Seeks the sellers' PrimaryKey with the 32-bit code; the commission is passed on as stored.
    return achado(Vendedores, [&] { Vendedores.Seek(QStringLiteral("="), rt::Variant(codigo)); }, [&] {
        return RegistroCabecalho{Vendedores.Value(QStringLiteral("Codigo")), texto(Vendedores, "Nome"), {},
                                 Vendedores.Value(QStringLiteral("Comissao"))};
    });
}

std::optional<RegistroCabecalho> TabelasPedido::CentroCusto(const QString &codigo)
{
    // The text code is quoted by LiteralTexto, so any characters it holds stay part of the value.
    return achado(CentrosCusto, [&] { CentrosCusto.FindFirst(QStringLiteral("Codigo = ") + LiteralTexto(codigo)); }, [&] {
        return RegistroCabecalho{CentrosCusto.Value(QStringLiteral("Codigo")), texto(CentrosCusto, "Descricao"), {}};
    });
}

rt::Variant TabelasPedido::UltimaTransportadora(std::int32_t cliente)
{
    // The carrier of this customer's most recent order by Emissao.
    return ConsultaValor(dbEstoque,
                         QStringLiteral("SELECT TOP 1 CodTransp FROM Estoque WHERE CodCli=%1 ORDER BY Emissao DESC;").arg(cliente));
}

std::optional<EstadoCliente> TabelasPedido::Estado(std::int32_t cliente, const QString &nome)
{
    // Any error counts as not found. ComInscricao is true whenever the IE column is not Null, even
    // when it holds empty text.
    const auto procura = [](const QString &onde) -> std::optional<EstadoCliente> {
        try {
            dao::Recordset rs = dbClientes.OpenRecordset(
                QStringLiteral("SELECT Estado, IE FROM Empresas WHERE Tipo=0 AND ") + onde, dao::dbOpenSnapshot);
            if (rs.Eof())
                return std::nullopt;
            EstadoCliente e{TextoDoValor(rs.Value(0)), !rs.Value(1).isNull()};
            rs.Close();
            return e;
        } catch (const rt::Error &) {
            return std::nullopt;
        }
    };
    if (auto e = procura(QStringLiteral("Codigo=%1").arg(cliente)))
        return e;
    // The name is tried only when the code finds no customer, and it must match the company name
    // exactly.
    return procura(QStringLiteral("RazaoSocial=") + LiteralTexto(nome));
}

rt::Variant TabelasPedido::AliquotaEstado(const EstadoCliente &estado)
{
    // The column is one of two fixed names; the state is a literal.
    return ConsultaValor(dbEstoque, QStringLiteral("SELECT %1 FROM Estados WHERE Sigla=%2")
                                        .arg(estado.ComInscricao ? QStringLiteral("ICMS_IE") : QStringLiteral("ICMS"),
                                             LiteralTexto(estado.Sigla)));
}

// The six captions Legenda1 to Legenda6 come from the company's first row, trimmed. The list is
// empty when there is no row or the read fails.
QStringList LeTabelasPreco(dao::Database estoque, std::int32_t empresa)
{
    QStringList legendas;
    try {
        dao::Recordset rs = estoque.OpenRecordset(QStringLiteral("SELECT * FROM Legendas WHERE Empresa=%1").arg(empresa),
                                                  dao::dbOpenSnapshot);
        if (!rs.Eof())
            for (int i = 1; i <= 6; ++i)
                legendas << TextoDoValor(rs.Value(QStringLiteral("Legenda") + QString::number(i))).trimmed();
        rs.Close();
    } catch (const rt::Error &) {
    }
    return legendas;
}

} // namespace faturon
