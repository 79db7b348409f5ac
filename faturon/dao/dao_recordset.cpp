/*
 * Opens and runs a recordset over a stored table (table type) or over a translated query (dynaset
 * or snapshot), and handles the edit cycle that writes its changes back. A table-type recordset
 * keeps only its current row in m_linhas and moves through prepared statements ordered by an index
 * key plus the row identity. A query either keeps a keyset (m_chaves, the row identities in query
 * order) and reads rows from the store in cached blocks, or loads every row into m_linhas.
 * Positions count keyset rows first, then rows held in memory; m_excluida marks deleted positions
 * and m_validas counts the live ones. AddNew or Edit fill m_buffer and m_alterado, Update writes
 * each affected base table through cached statements, and the Recordset handle forwards each call
 * through rs(), which raises on an unset handle.
 */
#include "faturon/dao/dao_recordset_p.h"
#include "faturon/dao/dao_database.h"

#include "faturon/dao/jetsql.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>

namespace faturon::dao {

using namespace detail;

namespace detail {

namespace {

// A keyset's rows are read this many at a time, and this many blocks are kept.
constexpr int TamanhoBloco = 64;
// At 64 rows a block, at most 8 × 64 = 512 keyset rows are held at once: bloco() reuses the least
// recently used slot instead of growing m_blocos past this count, and carregaChaves reserves this
// capacity so emplace_back never moves a Bloco whose rows are still referenced.
constexpr size_t BlocosGuardados = 8;
// The identity of a table that has no row in a row of an outer join.
constexpr std::int64_t SemLinha = std::numeric_limits<std::int64_t>::min();

// A NULL identity means that table has no row on this outer-join row; mapping it to SemLinha keeps
// every keyset entry an int64 and makes two such rows compare equal.
std::int64_t identidadeEm(const Comando &c, int coluna)
{
    return c.tipo(coluna) == Celula::Nulo ? SemLinha : c.inteiro(coluna);
}

// Text cells keep their characters in their owning Linhas, so each cell is read through its own
// owner. Cells of different types are equal only when both are numbers of the same value: Inteiro
// 3 and Real 3.0 match, while NULL or text never matches a different type.
bool celulasIguais(const Celula &a, const Linhas &la, const Celula &b, const Linhas &lb)
{
    if (a.tipo != b.tipo) {
        // A whole number may come back as integer or real.
        if (a.tipo == Celula::Nulo || b.tipo == Celula::Nulo || a.tipo == Celula::Texto || b.tipo == Celula::Texto)
            return false;
        const double x = a.tipo == Celula::Inteiro ? double(a.inteiro) : a.real;
        const double y = b.tipo == Celula::Inteiro ? double(b.inteiro) : b.real;
        return x == y;
    }
    switch (a.tipo) {
    case Celula::Nulo: return true;
    case Celula::Inteiro: return a.inteiro == b.inteiro;
    case Celula::Real: return a.real == b.real;
    case Celula::Texto: return la.texto(a) == lb.texto(b);
    }
    return false;
}

// The codes 0 to 4 index the operator table in seek(), which relies on this order: codes 3 and 4
// (<= and <) search in reverse index order. Surrounding spaces are ignored, so " >= " gives 1. Any
// other text raises ErrOperacaoInvalida through the free lanca, so seek() wraps the call in
// registrando to record the error.
int codigoComparacao(const QString &c)
{
    const QString s = c.trimmed();
    if (s == QLatin1String("="))
        return 0;
    if (s == QLatin1String(">="))
        return 1;
    if (s == QLatin1String(">"))
        return 2;
    if (s == QLatin1String("<="))
        return 3;
    if (s == QLatin1String("<"))
        return 4;
    lanca(ErrOperacaoInvalida);
}

} // namespace

// Builds a recordset in four steps: choose the type, open the table or the query, wrap each column
// in a Field, then register with the database and move to the first row. A type of 0 picks table
// type when the origin names a stored table and dynaset otherwise. Other type codes raise 3001.
// Table type on SQL text raises ErrOperacaoInvalida, and on an unknown name raises
// ErrTabelaDesconhecida.
std::shared_ptr<RecordsetImpl> RecordsetImpl::abre(const std::shared_ptr<DatabaseImpl> &db, const QString &origem,
                                                    int tipo, int opcoes)
{
    db->verificaAberto();
    std::shared_ptr<RecordsetImpl> rs(new RecordsetImpl);
    rs->m_db = db;
    rs->m_origem = origem;
    rs->m_somenteLeitura = (opcoes & dbReadOnly) || db->somenteLeitura;
    // An origin that contains a space is taken as SQL text and never looked up, so only a
    // space-free name that the schema knows counts as a table.
    const bool ehTabela = !origem.trimmed().contains(u' ') && db->tabela(origem.trimmed());
    if (tipo == 0)
        tipo = ehTabela ? dbOpenTable : dbOpenDynaset;
    if (tipo != dbOpenTable && tipo != dbOpenDynaset && tipo != dbOpenSnapshot)
        db->lanca(3001, origem);
    rs->m_tipo = tipo;
    if (tipo == dbOpenTable) {
        if (!ehTabela) {
            if (origem.trimmed().contains(u' '))
                db->lanca(ErrOperacaoInvalida);
            db->lanca(ErrTabelaDesconhecida, origem);
        }
        rs->abreTabela(origem.trimmed());
    } else {
        // A dynaset or snapshot opened on a bare table name becomes a SELECT * query over that
        // table, so it goes through the same query path as SQL text.
        rs->abreConsulta(ehTabela ? QStringLiteral("SELECT * FROM ") + citaNomeJet(origem.trimmed()) : origem);
    }
    for (size_t i = 0; i < rs->m_cols.size(); ++i) {
        auto f = std::make_shared<FieldData>();
        const ColunaRs &c = rs->m_cols[i];
        f->nome = c.nome;
        f->tipo = c.tipo;
        f->tamanho = c.tamanho;
        // Autonumber columns get the autoincrement and fixed flags, columns of types 10 and 12 get
        // the variable flag, and every other column gets the fixed flag.
        f->atributos = c.autoNumero ? dbAutoIncrField | dbFixedField : (c.tipo == 10 || c.tipo == 12) ? dbVariableField : dbFixedField;
        f->posicao = int(i);
        f->tabelaOrigem = c.tabela;
        f->campoOrigem = c.coluna;
        // The Field refers back to its recordset through a weak pointer, so handing out fields
        // does not keep the recordset alive; indice is the column number that valor() takes.
        f->rs = rs;
        f->indice = int(i);
        rs->m_campos.push_back(Field(f));
    }
    db->registra(rs);
    // An empty result leaves the new recordset at both BOF and EOF.
    rs->moveFirst();
    return rs;
}

RecordsetImpl::~RecordsetImpl() = default;

// Releases every prepared statement, cached block, keyset and edit buffer, so a closed recordset
// holds nothing in the store; m_cols and m_campos stay as they are.
void RecordsetImpl::fecha()
{
    m_aberto = false;
    m_cPrimeiro = Comando();
    m_cUltimo = Comando();
    m_cProximo = Comando();
    m_cAnterior = Comando();
    m_cPorIdentidade = Comando();
    m_cBloco = Comando();
    m_cSeek.clear();
    m_escritas.clear();
    m_linhas.limpa();
    m_chaves.clear();
    m_blocos.clear();
    m_buffer.clear();
}

void RecordsetImpl::verificaAberto() const
{
    if (!aberto())
        lanca(ErrObjetoInvalido);
}

// Cell 0 of every row is the row identity, because the selection is "SELECT <identity>, * FROM
// table"; stored field i is therefore cell 1 + i. The first autonumber field becomes the base's
// campoAuto. No row is read here: abre() reads the first one through moveFirst.
void RecordsetImpl::abreTabela(const QString &nome)
{
    auto info = m_db->tabelaOuErro(nome);
    BaseRs b;
    b.info = info;
    b.referencia = info->nome;
    b.colunaIdentidade = 0;
    m_ocultas = 1;
    for (size_t i = 0; i < info->campos.size(); ++i) {
        const InfoCampo &f = info->campos[i];
        ColunaRs c;
        c.nome = f.nome;
        c.tabela = info->nome;
        c.coluna = f.nome;
        c.tipo = f.tipo;
        c.tamanho = f.tamanho;
        c.base = 0;
        c.autoNumero = f.atributos & dbAutoIncrField;
        c.padrao = f.valorPadrao;
        if (c.autoNumero && b.campoAuto < 0)
            b.campoAuto = int(i);
        b.colunas.push_back(int(i));
        m_cols.push_back(c);
    }
    m_bases.push_back(b);
    m_atualizavel = !m_somenteLeitura;
    // One hidden cell plus the fields, so a table with 3 fields gets rows 4 cells wide.
    m_linhas.redefine(m_ocultas + int(m_cols.size()));
    const QString identidade = m_db->con().identidadeDaLinha();
    m_selecao = QStringLiteral("SELECT ") + identidade + QStringLiteral(", * FROM ") + m_db->qualifica(info->nome);
    // Bookmarks on a table-type recordset are row identities, and this statement finds a row by
    // one; regrava() also uses it to re-read the row it has just written.
    m_cPorIdentidade = m_db->con().prepara(m_selecao + QStringLiteral(" WHERE ") + identidade + QStringLiteral(" = ?1"));
    nomeia();
    preparaCursor();
}

// Translates the query and decides whether it can work by identities. If so, it adds one hidden
// identity column per table and links each visible column to the base table it came from. It then
// loads either the keyset or all rows. Errors from the translation are recorded in the engine's
// list.
void RecordsetImpl::abreConsulta(const QString &sql)
{
    const SqlTraduzido t = registrando([&] { return traduzJet(m_db->con(), sql, m_db->esquema); });
    // Only a SELECT can open as a recordset; any other statement raises 3219.
    if (t.tipo != SqlTraduzido::Select)
        lanca(3219);
    // A dynaset whose query is plain and names each stored table once reads its rows by their
    // identities, and is updatable unless read-only.
    std::vector<std::shared_ptr<const InfoTabela>> infos;
    // Snapshots, and queries that are not simple or whose column list position is unknown, never
    // use identities, so their rows are all loaded into memory and they are never updatable.
    bool identificadas = m_tipo == dbOpenDynaset && t.simples && t.posColunas >= 0;
    for (const TabelaRef &r : t.tabelas) {
        auto info = identificadas ? m_db->tabela(r.nome) : nullptr;
        if (!info)
            identificadas = false;
        // Columns are matched to bases below by table name, so a table named twice (a self-join)
        // would make that match ambiguous.
        for (const auto &outra : infos)
            if (info && outra->nome.compare(info->nome, Qt::CaseInsensitive) == 0)
                identificadas = false;
        infos.push_back(info);
    }
    QString executavel = t.sql;
    if (identificadas) {
        QStringList extras;
        for (size_t i = 0; i < t.tabelas.size(); ++i) {
            const TabelaRef &r = t.tabelas[i];
            // For tables A and B (alias b) this yields "A.<identity> AS __id0, b.<identity> AS
            // __id1"; the alias is used when there is one, because that is how the query names the
            // table.
            extras << citaNome(r.alias.isEmpty() ? r.nome : r.alias) + u'.' + m_db->con().identidadeDaLinha()
                          + QStringLiteral(" AS ") + citaNome(QStringLiteral("__id%1").arg(i));
            BaseRs b;
            b.info = infos[i];
            b.referencia = r.alias.isEmpty() ? r.nome : r.alias;
            b.colunaIdentidade = int(i);
            m_bases.push_back(b);
        }
        // Inserting at the start of the column list puts the hidden identities in cells 0 to k-1,
        // ahead of every visible column.
        executavel.insert(t.posColunas, extras.join(QStringLiteral(", ")) + QStringLiteral(", "));
        m_ocultas = int(t.tabelas.size());
    }
    m_sql = executavel;
    // The statement is prepared here only to read each result column's name, origin and declared
    // type.
    Comando c = m_db->con().preparaAvulso(m_sql);
    const int n = c.colunas();
    // Hidden identity columns are skipped as fields, but each row keeps all n cells, so field i is
    // always cell m_ocultas + i.
    for (int j = m_ocultas; j < n; ++j) {
        ColunaRs col;
        col.nome = c.nomeColuna(j);
        col.tabela = c.tabelaOrigem(j);
        col.coluna = c.colunaOrigem(j);
        m_db->con().tipoJetDe(c.tipoDeclarado(j), &col.tipo, &col.tamanho);
        // Only columns that come from a table in this database's own schema are linked to a base.
        // When the query works without identities m_bases is empty, so no column is linked and
        // defineValor will refuse to set it.
        if (!col.tabela.isEmpty() && c.bancoOrigem(j) == m_db->esquema) {
            for (size_t b = 0; b < m_bases.size(); ++b) {
                const InfoTabela &info = *m_bases[b].info;
                if (info.nome.compare(col.tabela, Qt::CaseInsensitive) != 0)
                    continue;
                const int k = info.campo(col.coluna);
                // The base's table does not know this column, so the search stops and the column
                // stays unlinked.
                if (k < 0)
                    break;
                const InfoCampo &f = info.campos[size_t(k)];
                col.base = int(b);
                col.tabela = info.nome;
                col.autoNumero = f.atributos & dbAutoIncrField;
                col.padrao = f.valorPadrao;
                // The base lists the field indices it owns; m_cols.size() is the index this column
                // is about to get.
                m_bases[b].colunas.push_back(int(m_cols.size()));
                if (col.autoNumero && m_bases[b].campoAuto < 0)
                    m_bases[b].campoAuto = int(m_cols.size());
            }
        }
        m_cols.push_back(col);
    }
    m_atualizavel = identificadas && !m_somenteLeitura;
    m_porChaves = identificadas;
    m_linhas.redefine(n);
    nomeia();
    // When no keyset can be used, every row of the query is read into memory instead.
    if (!carregaChaves())
        carrega();
}

// Field names: a name that two tables share is known as "Table.Column"; every field that
// comes from a table also answers to "Table.Column".
void RecordsetImpl::nomeia()
{
    // Counts are case-insensitive. For a join of Clientes and Pedidos that both have Id, both
    // fields are renamed "Clientes.Id" and "Pedidos.Id". A name already mapped is never
    // overwritten, so when names still clash the earliest field wins.
    QHash<QString, int> vezes;
    for (const ColunaRs &c : m_cols)
        ++vezes[c.nome.toLower()];
    for (size_t i = 0; i < m_cols.size(); ++i) {
        ColunaRs &c = m_cols[i];
        const QString qualificado = c.tabela.isEmpty() ? QString() : c.tabela + u'.' + c.coluna;
        if (vezes.value(c.nome.toLower()) > 1 && !qualificado.isEmpty())
            c.nome = qualificado;
        for (const QString &n : {c.nome, qualificado}) {
            if (n.isEmpty())
                continue;
            if (!m_nomes.contains(n))
                m_nomes.insert(n, int(i));
            if (!m_nomesMinusculos.contains(n.toLower()))
                m_nomesMinusculos.insert(n.toLower(), int(i));
        }
    }
}

// An exact-case match is tried first; otherwise the lowercase map gives a case-insensitive match.
// An unknown name gives -1.
int RecordsetImpl::indiceCampo(const QString &nome) const
{
    const auto it = m_nomes.constFind(nome);
    if (it != m_nomes.constEnd())
        return *it;
    return m_nomesMinusculos.value(nome.toLower(), -1);
}

// With m_nChaves at 0, every position refers to a row in m_linhas, so a snapshot or unidentified
// dynaset is a plain in-memory list of rows read at this moment.
void RecordsetImpl::carrega()
{
    m_linhas.limpa();
    m_chaves.clear();
    m_nChaves = 0;
    m_blocos.clear();
    m_excluida.clear();
    Comando c = m_db->con().preparaAvulso(m_sql);
    const int n = m_linhas.colunas();
    while (c.passo()) {
        const size_t l = m_linhas.adiciona();
        c.copia(m_linhas, l, 0, n);
    }
    m_excluida.assign(m_linhas.quantas(), 0);
    m_validas = long(m_linhas.quantas());
}

// Reads the keyset: the identities of the query's rows, in its order. False (nothing kept) when
// the recordset cannot work by identities, or a row has none for its first table.
bool RecordsetImpl::carregaChaves()
{
    m_chaves.clear();
    m_nChaves = 0;
    m_blocos.clear();
    if (!m_porChaves)
        return false;
    QStringList ids;
    for (int i = 0; i < m_ocultas; ++i)
        ids << citaNome(QStringLiteral("__id%1").arg(i));
    // Wrapping the query as a derived table lets the keyset read and block read select its hidden
    // __id columns by name.
    const QString sobre = QStringLiteral(" FROM (") + m_sql + QStringLiteral(") AS dao_consulta");
    {
        // The outer select neither sorts, groups nor joins: the rows keep the query's order.
        Comando c = m_db->con().preparaAvulso(QStringLiteral("SELECT ") + ids.join(u',') + sobre);
        std::vector<std::int64_t> chaves;
        while (c.passo()) {
            // A row without an identity for its first table could never be read back by the block
            // statement, which matches on __id0; the local vector is dropped, so m_chaves stays
            // empty.
            if (c.tipo(0) == Celula::Nulo)
                return false;
            for (int i = 0; i < m_ocultas; ++i)
                chaves.push_back(identidadeEm(c, i));
        }
        chaves.shrink_to_fit();
        m_chaves = std::move(chaves);
    }
    // Prepared once per recordset: it selects up to 64 rows whose first identity matches one of
    // its parameters.
    if (!m_cBloco.valido()) {
        QStringList marcas;
        for (int i = 1; i <= TamanhoBloco; ++i)
            marcas << QStringLiteral("?%1").arg(i);
        m_cBloco = m_db->con().preparaAvulso(QStringLiteral("SELECT *") + sobre + QStringLiteral(" WHERE ") + ids[0]
                                             + QStringLiteral(" IN (") + marcas.join(u',') + u')');
    }
    m_blocos.reserve(BlocosGuardados);   // rows handed out stay where they are until evicted
    // From here on m_linhas holds only rows added by insere(), which take positions from m_nChaves
    // upward.
    m_linhas.limpa();
    m_nChaves = long(m_chaves.size()) / m_ocultas;
    m_excluida.assign(size_t(m_nChaves), 0);
    m_validas = m_nChaves;
    return true;
}

// The block statement matches only the first identity, so in a join several result rows can share
// it; checking every identity picks the one that belongs to keyset row p.
bool RecordsetImpl::mesmaLinha(long p, const Comando &c) const
{
    const std::int64_t *ids = m_chaves.data() + size_t(p) * size_t(m_ocultas);
    for (int i = 0; i < m_ocultas; ++i)
        if (ids[i] != identidadeEm(c, i))
            return false;
    return true;
}

// The raw bytes of row p's identities serve as a hash-set key; chaveDe(Comando) lays out a result
// row's identities the same way, so the two strings are equal exactly when all identities match
// (16 bytes for two tables).
std::string RecordsetImpl::chaveDe(long p) const
{
    return std::string(reinterpret_cast<const char *>(m_chaves.data() + size_t(p) * size_t(m_ocultas)),
                       sizeof(std::int64_t) * size_t(m_ocultas));
}

std::string RecordsetImpl::chaveDe(const Comando &c) const
{
    std::string r(sizeof(std::int64_t) * size_t(m_ocultas), '\0');
    for (int i = 0; i < m_ocultas; ++i) {
        const std::int64_t id = identidadeEm(c, i);
        std::memcpy(r.data() + sizeof(id) * size_t(i), &id, sizeof(id));
    }
    return r;
}

// The cached block `numero` of the keyset, read from the store when it is not at hand (the
// least recently used block gives way). Rows are read as they are now: a row changed by
// someone else shows its new values, one deleted (or no longer in the query) is marked gone.
RecordsetImpl::Bloco &RecordsetImpl::bloco(long numero)
{
    // m_relogio is a logical clock: every access stamps its block, and the smallest stamp marks
    // the least recently used block.
    ++m_relogio;
    for (Bloco &b : m_blocos)
        if (b.numero == numero) {
            b.uso = m_relogio;
            return b;
        }
    Bloco *b = nullptr;
    if (m_blocos.size() < BlocosGuardados)
        b = &m_blocos.emplace_back();
    else
        b = &*std::min_element(m_blocos.begin(), m_blocos.end(), [](const Bloco &x, const Bloco &y) { return x.uso < y.uso; });
    // The slot is marked empty while it is filled, so if reading throws it is never taken for a
    // valid copy of the block.
    b->numero = -1;
    const long primeira = numero * TamanhoBloco;
    // The last block may be partial: with 150 keys, block 2 starts at 128 and holds 22 rows.
    const int n = int(std::min<long>(TamanhoBloco, m_nChaves - primeira));
    b->linhas.redefine(m_linhas.colunas());
    for (int i = 0; i < n; ++i)
        b->linhas.adiciona();
    b->presente.assign(size_t(n), 0);
    // Parameters past the block's rows are bound to NULL, which an IN list never matches.
    for (int i = 0; i < TamanhoBloco; ++i) {
        if (i < n)
            m_cBloco.ligaInteiro(i + 1, m_chaves[size_t(primeira + i) * size_t(m_ocultas)]);
        else
            m_cBloco.ligaNulo(i + 1);
    }
    try {
        while (m_cBloco.passo())
            for (int i = 0; i < n; ++i)
                if (!b->presente[size_t(i)] && mesmaLinha(primeira + i, m_cBloco)) {
                    m_cBloco.copia(b->linhas, size_t(i), 0, m_linhas.colunas());
                    b->presente[size_t(i)] = 1;
                }
    } catch (...) {
        // The statement is reset on both paths, so the next block can bind and run it again.
        m_cBloco.reinicia();
        throw;
    }
    m_cBloco.reinicia();
    b->numero = numero;
    b->uso = m_relogio;
    return *b;
}

// Positions below m_nChaves come from keyset blocks, and later ones from m_linhas: with 100 keys,
// position 105 is m_linhas row 5. The pointers stay valid until their block is evicted.
RecordsetImpl::LinhaRef RecordsetImpl::linhaEm(long p)
{
    if (p < m_nChaves) {
        Bloco &b = bloco(p / TamanhoBloco);
        const size_t i = size_t(p % TamanhoBloco);
        if (!b.presente[i])
            lanca(ErrRegistroExcluido);
        return {b.linhas.linha(i), &b.linhas};
    }
    return {m_linhas.linha(size_t(p - m_nChaves)), &m_linhas};
}

// ---- position -------------------------------------------------------------------------------

bool RecordsetImpl::temLinha() const
{
    // A table-type recordset has a current row exactly when its last cursor read found one; a
    // query needs a position inside the rows that is not marked deleted.
    if (m_tipo == dbOpenTable)
        return m_linhaValida;
    return !m_bof && !m_eof && m_pos >= 0 && m_pos < total() && !m_excluida[size_t(m_pos)];
}

RecordsetImpl::LinhaRef RecordsetImpl::linhaAtual()
{
    verificaAberto();
    if (m_tipo == dbOpenTable) {
        if (!m_linhaValida)
            lanca(ErrSemRegistroCorrente);
        // A table-type recordset holds only its current row, always row 0 of m_linhas.
        return {m_linhas.linha(0), &m_linhas};
    }
    if (m_bof || m_eof || m_pos < 0 || m_pos >= total())
        lanca(ErrSemRegistroCorrente);
    if (m_excluida[size_t(m_pos)])
        lanca(ErrRegistroExcluido);
    return linhaEm(m_pos);
}

// Finds the first row from de, stepping by passo, that is not deleted. Past either end it returns
// n or -1: with 5 rows and rows 3 and 4 deleted, vizinha(3, 1) gives 5 (EOF).
long RecordsetImpl::vizinha(long de, int passo) const
{
    const long n = total();
    for (long p = de; p >= 0 && p < n; p += passo)
        if (!m_excluida[size_t(p)])
            return p;
    return passo > 0 ? n : -1;
}

void RecordsetImpl::posiciona(long p)
{
    const long n = total();
    m_pos = p;
    // With no live rows, BOF and EOF are both true whatever p is.
    m_bof = p < 0 || m_validas == 0;
    m_eof = p >= n || m_validas == 0;
}

void RecordsetImpl::moveFirst()
{
    verificaAberto();
    cancelaEdicao();
    if (m_tipo == dbOpenTable) {
        if (!leTabela(m_cPrimeiro))
            m_bof = m_eof = true;
        return;
    }
    posiciona(m_validas ? vizinha(0, 1) : -1);
}

void RecordsetImpl::moveLast()
{
    verificaAberto();
    cancelaEdicao();
    if (m_tipo == dbOpenTable) {
        if (!leTabela(m_cUltimo))
            m_bof = m_eof = true;
        return;
    }
    posiciona(m_validas ? vizinha(total() - 1, -1) : -1);
}

void RecordsetImpl::moveNext()
{
    verificaAberto();
    if (m_eof)
        lanca(ErrSemRegistroCorrente);
    cancelaEdicao();
    if (m_tipo == dbOpenTable) {
        // After a failed read the last row stays in m_linhas, so its key can still be bound; from
        // BOF with no row there is nothing to continue from, so the move starts over at the first
        // row.
        if (m_bof && !m_linhaValida) {
            moveFirst();
            return;
        }
        // Binds the current key to find the next greater key tuple; a failed read leaves that
        // row's cells in place for a later movePrevious.
        ligaChave(m_cProximo, 1);
        if (!leTabela(m_cProximo)) {
            m_eof = true;
            m_bof = false;
        }
        return;
    }
    // From BOF the search starts at row 0, and deleted rows are skipped on the way.
    posiciona(vizinha(m_bof ? 0 : m_pos + 1, 1));
    m_bof = m_validas == 0;
}

void RecordsetImpl::movePrevious()
{
    verificaAberto();
    if (m_bof)
        lanca(ErrSemRegistroCorrente);
    cancelaEdicao();
    if (m_tipo == dbOpenTable) {
        if (m_eof && !m_linhaValida) {
            moveLast();
            return;
        }
        ligaChave(m_cAnterior, 1);
        if (!leTabela(m_cAnterior)) {
            m_bof = true;
            m_eof = false;
        }
        return;
    }
    posiciona(vizinha(m_eof ? total() - 1 : m_pos - 1, -1));
    m_eof = m_validas == 0;
}

// Moves one row at a time and stops at BOF or EOF without raising: with 2 rows left, Move(3) ends
// at EOF. A move of 0 is allowed even with no current row.
void RecordsetImpl::move(long linhas)
{
    verificaAberto();
    if (linhas != 0 && !temLinha())
        lanca(ErrSemRegistroCorrente);
    for (long i = 0; i < linhas && !m_eof; ++i)
        moveNext();
    for (long i = 0; i > linhas && !m_bof; --i)
        movePrevious();
}

long RecordsetImpl::contagem()
{
    verificaAberto();
    // A query's count is its live rows, including rows added since it was opened; a table-type
    // count asks the store each time.
    if (m_tipo != dbOpenTable)
        return m_validas;
    Comando c = m_db->con().prepara(QStringLiteral("SELECT count(*) FROM ") + m_db->qualifica(m_bases[0].info->nome));
    c.passo();
    return long(c.inteiro(0));
}

long RecordsetImpl::posicaoAbsoluta()
{
    verificaAberto();
    if (!temLinha())
        return -1;
    if (m_tipo == dbOpenTable) {
        // The position of a row in index order is the number of rows whose key tuple is smaller
        // than the current one.
        Comando c = m_db->con().prepara(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < (%3)")
                                             .arg(m_db->qualifica(m_bases[0].info->nome), m_tupla,
                                                  QStringLiteral("?,").repeated(int(m_chave.size())).chopped(1)));
        ligaChave(c, 1);
        c.passo();
        return long(c.inteiro(0));
    }
    // With no deleted rows a position equals its index; otherwise deleted rows before it are not
    // counted, so m_pos 4 with row 1 deleted gives 3.
    if (m_validas == total())
        return m_pos;
    long p = 0;
    for (long i = 0; i < m_pos; ++i)
        p += !m_excluida[size_t(i)];
    return p;
}

void RecordsetImpl::definePosicaoAbsoluta(long alvo)
{
    verificaAberto();
    cancelaEdicao();
    if (alvo < 0 || alvo >= contagem())
        lanca(ErrSemRegistroCorrente);
    if (m_tipo == dbOpenTable) {
        // OFFSET over the same order as the cursor lands on the same row that posicaoAbsoluta
        // would report as alvo.
        Comando c = m_db->con().prepara(m_selecao + m_ordem + QStringLiteral(" LIMIT 1 OFFSET ?1"));
        c.ligaInteiro(1, alvo);
        leTabela(c);
        return;
    }
    if (m_validas == total()) {
        posiciona(alvo);
        return;
    }
    long p = vizinha(0, 1);
    for (long i = 0; i < alvo; ++i)
        p = vizinha(p + 1, 1);
    posiciona(p);
}

// A table-type bookmark is the row identity (cell 0). A query's bookmark is the position, which
// stays stable because deletions only mark rows.
Bookmark RecordsetImpl::marcador()
{
    const Celula *l = linhaAtual().celulas;
    return m_tipo == dbOpenTable ? l[0].inteiro : m_pos;
}

void RecordsetImpl::defineMarcador(Bookmark m)
{
    verificaAberto();
    cancelaEdicao();
    if (m_tipo == dbOpenTable) {
        m_cPorIdentidade.ligaInteiro(1, m);
        // 3159 when no stored row has that identity or, for a query, when the bookmark is outside
        // the rows.
        if (!leTabela(m_cPorIdentidade))
            lanca(3159);
        return;
    }
    if (m < 0 || m >= total())
        lanca(3159);
    posiciona(long(m));
}

// ---- table cursor ---------------------------------------------------------------------------------

void RecordsetImpl::preparaCursor()
{
    const InfoTabela &info = *m_bases[0].info;
    m_chave.clear();
    QStringList nomes;
    bool unico = false;
    if (!m_nomeIndice.isEmpty()) {
        const InfoIndice *ix = info.indice(m_nomeIndice);
        unico = ix->unico;
        for (const QString &c : ix->campos) {
            nomes << citaNome(c);
            // m_chave holds cell indices: index fields at m_ocultas plus their field position, and
            // the identity at cell 0.
            m_chave.push_back(m_ocultas + info.campo(c));
        }
    }
    if (!unico) {
        nomes << m_db->con().identidadeDaLinha();
        m_chave.push_back(0);
    }
    m_tupla = u'(' + nomes.join(u',') + u')';
    m_ordem = QStringLiteral(" ORDER BY ") + nomes.join(u',');
    m_ordemInversa = QStringLiteral(" ORDER BY ") + nomes.join(QStringLiteral(" DESC,")) + QStringLiteral(" DESC");
    const QString marcas = QStringLiteral("?,").repeated(int(m_chave.size())).chopped(1);
    Conexao &con = m_db->con();
    m_cPrimeiro = con.prepara(m_selecao + m_ordem + QStringLiteral(" LIMIT 1"));
    m_cUltimo = con.prepara(m_selecao + m_ordemInversa + QStringLiteral(" LIMIT 1"));
    m_cProximo = con.prepara(m_selecao + QStringLiteral(" WHERE %1 > (%2)").arg(m_tupla, marcas) + m_ordem + QStringLiteral(" LIMIT 1"));
    m_cAnterior = con.prepara(m_selecao + QStringLiteral(" WHERE %1 < (%2)").arg(m_tupla, marcas) + m_ordemInversa + QStringLiteral(" LIMIT 1"));
    // Cached seek statements depend on the index, so they are dropped with it.
    m_cSeek.clear();
}

// Reads the row a cursor statement finds into the current row; false (and no current row,
// the last key kept for the next move) when there is none.
bool RecordsetImpl::leTabela(Comando &c)
{
    const bool achou = c.passo();
    if (achou) {
        m_linhas.limpa();
        m_linhas.adiciona();
        c.copia(m_linhas, 0, 0, m_linhas.colunas());
        m_linhaValida = true;
        m_bof = m_eof = false;
    } else {
        m_linhaValida = false;
    }
    // Resetting lets the statement be bound and run again for the next move.
    c.reinicia();
    return achou;
}

// Binds the current row's key cells to consecutive parameters starting at primeiro, in the order
// of m_chave.
void RecordsetImpl::ligaChave(Comando &c, int primeiro) const
{
    const Celula *l = m_linhas.linha(0);
    for (size_t k = 0; k < m_chave.size(); ++k)
        c.ligaCelula(primeiro + int(k), l[m_chave[k]], m_linhas);
}

void RecordsetImpl::defineIndice(const QString &nome)
{
    verificaAberto();
    if (m_tipo != dbOpenTable)
        lanca(ErrNaoSuportada);
    if (!nome.isEmpty() && !m_bases[0].info->indice(nome))
        lanca(ErrItemNaoEncontrado, nome);
    cancelaEdicao();
    // The index is stored under its own spelling, and an empty name returns the cursor to identity
    // order.
    m_nomeIndice = nome.isEmpty() ? QString() : m_bases[0].info->indice(nome)->nome;
    preparaCursor();
    moveFirst();
}

// Finds the first row, in index order, whose leading n index fields compare with the given keys by
// the operator. If no row is found, NoMatch is set and there is no current row.
void RecordsetImpl::seek(const QString &comparacao, const std::vector<rt::Variant> &chaves)
{
    verificaAberto();
    if (m_tipo != dbOpenTable)
        lanca(ErrNaoSuportada);
    // 3019 when no index has been set.
    if (m_nomeIndice.isEmpty())
        lanca(3019);
    const int op = registrando([&] { return codigoComparacao(comparacao); });
    const InfoIndice *ix = m_bases[0].info->indice(m_nomeIndice);
    const int n = int(chaves.size());
    if (n < 1 || n > ix->campos.size())
        lanca(ErrOperacaoInvalida);
    cancelaEdicao();
    // Statements are cached per operator and key count: ">=" with 2 keys uses 1 * 64 + 2 = 66.
    auto it = m_cSeek.find(op * 64 + n);
    if (it == m_cSeek.end()) {
        QStringList cols, marcas;
        for (int k = 0; k < n; ++k) {
            cols << citaNome(ix->campos[k]);
            marcas << QStringLiteral("?%1").arg(k + 1);
        }
        static const char *ops[] = {"=", ">=", ">", "<=", "<"};
        const QString cond = u'(' + cols.join(u',') + QStringLiteral(") ") + QLatin1String(ops[op])
                             + QStringLiteral(" (") + marcas.join(u',') + u')';
        // For <= and < the reverse order returns the nearest row below the keys first; the others
        // return the nearest row above them.
        const QString sql = m_selecao + QStringLiteral(" WHERE ") + cond + (op >= 3 ? m_ordemInversa : m_ordem) + QStringLiteral(" LIMIT 1");
        it = m_cSeek.emplace(op * 64 + n, m_db->con().prepara(sql)).first;
    }
    Comando &c = it->second;
    for (int k = 0; k < n; ++k)
        c.liga(k + 1, chaves[size_t(k)]);
    m_semCorrespondencia = !leTabela(c);
}

// ---- find ---------------------------------------------------------------------------------------

void RecordsetImpl::find(Direcao d, const QString &criterio)
{
    verificaAberto();
    if (m_tipo == dbOpenTable)
        lanca(ErrNaoSuportada);
    if (criterio != m_criterio || m_compilado.expressao.isEmpty()) {
        m_compilado = registrando([&] {
            return compilaCriterio(
                m_db->con(), criterio, [this](const QString &n) { return indiceCampo(n); },
                [this](int i) { return m_cols[size_t(i)].tipo; });
        });
        m_criterio = criterio;
    }
    cancelaEdicao();
    // The statement evaluates the criterion for one row: field parameters come first, and the
    // criterion's literal values are bound from BaseValores on.
    Comando c = m_db->con().prepara(QStringLiteral("SELECT (") + m_compilado.expressao + u')');
    for (size_t k = 0; k < m_compilado.valores.size(); ++k)
        c.liga(CriterioCompilado::BaseValores + int(k), m_compilado.valores[k]);
    const long n = total();
    long p = 0;
    int passo = 1;
    switch (d) {
    case Primeiro: p = 0; break;
    case Ultimo: p = n - 1; passo = -1; break;
    // FindNext from BOF starts at row 0, and from EOF it starts past the end, so nothing matches.
    case Proximo: p = m_bof ? 0 : m_eof ? n : m_pos + 1; break;
    case Anterior: p = m_eof ? n - 1 : m_bof ? -1 : m_pos - 1; passo = -1; break;
    }
    // The keyset's rows are searched by the store in one pass; rows held in memory one by one.
    std::unordered_set<std::string> achadas;
    bool buscou = false;
    for (; p >= 0 && p < n; p += passo) {
        if (m_excluida[size_t(p)])
            continue;
        bool sim = false;
        if (p < m_nChaves) {
            // The store is asked only when the search first reaches a keyset row, and one query
            // finds every matching identity.
            if (!buscou)
                buscaNaBase(achadas);
            buscou = true;
            sim = achadas.count(chaveDe(p)) > 0;
        } else {
            sim = criterioNaLinha(c, linhaEm(p));
        }
        if (sim) {
            posiciona(p);
            m_semCorrespondencia = false;
            return;
        }
    }
    m_semCorrespondencia = true;
}

// Binds the row's cells for the criterion's fields. Only a non-zero number counts as a match; NULL
// and text do not.
bool RecordsetImpl::criterioNaLinha(Comando &c, const LinhaRef &l) const
{
    for (size_t k = 0; k < m_compilado.campos.size(); ++k)
        c.ligaCelula(int(k) + 1, l.celulas[m_ocultas + m_compilado.campos[k]], *l.dono);
    bool sim = false;
    if (c.passo())
        sim = c.tipo(0) == Celula::Inteiro ? c.inteiro(0) != 0 : c.tipo(0) == Celula::Real ? c.real(0) != 0 : false;
    c.recomeca();
    return sim;
}

// The identities of the stored rows of the query that meet the compiled criterion: its field
// parameters become the query's columns, its literals stay bound values.
void RecordsetImpl::buscaNaBase(std::unordered_set<std::string> &achadas)
{
    // The query's columns named afresh ("c" and the field's position; columns the store keeps
    // to itself "o" and theirs), so that two fields of one name from a join stay apart.
    QStringList ids;
    for (int i = 0; i < m_ocultas; ++i)
        ids << citaNome(QStringLiteral("__id%1").arg(i));
    // The column names are worked out once, from the query's real columns, and reused on later
    // searches.
    if (m_nomesConsulta.isEmpty()) {
        Comando d = m_db->con().preparaAvulso(m_sql);
        for (int r = 0; r < d.colunasReais(); ++r)
            m_nomesConsulta << citaNome(QStringLiteral("o%1").arg(r));
        for (int j = 0; j < d.colunas(); ++j)
            m_nomesConsulta[d.colunaReal(j)] = j < m_ocultas ? ids[j] : citaNome(QStringLiteral("c%1").arg(j - m_ocultas));
    }
    static const QRegularExpression parametro(QStringLiteral("\\?(\\d+)"));
    QString condicao;
    qsizetype de = 0;
    for (auto it = parametro.globalMatch(m_compilado.expressao); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int k = m.captured(1).toInt();
        condicao += m_compilado.expressao.mid(de, m.capturedStart() - de);
        // A parameter below BaseValores is a field parameter: ?k becomes the column c<n>, where n
        // is the k-th compiled field; with campos[0] = 2, "?1" becomes c2. Literal parameters stay
        // as they are and are bound below.
        condicao += k < CriterioCompilado::BaseValores ? citaNome(QStringLiteral("c%1").arg(m_compilado.campos[size_t(k - 1)]))
                                                       : m.captured();
        de = m.capturedEnd();
    }
    condicao += m_compilado.expressao.mid(de);
    Comando c = m_db->con().preparaAvulso(QStringLiteral("WITH dao_consulta(") + m_nomesConsulta.join(u',') + QStringLiteral(") AS (") + m_sql
                                          + QStringLiteral(") SELECT ") + ids.join(u',') + QStringLiteral(" FROM dao_consulta WHERE ") + condicao);
    for (size_t k = 0; k < m_compilado.valores.size(); ++k)
        c.liga(CriterioCompilado::BaseValores + int(k), m_compilado.valores[k]);
    while (c.passo())
        achadas.insert(chaveDe(c));
}

// A query's rows are read again, which drops rows added in memory; a table-type recordset only
// moves to its first row.
void RecordsetImpl::requery()
{
    verificaAberto();
    cancelaEdicao();
    if (m_tipo != dbOpenTable && !carregaChaves())
        carrega();
    moveFirst();
}

// ---- values -------------------------------------------------------------------------------------

rt::Variant RecordsetImpl::valor(int i)
{
    verificaAberto();
    if (i < 0 || size_t(i) >= m_cols.size())
        lanca(ErrItemNaoEncontrado);
    // During AddNew or Edit a field returns its pending buffer value, not the stored one.
    if (m_modo != dbEditNone)
        return m_buffer[size_t(i)];
    const LinhaRef l = linhaAtual();
    return valorDaCelula(l.celulas[m_ocultas + i], *l.dono, m_cols[size_t(i)].tipo);
}

void RecordsetImpl::defineValor(int i, const rt::Variant &v)
{
    verificaAberto();
    if (i < 0 || size_t(i) >= m_cols.size())
        lanca(ErrItemNaoEncontrado);
    if (m_modo == dbEditNone)
        lanca(ErrUpdateSemEdit);
    const ColunaRs &c = m_cols[size_t(i)];
    // Columns not linked to a base table are always refused with 3164. An autonumber is refused
    // only while editing an existing row, so AddNew may set it.
    if (c.base < 0 || (c.autoNumero && m_modo == dbEditInProgress))
        lanca(3164, c.nome);
    // The value is converted to the field's type and size now, so a bad value fails here and is
    // recorded, not at Update.
    m_buffer[size_t(i)] = registrando([&] { return convertePara(v, c.tipo, c.tamanho, c.nome); });
    m_alterado[size_t(i)] = 1;
}

// ---- changes ------------------------------------------------------------------------------------

void RecordsetImpl::verificaAtualizavel() const
{
    verificaAberto();
    if (!m_atualizavel)
        lanca(ErrSomenteLeitura);
    m_db->verificaEscrita();
}

// Asks the connection for the statement that gives the next autonumber, binding the table name
// when the statement has a parameter.
rt::Variant RecordsetImpl::proximoNumero(const BaseRs &b)
{
    const ColunaRs &c = m_cols[size_t(b.campoAuto)];
    const InfoCampo &f = b.info->campos[size_t(b.info->campo(c.coluna))];
    Comando cmd = m_db->con().prepara(m_db->con().sqlProximoNumero(m_db->esquema, *b.info, f));
    if (cmd.parametros() > 0)
        cmd.ligaTexto(1, b.info->nome);
    cmd.passo();
    return rt::Variant(int(cmd.inteiro(0)));
}

void RecordsetImpl::addNew()
{
    verificaAtualizavel();
    m_buffer.assign(m_cols.size(), rt::Variant::null());
    m_alterado.assign(m_cols.size(), 0);
    // Defaults and autonumbers fill the buffer without being marked changed; they are still
    // written, because insere() leaves out only columns that are NULL and unchanged.
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (!m_cols[i].padrao.isEmpty())
            m_buffer[i] = m_cols[i].padrao;
    for (const BaseRs &b : m_bases)
        if (b.campoAuto >= 0)
            m_buffer[size_t(b.campoAuto)] = proximoNumero(b);
    m_modo = dbEditAdd;
}

void RecordsetImpl::edit()
{
    verificaAtualizavel();
    const LinhaRef l = linhaAtual();
    m_buffer.resize(m_cols.size());
    for (size_t i = 0; i < m_cols.size(); ++i)
        m_buffer[i] = valorDaCelula(l.celulas[m_ocultas + int(i)], *l.dono, m_cols[i].tipo);
    m_alterado.assign(m_cols.size(), 0);
    // Every cell of the row, hidden identities included, is kept so that regrava() can check the
    // stored row has not changed since this Edit.
    m_original.redefine(m_linhas.colunas());
    m_original.adiciona();
    for (int k = 0; k < m_linhas.colunas(); ++k)
        m_original.copiaCelula(m_original.linha(0)[k], l.celulas[k], *l.dono);
    m_modo = dbEditInProgress;
}

void RecordsetImpl::cancelUpdate()
{
    verificaAberto();
    if (m_modo == dbEditNone)
        lanca(ErrUpdateSemEdit);
    cancelaEdicao();
}

// A write to one table runs as it is. A write to several runs inside a savepoint, so a failure on
// a later table also undoes the earlier tables' writes without ending any enclosing transaction.
template <class F>
void RecordsetImpl::emPontoDeSalvamento(bool varios, F f)
{
    if (!varios) {
        f();
        return;
    }
    Conexao &con = m_db->con();
    con.executa(QStringLiteral("SAVEPOINT dao_gravacao"));
    try {
        f();
    } catch (...) {
        con.executa(QStringLiteral("ROLLBACK TO dao_gravacao; RELEASE dao_gravacao"));
        throw;
    }
    con.executa(QStringLiteral("RELEASE dao_gravacao"));
}

void RecordsetImpl::update()
{
    verificaAberto();
    if (m_modo == dbEditNone)
        lanca(ErrUpdateSemEdit);
    m_db->verificaEscrita();
    if (m_modo == dbEditAdd)
        insere();
    else
        regrava();
    // The mode is cleared only after a successful write; if the write throws, the edit stays
    // pending, so the caller can correct it and retry or cancel it.
    m_modo = dbEditNone;
}

void RecordsetImpl::insere()
{
    // Which tables get a row: a single table always; on a join, those whose columns were set.
    std::vector<int> alvos;
    for (size_t b = 0; b < m_bases.size(); ++b) {
        // A single table always gets a row; in a join, only tables with a column set through
        // SetValue do.
        bool algum = m_bases.size() == 1;
        for (int i : m_bases[b].colunas)
            algum = algum || m_alterado[size_t(i)];
        if (algum)
            alvos.push_back(int(b));
    }
    std::vector<std::int64_t> identidades(m_bases.size(), 0);
    emPontoDeSalvamento(alvos.size() > 1, [&] {
        for (int b : alvos) {
            const BaseRs &base = m_bases[size_t(b)];
            // The cache key is the base letter plus one flag per column written. For base 0 with
            // three columns, writing only the last two gives "A011"; regrava uses lowercase
            // letters, so insert and update keys never collide.
            std::string chave(1, char('A' + b));
            for (int i : base.colunas)
                chave += m_buffer[size_t(i)].isNull() && !m_alterado[size_t(i)] ? '0' : '1';
            auto it = m_escritas.find(chave);
            if (it == m_escritas.end()) {
                QStringList cols, marcas;
                for (int i : base.colunas)
                    if (!(m_buffer[size_t(i)].isNull() && !m_alterado[size_t(i)])) {
                        cols << citaNome(m_cols[size_t(i)].coluna);
                        marcas << QStringLiteral("?%1").arg(cols.size());
                    }
                // Columns that are NULL and unchanged are left out so the store applies its own
                // defaults; when none are left, DEFAULT VALUES is used.
                const QString sql = cols.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_db->qualifica(base.info->nome))
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_db->qualifica(base.info->nome), cols.join(u','), marcas.join(u','));
                it = m_escritas.emplace(chave, m_db->con().prepara(sql)).first;
            }
            Comando &c = it->second;
            int p = 1;
            for (int i : base.colunas)
                if (!(m_buffer[size_t(i)].isNull() && !m_alterado[size_t(i)]))
                    c.liga(p++, m_buffer[size_t(i)]);
            try {
                c.executa();
            } catch (...) {
                c.reinicia();
                throw;
            }
            // The identity is read right after each insert, before the next table's insert can
            // replace it.
            identidades[size_t(b)] = m_db->con().ultimaIdentidade();
        }
    });
    // A table-type recordset only records the new identity for LastModified; its cursor stays
    // where it was.
    if (m_tipo == dbOpenTable) {
        m_ultimaModificada = identidades[0];
        return;
    }
    // The new row joins the end of the dynaset, held in memory; the current row stays.
    const long n = total();
    const size_t l = m_linhas.adiciona();
    Celula *linha = m_linhas.linha(l);
    for (size_t b = 0; b < m_bases.size(); ++b)
        if (std::find(alvos.begin(), alvos.end(), int(b)) != alvos.end()) {
            // Only tables that received a row get an identity cell; the others keep the new cell's
            // initial value.
            linha[m_bases[b].colunaIdentidade].tipo = Celula::Inteiro;
            linha[m_bases[b].colunaIdentidade].inteiro = identidades[b];
        }
    for (size_t i = 0; i < m_cols.size(); ++i) {
        Celula c;
        celulaDoValor(m_buffer[i], c, m_linhas);
        m_linhas.linha(l)[m_ocultas + int(i)] = c;
    }
    m_excluida.push_back(0);
    ++m_validas;
    if (m_validas == 1) {
        // A dynaset that was empty stands before its new first row until a move.
        m_pos = -1;
        m_bof = true;
        m_eof = false;
    } else if (m_eof && m_pos >= n) {
        m_pos = total();
    }
    // The new row's bookmark is its position, the old total n.
    m_ultimaModificada = Bookmark(n);
}

void RecordsetImpl::regrava()
{
    const LinhaRef linha = linhaAtual();
    const Celula *atual = linha.celulas;
    std::vector<int> alvos;
    // Only tables with at least one changed column are written.
    for (size_t b = 0; b < m_bases.size(); ++b)
        for (int i : m_bases[b].colunas)
            if (m_alterado[size_t(i)]) {
                alvos.push_back(int(b));
                break;
            }
    emPontoDeSalvamento(alvos.size() > 1, [&] {
        for (int b : alvos) {
            const BaseRs &base = m_bases[size_t(b)];
            const std::int64_t identidade = atual[base.colunaIdentidade].inteiro;
            const QString tabela = m_db->qualifica(base.info->nome);
            // Optimistic locking: the stored row must still be what Edit read.
            {
                QStringList cols;
                for (int i : base.colunas)
                    cols << citaNome(m_cols[size_t(i)].coluna);
                // The lock clause from the connection is added to this read, which compares each
                // stored column with the copy made at Edit. A vanished row raises
                // ErrRegistroExcluido, and any difference raises ErrConcorrencia before anything
                // is written.
                Comando r = m_db->con().prepara(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                                    .arg(cols.join(u','), tabela, m_db->con().identidadeDaLinha())
                                                + m_db->con().bloqueioParaGravar());
                r.ligaInteiro(1, identidade);
                if (!r.passo())
                    lanca(ErrRegistroExcluido);
                Linhas agora(int(base.colunas.size()));
                agora.adiciona();
                r.copia(agora, 0, 0, int(base.colunas.size()));
                for (size_t k = 0; k < base.colunas.size(); ++k)
                    if (!celulasIguais(agora.linha(0)[k], agora, m_original.linha(0)[m_ocultas + base.colunas[k]], m_original))
                        lanca(ErrConcorrencia);
            }
            std::string chave(1, char('a' + b));
            QStringList sets;
            for (int i : base.colunas) {
                chave += m_alterado[size_t(i)] ? '1' : '0';
                if (m_alterado[size_t(i)])
                    sets << citaNome(m_cols[size_t(i)].coluna) + QStringLiteral(" = ?%1").arg(sets.size() + 1);
            }
            auto it = m_escritas.find(chave);
            if (it == m_escritas.end()) {
                // The identity goes in the parameter after the changed columns: two changed
                // columns give "SET a = ?1,b = ?2 WHERE <identity> = ?3".
                const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                        .arg(tabela, sets.join(u','), m_db->con().identidadeDaLinha(), QString::number(sets.size() + 1));
                it = m_escritas.emplace(chave, m_db->con().prepara(sql)).first;
            }
            Comando &c = it->second;
            int p = 1;
            for (int i : base.colunas)
                if (m_alterado[size_t(i)])
                    c.liga(p++, m_buffer[size_t(i)]);
            c.ligaInteiro(p, identidade);
            try {
                c.executa();
            } catch (...) {
                c.reinicia();
                throw;
            }
        }
    });
    if (m_tipo == dbOpenTable) {
        m_ultimaModificada = atual[0].inteiro;
        m_cPorIdentidade.ligaInteiro(1, atual[0].inteiro);
        // The written row is read back by identity, so the current row shows the values as stored.
        leTabela(m_cPorIdentidade);
        return;
    }
    // The cached row, in a block or in memory, takes the converted values so the dynaset shows the
    // change without a re-read.
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_alterado[i]) {
            Celula c;
            celulaDoValor(m_buffer[i], c, *linha.dono);
            linha.celulas[m_ocultas + int(i)] = c;
        }
    m_ultimaModificada = m_pos;
}

void RecordsetImpl::exclui()
{
    verificaAtualizavel();
    const Celula *atual = linhaAtual().celulas;
    // Only a recordset over one table can delete, since a joined row would need a choice of table.
    if (m_bases.size() != 1)
        lanca(ErrNaoSuportada);
    cancelaEdicao();
    Comando c = m_db->con().prepara(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                         .arg(m_db->qualifica(m_bases[0].info->nome), m_db->con().identidadeDaLinha()));
    c.ligaInteiro(1, atual[m_bases[0].colunaIdentidade].inteiro);
    c.executa();
    if (m_tipo == dbOpenTable) {
        m_linhaValida = false;
        return;
    }
    // The row is only marked: positions and bookmarks of other rows stay put, and the current
    // position now has no row until a move.
    m_excluida[size_t(m_pos)] = 1;
    --m_validas;
}

} // namespace detail

// ---- the handle ---------------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::Recordset(std::shared_ptr<RecordsetImpl> dados) : d(std::move(dados)) {}

// An unset handle raises ErrObjetoInvalido through the free lanca, which has no engine list to
// record into.
static RecordsetImpl &rs(const std::shared_ptr<RecordsetImpl> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    return *d;
}

// Unlike the other members, IsValid never raises: it reports false for an unset or closed handle.
bool Recordset::IsValid() const { return d && d->aberto(); }
QString Recordset::Name() const { return rs(d).origem(); }
Database Recordset::Parent() const { return Database(rs(d).db()); }
int Recordset::Type() const { return rs(d).tipo(); }
bool Recordset::Updatable() const { return rs(d).atualizavel(); }
bool Recordset::Bof() const { rs(d).verificaAberto(); return d->bof(); }
bool Recordset::Eof() const { rs(d).verificaAberto(); return d->eof(); }
void Recordset::MoveFirst() { rs(d).moveFirst(); }
void Recordset::MoveLast() { rs(d).moveLast(); }
void Recordset::MoveNext() { rs(d).moveNext(); }
void Recordset::MovePrevious() { rs(d).movePrevious(); }
void Recordset::Move(long linhas) { rs(d).move(linhas); }
long Recordset::RecordCount() const { return rs(d).contagem(); }
long Recordset::AbsolutePosition() const { return rs(d).posicaoAbsoluta(); }
void Recordset::SetAbsolutePosition(long posicao) { rs(d).definePosicaoAbsoluta(posicao); }
Bookmark Recordset::GetBookmark() const { return rs(d).marcador(); }
void Recordset::SetBookmark(Bookmark marca) { rs(d).defineMarcador(marca); }
Bookmark Recordset::LastModified() const
{
    // A negative value means no row has been added or changed through this recordset, which raises
    // ErrSemRegistroCorrente.
    if (rs(d).ultimaModificada() < 0)
        d->lanca(ErrSemRegistroCorrente);
    return d->ultimaModificada();
}

Collection<Field> Recordset::Fields() const
{
    auto &r = rs(d);
    r.verificaAberto();
    // The field list is read-only (Append and Delete raise ErrOperacaoInvalida) and keeps the
    // recordset alive through d.
    return Collection<Field>(std::make_shared<FonteLista<Field>>(d, &r.db()->erros(), const_cast<std::vector<Field> *>(&r.campos()), ErrOperacaoInvalida));
}

Field Recordset::operator[](const QString &nome) const
{
    // FieldIndex raises on an unset or closed handle; an unknown name raises with that name.
    const int i = FieldIndex(nome);
    if (i < 0)
        d->lanca(ErrItemNaoEncontrado, nome);
    return d->campos()[size_t(i)];
}

Field Recordset::operator[](int posicao) const
{
    rs(d).verificaAberto();
    if (posicao < 0 || size_t(posicao) >= d->campos().size())
        d->lanca(ErrItemNaoEncontrado);
    return d->campos()[size_t(posicao)];
}

int Recordset::FieldIndex(const QString &nome) const
{
    rs(d).verificaAberto();
    return d->indiceCampo(nome);
}

rt::Variant Recordset::Value(const QString &nome) const
{
    const int i = FieldIndex(nome);
    if (i < 0)
        d->lanca(ErrItemNaoEncontrado, nome);
    return d->valor(i);
}
rt::Variant Recordset::Value(int posicao) const { return rs(d).valor(posicao); }

void Recordset::SetValue(const QString &nome, const rt::Variant &valor)
{
    const int i = FieldIndex(nome);
    if (i < 0)
        d->lanca(ErrItemNaoEncontrado, nome);
    d->defineValor(i, valor);
}
void Recordset::SetValue(int posicao, const rt::Variant &valor) { rs(d).defineValor(posicao, valor); }

void Recordset::AddNew() { rs(d).addNew(); }
void Recordset::Edit() { rs(d).edit(); }
void Recordset::Update() { rs(d).update(); }
void Recordset::CancelUpdate() { rs(d).cancelUpdate(); }
void Recordset::Delete() { rs(d).exclui(); }
int Recordset::EditMode() const { return rs(d).modo(); }
bool Recordset::LockEdits() const { return rs(d).lockEdits; }
void Recordset::SetLockEdits(bool pessimista) { rs(d).lockEdits = pessimista; }

QString Recordset::Index() const { return rs(d).indice(); }
void Recordset::SetIndex(const QString &nome) { rs(d).defineIndice(nome); }
void Recordset::Seek(const QString &comparacao, const std::vector<rt::Variant> &chaves) { rs(d).seek(comparacao, chaves); }
void Recordset::Seek(const QString &comparacao, const rt::Variant &chave1) { rs(d).seek(comparacao, {chave1}); }
void Recordset::Seek(const QString &comparacao, const rt::Variant &chave1, const rt::Variant &chave2)
{
    rs(d).seek(comparacao, {chave1, chave2});
}

void Recordset::FindFirst(const QString &criterio) { rs(d).find(RecordsetImpl::Primeiro, criterio); }
void Recordset::FindLast(const QString &criterio) { rs(d).find(RecordsetImpl::Ultimo, criterio); }
void Recordset::FindNext(const QString &criterio) { rs(d).find(RecordsetImpl::Proximo, criterio); }
void Recordset::FindPrevious(const QString &criterio) { rs(d).find(RecordsetImpl::Anterior, criterio); }
bool Recordset::NoMatch() const { return rs(d).semCorrespondencia(); }

void Recordset::Requery() { rs(d).requery(); }

// Opens a new recordset on the same origin, so it reads the store as it is now and shares no rows
// with this one. Table type can be asked for only from a table-type recordset.
Recordset Recordset::OpenRecordset(int tipo, int opcoes) const
{
    auto &r = rs(d);
    r.verificaAberto();
    if (tipo == dbOpenTable && r.tipo() != dbOpenTable)
        r.lanca(ErrOperacaoInvalida);
    return Recordset(RecordsetImpl::abre(r.db(), r.origem(), tipo, opcoes));
}

void Recordset::Close()
{
    // Closing an unset handle does nothing.
    if (d)
        d->fecha();
}

} // namespace faturon::dao
