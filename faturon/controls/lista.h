#pragma once
// ListaRegistros: the logic of the record lists (ctk_Lista with its search panel and cumulative
// ordering, ctk_ListaB with columns added by code, ctk_ListaPrivate bare inside the data combo).
// It keeps the list's recordset, builds its columns, re-opens the source in a new order, finds
// records and moves; lista_qt.h shows it in a table view that reads rows only as they are seen.
//
// Orderings are built from the columns' field names, quoted, on the source split by its tokens;
// searches hand the typed text to the data layer as a quoted literal that its criteria parser
// binds as a value, with the LIKE wildcards in it taken literally.

#include "faturon/controls/campos.h"
#include "faturon/dao/dao_recordset.h"

#include <functional>
#include <memory>
#include <vector>

namespace faturon {

enum class TipoLista { Lista, ListaB, ListaPrivate };

enum AlinhamentoColuna : int { AlinhaEsquerda = 0, AlinhaDireita = 1, AlinhaCentro = 2 };

struct ColunaLista {
    QString Nome;            // the recordset field shown
    QString Descricao;       // caption, also in the search-column choice
    int Tipo = 0;
    int Tamanho = 0;
    int Largura = 0;         // in characters; 0 = fit the caption
    int Alinhamento = AlinhaEsquerda;
    QString Formato;
    int Ordenacao = 1;       // 1 ascending, 2 descending, 3 or more: not sortable
    // A column the recordset does not hold: its value computed from the row being shown (read
    // only for the rows the view shows).
    std::function<rt::Variant(const dao::Recordset &linha)> Calculada;
};

enum TipoBusca : int { ComecaCom = 0, Contem = 1, TerminaCom = 2 };
// The texts of the match-kind choice, in TipoBusca order.
QStringList TextosTipoBusca();

// The find criterion of a search: `expressao` (an engine expression) LIKE the text, which
// matches itself only (quotes and wildcards in it included).
QString CriterioBusca(const QString &expressao, int tipoBusca, const QString &texto);

class ListaRegistros : public MembroRegistro {
public:
    explicit ListaRegistros(TipoLista tipo = TipoLista::Lista) : m_tipo(tipo) {}
    TipoLista Tipo() const { return m_tipo; }

    // Columns from descriptors (ctk_Lista, ctk_ListaPrivate): the host fills them in Load.
    std::shared_ptr<cls_Campos> RegCampos;
    std::shared_ptr<cls_Listas> RegListas;
    std::function<void(cls_Listas &, std::shared_ptr<cls_Campos> &)> Load;
    // Columns by code (ctk_ListaB).
    void Add(const QString &Nome, const QString &Descricao, int Tipo = 0, int Tamanho = 0, int Largura = 0,
             int Alinhamento = AlinhaEsquerda, const QString &Formato = {}, int Ordenacao = 1);
    void Clear();
    ColunaLista &Coluna(int col) { return m_colunas.at(size_t(col - 1)); }   // 1-based
    const std::vector<ColunaLista> &Colunas() const { return m_colunas; }

    // Builds the columns; false, after telling the user, when the descriptors are missing.
    bool Config();

    bool AcumulaOrdem = false;
    bool NoReposition = false;
    bool BuscaRegistro = true;          // the search panel (and its reset button) shown
    QString TagReinicia;                // "0" or "1": whether the next header click accumulates

    // The host (re)opens the recordset and assigns it.
    std::function<void()> Refresh;
    std::function<void()> Reposition;
    std::function<void(int coluna)> HeadClick;
    // The binding: the rows changed (reset the view), the current row moved (follow it), the
    // search text should take the focus with its text selected.
    std::function<void()> Recarregado;
    std::function<void()> Reposicionado;
    std::function<void()> FocaBusca;

    const dao::Recordset &RegRecordset() const { return m_rs; }
    // Binds a recordset (closing the one the list had unless it is the same); ctk_ListaB takes
    // a snapshot of a table recordset.
    void DefineRecordset(dao::Recordset rs);
    void RefreshRecordset() override;
    bool EhListaRegistros() const override { return true; }
    bool Houvealteracao() override { return false; }
    void CarregaRegistro() override {}

    // Ordering.
    void ClicaCabecalho(int coluna);    // 1-based
    void ReiniciaOrdem(int colunaAtual);
    const QString &RotuloOrdem() const { return m_rotuloOrdem; }

    // Search panel.
    int CampoBusca = 1;                 // 1-based column
    int Busca = ComecaCom;
    QString TextoBusca;
    bool TextoAlterado = false;
    void Localiza(int botao);           // 0 first, 1 previous, 2 next

    // Moves: ctk_ListaB 0 first .. 3 last; the others 6 first .. 9 last.
    void MovimentaRegistro(int botao);
    // The user put the grid on a row (0-based).
    void SelecionaLinha(long linha);
    long LinhaAtual() const;            // -1 without a current row

    // ctk_ListaB's keys in the search text. Up and Down (key-down codes) move to the previous and
    // next record (true: handled). A typed Enter after the text changed finds the first match
    // and is swallowed (tecla 0); any other character goes to the host's KeyPress.
    enum : int { TeclaAcima = 38, TeclaAbaixo = 40 };
    bool TeclaBaixada(int tecla);
    void TeclaDigitada(int &tecla);
    std::function<void(int &tecla)> KeyPress;

    // The binding follows the recordset's current row, and the host gets Reposition unless
    // NoReposition; for code that moved the recordset itself.
    void AvisaReposicao() { reposicionou(); }

    // Reports a failure of the data with "Impossível acessar os dados." once per recordset.
    void ErroDados(int numero);

private:
    QString tituloMensagens() const;
    void reposicionou();
    bool reabre(const QString &sql);

    TipoLista m_tipo;
    std::vector<ColunaLista> m_colunas;
    dao::Recordset m_rs;
    QString m_rotuloOrdem;
    bool m_erroMostrado = false;
    bool m_proprio = false;             // the recordset was opened by the list (closed by it)
};

} // namespace faturon
