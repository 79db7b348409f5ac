#pragma once
// Qt side of the data combo: a line edit, the arrow button beside it, and the bare record list
// dropped down under the text box as a popup window (so it is placed where asked on every
// window system and a click elsewhere closes it). The keys typed while the list is open still
// go to the text box.

#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/combodados.h"
#include "faturon/controls/lista_qt.h"

#include <QWidget>

class QLineEdit;

namespace faturon {

class ComboDadosQt : public QWidget {
public:
    explicit ComboDadosQt(QWidget *parent = nullptr);
    ~ComboDadosQt() override;

    ComboDados &Combo() { return m_combo; }
    ListaRegistrosQt &Lista() { return *m_lista; }
    QLineEdit *Texto() const { return m_texto; }
    BotaoFigura *Botao() const { return m_botao; }
    QWidget *Janela() const { return m_janela; }     // the drop-down
    int LinhasVisiveis = 8;

    // Selects the whole text (SelecionaTexto).
    void SelTexto();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void atualizaTexto();
    void mostraLista();
    bool tecla(QKeyEvent *k);

    QLineEdit *m_texto;
    BotaoFigura *m_botao;
    QWidget *m_janela;
    ListaRegistrosQt *m_lista;
    ComboDados m_combo;
};

} // namespace faturon
