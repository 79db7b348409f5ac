// Copying a database onto another store, and writing rows with their automatic numbers given.

#include "faturon/dao/dao_copia.h"

#include "faturon/dao/dao_p.h"

namespace faturon::dao {

using namespace detail;

namespace {

// Gives the live database behind a handle. A handle with no database raises ErrObjetoInvalido, and
// so does a database already closed, through verificaAberto.
DatabaseImpl &aberta(const Database &db)
{
    if (!db.impl())
        lanca(ErrObjetoInvalido);
    db.impl()->verificaAberto();
    return *db.impl();
}

// How often a long table reports its progress.
constexpr long LinhasPorAviso = 5000;

// Rebuilds one source table's definition on `destino`. Each field is created with its attributes,
// validation rule and text, zero-length and required flags and default value. The table is
// appended with all its fields, and its indexes are added only after that.
void criaTabelaComo(const Database &destino, const InfoTabela &info)
{
    TableDef t = destino.CreateTableDef(info.nome);
    // These are handles to the same fields that were appended, kept so that each one's
    // OrdinalPosition can be read and corrected once the table exists.
    std::vector<Field> campos;
    for (const InfoCampo &c : info.campos) {
        Field f = t.CreateField(c.nome, c.tipo, c.tamanho);
        f.SetAttributes(c.atributos);
        f.SetValidationRule(c.regra);
        f.SetValidationText(c.textoRegra);
        f.SetAllowZeroLength(c.permiteVazio);
        f.SetRequired(c.requerido);
        f.SetDefaultValue(c.padrao);
        t.Fields().Append(f);
        campos.push_back(f);
    }
    destino.TableDefs().Append(t);
    // The table numbers its fields in column order; a position set apart from that is kept.
    for (size_t k = 0; k < info.campos.size(); ++k)
        if (info.campos[k].posicao != campos[k].OrdinalPosition())
            campos[k].SetOrdinalPosition(info.campos[k].posicao);
    for (const InfoIndice &ix : info.indices) {
        Index i = t.CreateIndex(ix.nome);
        i.SetPrimary(ix.primario);
        i.SetUnique(ix.unico);
        for (const QString &campo : ix.campos)
            i.Fields().Append(i.CreateField(campo));
        t.Indexes().Append(i);
    }
}

// Reads every row of one source table and writes it through a RowWriter, so automatic numbers keep
// their values, then calls Finish. Progress is reported every LinhasPorAviso rows and once more at
// the end with `fim` true; for 12000 rows the calls are (5000), (10000) and (12000, true). Returns
// the row count.
long copiaLinhas(DatabaseImpl &origem, const Database &destino, const InfoTabela &info, const CopyProgress &progresso)
{
    QStringList campos, colunas;
    for (const InfoCampo &c : info.campos) {
        campos << c.nome;
        colunas << citaNome(c.nome);
    }
    RowWriter escrita(destino, info.nome, campos);
    // In stored order, so that the copy's own order (a table without an index) is the same.
    Comando leitura = origem.con().preparaAvulso(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                     .arg(colunas.join(u','), origem.qualifica(info.nome), origem.con().identidadeDaLinha()));
    const int n = int(campos.size());
    // A single-row buffer, cleared and refilled on each step instead of holding the whole table.
    Linhas linha(n);
    std::vector<rt::Variant> valores(campos.size());
    long linhas = 0;
    while (origem.registrando([&] { return leitura.passo(); })) {
        linha.limpa();
        linha.adiciona();
        leitura.copia(linha, 0, 0, n);
        for (int k = 0; k < n; ++k)
            valores[size_t(k)] = valorDaCelula(linha.linha(0)[k], linha, info.campos[size_t(k)].tipo);
        escrita.Write(valores);
        if (++linhas % LinhasPorAviso == 0 && progresso)
            progresso(info.nome, linhas, false);
    }
    escrita.Finish();
    if (progresso)
        progresso(info.nome, linhas, true);
    return linhas;
}

} // namespace

// A writer's state: the database it writes to, held by shared_ptr, the table's description, and
// the one prepared INSERT reused by every Write.
struct RowWriter::Dados {
    std::shared_ptr<DatabaseImpl> db;
    std::shared_ptr<const InfoTabela> info;
    std::vector<int> campos;            // positions in the table of the written fields
    Comando insercao;
};

// Needs an open, writable database. Each name becomes the field's position and a numbered
// placeholder, so campos {"Codigo","Nome"} gives VALUES (?1,?2), bound later by Write in the same
// order. No names at all raises ErrOperacaoInvalida.
RowWriter::RowWriter(const Database &db, const QString &tabela, const QStringList &campos) : d(std::make_unique<Dados>())
{
    DatabaseImpl &b = aberta(db);
    b.verificaEscrita();
    d->db = db.impl();
    d->info = b.tabelaOuErro(tabela);
    QStringList colunas, marcas;
    for (const QString &nome : campos) {
        const int k = d->info->campo(nome);
        if (k < 0)
            b.lanca(ErrItemNaoEncontrado, nome);
        d->campos.push_back(k);
        colunas << citaNome(d->info->campos[size_t(k)].nome);
        marcas << QStringLiteral("?%1").arg(colunas.size());
    }
    if (colunas.isEmpty())
        b.lanca(ErrOperacaoInvalida);
    d->insercao = b.registrando([&] {
        return b.con().prepara(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(b.qualifica(d->info->nome), colunas.join(u','), marcas.join(u',')));
    });
}

RowWriter::~RowWriter() = default;

// The value count must equal the field count given to the constructor. Each value is converted to
// its field's type and size before binding, using position i + 1 to match ?1..?n.
void RowWriter::Write(const std::vector<rt::Variant> &valores)
{
    DatabaseImpl &b = *d->db;
    b.verificaAberto();
    if (valores.size() != d->campos.size())
        b.lanca(ErrOperacaoInvalida);
    b.registrando([&] {
        for (size_t i = 0; i < valores.size(); ++i) {
            const InfoCampo &f = d->info->campos[size_t(d->campos[i])];
            d->insercao.liga(int(i) + 1, convertePara(valores[i], f.tipo, f.tamanho, f.nome));
        }
        try {
            d->insercao.executa();
        } catch (...) {
            d->insercao.reinicia();
            throw;
        }
    });
}

// For each automatic-number field, the connection gives the statement that moves its numbering
// past the stored rows. An empty statement means this store needs nothing.
void RowWriter::Finish()
{
    DatabaseImpl &b = *d->db;
    b.verificaAberto();
    b.registrando([&] {
        for (const InfoCampo &f : d->info->campos)
            if (f.atributos & dbAutoIncrField)
                if (const QString sql = b.con().sqlAjustaNumeracao(b.esquema, *d->info, f); !sql.isEmpty()) {
                    Comando c = b.con().preparaAvulso(sql);
                    c.executa();
                }
    });
}

long CopyTables(const Database &origem, const Database &destino, const CopyProgress &progresso)
{
    DatabaseImpl &o = aberta(origem);
    DatabaseImpl &alvo = aberta(destino);
    alvo.verificaEscrita();
    const QStringList tabelas = o.nomesTabelas();
    // Every name is checked before any table is created, so a clash raises ErrTabelaExiste with
    // nothing yet written to `destino`.
    for (const QString &nome : tabelas)
        if (alvo.tabela(nome))
            alvo.lanca(ErrTabelaExiste, nome);
    long total = 0;
    for (const QString &nome : tabelas) {
        const std::shared_ptr<const InfoTabela> info = o.tabelaOuErro(nome);
        criaTabelaComo(destino, *info);
        total += copiaLinhas(o, destino, *info, progresso);
    }
    // Relations last: their rules hold for the rows written after them; the copied rows held
    // them in the source already.
    for (const InfoRelacao &r : o.relacoes()) {
        Relation rel = destino.CreateRelation(r.nome, r.tabela, r.estrangeira, r.atributos);
        for (qsizetype k = 0; k < r.campos.size(); ++k) {
            Field f = rel.CreateField(r.campos[k]);
            // value(k) gives an empty name when the relation lists fewer foreign names than
            // fields.
            f.SetForeignName(r.estrangeiros.value(k));
            rel.Fields().Append(f);
        }
        destino.Relations().Append(rel);
    }
    return total;
}

} // namespace faturon::dao
