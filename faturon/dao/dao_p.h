#pragma once
// Inner state of the data-access layer, shared by its source files.

#include "faturon/dao/dao_engine.h"
#include "faturon/dao/sqlitebackend_p.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace faturon::dao::detail {

// Raising: every error goes through here so that the engine's error list follows it.
void registraErro(const DaoError &e);
[[noreturn]] void lanca(int numero, const QString &argumento = {});
[[noreturn]] void lancaTexto(int numero, const QString &descricao);
const std::vector<ErroRegistrado> &errosRegistrados();
void limpaErros();

class DatabaseImpl;
class RecordsetImpl;

struct FieldData {
    QString nome;
    int tipo = 0, tamanho = 0, atributos = 0, posicao = 0;
    QString regra, textoRegra, padrao, nomeEstrangeiro;
    bool permiteVazio = false, requerido = false;
    QString tabelaOrigem, campoOrigem;
    // A recordset field.
    std::weak_ptr<RecordsetImpl> rs;
    int indice = -1;
    // A field of an appended table: property changes go to the schema.
    std::shared_ptr<DatabaseImpl> db;
    QString tabela;
};

struct IndexData {
    QString nome;
    bool primario = false, unico = false;
    std::vector<Field> campos;
    std::shared_ptr<DatabaseImpl> db;   // set once appended
    QString tabela;
};

struct TableDefData {
    std::shared_ptr<DatabaseImpl> db;
    QString nome;
    bool anexada = false;
    std::vector<Field> campos;          // before it is appended
    std::vector<Index> indices;
};

struct RelationData {
    std::shared_ptr<DatabaseImpl> db;
    QString nome, tabela, estrangeira;
    int atributos = 0;
    std::vector<Field> campos;
    bool anexada = false;
};

// What the layer knows of a stored table.
struct InfoCampo {
    QString nome;
    int tipo = 0, tamanho = 0, atributos = 0, posicao = 0;
    QString regra, textoRegra, padrao;
    bool permiteVazio = true, requerido = false;
    bool rowid = false;                 // the automatic number is the row identity
    rt::Variant valorPadrao;            // Empty when none
};

struct InfoIndice {
    QString nome, nomeInterno;
    bool primario = false, unico = false;
    QStringList campos;
};

struct InfoTabela {
    QString nome;
    std::vector<InfoCampo> campos;
    std::vector<InfoIndice> indices;
    bool autoIncremento = false;        // the store remembers the highest number ever used
    int campo(const QString &nome) const;
    const InfoIndice *indice(const QString &nome) const;
};

struct InfoRelacao {
    QString nome, tabela, estrangeira;
    int atributos = 0;
    QStringList campos, estrangeiros;
};

// The engine's shared state: the connection and the open databases.
struct EstadoMotor {
    std::unique_ptr<Conexao> con;
    int nivel = 0;
    int proximoEsquema = 1;
    std::vector<std::weak_ptr<DatabaseImpl>> bases;
};

class EngineImpl {
public:
    std::shared_ptr<EstadoMotor> estado;
};

class DatabaseImpl : public std::enable_shared_from_this<DatabaseImpl> {
public:
    std::shared_ptr<EstadoMotor> motor;
    QString caminho, esquema;
    bool somenteLeitura = false;
    bool aberto = true;
    long afetados = 0;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;

    Conexao &con() const { return *motor->con; }
    void verificaAberto() const;
    void verificaEscrita() const;
    QString qualifica(const QString &tabela) const { return nomeQualificado(esquema, tabela); }
    void fecha();

    // Schema knowledge (cached until the stored schema changes).
    std::shared_ptr<const InfoTabela> tabela(const QString &nome);   // nullptr when missing
    std::shared_ptr<const InfoTabela> tabelaOuErro(const QString &nome); // 3078 when missing
    QStringList nomesTabelas();
    std::vector<InfoRelacao> relacoes();
    void invalidaEsquema() { m_tabelas.clear(); m_versao = -1; }

    // Schema changes.
    void criaTabela(TableDefData &td);
    void excluiTabela(const QString &nome);
    void renomeiaTabela(const QString &antigo, const QString &novo);
    void adicionaCampo(const QString &tabela, FieldData &f);
    void excluiCampo(const QString &tabela, const QString &campo);
    void renomeiaCampo(const QString &tabela, const QString &antigo, const QString &novo);
    void gravaPropriedades(const QString &tabela, const FieldData &f);
    void criaIndice(const QString &tabela, IndexData &ix);
    void excluiIndice(const QString &tabela, const QString &nome);
    void criaRelacao(RelationData &r);
    void excluiRelacao(const QString &nome);

    void registra(const std::shared_ptr<RecordsetImpl> &rs);
    void garanteCatalogo();

private:
    void verificaVersao();
    bool temCatalogo();
    void reconstroiGatilhos(const QString &tabela);
    InfoRelacao relacao(const QString &nome);
    template <class F> void atomico(F f);
    QHash<QString, std::shared_ptr<const InfoTabela>> m_tabelas;
    std::int64_t m_versao = -1;
};

// Converting between stored cells and values of a field type.
rt::Variant valorDaCelula(const Celula &c, const Linhas &l, int tipo);
void celulaDoValor(const rt::Variant &v, Celula &c, Linhas &l);
rt::Variant convertePara(const rt::Variant &v, int tipo, int tamanho, const QString &campo);
rt::Variant valorPadraoDe(const QString &expressao, int tipo);

// Collections over plain vectors (items held until their owner is appended).
template <class T>
class FonteLista : public ColecaoFonte<T> {
public:
    // `dono` keeps the vector's owner alive; `erroAnexa` non-zero makes the list read-only.
    FonteLista(std::shared_ptr<void> dono, std::vector<T> *itens, int erroAnexa = 0)
        : m_dono(std::move(dono)), m_itens(itens), m_erro(erroAnexa) {}
    const std::vector<T> &itens() override { return *m_itens; }
    void anexa(const T &item) override;
    void remove(const QString &nome) override;

private:
    std::shared_ptr<void> m_dono;
    std::vector<T> *m_itens;
    int m_erro;
};

template <class T>
void FonteLista<T>::anexa(const T &item)
{
    if (m_erro)
        lanca(m_erro);
    for (const T &x : *m_itens)
        if (x.Name().compare(item.Name(), Qt::CaseInsensitive) == 0)
            lanca(ErrObjetoJaNaColecao, item.Name());
    m_itens->push_back(item);
}

template <class T>
void FonteLista<T>::remove(const QString &nome)
{
    if (m_erro)
        lanca(m_erro);
    for (auto it = m_itens->begin(); it != m_itens->end(); ++it)
        if (it->Name().compare(nome, Qt::CaseInsensitive) == 0) {
            m_itens->erase(it);
            return;
        }
    lanca(ErrItemNaoEncontrado, nome);
}

// A collection computed on demand (tables, stored fields, indexes, relations).
template <class T>
class FonteCalculada : public ColecaoFonte<T> {
public:
    using Gera = std::function<std::vector<T>()>;
    using Anexa = std::function<void(const T &)>;
    using Remove = std::function<void(const QString &)>;
    FonteCalculada(Gera g, Anexa a, Remove r) : m_gera(std::move(g)), m_anexa(std::move(a)), m_remove(std::move(r)) {}
    const std::vector<T> &itens() override
    {
        if (!m_pronto) {
            m_itens = m_gera();
            m_pronto = true;
        }
        return m_itens;
    }
    void anexa(const T &item) override { m_anexa(item); m_pronto = false; }
    void remove(const QString &nome) override { m_remove(nome); m_pronto = false; }
    void atualiza() override { m_pronto = false; }

private:
    Gera m_gera;
    Anexa m_anexa;
    Remove m_remove;
    std::vector<T> m_itens;
    bool m_pronto = false;
};

} // namespace faturon::dao::detail
