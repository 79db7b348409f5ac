#pragma once
// The storage backend of the data-access layer: the only code that talks to SQLite. A server
// engine would replace this file's classes (connection, statements, rows) and the dialect
// functions at its end; everything above speaks in their terms.

#include "runtime/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace faturon::dao::detail {

// One stored value. Texts live in the owning Linhas' arena (offset in `inteiro`).
struct Celula {
    enum Tipo : std::uint8_t { Nulo, Inteiro, Real, Texto };
    Tipo tipo = Nulo;
    std::uint32_t tamanho = 0;
    std::int64_t inteiro = 0;
    double real = 0;
};

// Rows of a fixed number of cells, their texts in one arena: no allocation per value.
class Linhas {
public:
    explicit Linhas(int colunas = 0) : m_colunas(colunas) {}
    void redefine(int colunas) { m_colunas = colunas; limpa(); }
    void limpa() { m_celulas.clear(); m_textos.clear(); }
    int colunas() const { return m_colunas; }
    size_t quantas() const { return m_colunas ? m_celulas.size() / size_t(m_colunas) : 0; }
    size_t adiciona();
    Celula *linha(size_t i) { return m_celulas.data() + i * size_t(m_colunas); }
    const Celula *linha(size_t i) const { return m_celulas.data() + i * size_t(m_colunas); }
    void defineTexto(Celula &c, std::string_view texto);
    std::string_view texto(const Celula &c) const { return {m_textos.data() + c.inteiro, c.tamanho}; }
    void copiaCelula(Celula &destino, const Celula &origem, const Linhas &deOnde);

private:
    int m_colunas;
    std::vector<Celula> m_celulas;
    std::string m_textos;
};

class Conexao;

// A prepared statement, borrowed from the connection's cache and given back on destruction.
class Comando {
public:
    Comando() = default;
    Comando(Conexao *c, sqlite3_stmt *s, QString chave) : m_con(c), m_stmt(s), m_chave(std::move(chave)) {}
    Comando(Comando &&o) noexcept;
    Comando &operator=(Comando &&o) noexcept;
    ~Comando();

    bool valido() const { return m_stmt; }
    void liga(int i, const rt::Variant &v);          // 1-based
    void ligaNulo(int i);
    void ligaInteiro(int i, std::int64_t v);
    void ligaReal(int i, double v);
    void ligaTexto(int i, const QString &v);
    void ligaTexto(int i, std::string_view utf8);
    void ligaCelula(int i, const Celula &c, const Linhas &origem);
    int parametros() const;

    bool passo();                                     // true: a row is ready
    void reinicia();                                  // reset and clear bindings
    void recomeca();                                  // reset, keeping the bindings
    void executa() { passo(); reinicia(); }

    int colunas() const;
    Celula::Tipo tipo(int col) const;
    std::int64_t inteiro(int col) const;
    double real(int col) const;
    std::string_view texto(int col) const;
    rt::Variant valor(int col) const;                 // by storage class
    // Copies the current row's columns [primeira, primeira + n) into row `linha` from column `destino`.
    void copia(Linhas &linhas, size_t linha, int primeira, int n, int destino = 0) const;

    QString nomeColuna(int col) const;
    QString tipoDeclarado(int col) const;
    QString tabelaOrigem(int col) const;
    QString colunaOrigem(int col) const;
    QString bancoOrigem(int col) const;
    QString sql() const;

private:
    void verifica(int rc) const;
    void devolve();
    Conexao *m_con = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_chave;
};

// The one connection of an engine's workspace.
class Conexao {
public:
    explicit Conexao(const QString &arquivoPrincipal);
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // One statement each: text after it raises 3142.
    Comando prepara(const QString &sql);              // cached: prepared once, reused
    Comando preparaAvulso(const QString &sql);        // not cached (statements with literals)
    void executa(const QString &sql);                 // one statement or several, no results
    std::int64_t alteracoes() const;                  // rows changed by the last statement
    std::int64_t ultimoRowid() const;
    bool emTransacao() const;
    void esvaziaCache();                              // finalizes every idle statement

    // Attaches a file as a schema; raises the engine's open errors.
    void anexa(const QString &arquivo, const QString &esquema, bool somenteLeitura, bool criar);
    void desanexa(const QString &esquema);

    [[noreturn]] void falha(int rc) const;            // raises the current error as DaoError
    sqlite3 *handle() const { return m_db; }

private:
    friend class Comando;
    sqlite3_stmt *compila(const QString &sql, unsigned opcoes);   // exactly one statement
    void devolve(const QString &chave, sqlite3_stmt *s);
    sqlite3 *m_db = nullptr;
    QHash<QString, std::vector<sqlite3_stmt *>> m_cache;
};

// ---- the dialect: everything below is SQLite's SQL ------------------------------------------

QString citaNome(const QString &nome);                // "name" with quotes doubled
QString citaTexto(const QString &texto);              // 'text' with quotes doubled
QString nomeQualificado(const QString &esquema, const QString &tabela);

// The engine's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!abc] a set; letter
// case ignored.
bool comparaLike(const QString &padrao, const QString &texto);

// Declared column type of a field type, and back.
QString tipoDeclaradoDe(int tipoJet, int tamanho);
void tipoJetDe(const QString &declarado, int *tipoJet, int *tamanho);
bool tipoTexto(int tipoJet);
int tamanhoPadrao(int tipoJet);

// Schema statements. The layer's own rules live in the store as triggers, so that they hold
// for every write, by recordset or by SQL.
struct InfoCampo;
struct InfoTabela;
struct InfoRelacao;
QString ddlCatalogo(const QString &esquema);
QString ddlColuna(const InfoCampo &c, bool chaveDaLinha);
QStringList ddlGatilhosValidacao(const QString &esquema, const InfoTabela &t);
QStringList ddlRemoveGatilhosValidacao(const QString &esquema, const QString &tabela);
QStringList ddlGatilhosRelacao(const QString &esquema, const InfoRelacao &r);
QStringList ddlRemoveGatilhosRelacao(const QString &esquema, const QString &relacao);

// The message a trigger raises so that the layer reports `numero` with `descricao`.
QString mensagemGatilho(int numero, const QString &descricao);

} // namespace faturon::dao::detail
