/*
 * Checks catalogue records before they are written and returns the refusing message as an optional
 * text, leaving the display to the callers. The helpers read a typed or stored Variant as a finite
 * number and test its range, while ConsultaValor and conta ask the databases for single values
 * such as counts, maxima and next codes. PreparaCondicao both validates and rewrites the
 * condition's columns, so the caller writes `c` only when it returns none. Instalments are
 * numbered per condition from the highest stored Item, and ExcluiCadastro checks for referring
 * documents and deletes inside one transaction of the shared engine.
 */
#include "faturon/catalogues/regrascadastros.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/comum.h"
#include "faturon/controls/campos.h"
#include "runtime/rterror.h"

#include <cmath>

namespace faturon {

namespace {

// Error number AdicionaParcela raises with the full-condition message.
constexpr int ErroProprio = 255;   // the program's own error number

// A number typed or stored: false for Null, Empty and text that is not a number.
bool numero(const rt::Variant &v, double *n)
{
    // Null and Empty are tested before isNumeric so they never read as 0; isfinite then refuses
    // infinities and NaN, though *n already holds the value when false is returned.
    if (v.isNull() || v.isEmpty() || !v.isNumeric())
        return false;
    *n = v.toDouble();
    return std::isfinite(*n);
}

bool inteiroEntre(const rt::Variant &v, double minimo, double maximo, double *n)
{
    // Whole and within bounds: for 0..32767, 12.0 passes, 12.5 fails the floor test and 40000
    // fails the upper bound.
    return numero(v, n) && *n == std::floor(*n) && *n >= minimo && *n <= maximo;
}

bool taxaValida(const rt::Variant &v)
{
    double n = 0;
    // Percent rates: 0 and 100 pass, 100.01 or text does not.
    return numero(v, &n) && n >= 0 && n <= 100;
}

long conta(dao::Database &db, const QString &sql)
{
    return ConsultaValor(db, sql).toLong();
}

} // namespace

const QString MensagemMaximoParcelas = QStringLiteral("Não é possível adicionar mais parcelas!");
const QString MensagemExclusaoEstado = QStringLiteral("O registro de Estado não pode ser excluído!");

std::optional<QString> PreparaCondicao(dao::Database &estoque, DadosCondicao &c, std::optional<int> codigoGravado)
{
    // Description, code and discount are checked in that order, so only the first failure is
    // reported; a description of blanks counts as missing.
    if (c.Descricao.isNull() || TextoDoValor(c.Descricao).trimmed().isEmpty())
        return QStringLiteral("A descrição deve ser informada.");
    double codigo = 0;
    // A blank code is no error: codigo stays 0 and a code is chosen below; a typed 0 also leaves
    // codigo at 0 and takes the same path.
    const bool semCodigo = c.Codigo.isNull() || TextoDoValor(c.Codigo).trimmed().isEmpty();
    if (!semCodigo && !inteiroEntre(c.Codigo, 0, 32767, &codigo))
        return QStringLiteral("O código da condição deve ser um número de 1 a 32767.");
    double desconto = 0;
    // An empty discount leaves desconto at 0, which is the value stored.
    if (!c.Valor.isNull() && !TextoDoValor(c.Valor).trimmed().isEmpty() && !(numero(c.Valor, &desconto) && desconto >= 0 && desconto <= 100))
        return QStringLiteral("O desconto deve ser um percentual de 0 a 100.");

    // With codigo 0 an existing condition keeps its stored code, and a new one takes Max+1, or 1
    // when Condicoes has no rows and Max is Null.
    if (codigo == 0) {
        if (codigoGravado) {
            codigo = *codigoGravado;
        } else {
            const rt::Variant proximo = ConsultaValor(estoque, QStringLiteral("SELECT (Max(Codigo)+1) FROM Condicoes"));
            codigo = proximo.isNull() || proximo.isEmpty() ? 1 : proximo.toDouble();
            // With the highest code already at 32767 the next would be 32768, beyond the 16-bit
            // column, so the save is refused.
            if (codigo > 32767)
                return QStringLiteral("Não há mais códigos livres para condições.");
        }
    } else if ((!codigoGravado || *codigoGravado != int(codigo))
               && conta(estoque, QStringLiteral("SELECT Count(*) FROM Condicoes WHERE Codigo=%1").arg(int(codigo))) > 0) {
        // The duplicate count runs only when the typed code differs from the condition's own
        // stored code, so re-saving condition 5 as 5 is not refused by its own row.
        return QStringLiteral("Já existe uma condição com o código %1.").arg(int(codigo));
    }
    // The columns are normalized before the write: the code as a 16-bit integer, the discount as a
    // double, and the fixed TipoValor "P" and Tipo "D".
    c.Codigo = rt::Variant::fromInteger(std::int16_t(codigo));
    c.Valor = rt::Variant(desconto);
    c.TipoValor = rt::Variant(QStringLiteral("P"));
    c.Tipo = rt::Variant(QStringLiteral("D"));
    return std::nullopt;
}

DiasParcela LeDiasParcela(const QString &resposta)
{
    DiasParcela r;
    double dias = 0;
    // Surrounding blanks are trimmed first; anything that is not a number, an empty or cancelled
    // answer included, leaves estado at Ignorada.
    if (!numero(rt::Variant(resposta.trimmed()), &dias))
        return r;
    // "30" is accepted, while "30.5", "-1" or "40000" gets the message.
    if (dias != std::floor(dias) || dias < 0 || dias > 32767) {
        r.estado = DiasParcela::Recusada;
        r.Mensagem = QStringLiteral("A quantidade de dias deve ser um número inteiro de 0 a 32767.");
        return r;
    }
    r.estado = DiasParcela::Aceita;
    r.Dias = int(dias);
    return r;
}

std::optional<int> ProximaParcela(dao::Database &estoque, int condicao, QString *mensagem)
{
    const rt::Variant maximo = ConsultaValor(estoque, QStringLiteral("SELECT Max(Item) FROM ItensCondicao WHERE Condicao=%1").arg(condicao));
    // A condition with no instalments has a Null maximum, so its first item is 1.
    const int ultimo = maximo.isNull() || maximo.isEmpty() ? 0 : int(maximo.toLong());
    // Item is stored as a byte, so once item 255 exists no further number is available.
    if (ultimo >= MaximoParcelas) {
        if (mensagem)
            *mensagem = MensagemMaximoParcelas;
        return std::nullopt;
    }
    return ultimo + 1;
}

int AdicionaParcela(dao::Database &estoque, int condicao, int dias)
{
    QString mensagem;
    const std::optional<int> item = ProximaParcela(estoque, condicao, &mensagem);
    // Nothing has been opened yet, so a full condition writes nothing.
    if (!item)
        throw rt::Error(ErroProprio, mensagem);
    // Condicao and Dias are narrowed to 16 bits and Item to a byte, which ProximaParcela keeps
    // within 1..255.
    dao::Recordset rs = estoque.OpenRecordset(QStringLiteral("ItensCondicao"), dao::dbOpenTable);
    rs.AddNew();
    rs.SetValue(QStringLiteral("Condicao"), rt::Variant::fromInteger(std::int16_t(condicao)));
    rs.SetValue(QStringLiteral("Item"), rt::Variant::fromByte(std::uint8_t(*item)));
    rs.SetValue(QStringLiteral("Dias"), rt::Variant::fromInteger(std::int16_t(dias)));
    rs.Update();
    rs.Close();
    return *item;
}

void RemoveUltimaParcela(dao::Database &estoque, int condicao)
{
    const rt::Variant ultimo = ConsultaValor(estoque, QStringLiteral("SELECT Max(Item) FROM ItensCondicao WHERE Condicao=%1").arg(condicao));
    // No instalments gives a Null maximum, and nothing is deleted.
    if (ultimo.isNull() || ultimo.isEmpty())
        return;
    // dbFailOnError makes a failed delete raise instead of passing unnoticed.
    estoque.Execute(QStringLiteral("DELETE FROM ItensCondicao WHERE Condicao=%1 AND Item=%2").arg(condicao).arg(ultimo.toLong()),
                    dao::dbFailOnError);
}

std::optional<QString> ValidaEstado(dao::Database &estoque, const rt::Variant &sigla, const rt::Variant &icms,
                                    const rt::Variant &icmsIE, bool novo)
{
    // The abbreviation is checked only for a new state; it is upper-cased before both the validity
    // check and the lookup.
    if (novo) {
        const QString s = TextoDoValor(sigla).trimmed().toUpper();
        if (s.isEmpty() || !UFValida(s))
            return QStringLiteral("A sigla do Estado é inválida.");
        // A Seek on the PrimaryKey index of Estados; NoMatch false means the abbreviation is
        // already taken.
        dao::Recordset rs = estoque.OpenRecordset(QStringLiteral("Estados"), dao::dbOpenTable);
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        rs.Seek(QStringLiteral("="), rt::Variant(s));
        const bool existe = !rs.NoMatch();
        rs.Close();
        if (existe)
            return QStringLiteral("O Estado %1 já está cadastrado.").arg(s);
    }
    if (!taxaValida(icms))
        return QStringLiteral("O valor do ICMS deve ser informado.");
    if (!taxaValida(icmsIE))
        return QStringLiteral("O valor do ICMS com IE deve ser informado.");
    return std::nullopt;
}

std::optional<QString> ValidaCliente(const QString &estado, const QString &estadoCobranca)
{
    if (!UFValida(estado.trimmed()))
        return QStringLiteral("Estado inválido");
    if (!UFValida(estadoCobranca.trimmed()))
        return QStringLiteral("Estado de cobrança inválido");
    return std::nullopt;
}

std::int32_t ProximoCodigoCadastro(dao::Database &clientes, int tipo)
{
    const rt::Variant v = ConsultaValor(clientes, QStringLiteral("SELECT (Max(Codigo)+1) FROM Empresas WHERE Tipo=%1").arg(tipo));
    return v.isNull() || v.isEmpty() ? 1 : std::int32_t(v.toLong());
}

std::optional<QString> ExcluiCadastro(int tipo, std::int32_t codigo)
{
    // Customers are checked against Estoque by CodCli and then against Lancamentos; carriers only
    // against Estoque by CodTransp.
    const bool cliente = tipo == CadastroClientes;
    dao::Engine &motor = MotorBases();
    // One transaction spans the counts and the delete, so a refusal or a failure rolls back
    // everything begun here.
    motor.BeginTrans();
    try {
        // Within the transaction, so that an order posted meanwhile is seen or waits.
        long documentos = conta(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE %1=%2")
                                               .arg(cliente ? QStringLiteral("CodCli") : QStringLiteral("CodTransp"))
                                               .arg(codigo));
        // Lancamentos is asked only when Estoque found nothing; any positive count refuses.
        if (cliente && documentos == 0)
            documentos = conta(dbPagRec, QStringLiteral("SELECT Count(*) FROM Lancamentos WHERE Codigo=%1").arg(codigo));
        if (documentos > 0) {
            motor.Rollback();
            return cliente ? QStringLiteral("Este cliente tem pedidos ou contas gravados e não pode ser excluído.")
                           : QStringLiteral("Esta transportadora tem pedidos gravados e não pode ser excluída.");
        }
        dbClientes.Execute(QStringLiteral("DELETE FROM Empresas WHERE Tipo=%1 AND Codigo=%2").arg(tipo).arg(codigo), dao::dbFailOnError);
        motor.CommitTrans();
    } catch (...) {
        // Any exception from the counts or the delete rolls back and is raised again to the
        // caller.
        motor.Rollback();
        throw;
    }
    return std::nullopt;
}

} // namespace faturon
