#pragma once
// ctk_Caixa: binds form controls (text boxes, masked boxes, data combos) to field descriptors.
// The logic works on the small ControleCaixa interface; caixa_qt.h adapts Qt widgets to it.

#include "faturon/controls/campos.h"

#include <functional>
#include <memory>

namespace faturon {

// What the binder needs of a bound control. Masked and combo operations are no-ops for kinds
// that do not have them.
class ControleCaixa {
public:
    virtual ~ControleCaixa() = default;

    virtual QString Texto() const = 0;
    virtual void DefineTexto(const QString &texto) = 0;
    // The control's own changed flag: set by the user's typing, cleared by the binder.
    virtual bool Alterado() const = 0;
    virtual void DefineAlterado(bool alterado) = 0;
    virtual void SelecionaTudo() = 0;
    virtual void Foca() = 0;
    virtual bool Ativo() const = 0;                  // the form's active control
    virtual bool EhCaixaTexto() const { return true; }
    virtual void DefineTamanhoMaximo(int) {}
    // Locked, out of the tab order, with the button-face background.
    virtual void DefineSomenteLeitura() {}

    // Masked boxes: an empty mask shows plain text; Texto() excludes the prompt characters.
    virtual void DefineMascara(const QString &) {}

    // Data combos.
    virtual void DefineTipoEdicaoCombo(int) {}
    virtual rt::Variant ValorSelecionado() const { return rt::Variant::null(); }
    virtual void DefineValorSelecionado(const rt::Variant &) {}
    virtual void FechaLista() {}
};

class ctk_Caixa : public MembroRegistro {
public:
    std::shared_ptr<cls_Campos> RegCampos;
    std::shared_ptr<cls_Caixas> RegCaixas();

    // The host adds its bindings here and may set RegCampos.
    std::function<void(cls_Caixas &, std::shared_ptr<cls_Campos> &)> Load;
    // The system beep for a refused key (a window supplies it; tests count it).
    std::function<void()> Beep;

    // Rebuilds the bindings; false, after telling the user, when there are no descriptors.
    bool Config();
    void CarregaRegistro() override;
    bool Houvealteracao() override;

    void GotFocus(const ChaveColecao &indice);
    void LostFocus(const ChaveColecao &indice);
    // Filters a typed key by the field's type (0 = dropped); Enter moves to `Proximo`.
    void KeyPress(const ChaveColecao &indice, int &KeyAscii);

    // The display text of a binding: its format applied, or the plain value text.
    QString TextoExibido(const cls_Caixa &caixa) const;

private:
    cls_Campo &campo(const cls_Caixa &caixa) const;
    void lostFocus(cls_Caixa &caixa);

    std::shared_ptr<cls_Caixas> m_caixas;
    bool m_alterado = false;
    bool m_configurado = false;
};

} // namespace faturon
