#pragma once
// ComboDados (ctk_DBCombo): a text box showing one column of the current record of a bare
// record list that drops down below it. Kind 3 takes the typed text as the value and can add
// it to the list's table (Enter) or delete the current item (Delete); kind 4 takes a column of
// the chosen record as DataValue. Writing DataValue finds its record through the data layer with
// the value bound as a literal, so no value can change the criterion.
//
// This is the logic; combodados_qt.h binds it to a line edit, a picture button and a popup list.

#include "faturon/controls/lista.h"

namespace faturon {

class ComboDados {
public:
    // The list stays the caller's; the combo takes over its Load and Reposition.
    explicit ComboDados(ListaRegistros &lista);

    ListaRegistros &Lista() { return m_lista; }

    enum : int { EdicaoDigitada = 3, EdicaoSelecionada = 4 };
    int TipoEdicao() const { return m_tipoEdicao; }
    void DefineTipoEdicao(int tipo);            // other kinds leave the lock as it is
    bool Unlocked = false;                      // kind 4: keep the text box editable
    bool Enabled() const { return m_enabled; }
    void DefineEnabled(bool enabled);
    bool Travado() const { return m_travado; }  // the text box read-only

    rt::Variant BoundColumn = rt::Variant::null();   // field name or 0-based position
    rt::Variant DataColumn = rt::Variant::null();
    rt::Variant DataValue() const { return m_valor; }
    void DefineDataValue(const rt::Variant &valor);

    QString Text;
    bool DataChanged = false;
    int MaxLength = 0;

    bool ListVisible() const { return m_aberta; }
    void DefineListVisible(bool visivel);

    // Configures the list (raising Load); an unset DataColumn becomes BoundColumn.
    void Config();

    // The keys of the text box, only while enabled. Key-down codes: Enter 13, Esc 27, Up 38,
    // Down 40, Delete 46; true when the key was consumed. Typed characters: Enter with the list
    // open chooses its row and is consumed (tecla 0); others go to KeyPress.
    enum : int { TeclaEnter = 13, TeclaEsc = 27, TeclaAcima = 38, TeclaAbaixo = 40, TeclaDelete = 46 };
    bool TeclaBaixada(int tecla, bool shift = false, bool ctrl = false, bool alt = false);
    void TeclaDigitada(int &tecla);
    // A double-click in the list.
    void Escolhe();
    // The drop-down button: focus to the text, and toggle the list when enabled.
    void ClicaBotao();

    // Events for the host.
    std::function<void(cls_Listas &, std::shared_ptr<cls_Campos> &)> Load;
    std::function<void(int &tecla)> KeyPress;
    std::function<void()> Change;
    std::function<void(bool &cancela)> BeforeSave;
    std::function<void(bool &cancela)> BeforeDelete;

    // For the binding: text, lock or colour changed; the list opened or closed; focus the text.
    std::function<void()> TextoMudou;
    std::function<void()> ListaMudou;
    std::function<void()> FocaTexto;

private:
    void mostraAtual(bool escolha);
    QString nomeCampo(const rt::Variant &coluna) const;
    QString criterioIgual(const QString &campo, const rt::Variant &valor) const;
    void incluiTexto();
    void excluiAtual();
    void move(bool paraTras);
    void avisaTexto();
    void recarregaLista();

    ListaRegistros &m_lista;
    rt::Variant m_valor = rt::Variant::null();
    int m_tipoEdicao = 0;
    bool m_enabled = true;
    bool m_travado = false;
    bool m_aberta = false;
};

} // namespace faturon
