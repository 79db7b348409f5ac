#include "faturon/startup/bases.h"

#include "faturon/startup/comum.h"
#include "faturon/startup/configuracao.h"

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

void fecha(dao::Database &handle) noexcept
{
    try {
        if (handle.IsValid())
            handle.Close();
    } catch (...) {
        // Closing is best effort: the handle is dropped either way.
    }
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
    if (caminho.isEmpty() || !ArquivoExiste(caminho))
        return false;
    try {
        handle = MotorBases().OpenDatabase(caminho);
        return handle.IsValid();
    } catch (const rt::Error &) {
        return false;
    }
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
    ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = false;
}

rt::Variant ConsultaValor(dao::Database &db, const QString &sql)
{
    try {
        if (!db.IsValid())
            return rt::Variant::null();
        dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
        rt::Variant valor = rs.Eof() ? rt::Variant::null() : rs.Value(0);
        rs.Close();
        return valor;
    } catch (const rt::Error &) {
        return rt::Variant::null();
    }
}

} // namespace faturon
