/*
 * Drives a data combo over a ListaRegistros: the recordset's current record decides Text and
 * DataValue, and key, button and list events move that record, open or close the list, or add and
 * delete rows. The constructor routes the list's Load to the combo's Load and its Reposition to
 * mostraAtual, so each repositioning the list announces refreshes the text. Operations that search
 * or move the recordset themselves silence Reposition with SemReposicao and announce once at the
 * end. The binding hears of changes through TextoMudou, ListaMudou and FocaTexto; the host through
 * Change, KeyPress, BeforeSave and BeforeDelete.
 */
#include "faturon/controls/combodados.h"

#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/dao/dao_error.h"
#include "faturon/dao/dao_field.h"
#include "faturon/dao/dao_sqltexto.h"
#include "faturon/dao/dao_types.h"

#include <cmath>

namespace faturon {

namespace {

// Keeps the list's Reposition event quiet for a while.
class SemReposicao {
public:
    // Remembers the previous flag and restores it on destruction, so nested guards leave it as
    // they found it and an exception still restores it.
    explicit SemReposicao(ListaRegistros &l) : m_lista(l), m_antes(l.NoReposition) { l.NoReposition = true; }
    ~SemReposicao() { m_lista.NoReposition = m_antes; }
    SemReposicao(const SemReposicao &) = delete;
    SemReposicao &operator=(const SemReposicao &) = delete;

private:
    ListaRegistros &m_lista;
    bool m_antes;
};

} // namespace

ComboDados::ComboDados(ListaRegistros &lista) : m_lista(lista)
{
    // Both lambdas capture this, so the list calls back into this combo for as long as they stay
    // set.
    m_lista.Load = [this](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
        if (Load)
            Load(listas, campos);
    };
    m_lista.Reposition = [this] { mostraAtual(false); };
}

void ComboDados::avisaTexto()
{
    if (TextoMudou)
        TextoMudou();
}

void ComboDados::recarregaLista()
{
    if (m_lista.Recarregado)
        m_lista.Recarregado();
    m_lista.AvisaReposicao();
}

void ComboDados::DefineTipoEdicao(int tipo)
{
    m_tipoEdicao = tipo;
    // Kind 3 always unlocks the text; kind 4 locks it unless Unlocked is set; any other kind
    // leaves the lock unchanged.
    if (tipo == EdicaoDigitada)
        m_travado = false;
    else if (tipo == EdicaoSelecionada)
        m_travado = !Unlocked;
    avisaTexto();
}

void ComboDados::DefineEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        DefineListVisible(false);
        // Disabling closes the list and locks the text; re-enabling locks again only kind 4
        // without Unlocked.
        m_travado = true;
    } else {
        m_travado = m_tipoEdicao == EdicaoSelecionada && !Unlocked;
    }
    avisaTexto();
}

void ComboDados::DefineListVisible(bool visivel)
{
    // A call that does not change the state does nothing, so ListaMudou and Change fire only on
    // real transitions.
    if (visivel == m_aberta)
        return;
    m_aberta = visivel;
    if (ListaMudou)
        ListaMudou();
    // Closing the list after the text was edited raises Change.
    if (!visivel && DataChanged && Change)
        Change();
}

void ComboDados::Config()
{
    m_lista.Config();
    // With no DataColumn, DataValue reads the same column the box shows.
    if (DataColumn.isNull() || DataColumn.isEmpty())
        DataColumn = BoundColumn;
}

QString ComboDados::nomeCampo(const rt::Variant &coluna) const
{
    if (coluna.isNull() || coluna.isEmpty())
        return {};
    if (coluna.type() == rt::Variant::String)
        return coluna.toString();
    // A number is a 0-based position in the recordset's fields: 1 gives the second field's name.
    return m_lista.RegRecordset()[int(coluna.toLong())].Name();
}

QString ComboDados::criterioIgual(const QString &campo, const rt::Variant &valor) const
{
    // The field's type picks the literal: Text and Memo are quoted by TextoSql; any other type
    // needs a numeric value.
    const int tipo = m_lista.RegRecordset()[campo].Type();
    const QString nome = dao::NomeSql(campo);
    if (tipo == TipoText || tipo == TipoMemo)
        return nome + QStringLiteral(" = ") + dao::TextoSql(valor.toString());
    // A number is written by the program, never copied from the value's text; a value that is
    // no number matches nothing.
    if (!valor.isNumeric())
        return {};
    const double n = valor.toDouble();
    // Whole values below 1e15 print without decimals, so 42.0 gives "42"; others get 17
    // significant digits, enough to read the same double back, so 0.1 gives "0.10000000000000001".
    const QString numero = n == std::floor(n) && std::fabs(n) < 1e15 ? QString::number(qlonglong(n)) : QString::number(n, 'g', 17);
    return nome + QStringLiteral(" = ") + numero;
}

void ComboDados::mostraAtual(bool escolha)
{
    const dao::Recordset &rs = m_lista.RegRecordset();
    // Without a valid recordset nothing changes and no event fires.
    if (!rs.IsValid())
        return;
    try {
        if (rs.Bof() || rs.Eof()) {
            Text.clear();
            m_valor = rt::Variant::null();
        } else {
            if (const QString b = nomeCampo(BoundColumn); !b.isEmpty())
                Text = TextoDoValor(rs.Value(b));
            if (const QString d = nomeCampo(DataColumn); !d.isEmpty())
                m_valor = rs.Value(d);
        }
    } catch (const dao::DaoError &e) {
        Text.clear();
        m_valor = rt::Variant::null();
        // The box is cleared and the error shown; TextoMudou still fires below.
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível acessar o item da lista."));
    }
    avisaTexto();
    if (escolha && Change)
        Change();
}

void ComboDados::DefineDataValue(const rt::Variant &valor)
{
    // DataValue stays Null unless a matching record is found.
    m_valor = rt::Variant::null();
    dao::Recordset rs = m_lista.RegRecordset();
    bool achou = false;
    try {
        const QString campo = nomeCampo(DataColumn);
        // No DataColumn, a Null value or one whose text is empty skips the search and falls to the
        // no-match branch.
        if (!campo.isEmpty() && rs.IsValid() && !valor.isNull() && !TextoDoValor(valor).isEmpty()) {
            // Keeps FindFirst's move from calling mostraAtual; one AvisaReposicao below announces
            // the final position.
            SemReposicao quieta(m_lista);
            if (const QString criterio = criterioIgual(campo, valor); !criterio.isEmpty()) {
                rs.FindFirst(criterio);
                achou = !rs.NoMatch();
            }
            if (achou) {
                Text = TextoDoValor(rs.Value(nomeCampo(BoundColumn)));
                DataChanged = false;
                m_valor = rs.Value(campo);
            }
        }
        if (!achou) {
            // No match parks the cursor before the first record (MoveFirst then MovePrevious), so
            // the list has no current row; an empty recordset is left as it is.
            if (rs.IsValid() && !(rs.Bof() && rs.Eof())) {
                rs.MoveFirst();
                rs.MovePrevious();
            }
            Text.clear();
            DataChanged = false;
        }
        m_lista.AvisaReposicao();
    } catch (const dao::DaoError &) {
        // A value that cannot be looked up simply selects nothing.
    }
    avisaTexto();
}

void ComboDados::ClicaBotao()
{
    if (FocaTexto)
        FocaTexto();
    // Focus moves to the text even while disabled; only the list toggle needs Enabled.
    if (m_enabled)
        DefineListVisible(!m_aberta);
}

void ComboDados::Escolhe()
{
    DefineListVisible(false);
    mostraAtual(true);
}

bool ComboDados::TeclaBaixada(int tecla, bool shift, bool ctrl, bool alt)
{
    // While disabled every key is consumed.
    if (!m_enabled)
        return true;
    // Alt+Down toggles the list; any other key with a modifier is left to the text box.
    if (alt && !shift && !ctrl && tecla == TeclaAbaixo) {
        DefineListVisible(!m_aberta);
        return true;
    }
    if (shift || ctrl || alt)
        return false;
    switch (tecla) {
    case TeclaEnter:
        if (m_tipoEdicao == EdicaoDigitada)
            incluiTexto();
        return false;   // the typed Enter follows
    case TeclaEsc:
        if (!m_aberta)
            return false;
        DefineListVisible(false);
        return true;
    case TeclaAcima:
    case TeclaAbaixo:
        // Up and Down move the current record whether or not the list is open.
        move(tecla == TeclaAcima);
        return true;
    case TeclaDelete:
        // Delete removes a row only for kind 3 with the list open; otherwise it edits the text as
        // usual.
        if (m_tipoEdicao != EdicaoDigitada || !m_aberta)
            return false;
        excluiAtual();
        return true;
    default: return false;
    }
}

void ComboDados::TeclaDigitada(int &tecla)
{
    if (!m_enabled) {
        tecla = 0;
        return;
    }
    if (tecla == TeclaEnter && m_aberta) {
        tecla = 0;
        Escolhe();
        return;
    }
    if (KeyPress)
        KeyPress(tecla);
}

void ComboDados::move(bool paraTras)
{
    dao::Recordset rs = m_lista.RegRecordset();
    try {
        // Already at the edge in that direction: nothing moves and no event fires.
        if (!rs.IsValid() || (paraTras ? rs.Bof() : rs.Eof()))
            return;
        if (paraTras) {
            rs.MovePrevious();
            // Stepping past an end comes back to the first or last record, so the arrows stop
            // there instead of leaving the cursor at BOF or EOF.
            if (rs.Bof())
                rs.MoveFirst();
        } else {
            rs.MoveNext();
            if (rs.Eof())
                rs.MoveLast();
        }
    } catch (const dao::DaoError &e) {
        m_lista.ErroDados(e.number());
        return;
    }
    m_lista.AvisaReposicao();
    // With the list closed every step is a choice and raises Change; with it open the move only
    // previews, and Change comes when the list closes or a row is chosen.
    if (!m_aberta && Change)
        Change();
}

void ComboDados::incluiTexto()
{
    dao::Recordset rs = m_lista.RegRecordset();
    const QString campo = nomeCampo(BoundColumn);
    // Adds only with a bound field, an updatable recordset, text edited by the user and text that
    // is not blank.
    if (campo.isEmpty() || !rs.IsValid() || !rs.Updatable() || !DataChanged || Text.trimmed().isEmpty())
        return;
    SemReposicao quieta(m_lista);
    try {
        // A row that already holds the text is simply made current; only a miss adds a new row.
        rs.FindFirst(criterioIgual(campo, Text));
        if (rs.NoMatch()) {
            rs.AddNew();
            bool cancela = false;
            if (BeforeSave)
                BeforeSave(cancela);
            if (cancela) {
                // The host cancelled after AddNew: the pending new row is discarded and the list
                // is left unannounced.
                rs.CancelUpdate();
                return;
            }
            rs.SetValue(campo, Text);
            rs.Update();
            // Making the new row current before the reload lets the box show the row just added.
            rs.SetBookmark(rs.LastModified());
            recarregaLista();
        }
    } catch (const dao::DaoError &e) {
        // Only an update still pending is cancelled; the typed text stays in the box.
        if (rs.IsValid() && rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível incluir o item na lista."));
        return;
    }
    m_lista.AvisaReposicao();
    // The box and DataValue follow the record now current (its stored spelling).
    mostraAtual(false);
}

void ComboDados::excluiAtual()
{
    dao::Recordset rs = m_lista.RegRecordset();
    try {
        if (!rs.IsValid() || !rs.Updatable() || rs.Bof() || rs.Eof())
            return;
    } catch (const dao::DaoError &) {
        return;
    }
    // The user confirms before the host's BeforeDelete is asked.
    if (!mensageiro().pergunta(QStringLiteral("Deseja eliminar esse item da lista?"), QStringLiteral("Manutenção da Lista")))
        return;
    bool cancela = false;
    if (BeforeDelete)
        BeforeDelete(cancela);
    if (cancela)
        return;
    SemReposicao quieta(m_lista);
    try {
        rs.Delete();
        // After Delete the cursor leaves the deleted row and is then parked before the first
        // record, as in DefineDataValue, unless the recordset is now empty.
        rs.MoveNext();
        if (!(rs.Bof() && rs.Eof())) {
            rs.MoveFirst();
            rs.MovePrevious();
        }
    } catch (const dao::DaoError &e) {
        MostraErroBanco(e.number(), QStringLiteral("Não foi possível excluir o item na lista."));
        return;
    }
    // Box and DataValue are cleared before the reload, so the list comes back with no current row
    // shown.
    Text.clear();
    m_valor = rt::Variant::null();
    recarregaLista();
    avisaTexto();
    if (FocaTexto)
        FocaTexto();
}

} // namespace faturon
