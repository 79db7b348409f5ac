// What the layer knows of each database's tables, and the schema operations. Field types and
// sizes are the columns' declared types; what the store cannot say (validation, empty-text and
// required rules, default expressions, relations) is kept in the database's own catalogue tables
// dao_campos and dao_relacoes, and enforced by triggers.

#include "faturon/dao/dao_p.h"

#include <QRandomGenerator>

namespace faturon::dao::detail {

namespace {

// Joins a relation's column lists into one text cell of dao_relacoes (criaRelacao, renomeiaCampo)
// and splits them back in relacoes(). For example, ["Codigo","Ano"] is stored as "Codigo", a tab,
// then "Ano". Both sides must use this same character.
const QChar SeparadorLista = u'\t';

// Names of tables, fields, indexes and relations are compared through this throughout the file.
// Because the comparison ignores case, "Clientes" and "CLIENTES" name the same object.
bool textoComLetras(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// m_tabelas holds structures valid for one schema version only. When the connection reports a
// number other than the one last seen, every cached table is dropped, so the next tabela() reads
// the store again.
void DatabaseImpl::verificaVersao()
{
    const std::int64_t v = con().versaoEsquema(esquema);
    if (v != m_versao) {
        m_tabelas.clear();
        m_versao = v;
    }
}

// A database that has never had an extra property or relation written has no dao_campos. Readers
// then rely only on the columns' declared types.
bool DatabaseImpl::temCatalogo() { return con().existeTabela(esquema, QStringLiteral("dao_campos")); }

// The catalogue is created lazily, on the first write that needs it. verificaEscrita runs first,
// so a database without write access gains no tables.
void DatabaseImpl::garanteCatalogo()
{
    verificaEscrita();
    if (!temCatalogo())
        con().executa(con().ddlCatalogo(esquema));
}

// Returns the cached structure under the lower-cased name, or null when the store has no such
// table. On a miss it reads the store's columns, gives them default attributes, overlays the
// catalogue rows, computes default values, keeps only the layer's indexes and caches the result.
std::shared_ptr<const InfoTabela> DatabaseImpl::tabela(const QString &nome)
{
    verificaAberto();
    verificaVersao();
    const QString chave = nome.toLower();
    if (auto it = m_tabelas.constFind(chave); it != m_tabelas.constEnd())
        return *it;
    std::shared_ptr<InfoTabela> info = con().estruturaTabela(esquema, nome);
    if (!info)
        return nullptr;
    for (InfoCampo &f : info->campos)
        f.atributos = f.chaveDaLinha ? dbAutoIncrField | dbFixedField : tipoTexto(f.tipo) ? dbVariableField : dbFixedField;
    if (temCatalogo()) {
        Comando c = con().prepara(QStringLiteral("SELECT campo, atributos, regra, texto_regra, permite_vazio, requerido, padrao, posicao "
                                                 "FROM %1.dao_campos WHERE tabela = ?1").arg(citaNome(esquema)));
        c.ligaTexto(1, info->nome);
        while (c.passo()) {
            const int k = info->campo(c.valor(0).toString());
            // Catalogue rows for columns the store no longer has are ignored.
            if (k < 0)
                continue;
            InfoCampo &f = info->campos[size_t(k)];
            // Stored attributes replace the defaults, but the auto-number bit is added back for
            // the row-identity column whatever the row says.
            f.atributos = int(c.inteiro(1)) | (f.chaveDaLinha ? dbAutoIncrField : 0);
            // A Null cell reads as an empty string, and gravaCatalogo writes an empty string as
            // Null, so empty values survive the round trip.
            f.regra = c.tipo(2) == Celula::Nulo ? QString() : c.valor(2).toString();
            f.textoRegra = c.tipo(3) == Celula::Nulo ? QString() : c.valor(3).toString();
            f.permiteVazio = c.inteiro(4) != 0;
            f.requerido = c.inteiro(5) != 0;
            f.padrao = c.tipo(6) == Celula::Nulo ? QString() : c.valor(6).toString();
            f.posicao = int(c.inteiro(7));
        }
    }
    // This runs after the overlay because padrao comes only from the catalogue. A table without
    // catalogue rows computes its defaults from empty text.
    for (InfoCampo &f : info->campos)
        f.valorPadrao = valorPadraoDe(f.padrao, f.tipo);
    // The layer names its indexes "P|name|tag" (primary), "U|..." (unique), "I|..."; the store's
    // own are left out.
    std::erase_if(info->indices, [](InfoIndice &ix) {
        // For example, "P|PrimaryKey|k3x9" yields the name PrimaryKey, primary and unique; "U|..."
        // is unique only; "I|..." is neither. Names without exactly three parts are dropped.
        // criaIndice refuses '|' in a user name, which keeps the count at three.
        const QStringList partes = ix.nomeInterno.split(u'|');
        if (partes.size() != 3)
            return true;
        ix.nome = partes[1];
        ix.primario = partes[0] == QLatin1String("P");
        ix.unico = ix.primario || partes[0] == QLatin1String("U");
        return false;
    });
    // Entries stay cached until verificaVersao sees a new version or a schema change clears the
    // map.
    m_tabelas.insert(chave, info);
    return info;
}

// Behaves like tabela(), but raises ErrTabelaDesconhecida instead of returning null.
std::shared_ptr<const InfoTabela> DatabaseImpl::tabelaOuErro(const QString &nome)
{
    auto t = tabela(nome);
    if (!t)
        lanca(ErrTabelaDesconhecida, nome);
    return t;
}

QStringList DatabaseImpl::nomesTabelas()
{
    verificaAberto();
    QStringList r = con().nomesTabelas(esquema);
    // startsWith is case-sensitive here, so only names beginning with lower-case "dao_" are
    // hidden.
    r.removeIf([](const QString &nome) { return nome.startsWith(QLatin1String("dao_")); }); // the layer's catalogue
    return r;
}

// Reads dao_relacoes afresh on every call, with no cache, ordered by name. It returns an empty
// vector when the catalogue does not exist.
std::vector<InfoRelacao> DatabaseImpl::relacoes()
{
    verificaAberto();
    std::vector<InfoRelacao> r;
    if (!temCatalogo())
        return r;
    Comando c = con().prepara(QStringLiteral("SELECT nome, tabela, estrangeira, atributos, campos, estrangeiros FROM %1.dao_relacoes ORDER BY nome")
                                  .arg(citaNome(esquema)));
    while (c.passo()) {
        InfoRelacao i;
        i.nome = c.valor(0).toString();
        i.tabela = c.valor(1).toString();
        i.estrangeira = c.valor(2).toString();
        i.atributos = int(c.inteiro(3));
        i.campos = c.valor(4).toString().split(SeparadorLista);
        i.estrangeiros = c.valor(5).toString().split(SeparadorLista);
        r.push_back(i);
    }
    return r;
}

// A linear, case-insensitive search over relacoes(). It raises ErrItemNaoEncontrado when no name
// matches.
InfoRelacao DatabaseImpl::relacao(const QString &nome)
{
    for (const InfoRelacao &r : relacoes())
        if (textoComLetras(r.nome, nome))
            return r;
    lanca(ErrItemNaoEncontrado, nome);
}

// Runs a schema change as one unit: all of it or nothing, inside or outside a transaction.
template <class F>
void DatabaseImpl::atomico(F f)
{
    // A savepoint is used because it works both inside an open transaction and outside one.
    // invalidaEsquema runs on both paths, since the lambda may have cached structures that the
    // rollback or the committed change leaves stale.
    verificaEscrita();
    con().executa(QStringLiteral("SAVEPOINT dao_esquema"));
    try {
        f();
    } catch (...) {
        invalidaEsquema();
        // ROLLBACK TO undoes the work but keeps the savepoint open. RELEASE then removes it, so
        // the exception leaves no savepoint behind.
        con().executa(QStringLiteral("ROLLBACK TO dao_esquema; RELEASE dao_esquema"));
        throw;
    }
    con().executa(QStringLiteral("RELEASE dao_esquema"));
    invalidaEsquema();
}

namespace {

// Replaces one column's catalogue row by deleting it and inserting it again. The same call
// therefore serves new columns and property changes. Empty texts are bound as Null.
void gravaCatalogo(Conexao &con, const QString &esquema, const QString &tabela, const InfoCampo &f)
{
    {
        // The inner block ends the DELETE's Comando before the INSERT is prepared.
        Comando antes = con.prepara(QStringLiteral("DELETE FROM %1.dao_campos WHERE tabela = ?1 AND campo = ?2").arg(citaNome(esquema)));
        antes.ligaTexto(1, tabela);
        antes.ligaTexto(2, f.nome);
        antes.executa();
    }
    Comando c = con.prepara(QStringLiteral("INSERT INTO %1.dao_campos(tabela, campo, atributos, regra, texto_regra, "
                                           "permite_vazio, requerido, padrao, posicao) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                                .arg(citaNome(esquema)));
    c.ligaTexto(1, tabela);
    c.ligaTexto(2, f.nome);
    c.ligaInteiro(3, f.atributos);
    c.liga(4, f.regra.isEmpty() ? rt::Variant::null() : rt::Variant(f.regra));
    c.liga(5, f.textoRegra.isEmpty() ? rt::Variant::null() : rt::Variant(f.textoRegra));
    c.ligaInteiro(6, f.permiteVazio ? 1 : 0);
    c.ligaInteiro(7, f.requerido ? 1 : 0);
    c.liga(8, f.padrao.isEmpty() ? rt::Variant::null() : rt::Variant(f.padrao));
    c.ligaInteiro(9, f.posicao);
    c.executa();
}

// Size rule: a text field (10) keeps its size, or 50 when the size is zero or negative; every
// other type takes tamanhoPadrao. For example, text with 0 becomes 50, and text with 30 stays 30.
InfoCampo infoDe(const FieldData &f)
{
    InfoCampo c;
    c.nome = f.nome;
    c.tipo = f.tipo;
    c.tamanho = f.tipo == 10 ? (f.tamanho > 0 ? f.tamanho : 50) : tamanhoPadrao(f.tipo);
    c.atributos = f.atributos;
    c.posicao = f.posicao;
    c.regra = f.regra;
    c.textoRegra = f.textoRegra;
    c.padrao = f.padrao;
    c.permiteVazio = f.permiteVazio;
    c.requerido = f.requerido;
    c.valorPadrao = valorPadraoDe(f.padrao, f.tipo);
    return c;
}

void verificaTipo(const FieldData &f)
{
    static const int tipos[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 22};
    if (std::find(std::begin(tipos), std::end(tipos), f.tipo) == std::end(tipos))
        lanca(3259, f.nome);
    if (f.nome.trimmed().isEmpty())
        lanca(3264, f.nome);
    if (f.tipo == 10 && (f.tamanho < 0 || f.tamanho > 255))
        lanca(ErrOperacaoInvalida);
}

// Statements run in order. The first one that throws stops the rest, and inside atomico that rolls
// back the whole change.
void executaTodos(Conexao &con, const QStringList &sqls)
{
    for (const QString &s : sqls)
        con.executa(s);
}

} // namespace

// The cache is cleared first, so tabelaOuErro reads the structure as changed inside the current
// savepoint, catalogue rows included. Callers therefore run this after their catalogue writes.
void DatabaseImpl::reconstroiGatilhos(const QString &nome)
{
    m_tabelas.clear();
    executaTodos(con(), con().ddlGatilhosValidacao(esquema, *tabelaOuErro(nome)));
}

// Every check (not yet appended, name present and new, at least one field, each type valid, no
// duplicate names) runs before any write, so a refused definition leaves nothing behind. The
// writes then happen in one atomico, and the TableDef and its fields are bound only after it
// succeeds.
void DatabaseImpl::criaTabela(TableDefData &td)
{
    verificaEscrita();
    if (td.anexada)
        lanca(ErrObjetoJaNaColecao, td.nome);
    if (td.nome.trimmed().isEmpty())
        lanca(ErrOperacaoInvalida);
    if (tabela(td.nome))
        lanca(ErrTabelaExiste, td.nome);
    if (td.campos.empty())
        lanca(3264, td.nome);
    std::vector<InfoCampo> campos;
    for (const Field &f : td.campos) {
        registrando([&] { verificaTipo(*f.data()); });
        for (const InfoCampo &outro : campos)
            if (textoComLetras(outro.nome, f.Name()))
                lanca(3191, f.Name());
        campos.push_back(infoDe(*f.data()));
        // Positions follow the order of td.campos, starting at 0.
        campos.back().posicao = int(campos.size()) - 1;
    }
    atomico([&] {
        garanteCatalogo();
        QStringList defs;
        bool temChaveDaLinha = false;
        for (InfoCampo &c : campos) {
            // The first automatic number is the row identity: the store numbers it.
            const bool chave = !temChaveDaLinha && (c.atributos & dbAutoIncrField) && c.tipo == 4;
            temChaveDaLinha = temChaveDaLinha || chave;
            defs << con().ddlColuna(c, chave);
        }
        con().executa(con().ddlTabela(qualifica(td.nome), defs));
        for (const InfoCampo &c : campos)
            gravaCatalogo(con(), esquema, td.nome, c);
        // Indexes are created after the catalogue rows because criaIndice rebuilds triggers from
        // the stored structure. Its own atomico nests a second savepoint of the same name inside
        // this one.
        for (const Index &ix : td.indices)
            criaIndice(td.nome, *ix.data());
        reconstroiGatilhos(td.nome);
    });
    // Set only after the change is released, so a failure leaves the definition free to be
    // appended again.
    td.anexada = true;
    for (const Field &f : td.campos) {
        f.data()->db = shared_from_this();
        f.data()->tabela = td.nome;
    }
}

// Refused with 3303 while any relation names the table on either side. Otherwise the table and its
// catalogue rows go in one atomico.
void DatabaseImpl::excluiTabela(const QString &nome)
{
    auto info = tabela(nome);
    if (!info)
        lanca(ErrItemNaoEncontrado, nome);
    for (const InfoRelacao &r : relacoes())
        if (textoComLetras(r.tabela, info->nome) || textoComLetras(r.estrangeira, info->nome))
            lanca(3303, info->nome);
    atomico([&] {
        con().executa(QStringLiteral("DROP TABLE ") + qualifica(info->nome));
        if (temCatalogo()) {
            Comando c = con().prepara(QStringLiteral("DELETE FROM %1.dao_campos WHERE tabela = ?1").arg(citaNome(esquema)));
            c.ligaTexto(1, info->nome);
            c.executa();
        }
    });
}

void DatabaseImpl::renomeiaTabela(const QString &antigo, const QString &novo)
{
    auto info = tabelaOuErro(antigo);
    if (novo.trimmed().isEmpty())
        lanca(ErrOperacaoInvalida);
    // Renaming to the same name in another case skips the existence check, since tabela() would
    // find the table itself.
    if (!textoComLetras(antigo, novo) && tabela(novo))
        lanca(ErrTabelaExiste, novo);
    atomico([&] {
        // Validation triggers are dropped under the old name before the rename and rebuilt under
        // the new one. The field rows and both sides of relation rows are moved to the new name.
        executaTodos(con(), con().ddlRemoveGatilhosValidacao(esquema, info->nome));
        con().executa(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qualifica(info->nome), citaNome(novo)));
        if (temCatalogo()) {
            const QString e = citaNome(esquema);
            for (const QString &sql : {QStringLiteral("UPDATE %1.dao_campos SET tabela = ?2 WHERE tabela = ?1"),
                                       QStringLiteral("UPDATE %1.dao_relacoes SET tabela = ?2 WHERE tabela = ?1"),
                                       QStringLiteral("UPDATE %1.dao_relacoes SET estrangeira = ?2 WHERE estrangeira = ?1")}) {
                Comando c = con().prepara(sql.arg(e));
                c.ligaTexto(1, info->nome);
                c.ligaTexto(2, novo);
                c.executa();
            }
        }
        reconstroiGatilhos(novo);
    });
}

// The new column goes last (posicao equals the current column count) and is never the row key.
// FieldData is bound only after the change succeeds.
void DatabaseImpl::adicionaCampo(const QString &nomeTabela, FieldData &f)
{
    verificaEscrita();
    auto info = tabelaOuErro(nomeTabela);
    registrando([&] { verificaTipo(f); });
    if (info->campo(f.nome) >= 0)
        lanca(3191, f.nome);
    InfoCampo c = infoDe(f);
    c.posicao = int(info->campos.size());
    atomico([&] {
        garanteCatalogo();
        con().executa(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(qualifica(info->nome), con().ddlColuna(c, false)));
        gravaCatalogo(con(), esquema, info->nome, c);
        reconstroiGatilhos(info->nome);
    });
    f.db = shared_from_this();
    f.tabela = info->nome;
    f.posicao = c.posicao;
}

void DatabaseImpl::excluiCampo(const QString &nomeTabela, const QString &campo)
{
    verificaEscrita();
    auto info = tabelaOuErro(nomeTabela);
    const int k = info->campo(campo);
    if (k < 0)
        lanca(ErrItemNaoEncontrado, campo);
    // The stored spelling is used from here on, so the column name is found whatever case the
    // caller used.
    const QString nome = info->campos[size_t(k)].nome;
    // Refused when the column belongs to any layer index or to any relation on its table's side,
    // or when it is the row identity.
    for (const InfoIndice &ix : info->indices)
        if (ix.campos.contains(nome, Qt::CaseInsensitive))
            lanca(ErrCampoParteDeIndice);
    for (const InfoRelacao &r : relacoes())
        if ((textoComLetras(r.tabela, info->nome) && r.campos.contains(nome, Qt::CaseInsensitive))
            || (textoComLetras(r.estrangeira, info->nome) && r.estrangeiros.contains(nome, Qt::CaseInsensitive)))
            lanca(3303, nome);
    if (info->campos[size_t(k)].chaveDaLinha)
        lanca(ErrCampoParteDeIndice);
    atomico([&] {
        // Triggers are removed before the DROP COLUMN, then rebuilt for the remaining columns.
        executaTodos(con(), con().ddlRemoveGatilhosValidacao(esquema, info->nome));
        con().executa(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qualifica(info->nome), citaNome(nome)));
        if (temCatalogo()) {
            Comando c = con().prepara(QStringLiteral("DELETE FROM %1.dao_campos WHERE tabela = ?1 AND campo = ?2").arg(citaNome(esquema)));
            c.ligaTexto(1, info->nome);
            c.ligaTexto(2, nome);
            c.executa();
        }
        reconstroiGatilhos(info->nome);
    });
}

void DatabaseImpl::renomeiaCampo(const QString &nomeTabela, const QString &antigo, const QString &novo)
{
    verificaEscrita();
    auto info = tabelaOuErro(nomeTabela);
    if (info->campo(antigo) < 0)
        lanca(ErrItemNaoEncontrado, antigo);
    if (novo.trimmed().isEmpty())
        lanca(ErrOperacaoInvalida);
    if (!textoComLetras(antigo, novo) && info->campo(novo) >= 0)
        lanca(3191, novo);
    atomico([&] {
        executaTodos(con(), con().ddlRemoveGatilhosValidacao(esquema, info->nome));
        con().executa(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(qualifica(info->nome), citaNome(antigo), citaNome(novo)));
        if (temCatalogo()) {
            Comando c = con().prepara(QStringLiteral("UPDATE %1.dao_campos SET campo = ?3 WHERE tabela = ?1 AND campo = ?2").arg(citaNome(esquema)));
            c.ligaTexto(1, info->nome);
            c.ligaTexto(2, antigo);
            c.ligaTexto(3, novo);
            c.executa();
            // Every relation row is rewritten, but names are replaced only on the side that
            // belongs to this table. Renaming Codigo to Id in Clientes turns a relation
            // Clientes.Codigo → Pedidos.Cliente into campos ["Id"], leaving estrangeiros as it
            // was.
            for (InfoRelacao r : relacoes()) {
                auto troca = [&](QStringList &l) {
                    for (QString &x : l)
                        if (textoComLetras(x, antigo))
                            x = novo;
                };
                if (textoComLetras(r.tabela, info->nome))
                    troca(r.campos);
                if (textoComLetras(r.estrangeira, info->nome))
                    troca(r.estrangeiros);
                Comando u = con().prepara(QStringLiteral("UPDATE %1.dao_relacoes SET campos = ?2, estrangeiros = ?3 WHERE nome = ?1").arg(citaNome(esquema)));
                u.ligaTexto(1, r.nome);
                u.ligaTexto(2, r.campos.join(SeparadorLista));
                u.ligaTexto(3, r.estrangeiros.join(SeparadorLista));
                u.executa();
            }
        }
        reconstroiGatilhos(info->nome);
    });
}

// Changes only catalogue properties (rule, rule text, empty, required, default, position). Type,
// size and attributes keep their cached values, and the column itself is not altered.
void DatabaseImpl::gravaPropriedades(const QString &nomeTabela, const FieldData &f)
{
    auto info = tabelaOuErro(nomeTabela);
    const int k = info->campo(f.nome);
    if (k < 0)
        lanca(ErrItemNaoEncontrado, f.nome);
    InfoCampo c = info->campos[size_t(k)];
    c.regra = f.regra;
    c.textoRegra = f.textoRegra;
    c.permiteVazio = f.permiteVazio;
    c.requerido = f.requerido;
    c.padrao = f.padrao;
    c.posicao = f.posicao;
    atomico([&] {
        garanteCatalogo();
        gravaCatalogo(con(), esquema, info->nome, c);
        reconstroiGatilhos(info->nome);
    });
}

void DatabaseImpl::criaIndice(const QString &nomeTabela, IndexData &ix)
{
    verificaEscrita();
    auto info = tabelaOuErro(nomeTabela);
    // '|' is refused because the name is embedded in the internal "kind|name|tag" that tabela()
    // splits.
    if (ix.nome.trimmed().isEmpty() || ix.nome.contains(u'|'))
        lanca(ErrOperacaoInvalida);
    if (info->indice(ix.nome))
        lanca(ErrObjetoExiste, ix.nome);
    if (ix.campos.empty())
        lanca(3264, ix.nome);
    QStringList cols;
    for (const Field &f : ix.campos) {
        const int k = info->campo(f.Name());
        if (k < 0)
            lanca(ErrItemNaoEncontrado, f.Name());
        cols << info->campos[size_t(k)].nome;
    }
    // The tag is a random 64-bit number in base 36, so indexes with the same user name on
    // different tables get distinct store names. For example, primary "PrimaryKey" becomes
    // "P|PrimaryKey|" followed by that tag.
    const QString interno = QStringLiteral("%1|%2|%3")
                                .arg(ix.primario ? QStringLiteral("P") : ix.unico ? QStringLiteral("U") : QStringLiteral("I"), ix.nome,
                                     QString::number(QRandomGenerator::global()->generate64(), 36));
    atomico([&] {
        // Primary and unique indexes are both created as unique.
        con().executa(con().ddlIndice(esquema, interno, info->nome, cols, ix.primario || ix.unico));
        reconstroiGatilhos(info->nome);
    });
    ix.db = shared_from_this();
    ix.tabela = info->nome;
}

// Looks the index up by its user name, then drops it by the internal name it was stored under.
void DatabaseImpl::excluiIndice(const QString &nomeTabela, const QString &nome)
{
    verificaEscrita();
    auto info = tabelaOuErro(nomeTabela);
    const InfoIndice *ix = info->indice(nome);
    if (!ix)
        lanca(ErrItemNaoEncontrado, nome);
    const QString interno = ix->nomeInterno;
    atomico([&] {
        con().executa(con().ddlRemoveIndice(esquema, interno));
        reconstroiGatilhos(info->nome);
    });
}

// Checks the name, its uniqueness, both tables and every Name/ForeignName pair before any write.
// It stores the tables' own spellings, then writes the catalogue row and the relation triggers in
// one atomico.
void DatabaseImpl::criaRelacao(RelationData &r)
{
    verificaEscrita();
    if (r.anexada)
        lanca(ErrObjetoJaNaColecao, r.nome);
    if (r.nome.trimmed().isEmpty() || r.nome.contains(u'|'))
        lanca(ErrOperacaoInvalida);
    for (const InfoRelacao &x : relacoes())
        if (textoComLetras(x.nome, r.nome))
            lanca(ErrObjetoExiste, r.nome);
    auto p = tabelaOuErro(r.tabela);
    auto f = tabelaOuErro(r.estrangeira);
    if (r.campos.empty())
        lanca(3264, r.nome);
    InfoRelacao i;
    i.nome = r.nome;
    i.tabela = p->nome;
    i.estrangeira = f->nome;
    i.atributos = r.atributos;
    for (const Field &c : r.campos) {
        const int kp = p->campo(c.Name());
        const int kf = f->campo(c.ForeignName());
        if (kp < 0 || kf < 0)
            lanca(ErrItemNaoEncontrado, kp < 0 ? c.Name() : c.ForeignName());
        i.campos << p->campos[size_t(kp)].nome;
        i.estrangeiros << f->campos[size_t(kf)].nome;
    }
    atomico([&] {
        garanteCatalogo();
        Comando c = con().prepara(QStringLiteral("INSERT INTO %1.dao_relacoes(nome, tabela, estrangeira, atributos, campos, estrangeiros) "
                                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6)").arg(citaNome(esquema)));
        c.ligaTexto(1, i.nome);
        c.ligaTexto(2, i.tabela);
        c.ligaTexto(3, i.estrangeira);
        c.ligaInteiro(4, i.atributos);
        c.ligaTexto(5, i.campos.join(SeparadorLista));
        c.ligaTexto(6, i.estrangeiros.join(SeparadorLista));
        c.executa();
        executaTodos(con(), con().ddlGatilhosRelacao(esquema, i));
    });
    r.anexada = true;
    r.db = shared_from_this();
}

void DatabaseImpl::excluiRelacao(const QString &nome)
{
    verificaEscrita();
    const InfoRelacao r = relacao(nome);
    atomico([&] {
        // The relation's triggers are dropped before its catalogue row is deleted.
        executaTodos(con(), con().ddlRemoveGatilhosRelacao(esquema, r.nome));
        Comando c = con().prepara(QStringLiteral("DELETE FROM %1.dao_relacoes WHERE nome = ?1").arg(citaNome(esquema)));
        c.ligaTexto(1, r.nome);
        c.executa();
    });
}

} // namespace faturon::dao::detail
