#pragma once
// The recordset's inner working. A table recordset is a live cursor over an index (each move is
// one index step in the store). A dynaset over stored tables keeps only the row identities of
// its rows, in query order, and reads the rows themselves in blocks as moves reach them (a few
// blocks cached); rows it adds itself stay in memory after those. A snapshot, or a dynaset
// whose rows have no identities, holds all its rows. Either way each row carries the row
// identities of the tables it came from, so that edits go back to those tables.

#include "faturon/dao/criterio.h"
#include "faturon/dao/dao_p.h"

#include <map>
#include <string>
#include <unordered_set>

namespace faturon::dao::detail {

struct ColunaRs {
    QString nome;
    QString tabela, coluna;          // origin; empty for expressions
    int tipo = 0, tamanho = 0;
    int base = -1;                   // the table it can be written to, -1 when none
    bool autoNumero = false;
    rt::Variant padrao;
};

struct BaseRs {
    std::shared_ptr<const InfoTabela> info;
    QString referencia;              // the table's name or alias in the query
    int colunaIdentidade = 0;        // hidden column with its row identity
    std::vector<int> colunas;        // recordset fields that come from it
    int campoAuto = -1;              // recordset field holding its automatic number
};

class RecordsetImpl : public std::enable_shared_from_this<RecordsetImpl> {
public:
    static std::shared_ptr<RecordsetImpl> abre(const std::shared_ptr<DatabaseImpl> &db, const QString &origem,
                                               int tipo, int opcoes);
    ~RecordsetImpl();

    bool aberto() const { return m_aberto && m_db->aberto; }
    // Errors raised on a recordset go into its engine's list.
    [[noreturn]] void lanca(int numero, const QString &argumento = {}) const { m_db->lanca(numero, argumento); }
    template <class F> decltype(auto) registrando(F &&f) const { return m_db->registrando(std::forward<F>(f)); }
    void fecha();
    void verificaAberto() const;

    QString origem() const { return m_origem; }
    int tipo() const { return m_tipo; }
    bool atualizavel() const { return m_atualizavel; }
    const std::shared_ptr<DatabaseImpl> &db() const { return m_db; }

    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(long linhas);
    long contagem();
    long posicaoAbsoluta();
    void definePosicaoAbsoluta(long p);
    Bookmark marcador();
    void defineMarcador(Bookmark m);
    Bookmark ultimaModificada() const { return m_ultimaModificada; }

    const std::vector<Field> &campos() const { return m_campos; }
    int indiceCampo(const QString &nome) const;
    rt::Variant valor(int i);
    void defineValor(int i, const rt::Variant &v);

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void exclui();
    int modo() const { return m_modo; }
    bool lockEdits = true;

    QString indice() const { return m_nomeIndice; }
    void defineIndice(const QString &nome);
    void seek(const QString &comparacao, const std::vector<rt::Variant> &chaves);
    enum Direcao { Primeiro, Ultimo, Proximo, Anterior };
    void find(Direcao d, const QString &criterio);
    bool semCorrespondencia() const { return m_semCorrespondencia; }
    void requery();

private:
    RecordsetImpl() = default;
    void abreTabela(const QString &nome);
    void abreConsulta(const QString &sql);
    void carrega();
    bool carregaChaves();
    void nomeia();
    // A row's cells and the rows that own their texts.
    struct LinhaRef {
        Celula *celulas;
        Linhas *dono;
    };
    LinhaRef linhaEm(long p);
    LinhaRef linhaAtual();
    long total() const { return m_nChaves + long(m_linhas.quantas()); }
    bool temLinha() const;
    void cancelaEdicao() { m_modo = dbEditNone; }
    void verificaAtualizavel() const;
    // Table cursor.
    void preparaCursor();
    bool leTabela(Comando &c);
    void ligaChave(Comando &c, int primeiro) const;
    // Dynaset rows.
    long vizinha(long de, int passo) const;
    void posiciona(long p);
    struct Bloco;
    Bloco &bloco(long numero);
    bool mesmaLinha(long p, const Comando &c) const;
    std::string chaveDe(long p) const;
    std::string chaveDe(const Comando &c) const;
    bool criterioNaLinha(Comando &c, const LinhaRef &l) const;
    void buscaNaBase(std::unordered_set<std::string> &achadas);
    // Writing.
    rt::Variant proximoNumero(const BaseRs &b);
    void insere();
    void regrava();
    template <class F> void emPontoDeSalvamento(bool varios, F f);

    std::shared_ptr<DatabaseImpl> m_db;
    QString m_origem, m_sql;
    QStringList m_nomesConsulta;         // the query's columns as a find names them (all, hidden ones too)
    int m_tipo = dbOpenDynaset;
    bool m_somenteLeitura = false, m_aberto = true, m_atualizavel = false;
    std::vector<ColunaRs> m_cols;
    std::vector<Field> m_campos;
    QHash<QString, int> m_nomes, m_nomesMinusculos;
    int m_ocultas = 0;
    std::vector<BaseRs> m_bases;

    Linhas m_linhas;                     // every row; with a keyset, the rows added after it
    std::vector<std::int64_t> m_chaves;  // keyset: m_ocultas identities per row
    long m_nChaves = 0;
    struct Bloco {
        long numero = -1;
        std::uint64_t uso = 0;
        Linhas linhas;
        std::vector<std::uint8_t> presente; // false: the row is gone from the store
    };
    std::vector<Bloco> m_blocos;
    std::uint64_t m_relogio = 0;
    Comando m_cBloco;
    bool m_porChaves = false;            // a dynaset whose rows all have identities
    std::vector<std::uint8_t> m_excluida;
    long m_validas = 0;
    long m_pos = -1;
    bool m_bof = true, m_eof = true, m_linhaValida = false;

    // Table cursor state.
    QString m_nomeIndice;
    std::vector<int> m_chave;            // columns of the current order, row identity last
    QString m_selecao, m_tupla, m_ordem, m_ordemInversa;
    Comando m_cPrimeiro, m_cUltimo, m_cProximo, m_cAnterior, m_cPorIdentidade;
    std::map<int, Comando> m_cSeek;

    int m_modo = dbEditNone;
    std::vector<rt::Variant> m_buffer;
    std::vector<std::uint8_t> m_alterado;
    Linhas m_original;
    Bookmark m_ultimaModificada = -1;
    bool m_semCorrespondencia = false;
    std::map<std::string, Comando> m_escritas;

    QString m_criterio;
    CriterioCompilado m_compilado;
};

} // namespace faturon::dao::detail
