#pragma once
// The storage backend of the data-access layer (not part of the API). The layer talks to its
// store only through Conexao: statements, the schemas of the open databases, what it can read
// of a stored table, and the dialect hooks for whatever in SQL differs from one store to the
// next. A backend is one implementation of Conexao and Instrucao (sqlitebackend.cpp for files,
// pgbackend.cpp for a server); nothing else in the layer knows which store it runs on.

#include "runtime/variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace faturon::dao {
class DaoError;
}

namespace faturon::dao::detail {

class ErrosMotor;
struct InfoCampo;
struct InfoTabela;
struct InfoRelacao;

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

// A prepared statement of the backend. Parameters are 1-based, columns 0-based; texts are UTF-8.
// Failures raise DaoError (recorded in the engine's error list).
class Instrucao {
public:
    virtual ~Instrucao() = default;
    virtual void ligaNulo(int i) = 0;
    virtual void ligaInteiro(int i, std::int64_t v) = 0;
    virtual void ligaReal(int i, double v) = 0;
    virtual void ligaTexto(int i, std::string_view utf8) = 0;
    virtual int parametros() const = 0;

    virtual bool passo() = 0;                          // true: a row is ready
    virtual void reinicia() = 0;                       // back to the start, bindings cleared
    virtual void recomeca() = 0;                       // back to the start, bindings kept

    virtual int colunas() const = 0;
    virtual Celula::Tipo tipo(int col) const = 0;
    virtual std::int64_t inteiro(int col) const = 0;
    virtual double real(int col) const = 0;
    virtual std::string_view texto(int col) const = 0;
    // Where a result column comes from: empty for an expression.
    virtual QString nomeColuna(int col) const = 0;
    virtual QString tipoDeclarado(int col) const = 0;
    virtual QString tabelaOrigem(int col) const = 0;
    virtual QString colunaOrigem(int col) const = 0;
    virtual QString bancoOrigem(int col) const = 0;   // the schema of the database
    // Columns the store returns but the layer does not see (a hidden row identity) count here:
    // the position of a seen column among all of them, and how many there are.
    virtual int colunaReal(int col) const { return col; }
    virtual int colunasReais() const { return colunas(); }
};

class Conexao;

// A statement borrowed from the connection's cache and given back on destruction (or, when not
// cached, dropped).
class Comando {
public:
    Comando() = default;
    Comando(Conexao *c, std::unique_ptr<Instrucao> i, QString chave);
    Comando(Comando &&o) noexcept = default;
    Comando &operator=(Comando &&o) noexcept;
    ~Comando();

    bool valido() const { return bool(m_inst); }
    void liga(int i, const rt::Variant &v);
    void ligaNulo(int i) { m_inst->ligaNulo(i); }
    void ligaInteiro(int i, std::int64_t v) { m_inst->ligaInteiro(i, v); }
    void ligaReal(int i, double v) { m_inst->ligaReal(i, v); }
    void ligaTexto(int i, const QString &v);
    void ligaTexto(int i, std::string_view utf8) { m_inst->ligaTexto(i, utf8); }
    void ligaCelula(int i, const Celula &c, const Linhas &origem);
    int parametros() const { return m_inst->parametros(); }

    bool passo() { return m_inst->passo(); }
    void reinicia() { m_inst->reinicia(); }
    void recomeca() { m_inst->recomeca(); }
    void executa() { passo(); reinicia(); }

    int colunas() const { return m_inst->colunas(); }
    Celula::Tipo tipo(int col) const { return m_inst->tipo(col); }
    std::int64_t inteiro(int col) const { return m_inst->inteiro(col); }
    double real(int col) const { return m_inst->real(col); }
    std::string_view texto(int col) const { return m_inst->texto(col); }
    rt::Variant valor(int col) const;                 // by storage class
    // Copies the current row's columns [primeira, primeira + n) into row `linha` from column `destino`.
    void copia(Linhas &linhas, size_t linha, int primeira, int n, int destino = 0) const;

    QString nomeColuna(int col) const { return m_inst->nomeColuna(col); }
    QString tipoDeclarado(int col) const { return m_inst->tipoDeclarado(col); }
    QString tabelaOrigem(int col) const { return m_inst->tabelaOrigem(col); }
    QString colunaOrigem(int col) const { return m_inst->colunaOrigem(col); }
    QString bancoOrigem(int col) const { return m_inst->bancoOrigem(col); }
    int colunaReal(int col) const { return m_inst->colunaReal(col); }
    int colunasReais() const { return m_inst->colunasReais(); }

private:
    void devolve();
    Conexao *m_con = nullptr;
    std::unique_ptr<Instrucao> m_inst;
    QString m_chave;
};

// What SQL text looks like for the backend, where it is not the SQL that every store takes.
// The engine's SQL is translated (jetsql.h, criterio.h) and the schema built with these.
class Dialeto {
public:
    virtual ~Dialeto() = default;

    // The backend's name of one of the engine's functions (IIf, Len, Str, Val, Left, Right, Mid,
    // Nz, Int, Fix, CLng, CInt, CDbl, CSng, CCur, CStr, UCase, LCase, Date, Now, Year, Month, Day,
    // IsNull, LTrim, RTrim, Trim, InStr, Abs, Sgn and the aggregates); empty when it is not one.
    virtual QString funcao(const QString &nomeJet) const = 0;
    // The function that makes a number a condition (non-zero true, Null stays Null), where the
    // backend takes only a truth value as one; empty where any number is a condition.
    virtual QString condicaoDeNumero() const { return {}; }
    // A text operand that compares without regard to letter case or accents.
    virtual QString semCaixa(const QString &operando) const = 0;
    // What follows an ORDER BY term so that texts sort as semCaixa compares them (numbers are
    // not affected).
    virtual QString colacaoTexto() const = 0;
    // The hidden column that identifies a stored row for as long as the row lives.
    virtual QString identidadeDaLinha() const = 0;
    // The field type and size of a declared column type.
    virtual void tipoJetDe(const QString &declarado, int *tipoJet, int *tamanho) const = 0;
    // What follows the SELECT that reads a row before it is rewritten, so that no one else
    // changes it until the transaction ends (empty where a write locks the whole store).
    virtual QString bloqueioParaGravar() const { return {}; }
    // The statement that keeps every other writer of a table out until the transaction ends
    // (empty where a write locks the whole store).
    virtual QString bloqueioDaTabela(const QString & /*tabelaQualificada*/) const { return {}; }
    // An INSERT or UPDATE that leaves out the rows that would break a unique index.
    virtual QString ignorandoDuplicatas(const QString &sql) const = 0;
    // A query giving the next automatic number of field `f` of table `t` (one row and column;
    // its parameter ?1, when it has one, is the table's name).
    virtual QString sqlProximoNumero(const QString &esquema, const InfoTabela &t, const InfoCampo &f) const = 0;
    // A statement that makes the automatic number of field `f` continue after the highest
    // number stored, once rows were written with their numbers given; empty where the store
    // follows the numbers written by itself.
    virtual QString sqlAjustaNumeracao(const QString & /*esquema*/, const InfoTabela & /*t*/, const InfoCampo & /*f*/) const { return {}; }

    // Schema statements. The layer's own rules live in the store (triggers or their like), so
    // that they hold for every write, by recordset or by SQL.
    virtual QString ddlCatalogo(const QString &esquema) const = 0;
    // CREATE TABLE with the given column definitions (and whatever hidden columns the store needs).
    virtual QString ddlTabela(const QString &tabelaQualificada, const QStringList &colunas) const;
    virtual QString ddlColuna(const InfoCampo &c, bool chaveDaLinha) const = 0;
    virtual QString ddlIndice(const QString &esquema, const QString &nome, const QString &tabela,
                              const QStringList &colunas, bool unico) const = 0;
    virtual QString ddlRemoveIndice(const QString &esquema, const QString &nome) const = 0;
    virtual QStringList ddlGatilhosValidacao(const QString &esquema, const InfoTabela &t) const = 0;
    virtual QStringList ddlRemoveGatilhosValidacao(const QString &esquema, const QString &tabela) const = 0;
    virtual QStringList ddlGatilhosRelacao(const QString &esquema, const InfoRelacao &r) const = 0;
    virtual QStringList ddlRemoveGatilhosRelacao(const QString &esquema, const QString &relacao) const = 0;
};

// The one connection of an engine's workspace; each open database is a schema on it, so that
// one transaction spans them all. Every failure is recorded in the engine's error list and
// raised as DaoError.
class Conexao : public Dialeto {
public:
    explicit Conexao(ErrosMotor &erros) : m_erros(erros) {}
    ~Conexao() override;
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // One statement each: text after it raises 3142.
    Comando prepara(const QString &sql);              // cached: prepared once, reused
    Comando preparaAvulso(const QString &sql);        // not cached (statements with literals)
    void esvaziaCache();                              // drops every idle statement

    virtual void executa(const QString &sql) = 0;     // one statement or several, no results
    virtual std::int64_t alteracoes() const = 0;      // rows changed by the last statement
    virtual std::int64_t ultimaIdentidade() const = 0; // identity of the last inserted row
    // False when the store gave an open transaction up (after an I/O failure).
    virtual bool emTransacao() const = 0;

    // Opens a database file as a schema; raises the engine's open errors.
    virtual void anexa(const QString &arquivo, const QString &esquema, bool somenteLeitura, bool criar) = 0;
    virtual void desanexa(const QString &esquema) = 0;

    // What the store knows of a schema's tables. The version changes with every schema change.
    virtual std::int64_t versaoEsquema(const QString &esquema) = 0;
    virtual bool existeTabela(const QString &esquema, const QString &nomeExato) = 0;
    virtual QStringList nomesTabelas(const QString &esquema) = 0;     // the store's own left out, by name
    // A table found by name without regard to case: its stored name, whether the store never
    // reuses an automatic number, and its columns (position, name, type and size, default text,
    // whether it is the row identity) and indexes (stored name, columns); nullptr when missing.
    virtual std::shared_ptr<InfoTabela> estruturaTabela(const QString &esquema, const QString &nome) = 0;

    ErrosMotor &erros() const { return m_erros; }

protected:
    // Compiles exactly one statement; `cache` when it will be kept for reuse.
    virtual std::unique_ptr<Instrucao> compila(const QString &sql, bool cache) = 0;
    [[noreturn]] void lanca(const DaoError &e) const;
    [[noreturn]] void lanca(int numero, const QString &argumento = {}) const;

private:
    friend class Comando;
    void devolve(const QString &chave, std::unique_ptr<Instrucao> i);
    ErrosMotor &m_erros;
    std::unordered_map<QString, std::vector<std::unique_ptr<Instrucao>>> m_cache;
};

// Names and texts in SQL as every store takes them (ISO quoting, quotes doubled).
QString citaNome(const QString &nome);                // "name"
QString citaTexto(const QString &texto);              // 'text'
QString nomeQualificado(const QString &esquema, const QString &tabela);

} // namespace faturon::dao::detail
