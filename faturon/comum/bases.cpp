/*
 * Keeps the four program-wide database handles and the engine they are opened on, and opens,
 * closes and queries them. Every open goes through AbreBase. AbreBase first drops the handle's
 * earlier database, then checks a file path, then asks MotorBases() to open it, so each open uses
 * whatever engine DefineMotorBases last installed. FechaBases closes the four handles and clears
 * the four open flags, which AbreBase itself never sets. ConsultaValor turns every failure into
 * Null.
 */
#include "faturon/comum/bases.h"

#include "faturon/comum/comum.h"
#include "faturon/comum/configuracao.h"
#include "faturon/comum/errostexto.h"

#include <QFileInfo>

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

// Null until DefineMotorBases installs an engine; MotorBases uses the default engine while it is
// null.
dao::Engine *motorInstalado = nullptr;

void fecha(dao::Database &handle) noexcept
{
    try {
        if (handle.IsValid())
            handle.Close();
    } catch (...) {
        // Closing is best effort: the handle is dropped either way.
    }
    // The handle is reset even when Close raised, so it is invalid afterwards and AbreBase can
    // return handle.IsValid() as its result.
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

bool AbreBase(dao::Database &handle, const QString &caminho, QString *motivo)
{
    fecha(handle);
    QString porque;
    if (dao::Engine::IsServer(caminho)) {
        // A database on a server: only the server can say whether it is there.
    } else if (QFileInfo(caminho).isDir()) {
        porque = QStringLiteral("O caminho é uma pasta, não um arquivo");
    } else if (!caminho.isEmpty() && !ArquivoExiste(caminho)) {
        porque = TextoDoErro(dao::ErrArquivoNaoEncontrado);
    }
    // An empty path skips the open and leaves no reason, so the result is false (the handle was
    // just cleared) and motivo receives empty text.
    if (porque.isEmpty() && !caminho.isEmpty()) {
        try {
            handle = MotorBases().OpenDatabase(caminho);
        } catch (const rt::Error &e) {
            // An error number with no Portuguese text uses the error's own description instead.
            porque = TextoDoErro(e.number());
            if (porque.isEmpty())
                porque = e.description();
        }
    }
    if (motivo)
        *motivo = porque;
    return handle.IsValid();
}

bool AbreClientes(QString *motivo) { return AbreBase(dbClientes, Ajustes.BaseClientes, motivo); }
bool AbreEstoque(QString *motivo) { return AbreBase(dbEstoque, Ajustes.BaseEstoque, motivo); }
bool AbrePagRec(QString *motivo) { return AbreBase(dbPagRec, Ajustes.BasePagRec, motivo); }
bool AbreFinanceiro(QString *motivo) { return AbreBase(dbFinanceiro, Ajustes.BaseFinanceiro, motivo); }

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
