#pragma once
// Inner state of the data-access layer, shared by its source files.

#include "faturon/dao/backend.h"
#include "faturon/dao/dao_engine.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace faturon::dao::detail {

// An engine's error list (Engine::Errors): every error raised on one of the engine's objects
// replaces it.
class ErrosMotor {
public:
    const std::vector<ErroRegistrado> &lista() const { return m_lista; }
    void limpa() { m_lista.clear(); }
    void registra(const DaoError &e);
    [[noreturn]] void lanca(const DaoError &e);
    [[noreturn]] void lanca(int numero, const QString &argumento = {});
    // Runs f; an error raised inside it is recorded here on its way out.
    template <class F>
    decltype(auto) registrando(F &&f)
    {
        try {
            return f();
        } catch (const DaoError &e) {
            registra(e);
            throw;
        }
    }

private:
    std::vector<ErroRegistrado> m_lista;
};

// Raising where no engine is at hand (an unset handle, code below the engine's objects): the
// error goes into `erros` when given. Inside DatabaseImpl and RecordsetImpl, `lanca` is their
// member, which records it in their engine's list.
[[noreturn]] void lanca(int numero, const QString &argumento = {});
[[noreturn]] void lancaEm(ErrosMotor *erros, int numero, const QString &argumento = {});

// Field type codes: texts, and the size a type takes when none is given.
bool tipoTexto(int tipoJet);
int tamanhoPadrao(int tipoJet);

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
    bool chaveDaLinha = false;          // the automatic number is the row identity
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

// The engine's shared state: its error list, the connection and the open databases.
struct EstadoMotor {
    ErrosMotor erros;                   // declared first: the connection records into it
    std::unique_ptr<Conexao> con;
    QString workspace;                  // the file the connection to files is opened on
    QString servidor;                   // the server the connection is on; empty for files
    // The connection for a database on `servidor` (empty: a file): the engine's own, or a new
    // one while no database is open and no transaction runs; 3219 when the engine is busy on
    // another store.
    Conexao &conexaoPara(const QString &servidor);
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
    ErrosMotor &erros() const { return motor->erros; }
    [[noreturn]] void lanca(int numero, const QString &argumento = {}) const { motor->erros.lanca(numero, argumento); }
    template <class F> decltype(auto) registrando(F &&f) const { return motor->erros.registrando(std::forward<F>(f)); }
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
    // `dono` keeps the vector's owner (and so `erros`, its engine's list, or none) alive;
    // `erroAnexa` non-zero makes the list read-only.
    FonteLista(std::shared_ptr<void> dono, ErrosMotor *erros, std::vector<T> *itens, int erroAnexa = 0)
        : m_dono(std::move(dono)), m_erros(erros), m_itens(itens), m_erro(erroAnexa) {}
    const std::vector<T> &itens() override { return *m_itens; }
    void anexa(const T &item) override;
    void remove(const QString &nome) override;
    ErrosMotor *erros() const override { return m_erros; }

private:
    std::shared_ptr<void> m_dono;
    ErrosMotor *m_erros;
    std::vector<T> *m_itens;
    int m_erro;
};

template <class T>
void FonteLista<T>::anexa(const T &item)
{
    if (m_erro)
        lancaEm(m_erros, m_erro);
    for (const T &x : *m_itens)
        if (x.Name().compare(item.Name(), Qt::CaseInsensitive) == 0)
            lancaEm(m_erros, ErrObjetoJaNaColecao, item.Name());
    m_itens->push_back(item);
}

template <class T>
void FonteLista<T>::remove(const QString &nome)
{
    if (m_erro)
        lancaEm(m_erros, m_erro);
    for (auto it = m_itens->begin(); it != m_itens->end(); ++it)
        if (it->Name().compare(nome, Qt::CaseInsensitive) == 0) {
            m_itens->erase(it);
            return;
        }
    lancaEm(m_erros, ErrItemNaoEncontrado, nome);
}

// A collection computed on demand (tables, stored fields, indexes, relations).
template <class T>
class FonteCalculada : public ColecaoFonte<T> {
public:
    using Gera = std::function<std::vector<T>()>;
    using Anexa = std::function<void(const T &)>;
    using Remove = std::function<void(const QString &)>;
    // `erros` is the list of the engine the items live in (kept alive by the functions).
    FonteCalculada(ErrosMotor *erros, Gera g, Anexa a, Remove r)
        : m_erros(erros), m_gera(std::move(g)), m_anexa(std::move(a)), m_remove(std::move(r)) {}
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
    ErrosMotor *erros() const override { return m_erros; }

private:
    ErrosMotor *m_erros;
    Gera m_gera;
    Anexa m_anexa;
    Remove m_remove;
    std::vector<T> m_itens;
    bool m_pronto = false;
};

} // namespace faturon::dao::detail
