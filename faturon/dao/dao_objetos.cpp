// Errors, value conversions and the schema object handles (Field, Index, TableDef, Relation).

#include "faturon/dao/dao_p.h"
#include "faturon/dao/dao_recordset_p.h"

#include <QLocale>

namespace faturon::dao {

using namespace detail;

// ---- errors -------------------------------------------------------------------------------------

DaoError::DaoError(int number, QString description, QString source)
    : rt::Error(number, std::move(description)), m_source(std::move(source))
{
}

namespace {

// The layer's description of each engine error number it raises; %1 and %2 are the arguments.
struct TextoErro {
    // The error number as raised; the description table below holds it once, and a number absent
    // from it falls back to the first entry.
    int numero;
    const char *texto;
};

// Looked up by linear scan in descricaoErroMotor, so the first entry for a number wins. The first
// entry must stay the reserved-error text, because the fallback reads TextosErros[0].
constexpr TextoErro TextosErros[] = {
    {ErrInterno, "Erro reservado (%1); não há mensagem para este erro."},
    {3001, "Argumento inválido: '%1'."},
    {ErrTabelaExiste, "A tabela '%1' já existe."},
    {ErrObjetoExiste, "O objeto '%1' já existe."},
    {3019, "Operação inválida sem um índice corrente."},
    {ErrUpdateSemEdit, "Update ou CancelUpdate sem AddNew ou Edit."},
    {ErrSemRegistroCorrente, "Não há registro corrente."},
    {ErrChaveDuplicada, "As alterações pedidas na tabela não foram feitas porque criariam valores duplicados "
                        "no índice, na chave primária ou no relacionamento."},
    {ErrArquivoNaoEncontrado, "O arquivo '%1' não foi encontrado."},
    {ErrDiscoCheio, "Não há espaço suficiente no disco."},
    {ErrSomenteLeitura, "Não é possível atualizar. A base de dados ou o objeto é somente leitura."},
    {ErrCommitSemBegin, "Tentativa de confirmar ou desfazer uma transação sem antes iniciá-la."},
    {ErrDiscoOuRede, "Erro de disco ou de rede."},
    {ErrCaminhoInvalido, "'%1' não é um caminho válido."},
    {ErrArquivoCorrompido, "Não é possível abrir a base de dados '%1'. Ela pode não ser uma base de dados "
                           "reconhecida, ou o arquivo pode estar corrompido."},
    {ErrAbertura, "Não é possível abrir o arquivo '%1'. Ele já está aberto em modo exclusivo por outro "
                  "usuário, ou é preciso permissão para ver seus dados."},
    {ErrNuloNaChave, "O índice ou a chave primária não pode conter um valor Nulo."},
    {ErrParametros, "Parâmetros insuficientes. Eram esperados %1."},
    {3065, "Não é possível executar uma consulta de seleção."},
    {3070, "O mecanismo de banco de dados não reconhece '%1' como um nome de campo ou expressão válida."},
    {ErrSintaxeExpressao, "Erro de sintaxe (operador faltando) na expressão de consulta '%1'."},
    {ErrSintaxeCriterio, "Erro de sintaxe (operador faltando) na expressão '%1'."},
    {ErrTabelaDesconhecida, "O mecanismo de banco de dados não encontra a tabela ou consulta de entrada '%1'."},
    {ErrFuncaoIndefinida, "Função '%1' não definida na expressão."},
    {ErrTextoAposInstrucao, "Caracteres encontrados após o final da instrução SQL."},
    {3159, "Indicador inválido."},
    {ErrNuloInvalido, "Tentativa de atribuir o valor Nulo a um campo que não o aceita."},
    {ErrCampoPequeno, "O campo é pequeno demais para aceitar a quantidade de dados que se tentou adicionar."},
    {3164, "O campo '%1' não pode ser atualizado."},
    {ErrRegistroExcluido, "O registro foi excluído."},
    {3191, "Não é possível definir o campo '%1' mais de uma vez."},
    {ErrConcorrencia, "O mecanismo de banco de dados interrompeu o processo porque você e outro usuário "
                      "estão tentando alterar os mesmos dados ao mesmo tempo."},
    {ErrRelacionadosExistem, "O registro não pode ser excluído ou alterado porque a tabela '%1' contém registros relacionados."},
    {ErrRelacionadoNecessario, "Não é possível incluir ou alterar um registro porque é necessário um registro relacionado na tabela '%1'."},
    {ErrBancoExiste, "A base de dados '%1' já existe."},
    {ErrOperacaoInvalida, "Operação inválida."},
    {ErrNaoSuportada, "A operação não é suportada para este tipo de objeto."},
    {3259, "Tipo de dado de campo inválido: '%1'."},
    {ErrBloqueado, "Não foi possível atualizar; o registro está bloqueado."},
    {3264, "Nenhum campo definido: não é possível anexar a tabela ou o índice '%1'."},
    {ErrItemNaoEncontrado, "Item não encontrado nesta coleção."},
    {ErrCampoParteDeIndice, "Não é possível excluir um campo que faz parte de um índice ou de que o sistema precisa."},
    {3303, "Não é possível excluir '%1'. Ele faz parte de um ou mais relacionamentos."},
    {ErrCampoRequerido, "O campo '%1' não pode conter um valor Nulo porque a propriedade Required do campo está definida como True."},
    {ErrTamanhoZero, "O campo '%1' não pode ser uma cadeia de comprimento zero."},
    {ErrRegraValidacao, "Um ou mais valores são proibidos pela regra de validação '%1' definida para '%2'."},
    {ErrObjetoJaNaColecao, "Não é possível anexar. Já existe na coleção um objeto com esse nome."},
    {ErrObjetoInvalido, "Objeto inválido ou não mais definido."},
    {ErrConversao, "Erro de conversão de tipo de dado."},
    {ErrTipoNoCriterio, "Tipos de dados incompatíveis na expressão de critério."},
    {ErrSemMemoria, "Memória insuficiente."},
};

// Fills %1 and %2 in one pass, so that an argument holding "%1" stays as it is.
QString preenche(const char *modelo, const QString &a1, const QString &a2)
{
    // The templates are UTF-8 literals holding accented Portuguese, so they are decoded as UTF-8
    // and not as Latin-1.
    const QString m = QString::fromUtf8(modelo);
    QString r;
    // Reserving the template plus both arguments covers the common case of each placeholder used
    // at most once; a longer result still grows as needed.
    r.reserve(m.size() + a1.size() + a2.size());
    for (qsizetype i = 0; i < m.size(); ++i) {
        // Only %1 and %2 count as placeholders; "%3", "%%" or a trailing "%" are copied literally.
        // Inserted argument text is never rescanned: with a1 = "x%2", "A tabela '%1' já existe."
        // becomes "A tabela 'x%2' já existe."
        if (m[i] == u'%' && i + 1 < m.size() && (m[i + 1] == u'1' || m[i + 1] == u'2')) {
            r += m[i + 1] == u'1' ? a1 : a2;
            // Skips the digit that was just consumed together with the '%'.
            ++i;
        } else {
            r += m[i];
        }
    }
    return r;
}

} // namespace

// Builds the description only; raising the error and registering it is left to the lanca functions
// below.
QString descricaoErroMotor(int numero, const QString &argumento, const QString &argumento2)
{
    for (const TextoErro &t : TextosErros)
        if (t.numero == numero)
            return preenche(t.texto, argumento, argumento2);
    // An unknown number takes the reserved-error text with the number itself as %1, so
    // descricaoErroMotor(9999) gives "Erro reservado (9999); não há mensagem para este erro.". Any
    // second argument is dropped in this case.
    return preenche(TextosErros[0].texto, QString::number(numero), {});
}

namespace detail {

// Keeps only the most recent error: the list is replaced by a single entry holding number,
// description and source, never appended to.
void ErrosMotor::registra(const DaoError &e)
{
    m_lista.assign(1, ErroRegistrado{e.number(), e.description(), e.source()});
}

// Registers before throwing, so a handler that catches the DaoError already finds it in the
// engine's error list.
void ErrosMotor::lanca(const DaoError &e)
{
    registra(e);
    throw e;
}

// Builds the description from the number and one argument; the default source "DAO.Database" is
// used.
void ErrosMotor::lanca(int numero, const QString &argumento)
{
    lanca(DaoError(numero, descricaoErroMotor(numero, argumento)));
}

// Throws without touching any engine's error list; used where no engine can be reached, such as a
// null handle.
void lanca(int numero, const QString &argumento)
{
    throw DaoError(numero, descricaoErroMotor(numero, argumento));
}

// When erros is set, erros->lanca registers and throws, so the final line runs only for a null
// list and then throws without registering.
void lancaEm(ErrosMotor *erros, int numero, const QString &argumento)
{
    if (erros)
        erros->lanca(numero, argumento);
    lanca(numero, argumento);
}

// The item's name is accepted but not used; the description of 3265 has no placeholder.
void itemNaoEncontrado(ErrosMotor *erros, const QString &) { lancaEm(erros, ErrItemNaoEncontrado); }

// Codes 10 and 12 are the text kinds: convertePara yields strings for both and checks length only
// for 10.
bool tipoTexto(int tipoJet) { return tipoJet == 10 || tipoJet == 12; }

// The size a field gets when none is given. Code 10 defaults to 50 characters; any code not listed
// here gives 0.
int tamanhoPadrao(int tipoJet)
{
    switch (tipoJet) {
    case 1: case 2: return 1;
    case 3: return 2;
    case 4: case 6: return 4;
    case 5: case 7: case 8: case 22: return 8;
    case 10: return 50;
    default: return 0;
    }
}

// ---- values -----------------------------------------------------------------------------------

rt::Variant valorDaCelula(const Celula &c, const Linhas &l, int tipo)
{
    // A Null cell stays Null whatever the field's declared type.
    if (c.tipo == Celula::Nulo)
        return rt::Variant::null();
    // A text cell is returned as a string whatever the declared type, so a number stored as text
    // comes back as a string and is not converted.
    if (c.tipo == Celula::Texto) {
        const std::string_view t = l.texto(c);
        return rt::Variant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    // Numeric cells hold either an exact integer or a double; d gives a common double form for the
    // cases that need it.
    const bool inteiro = c.tipo == Celula::Inteiro;
    const double d = inteiro ? double(c.inteiro) : c.real;
    switch (tipo) {
    // Any non-zero number reads as True, so both -1 (what celulaDoValor writes for True) and 1
    // give True.
    case 1: return rt::Variant(d != 0);
    // A real is first truncated toward zero, then narrowed to 8 bits; e.g. 3.9 gives 3.
    case 2: return rt::Variant::fromByte(std::uint8_t(inteiro ? c.inteiro : std::int64_t(d)));
    case 3: return rt::Variant::fromInteger(std::int16_t(inteiro ? c.inteiro : std::int64_t(d)));
    case 4: return rt::Variant(int(inteiro ? c.inteiro : std::int64_t(d)));
    // An integer cell is scaled exactly into the currency's raw form (12 becomes raw 12 * Scale),
    // avoiding the rounding of a double; only a real cell goes through fromDouble.
    case 5: return rt::Variant(inteiro ? rt::Currency::fromRaw(c.inteiro * rt::Currency::Scale) : rt::Currency::fromDouble(d));
    case 6: return rt::Variant(float(d));
    case 7: return rt::Variant(d);
    case 8: case 22: return rt::Variant(rt::OleDate(d));
    case 10: case 12: {
        // Numbers read from a text column become strings; a real uses up to 15 significant digits,
        // so 0.1 prints as "0.1" and not with binary noise.
        return rt::Variant(inteiro ? QString::number(c.inteiro) : QString::number(d, 'g', 15));
    }
    default:
        // For any other type code the cell's own numeric form is kept: a 64-bit integer or a
        // double.
        return inteiro ? rt::Variant(std::int64_t(c.inteiro)) : rt::Variant(d);
    }
}

// The reverse of valorDaCelula: turns a run-time value into a cell, text going through l, which
// owns the bytes.
void celulaDoValor(const rt::Variant &v, Celula &c, Linhas &l)
{
    switch (v.type()) {
    // Object values are stored as Null, like Empty and Null.
    case rt::Variant::Empty: case rt::Variant::Null: case rt::Variant::Object:
        c.tipo = Celula::Nulo;
        break;
    case rt::Variant::Boolean:
        c.tipo = Celula::Inteiro;
        // True is stored as -1 and False as 0; valorDaCelula reads any non-zero as True.
        c.inteiro = v.toBool() ? -1 : 0;
        break;
    case rt::Variant::Byte: case rt::Variant::Integer: case rt::Variant::Long:
        c.tipo = Celula::Inteiro;
        c.inteiro = v.toLong();
        break;
    case rt::Variant::Currency: {
        const std::int64_t raw = v.toCurrency().raw();
        // A whole currency amount is stored as an integer to stay exact: raw 3 * Scale becomes
        // Inteiro 3. Any fractional amount is stored as a double.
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
        // Dates are stored as their serial number in a real cell; valorDaCelula turns it back with
        // OleDate for codes 8 and 22.
        c.real = v.toDate().serial();
        break;
    case rt::Variant::String: {
        const QByteArray u = v.toString().toUtf8();
        // The UTF-8 bytes are handed to Linhas::defineTexto, which sets the cell.
        l.defineTexto(c, std::string_view(u.constData(), size_t(u.size())));
        break;
    }
    }
}

// Converts a value to a field's type before it is stored; campo names the field in the error text.
// Null and Empty always pass as Null, so requiredness is not checked here.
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
            // The length check applies to code 10 only and counts UTF-16 units; with tamanho 5,
            // "abcdef" raises 3163 naming the field. A tamanho of 0 skips the check.
            if (tipo == 10 && tamanho > 0 && s.size() > tamanho)
                lanca(ErrCampoPequeno, campo);
            return rt::Variant(s);
        }
        default: return v;
        }
    } catch (const DaoError &) {
        throw;
    } catch (const rt::Error &) {
        lanca(ErrConversao, campo);
    }
}

// Turns a DefaultValue expression into a value of the field's type. Only a few literal forms are
// understood; anything else, or a value that cannot be converted, yields a default-constructed
// Variant and is never an error.
rt::Variant valorPadraoDe(const QString &expressao, int tipo)
{
    QString e = expressao.trimmed();
    // A leading "=" is optional: "=0" and "0" give the same result.
    if (e.startsWith(u'='))
        e = e.mid(1).trimmed();
    if (e.isEmpty())
        return {};
    rt::Variant v;
    // Quoted text in either quote kind, with matching ends, loses its quotes: "\"abc\"" gives abc.
    // Inner quotes are kept as they are.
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
        // Numbers are parsed in the C locale, so "1.5" is accepted while "1,5" is not and yields
        // the default-constructed Variant.
        const double d = QLocale::c().toDouble(e, &ok);
        if (!ok)
            return {};
        v = rt::Variant(d);
    }
    try {
        // Size 0 skips the text length check, so a long default is not refused here.
        return convertePara(v, tipo, 0, QString());
    } catch (const rt::Error &) {
        return {};
    }
}

// Case-insensitive search that returns the position of the first matching field, or -1 when there
// is none.
int InfoTabela::campo(const QString &n) const
{
    for (size_t i = 0; i < campos.size(); ++i)
        if (campos[i].nome.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Case-insensitive; the pointer refers into indices and is valid only while that vector is not
// changed.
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
// Wraps shared data, so every Field made from the same pointer sees and makes the same changes.
Field::Field(std::shared_ptr<FieldData> dados) : d(std::move(dados)) {}

// Every Field accessor goes through here; a null handle raises 3420 without registering it, since
// no engine can be reached.
static FieldData &dados(const std::shared_ptr<FieldData> &d)
{
    if (!d)
        lanca(ErrObjetoInvalido);
    return *d;
}

// The list of the engine a field belongs to: its table's database's, or its recordset's.
static ErrosMotor *errosDe(const FieldData &f)
{
    // A table field reaches its database's list directly; a recordset field goes through its
    // recordset, and once that recordset is gone the error is thrown unregistered.
    if (f.db)
        return &f.db->erros();
    if (auto rs = f.rs.lock())
        return &rs->db()->erros();
    return nullptr;
}

// A change to a property of a stored field is written to the schema at once.
template <class F>
static void alteraCampo(const std::shared_ptr<FieldData> &d, F muda)
{
    FieldData &f = dados(d);
    // Recordset columns are refused: one whose recordset is still alive, or one with a column
    // position from a recordset that has gone.
    if (!f.rs.expired() || f.indice >= 0)
        lancaEm(errosDe(f), ErrOperacaoInvalida);
    // A copy is kept so that, if writing the schema fails, the handle is restored and never shows
    // a property the stored table lacks.
    const FieldData antes = f;
    muda(f);
    // A field not yet appended has no database and changes only in memory.
    if (f.db) {
        try {
            f.db->gravaPropriedades(f.tabela, f);
        } catch (...) {
            f = antes;
            throw;
        }
    }
}

static void fixoDepoisDeAnexado(const std::shared_ptr<FieldData> &d)
{
    // Refused once the field belongs to a database or to a recordset; only a field still being
    // defined can change its type, size or attributes.
    if (dados(d).db || dados(d).indice >= 0)
        lancaEm(errosDe(*d), ErrOperacaoInvalida);
}

QString Field::Name() const { return dados(d).nome; }
void Field::SetName(const QString &nome)
{
    FieldData &f = dados(d);
    // Recordset columns cannot be renamed.
    if (f.indice >= 0)
        lancaEm(errosDe(f), ErrOperacaoInvalida);
    // The stored column is renamed first, so if renaming fails nome keeps the old name. The
    // comparison is case-sensitive, so a change of case alone is also written.
    if (f.db && f.nome.compare(nome, Qt::CaseSensitive) != 0)
        f.db->renomeiaCampo(f.tabela, f.nome, nome);
    f.nome = nome;
}
int Field::Type() const { return dados(d).tipo; }
void Field::SetType(int tipo)
{
    fixoDepoisDeAnexado(d);
    d->tipo = tipo;
    // A default size is filled in only while the size is still 0: SetType(10) on a new field gives
    // 50, but SetSize(20) before SetType keeps 20.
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
// Not checked against attachment; relation fields change only in memory.
void Field::SetForeignName(const QString &nome) { dados(d).nomeEstrangeiro = nome; }
QString Field::SourceTable() const { return dados(d).tabelaOrigem; }
QString Field::SourceField() const { return dados(d).campoOrigem; }

rt::Variant Field::Value() const
{
    // Value and SetValue need a live recordset. A column whose recordset is gone raises 3420; a
    // field that was never a recordset column raises 3219.
    auto rs = dados(d).rs.lock();
    if (!rs)
        lanca(d->indice >= 0 ? ErrObjetoInvalido : ErrOperacaoInvalida);
    // The position is passed to the recordset, which reads the current record; no-current-record
    // and similar errors come from it.
    return rs->valor(d->indice);
}

void Field::SetValue(const rt::Variant &valor)
{
    auto rs = dados(d).rs.lock();
    if (!rs)
        lanca(d->indice >= 0 ? ErrObjetoInvalido : ErrOperacaoInvalida);
    // Edit state and the type conversion are handled by the recordset.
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
// Index properties can change only before the index belongs to a database; after that 3219 is
// raised and registered in that database.
static IndexData &livre(const std::shared_ptr<IndexData> &d)
{
    if (dados(d).db)
        d->db->lanca(ErrOperacaoInvalida);
    return *d;
}

QString Index::Name() const { return dados(d).nome; }
void Index::SetName(const QString &nome) { livre(d).nome = nome; }
bool Index::Primary() const { return dados(d).primario; }
void Index::SetPrimary(bool primario) { livre(d).primario = primario; }
// A primary index always reports Unique, whatever SetUnique was given.
bool Index::Unique() const { return dados(d).unico || dados(d).primario; }
void Index::SetUnique(bool unico) { livre(d).unico = unico; }
Collection<Field> Index::Fields() const
{
    IndexData &x = dados(d);
    // Before the index is attached the list is the index's own campos vector and no error list is
    // passed; once attached, the database's list and 3219 are passed.
    return Collection<Field>(std::make_shared<FonteLista<Field>>(d, x.db ? &x.db->erros() : nullptr, &x.campos, x.db ? ErrOperacaoInvalida : 0));
}
Field Index::CreateField(const QString &nome) const
{
    // Only checks the handle; the new field is detached and is not added to this index's fields.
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
    // Renamed in the database only when the table is appended and the name actually differs; the
    // stored rename runs first, so a failure leaves nome unchanged.
    if (t.anexada && t.nome != nome)
        t.db->renomeiaTabela(t.nome, nome);
    t.nome = nome;
}

Collection<Field> TableDef::Fields() const
{
    TableDefData &t = dados(d);
    // A table still being defined exposes its own campos vector, which a later append reads.
    if (!t.anexada)
        return Collection<Field>(std::make_shared<FonteLista<Field>>(d, t.db ? &t.db->erros() : nullptr, &t.campos));
    auto db = t.db;
    // The table name is captured as it is now, so this collection keeps using that name even if
    // the TableDef is renamed later.
    const QString tabela = t.nome;
    return Collection<Field>(std::make_shared<FonteCalculada<Field>>(
        &db->erros(),
        [db, tabela] {
            // Fresh Field handles are rebuilt from the stored schema each time this runs, so
            // changes made elsewhere show up.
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
                // Setting db and tabela makes these handles stored fields: property setters go
                // through alteraCampo and write the schema, and type, size and attributes are
                // refused.
                f->db = db;
                f->tabela = tabela;
                r.push_back(Field(f));
            }
            return r;
        },
        [db, tabela](const Field &f) {
            // A field that already carries a database was appended before, so it is refused with
            // 3367 and not added twice.
            if (f.data()->db)
                db->lanca(ErrObjetoJaNaColecao);
            db->adicionaCampo(tabela, *f.data());
        },
        [db, tabela](const QString &nome) { db->excluiCampo(tabela, nome); }));
}

Collection<Index> TableDef::Indexes() const
{
    TableDefData &t = dados(d);
    if (!t.anexada)
        return Collection<Index>(std::make_shared<FonteLista<Index>>(d, t.db ? &t.db->erros() : nullptr, &t.indices));
    auto db = t.db;
    const QString tabela = t.nome;
    return Collection<Index>(std::make_shared<FonteCalculada<Index>>(
        &db->erros(),
        [db, tabela] {
            std::vector<Index> r;
            // Stored indexes are rebuilt the same way; their fields carry only names.
            for (const InfoIndice &ix : db->tabelaOuErro(tabela)->indices) {
                auto x = std::make_shared<IndexData>();
                x->nome = ix.nome;
                x->primario = ix.primario;
                x->unico = ix.unico;
                for (const QString &c : ix.campos) {
                    auto f = std::make_shared<FieldData>();
                    f->nome = c;
                    x->campos.push_back(Field(f));
                }
                // With db set, livre refuses changes to these rebuilt indexes.
                x->db = db;
                x->tabela = tabela;
                r.push_back(Index(x));
            }
            return r;
        },
        [db, tabela](const Index &ix) {
            // An index that already belongs to a database is refused with 3367.
            if (ix.data()->db)
                db->lanca(ErrObjetoJaNaColecao);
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
    // A size of 0 or less takes the type's default: CreateField("Nome", 10, 0) gives 50.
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

// Counts the stored rows with one query; valid only for an appended table, and the database must
// be open.
long TableDef::RecordCount() const
{
    TableDefData &t = dados(d);
    if (!t.anexada)
        lancaEm(t.db ? &t.db->erros() : nullptr, ErrOperacaoInvalida);
    t.db->verificaAberto();
    // The stored spelling of the name from tabelaOuErro is used, so a case difference in t.nome
    // does not matter, and a missing table raises before the query is prepared.
    Comando c = t.db->con().prepara(QStringLiteral("SELECT count(*) FROM ") + t.db->qualifica(t.db->tabelaOuErro(t.nome)->nome));
    // count(*) always returns exactly one row, so a single step is enough before reading column 0.
    c.passo();
    return long(c.inteiro(0));
}

Recordset TableDef::OpenRecordset(int tipo, int opcoes) const
{
    TableDefData &t = dados(d);
    if (!t.anexada)
        lancaEm(t.db ? &t.db->erros() : nullptr, ErrOperacaoInvalida);
    // Opens by name through the database, so options and errors are the same as for
    // Database::OpenRecordset.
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
// Relation properties are fixed once the relation is appended; changing them then raises 3219 in
// the database.
static RelationData &livre(const std::shared_ptr<RelationData> &d)
{
    if (dados(d).anexada)
        d->db->lanca(ErrOperacaoInvalida);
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
    // A relation's fields are always its own campos vector; once appended, 3219 is passed along
    // with it.
    return Collection<Field>(std::make_shared<FonteLista<Field>>(d, r.db ? &r.db->erros() : nullptr, &r.campos, r.anexada ? ErrOperacaoInvalida : 0));
}
Field Relation::CreateField(const QString &nome) const
{
    // Only checks the handle; the new field is detached and is not added to this relation's
    // fields.
    dados(d);
    auto f = std::make_shared<FieldData>();
    f->nome = nome;
    return Field(f);
}

} // namespace faturon::dao
