/*
 * Record-list engine behind the list widgets. It holds column definitions and a recordset, and
 * reports through optional callbacks: Recarregado when records or columns change, Reposicionado
 * and Reposition when the current record moves, Refresh to supply records. m_proprio marks
 * recordsets this class opened, and only those are closed. Header clicks rebuild the ORDER BY and
 * reopen, searches use LIKE criteria with Find, and moves wrap the Move calls. Data errors are
 * shown once per load.
 */
#include "faturon/controls/lista.h"

#include "faturon/comum/errostexto.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/dao/dao_database.h"
#include "faturon/dao/dao_error.h"
#include "faturon/dao/dao_sqltexto.h"
#include "faturon/dao/dao_types.h"

namespace faturon {

QStringList TextosTipoBusca()
{
    return {QStringLiteral("começa com"), QStringLiteral("contém"), QStringLiteral("termina com")};
}

QString CriterioBusca(const QString &expressao, int tipoBusca, const QString &texto)
{
    const QString p = dao::PadraoLiteral(texto);
    // For the text AB: Contem gives *AB*, TerminaCom gives *AB, and any other value gives AB*.
    // Wildcards are added after the typed text is processed.
    const QString padrao = tipoBusca == Contem ? u'*' + p + u'*' : tipoBusca == TerminaCom ? u'*' + p : p + u'*';
    return expressao + QStringLiteral(" LIKE ") + dao::TextoSql(padrao);
}

void ListaRegistros::Add(const QString &Nome, const QString &Descricao, int Tipo, int Tamanho, int Largura,
                         int Alinhamento, const QString &Formato, int Ordenacao)
{
    m_colunas.push_back({Nome, Descricao, Tipo, Tamanho, Largura, Alinhamento, Formato, Ordenacao, {}});
}

void ListaRegistros::Clear()
{
    m_colunas.clear();
    if (Recarregado)
        Recarregado();
}

bool ListaRegistros::Config()
{
    // Other list kinds rebuild their columns from the lists that Load fills, and Load must also
    // set RegCampos. A ListaB list keeps the columns added by the caller beforehand and only calls
    // Refresh.
    if (m_tipo != TipoLista::ListaB) {
        m_colunas.clear();
        RegListas = std::make_shared<cls_Listas>();
        if (Load)
            Load(*RegListas, RegCampos);
        if (!RegCampos) {
            mensageiro().informacao(QStringLiteral("A estrutura de campos não foi definida!"));
            return false;
        }
        // Records are requested only when there are none yet.
        if (!m_rs.IsValid() && Refresh)
            Refresh();
        for (const auto &b : *RegListas) {
            const cls_Campo &f = *RegCampos->Item(b->Campo);
            if (b->Ordenacao == 0)
                b->Ordenacao = 1;
            Add(f.Nome, f.Descricao, f.Tipo, f.Tamanho, b->Largura, b->Alinhamento, b->Formato, b->Ordenacao);
        }
    } else if (Refresh) {
        Refresh();
    }
    // Search state restarts: "begins with", empty text, first column.
    Busca = ComecaCom;
    TextoBusca.clear();
    TextoAlterado = false;
    CampoBusca = 1;
    if (Recarregado)
        Recarregado();
    return true;
}

void ListaRegistros::DefineRecordset(dao::Recordset rs)
{
    try {
        // A table-type recordset given to a ListaB list is copied into a snapshot that the list
        // owns. Any other recordset is used as given and not owned.
        if (m_tipo == TipoLista::ListaB && rs.IsValid() && rs.Type() == dao::dbOpenTable) {
            rs = rs.OpenRecordset(dao::dbOpenSnapshot);
            if (m_proprio && m_rs.IsValid())
                m_rs.Close();
            m_proprio = true;
        } else {
            // A recordset the host handed over stays the host's: only our own copies are closed.
            if (m_proprio && m_rs.IsValid() && m_rs.impl() != rs.impl())
                m_rs.Close();
            m_proprio = false;
        }
    } catch (const dao::DaoError &e) {
        // On error the list is emptied and the error is shown.
        rs = {};
        ErroDados(e.number());
    }
    m_rs = std::move(rs);
    // A fresh load allows the next data error to be shown again.
    m_erroMostrado = false;
    if (Recarregado)
        Recarregado();
    reposicionou();
}

void ListaRegistros::RefreshRecordset()
{
    if (Refresh)
        Refresh();
    if (Recarregado)
        Recarregado();
}

void ListaRegistros::ErroDados(int numero)
{
    if (m_erroMostrado)
        return;
    m_erroMostrado = true;
    MostraErroBanco(numero, QStringLiteral("Impossível acessar os dados."));
}

QString ListaRegistros::tituloMensagens() const
{
    return m_tipo == TipoLista::ListaB ? QStringLiteral("Lista de Pesquisa") : QStringLiteral("Registro");
}

void ListaRegistros::reposicionou()
{
    if (Reposicionado)
        Reposicionado();
    // NoReposition silences only Reposition; Reposicionado still fires.
    if (!NoReposition && Reposition)
        Reposition();
}

long ListaRegistros::LinhaAtual() const
{
    try {
        if (m_rs.IsValid() && !m_rs.Bof() && !m_rs.Eof())
            return m_rs.AbsolutePosition();
    } catch (const dao::DaoError &) {
    }
    // -1 when there is no current record or the position cannot be read.
    return -1;
}

void ListaRegistros::SelecionaLinha(long linha)
{
    // Selecting the current row does nothing and fires no callbacks.
    if (linha == LinhaAtual())
        return;
    try {
        m_rs.SetAbsolutePosition(linha);
    } catch (const dao::DaoError &e) {
        ErroDados(e.number());
        return;
    }
    reposicionou();
}

// ---- ordering -----------------------------------------------------------------------------------

bool ListaRegistros::reabre(const QString &sql)
{
    try {
        // A table-type recordset is reopened as a dynaset; other types keep their type.
        const int tipo = m_rs.Type() == dao::dbOpenTable ? dao::dbOpenDynaset : m_rs.Type();
        dao::Recordset novo = m_rs.Parent().OpenRecordset(sql, tipo);
        // The new recordset opens before the old one is closed, so a failed reopen leaves the old
        // one in place.
        if (m_proprio)
            m_rs.Close();
        m_rs = std::move(novo);
        m_proprio = true;
    } catch (const dao::DaoError &e) {
        ErroDados(e.number());
        return false;
    }
    m_erroMostrado = false;
    if (Recarregado)
        Recarregado();
    reposicionou();
    return true;
}

void ListaRegistros::ClicaCabecalho(int coluna)
{
    if (coluna < 1 || coluna > int(m_colunas.size()))
        return;
    const ColunaLista &c = m_colunas[size_t(coluna - 1)];
    // Columns with order 3 or more, untyped columns and memo columns are not sorted, but still
    // become the search column.
    if (c.Ordenacao < 3 && c.Tipo > 0 && c.Tipo != TipoMemo && m_rs.IsValid()) {
        // Saved so a failed reopen restores the label and the accumulation state.
        const QString rotulo = m_rotuloOrdem, tag = TagReinicia;
        const bool acumula = AcumulaOrdem;
        try {
            const dao::OrdemSql o = dao::SeparaOrdem(m_rs.Name());
            QStringList termos, nomes;
            if (m_tipo == TipoLista::Lista && !o.termos.isEmpty()) {
                if (AcumulaOrdem && TagReinicia != QLatin1String("0")) {
                    termos = o.termos;
                    nomes = o.nomes;
                } else {
                    m_rotuloOrdem.clear();
                    // With BuscaRegistro set, a sequence of clicks after ReiniciaOrdem runs like
                    // this. The first click restarts the order and sets TagReinicia to "0". The
                    // second click, seeing "0", restarts again and sets it to "1". From the third
                    // click on, terms accumulate.
                    if (BuscaRegistro) {
                        if (AcumulaOrdem)
                            TagReinicia = QStringLiteral("1");
                        AcumulaOrdem = true;
                        if (!acumula)
                            TagReinicia = QStringLiteral("0");
                    }
                }
            }
            // A column already in the order is not added again. Clicking it again yields the same
            // SQL, so no reopen happens.
            if (!nomes.contains(c.Nome, Qt::CaseInsensitive)) {
                termos << dao::NomeSql(c.Nome) + (c.Ordenacao == 2 ? QStringLiteral(" DESC") : QString());
                if (m_tipo == TipoLista::Lista)
                    m_rotuloOrdem += (m_rotuloOrdem.isEmpty() ? QStringLiteral(" Ordem = ") : QStringLiteral(", ")) + c.Descricao;
            }
            const QString sql = o.semOrdem + QStringLiteral(" ORDER BY ") + termos.join(QStringLiteral(", "));
            // An unchanged query is not reopened.
            if (sql != m_rs.Name() && !reabre(sql)) {
                m_rotuloOrdem = rotulo;
                TagReinicia = tag;
                AcumulaOrdem = acumula;
            }
        } catch (const dao::DaoError &e) {
            ErroDados(e.number());
        }
    }
    // The search column follows the click even when no sorting happened.
    CampoBusca = coluna;
    if (HeadClick)
        HeadClick(coluna);
}

void ListaRegistros::ReiniciaOrdem(int colunaAtual)
{
    AcumulaOrdem = false;
    ClicaCabecalho(colunaAtual);
    if (FocaBusca)
        FocaBusca();
}

// ---- search and moves ---------------------------------------------------------------------------

void ListaRegistros::Localiza(int botao)
{
    if (TextoBusca.isEmpty() || CampoBusca < 1 || CampoBusca > int(m_colunas.size()) || !m_rs.IsValid())
        return;
    const ColunaLista &c = m_colunas[size_t(CampoBusca - 1)];
    bool achou = false;
    try {
        // Tipo 0 takes the type from the recordset field. Non-text fields are compared as trimmed
        // text, so "12" begins-with matches 125.
        const int tipo = c.Tipo > 0 ? c.Tipo : m_rs[c.Nome].Type();
        const QString nome = dao::NomeSql(c.Nome);
        const QString expressao = tipo == TipoText || tipo == TipoMemo ? nome : QStringLiteral("Ltrim(Str(") + nome + QStringLiteral("))");
        const QString criterio = CriterioBusca(expressao, Busca, TextoBusca);
        if (botao == 1)
            m_rs.FindPrevious(criterio);
        else if (botao == 2)
            m_rs.FindNext(criterio);
        else
            m_rs.FindFirst(criterio);
        // Errors count as not found and show the same message.
        achou = !m_rs.NoMatch();
    } catch (const dao::DaoError &) {
    }
    if (achou)
        reposicionou();
    else
        mensageiro().informacao(QStringLiteral("Registro não encontrado !"),
                                m_tipo == TipoLista::ListaB ? QStringLiteral("Lista de Pesquisa") : QStringLiteral("Localizar Registro"));
    if (FocaBusca)
        FocaBusca();
}

void ListaRegistros::MovimentaRegistro(int botao)
{
    // ListaB numbers its buttons 0 to 3 and other kinds 6 to 9; acao 0 to 3 means first, previous,
    // next, last. For example, button 8 of a Lista is next.
    const int acao = botao - (m_tipo == TipoLista::ListaB ? 0 : 6);
    if (acao < 0 || acao > 3 || !m_rs.IsValid())
        return;
    try {
        // An empty recordset has nothing to move to.
        if (m_rs.Bof() && m_rs.Eof())
            return;
        switch (acao) {
        case 0: m_rs.MoveFirst(); break;
        case 1:
            m_rs.MovePrevious();
            // Stepping before the first record returns to it and says so; the same happens at the
            // end.
            if (m_rs.Bof()) {
                m_rs.MoveFirst();
                mensageiro().informacao(QStringLiteral("Não há registros anteriores!"), tituloMensagens());
            }
            break;
        case 2:
            m_rs.MoveNext();
            if (m_rs.Eof()) {
                m_rs.MoveLast();
                mensageiro().informacao(QStringLiteral("Não há registros posteriores!"), tituloMensagens());
            }
            break;
        default: m_rs.MoveLast(); break;
        }
    } catch (const dao::DaoError &e) {
        ErroDados(e.number());
        return;
    }
    reposicionou();
}

bool ListaRegistros::TeclaBaixada(int tecla)
{
    if (tecla != TeclaAcima && tecla != TeclaAbaixo)
        return false;
    // Up and Down map to each kind's previous and next buttons. The true return marks the key as
    // handled.
    MovimentaRegistro(m_tipo == TipoLista::ListaB ? (tecla == TeclaAcima ? 1 : 2) : (tecla == TeclaAcima ? 7 : 8));
    return true;
}

void ListaRegistros::TeclaDigitada(int &tecla)
{
    // Enter after the search text changed runs a search from the first record and consumes the
    // key. Otherwise Enter reaches KeyPress, where the lookup chooses its row.
    if (tecla == 13 && TextoAlterado) {
        TextoAlterado = false;
        Localiza(0);
        tecla = 0;
        return;
    }
    if (KeyPress)
        KeyPress(tecla);
}

} // namespace faturon
