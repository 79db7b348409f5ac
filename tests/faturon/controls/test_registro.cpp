// The record controller on the demo suite's stock database: every command with no recordset, on a
// positioned record and on a new one; the status it shows; its events in order and the host's
// cancels honoured; moves past both ends; leaving a changed record; saves and deletes that the
// database refuses; the close question.
#include "faturon/controls/registro.h"

#include "faturon/comum/bases.h"
#include "faturon/controls/campos_dao.h"
#include "faturon/dao/dao.h"

#include "../../support/suite_teste.h"
#include "../../support/suporte_teste.h"

using namespace faturon;
using faturon::dao::Recordset;

namespace {

// Answers the save/drop/stay question as told.
struct Mensagens : MensageiroTeste {
    // Answer given to every cancellable question; Cancela means stay on the record.
    Resposta escolha = Resposta::Cancela;
    Resposta perguntaCancelavel(const QString &t, const QString &ti) override
    {
        // Logged as 'C', so tests can tell these questions from the yes/no ('P'), error ('E') and
        // notice ('I') boxes.
        caixas.push_back({'C', t, ti});
        return escolha;
    }
    // Texts of the logged boxes of one kind, in the order they were shown.
    QStringList textos(char tipo) const
    {
        QStringList r;
        for (const auto &c : caixas)
            if (c.tipo == tipo)
                r << c.texto;
        return r;
    }
};

// A display control standing for a grid or a binder: the user's edits raise its flag.
struct Exibidor : MembroRegistro {
    std::vector<QString> *log;
    bool alterado = false;
    explicit Exibidor(std::vector<QString> *l) : log(l) {}
    bool Houvealteracao() override { return alterado; }
    void CarregaRegistro() override
    {
        // Clearing the flag on load means a load discards the user's edits as far as this control
        // tells.
        alterado = false;
        log->push_back(QStringLiteral("exibe"));
    }
};

struct ListaFalsa : MembroRegistro {
    std::vector<QString> *log;
    explicit ListaFalsa(std::vector<QString> *l) : log(l) {}
    bool Houvealteracao() override { return true; }   // never asked
    void CarregaRegistro() override { log->push_back(QStringLiteral("lista exibe")); }
    // Marked as a list: the controller refreshes it after saves and deletes, and the
    // Houvealteracao test shows it is left out of the changed check.
    bool EhListaRegistros() const override { return true; }
    void RefreshRecordset() override { log->push_back(QStringLiteral("lista refresh")); }
};

struct Status : ExibicaoRegistro {
    std::vector<QString> mostrados;   // "message|icon"
    // Goes up by one when turned on and down when turned off, so 0 after a command means every on
    // had its off.
    int ampulheta = 0;
    void MostraStatus(const QString &m, const QString &i) override { mostrados.push_back(m + u'|' + i); }
    void Ampulheta(bool ligada) override { ampulheta += ligada ? 1 : -1; }
};

class RegistroTeste : public SuiteTeste {
protected:
    void SetUp() override
    {
        SuiteTeste::SetUp();
        abreTodas();
        // Three sellers of company 1 with codes 1 to 3, so key order is Ana, Bruno, Carla.
        dbEstoque.Execute(QStringLiteral("DELETE FROM Vendedor"));
        dbEstoque.Execute(QStringLiteral("INSERT INTO Vendedor (Codigo, Empresa, Nome, Telefone, Comissao) VALUES "
                                         "(1, 1, 'Ana', '1111', 3), (2, 1, 'Bruno', '2222', 2.5), (3, 1, 'Carla', '3333', 1)"));
        // Rules the refused saves run into: sellers belong to an existing company, a commission
        // is never negative, a telephone is never an empty text.
        dao::Relation r = dbEstoque.CreateRelation(QStringLiteral("EmpresasVendedor"), QStringLiteral("Empresas"),
                                                   QStringLiteral("Vendedor"), 0);
        // Empresas.Codigo is matched to Vendedor.Empresa, so a seller with a missing company
        // (3201) or a company with sellers (3200) is refused below.
        dao::Field f = r.CreateField(QStringLiteral("Codigo"));
        f.SetForeignName(QStringLiteral("Empresa"));
        r.Fields().Append(f);
        dbEstoque.Relations().Append(r);
        dao::Collection<dao::Field> campos = dbEstoque.TableDefs()[QStringLiteral("Vendedor")].Fields();
        // The refused-save test expects this text followed by ". ".
        campos[QStringLiteral("Comissao")].SetValidationRule(QStringLiteral(">=0"));
        campos[QStringLiteral("Comissao")].SetValidationText(QStringLiteral("A comissão não pode ser negativa"));
        // Empty text is refused here; the Telefone test shows an empty value is written as Null
        // instead.
        campos[QStringLiteral("Telefone")].SetAllowZeroLength(false);
        abre(QStringLiteral("Vendedor"));
    }
    void TearDown() override
    {
        // Closed before the suite's teardown runs, so no recordset is left open past it.
        if (rs.IsValid())
            rs.Close();
        SuiteTeste::TearDown();
    }

    // The host of a form over `tabela`: one descriptor per field, a display control and a list.
    void abre(const QString &tabela)
    {
        // Reopening for another table or case closes the previous recordset first.
        if (rs.IsValid())
            rs.Close();
        rs = dbEstoque.OpenRecordset(tabela, dao::dbOpenTable);
        // A table recordset on the primary key, so moves follow codes 1, 2, 3.
        rs.SetIndex(QStringLiteral("PrimaryKey"));
        // A fresh controller per open, so no flag or mode carries over from an earlier case.
        reg = std::make_unique<ctk_Registro>();
        reg->DefineExibicao(&status);
        reg->RegCampos = std::make_shared<cls_Campos>();
        // Descriptors come from the recordset's fields, so their types and sizes follow the table.
        CarregaCampos(rs.Fields(), *reg->RegCampos);
        exibidor = std::make_shared<Exibidor>(&log);
        lista = std::make_shared<ListaFalsa>(&log);
        // Logs "Load" and registers the display control and the list; limpa later wipes that
        // entry.
        reg->Load = [this](cls_Registro &r, std::shared_ptr<cls_Campos> &) {
            log.push_back(QStringLiteral("Load"));
            r.Add(exibidor);
            r.Add(lista);
        };
        // BeforeSave and BeforeDelete share cancelaAntes; the value put into c is the host's
        // cancel.
        reg->BeforeSave = [this](bool &c) { log.push_back(QStringLiteral("BeforeSave")); c = cancelaAntes; };
        reg->AfterSave = [this](bool &c) { log.push_back(QStringLiteral("AfterSave")); c = cancelaDepois; };
        reg->BeforeDelete = [this](bool &c) { log.push_back(QStringLiteral("BeforeDelete")); c = cancelaAntes; };
        reg->AfterDelete = [this] { log.push_back(QStringLiteral("AfterDelete")); };
        reg->BeforeReposition = [this] { log.push_back(QStringLiteral("BeforeReposition")); };
        reg->AfterReposition = [this] { log.push_back(QStringLiteral("AfterReposition")); };
        // Receives the error code: -1 for a host cancel, the database's number for a refusal.
        reg->AccessError = [this](int &e) { log.push_back(QStringLiteral("AccessError %1").arg(e)); };
        reg->Config(rs);
        // Loads the first record by key; limpa then wipes the log and status this produced.
        reg->CarregaRegistro(rs);
        limpa();
    }
    void limpa()
    {
        log.clear();
        status.mostrados.clear();
        msg.caixas.clear();
    }
    // The user types a value into the form.
    void edita(const char *campo, const rt::Variant &valor)
    {
        // Writes the value into the descriptor and raises the display's flag, as typing into the
        // form would.
        reg->RegCampos->Item(QString::fromLatin1(campo))->Valor = valor;
        exibidor->alterado = true;
    }
    rt::Variant valor(const char *campo) const { return reg->RegCampos->Item(QString::fromLatin1(campo))->Valor; }
    QString nomeGravado(int codigo)
    {
        // Reads through a separate snapshot, so it shows what the database holds, not what the
        // form shows; "<nenhum>" means no row has that code.
        Recordset r = dbEstoque.OpenRecordset(QStringLiteral("SELECT Nome FROM Vendedor WHERE Codigo=%1").arg(codigo),
                                              dao::dbOpenSnapshot);
        return r.Eof() ? QStringLiteral("<nenhum>") : r.Value(0).toString();
    }
    QString ultimoStatus() const { return status.mostrados.empty() ? QString() : status.mostrados.back(); }

    Mensagens msg;
    Status status;
    Recordset rs;
    std::unique_ptr<ctk_Registro> reg;
    std::shared_ptr<Exibidor> exibidor;
    std::shared_ptr<ListaFalsa> lista;
    std::vector<QString> log;
    bool cancelaAntes = false, cancelaDepois = false;
};

using Log = std::vector<QString>;

TEST(RegistroStatus, TextoEIconeDeCadaCodigo)
{
    // Codes 6 to 9 share one message and differ in icon; 5 and unknown codes such as -3 or 42 fall
    // back to "Edição".
    const struct { int codigo; const char *mensagem, *icone; } casos[] = {
        {0, "Edição", "Edicao"},          {1, "Novo", "Novo"},
        {2, "Gravando...", "Grava"},      {3, "Eliminando...", "Elimina"},
        {4, "Cancelando...", "Cancela"},  {5, "Edição", "Edicao"},
        {6, "Posicionando...", "Primeiro"}, {7, "Posicionando...", "Anterior"},
        {8, "Posicionando...", "Proximo"}, {9, "Posicionando...", "Ultimo"},
        {-3, "Edição", "Edicao"},         {42, "Edição", "Edicao"},
    };
    for (const auto &c : casos) {
        const AparenciaStatus a = AparenciaDoStatus(c.codigo);
        EXPECT_EQ(a.mensagem, QString::fromUtf8(c.mensagem)) << c.codigo;
        EXPECT_EQ(a.icone, QString::fromLatin1(c.icone)) << c.codigo;
    }
}

TEST_F(RegistroTeste, ConfigCarregaOPrimeiroRegistroComOsTiposDoRecordset)
{
    // Type and size come from the table: Comissao is a double, Nome has 40 characters.
    EXPECT_EQ(reg->RegCampos->Item("Comissao")->Tipo, dao::dbDouble);
    EXPECT_EQ(reg->RegCampos->Item("Nome")->Tamanho, 40);
    EXPECT_EQ(valor("Nome").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Edição"));
    EXPECT_FALSE(reg->Houvealteracao());
}

TEST_F(RegistroTeste, SemRecordsetNenhumComandoFazNada)
{
    // A default-constructed recordset: each command must return with no event, box or status, and
    // the pending edit is not written.
    Recordset nenhum;
    edita("Nome", QStringLiteral("Outro"));
    reg->Config(nenhum);
    reg->CarregaRegistro(nenhum);
    reg->NovoRegistro(nenhum);
    EXPECT_FALSE(reg->GravaRegistro(nenhum));
    reg->EliminaRegistro(nenhum);
    reg->CancelaRegistro(nenhum);
    for (int b = 6; b <= 9; ++b)
        reg->MovimentaRegistro(nenhum, b);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(msg.caixas.empty());
    EXPECT_TRUE(status.mostrados.empty());
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana"));
}

TEST_F(RegistroTeste, TabelaVaziaComecaNumRegistroNovo)
{
    dbEstoque.Execute(QStringLiteral("DELETE FROM Vendedor"));
    abre(QStringLiteral("Vendedor"));
    // An empty table leaves the controller adding, with Null fields.
    EXPECT_EQ(rs.EditMode(), dao::dbEditAdd);
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Novo"));
    EXPECT_TRUE(valor("Nome").isNull());
    // Cancelling an empty new record of an empty table keeps a new record to type into.
    edita("Nome", QStringLiteral("Zeca"));
    // Cancel shows its two statuses and starts another empty new record, still adding.
    reg->CancelaRegistro(rs);
    EXPECT_EQ(rs.EditMode(), dao::dbEditAdd);
    EXPECT_TRUE(valor("Nome").isNull());
    EXPECT_EQ(status.mostrados, (Log{QStringLiteral("Cancelando...|Cancela"), QStringLiteral("Novo|Novo")}));
}

TEST_F(RegistroTeste, GravarNoRegistroPosicionado)
{
    // Nothing changed: nothing written, no events, the status goes back to "Edição".
    EXPECT_TRUE(reg->GravaRegistro(rs));
    EXPECT_EQ(log, Log{});
    // Even with nothing to write, the save shows "Gravando..." and then goes back to "Edição".
    EXPECT_EQ(status.mostrados, (Log{QStringLiteral("Gravando...|Grava"), QStringLiteral("Edição|Edicao")}));
    EXPECT_EQ(status.ampulheta, 0);

    limpa();
    edita("Nome", QStringLiteral("Ana Maria"));
    EXPECT_TRUE(reg->GravaRegistro(rs));
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana Maria"));
    // Save order: the before and after events, the list refresh, then the reposition pair around
    // the display's reload.
    EXPECT_EQ(log, (Log{QStringLiteral("BeforeSave"), QStringLiteral("AfterSave"), QStringLiteral("lista refresh"),
                        QStringLiteral("BeforeReposition"), QStringLiteral("exibe"), QStringLiteral("AfterReposition")}));
    EXPECT_EQ(status.mostrados.front(), QStringLiteral("Gravando...|Grava"));
    EXPECT_EQ(ultimoStatus(), QStringLiteral("Edição|Edicao"));
    // Written and out of edit mode, with the changed flag cleared.
    EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
    EXPECT_FALSE(reg->Houvealteracao());
}

TEST_F(RegistroTeste, GravarUmRegistroNovoOTornaOAtual)
{
    // Now on code 2, Bruno.
    reg->MovimentaRegistro(rs, StatusProximo);   // on 2
    reg->NovoRegistro(rs);
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Novo"));
    // New while adding: nothing at all.
    limpa();
    reg->NovoRegistro(rs);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(msg.caixas.empty());

    edita("Codigo", 10);
    edita("Empresa", 1);
    edita("Nome", QStringLiteral("Davi"));
    edita("Telefone", QStringLiteral("4444"));
    // The saved new record becomes current, and the status goes back to "Edição".
    EXPECT_TRUE(reg->GravaRegistro(rs));
    EXPECT_EQ(nomeGravado(10), QStringLiteral("Davi"));
    EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
    EXPECT_EQ(valor("Codigo").toLong(), 10);
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Edição"));
    // Moving on continues from the saved record (the last by key), not from where "new" began.
    reg->MovimentaRegistro(rs, StatusAnterior);
    // Key order is 1, 2, 3, 10, so Anterior from 10 lands on 3.
    EXPECT_EQ(valor("Codigo").toLong(), 3);
}

TEST_F(RegistroTeste, NoRegistroNovoExcluirNadaFazECancelarVoltaAoAnterior)
{
    reg->MovimentaRegistro(rs, StatusProximo);
    reg->NovoRegistro(rs);
    limpa();
    // No confirmation is asked for a record not yet written.
    reg->EliminaRegistro(rs);
    EXPECT_TRUE(msg.caixas.empty());
    EXPECT_EQ(log, Log{});

    edita("Nome", QStringLiteral("Davi"));
    // Cancel drops the new record and goes back to code 2, where "new" began.
    reg->CancelaRegistro(rs);
    EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
    EXPECT_EQ(valor("Nome").toString(), QStringLiteral("Bruno"));
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Edição"));
    EXPECT_FALSE(reg->Houvealteracao());
}

TEST_F(RegistroTeste, CancelarNoRegistroPosicionado)
{
    // Without changes: nothing.
    reg->CancelaRegistro(rs);
    // With no changes, cancel raises no event.
    EXPECT_EQ(log, Log{});
    edita("Nome", QStringLiteral("Errado"));
    // The record is reloaded from the database, and the status starts with "Cancelando...".
    reg->CancelaRegistro(rs);
    EXPECT_EQ(valor("Nome").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(status.mostrados.front(), QStringLiteral("Cancelando...|Cancela"));
    EXPECT_FALSE(reg->Houvealteracao());
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana"));
}

TEST_F(RegistroTeste, MovimentosAteEAlemDasPontas)
{
    // Each step starts where the previous one left off, beginning on code 1: Anterior stays on 1
    // with a notice, Ultimo goes to 3, Proximo stays there with a notice, then Anterior, Primeiro
    // and Proximo give 2, 1 and 2.
    const struct { int botao; int codigo; const char *aviso; const char *status; } passos[] = {
        {StatusAnterior, 1, "Não há registros anteriores!", "Edição|Edicao"},
        {StatusUltimo, 3, nullptr, "Posicionando...|Ultimo"},
        {StatusProximo, 3, "Não há registros posteriores!", "Edição|Edicao"},
        {StatusAnterior, 2, nullptr, "Posicionando...|Anterior"},
        {StatusPrimeiro, 1, nullptr, "Posicionando...|Primeiro"},
        {StatusProximo, 2, nullptr, "Posicionando...|Proximo"},
    };
    for (const auto &p : passos) {
        limpa();
        reg->MovimentaRegistro(rs, p.botao);
        EXPECT_EQ(valor("Codigo").toLong(), p.codigo) << p.botao;
        ASSERT_GE(status.mostrados.size(), 2u);
        // The status before the final "Edição" is the move's own, or "Edição" when the move hit an
        // end and went nowhere.
        EXPECT_EQ(status.mostrados[status.mostrados.size() - 2], QString::fromUtf8(p.status)) << p.botao;
        EXPECT_EQ(ultimoStatus(), QStringLiteral("Edição|Edicao"));
        if (p.aviso) {
            ASSERT_EQ(msg.caixas.size(), 1u) << p.botao;
            EXPECT_EQ(msg.caixas[0].tipo, 'I');
            EXPECT_EQ(msg.caixas[0].texto, QString::fromUtf8(p.aviso));
            EXPECT_EQ(msg.caixas[0].titulo, QStringLiteral("Registro"));
        } else {
            EXPECT_TRUE(msg.caixas.empty()) << p.botao;
        }
    }
}

TEST_F(RegistroTeste, MoverUmRegistroNovoSemAlteracoesOAbandona)
{
    // The new record, untouched, is dropped on the move: edit mode is cleared and no row is added.
    reg->NovoRegistro(rs);
    reg->MovimentaRegistro(rs, StatusUltimo);
    EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
    EXPECT_EQ(valor("Codigo").toLong(), 3);
    EXPECT_EQ(rs.RecordCount(), 3);
}

// Leaving a changed record asks: save it, drop it or stay on it; nothing happens silently.
TEST_F(RegistroTeste, SairDeUmRegistroAlteradoPergunta)
{
    // Sim writes "Ana Paula" and moves to 2; Nao drops it and moves; Cancela stays on 1 with the
    // typed name and the flag still raised.
    const struct { Mensageiro::Resposta resposta; int codigoDepois; const char *gravado; bool alterado; } casos[] = {
        {Mensageiro::Resposta::Sim, 2, "Ana Paula", false},
        {Mensageiro::Resposta::Nao, 2, "Ana", false},
        {Mensageiro::Resposta::Cancela, 1, "Ana", true},
    };
    for (const auto &c : casos) {
        abre(QStringLiteral("Vendedor"));
        // The Sim case saved "Ana Paula", so the name is reset and reloaded before each case.
        dbEstoque.Execute(QStringLiteral("UPDATE Vendedor SET Nome='Ana' WHERE Codigo=1"));
        reg->CarregaRegistro(rs);
        msg.escolha = c.resposta;
        edita("Nome", QStringLiteral("Ana Paula"));
        reg->MovimentaRegistro(rs, StatusProximo);
        // Exactly one cancellable question each time.
        ASSERT_EQ(msg.textos('C'), QStringList{QStringLiteral("O registro atual foi alterado. Deseja gravar as alterações?")});
        EXPECT_EQ(valor("Codigo").toLong(), c.codigoDepois);
        EXPECT_EQ(nomeGravado(1), QString::fromUtf8(c.gravado));
        EXPECT_EQ(reg->Houvealteracao(), c.alterado);
        if (c.alterado) {
            EXPECT_EQ(valor("Nome").toString(), QStringLiteral("Ana Paula"));
        }
        msg.caixas.clear();
    }
    // The same question before a new record.
    msg.escolha = Mensageiro::Resposta::Cancela;
    // The Cancela case left the form changed, so Novo asks too, and Cancela keeps it out of adding
    // mode.
    reg->NovoRegistro(rs);
    EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
    EXPECT_EQ(msg.textos('C').size(), 1);
    // Saving a change that the database refuses keeps the form on the record.
    msg.escolha = Mensageiro::Resposta::Sim;
    // A commission of -1 breaks the validation rule set in SetUp.
    edita("Comissao", -1.0);
    // With Sim the save is tried and refused; CancelaComando returns true and the form stays on
    // code 1.
    EXPECT_TRUE(reg->CancelaComando(rs));
    EXPECT_EQ(valor("Codigo").toLong(), 1);
}

TEST_F(RegistroTeste, BeforeSaveCanceladoNaoGrava)
{
    cancelaAntes = true;
    edita("Nome", QStringLiteral("Ana Maria"));
    EXPECT_FALSE(reg->GravaRegistro(rs));
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana"));
    // A host cancel still reloads the display and reports AccessError -1, with no box shown.
    EXPECT_EQ(log, (Log{QStringLiteral("BeforeSave"), QStringLiteral("exibe"), QStringLiteral("AccessError -1")}));
    EXPECT_TRUE(msg.caixas.empty());
    EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
    // The typed value and the changed flag survive the cancel.
    EXPECT_EQ(valor("Nome").toString(), QStringLiteral("Ana Maria"));
    EXPECT_TRUE(reg->Houvealteracao());
    EXPECT_EQ(status.ampulheta, 0);

    // A new record stays new.
    cancelaAntes = false;
    // Clears the pending edit; otherwise NovoRegistro would ask first, and the default answer
    // Cancela would keep it from adding.
    reg->CancelaRegistro(rs);
    reg->NovoRegistro(rs);
    cancelaAntes = true;
    edita("Codigo", 11);
    EXPECT_FALSE(reg->GravaRegistro(rs));
    // Still adding, with "Novo" shown.
    EXPECT_EQ(rs.EditMode(), dao::dbEditAdd);
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Novo"));
}

TEST_F(RegistroTeste, AfterSaveCanceladoNaoDesfazOGravado)
{
    cancelaDepois = true;
    edita("Nome", QStringLiteral("Ana Maria"));
    // The record is already written when AfterSave runs, so its cancel undoes nothing and raises
    // no AccessError.
    EXPECT_TRUE(reg->GravaRegistro(rs));
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana Maria"));
    EXPECT_FALSE(reg->Houvealteracao());
    for (const QString &l : log) {
        EXPECT_FALSE(l.startsWith(QLatin1String("AccessError"))) << l.toStdString();
    }
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Edição"));
}

// A save that the database refuses leaves the form where it was, with the user's values and
// the record still changed, and says why.
TEST_F(RegistroTeste, GravacaoRecusadaPeloBanco)
{
    // Two cases on a new record (duplicate code 2, missing company 99) and two on code 1 (negative
    // commission, missing company 98); the last checks only the error code.
    const struct {
        const char *nome;
        bool novo;
        const char *campo;
        rt::Variant valor;
        int erro;
        const char *motivo;
    } casos[] = {
        {"chave duplicada", true, "Codigo", 2, 3022, "O código-chave do registro já existe"},
        {"sem empresa", true, "Empresa", 99, 3201,
         "O Registro não pode ser alterado ou inserido. Não existe código correspondente na tabela relacionada. "
         "A integridade da base de dados seria violada"},
        {"regra de validação", false, "Comissao", -2.0, 3317, "A comissão não pode ser negativa. "},
        {"empresa trocada", false, "Empresa", 98, 3201, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the code 20 written by the previous case's corrected save, so each case starts
        // without it.
        dbEstoque.Execute(QStringLiteral("DELETE FROM Vendedor WHERE Codigo=20"));
        abre(QStringLiteral("Vendedor"));
        if (c.novo) {
            reg->NovoRegistro(rs);
            edita("Codigo", 20);
            edita("Empresa", 1);
            edita("Nome", QStringLiteral("Novo"));
            edita("Telefone", QStringLiteral("5555"));
        }
        edita(c.campo, c.valor);
        // Wipes the log and boxes left by the setup edits, so only the save's own remain.
        limpa();
        EXPECT_FALSE(reg->GravaRegistro(rs));
        const QStringList erros = msg.textos('E');
        ASSERT_EQ(erros.size(), 1);
        // The box holds a fixed first line, then "\r", then the database's reason; section takes
        // what follows the first "\r".
        EXPECT_TRUE(erros[0].startsWith(QStringLiteral("O registro não pôde ser gravado.\r"))) << erros[0].toStdString();
        if (c.motivo) {
            EXPECT_EQ(erros[0].section(u'\r', 1), QString::fromUtf8(c.motivo));
        }
        EXPECT_EQ(log.back(), QStringLiteral("AccessError %1").arg(c.erro));
        // A new record stays in adding mode and an existing one leaves edit mode; both keep the
        // user's values and the changed flag.
        EXPECT_EQ(rs.EditMode(), c.novo ? dao::dbEditAdd : dao::dbEditNone);
        EXPECT_EQ(reg->Mensagem(), c.novo ? QStringLiteral("Novo") : QStringLiteral("Edição"));
        EXPECT_EQ(valor(c.campo), c.valor);
        EXPECT_TRUE(reg->Houvealteracao());
        // The hourglass is turned off again even on failure.
        EXPECT_EQ(status.ampulheta, 0);
        EXPECT_EQ(nomeGravado(20), QStringLiteral("<nenhum>"));

        // Corrected, the same form saves.
        edita("Codigo", c.novo ? rt::Variant(20) : valor("Codigo"));
        edita("Empresa", 1);
        edita("Comissao", 1.0);
        EXPECT_TRUE(reg->GravaRegistro(rs));
        EXPECT_EQ(rs.EditMode(), dao::dbEditNone);
        if (c.novo) {
            EXPECT_EQ(nomeGravado(20), QStringLiteral("Novo"));
        }
    }
}

TEST_F(RegistroTeste, TextoVazioNumCampoQueORecusaGravaNulo)
{
    // Telefone refuses empty text, but an empty QString is written as Null, which the table takes.
    edita("Telefone", QString());
    EXPECT_TRUE(reg->GravaRegistro(rs)) << (msg.caixas.empty() ? "" : msg.caixas[0].texto.toStdString());
    Recordset r = dbEstoque.OpenRecordset(QStringLiteral("SELECT Telefone FROM Vendedor WHERE Codigo=1"), dao::dbOpenSnapshot);
    EXPECT_TRUE(r.Value(0).isNull());
}

TEST_F(RegistroTeste, ExcluirPerguntaEVaiAoSeguinte)
{
    // Answering "no" to the confirmation deletes nothing and raises no event.
    msg.resposta = false;
    reg->EliminaRegistro(rs);
    ASSERT_EQ(msg.caixas.size(), 1u);
    EXPECT_EQ(msg.caixas[0].tipo, 'P');
    EXPECT_EQ(msg.caixas[0].texto, QStringLiteral("Confirma a eliminação do registro?"));
    EXPECT_EQ(msg.caixas[0].titulo, QStringLiteral("Registro"));
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana"));

    msg.resposta = true;
    cancelaAntes = true;
    reg->EliminaRegistro(rs);
    // A host cancel in BeforeDelete reports -1 and leaves the row in place.
    EXPECT_EQ(log, (Log{QStringLiteral("BeforeDelete"), QStringLiteral("AccessError -1")}));
    EXPECT_EQ(nomeGravado(1), QStringLiteral("Ana"));

    cancelaAntes = false;
    limpa();
    reg->EliminaRegistro(rs);
    EXPECT_EQ(nomeGravado(1), QStringLiteral("<nenhum>"));
    EXPECT_EQ(valor("Codigo").toLong(), 2);
    // Unlike a save, the list is refreshed after the reposition pair.
    EXPECT_EQ(log, (Log{QStringLiteral("BeforeDelete"), QStringLiteral("AfterDelete"), QStringLiteral("BeforeReposition"),
                        QStringLiteral("exibe"), QStringLiteral("AfterReposition"), QStringLiteral("lista refresh")}));
    EXPECT_EQ(status.mostrados.front(), QStringLiteral("Eliminando...|Elimina"));
    EXPECT_EQ(ultimoStatus(), QStringLiteral("Edição|Edicao"));
    EXPECT_EQ(status.ampulheta, 0);

    // The last record: the previous one becomes current.
    reg->MovimentaRegistro(rs, StatusUltimo);
    reg->EliminaRegistro(rs);
    EXPECT_EQ(valor("Codigo").toLong(), 2);
    // The only record: a new empty record.
    reg->EliminaRegistro(rs);
    EXPECT_EQ(rs.EditMode(), dao::dbEditAdd);
    EXPECT_EQ(reg->Mensagem(), QStringLiteral("Novo"));
    EXPECT_TRUE(valor("Nome").isNull());
}

TEST_F(RegistroTeste, ExclusaoRecusadaPeloBanco)
{
    abre(QStringLiteral("Empresas"));
    // Company 1 has the three sellers, so the relation refuses the delete with 3200.
    rs.Seek(QStringLiteral("="), 1);   // the company of the sellers
    reg->CarregaRegistro(rs);
    limpa();
    reg->EliminaRegistro(rs);
    const QStringList erros = msg.textos('E');
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros[0], QStringLiteral("O registro não pôde ser eliminado.\rExistem registros em outra tabela relacionados "
                                       "a este registro. A integridade da base de dados seria violada"));
    EXPECT_EQ(log.back(), QStringLiteral("AccessError 3200"));
    // After the refusal the status goes back to "Edição" and the hourglass is balanced.
    EXPECT_EQ(ultimoStatus(), QStringLiteral("Edição|Edicao"));
    EXPECT_EQ(status.ampulheta, 0);
    // Still there, and the form on it.
    reg->CarregaRegistro(rs);
    EXPECT_EQ(valor("Codigo").toLong(), 1);
}

TEST_F(RegistroTeste, ContadorMostraONumeroGeradoENaoOEscreve)
{
    abre(QStringLiteral("Estoque"));
    reg->NovoRegistro(rs);
    // The database fills Estoque's Codigo on a new record, before any save.
    const rt::Variant gerado = valor("Codigo");
    ASSERT_FALSE(gerado.isNull());
    edita("Codigo", 999999);   // never written
    edita("Documento", QStringLiteral("X-1"));
    ASSERT_TRUE(reg->GravaRegistro(rs));
    // The value shown after the save is the generated one, not the 999999 typed.
    EXPECT_EQ(valor("Codigo"), gerado);
    Recordset r = dbEstoque.OpenRecordset(QStringLiteral("SELECT Codigo FROM Estoque WHERE Documento='X-1'"), dao::dbOpenSnapshot);
    EXPECT_EQ(r.Value(0), gerado);
}

TEST_F(RegistroTeste, HouvealteracaoSomaOsControlesMenosAsListas)
{
    // The list answers true but is not asked.
    EXPECT_FALSE(reg->Houvealteracao());   // the list always says "changed": not asked
    exibidor->alterado = true;
    EXPECT_TRUE(reg->Houvealteracao());
    exibidor->alterado = false;
    EXPECT_TRUE(reg->Houvealteracao()) << "kept until a load or a save";
    // CarregaRegistro clears the kept flag, and DefineHouvealteracao sets it directly.
    reg->CarregaRegistro(rs);
    EXPECT_FALSE(reg->Houvealteracao());
    reg->DefineHouvealteracao(true);
    EXPECT_TRUE(reg->Houvealteracao());
}

TEST_F(RegistroTeste, ConfirmaFechamento)
{
    bool cancel = false;
    // With nothing changed, closing is allowed and no question is asked.
    EXPECT_TRUE(ConfirmaFechamento(*reg, cancel));
    EXPECT_TRUE(msg.caixas.empty());

    const QString pergunta = QStringLiteral("O registro atual ainda não foi gravado. Deseja fechar mesmo assim?");
    edita("Nome", QStringLiteral("X"));
    msg.resposta = true;
    // With a pending edit, a yes/no question is asked: yes allows closing and leaves cancel false;
    // no refuses and sets cancel.
    EXPECT_TRUE(ConfirmaFechamento(*reg, cancel));
    EXPECT_FALSE(cancel);
    msg.resposta = false;
    EXPECT_FALSE(ConfirmaFechamento(*reg, cancel));
    EXPECT_TRUE(cancel);
    EXPECT_EQ(msg.textos('P'), (QStringList{pergunta, pergunta}));
}

} // namespace
