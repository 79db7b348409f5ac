#pragma once
// Qt side of the field grids: the field editor (text, masked, memo, drop-down and check boxes
// in one control) and the view of a grid (caption label, editor, two-column list) with the
// grid's keyboard: Up, Down, Enter, Page Up, Page Down and Esc in the editor move between rows
// or undo the typing; typed characters go through the row's key filter.

#include "faturon/controls/ctk_grade.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace faturon {

class GradeCampos;

class ctk_EdicaoQt : public QWidget, public ControleEditor {
public:
    explicit ctk_EdicaoQt(QWidget *parent = nullptr);

    void Prepara(int tipoEdicao, const QString &texto, int tamanhoMaximo, const QString &mascara,
                 const QStringList &lista) override;
    QString Texto() const override;
    bool Alterado() const override;
    void Desfaz() override;

    int TipoEdicao() const { return m_tipo; }
    // The inner box that edits the current kind (the one that has the focus).
    QWidget *Caixa() const;

    QLineEdit *txt_Edicao;
    QLineEdit *msk_Edicao;
    QPlainTextEdit *mem_Edicao;
    QComboBox *lst_Edicao;
    QCheckBox *chk_Edicao;

private:
    int m_tipo = EdicaoGradeSomenteLeitura;
    QString m_original;      // the masked box's text as it was given: unchanged text is no change
    bool m_escolhaAlterada = false;   // the user picked another choice or toggled the check
    bool m_preparando = false;
};

class VisaoGradeQt : public QWidget {
public:
    VisaoGradeQt(GradeCampos &grade, QWidget *parent = nullptr);
    ~VisaoGradeQt() override;

    QLabel *lbl_Campo;
    ctk_EdicaoQt *Editor;
    QTableWidget *flx_Campos;   // the Grid

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void exibe(int linha);
    void recompoe();
    void ajustaColunas();

    GradeCampos &m_grade;
    int m_larguraLegenda = 0;
};

} // namespace faturon
