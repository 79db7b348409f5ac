/*
 * Builds a demonstration suite of four databases (clients, stock, receivables, finance), either as
 * files in a folder or as schemas on a server. It creates their tables and relations through the
 * dao engine, fills them with rows from a seeded pseudo-random generator, and describes them in
 * settings that are written to an INI file. EscreveSuiteDemo checks the folder and prepares the
 * INI in memory. It then calls CriaSuiteDemo, which opens a private Engine, creates the databases
 * and their schemas, and writes all rows under one transaction before committing.
 * ArquivosSuiteDemo derives the four paths or URIs, and both creation and ConfiguracaoSuiteDemo
 * use them. One Gerador is shared by the fill functions, so for a given seed the data depends on
 * the order of their calls.
 */
#include "faturon/demo/demo.h"

#include "faturon/comum/arquivoini.h"
#include "faturon/comum/configuracao.h"
#include "faturon/dao/dao.h"
#include "faturon/comum/pastaprograma.h"
#include "runtime/oledate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <initializer_list>
#include <optional>
#include <random>

namespace faturon {

using namespace dao;

namespace {

// ---- Schema: the suite's tables as they are before this program's upgrade.

struct Coluna {
    const char *nome;
    // A dao field type constant such as dbText or dbLong, passed unchanged to CreateField.
    int tipo;
    // Width given to CreateField; left at 0 for the non-text columns.
    int tamanho = 0;
    // Field attribute bits; criaTabela only calls SetAttributes when this is nonzero.
    int atributos = 0;
};

// A table to create: chave lists the primary-key columns in key order.
struct Tabela {
    const char *nome;
    std::vector<Coluna> colunas;
    std::vector<const char *> chave;
};

// Short name for the auto-increment attribute, so columns can be written as {"Codigo", dbLong, 0,
// Auto}.
constexpr int Auto = dbAutoIncrField;

// Builds the table definition column by column, appends it to TableDefs, and then adds the key
// index to it.
void criaTabela(Database &db, const Tabela &t)
{
    TableDef def = db.CreateTableDef(QString::fromLatin1(t.nome));
    for (const Coluna &c : t.colunas) {
        Field f = def.CreateField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
        if (c.atributos)
            f.SetAttributes(c.atributos);
        // Text and memo columns accept zero-length values, so rows below that write "" (Encomenda,
        // the empty Legenda2 of company 2) can be stored.
        if (c.tipo == dbText || c.tipo == dbMemo)
            f.SetAllowZeroLength(true);
        def.Fields().Append(f);
    }
    db.TableDefs().Append(def);
    // Every table gets one primary, unique index named PrimaryKey over the columns of chave, in
    // that order.
    Index pk = def.CreateIndex(QStringLiteral("PrimaryKey"));
    for (const char *c : t.chave)
        pk.Fields().Append(pk.CreateField(QString::fromLatin1(c)));
    pk.SetPrimary(true);
    pk.SetUnique(true);
    def.Indexes().Append(pk);
}

// Links primaria.campo to estrangeira.campoEstrangeiro with cascading updates and deletes, so
// changing or deleting a parent row carries over to its child rows.
void criaRelacao(Database &db, const char *nome, const char *primaria, const char *estrangeira,
                 const char *campo, const char *campoEstrangeiro)
{
    Relation r = db.CreateRelation(QString::fromLatin1(nome), QString::fromLatin1(primaria),
                                   QString::fromLatin1(estrangeira),
                                   dbRelationUpdateCascade | dbRelationDeleteCascade);
    Field f = r.CreateField(QString::fromLatin1(campo));
    f.SetForeignName(QString::fromLatin1(campoEstrangeiro));
    r.Fields().Append(f);
    db.Relations().Append(r);
}

// The six address columns shared by both Empresas tables; endereco() fills exactly these names.
const std::vector<Coluna> colunasEndereco = {
    {"Endereco", dbText, 50}, {"Bairro", dbText, 30}, {"Cidade", dbText, 30},
    {"Estado", dbText, 2},    {"CEP", dbText, 8},     {"Fone", dbText, 20},
};

// Concatenates column lists in the order given, so a table's column order is the order of its
// parts.
std::vector<Coluna> junta(std::initializer_list<std::vector<Coluna>> partes)
{
    std::vector<Coluna> todas;
    for (const auto &p : partes)
        todas.insert(todas.end(), p.begin(), p.end());
    return todas;
}

// The clients' Empresas table is keyed by (Tipo, Codigo), so customers (Tipo 0) and carriers (Tipo
// 2) can reuse the same Codigo numbers.
void criaEsquemaClientes(Database &db)
{
    criaTabela(db, {"Empresas",
                    junta({{{"Tipo", dbInteger}, {"Codigo", dbLong}, {"Nome", dbText, 50},
                            {"RazaoSocial", dbText, 50}, {"NomeFantasia", dbText, 30},
                            {"RamoAtividade", dbText, 30}, {"CGC", dbText, 18}, {"IE", dbText, 18}},
                           colunasEndereco,
                           {{"Fax", dbText, 20}, {"EnderecoC", dbText, 50}, {"BairroC", dbText, 30},
                            {"CidadeC", dbText, 30}, {"EstadoC", dbText, 2}, {"CEPC", dbText, 8},
                            {"Contato", dbText, 30}, {"Depto", dbText, 20}, {"FoneContato", dbText, 20},
                            {"FaxContato", dbText, 20}, {"CelularContato", dbText, 20},
                            {"DiaAniversario", dbInteger}, {"MesAniversario", dbInteger},
                            {"Obs", dbMemo}}}),
                    {"Tipo", "Codigo"}});
}

// Cost-centre columns shared by the stock, receivables and finance databases; all three are filled
// by preencheCentrosCusto.
const std::vector<Coluna> colunasCentroCusto = {{"Codigo", dbText, 5}, {"Descricao", dbText, 40}};

// Stock schema: Estoque gets an auto-increment Codigo, and ItensEstoque is keyed by (Estoque,
// Item), with Item also auto-incremented.
void criaEsquemaEstoque(Database &db)
{
    criaTabela(db, {"Empresas",
                    junta({{{"Codigo", dbLong}, {"Nome", dbText, 50}, {"RazaoSocial", dbText, 50},
                            {"CGC", dbText, 18}, {"IE", dbText, 18}},
                           colunasEndereco}),
                    {"Codigo"}});
    criaTabela(db, {"Vendedor",
                    {{"Codigo", dbLong}, {"Empresa", dbLong}, {"Nome", dbText, 40},
                     {"Telefone", dbText, 20}, {"Comissao", dbDouble}},
                    {"Codigo"}});
    criaTabela(db, {"Legendas",
                    {{"Empresa", dbLong}, {"Codigo", dbInteger}, {"Legenda1", dbText, 20},
                     {"Legenda2", dbText, 20}, {"Legenda3", dbText, 20}, {"Legenda4", dbText, 20},
                     {"Legenda5", dbText, 20}, {"Legenda6", dbText, 20}},
                    {"Empresa", "Codigo"}});
    criaTabela(db, {"CentroCusto", colunasCentroCusto, {"Codigo"}});
    criaTabela(db, {"Estados", {{"Sigla", dbText, 2}, {"Nome", dbText, 30}}, {"Sigla"}});
    criaTabela(db, {"Produtos",
                    {{"Empresa", dbLong}, {"Codigo", dbText, 13}, {"Descricao", dbText, 50},
                     {"Unidade", dbText, 3}, {"Grupo", dbText, 20}, {"Localizacao", dbText, 15},
                     {"ClasseFiscal", dbText, 10}, {"QtdFisica", dbDouble},
                     {"Unitario1", dbCurrency}, {"Unitario2", dbCurrency}, {"Unitario3", dbCurrency},
                     {"Unitario4", dbCurrency}, {"Unitario5", dbCurrency}, {"Unitario6", dbCurrency},
                     {"Situacao", dbText, 1}, {"Aliquota", dbDouble}},
                    {"Empresa", "Codigo"}});
    criaTabela(db, {"Estoque",
                    {{"Codigo", dbLong, 0, Auto}, {"Empresa", dbLong}, {"Tipo", dbText, 1},
                     {"TipoEstoque", dbText, 1}, {"Emissao", dbDate}, {"Documento", dbText, 10},
                     {"Encomenda", dbText, 10}, {"Desconto", dbDouble}, {"Vendedor", dbLong},
                     {"NomeCliFor", dbText, 50}, {"Telefone", dbText, 20}, {"CentroCusto", dbText, 5}},
                    {"Codigo"}});
    criaTabela(db, {"ItensEstoque",
                    {{"Estoque", dbLong}, {"Item", dbLong, 0, Auto}, {"Empresa", dbLong},
                     {"Produto", dbText, 13}, {"Tipo", dbText, 1}, {"Quantidade", dbDouble},
                     {"Unitario", dbCurrency}, {"Desconto", dbDouble}, {"UnitDesc", dbCurrency},
                     {"Total", dbCurrency}, {"Comissao", dbDouble}},
                    {"Estoque", "Item"}});
    // Ties each ItensEstoque.Estoque to Estoque.Codigo, so deleting an order also deletes its
    // lines.
    criaRelacao(db, "EstoqueItensEstoque", "Estoque", "ItensEstoque", "Codigo", "Estoque");
}

// Receivables schema: Lancamentos is keyed by Documento alone, and its Baixas by (Documento,
// Item), joined through LancamentosBaixas.
void criaEsquemaPagRec(Database &db)
{
    criaTabela(db, {"CentroCusto", colunasCentroCusto, {"Codigo"}});
    criaTabela(db, {"Historico", {{"Codigo", dbLong}, {"Historico", dbText, 50}}, {"Codigo"}});
    criaTabela(db, {"Vendedor",
                    {{"Codigo", dbLong}, {"Nome", dbText, 40}, {"Telefone", dbText, 20},
                     {"Comissao", dbDouble}},
                    {"Codigo"}});
    criaTabela(db, {"Lancamentos",
                    {{"Documento", dbText, 15}, {"Tipo", dbText, 1}, {"Emissao", dbDate},
                     {"Vencto", dbDate}, {"Valor", dbCurrency}, {"DesHistorico", dbText, 100},
                     {"Saldo", dbCurrency}, {"Codigo", dbLong}, {"Nome", dbText, 50},
                     {"NomeFantasia", dbText, 30}, {"Endereco", dbText, 50}, {"Bairro", dbText, 30},
                     {"Cidade", dbText, 30}, {"Estado", dbText, 2}, {"CEP", dbText, 8},
                     {"CGCCPF", dbText, 18}, {"IESTRG", dbText, 18}, {"Vendedor", dbLong},
                     {"CentroCusto", dbText, 5}, {"Comissao", dbDouble}, {"DiasAtrazo", dbInteger},
                     {"ExisteBaixa", dbBoolean}, {"Baixa", dbDate}, {"DataBaixa", dbDate}},
                    {"Documento"}});
    criaTabela(db, {"Baixas",
                    {{"Documento", dbText, 15}, {"Item", dbLong, 0, Auto}, {"Data", dbDate},
                     {"Valor", dbCurrency}},
                    {"Documento", "Item"}});
    criaRelacao(db, "LancamentosBaixas", "Lancamentos", "Baixas", "Documento", "Documento");
}

// Finance schema: four tables with no relation between them; Lancamentos numbers itself through an
// auto-increment Codigo.
void criaEsquemaFinanceiro(Database &db)
{
    criaTabela(db, {"Contas",
                    {{"Codigo", dbLong}, {"Banco", dbText, 30}, {"Agencia", dbText, 10},
                     {"Conta", dbText, 15}, {"Saldo", dbCurrency}},
                    {"Codigo"}});
    criaTabela(db, {"CentroCusto", colunasCentroCusto, {"Codigo"}});
    criaTabela(db, {"Historicos", {{"Codigo", dbLong}, {"Historico", dbText, 50}}, {"Codigo"}});
    criaTabela(db, {"Lancamentos",
                    {{"Codigo", dbLong, 0, Auto}, {"Conta", dbLong}, {"CentroCusto", dbText, 5},
                     {"Documento", dbText, 15}, {"Natureza", dbText, 1}, {"Tipo", dbText, 10},
                     {"Emissao", dbDate}, {"BomPara", dbDate}, {"Realizado", dbInteger},
                     {"Valor", dbCurrency}, {"Favorecido", dbText, 50}, {"Historico", dbText, 100}},
                    {"Codigo"}});
}

// ---- Believable rows.

struct Cidade {
    const char *nome;
    const char *uf;
    const char *cep;   // the first five digits of a CEP of the city
    // Area code that Gerador::fone puts in parentheses.
    const char *ddd;
};

// Sixteen cities picked at random for addresses; entries 0 and 6 are also the fixed cities of the
// two stock companies.
constexpr std::array<Cidade, 16> cidades = {{
    {"São Paulo", "SP", "01310", "11"},     {"Campinas", "SP", "13015", "19"},
    {"Rio de Janeiro", "RJ", "20040", "21"}, {"Niterói", "RJ", "24020", "21"},
    {"Belo Horizonte", "MG", "30130", "31"}, {"Uberlândia", "MG", "38400", "34"},
    {"Curitiba", "PR", "80010", "41"},       {"Londrina", "PR", "86010", "43"},
    {"Porto Alegre", "RS", "90010", "51"},   {"Caxias do Sul", "RS", "95020", "54"},
    {"Florianópolis", "SC", "88010", "48"},  {"Joinville", "SC", "89201", "47"},
    {"Salvador", "BA", "40020", "71"},       {"Recife", "PE", "50030", "81"},
    {"Goiânia", "GO", "74003", "62"},        {"Fortaleza", "CE", "60060", "85"},
}};

// All 27 pairs of state code and name; each one becomes a row of Estados.
constexpr std::array<std::pair<const char *, const char *>, 27> estados = {{
    {"AC", "Acre"}, {"AL", "Alagoas"}, {"AP", "Amapá"}, {"AM", "Amazonas"}, {"BA", "Bahia"},
    {"CE", "Ceará"}, {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"},
    {"MA", "Maranhão"}, {"MT", "Mato Grosso"}, {"MS", "Mato Grosso do Sul"},
    {"MG", "Minas Gerais"}, {"PA", "Pará"}, {"PB", "Paraíba"}, {"PR", "Paraná"},
    {"PE", "Pernambuco"}, {"PI", "Piauí"}, {"RJ", "Rio de Janeiro"},
    {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"}, {"RO", "Rondônia"},
    {"RR", "Roraima"}, {"SC", "Santa Catarina"}, {"SP", "São Paulo"}, {"SE", "Sergipe"},
    {"TO", "Tocantins"},
}};

// Pools for Gerador::de: each draw picks one element uniformly.
constexpr std::array<const char *, 12> ruas = {
    "Rua das Flores", "Avenida Brasil", "Rua XV de Novembro", "Avenida Paulista",
    "Rua Sete de Setembro", "Rua Marechal Deodoro", "Avenida Getúlio Vargas", "Rua São João",
    "Rua Tiradentes", "Avenida Afonso Pena", "Rua Barão do Rio Branco", "Rua Dom Pedro II",
};
constexpr std::array<const char *, 10> bairros = {
    "Centro", "Jardim América", "Vila Nova", "Boa Vista", "Santa Cecília", "Bela Vista",
    "Industrial", "São José", "Cidade Alta", "Jardim Europa",
};
// Sixteen base names; nomeParte cycles through them by index and numbers the later rounds.
constexpr std::array<const char *, 16> nomesEmpresa = {
    "Alvorada", "Bandeirante", "Horizonte", "Ipê", "Jequitibá", "Litoral", "Mantiqueira",
    "Nordeste", "Pampa", "Paraná", "Planalto", "Pioneira", "Serra Azul", "Tropical",
    "Vale Verde", "Cerrado",
};
constexpr std::array<const char *, 10> ramos = {
    "Comércio", "Materiais de Construção", "Supermercados", "Ferragens", "Distribuidora",
    "Papelaria", "Autopeças", "Confecções", "Informática", "Móveis",
};
constexpr std::array<const char *, 5> sufixos = {"Ltda.", "S.A.", "ME", "EIRELI", "Ltda. EPP"};
constexpr std::array<const char *, 16> pessoas = {
    "Ana Souza", "Bruno Lima", "Carla Mendes", "Diego Ferreira", "Eduarda Rocha",
    "Fábio Martins", "Gabriela Alves", "Henrique Costa", "Isabela Ribeiro", "João Pereira",
    "Larissa Gomes", "Marcos Oliveira", "Natália Barbosa", "Otávio Cardoso", "Paula Teixeira",
    "Rafael Santos",
};

struct Artigo {
    const char *nome;
    const char *unidade;
    const char *grupo;
    // Seven digits; the product row appends three random ones to fill the ten-character
    // ClasseFiscal.
    const char *ncm;
    int preco;       // reference price in cents
    char situacao;   // 'T' taxed by ICMS, 'I' service (ISS)
};

// Twenty articles; product i is based on artigos[i % 20].
constexpr std::array<Artigo, 20> artigos = {{
    {"Parafuso sextavado", "CX", "Ferragens", "7318150", 3990, 'T'},
    {"Prego com cabeça", "KG", "Ferragens", "7317002", 1850, 'T'},
    {"Cimento CP II", "SC", "Construção", "2523290", 3290, 'T'},
    {"Argamassa colante", "SC", "Construção", "3214900", 2490, 'T'},
    {"Tinta acrílica fosca", "GL", "Tintas", "3209100", 8990, 'T'},
    {"Rolo de lã", "UN", "Tintas", "9603400", 2150, 'T'},
    {"Fio flexível", "RL", "Elétrica", "8544491", 18900, 'T'},
    {"Disjuntor bipolar", "UN", "Elétrica", "8536200", 4590, 'T'},
    {"Tubo PVC soldável", "BR", "Hidráulica", "3917230", 2790, 'T'},
    {"Registro de gaveta", "UN", "Hidráulica", "8481804", 6490, 'T'},
    {"Caderno universitário", "UN", "Papelaria", "4820200", 1990, 'T'},
    {"Papel sulfite A4", "PC", "Papelaria", "4802561", 2890, 'T'},
    {"Detergente neutro", "UN", "Limpeza", "3402200", 290, 'T'},
    {"Desinfetante", "UN", "Limpeza", "3808940", 690, 'T'},
    {"Arroz tipo 1", "PC", "Alimentos", "1006300", 2590, 'T'},
    {"Café torrado", "PC", "Alimentos", "0901210", 1690, 'T'},
    {"Mouse óptico", "UN", "Informática", "8471607", 3990, 'T'},
    {"Teclado ABNT2", "UN", "Informática", "8471607", 7990, 'T'},
    {"Instalação elétrica", "HR", "Serviços", "0000000", 9000, 'I'},
    {"Montagem de móveis", "HR", "Serviços", "0000000", 7500, 'I'},
}};
// Suffix for each round of twenty products: round 0 adds nothing, round 1 adds " 10mm", and so on
// for ten rounds.
constexpr std::array<const char *, 10> variantes = {
    "", " 10mm", " 25mm", " 1/2\"", " 3/4\"", " branco", " azul", " 5kg", " 18L", " premium",
};

// Repeatable source of random values: the same seed and the same sequence of calls give the same
// rows.
class Gerador {
public:
    explicit Gerador(std::uint32_t semente) : m_rng(semente) {}
    // Returns a value in [0, n) as the generator's output modulo n; n must be greater than zero.
    int ate(int n) { return int(m_rng() % std::uint32_t(n)); }
    // Picks one element of any container with size() and operator[], using one draw.
    template <class A> const auto &de(const A &a) { return a[size_t(ate(int(a.size())))]; }
    // n random decimal digits, with leading zeros kept; for example, digitos(3) may give "007".
    QString digitos(int n)
    {
        QString s;
        s.reserve(n);
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + ate(10));
        return s;
    }
    // A CNPJ with correct check digits, formatted "00.000.000/0001-00".
    QString cnpj()
    {
        // Digits 0 to 7 are random, 8 to 10 stay 0, and 11 is set to 1, giving the "0001" part.
        std::array<int, 14> d{};
        for (int i = 0; i < 8; ++i)
            d[size_t(i)] = ate(10);
        d[11] = 1;
        // Check digit n weighs the n digits before it with weights starting at n−7 and counting
        // down to 2, then wrapping to 9: for n=12 that is 5,4,3,2,9,8,7,6,5,4,3,2; for n=13 it
        // starts at 6.
        for (int n = 12; n <= 13; ++n) {
            int soma = 0;
            for (int i = 0, peso = n - 7; i < n; ++i) {
                soma += d[size_t(i)] * peso;
                peso = peso == 2 ? 9 : peso - 1;
            }
            const int resto = soma % 11;
            // A remainder below 2 gives 0; otherwise the digit is 11 minus the remainder, so a sum
            // of 105 gives remainder 6 and digit 5.
            d[size_t(n)] = resto < 2 ? 0 : 11 - resto;
        }
        QString s;
        // A separator follows digits 1, 4, 7 and 11, giving the two-, three-, three-, four- and
        // two-digit groups.
        for (int i = 0; i < 14; ++i) {
            s += QChar(u'0' + d[size_t(i)]);
            if (i == 1 || i == 4)
                s += QLatin1Char('.');
            else if (i == 7)
                s += QLatin1Char('/');
            else if (i == 11)
                s += QLatin1Char('-');
        }
        return s;
    }
    // A number in the city's area code, shaped "(dd) 3ddd-dddd", using seven random digits.
    QString fone(const Cidade &c) { return QStringLiteral("(%1) 3%2-%3").arg(QLatin1String(c.ddd), digitos(3), digitos(4)); }

private:
    std::mt19937 m_rng;
};

// The literals in this file contain accented UTF-8 text, so they are converted from UTF-8;
// ASCII-only table and column names go through fromLatin1.
QString u8(const char *s) { return QString::fromUtf8(s); }

// Appends rows through one table recordset.
class Insere {
public:
    // Opens the table as a table-type recordset for the lifetime of this object.
    Insere(Database &db, const char *tabela) : m_rs(db.OpenRecordset(QString::fromLatin1(tabela), dbOpenTable)) {}
    // Closes the recordset when the object leaves scope, so each brace block in the fill functions
    // ends with its table closed.
    ~Insere() { m_rs.Close(); }
    // Starts a pending row; the values set afterwards go into it until grava.
    Insere &novo() { m_rs.AddNew(); return *this; }
    // Sets one field of the pending row and returns this object, so calls chain as r("A", x)("B",
    // y).
    Insere &operator()(const char *campo, const rt::Variant &valor)
    {
        m_rs.SetValue(QString::fromLatin1(campo), valor);
        return *this;
    }
    // Reads a field of the pending row; this is how an order's auto-increment Codigo is fetched
    // before the row is written.
    rt::Variant valor(const char *campo) const { return m_rs.Value(QString::fromLatin1(campo)); }
    void grava() { m_rs.Update(); }

private:
    Recordset m_rs;
};

// Fills the six address columns for city c: the street number is 10 to 2909, and the CEP is the
// city's five digits plus three random ones, eight characters in all.
void endereco(Insere &r, Gerador &g, const Cidade &c)
{
    r("Endereco", QStringLiteral("%1, %2").arg(u8(g.de(ruas))).arg(10 + g.ate(2900)))
     ("Bairro", u8(g.de(bairros)))("Cidade", u8(c.nome))("Estado", QString::fromLatin1(c.uf))
     ("CEP", QString::fromLatin1(c.cep) + g.digitos(3))("Fone", g.fone(c));
}

struct Parte {
    QString razao, fantasia;
};

// Derives names from index i, so only the legal suffix is random, and that draw advances the
// generator. For example, i=17 gives base nomesEmpresa[1], activity ramos[(1+17)%10]=ramos[8], and
// a trailing " 2", because indexes from 16 on carry the round number i/16+1. Results are cut to
// the column widths 50 and 30.
Parte nomeParte(Gerador &g, int i)
{
    const QString base = u8(nomesEmpresa[size_t(i) % nomesEmpresa.size()]);
    const QString ramo = u8(ramos[size_t(i / int(nomesEmpresa.size()) + i) % ramos.size()]);
    const QString fantasia = ramo + QLatin1Char(' ') + base;
    QString razao = fantasia + QLatin1Char(' ') + u8(g.de(sufixos));
    if (i >= int(nomesEmpresa.size()))
        razao = QStringLiteral("%1 %2").arg(razao).arg(i / int(nomesEmpresa.size()) + 1);
    return {razao.left(50), fantasia.left(30)};
}

// Groups have two-digit codes and their entries five-digit codes; "01001" is the default used by
// orders and by ConfiguracaoSuiteDemo.
const std::array<std::pair<const char *, const char *>, 8> centrosCusto = {{
    {"01", "Comercial"}, {"01001", "Vendas balcão"}, {"01002", "Vendas externas"},
    {"02", "Administrativo"}, {"02001", "Escritório"}, {"02002", "Financeiro"},
    {"03", "Operações"}, {"03001", "Depósito e expedição"},
}};

// Writes the same eight cost centres to the CentroCusto table of the given database.
void preencheCentrosCusto(Database &db)
{
    Insere r(db, "CentroCusto");
    for (const auto &[codigo, descricao] : centrosCusto)
        r.novo()("Codigo", QString::fromLatin1(codigo))("Descricao", u8(descricao)).grava();
}

// Numbers the texts 1, 2, 3… in the order given, so the first text is always Codigo 1.
void preencheHistoricos(Database &db, const char *tabela, std::initializer_list<const char *> textos)
{
    Insere r(db, tabela);
    int codigo = 0;
    for (const char *t : textos)
        r.novo()("Codigo", ++codigo)("Historico", u8(t)).grava();
}

// Customers get Tipo 0, Codigo 1..clientes and name index i−1; carriers get Tipo 2, Codigo
// 1..transportadoras and name index i+7.
void preencheClientes(Database &db, const OpcoesDemo &o, Gerador &g)
{
    Insere r(db, "Empresas");
    // Draws happen in a fixed order: city, then the name suffix, activity, CNPJ, state
    // registration, address and contact. Reordering them changes every later row for the same
    // seed. Carriers always get a state registration.
    auto parte = [&](int tipo, int codigo, int indice) {
        const Cidade &c = cidades[size_t(g.ate(int(cidades.size())))];
        const Parte p = nomeParte(g, indice);
        r.novo()("Tipo", tipo)("Codigo", codigo)("Nome", p.fantasia)("RazaoSocial", p.razao)
            ("NomeFantasia", p.fantasia)("RamoAtividade", tipo == 2 ? u8("Transportes") : u8(g.de(ramos)))
            ("CGC", g.cnpj());
        // About one customer in four buys without a state registration.
        if (tipo == 2 || g.ate(4) != 0)
            r("IE", g.digitos(3) + QLatin1Char('.') + g.digitos(3) + QLatin1Char('.') + g.digitos(3));
        endereco(r, g, c);
        r("Contato", u8(g.de(pessoas)))("FoneContato", g.fone(c))
            ("DiaAniversario", 1 + g.ate(28))("MesAniversario", 1 + g.ate(12)).grava();
    };
    for (int i = 1; i <= o.clientes; ++i)
        parte(0, i, i - 1);
    for (int i = 1; i <= o.transportadoras; ++i)
        parte(2, i, i + 7);
}

// Fills the stock database: two companies, their sellers, price labels, cost centres, states,
// products and, when possible, past orders.
void preencheEstoque(Database &db, const OpcoesDemo &o, Gerador &g)
{
    {
        // Two companies, Codigo 1 and 2, located in the first and the seventh city.
        Insere r(db, "Empresas");
        const std::array<const char *, 2> nomes = {"Comercial Demonstração Ltda.", "Filial Demonstração Ltda."};
        for (int e = 1; e <= 2; ++e) {
            const Cidade &c = cidades[size_t(e == 1 ? 0 : 6)];
            r.novo()("Codigo", e)("Nome", u8(nomes[size_t(e - 1)]))("RazaoSocial", u8(nomes[size_t(e - 1)]))
                ("CGC", g.cnpj())("IE", g.digitos(3) + QLatin1Char('.') + g.digitos(3) + QLatin1Char('.') + g.digitos(3));
            endereco(r, g, c);
            r.grava();
        }
    }
    {
        // Sellers of company 1 come first; company 2 has its own, unknown to receivables.
        Insere r(db, "Vendedor");
        // Codes run 1..vendedores+2, so the last two belong to company 2. Commission is 2 + i%4,
        // which gives 2 to 5 percent; for example, seller 3 gets 5.
        for (int i = 1; i <= o.vendedores + 2; ++i)
            r.novo()("Codigo", i)("Empresa", i <= o.vendedores ? 1 : 2)
                ("Nome", u8(pessoas[size_t(i - 1) % pessoas.size()]))
                ("Telefone", g.fone(cidades[0]))("Comissao", double(2 + i % 4)).grava();
    }
    {
        // Company 1 names all six price columns; company 2 names three, with an empty second
        // label.
        Insere r(db, "Legendas");
        r.novo()("Empresa", 1)("Codigo", 1)("Legenda1", u8("Varejo"))("Legenda2", u8("Atacado"))
            ("Legenda3", u8("Revenda"))("Legenda4", u8("Promoção"))("Legenda5", u8("Construtoras"))
            ("Legenda6", u8("Funcionários")).grava();
        r.novo()("Empresa", 2)("Codigo", 1)("Legenda1", u8("Varejo"))("Legenda2", u8(""))
            ("Legenda3", u8("Atacado")).grava();
    }
    preencheCentrosCusto(db);
    {
        Insere r(db, "Estados");
        for (const auto &[sigla, nome] : estados)
            r.novo()("Sigla", QString::fromLatin1(sigla))("Nome", u8(nome)).grava();
    }
    {
        // The six price columns: retail, wholesale, resale, sale, builders, staff.
        static constexpr std::array<int, 6> fatores = {100, 88, 92, 85, 90, 80};
        Insere r(db, "Produtos");
        for (int i = 0; i < o.produtos; ++i) {
            // Product i uses article i%20 in round i/20. For example, i=25 is article 5 in round
            // 1, "Rolo de lã 10mm"; from round 10 on, " lote N" is appended.
            const Artigo &a = artigos[size_t(i) % artigos.size()];
            const int volta = i / int(artigos.size());
            const QString descricao = u8(a.nome) + u8(variantes[size_t(volta) % variantes.size()])
                + (volta >= int(variantes.size()) ? QStringLiteral(" lote %1").arg(volta) : QString());
            // Each round adds 10% of the reference price: i=25 gives 2150 + 1×2150/10 = 2365
            // cents.
            const int preco = a.preco + (volta % variantes.size()) * a.preco / 10;
            // Codes are six zero-padded digits from 1001, so product 0 is "001001"; order lines
            // rebuild the same code from the product index.
            r.novo()("Empresa", 1)("Codigo", QStringLiteral("%1").arg(1001 + i, 6, 10, QLatin1Char('0')))
                ("Descricao", descricao.left(50))("Unidade", QString::fromLatin1(a.unidade))
                ("Grupo", u8(a.grupo))("Localizacao", QStringLiteral("A%1-%2").arg(1 + g.ate(9)).arg(1 + g.ate(20)))
                ("ClasseFiscal", QString::fromLatin1(a.ncm) + g.digitos(3))
                ("QtdFisica", a.situacao == 'I' ? 0.0 : double(10 + g.ate(490)))
                ("Situacao", QString(QChar::fromLatin1(a.situacao)))
                ("Aliquota", a.situacao == 'I' ? 5.0 : 18.0);
            // Unitario1 to Unitario6 hold the price scaled by each factor. With factor 100 the raw
            // value is cents × 100, the same scale the order lines use; factor 88 gives 88% of
            // that.
            for (int p = 0; p < 6; ++p)
                r(("Unitario" + std::to_string(p + 1)).c_str(),
                  rt::Currency::fromRaw(std::int64_t(preco) * fatores[size_t(p)]));
            r.grava();
        }
    }
    // Order lines draw a product with ate(produtos) and a customer name with ate(clientes), so no
    // orders are written when either count is zero.
    if (o.produtos == 0 || o.clientes == 0)
        return;
    // Past orders of company 1, each with a few lines, issued over the last weeks.
    Insere pedidos(db, "Estoque");
    Insere itens(db, "ItensEstoque");
    // A fixed reference day, so issue dates do not depend on when the demo runs. Order n is issued
    // pedidos−n days before it, and the last order is issued on that day.
    const rt::OleDate hoje = rt::OleDate::fromParts(2024, 5, 2);
    for (int n = 1; n <= o.pedidos; ++n) {
        const int vendedor = 1 + g.ate(o.vendedores);
        // Every fifth order gets Tipo "O" and the rest "S"; its lines copy the same Tipo.
        const QString tipo = n % 5 == 0 ? QStringLiteral("O") : QStringLiteral("S");
        pedidos.novo()("Empresa", 1)("Tipo", tipo)("TipoEstoque", u8("V"))
            ("Emissao", rt::OleDate(hoje.serial() - double(o.pedidos - n)))
            ("Documento", QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')))("Encomenda", u8(""))
            ("Desconto", 0.0)("Vendedor", vendedor)
            ("NomeCliFor", nomeParte(g, g.ate(o.clientes)).razao)("CentroCusto", u8("01001"));
        // The pending row's auto-increment Codigo is read before grava and stored as each line's
        // Estoque, which links the lines through EstoqueItensEstoque.
        const rt::Variant codigo = pedidos.valor("Codigo");
        pedidos.grava();
        // One to four lines per order. The unit price is the article's reference price without the
        // round's markup, so product 25 is billed 2150 cents, not 2365; Total is unit × quantity.
        for (int l = 0, linhas = 1 + g.ate(4); l < linhas; ++l) {
            const int p = g.ate(o.produtos);
            const Artigo &a = artigos[size_t(p) % artigos.size()];
            const int quantidade = 1 + g.ate(10);
            const rt::Currency unitario = rt::Currency::fromRaw(std::int64_t(a.preco) * 100);
            itens.novo()("Estoque", codigo)("Empresa", 1)
                ("Produto", QStringLiteral("%1").arg(1001 + p, 6, 10, QLatin1Char('0')))("Tipo", tipo)
                ("Quantidade", double(quantidade))("Unitario", unitario)("Desconto", 0.0)("UnitDesc", unitario)
                ("Total", rt::Currency::fromRaw(unitario.raw() * quantidade))("Comissao", double(2 + vendedor % 4))
                .grava();
        }
    }
}

// Receivables get the cost centres, three history texts and only sellers 1..vendedores, without a
// company column, so company 2's two sellers are absent here.
void preenchePagRec(Database &db, const OpcoesDemo &o, Gerador &g)
{
    preencheCentrosCusto(db);
    preencheHistoricos(db, "Historico", {"Venda conforme pedido", "Prestação de serviços", "Venda a prazo"});
    Insere r(db, "Vendedor");
    for (int i = 1; i <= o.vendedores; ++i)
        r.novo()("Codigo", i)("Nome", u8(pessoas[size_t(i - 1) % pessoas.size()]))
            ("Telefone", g.fone(cidades[0]))("Comissao", double(2 + i % 4)).grava();
}

// Finance gets three bank accounts with codes 1 to 3 and zero balance, plus cost centres and three
// history texts.
void preencheFinanceiro(Database &db)
{
    {
        Insere r(db, "Contas");
        const std::array<std::array<const char *, 3>, 3> contas = {{
            {"Banco do Brasil", "1234-5", "12345-6"}, {"Caixa Econômica Federal", "0987", "00023456-7"},
            {"Itaú Unibanco", "0456", "45678-9"},
        }};
        int codigo = 0;
        for (const auto &c : contas)
            r.novo()("Codigo", ++codigo)("Banco", u8(c[0]))("Agencia", u8(c[1]))("Conta", u8(c[2]))
                ("Saldo", rt::Currency(0)).grava();
    }
    preencheCentrosCusto(db);
    preencheHistoricos(db, "Historicos", {"Recebimento de venda", "Pagamento de fornecedor", "Tarifa bancária"});
}

// Copies the demo configuration into the program's settings record, field by field.
TAjustes ajustesDemo(const ConfiguracaoDemo &c)
{
    TAjustes a;
    a.BaseClientes = c.baseClientes;
    a.ClientePadrao = c.cliente;
    a.BaseEstoque = c.baseEstoque;
    a.Empresa = c.empresa;
    a.VendedorPadrao = c.vendedor;
    a.CondicaoPadrao = 1;   // "A Vista", which the upgrade seeds
    a.LegendaPadrao = c.legenda;
    a.LegendaUnitario = c.legendaUnitario;
    a.CentroCustoEstoque = c.centroCustoEstoque;
    a.BasePagRec = c.basePagRec;
    a.CentroCustoPagRec = c.centroCustoPagRec;
    a.HistoricoPagRec = c.historicoPagRec;
    a.BaseFinanceiro = c.baseFinanceiro;
    a.ContaFinanceiro = c.contaFinanceiro;
    a.CentroCustoFinanceiro = c.centroCustoFinanceiro;
    a.HistoricoFinanceiro = c.historicoFinanceiro;
    a.TipoFinanceiro = c.tipoFinanceiro;
    return a;
}

// The order here fixes every index used elsewhere: 0 clients, 1 stock, 2 receivables, 3 finance,
// matching db[] in CriaSuiteDemo and ConfiguracaoSuiteDemo.
constexpr std::array<const char *, 4> nomesArquivos = {"Clientes.mdb", "Estoque.mdb", "PagRec.mdb", "Financeiro.mdb"};

} // namespace

// Normal keeps the defaults of OpcoesDemo; Pequeno and Grande replace all five counts and leave
// the seed as it is.
OpcoesDemo OpcoesDemo::doTamanho(TamanhoDemo tamanho)
{
    OpcoesDemo o;
    switch (tamanho) {
    case TamanhoDemo::Pequeno:
        o.produtos = 24;
        o.clientes = 6;
        o.transportadoras = 2;
        o.vendedores = 3;
        o.pedidos = 3;
        break;
    case TamanhoDemo::Normal:
        break;
    case TamanhoDemo::Grande:
        o.produtos = 100000;
        o.clientes = 20000;
        o.transportadoras = 200;
        o.vendedores = 40;
        o.pedidos = 5000;
        break;
    }
    return o;
}

QStringList ArquivosSuiteDemo(const QString &pasta)
{
    QStringList lista;
    if (Engine::IsServer(pasta)) {
        // On a server each database is a schema named after it; a schema the URI names is a
        // prefix, so that several suites share one server database ("schema=loja2" gives
        // loja2_clientes, loja2_estoque, ...).
        static const QRegularExpression parametro(QStringLiteral("([?&])schema=([^&]*)&?"));
        QString base = pasta.trimmed(), prefixo;
        if (const QRegularExpressionMatch m = parametro.match(base); m.hasMatch()) {
            prefixo = m.captured(2) + u'_';
            // Replaces the whole parameter with its leading separator. For example,
            // "base?schema=loja2&x=1" becomes "base?x=1" with prefix "loja2_", and
            // "base?schema=loja2" becomes "base?", which the chop then trims to "base".
            base.replace(m.capturedStart(), m.capturedLength(), m.captured(1));
            if (base.endsWith(u'?') || base.endsWith(u'&'))
                base.chop(1);
        }
        // Each URI gets schema=prefix plus the lower-cased file name without extension, added with
        // "&" if a query is already present; for example, "base?x=1&schema=loja2_clientes".
        for (const char *n : nomesArquivos)
            lista << base + (base.contains(u'?') ? u'&' : u'?') + QStringLiteral("schema=") + prefixo
                         + QString::fromLatin1(n).section(u'.', 0, 0).toLower();
        return lista;
    }
    // For a folder, the four file names are joined to it in nomesArquivos order.
    for (const char *n : nomesArquivos)
        lista << QDir(pasta).filePath(QString::fromLatin1(n));
    return lista;
}

// A single existing file is enough to count as an existing suite.
bool SuiteDemoExiste(const QString &pasta)
{
    if (Engine::IsServer(pasta))
        return false; // the server refuses a schema that exists (3204) before anything is written
    for (const QString &a : ArquivosSuiteDemo(pasta))
        if (QFileInfo::exists(a))
            return true;
    return false;
}

bool CriaSuiteDemo(const QString &pasta, const OpcoesDemo &opcoes, ConfiguracaoDemo &configuracao, QString &erro)
{
    if (SuiteDemoExiste(pasta)) {
        erro = QStringLiteral("%1 already holds a suite's databases; nothing was written").arg(QDir::toNativeSeparators(pasta));
        return false;
    }
    const bool servidor = Engine::IsServer(pasta);
    // Only a folder target is created on disk; a server target has no folder.
    if (!servidor && !QDir().mkpath(pasta)) {
        erro = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(pasta));
        return false;
    }
    // Database paths are made absolute here, exactly as ConfiguracaoSuiteDemo makes the paths it
    // stores.
    const QStringList arquivos = ArquivosSuiteDemo(servidor ? pasta : QFileInfo(pasta).absoluteFilePath());
    // On a server the engine's workspace goes in a private folder of its own (never at a name
    // another user could foresee in the shared temporary folder).
    std::optional<QTemporaryDir> espaco;
    if (servidor) {
        // QTemporaryDir replaces the XXXXXX part with a unique name and, by default, removes the
        // folder when espaco is destroyed.
        espaco.emplace(QDir::temp().filePath(QStringLiteral("faturon-demo-XXXXXX")));
        if (!espaco->isValid()) {
            erro = QStringLiteral("cannot create a private temporary folder in %1: %2")
                       .arg(QDir::toNativeSeparators(QDir::tempPath()), espaco->errorString());
            return false;
        }
    }
    // The workspace file is the main file the databases attach to; it is deleted after success and
    // after failure.
    const QString workspace = servidor ? espaco->filePath(QStringLiteral("workspace.db"))
                                       : QDir(pasta).filePath(QStringLiteral(".demo-workspace.db"));
    // Seeded once and shared by all fill calls below, so the same seed and counts give the same
    // suite.
    Gerador g(opcoes.semente);
    try {
        // A private engine: the demo never touches the program's own handles.
        Engine motor(workspace);
        // On a server the schemas and their tables are made in the same transaction as the rows,
        // so that a failure half-way (a schema already there, the server going away) leaves the
        // server as it was; files are removed below instead.
        if (servidor)
            motor.BeginTrans();
        std::array<Database, 4> db;
        // Databases are created in nomesArquivos order, so db[i] matches arquivos[i].
        for (size_t i = 0; i < db.size(); ++i)
            db[i] = motor.CreateDatabase(arquivos[qsizetype(i)]);
        criaEsquemaClientes(db[0]);
        criaEsquemaEstoque(db[1]);
        criaEsquemaPagRec(db[2]);
        criaEsquemaFinanceiro(db[3]);
        // For files, the schemas are created before the transaction and only the rows fall inside
        // it; on failure the catch deletes the files instead.
        if (!servidor)
            motor.BeginTrans();
        preencheClientes(db[0], opcoes, g);
        preencheEstoque(db[1], opcoes, g);
        preenchePagRec(db[2], opcoes, g);
        preencheFinanceiro(db[3]);
        // A single commit covers the rows of all four databases, flushing to disk before it
        // returns.
        motor.CommitTrans(dbForceOSFlush);
        motor.Close();
    } catch (const rt::Error &e) {
        erro = QStringLiteral("cannot write the demo suite: %1 (%2)").arg(e.description()).arg(e.number());
        if (!servidor)
            for (const QString &a : arquivos)
                QFile::remove(a);
        QFile::remove(workspace);
        return false;
    }
    QFile::remove(workspace);

    // configuracao is filled only after a successful commit and close.
    configuracao = ConfiguracaoSuiteDemo(pasta);
    return true;
}

// Paths are derived exactly as at creation. The defaults name rows the fill functions write:
// "Varejo" is company 1's first label, "01001" exists in every CentroCusto table, and the history
// texts are Codigo 1 of their tables.
ConfiguracaoDemo ConfiguracaoSuiteDemo(const QString &pasta)
{
    const QStringList arquivos = ArquivosSuiteDemo(Engine::IsServer(pasta) ? pasta : QFileInfo(pasta).absoluteFilePath());
    ConfiguracaoDemo c;
    c.baseClientes = arquivos[0];
    c.baseEstoque = arquivos[1];
    c.basePagRec = arquivos[2];
    c.baseFinanceiro = arquivos[3];
    c.legenda = u8("Varejo");
    c.centroCustoEstoque = u8("01001");
    c.centroCustoPagRec = u8("01001");
    c.historicoPagRec = u8("Venda conforme pedido");
    c.centroCustoFinanceiro = u8("01001");
    c.historicoFinanceiro = u8("Recebimento de venda");
    c.tipoFinanceiro = u8("Venda");
    return c;
}

bool GravaIniDemo(const ConfiguracaoDemo &c, const QString &arquivoIni)
{
    return GravaConfiguracao(ajustesDemo(c), arquivoIni);
}

// Order matters: the existing-suite check, the folder, and the INI prepared in memory all come
// before any database is written, and the INI is saved only after the suite exists.
bool EscreveSuiteDemo(const QString &pasta, const OpcoesDemo &opcoes, ConfiguracaoDemo &configuracao, QString &erro)
{
    const QString nativa = QDir::toNativeSeparators(pasta);
    if (SuiteDemoExiste(pasta)) {
        erro = QStringLiteral("%1 already holds a suite's databases; nothing was written").arg(nativa);
        return false;
    }
    // Only a folder this call created is removed on failure, and rmdir removes it only while it is
    // empty.
    const bool criada = !QFileInfo::exists(pasta);
    auto desiste = [&](const QString &motivo) {
        erro = motivo;
        if (criada)
            QDir().rmdir(pasta);
        return false;
    };
    if (!QDir().mkpath(pasta) || !PastaGravavel(pasta))
        return desiste(QStringLiteral("cannot write into the folder %1; nothing was written").arg(nativa));
    const QString arquivoIni = QDir(pasta).filePath(QStringLiteral("Faturon.INI"));
    if (QFileInfo(arquivoIni).isDir())
        return desiste(QStringLiteral("cannot write %1: it is a folder; nothing was written")
                           .arg(QDir::toNativeSeparators(arquivoIni)));
    ArquivoIni ini(arquivoIni);
    // The settings are first built in memory from the paths the suite will use, so an
    // unrepresentable folder path is refused before any database exists.
    if (!DefineConfiguracao(ajustesDemo(ConfiguracaoSuiteDemo(pasta)), ini))
        return desiste(QStringLiteral("%1 cannot hold the path %2 (Windows-1252 text, one setting a line); "
                                      "choose another folder; nothing was written")
                           .arg(QDir::toNativeSeparators(arquivoIni), nativa));
    if (!CriaSuiteDemo(pasta, opcoes, configuracao, erro))
        return desiste(erro);
    if (!ini.salva()) {
        // If the INI cannot be saved, the databases just created are deleted, using the same
        // absolute paths as creation.
        for (const QString &a : ArquivosSuiteDemo(QFileInfo(pasta).absoluteFilePath()))
            QFile::remove(a);
        return desiste(QStringLiteral("cannot write %1; the databases were removed again")
                           .arg(QDir::toNativeSeparators(arquivoIni)));
    }
    return true;
}

// Writes the four database paths under DBPaths, stopping without saving at the first key define
// refuses.
bool GravaLojaSuiteDemo(const ConfiguracaoDemo &c, const QString &arquivoSuite)
{
    QDir().mkpath(QFileInfo(arquivoSuite).absolutePath());
    ArquivoIni loja(arquivoSuite);
    const std::array<std::pair<const char *, QString>, 4> chaves = {{
        {"Clientes", c.baseClientes}, {"Estoque", c.baseEstoque}, {"PagRec", c.basePagRec},
        {"Financeiro", c.baseFinanceiro},
    }};
    for (const auto &[chave, caminho] : chaves)
        if (!loja.define(QStringLiteral("DBPaths"), QString::fromLatin1(chave), caminho))
            return false;
    return loja.salva();
}

} // namespace faturon
