// The text-box binder over fake controls: key filters, focus, changes and Enter.
#include "faturon/controls/caixa.h"

#include "faturon/comum/mensageiro.h"

#include <gtest/gtest.h>

using namespace faturon;

namespace {

// Stands in for a real text control. Each override records what the binder asked for, so tests
// read the binder's effects from plain fields.
class ControleFalso : public ControleCaixa {
public:
    QString texto, mascara;
    bool alterado = false, ativo = false, focado = false, somenteLeitura = false, selecionado = false;
    int tamanhoMaximo = 0;

    QString Texto() const override { return texto; }
    void DefineTexto(const QString &t) override { texto = t; }
    bool Alterado() const override { return alterado; }
    void DefineAlterado(bool a) override { alterado = a; }
    void SelecionaTudo() override { selecionado = true; }
    void Foca() override { focado = true; }
    bool Ativo() const override { return ativo; }
    void DefineTamanhoMaximo(int n) override { tamanhoMaximo = n; }
    void DefineSomenteLeitura() override { somenteLeitura = true; }
    void DefineMascara(const QString &m) override { mascara = m; }

    // The user types: the binder filters each key, the control inserts what is left.
    void digita(ctk_Caixa &b, const QString &chave, const QString &teclas)
    {
        for (QChar c : teclas) {
            int k = c.unicode();
            // KeyPress may rewrite the key or zero it. Only a non-zero result is inserted and
            // marks the control changed, as a real control would do.
            b.KeyPress(rt::Variant(chave), k);
            if (k) {
                texto += QChar(k);
                alterado = true;
            }
        }
    }
};

// Collects information messages so the inert-binder test can read its warning. Error boxes are
// dropped and every question is answered no.
class MensageiroFalso : public Mensageiro {
public:
    QStringList informacoes;
    void erro(const QString &, const QString &) override {}
    void informacao(const QString &t, const QString &) override { informacoes << t; }
    bool pergunta(const QString &, const QString &) override { return false; }
};

// Six fields are bound to six fake controls. Codigo's next control is Nome, and Preco's next is 0
// and it uses the Standard format. CEP has a mask and Saldo is read-only. Config must succeed,
// because every test relies on the controls being prepared.
class Caixa : public ::testing::Test {
protected:
    void SetUp() override
    {
        campos = std::make_shared<cls_Campos>();
        campos->Add("Código", "Codigo", TipoLong, 4, "Codigo");
        campos->Add("Preço", "Preco", TipoCurrency, 8, "Preco");
        campos->Add("Fator", "Fator", TipoDouble, 8, "Fator");
        campos->Add("Nome", "Nome", TipoText, 30, "Nome");
        campos->Add("CEP", "CEP", TipoText, 9, "CEP");
        campos->Add("Saldo", "Saldo", TipoCurrency, 8, "Saldo");
        binder.RegCampos = campos;
        binder.Beep = [this] { ++beeps; };
        binder.Load = [this](cls_Caixas &c, std::shared_ptr<cls_Campos> &) {
            c.Add(&codigo, rt::Variant("Codigo"), EdicaoTexto, rt::Variant("Nome"), "Codigo");
            c.Add(&preco, rt::Variant("Preco"), EdicaoTexto, rt::Variant(0), "Preco")->Formato = "Standard";
            c.Add(&fator, rt::Variant("Fator"), EdicaoTexto, {}, "Fator");
            c.Add(&nome, rt::Variant("Nome"), EdicaoTexto, {}, "Nome");
            c.Add(&cep, rt::Variant("CEP"), EdicaoMascara, {}, "CEP")->Mascara = "99999-999";
            c.Add(&saldo, rt::Variant("Saldo"), EdicaoSomenteLeitura, {}, "Saldo");
        };
        ASSERT_TRUE(binder.Config());
    }

    std::shared_ptr<cls_Campos> campos;
    ctk_Caixa binder;
    ControleFalso codigo, preco, fator, nome, cep, saldo;
    int beeps = 0;
};

TEST_F(Caixa, ConfigPreparaOsControles)
{
    // Only the text field passes its size on as a maximum length; the Long field's 4 does not
    // become one.
    EXPECT_EQ(nome.tamanhoMaximo, 30);
    EXPECT_EQ(codigo.tamanhoMaximo, 0);
    EXPECT_TRUE(saldo.somenteLeitura);
    EXPECT_EQ(cep.mascara, QStringLiteral("99999-999"));
    EXPECT_FALSE(binder.Houvealteracao());
}

// Each letter in a Long field beeps and is zeroed, so none is inserted. Digits pass, and LostFocus
// writes the parsed number into the field, which marks the record changed.
TEST_F(Caixa, LetrasNumCampoLongBipamEFicamDeFora)
{
    binder.GotFocus(rt::Variant("Codigo"));
    codigo.digita(binder, "Codigo", "abc");
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(codigo.texto.isEmpty());
    codigo.digita(binder, "Codigo", "40000");
    binder.LostFocus(rt::Variant("Codigo"));
    EXPECT_EQ(campos->Item("Codigo")->Valor.toLong(), 40000);
    EXPECT_TRUE(binder.Houvealteracao());
}

// In a Double field the typed '.' is turned into ',' before insertion, and LostFocus reads "1,5"
// as 1.5.
TEST_F(Caixa, PontoViraVirgulaEmCampoDecimal)
{
    binder.GotFocus(rt::Variant("Fator"));
    fator.digita(binder, "Fator", "1.5");
    EXPECT_EQ(fator.texto, QStringLiteral("1,5"));
    binder.LostFocus(rt::Variant("Fator"));
    EXPECT_EQ(campos->Item("Fator")->Valor.toDouble(), 1.5);
}

// The currency field refuses 'x' with one beep but keeps '-' and the point, which becomes a comma.
// On leaving, -12,5 is stored as raw -125000, that is -12.5 × 10000, and is shown in the Standard
// format as -12,50.
TEST_F(Caixa, MoedaAceitaSoNumeroESaiComFormato)
{
    binder.GotFocus(rt::Variant("Preco"));
    preco.digita(binder, "Preco", "-12x.5");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(preco.texto, QStringLiteral("-12,5"));
    binder.LostFocus(rt::Variant("Preco"));
    EXPECT_EQ(campos->Item("Preco")->Valor.toCurrency(), rt::Currency::fromRaw(-125000));
    EXPECT_EQ(preco.texto, QStringLiteral("-12,50"));
    // Text that is not a number leaves as Null, shown empty.
    binder.GotFocus(rt::Variant("Preco"));
    EXPECT_EQ(preco.texto, QStringLiteral("-12,5"));   // unformatted while editing
    // Setting the text directly, with the changed flag, stands for an edit the key filter would
    // not produce.
    preco.texto = QStringLiteral("1-2");
    preco.alterado = true;
    binder.LostFocus(rt::Variant("Preco"));
    EXPECT_TRUE(campos->Item("Preco")->Valor.isNull());
    EXPECT_TRUE(preco.texto.isEmpty());
}

// Entering and leaving without touching the loaded text keeps the record unchanged. A new value
// written while focused is stored on leaving.
TEST_F(Caixa, MascaraSemMudancaNaoAlteraORegistro)
{
    campos->Item("CEP")->Valor = rt::Variant("01310-100");
    binder.CarregaRegistro();
    binder.GotFocus(rt::Variant("CEP"));
    binder.LostFocus(rt::Variant("CEP"));
    EXPECT_FALSE(binder.Houvealteracao());
    binder.GotFocus(rt::Variant("CEP"));
    cep.texto = QStringLiteral("04538-133");
    binder.LostFocus(rt::Variant("CEP"));
    EXPECT_EQ(campos->Item("CEP")->Valor.toString(), QStringLiteral("04538-133"));
    EXPECT_TRUE(binder.Houvealteracao());
}

// Enter (13) is swallowed in both cases. From Codigo it focuses the next control given at Add,
// Nome. From Preco, whose next is 0, no control is focused.
TEST_F(Caixa, EnterVaiParaOProximo)
{
    int enter = 13;
    binder.KeyPress(rt::Variant("Codigo"), enter);
    EXPECT_EQ(enter, 0);
    EXPECT_TRUE(nome.focado);
    enter = 13;
    binder.KeyPress(rt::Variant("Preco"), enter);   // Proximo 0: stays
    EXPECT_EQ(enter, 0);
    EXPECT_FALSE(codigo.focado || fator.focado || cep.focado || saldo.focado);
}

TEST_F(Caixa, SomenteLeituraRecusaTudo)
{
    // The read-only field refuses every key, digits included, with one beep each, even without a
    // prior GotFocus.
    saldo.digita(binder, "Saldo", "12a");
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(saldo.texto.isEmpty());
}

TEST_F(Caixa, HouvealteracaoGravaOQueEstaEmEdicao)
{
    campos->Item("Nome")->Valor = rt::Variant("Ana");
    binder.CarregaRegistro();
    EXPECT_EQ(nome.texto, QStringLiteral("Ana"));
    binder.GotFocus(rt::Variant("Nome"));
    nome.digita(binder, "Nome", " Lima");
    // No LostFocus yet: asking for changes commits the edit.
    EXPECT_TRUE(binder.Houvealteracao());
    EXPECT_EQ(campos->Item("Nome")->Valor.toString(), QStringLiteral("Ana Lima"));
    // Reloading takes the current values as the new baseline, so no change is reported.
    binder.CarregaRegistro();
    EXPECT_FALSE(binder.Houvealteracao());
}

// Without RegCampos, Config fails and shows a single information message. The binder then leaves
// keys untouched and reports no change.
TEST(CaixaSemCampos, AvisaEFicaInerte)
{
    MensageiroFalso m;
    defineMensageiro(&m);
    ctk_Caixa b;
    EXPECT_FALSE(b.Config());
    // The messenger is reset before the assertions, so a failing ASSERT leaves no pointer to this
    // local messenger registered.
    defineMensageiro(nullptr);
    ASSERT_EQ(m.informacoes.size(), 1);
    EXPECT_EQ(m.informacoes[0], QStringLiteral("A estrutura de campos não foi definida!"));
    int k = 'a';
    b.KeyPress(rt::Variant(1), k);   // inert: nothing bound, nothing raised
    EXPECT_EQ(k, 'a');
    EXPECT_FALSE(b.Houvealteracao());
}

} // namespace
