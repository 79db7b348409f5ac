/*
 * Drives a record form over a recordset. ctk_Registro copies the current row, or a new record's
 * defaults, into the cls_Campos descriptors and writes them back on save; it also deletes, cancels
 * and moves through the recordset. Config must run first, since it builds the member collection
 * the other methods walk: list members are refreshed after a save or delete, and the others show
 * the descriptors' values or report their changes. Before a command leaves the record,
 * CancelaComando asks whether to save pending changes. Statuses go to ExibicaoRegistro, and
 * failures go to the user through mensageiro and to the host through AccessError.
 */
#include "faturon/controls/registro.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/controls/ctk_grade_dao.h"
#include "faturon/dao/dao_engine.h"
#include "faturon/dao/dao_types.h"

namespace faturon {

namespace {

const QString TituloRegistro = QStringLiteral("Registro");
const QString ErroPosicionar = QStringLiteral("Não foi possível posicionar o registro.");

bool ehNumero(const rt::Variant &v) { return !v.isNull() && !v.isEmpty() && v.isNumeric(); }

bool autoNumero(const dao::Field &f) { return (f.Attributes() & dao::dbAutoIncrField) != 0; }

// A new record's value of a descriptor: the default the recordset gave the new record, kept
// only when it suits the descriptor's type. Without a record being added there is none.
rt::Variant valorNovo(const dao::Recordset &uRds, const cls_Campo &campo)
{
    // Only a record being added has defaults; an existing row's values are read straight from the
    // recordset in CarregaRegistro.
    if (uRds.EditMode() != dao::dbEditAdd)
        return rt::Variant::null();
    const dao::Field f = uRds[campo.Nome];
    const rt::Variant padrao = f.Value();
    switch (campo.Tipo) {
    case TipoBoolean:
        return padrao.type() == rt::Variant::Boolean ? padrao : rt::Variant::null();
    case TipoLong:
        // A counter shows the number the new record got.
        if (autoNumero(f))
            return padrao;
        // A long that is not a counter is checked like the other numeric types: a null, empty or
        // non-numeric default becomes null.
        [[fallthrough]];
    case TipoByte: case TipoInteger: case TipoCurrency: case TipoSingle: case TipoDouble:
    case TipoBigInt: case TipoNumeric: case TipoDecimal: case TipoFloat:
        return ehNumero(padrao) ? padrao : rt::Variant::null();
    case TipoDate: case TipoTime: case TipoTimeStamp: case TipoHoraTexto:
        return padrao.type() == rt::Variant::Date ? padrao : rt::Variant::null();
    case TipoBinary: case TipoLongBinary: case TipoVarBinary:
        return rt::Variant::null();
    default:
        return padrao;
    }
}

// The text of a database error, taken at once: the engine's error list is replaced by the next
// failure.
QString textoErro(int numero, const QString &contexto)
{
    return TextoErroBanco(numero, contexto, MotorBases().ErrorDescriptions());
}

// The hourglass for the length of a command.
class Ampulheta {
public:
    explicit Ampulheta(ExibicaoRegistro *e) : m_e(e)
    {
        if (m_e)
            m_e->Ampulheta(true);
    }
    ~Ampulheta()
    {
        if (m_e)
            m_e->Ampulheta(false);
    }
    Ampulheta(const Ampulheta &) = delete;
    Ampulheta &operator=(const Ampulheta &) = delete;

private:
    ExibicaoRegistro *m_e;
};

} // namespace

// Pairs the status message with its icon name. Any code without its own case, StatusEdicao among
// them, shows "Edição".
AparenciaStatus AparenciaDoStatus(int codigo)
{
    switch (codigo) {
    case StatusNovo: return {QStringLiteral("Novo"), QStringLiteral("Novo")};
    case StatusGravando: return {QStringLiteral("Gravando..."), QStringLiteral("Grava")};
    case StatusEliminando: return {QStringLiteral("Eliminando..."), QStringLiteral("Elimina")};
    case StatusCancelando: return {QStringLiteral("Cancelando..."), QStringLiteral("Cancela")};
    case StatusPrimeiro: return {QStringLiteral("Posicionando..."), QStringLiteral("Primeiro")};
    case StatusAnterior: return {QStringLiteral("Posicionando..."), QStringLiteral("Anterior")};
    case StatusProximo: return {QStringLiteral("Posicionando..."), QStringLiteral("Proximo")};
    case StatusUltimo: return {QStringLiteral("Posicionando..."), QStringLiteral("Ultimo")};
    default: return {QStringLiteral("Edição"), QStringLiteral("Edicao")};
    }
}

bool ctk_Registro::Houvealteracao()
{
    bool alterado = m_alterado;
    for (const auto &m : *m_registro) {
        if (!m->EhListaRegistros())
            alterado = m->Houvealteracao() || alterado;
    }
    m_alterado = alterado;
    return alterado;
}

void ctk_Registro::mostraStatus(int codigo)
{
    const AparenciaStatus a = AparenciaDoStatus(codigo);
    m_status = codigo;
    m_mensagem = a.mensagem;
    if (m_exibicao)
        m_exibicao->MostraStatus(a.mensagem, a.icone);
}

void ctk_Registro::limpaStatus()
{
    m_mensagem.clear();
    if (m_exibicao)
        m_exibicao->MostraStatus({}, {});
}

void ctk_Registro::exibeValores()
{
    for (const auto &m : *m_registro) {
        if (!m->EhListaRegistros())
            m->CarregaRegistro();
    }
}

void ctk_Registro::atualizaListas()
{
    for (const auto &m : *m_registro) {
        if (m->EhListaRegistros())
            m->RefreshRecordset();
    }
}

void ctk_Registro::erroAcesso(int numero)
{
    if (AccessError)
        AccessError(numero);
}

void ctk_Registro::Config(dao::Recordset &uRds)
{
    if (!uRds.IsValid())
        return;
    m_registro = std::make_shared<cls_Registro>();
    // The host's Load fills the new collection and may set RegCampos; any earlier collection is
    // replaced.
    if (Load)
        Load(*m_registro, RegCampos);
    if (RegCampos) {
        for (const auto &c : *RegCampos) {
            // A descriptor with Tipo 0 takes its type and size from the recordset field of the
            // same name.
            if (c->Tipo == 0) {
                const dao::Field f = uRds[c->Nome];
                c->Tipo = f.Type();
                c->Tamanho = f.Size();
            }
        }
    }
    limpaStatus();
    // A recordset at Bof, as an empty one is, starts a new record so the form has one to edit.
    if (uRds.Bof())
        uRds.AddNew();
}

void ctk_Registro::CarregaRegistro(dao::Recordset &uRds)
{
    if (!uRds.IsValid())
        return;
    try {
        // While adding, or without a current row (Bof or Eof), the descriptors get new-record
        // values from valorNovo.
        const bool novo = uRds.EditMode() == dao::dbEditAdd || uRds.Bof() || uRds.Eof();
        if (RegCampos) {
            for (const auto &c : *RegCampos) {
                // Disconnected descriptors are tied to no field and keep the value they had.
                if (!c->Desconectado)
                    c->Valor = novo ? valorNovo(uRds, *c) : uRds.Value(c->Nome);
            }
        }
        // BeforeReposition runs after the descriptors hold the new values but before the members
        // display them.
        if (BeforeReposition)
            BeforeReposition();
        exibeValores();
        mostraStatus(novo ? StatusNovo : StatusEdicao);
        m_alterado = false;
        if (AfterReposition)
            AfterReposition();
    } catch (const rt::Error &e) {
        mensageiro().erro(textoErro(e.number(), ErroPosicionar));
        erroAcesso(e.number());
        mostraStatus(StatusEdicao);
    }
}

void ctk_Registro::NovoRegistro(dao::Recordset &uRds)
{
    // Nothing happens when a new record is already being added, or when the user answers Cancel to
    // the save prompt or the save fails.
    if (!uRds.IsValid() || uRds.EditMode() == dao::dbEditAdd || CancelaComando(uRds))
        return;
    try {
        uRds.AddNew();
        CarregaRegistro(uRds);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Operação interrompida"));
    }
}

void ctk_Registro::escreveDescritores(dao::Recordset &uRds)
{
    if (!RegCampos)
        return;
    RegistroRecordset registro(uRds);
    for (const auto &c : *RegCampos) {
        if (!c->Desconectado)
            GravaValorCampo(registro, c->Nome, c->Tipo, c->Valor);
    }
}

bool ctk_Registro::GravaRegistro(dao::Recordset &uRds)
{
    if (!uRds.IsValid())
        return false;
    Ampulheta ampulheta(m_exibicao);
    mostraStatus(StatusGravando);
    bool resultado = false;
    bool gravado = false;   // the record is written: nothing after that can make the save fail
    bool novo = false;
    try {
        // Without changes the save succeeds without touching the recordset.
        if (Houvealteracao()) {
            novo = uRds.EditMode() == dao::dbEditAdd;
            if (uRds.EditMode() == dao::dbEditNone)
                uRds.Edit();
            bool cancel = false;
            if (BeforeSave)
                BeforeSave(cancel);
            // A cancel from BeforeSave undoes an edit of an existing row, but a new record stays
            // in add mode. The members are redisplayed, and the host gets AccessError(-1).
            if (cancel) {
                if (uRds.EditMode() == dao::dbEditInProgress)
                    uRds.CancelUpdate();
                exibeValores();
                erroAcesso(-1);
            } else {
                escreveDescritores(uRds);
                uRds.Update();
                gravado = true;
                resultado = true;
                m_alterado = false;
                bool cancelDepois = false;
                if (AfterSave)
                    AfterSave(cancelDepois);
                // After Update of a new record, the bookmark of LastModified makes it the current
                // row before the reload.
                if (novo)
                    uRds.SetBookmark(uRds.LastModified());
                // Lists are refreshed before the reload, so they already hold the saved values.
                atualizaListas();
                CarregaRegistro(uRds);
            }
        } else {
            resultado = true;
            m_alterado = false;
        }
    } catch (const rt::Error &e) {
        if (gravado) {
            // The host's reaction or the reload failed; the record itself is saved.
            mensageiro().erro(textoErro(e.number(), ErroPosicionar));
            erroAcesso(e.number());
        } else {
            // The message is built before CancelUpdate, whose own failure would replace the
            // engine's error list.
            const QString texto = textoErro(e.number(), QStringLiteral("O registro não pôde ser gravado."));
            try {
                if (uRds.EditMode() != dao::dbEditNone) {
                    uRds.CancelUpdate();
                    // A new record that failed is restarted as a new record, so the form stays in
                    // add mode; exibeValores then redisplays the members.
                    if (novo)
                        uRds.AddNew();
                }
            } catch (const rt::Error &) {
                // The message below reports the failure that matters.
            }
            exibeValores();
            mensageiro().erro(texto);
            erroAcesso(e.number());
            resultado = false;
        }
    }
    // The final status follows the edit mode; a successful save has already set it through
    // CarregaRegistro.
    if (uRds.EditMode() == dao::dbEditAdd)
        mostraStatus(StatusNovo);
    else if (uRds.EditMode() == dao::dbEditNone)
        mostraStatus(StatusEdicao);
    return resultado;
}

void ctk_Registro::EliminaRegistro(dao::Recordset &uRds)
{
    // A record still being added cannot be deleted, and the confirmation comes before
    // BeforeDelete.
    if (!uRds.IsValid() || uRds.EditMode() == dao::dbEditAdd)
        return;
    if (!mensageiro().pergunta(QStringLiteral("Confirma a eliminação do registro?"), TituloRegistro))
        return;
    bool cancel = false;
    if (BeforeDelete)
        BeforeDelete(cancel);
    if (cancel) {
        erroAcesso(-1);
        return;
    }
    Ampulheta ampulheta(m_exibicao);
    try {
        mostraStatus(StatusEliminando);
        uRds.Delete();
        // Moves to the record after the deleted one, or back to the previous one when the deleted
        // was last. For example, deleting B from A, B gives Eof, then MovePrevious lands on A.
        // Deleting the only record ends at Bof, so a new record is started.
        uRds.MoveNext();
        if (uRds.Eof()) {
            uRds.MovePrevious();
            if (uRds.Bof())
                uRds.AddNew();
        }
        // AfterDelete runs before the form reloads and before the lists refresh.
        if (AfterDelete)
            AfterDelete();
        CarregaRegistro(uRds);
        atualizaListas();
    } catch (const rt::Error &e) {
        mensageiro().erro(textoErro(e.number(), QStringLiteral("O registro não pôde ser eliminado.")));
        erroAcesso(e.number());
        mostraStatus(StatusEdicao);
    }
}

void ctk_Registro::CancelaRegistro(dao::Recordset &uRds)
{
    if (!uRds.IsValid())
        return;
    // For an existing row, cancelling only reloads it, and only when something changed.
    if (uRds.EditMode() != dao::dbEditAdd) {
        if (Houvealteracao()) {
            mostraStatus(StatusCancelando);
            CarregaRegistro(uRds);
        }
        return;
    }
    try {
        mostraStatus(StatusCancelando);
        m_alterado = false;
        // Abandons the new record; an empty recordset starts a fresh one.
        uRds.CancelUpdate();
        if (uRds.Bof() || uRds.Eof())
            uRds.AddNew();
        CarregaRegistro(uRds);
    } catch (const rt::Error &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível posicionar o registro"));
    }
}

void ctk_Registro::MovimentaRegistro(dao::Recordset &uRds, int Botao)
{
    // Pending changes are settled first; a refused or failed save stops the move.
    if (!uRds.IsValid() || CancelaComando(uRds))
        return;
    // A new record without changes is left behind by a move.
    auto abandonaNovo = [&] {
        if (uRds.EditMode() != dao::dbEditNone)
            uRds.CancelUpdate();
    };
    try {
        switch (Botao) {
        case StatusPrimeiro:
            // At the boundary already, the move returns without reloading the form or changing the
            // status.
            if (uRds.Bof())
                return;
            mostraStatus(StatusPrimeiro);
            abandonaNovo();
            uRds.MoveFirst();
            break;
        case StatusAnterior:
            if (uRds.Bof())
                return;
            mostraStatus(StatusAnterior);
            abandonaNovo();
            uRds.MovePrevious();
            // A step past the first record is undone and reported, leaving the form on the first
            // record.
            if (uRds.Bof()) {
                uRds.MoveNext();
                mensageiro().informacao(QStringLiteral("Não há registros anteriores!"), TituloRegistro);
                mostraStatus(StatusEdicao);
            }
            break;
        case StatusProximo:
            if (uRds.Eof())
                return;
            mostraStatus(StatusProximo);
            abandonaNovo();
            uRds.MoveNext();
            if (uRds.Eof()) {
                uRds.MovePrevious();
                mensageiro().informacao(QStringLiteral("Não há registros posteriores!"), TituloRegistro);
                mostraStatus(StatusEdicao);
            }
            break;
        case StatusUltimo:
            if (uRds.Eof())
                return;
            mostraStatus(StatusUltimo);
            abandonaNovo();
            uRds.MoveLast();
            break;
        default:
            return;
        }
        CarregaRegistro(uRds);
    } catch (const rt::Error &e) {
        mensageiro().erro(textoErro(e.number(), ErroPosicionar));
        erroAcesso(e.number());
        mostraStatus(StatusEdicao);
    }
}

// Returns true when the caller must stop, either because the user chose Cancel or because the save
// failed. Answering No discards the changes and lets the command go on.
bool ctk_Registro::CancelaComando(dao::Recordset &uRds)
{
    if (!Houvealteracao())
        return false;
    switch (mensageiro().perguntaCancelavel(
        QStringLiteral("O registro atual foi alterado. Deseja gravar as alterações?"), TituloRegistro)) {
    case Mensageiro::Resposta::Sim:
        return !GravaRegistro(uRds);
    case Mensageiro::Resposta::Nao:
        CancelaRegistro(uRds);
        return false;
    case Mensageiro::Resposta::Cancela:
        break;
    }
    return true;
}

bool ConfirmaFechamento(ctk_Registro &Registro, bool &Cancel)
{
    // Cancel is set only when there are unsaved changes and the user declines to close; it is
    // never cleared here.
    if (Registro.Houvealteracao()
        && !mensageiro().pergunta(
            QStringLiteral("O registro atual ainda não foi gravado. Deseja fechar mesmo assim?"))) {
        Cancel = true;
        return false;
    }
    return true;
}

} // namespace faturon
