/*
 * Keeps bound form controls and their field values in step. Config rebuilds the binding list
 * through Load and resets each control by its edit kind. CarregaRegistro copies field values into
 * the controls, and GotFocus shows the plain value text for editing. lostFocus converts edited
 * text back into the field, redisplays it, and marks the record changed; Houvealteracao runs it
 * over every binding before reporting. Focus, load and key handling do nothing until a Config call
 * has succeeded.
 */
#include "faturon/controls/caixa.h"

#include "faturon/controls/filtroteclas.h"
#include "faturon/comum/mensageiro.h"
#include "runtime/format.h"

namespace faturon {

std::shared_ptr<cls_Caixas> ctk_Caixa::RegCaixas()
{
    // The list is created on first request, but Config always replaces it with a new empty one, so
    // bindings must be added inside Load.
    if (!m_caixas)
        m_caixas = std::make_shared<cls_Caixas>();
    return m_caixas;
}

cls_Campo &ctk_Caixa::campo(const cls_Caixa &caixa) const
{
    return *RegCampos->Item(caixa.Campo);
}

QString ctk_Caixa::TextoExibido(const cls_Caixa &caixa) const
{
    const rt::Variant &v = campo(caixa).Valor;
    if (caixa.Formato.isEmpty())
        return TextoDoValor(v);
    // With a format set, a null value, an empty value or an empty string displays as empty text
    // instead of being formatted.
    if (v.isNull() || v.isEmpty() || (v.type() == rt::Variant::String && v.rawString().isEmpty()))
        return {};
    return rt::Format(v, caixa.Formato);
}

bool ctk_Caixa::Config()
{
    m_caixas = std::make_shared<cls_Caixas>();
    // The flag is cleared before Load, so a failed Config leaves every other entry point inert.
    m_configurado = false;
    if (Load)
        Load(*m_caixas, RegCampos);
    // This is checked after Load because Load may be the one that supplies RegCampos.
    if (!RegCampos) {
        mensageiro().informacao(QStringLiteral("A estrutura de campos não foi definida!"));
        return false;
    }
    for (const auto &c : *m_caixas) {
        ControleCaixa *ctl = c->Controle;
        const cls_Campo &f = campo(*c);
        switch (c->TipoEdicao) {
        case EdicaoMascara:
            // The mask is removed first so the text can really be emptied. The mask is then
            // reapplied, and Marca records the resulting empty text as the baseline that lostFocus
            // compares against.
            ctl->DefineMascara({});
            ctl->DefineTexto({});
            ctl->DefineMascara(c->Mascara);
            c->Marca = ctl->Texto();
            ctl->DefineAlterado(false);
            break;
        case EdicaoComboTexto:
        case EdicaoComboValor:
            ctl->DefineTexto({});
            ctl->DefineTipoEdicaoCombo(c->TipoEdicao);
            ctl->DefineAlterado(false);
            // The length limit applies only to an editable combo bound to a text field.
            if (c->TipoEdicao == EdicaoComboTexto && f.Tipo == TipoText)
                ctl->DefineTamanhoMaximo(f.Tamanho);
            break;
        case EdicaoSomenteLeitura:
            ctl->DefineTexto({});
            ctl->DefineAlterado(false);
            ctl->DefineSomenteLeitura();
            break;
        default:
            // Default-kind controls that are not text boxes are left untouched.
            if (ctl->EhCaixaTexto()) {
                ctl->DefineTexto({});
                ctl->DefineAlterado(false);
                if (f.Tipo == TipoText)
                    ctl->DefineTamanhoMaximo(f.Tamanho);
            }
            break;
        }
    }
    m_alterado = false;
    m_configurado = true;
    return true;
}

void ctk_Caixa::CarregaRegistro()
{
    if (!m_configurado)
        return;
    for (const auto &c : *m_caixas) {
        ControleCaixa *ctl = c->Controle;
        const rt::Variant &v = campo(*c).Valor;
        switch (c->TipoEdicao) {
        case EdicaoMascara:
            // Masked boxes get the plain value text rather than the formatted text, and Marca is
            // reset so that loading does not count as an edit.
            ctl->DefineTexto(TextoDoValor(v));
            c->Marca = ctl->Texto();
            break;
        case EdicaoComboValor:
            ctl->DefineValorSelecionado(v);
            break;
        case EdicaoComboTexto:
            ctl->DefineValorSelecionado(v);
            ctl->DefineTexto(TextoDoValor(v));
            break;
        default:
            ctl->DefineTexto(TextoExibido(*c));
            break;
        }
        ctl->DefineAlterado(false);
        // Value combos are skipped because they have no edit text to select.
        if (ctl->Ativo() && c->TipoEdicao != EdicaoComboValor)
            ctl->SelecionaTudo();
    }
    m_alterado = false;
}

void ctk_Caixa::GotFocus(const ChaveColecao &indice)
{
    if (!m_configurado)
        return;
    cls_Caixa &c = *m_caixas->Item(indice);
    ControleCaixa *ctl = c.Controle;
    switch (c.TipoEdicao) {
    case EdicaoSomenteLeitura:
        return;
    case EdicaoComboValor:
        ctl->DefineAlterado(false);
        return;
    case EdicaoMascara:
        // The mask is reapplied and the plain value replaces the formatted display for editing.
        ctl->DefineMascara(c.Mascara);
        ctl->DefineTexto(TextoDoValor(campo(c).Valor));
        c.Marca = ctl->Texto();
        break;
    default:
        ctl->DefineTexto(TextoDoValor(campo(c).Valor));
        break;
    }
    ctl->DefineAlterado(false);
    ctl->SelecionaTudo();
}

void ctk_Caixa::LostFocus(const ChaveColecao &indice)
{
    if (m_configurado)
        lostFocus(*m_caixas->Item(indice));
}

void ctk_Caixa::lostFocus(cls_Caixa &c)
{
    ControleCaixa *ctl = c.Controle;
    cls_Campo &f = campo(c);
    switch (c.TipoEdicao) {
    case EdicaoMascara:
        // Masked boxes detect an edit by comparing with Marca, not by the control's changed flag.
        if (ctl->Texto() == c.Marca)
            return;
        f.Valor = ConverteValor(ctl->Texto(), f.Tipo);
        c.Marca = ctl->Texto();
        ctl->DefineAlterado(false);
        m_alterado = true;
        return;
    case EdicaoComboTexto:
        ctl->FechaLista();
        if (ctl->Alterado()) {
            f.Valor = ConverteValor(ctl->Texto(), f.Tipo);
            // After conversion the formatted text replaces what the user typed.
            ctl->DefineTexto(TextoExibido(c));
            ctl->DefineAlterado(false);
            m_alterado = true;
        }
        return;
    case EdicaoComboValor:
        ctl->FechaLista();
        if (ctl->Alterado()) {
            // The field takes the selected item's data text, not the visible item text.
            f.Valor = ConverteValor(TextoDoValor(ctl->ValorSelecionado()), f.Tipo);
            ctl->DefineAlterado(false);
            m_alterado = true;
        }
        return;
    case EdicaoSomenteLeitura:
        ctl->DefineTexto(TextoExibido(c));
        return;
    default:
        if (ctl->Alterado()) {
            f.Valor = ConverteValor(ctl->Texto(), f.Tipo);
            ctl->DefineAlterado(false);
            m_alterado = true;
        }
        // Even when nothing changed, the formatted display is restored over the editing text.
        ctl->DefineTexto(TextoExibido(c));
        return;
    }
}

bool ctk_Caixa::Houvealteracao()
{
    // Every binding is committed first, so an edit still pending in the focused control counts.
    if (m_configurado)
        for (const auto &c : *m_caixas)
            lostFocus(*c);
    return m_alterado;
}

void ctk_Caixa::KeyPress(const ChaveColecao &indice, int &KeyAscii)
{
    if (!m_configurado)
        return;
    const cls_Caixa &c = *m_caixas->Item(indice);
    if (KeyAscii == 13) {
        KeyAscii = 0;
        const ChaveColecao &p = c.Proximo;
        // A null or empty key, or a non-string key equal to 0, means there is no next binding; the
        // string "0" is still looked up.
        const bool nenhum = p.isEmpty() || p.isNull() || (p.type() != rt::Variant::String && p.toLong() == 0);
        if (!nenhum)
            if (auto proximo = m_caixas->Procura(p))
                proximo->Controle->Foca();
        // Enter is consumed even when no next binding is found.
        return;
    }
    if (KeyAscii < 32 || KeyAscii > 0xFFFF)
        return;
    // The filter may keep the key, replace it, or return 0 to drop it, and it may ask for a beep.
    const ResultadoFiltro r = FiltraTeclaCaixa(char16_t(KeyAscii), c.TipoEdicao, campo(c).Tipo);
    KeyAscii = r.tecla;
    if (r.beep && Beep)
        Beep();
}

} // namespace faturon
