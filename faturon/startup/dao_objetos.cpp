// Errors, value conversions and the schema object handles (Field, Index, TableDef, Relation).

#include "faturon/startup/dao_p.h"
#include "faturon/startup/dao_recordset_p.h"

#include <QLocale>

namespace faturon::dao {

using namespace detail;

// ---- errors -------------------------------------------------------------------------------------

DaoError::DaoError(int number, QString description, QString source)
    : rt::Error(number, std::move(description)), m_source(std::move(source))
{
}

// Builds the message for an engine error number. A known number maps to a fixed text in which the
// first '|' is replaced by argumento, so 3024 with "a.db" gives "Could not find file 'a.db'.". An
// unknown number gets the reserved-error text, which carries the argument rather than the number.
QString descricaoErroMotor(int numero, const QString &argumento)
{
    const char *t = nullptr;
    switch (numero) {
    case 3010: t = "Table '|' already exists."; break;
    case 3012: t = "Object '|' already exists."; break;
    case 3020: t = "Update or CancelUpdate without AddNew or Edit."; break;
    case 3021: t = "No current record."; break;
    case 3022: t = "The changes you requested to the table were not successful because they would create "
                   "duplicate values in the index, primary key, or relationship."; break;
    case 3024: t = "Could not find file '|'."; break;
    case 3026: t = "Not enough space on disk."; break;
    case 3027: t = "Cannot update. Database or object is read-only."; break;
    case 3034: t = "You tried to commit or rollback a transaction without first beginning a transaction."; break;
    case 3043: t = "Disk or network error."; break;
    case 3044: t = "'|' is not a valid path."; break;
    case 3049: t = "Cannot open database '|'. It may not be a database that your application recognizes, "
                   "or the file may be corrupt."; break;
    case 3051: t = "The database engine cannot open the file '|'. It is already opened exclusively by "
                   "another user, or you need permission to view its data."; break;
    case 3058: t = "Index or primary key cannot contain a Null value."; break;
    case 3061: t = "Too few parameters. Expected |."; break;
    case 3070: t = "The database engine does not recognize '|' as a valid field name or expression."; break;
    case 3075: t = "Syntax error (missing operator) in query expression '|'."; break;
    case 3077: t = "Syntax error (missing operator) in expression '|'."; break;
    case 3078: t = "The database engine cannot find the input table or query '|'."; break;
    case 3085: t = "Undefined function '|' in expression."; break;
    case 3162: t = "You tried to assign the Null value to a variable that is not a Variant data type."; break;
    case 3163: t = "The field is too small to accept the amount of data you attempted to add."; break;
    case 3164: t = "Field '|' cannot be updated."; break;
    case 3167: t = "Record is deleted."; break;
    case 3191: t = "Cannot define field '|' more than once."; break;
    case 3197: t = "The database engine stopped the process because you and another user are attempting "
                   "to change the same data at the same time."; break;
    case 3200: t = "The record cannot be deleted or changed because table '|' includes related records."; break;
    case 3201: t = "You cannot add or change a record because a related record is required in table '|'."; break;
    case 3204: t = "Database '|' already exists."; break;
    case 3219: t = "Invalid operation."; break;
    case 3251: t = "Operation is not supported for this type of object."; break;
    case 3260: t = "Could not update; currently locked."; break;
    case 3264: t = "No field defined--cannot append TableDef or Index '|'."; break;
    case 3265: t = "Item not found in this collection."; break;
    case 3280: t = "Cannot delete a field that is part of an index or is needed by the system."; break;
    case 3303: t = "Cannot delete '|'. It is part of one or more relationships."; break;
    case 3314: t = "The field '|' cannot contain a Null value because the Required property for this field is set to True."; break;
    case 3315: t = "Field '|' cannot be a zero-length string."; break;
    case 3367: t = "Cannot append. An object with that name already exists in the collection."; break;
    case 3420: t = "Object invalid or no longer set."; break;
    case 3421: t = "Data type conversion error."; break;
    case 3464: t = "Data type mismatch in criteria expression."; break;
    default: break;
    }
    if (!t)
        return QStringLiteral("Reserved error (%1); there is no message for this error.").arg(argumento);
    QString s = QString::fromUtf8(t);
    // Only the first '|' is replaced; each text shown holds at most one.
    const int p = s.indexOf(u'|');
    if (p >= 0)
        s.replace(p, 1, argumento);
    return s;
}

namespace detail {

namespace {
std::vector<ErroRegistrado> &lista()
{
    // Never destroyed: engines closing at program exit may still report into it.
    static auto *erros = new std::vector<ErroRegistrado>;
    return *erros;
}
} // namespace

void registraErro(const DaoError &e)
{
    // assign(1, ...) keeps only the most recent error: each new error replaces the list instead of
    // being appended.
    lista().assign(1, ErroRegistrado{e.number(), e.description(), e.source()});
}

void lancaTexto(int numero, const QString &descricao)
{
    DaoError e(numero, descricao);
    // The error is recorded before it is thrown, so errosRegistrados still shows it when a caller
    // catches and drops the exception.
    registraErro(e);
    throw e;
}

void lanca(int numero, const QString &argumento)
{
    lancaTexto(numero, descricaoErroMotor(numero, argumento));
}

// Returns the list as it stands; limpaErros empties it.
const std::vector<ErroRegistrado> &errosRegistrados() { return lista(); }
void limpaErros() { lista().clear(); }

// The name looked up is not passed on, so the error text comes without it.
void itemNaoEncontrado(const QString &) { lanca(ErrItemNaoEncontrado); }

// ---- values -----------------------------------------------------------------------------------

rt::Variant valorDaCelula(const Celula &c, const Linhas &l, int tipo)
{
    // Turns a stored cell into a Variant by the field's type code. Null and text cells ignore the
    // code. Numeric cells, stored as either an integer or a real, are cast to the kind the code
    // selects.
    if (c.tipo == Celula::Nulo)
        return rt::Variant::null();
    if (c.tipo == Celula::Texto) {
        const std::string_view t = l.texto(c);
        return rt::Variant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    const bool inteiro = c.tipo == Celula::Inteiro;
    const double d = inteiro ? double(c.inteiro) : c.real;
    switch (tipo) {
    // Any nonzero number reads as true.
    case 1: return rt::Variant(d != 0);
    // A real is truncated toward zero before the narrowing cast, so 2.9 stored under code 2 reads
    // as 2.
    case 2: return rt::Variant::fromByte(std::uint8_t(inteiro ? c.inteiro : std::int64_t(d)));
    case 3: return rt::Variant::fromInteger(std::int16_t(inteiro ? c.inteiro : std::int64_t(d)));
    case 4: return rt::Variant(int(inteiro ? c.inteiro : std::int64_t(d)));
    // An integer cell holds whole currency units and is scaled up to the raw count: 12 becomes 12
    // × Scale raw.
    case 5: return rt::Variant(inteiro ? rt::Currency::fromRaw(c.inteiro * rt::Currency::Scale) : rt::Currency::fromDouble(d));
    case 6: return rt::Variant(float(d));
    case 7: return rt::Variant(d);
    // Codes 8 and 22 both read the number as a date serial.
    case 8: case 22: return rt::Variant(rt::OleDate(d));
    case 10: case 12: {
        // Codes 10 and 12 give text. Reals print with up to 15 significant digits, so 0.1 reads
        // "0.1" rather than a long binary expansion.
        return rt::Variant(inteiro ? QString::number(c.inteiro) : QString::number(d, 'g', 15));
    }
    // Any other code keeps the cell's own kind: a 64-bit integer or a double.
    default:
        return inteiro ? rt::Variant(std::int64_t(c.inteiro)) : rt::Variant(d);
    }
}

// Writes a Variant into a cell, the reverse of valorDaCelula. Integer storage is chosen wherever
// no fraction would be lost, and strings are handed to Linhas::defineTexto as UTF-8.
void celulaDoValor(const rt::Variant &v, Celula &c, Linhas &l)
{
    switch (v.type()) {
    // Empty, Null and object values are all stored as Null.
    case rt::Variant::Empty: case rt::Variant::Null: case rt::Variant::Object:
        c.tipo = Celula::Nulo;
        break;
    case rt::Variant::Boolean:
        c.tipo = Celula::Inteiro;
        // True is stored as -1, and valorDaCelula reads it back as true because it is nonzero.
        c.inteiro = v.toBool() ? -1 : 0;
        break;
    case rt::Variant::Byte: case rt::Variant::Integer: case rt::Variant::Long:
        c.tipo = Celula::Inteiro;
        c.inteiro = v.toLong();
        break;
    case rt::Variant::Currency: {
        const std::int64_t raw = v.toCurrency().raw();
        // Whole amounts are stored as integers: with four decimal places, 12,0000 becomes integer
        // 12, while 12,5000 stays the real 12.5.
        if (raw % rt::Currency::Scale == 0) {
            c.tipo = Celula::Inteiro;
            c.inteiro = raw / rt::Currency::Scale;
        } else {
            c.tipo = Celula::Real;
            c.real = double(raw) / rt::Currency::Scale;
        }
        break;
    }
    case rt::Variant::Single: case rt::Variant::Double:
        c.tipo = Celula::Real;
        c.real = v.toDouble();
        break;
    case rt::Variant::Date:
        c.tipo = Celula::Real;
        // A date is stored as its serial number, which valorDaCelula turns back into a date for
        // codes 8 and 22.
        c.real = v.toDate().serial();
        break;
    case rt::Variant::String: {
        const QByteArray u = v.toString().toUtf8();
        l.defineTexto(c, std::string_view(u.constData(), size_t(u.size())));
        break;
    }
    }
}

// Coerces a value about to be written into the type of field campo. Null and Empty pass through as
// Null whatever the type. Over-long text is refused only for code 10 with a positive size, so code
// 12 and a size of 0 accept any length.
rt::Variant convertePara(const rt::Variant &v, int tipo, int tamanho, const QString &campo)
{
    if (v.isNull() || v.isEmpty())
        return rt::Variant::null();
    try {
        switch (tipo) {
        case 1: return rt::Variant(v.toBool());
        case 2: return rt::Variant::fromByte(v.toByte());
        case 3: return rt::Variant::fromInteger(v.toInteger());
        case 4: return rt::Variant(int(v.toLong()));
        case 5: return rt::Variant(v.toCurrency());
        case 6: return rt::Variant(v.toSingle());
        case 7: return rt::Variant(v.toDouble());
        case 8: case 22: return rt::Variant(v.toDate());
        case 10: case 12: {
            const QString s = v.toString();
            if (tipo == 10 && tamanho > 0 && s.size() > tamanho)
                lanca(ErrCampoPequeno, campo);
            return rt::Variant(s);
        }
        default: return v;
        }
    } catch (const DaoError &) {
        throw;
    } catch (const rt::Error &) {
        // Any other runtime failure, such as text that does not parse as a number, becomes the
        // conversion error naming the field.
        lanca(ErrConversao, campo);
    }
}

// Evaluates a stored default-value expression into a value of the field's type, after dropping an
// optional leading '='. Only quoted text, True/Yes, False/No, Date(), Now() and C-locale numbers
// are recognized. Anything else, or a value that fails conversion, yields an empty Variant. For
// example, '="abc"' gives the text abc, and ' 12 ' with code 4 gives 12.
rt::Variant valorPadraoDe(const QString &expressao, int tipo)
{
    QString e = expressao.trimmed();
    if (e.startsWith(u'='))
        e = e.mid(1).trimmed();
    if (e.isEmpty())
        return {};
    rt::Variant v;
    // The quotes must match at both ends, so '"abc' falls through to number parsing and yields
    // nothing.
    if (e.size() >= 2 && (e.front() == u'"' || e.front() == u'\'') && e.back() == e.front()) {
        v = rt::Variant(e.mid(1, e.size() - 2));
    } else if (e.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || e.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) {
        v = rt::Variant(true);
    } else if (e.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || e.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) {
        v = rt::Variant(false);
    } else if (e.compare(QLatin1String("Date()"), Qt::CaseInsensitive) == 0) {
        v = rt::Variant(rt::OleDate::today());
    } else if (e.compare(QLatin1String("Now()"), Qt::CaseInsensitive) == 0) {
        v = rt::Variant(rt::OleDate::now());
    } else {
        bool ok = false;
        // The C locale takes '.' as the decimal point, so "1,5" is not a number here.
        const double d = QLocale::c().toDouble(e, &ok);
        if (!ok)
            return {};
        v = rt::Variant(d);
    }
    try {
        // A size of 0 skips the length check; any conversion error is swallowed by the catch
        // below.
        return convertePara(v, tipo, 0, QString());
    } catch (const rt::Error &) {
        return {};
    }
}

// Field and index lookups ignore case and return the first match, or -1 and nullptr when there is
// none.
int InfoTabela::campo(const QString &n) const
{
    for (size_t i = 0; i < campos.size(); ++i)
        if (campos[i].nome.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const InfoIndice *InfoTabela::indice(const QString &n) const
{
    for (const InfoIndice &ix : indices)
        if (ix.nome.compare(n, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

} // namespace detail

// ---- Field --------------------------------------------------------------------------------------

Field::Field() = default;
Field::Field(std::shared_ptr<FieldData> dados) : d(std::move(dados)) {}

// Each handle kind has its own dados overload, which raises the object-invalid error when the
// handle is default-constructed.
static FieldData &dados(const std::shared_ptr<FieldData> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    return *d;
}

// A change to a property of a stored field is written to the schema at once.
template <class F>
static void alteraCampo(const std::shared_ptr<FieldData> &d, F muda)
{
    // Properties set through alteraCampo are refused on a field bound to a recordset column. On a
    // field attached to a database, the change is written through gravaPropriedades, and if that
    // throws, the old values are restored before rethrowing, so the handle keeps matching the
    // stored schema.
    FieldData &f = dados(d);
    if (!f.rs.expired() || f.indice >= 0)
        lanca(ErrOperacaoInvalida);
    const FieldData antes = f;
    muda(f);
    if (f.db) {
        try {
            f.db->gravaPropriedades(f.tabela, f);
        } catch (...) {
            f = antes;
            throw;
        }
    }
}

// Type, size and attributes can be set only before the field belongs to a database or to a
// recordset column.
static void fixoDepoisDeAnexado(const std::shared_ptr<FieldData> &d)
{
    if (dados(d).db || dados(d).indice >= 0)
        lanca(ErrOperacaoInvalida);
}

QString Field::Name() const { return dados(d).nome; }
void Field::SetName(const QString &nome)
{
    FieldData &f = dados(d);
    if (f.indice >= 0)
        lanca(ErrOperacaoInvalida);
    // The comparison is case-sensitive, so even a case-only rename goes to the schema. If the
    // schema rename throws, the local name stays as it was.
    if (f.db && f.nome.compare(nome, Qt::CaseSensitive) != 0)
        f.db->renomeiaCampo(f.tabela, f.nome, nome);
    f.nome = nome;
}
int Field::Type() const { return dados(d).tipo; }
void Field::SetType(int tipo)
{
    fixoDepoisDeAnexado(d);
    d->tipo = tipo;
    // The type's default size is filled in only when no size was set, so a SetSize made before
    // SetType wins.
    if (d->tamanho == 0)
        d->tamanho = tamanhoPadrao(tipo);
}
int Field::Size() const { return dados(d).tamanho; }
void Field::SetSize(int tamanho) { fixoDepoisDeAnexado(d); d->tamanho = tamanho; }
int Field::Attributes() const { return dados(d).atributos; }
void Field::SetAttributes(int atributos) { fixoDepoisDeAnexado(d); d->atributos = atributos; }
int Field::OrdinalPosition() const { return dados(d).posicao; }
void Field::SetOrdinalPosition(int posicao) { alteraCampo(d, [&](FieldData &f) { f.posicao = posicao; }); }
QString Field::ValidationRule() const { return dados(d).regra; }
void Field::SetValidationRule(const QString &regra) { alteraCampo(d, [&](FieldData &f) { f.regra = regra; }); }
QString Field::ValidationText() const { return dados(d).textoRegra; }
void Field::SetValidationText(const QString &texto) { alteraCampo(d, [&](FieldData &f) { f.textoRegra = texto; }); }
bool Field::AllowZeroLength() const { return dados(d).permiteVazio; }
void Field::SetAllowZeroLength(bool permite) { alteraCampo(d, [&](FieldData &f) { f.permiteVazio = permite; }); }
bool Field::Required() const { return dados(d).requerido; }
void Field::SetRequired(bool requerido) { alteraCampo(d, [&](FieldData &f) { f.requerido = requerido; }); }
QString Field::DefaultValue() const { return dados(d).padrao; }
void Field::SetDefaultValue(const QString &valor) { alteraCampo(d, [&](FieldData &f) { f.padrao = valor; }); }
QString Field::ForeignName() const { return dados(d).nomeEstrangeiro; }
// The foreign name is kept on the handle only, even for an attached field.
void Field::SetForeignName(const QString &nome) { dados(d).nomeEstrangeiro = nome; }
QString Field::SourceTable() const { return dados(d).tabelaOrigem; }
QString Field::SourceField() const { return dados(d).campoOrigem; }

// Reads through the weak recordset link. A field whose recordset is gone raises the object-invalid
// error; a field never bound to a column raises the invalid-operation error.
rt::Variant Field::Value() const
{
    auto rs = dados(d).rs.lock();
    if (!rs)
        lanca(d->indice >= 0 ? ErrObjetoInvalido : ErrOperacaoInvalida);
    return rs->valor(d->indice);
}

void Field::SetValue(const rt::Variant &valor)
{
    auto rs = dados(d).rs.lock();
    if (!rs)
        lanca(d->indice >= 0 ? ErrObjetoInvalido : ErrOperacaoInvalida);
    rs->defineValor(d->indice, valor);
}

// ---- Index --------------------------------------------------------------------------------------

Index::Index() = default;
Index::Index(std::shared_ptr<IndexData> dados) : d(std::move(dados)) {}

static IndexData &dados(const std::shared_ptr<IndexData> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    return *d;
}
// livre allows a change only while the index is not yet attached to a database.
static IndexData &livre(const std::shared_ptr<IndexData> &d)
{
    if (dados(d).db)
        lanca(ErrOperacaoInvalida);
    return *d;
}

QString Index::Name() const { return dados(d).nome; }
void Index::SetName(const QString &nome) { livre(d).nome = nome; }
bool Index::Primary() const { return dados(d).primario; }
void Index::SetPrimary(bool primario) { livre(d).primario = primario; }
// A primary index reports itself as unique even when unico was never set.
bool Index::Unique() const { return dados(d).unico || dados(d).primario; }
void Index::SetUnique(bool unico) { livre(d).unico = unico; }
Collection<Field> Index::Fields() const
{
    IndexData &x = dados(d);
    // The list gets ErrOperacaoInvalida as its error code once the index is attached, and 0 while
    // it is still detached.
    return Collection<Field>(std::make_shared<FonteLista<Field>>(d, &x.campos, x.db ? ErrOperacaoInvalida : 0));
}
Field Index::CreateField(const QString &nome) const
{
    // Called only so that an empty index handle is refused; the new field is detached and carries
    // only its name.
    dados(d);
    auto f = std::make_shared<FieldData>();
    f->nome = nome;
    return Field(f);
}

// ---- TableDef -----------------------------------------------------------------------------------

TableDef::TableDef() = default;
TableDef::TableDef(std::shared_ptr<TableDefData> dados) : d(std::move(dados)) {}

static TableDefData &dados(const std::shared_ptr<TableDefData> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    return *d;
}

QString TableDef::Name() const { return dados(d).nome; }
void TableDef::SetName(const QString &nome)
{
    TableDefData &t = dados(d);
    if (t.anexada && t.nome != nome)
        t.db->renomeiaTabela(t.nome, nome);
    t.nome = nome;
}

Collection<Field> TableDef::Fields() const
{
    // A detached table lists its own field handles. An attached one gets a computed collection
    // instead: it builds fresh handles from the stored schema, each bound to db and this table,
    // appends through adicionaCampo and deletes through excluiCampo.
    TableDefData &t = dados(d);
    if (!t.anexada)
        return Collection<Field>(std::make_shared<FonteLista<Field>>(d, &t.campos));
    auto db = t.db;
    const QString tabela = t.nome;
    return Collection<Field>(std::make_shared<FonteCalculada<Field>>(
        [db, tabela] {
            std::vector<Field> r;
            for (const InfoCampo &c : db->tabelaOuErro(tabela)->campos) {
                auto f = std::make_shared<FieldData>();
                f->nome = c.nome;
                f->tipo = c.tipo;
                f->tamanho = c.tamanho;
                f->atributos = c.atributos;
                f->posicao = c.posicao;
                f->regra = c.regra;
                f->textoRegra = c.textoRegra;
                f->padrao = c.padrao;
                f->permiteVazio = c.permiteVazio;
                f->requerido = c.requerido;
                f->tabelaOrigem = tabela;
                f->campoOrigem = c.nome;
                f->db = db;
                f->tabela = tabela;
                r.push_back(Field(f));
            }
            return r;
        },
        [db, tabela](const Field &f) {
            // A field already attached to a database cannot be appended again.
            if (f.data()->db)
                lanca(ErrObjetoJaNaColecao);
            db->adicionaCampo(tabela, *f.data());
        },
        [db, tabela](const QString &nome) { db->excluiCampo(tabela, nome); }));
}

Collection<Index> TableDef::Indexes() const
{
    TableDefData &t = dados(d);
    if (!t.anexada)
        return Collection<Index>(std::make_shared<FonteLista<Index>>(d, &t.indices));
    auto db = t.db;
    const QString tabela = t.nome;
    return Collection<Index>(std::make_shared<FonteCalculada<Index>>(
        [db, tabela] {
            std::vector<Index> r;
            for (const InfoIndice &ix : db->tabelaOuErro(tabela)->indices) {
                auto x = std::make_shared<IndexData>();
                x->nome = ix.nome;
                x->primario = ix.primario;
                x->unico = ix.unico;
                // Index fields are rebuilt carrying only their names.
                for (const QString &c : ix.campos) {
                    auto f = std::make_shared<FieldData>();
                    f->nome = c;
                    x->campos.push_back(Field(f));
                }
                x->db = db;
                x->tabela = tabela;
                r.push_back(Index(x));
            }
            return r;
        },
        [db, tabela](const Index &ix) {
            if (ix.data()->db)
                lanca(ErrObjetoJaNaColecao);
            // The new index is created in the stored table straight away.
            db->criaIndice(tabela, *ix.data());
        },
        [db, tabela](const QString &nome) { db->excluiIndice(tabela, nome); }));
}

Field TableDef::CreateField(const QString &nome, int tipo, int tamanho) const
{
    dados(d);
    auto f = std::make_shared<FieldData>();
    f->nome = nome;
    f->tipo = tipo;
    // A size of 0 or less takes the type's default.
    f->tamanho = tamanho > 0 ? tamanho : tamanhoPadrao(tipo);
    return Field(f);
}

Index TableDef::CreateIndex(const QString &nome) const
{
    dados(d);
    auto x = std::make_shared<IndexData>();
    x->nome = nome;
    return Index(x);
}

// Counts rows with a count(*) query on the table name as tabelaOuErro resolves it. Only attached
// tables can be counted, and the database must be open.
long TableDef::RecordCount() const
{
    TableDefData &t = dados(d);
    if (!t.anexada)
        lanca(ErrOperacaoInvalida);
    t.db->verificaAberto();
    Comando c = t.db->con().prepara(QStringLiteral("SELECT count(*) FROM ") + t.db->qualifica(t.db->tabelaOuErro(t.nome)->nome));
    c.passo();
    return long(c.inteiro(0));
}

Recordset TableDef::OpenRecordset(int tipo, int opcoes) const
{
    TableDefData &t = dados(d);
    if (!t.anexada)
        lanca(ErrOperacaoInvalida);
    // Opens a recordset by the table's current name through a Database handle on the same data.
    return Database(t.db).OpenRecordset(t.nome, tipo, opcoes);
}

// ---- Relation -----------------------------------------------------------------------------------

Relation::Relation() = default;
Relation::Relation(std::shared_ptr<RelationData> dados) : d(std::move(dados)) {}

static RelationData &dados(const std::shared_ptr<RelationData> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    return *d;
}
// A relation's properties can be set only before it is attached.
static RelationData &livre(const std::shared_ptr<RelationData> &d)
{
    if (dados(d).anexada)
        lanca(ErrOperacaoInvalida);
    return *d;
}

QString Relation::Name() const { return dados(d).nome; }
void Relation::SetName(const QString &nome) { livre(d).nome = nome; }
QString Relation::Table() const { return dados(d).tabela; }
void Relation::SetTable(const QString &tabela) { livre(d).tabela = tabela; }
QString Relation::ForeignTable() const { return dados(d).estrangeira; }
void Relation::SetForeignTable(const QString &tabela) { livre(d).estrangeira = tabela; }
int Relation::Attributes() const { return dados(d).atributos; }
void Relation::SetAttributes(int atributos) { livre(d).atributos = atributos; }
Collection<Field> Relation::Fields() const
{
    RelationData &r = dados(d);
    // As with indexes, an attached relation passes ErrOperacaoInvalida to its field list, and a
    // detached one passes 0.
    return Collection<Field>(std::make_shared<FonteLista<Field>>(d, &r.campos, r.anexada ? ErrOperacaoInvalida : 0));
}
Field Relation::CreateField(const QString &nome) const
{
    dados(d);
    auto f = std::make_shared<FieldData>();
    f->nome = nome;
    return Field(f);
}

} // namespace faturon::dao
