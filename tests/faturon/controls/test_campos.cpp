// Field descriptors, keyed collections and the conversion of edited text.
#include "faturon/controls/campos.h"

#include "runtime/rterror.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Gathers each member's Nome in iteration order, so a whole ordering can be checked with a single
// list comparison; iteration yields pointers to the members, hence the arrow.
QStringList nomes(const cls_Campos &c)
{
    QStringList l;
    for (const auto &campo : c)
        l << campo->Nome;
    return l;
}

// Trace of the inserts. Codigo and Nome are appended. Fone goes before the member keyed "Nome",
// giving Codigo, Fone, Nome. UF goes after position 1, giving Codigo, UF, Fone, Nome. Obs, with no
// before or after given, is appended last.
TEST(Colecao, InclusaoAntesDepoisEChaves)
{
    cls_Campos c;
    c.Add("Código", "Codigo", TipoLong, 4, "Codigo");
    c.Add("Nome", "Nome", TipoText, 50, "Nome");
    c.Add("Fone", "Fone", TipoText, 20, "Fone", rt::Variant("nome"));   // before, key in any case
    c.Add("UF", "UF", TipoText, 2, "", {}, rt::Variant(1));             // after the first
    c.Add("Obs", "Obs", TipoMemo, 0);
    EXPECT_EQ(nomes(c), (QStringList{"Codigo", "UF", "Fone", "Nome", "Obs"}));
    EXPECT_EQ(c.Count(), 5);
    // Key lookup ignores case, so "FONE" finds the member added with key "Fone".
    EXPECT_EQ(c.Item(rt::Variant("FONE"))->Tamanho, 20);
    // Numeric indexes are 1-based, so Item(2) is UF, the second member in the order traced above.
    EXPECT_EQ(c.Item(2)->Nome, QStringLiteral("UF"));
    // The duplicate is found even though "codigo" differs in case from the existing key "Codigo".
    EXPECT_THROW(c.Add("x", "x", 10, 1, "codigo"), rt::Error);   // duplicate key
    // An index past Count (5 here) raises rt::Error, as does an unknown key on the next line;
    // neither returns null.
    EXPECT_THROW(c.Item(6), rt::Error);
    EXPECT_THROW(c.Item(rt::Variant("Nada")), rt::Error);
    // Removing by key leaves Codigo, UF, Fone, Obs; Remove(1) then drops the first of those,
    // Codigo.
    c.Remove(rt::Variant("Nome"));
    c.Remove(1);
    EXPECT_EQ(nomes(c), (QStringList{"UF", "Fone", "Obs"}));
    EXPECT_FALSE(c.Existe(rt::Variant("Nome")));
    // The key of a removed member can be used again.
    EXPECT_NO_THROW(c.Add("Nome", "Nome", TipoText, 50, "Nome"));
}

// Add returns the same member object that Item later hands out, so a value written through Item is
// seen through the pointer kept from Add.
TEST(Colecao, MembrosSaoCompartilhados)
{
    cls_Campos c;
    auto campo = c.Add("Valor", "Valor", TipoCurrency, 8, "Valor");
    c.Item(rt::Variant("valor"))->Valor = rt::Variant(rt::Currency(5));
    EXPECT_EQ(campo->Valor.toCurrency(), rt::Currency(5));
    // A descriptor built on its own starts with a Null Valor.
    EXPECT_TRUE(cls_Campo().Valor.isNull());
}

// CarregaCampos adds one member per {name, type, size} triple; the name serves as both the lookup
// key and Descricao.
TEST(CarregaCampos, UmDescritorPorCampo)
{
    cls_Campos c;
    CarregaCampos({{"Codigo", TipoLong, 4}, {"Descricao", TipoText, 40}}, c);
    ASSERT_EQ(c.Count(), 2);
    const auto d = c.Item(rt::Variant("Descricao"));
    EXPECT_EQ(d->Descricao, QStringLiteral("Descricao"));
    EXPECT_EQ(d->Tipo, TipoText);
    EXPECT_EQ(d->Tamanho, 40);
}

// Config builds a new collection, so RegCampos points somewhere else afterwards, and then fills it
// through Load; the Count of 1 shows that only what Load added is in it.
TEST(CtkCampos, ConfigRecriaEChamaLoad)
{
    ctk_Campos host;
    auto antiga = host.RegCampos();
    host.Load = [](cls_Campos &c) { c.Add("A", "A", TipoText, 1, "A"); };
    host.Config();
    EXPECT_NE(host.RegCampos(), antiga);
    EXPECT_EQ(host.RegCampos()->Count(), 1);
}

// One conversion case: the edited text, the field type code, the variant type expected and the
// expected debugString.
struct Conversao {
    const char *texto;
    int tipo;
    rt::Variant::Type vt;   // Null when the conversion fails
    const char *valor;      // debugString of the result
};

// Every type code, with a value that converts and one that does not.
const Conversao conversoes[] = {
    {"Verdadeiro", TipoBoolean, rt::Variant::Boolean, "Verdadeiro"},
    {"0", TipoBoolean, rt::Variant::Boolean, "Falso"},
    {"abc", TipoBoolean, rt::Variant::Null, "Null"},
    {"200", TipoByte, rt::Variant::Byte, "200"},
    {"256", TipoByte, rt::Variant::Null, "Null"},
    {"-32768", TipoInteger, rt::Variant::Integer, "-32768"},
    {"32768", TipoInteger, rt::Variant::Null, "Null"},
    // Counter fields are 32-bit: above 32767 they stay exact.
    {"40000", TipoLong, rt::Variant::Long, "40000"},
    {"2147483647", TipoLong, rt::Variant::Long, "2147483647"},
    {"2147483648", TipoLong, rt::Variant::Null, "Null"},
    {"abc", TipoLong, rt::Variant::Null, "Null"},
    {"", TipoLong, rt::Variant::Null, "Null"},
    {"1234,56", TipoCurrency, rt::Variant::Currency, "1234,56"},
    {"1.234,56", TipoCurrency, rt::Variant::Currency, "1234,56"},
    {"12abc", TipoCurrency, rt::Variant::Null, "Null"},
    {"1,5", TipoSingle, rt::Variant::Single, "1,5"},
    {"2,25", TipoDouble, rt::Variant::Double, "2,25"},
    {"x", TipoDouble, rt::Variant::Null, "Null"},
    {"15/03/2024", TipoDate, rt::Variant::Date, "15/03/2024"},
    {"31/02/2024", TipoDate, rt::Variant::Null, "Null"},
    {"1", TipoBinary, rt::Variant::Null, "Null"},
    {"texto 'livre'", TipoText, rt::Variant::String, "texto 'livre'"},
    {"", TipoText, rt::Variant::String, ""},
    {"1", TipoLongBinary, rt::Variant::Null, "Null"},
    {"memo", TipoMemo, rt::Variant::String, "memo"},
    {"{0000-11}", TipoGUID, rt::Variant::String, "{0000-11}"},
    // Big integers keep 64 bits instead of overflowing a 16-bit integer.
    {"40000", TipoBigInt, rt::Variant::Long, "40000"},
    {"9000000000", TipoBigInt, rt::Variant::Double, "9000000000"},
    {"1", TipoVarBinary, rt::Variant::Null, "Null"},
    {"AB", TipoChar, rt::Variant::String, "AB"},
    {"3,5", TipoNumeric, rt::Variant::Double, "3,5"},
    {"4,5", TipoDecimal, rt::Variant::Double, "4,5"},
    {"5,5", TipoFloat, rt::Variant::Double, "5,5"},
    {"10:30", TipoTime, rt::Variant::Date, "10:30:00"},
    {"25:00", TipoTime, rt::Variant::Null, "Null"},
    {"15/03/2024 10:30", TipoTimeStamp, rt::Variant::Date, "15/03/2024 10:30:00"},
    {"08:15", TipoHoraTexto, rt::Variant::Date, "08:15:00"},
};

// Parameterised fixture: each row of conversoes becomes its own test.
class ConverteValorTipos : public ::testing::TestWithParam<Conversao> {};

TEST_P(ConverteValorTipos, ResultadoETipo)
{
    const Conversao &c = GetParam();
    // ConverteValor reports a failed conversion by returning Null rather than by throwing, so both
    // outcomes are checked through the result alone.
    const rt::Variant v = ConverteValor(QString::fromUtf8(c.texto), c.tipo);
    // The type is checked as well as the printed value, so a result that prints right but has the
    // wrong type (a Double where a Long is expected) still fails.
    EXPECT_EQ(v.type(), c.vt) << c.texto << " tipo " << c.tipo << " -> " << v.debugString().toStdString();
    EXPECT_EQ(v.debugString(), QString::fromUtf8(c.valor)) << c.texto << " tipo " << c.tipo;
}

// ValuesIn walks the whole table, one instance per entry.
INSTANTIATE_TEST_SUITE_P(Todos, ConverteValorTipos, ::testing::ValuesIn(conversoes));

} // namespace
