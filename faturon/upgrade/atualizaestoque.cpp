/*
 * Runs the stock upgrade as numbered steps, each in its own engine transaction. AtualizaEstoque
 * walks from step 1 to the last requested step, and AtualizacaoEstoque::passo sends each number to
 * one method that probes the schema first and changes only what is missing. The schema probes and
 * builders come from esquema, while the seed rows and file imports come from the detail helpers.
 * The instance carries state from step to step: step 9 fills the rates that step 13 writes into
 * orders, and since every call starts at step 1, step 9 runs before step 13. Work that has to wait
 * for a commit, such as deleting an imported file, is queued in aposConfirmar.
 */
#include "faturon/upgrade/atualizacao.h"

#include "faturon/upgrade/esquema.h"
#include "faturon/upgrade/passos_p.h"
#include "faturon/upgrade/sementes_p.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <QLocale>

#include <array>
#include <functional>

namespace faturon::upgrade {

using namespace faturon::dao;

namespace {

const QString Estoque = QStringLiteral("Estoque");
const QString Produtos = QStringLiteral("Produtos");
const QString ItensEstoque = QStringLiteral("ItensEstoque");
// Shared by every relation step, so each relation created writes this same line.
const QString LinhaRelacao = QStringLiteral("Estoque: Criando Relacionamento adicional.");

// Column lists are in creation order, a fourth value is the column's default expression, and the
// last list names the PrimaryKey columns in key order.
const DefTabela Condicoes{"Condicoes",
                          {{"Codigo", dbInteger}, {"Descricao", dbText, 30}, {"TextoCupom", dbText, 20},
                           {"Tipo", dbText, 1}, {"Valor", dbDouble}, {"TipoValor", dbText, 1}},
                          {"Codigo"}};
// Keyed by (Condicao, Item), so one condition can hold several item rows. Step 7 then ties
// Condicao to Condicoes.Codigo.
const DefTabela ItensCondicao{"ItensCondicao", {{"Condicao", dbInteger}, {"Item", dbByte}, {"Dias", dbInteger}},
                              {"Condicao", "Item"}};
// Keyed by Codigo, which GaranteDadosEmpresa seeks with the company number. All seven rates
// default to "0".
const DefTabela NFDados{"NFDados",
                        {{"Codigo", dbLong}, {"Empresa", dbLong}, {"Descricao", dbText, 50}, {"NumeroItens", dbInteger},
                         {"AliquotaICMS", dbDouble, 0, "0"}, {"AliquotaIPI", dbDouble, 0, "0"},
                         {"AliquotaISS", dbDouble, 0, "0"}, {"AliquotaIRRF", dbDouble, 0, "0"},
                         {"AliquotaCSLL", dbDouble, 0, "0"}, {"AliquotaPIS", dbDouble, 0, "0"},
                         {"AliquotaCOFINS", dbDouble, 0, "0"}},
                        {"Codigo"}};
// Keyed by (Nota, Codigo). ImportaLayout writes the company number as Nota and the file's field
// number as Codigo.
const DefTabela NFConfig{"NFConfig",
                         {{"Nota", dbLong}, {"Codigo", dbInteger}, {"Numero", dbInteger}, {"Descricao", dbText, 50},
                          {"Linha", dbDouble, 0, "0"}, {"Coluna", dbDouble, 0, "0"}, {"Largura", dbDouble, 0, "20"},
                          {"Altura", dbDouble, 0, "5"}, {"NomeFonte", dbText, 50}, {"TamanhoFonte", dbDouble, 0, "10"},
                          {"Visivel", dbBoolean}, {"Alinhamento", dbByte, 0, "0"}, {"Texto", dbText, 255}},
                         {"Nota", "Codigo"}};
// Codigo holds up to five characters, so a dotted code and its shorter undotted spelling can both
// be stored until ImportaCFOP removes the short one.
const DefTabela CFOP{"CFOP", {{"Codigo", dbText, 5}, {"DescNatureza", dbText, 255}, {"Descricao", dbText, 255}}, {"Codigo"}};
// Its key columns Nota and CodigoNF are the foreign side of NFConfigNotasEstoque, which matches
// them to NFConfig's (Nota, Codigo) key.
const DefTabela NotasEstoque{"NotasEstoque",
                             {{"Estoque", dbLong}, {"Nota", dbLong}, {"CodigoNF", dbInteger}, {"Empresa", dbLong},
                              {"Valor", dbText, 255}},
                             {"Estoque", "Nota", "CodigoNF"}};
// Item numbers itself through dbAutoIncrField, and Descricao is the only text column here that
// allows a zero-length value.
const DefTabela ItensServicos{"ItensServicos",
                              {{"Estoque", dbLong}, {"Item", dbLong, 0, nullptr, dbAutoIncrField}, {"Empresa", dbLong},
                               {"Tipo", dbText, 1}, {"Quantidade", dbDouble, 0, "0"},
                               {"Descricao", dbText, 150, nullptr, 0, true}, {"Unitario", dbCurrency, 0, "0"},
                               {"Total", dbCurrency, 0, "0"}, {"AliquotaISS", dbDouble, 0, "0"}},
                              {"Estoque", "Item"}};

// Each relation keeps DefRelacao's default attributes, so updates and deletes cascade from the
// primary table to the foreign one.
const DefRelacao CondicoesItensCondicao{"CondicoesItensCondicao", "Condicoes", "ItensCondicao", {{"Codigo", "Condicao"}}};
const DefRelacao NFDadosNFConfig{"NFDadosNFConfig", "NFDados", "NFConfig", {{"Codigo", "Nota"}}};
const DefRelacao EstoqueNotasEstoque{"EstoqueNotasEstoque", "Estoque", "NotasEstoque", {{"Codigo", "Estoque"}}};
// Two column pairs, because NFConfig's primary key has two columns.
const DefRelacao NFConfigNotasEstoque{"NFConfigNotasEstoque", "NFConfig", "NotasEstoque",
                                      {{"Nota", "Nota"}, {"Codigo", "CodigoNF"}}};
const DefRelacao EstoqueItensServicos{"EstoqueItensServicos", "Estoque", "ItensServicos", {{"Codigo", "Estoque"}}};

// A double rate column whose default expression is "0".
constexpr DefCampo Taxa(const char *nome) { return {nome, dbDouble, 0, "0"}; }

// A rate as the statements take it: plain decimal with a decimal point.
QString sql(double x) { return QString::number(x, 'g', QLocale::FloatingPointShortest); }

// Holds one call's database, parameters, report and post-commit queue. Each private method is
// either one step or a helper used by steps.
class AtualizacaoEstoque {
public:
    AtualizacaoEstoque(Database &db, const ParametrosEstoque &p, Relato &relato, std::vector<std::function<void()>> &aposConfirmar)
        : db(db), p(p), relato(relato), aposConfirmar(aposConfirmar) {}

    // Numbers outside 1..22 do nothing.
    void passo(int n)
    {
        switch (n) {
        case 1: camposDeEstoque(); break;
        case 2: icmsDosEstados(); break;
        case 3: tributacaoDosProdutos(); break;
        case 4: reducaoIcms(); break;
        case 5: condicoes(); break;
        case 6: itensCondicao(); break;
        case 7: relacao(CondicoesItensCondicao); break;
        case 8: dadosDeNotas(); break;
        // Must follow step 8, which creates NFDados. The rates returned are kept in aliquotas for
        // step 13.
        case 9: aliquotas = detail::GaranteDadosEmpresa(db, p.empresa); break;
        case 10: configuracaoDeNotas(); break;
        case 11: relacao(NFDadosNFConfig); break;
        // Needs NFConfig from step 10 to exist.
        case 12: layout(); break;
        case 13: aliquotasDeEstoque(); break;
        // Reads the order rate columns that step 13 adds and fills.
        case 14: itensDeEstoque(); break;
        case 15: cfopDeEstoque(); break;
        case 16: criaSeFalta(CFOP, QStringLiteral("Estoque: Criando Tabela CFOP.")); break;
        // Imports into the CFOP table that step 16 guarantees.
        case 17: importaCfop(); break;
        case 18: notasDeEstoque(); break;
        case 19: observacaoDeEstoque(); break;
        case 20: criaSeFalta(ItensServicos, QStringLiteral("Estoque: Criando Tabela de Itens de Serviços.")); break;
        case 21: relacao(EstoqueItensServicos); break;
        // Runs its check at every start, guarded by a count query, because it repairs data and not
        // only the schema.
        case 22: tipoDosItens(); break;
        }
    }

private:
    // The column name is given as Latin-1 and probed on the named table.
    bool tem(const QString &tabela, const char *campo) const { return ExisteCampo(db, tabela, QString::fromLatin1(campo)); }

    // Returns true only when it created the table, so callers seed rows only into a table that was
    // just made and never into one that already held data. An empty line creates the table
    // silently.
    bool criaSeFalta(const DefTabela &def, const QString &linha)
    {
        if (ExisteTabela(db, QString::fromLatin1(def.nome)))
            return false;
        if (!linha.isEmpty())
            relato.linha(linha);
        CriaTabela(db, def);
        return true;
    }

    // Creates the relation only when no relation of that name exists.
    void relacao(const DefRelacao &def)
    {
        if (ExisteRelacao(db, QString::fromLatin1(def.nome)))
            return;
        relato.linha(LinhaRelacao);
        CriaRelacao(db, def);
    }

    // Adds the missing columns of a group, with the line, when any is missing. Returns whether
    // the group's first column was missing (its data fix is then due).
    bool grupo(const QString &tabela, const QString &linha, std::initializer_list<DefCampo> campos)
    {
        // Only the first column decides the return value. For example, if Estados already has ICMS
        // but lacks ICMS_IE, ICMS_IE is added and the line is written, but false comes back, so
        // the initial UPDATE does not overwrite rates already entered.
        const bool faltavaPrimeiro = !tem(tabela, campos.begin()->nome);
        bool falta = faltavaPrimeiro;
        // Once one column is found missing, the short-circuit skips probing the rest.
        for (const DefCampo &c : campos)
            falta = falta || !tem(tabela, c.nome);
        if (!falta)
            return false;
        relato.linha(linha);
        // AdicionaCampos skips the columns already present, so only the missing ones are appended.
        AdicionaCampos(db, tabela, campos);
        return faltavaPrimeiro;
    }

    void camposDeEstoque()
    {
        // The return value is ignored: these columns need no initial data.
        grupo(Estoque, QStringLiteral("Estoque: Criando campos adicionais em Estoque."), {{"CodTransp", dbLong}, {"CodCli", dbLong}});
    }

    void icmsDosEstados()
    {
        // Only when ICMS itself was just added does every Estados row get ICMS=18 and ICMS_IE=12.
        if (grupo(QStringLiteral("Estados"), QStringLiteral("Estoque: Criando campos adicionais em Estados."),
                  {{"ICMS", dbDouble}, {"ICMS_IE", dbDouble}}))
            db.Execute(QStringLiteral("UPDATE Estados SET ICMS=18, ICMS_IE=12;"), dbFailOnError);
    }

    void tributacaoDosProdutos()
    {
        // A narrow column, or a widening an earlier run left half done.
        if (tem(Produtos, "SituacaoTrib") || tem(Produtos, "SituacaoTrib_tmp"))
            AumentaCampoTexto(db, Produtos, QStringLiteral("SituacaoTrib"), 3);
        // Widening runs before the group, so an existing SituacaoTrib is three wide before grupo
        // probes it. The data fix below runs only when SituacaoTrib was absent.
        if (!grupo(Produtos, QStringLiteral("Estoque: Criando campos adicionais em Produtos."),
                   {{"SituacaoTrib", dbText, 3}, Taxa("AliquotaICMS"), Taxa("AliquotaIPI"), Taxa("AliquotaISS"),
                    {"ValorServico", dbCurrency, 0, "0"}}))
            return;
        // The older single rate was the ICMS rate of taxed products and the ISS rate of services.
        if (tem(Produtos, "Situacao") && tem(Produtos, "Aliquota"))
            db.Execute(QStringLiteral("UPDATE Produtos SET AliquotaICMS=IIF(Situacao='T',Aliquota,0), "
                                      "AliquotaISS=IIF(Situacao='I',Aliquota,0), "
                                      "SituacaoTrib='00', AliquotaIPI=0, ValorServico=0"),
                       dbFailOnError);
        else
            db.Execute(QStringLiteral("UPDATE Produtos SET AliquotaICMS=0, AliquotaISS=0, "
                                      "SituacaoTrib='00', AliquotaIPI=0, ValorServico=0"),
                       dbFailOnError);
    }

    void reducaoIcms()
    {
        // Sets 0 on every row whose ReducaoICMS is still Null.
        if (grupo(Produtos, QStringLiteral("Estoque: Criando campos adicionais em Produtos."), {Taxa("ReducaoICMS")}))
            db.Execute(QStringLiteral("UPDATE Produtos SET ReducaoICMS = 0 WHERE (ReducaoICMS IS Null)"), dbFailOnError);
    }

    void condicoes()
    {
        // The seed row is written only into a freshly created table, never added to an existing
        // one.
        if (criaSeFalta(Condicoes, QStringLiteral("Estoque: Criando Tabela de Formas de Pagamento.")))
            insere(QStringLiteral("Condicoes"), {{"Codigo", rt::Variant::fromInteger(1)}, {"Descricao", "A Vista"},
                                                 {"TextoCupom", "Dinheiro"}, {"Tipo", "D"}, {"Valor", 0.0}, {"TipoValor", "P"}});
    }

    void itensCondicao()
    {
        // An empty line makes creation silent. The seed row points at condition code 1, the row
        // seeded by step 5.
        if (criaSeFalta(ItensCondicao, {}))
            insere(QStringLiteral("ItensCondicao"), {{"Condicao", rt::Variant::fromInteger(1)}, {"Item", rt::Variant::fromByte(1)},
                                                     {"Dias", rt::Variant::fromInteger(0)}});
    }

    // One seed row (cash payment: one instalment due on the issue date).
    void insere(const QString &tabela, std::initializer_list<std::pair<const char *, rt::Variant>> valores)
    {
        // A table-type recordset receives one AddNew/Update pair for the whole row.
        Recordset rs = db.OpenRecordset(tabela, dbOpenTable);
        rs.AddNew();
        for (const auto &[campo, valor] : valores)
            rs.SetValue(QString::fromLatin1(campo), valor);
        rs.Update();
        rs.Close();
    }

    void dadosDeNotas()
    {
        // A newly created table already has all seven rates, so nothing more is needed. An older
        // table gets the four later rates appended, and the message line is not written.
        if (criaSeFalta(NFDados, QStringLiteral("Estoque: Criando Tabela de Dados de Notas Fiscais.")))
            return;
        const bool faltava = !tem(QStringLiteral("NFDados"), "AliquotaIRRF");
        AdicionaCampos(db, QStringLiteral("NFDados"),
                       {Taxa("AliquotaIRRF"), Taxa("AliquotaCSLL"), Taxa("AliquotaPIS"), Taxa("AliquotaCOFINS")});
        // The rates are set on every row only when AliquotaIRRF was missing, so rates entered
        // later survive the next start.
        if (faltava)
            db.Execute(QStringLiteral("UPDATE NFDados SET AliquotaIRRF=1.5, AliquotaCSLL=1, AliquotaPIS=0.65, AliquotaCOFINS=3"),
                       dbFailOnError);
    }

    void configuracaoDeNotas()
    {
        // A freshly created NFConfig already includes Texto.
        if (criaSeFalta(NFConfig, QStringLiteral("Estoque: Criando Tabela de Configuração de Notas Fiscais.")))
            return;
        grupo(QStringLiteral("NFConfig"), QStringLiteral("Estoque: Criando Campos Adicionais de Configuração de Notas Fiscais."),
              {{"Texto", dbText, 255}});
    }

    void layout()
    {
        const QString arquivo = p.pastaPrograma + QStringLiteral("NFConfig.txt");
        // Runs at every start while a company is configured and the file exists. The import adds
        // only (Nota, Codigo) pairs that are missing, and the file is kept.
        if (p.empresa != 0 && QFile::exists(arquivo))
            detail::ImportaLayout(db, p.empresa, arquivo, relato);
    }

    void aliquotasDeEstoque()
    {
        const QString linha = QStringLiteral("Estoque: Criando campos adicionais de alíquotas em Estoque.");
        // Both groups write the same line. Each group's UPDATE copies the rates returned by step 9
        // into every order, and only when that group's first column is new. The sql helper always
        // writes a decimal point, so 0.65 becomes "0.65" whatever the system locale.
        if (grupo(Estoque, linha, {Taxa("AliquotaICMS"), Taxa("AliquotaIPI"), Taxa("AliquotaISS")}))
            db.Execute(QStringLiteral("UPDATE Estoque SET AliquotaICMS=%1, AliquotaIPI=%2, AliquotaISS=%3")
                           .arg(sql(aliquotas.icms), sql(aliquotas.ipi), sql(aliquotas.iss)),
                       dbFailOnError);
        if (grupo(Estoque, linha, {Taxa("AliquotaIRRF"), Taxa("AliquotaCSLL"), Taxa("AliquotaPIS"), Taxa("AliquotaCOFINS")}))
            db.Execute(QStringLiteral("UPDATE Estoque SET AliquotaIRRF=%1, AliquotaCSLL=%2, AliquotaPIS=%3, AliquotaCOFINS=%4")
                           .arg(sql(aliquotas.irrf), sql(aliquotas.csll), sql(aliquotas.pis), sql(aliquotas.cofins)),
                       dbFailOnError);
    }

    void itensDeEstoque()
    {
        // Lines take their product's service price and their order's rates. Walked here rather
        // than as one joined UPDATE: a single pass with the parents' values held in memory.
        if (grupo(ItensEstoque, QStringLiteral("Estoque: Criando campos adicionais em Itens do Estoque."), {{"UnitServ", dbCurrency}})) {
            // Service prices are keyed by the product's (Empresa, Codigo) and matched to each
            // line's (Empresa, Produto). A line whose product is not found keeps its value.
            QHash<QPair<qint64, qint64>, rt::Variant> servico;
            Recordset p = db.OpenRecordset(QStringLiteral("SELECT Empresa, Codigo, ValorServico FROM Produtos"), dbOpenSnapshot);
            for (; !p.Eof(); p.MoveNext())
                servico.insert({p.Value(0).toLong(), p.Value(1).toLong()}, p.Value(2));
            p.Close();
            copiaParaItens({QStringLiteral("UnitServ")}, [&](const Recordset &i, std::vector<rt::Variant> &v) {
                const auto it = servico.constFind({i.Value(QStringLiteral("Empresa")).toLong(), i.Value(QStringLiteral("Produto")).toLong()});
                if (it == servico.constEnd())
                    return false;
                // One value, for the single column UnitServ.
                v = {*it};
                return true;
            });
        }
        if (grupo(ItensEstoque, QStringLiteral("Estoque: Criando campos adicionais de alíquotas em Itens do Estoque."),
                  {Taxa("AliquotaICMS"), Taxa("AliquotaIPI"), Taxa("AliquotaISS")})) {
            const QStringList taxas{QStringLiteral("AliquotaICMS"), QStringLiteral("AliquotaIPI"), QStringLiteral("AliquotaISS")};
            // Reads the order rate columns that step 13 filled, by order code, and matches them to
            // each line's Estoque column.
            const auto doPedido = pedidos(taxas);
            copiaParaItens(taxas, [&](const Recordset &i, std::vector<rt::Variant> &v) {
                const auto it = doPedido.constFind(i.Value(QStringLiteral("Estoque")).toLong());
                if (it == doPedido.constEnd())
                    return false;
                v = *it;
                return true;
            });
        }
    }

    // Each order's values of `campos`, by order code.
    QHash<qint64, std::vector<rt::Variant>> pedidos(const QStringList &campos)
    {
        // Builds, for example, "SELECT Codigo, Tipo FROM Estoque" for {"Tipo"}. Value k+1 of a row
        // is campos[k], and a repeated order code keeps the last row read.
        QHash<qint64, std::vector<rt::Variant>> r;
        Recordset e = db.OpenRecordset(QStringLiteral("SELECT Codigo, %1 FROM Estoque").arg(campos.join(QStringLiteral(", "))), dbOpenSnapshot);
        for (; !e.Eof(); e.MoveNext()) {
            std::vector<rt::Variant> v;
            for (int k = 0; k < campos.size(); ++k)
                v.push_back(e.Value(k + 1));
            r.insert(e.Value(0).toLong(), std::move(v));
        }
        e.Close();
        return r;
    }

    // Sets `campos` of every order line for which `valores` gives values that differ.
    template <class F>
    void copiaParaItens(const QStringList &campos, F valores)
    {
        // Field indexes are resolved once. The callback returns false to skip a line, and
        // otherwise fills v with one value per column, in the order of campos.
        Recordset i = db.OpenRecordset(ItensEstoque, dbOpenTable);
        std::vector<int> indices;
        for (const QString &c : campos)
            indices.push_back(i.FieldIndex(c));
        std::vector<rt::Variant> v;
        for (; !i.Eof(); i.MoveNext()) {
            if (!valores(i, v))
                continue;
            // A change is counted when exactly one side is Null, or when both are non-Null and
            // unequal. So Null against Null and 5 against 5 leave the line alone, while Null
            // against 0 edits it.
            bool difere = false;
            for (size_t k = 0; k < indices.size(); ++k)
                difere = difere || i.Value(indices[k]).isNull() != v[k].isNull()
                         || (!v[k].isNull() && rt::Variant::compare(i.Value(indices[k]), v[k]) != 0);
            if (!difere)
                continue;
            // Only lines that differ are edited, so a repeated run writes nothing.
            i.Edit();
            for (size_t k = 0; k < indices.size(); ++k)
                i.SetValue(indices[k], v[k]);
            i.Update();
        }
        i.Close();
    }

    void cfopDeEstoque()
    {
        // The return value is ignored: neither column gets initial data.
        grupo(Estoque, QStringLiteral("Estoque: Criando campo adicional em Estoque."), {{"CFOP", dbText, 5}, {"NumeroNota", dbText, 10}});
    }

    void importaCfop()
    {
        const QString arquivo = p.pastaPrograma + QStringLiteral("CFOP.txt");
        // ImportaCFOP returns false after writing its own line when the file cannot be read or is
        // malformed. The file then stays, and the import is tried again at the next start.
        if (!QFile::exists(arquivo) || !detail::ImportaCFOP(db, arquivo, relato))
            return;
        // Only once the import is committed; a folder that cannot be written keeps the file,
        // whose codes are then simply present at the next start.
        aposConfirmar.push_back([arquivo] { QFile::remove(arquivo); });
    }

    void notasDeEstoque()
    {
        // An existing table has Valor widened to 255, which does nothing when it is already that
        // wide. A freshly created table already has it at 255.
        if (!criaSeFalta(NotasEstoque, QStringLiteral("Estoque: Criando Tabela de Dados Adicionais das Notas")))
            AumentaCampoTexto(db, QStringLiteral("NotasEstoque"), QStringLiteral("Valor"), 255);
        // Both relations come after the table is guaranteed, and each is created only when
        // missing.
        relacao(EstoqueNotasEstoque);
        relacao(NFConfigNotasEstoque);
    }

    void observacaoDeEstoque()
    {
        grupo(Estoque, QStringLiteral("Estoque: Criando campo adicional em Estoque."), {{"Observacao", dbMemo}});
    }

    void tipoDosItens()
    {
        // Runs at every start: the walk over every line is only worth it when some line differs.
        Recordset d = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Estoque INNER JOIN ItensEstoque ON Estoque.Codigo = "
                                                      "ItensEstoque.Estoque WHERE Estoque.Tipo Is Not Null AND "
                                                      "(ItensEstoque.Tipo Is Null OR ItensEstoque.Tipo <> Estoque.Tipo)"),
                                       dbOpenSnapshot);
        // Counts lines whose order has a Tipo while the line's Tipo is Null or different. Zero
        // means every line already matches, so nothing is walked.
        const bool algumDifere = d.Value(0).toLong() > 0;
        d.Close();
        if (!algumDifere)
            return;
        const auto doPedido = pedidos({QStringLiteral("Tipo")});
        copiaParaItens({QStringLiteral("Tipo")}, [&](const Recordset &i, std::vector<rt::Variant> &v) {
            const auto it = doPedido.constFind(i.Value(QStringLiteral("Estoque")).toLong());
            // Orders with a Null Tipo are skipped, mirroring the count query's condition.
            if (it == doPedido.constEnd() || it->front().isNull())
                return false;
            v = *it;
            return true;
        });
    }

    // Each reference member refers to an object owned by the caller; aposConfirmar is the list
    // held by AtualizaEstoque.
    Database &db;
    const ParametrosEstoque &p;
    Relato &relato;
    std::vector<std::function<void()>> &aposConfirmar;
    // Default-constructed until step 9 sets it.
    detail::Aliquotas aliquotas;
};

} // namespace

bool AtualizaEstoque(Engine &motor, Database &db, const ParametrosEstoque &parametros, Relato &relato)
{
    std::vector<std::function<void()>> aposConfirmar;
    AtualizacaoEstoque atualizacao(db, parametros, relato, aposConfirmar);
    // An ultimoPasso of 5 runs steps 1 to 5, 30 is capped at 22, and 0 or less runs all 22.
    const int ultimo = parametros.ultimoPasso > 0 ? std::min(parametros.ultimoPasso, PassosEstoque) : PassosEstoque;
    for (int n = 1; n <= ultimo; ++n) {
        // Cleared so that the queue holds only what this step asked for.
        aposConfirmar.clear();
        // On failure the error is reported and the loop stops. Earlier steps stay committed, so
        // the next start finds them done and continues from here.
        if (const auto falha = detail::EmTransacao(motor, [&] { atualizacao.passo(n); })) {
            relato.linha(detail::TextoFalha(QStringLiteral("Estoque"), *falha));
            return false;
        }
        // Runs only after the step's commit succeeded.
        for (const auto &f : aposConfirmar)
            f();
        // Progress is always measured against the full 22, even when ultimoPasso stops earlier.
        relato.progresso(n, PassosEstoque);
    }
    return true;
}

} // namespace faturon::upgrade
