/*
 * Holds the four program-wide database handles and keeps, for each one, whether its last open was
 * not tried, not configured, failed or succeeded, so that start-up can list the failures
 * afterwards. Each of the four opens goes through AbreBase, which closes the old handle, opens the
 * path on the installed engine and records the outcome. EsqueceAberturas resets those records and
 * the open flags.
 */
#include "faturon/startup/bases.h"

#include "faturon/startup/comum.h"
#include "faturon/startup/configuracao.h"

#include <array>

namespace faturon {

dao::Database dbClientes;
dao::Database dbEstoque;
dao::Database dbPagRec;
dao::Database dbFinanceiro;

bool ClientesAberto = false;
bool EstoqueAberto = false;
bool PagRecAberto = false;
bool FinanceiroAberto = false;

namespace {

dao::Engine *motorInstalado = nullptr;

enum class Abertura { NaoTentada, NaoConfigurada, NaoAbriu, Aberta };

// handle refers to the global itself, so registra finds an entry by address rather than by name.
struct BasePrograma {
    dao::Database &handle;
    const char *nome;
    Abertura abertura = Abertura::NaoTentada;
    QString caminho;   // of the last open tried
};

// The four program handles in the order of the start-up's opens.
std::array<BasePrograma, 4> basesPrograma = {{
    {dbClientes, "Clientes", Abertura::NaoTentada, {}},
    {dbEstoque, "Estoque", Abertura::NaoTentada, {}},
    {dbPagRec, "Pagar/Receber", Abertura::NaoTentada, {}},
    {dbFinanceiro, "Financeiro", Abertura::NaoTentada, {}},
}};

// Remembers what an open of one of the program's handles found.
void registra(const dao::Database &handle, const QString &caminho, Abertura abertura)
{
    // Because entries are matched by address, an open on a handle that is not one of the four
    // records nothing.
    for (BasePrograma &b : basesPrograma)
        if (&b.handle == &handle) {
            b.abertura = abertura;
            b.caminho = caminho;
        }
}

void fecha(dao::Database &handle) noexcept
{
    try {
        if (handle.IsValid())
            handle.Close();
    } catch (...) {
        // Closing is best effort: the handle is dropped either way.
    }
    // The handle is reset to a default-constructed one even when Close threw.
    handle = dao::Database();
}

} // namespace

dao::Engine &MotorBases()
{
    return motorInstalado ? *motorInstalado : dao::Engine::padrao();
}

void DefineMotorBases(dao::Engine *motor)
{
    motorInstalado = motor;
}

bool AbreBase(dao::Database &handle, const QString &caminho)
{
    fecha(handle);
    bool aberta = false;
    // A folder or a missing file is never handed to the engine; it simply counts as not opened.
    if (!caminho.isEmpty() && ArquivoExiste(caminho)) {
        try {
            handle = MotorBases().OpenDatabase(caminho);
            aberta = handle.IsValid();
        } catch (const rt::Error &) {
            aberta = false;
        }
    }
    // An empty path is recorded as not configured. A non-empty path that failed is recorded as not
    // opened, and that path is kept for the report line.
    registra(handle, caminho,
             aberta ? Abertura::Aberta : caminho.isEmpty() ? Abertura::NaoConfigurada : Abertura::NaoAbriu);
    return aberta;
}

bool AbreClientes() { return AbreBase(dbClientes, Ajustes.BaseClientes); }
bool AbreEstoque() { return AbreBase(dbEstoque, Ajustes.BaseEstoque); }
bool AbrePagRec() { return AbreBase(dbPagRec, Ajustes.BasePagRec); }
bool AbreFinanceiro() { return AbreBase(dbFinanceiro, Ajustes.BaseFinanceiro); }

void FechaBases()
{
    fecha(dbEstoque);
    fecha(dbClientes);
    fecha(dbFinanceiro);
    fecha(dbPagRec);
    EsqueceAberturas();
}

void EsqueceAberturas()
{
    ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = false;
    for (BasePrograma &b : basesPrograma) {
        b.abertura = Abertura::NaoTentada;
        b.caminho.clear();
    }
}

QStringList LinhasBasesNaoAbertas()
{
    QStringList linhas;
    for (const BasePrograma &b : basesPrograma) {
        // Each line starts with the database's display name, for example "Faturon ->
        // Pagar/Receber: ".
        const QString inicio = QStringLiteral("Faturon -> ") + QString::fromUtf8(b.nome) + QStringLiteral(": ");
        if (b.abertura == Abertura::NaoConfigurada)
            linhas << inicio + QStringLiteral("Base de Dados não configurada.");
        else if (b.abertura == Abertura::NaoAbriu)
            linhas << inicio + QStringLiteral("Base de Dados não pôde ser aberta: ") + b.caminho;
    }
    return linhas;
}

rt::Variant ConsultaValor(dao::Database &db, const QString &sql)
{
    try {
        if (!db.IsValid())
            return rt::Variant::null();
        dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
        // Only the first column of the first row is read, and any further rows are ignored.
        rt::Variant valor = rs.Eof() ? rt::Variant::null() : rs.Value(0);
        rs.Close();
        return valor;
    } catch (const rt::Error &) {
        return rt::Variant::null();
    }
}

} // namespace faturon
