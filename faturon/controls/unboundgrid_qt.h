#pragma once
// Qt side of UnBoundGrid: a table model over the rows (with a new-row line at the end when the
// user may add rows) and the binding of a QTableView that filters the keys typed into cells and
// moves the cursor on Enter.

#include "faturon/controls/unboundgrid.h"

#include <QAbstractTableModel>
#include <functional>

class QLineEdit;
class QTableView;

namespace faturon {

struct ColunaGrade {
    QString Titulo;
    QString Formato;             // display format; empty = the value's text
    bool Bloqueada = false;      // not editable
    rt::Variant Padrao = rt::Variant::null();   // the value of an empty cell in a new row
};

class UnBoundGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    UnBoundGridModel(UnBoundGrid &linhas, std::vector<ColunaGrade> colunas, QObject *parent = nullptr);

    // The rule run before a cell takes a typed value: true = accepted, with the value and
    // anything it fills already in the row; false leaves the row as it was.
    std::function<bool(LinhaGrid &, int col, const rt::Variant &)> AntesDeAtualizar;
    bool PermiteIncluir = true;

    UnBoundGrid &Linhas() { return m_linhas; }
    const ColunaGrade &Coluna(int col) const { return m_colunas.at(std::size_t(col)); }
    // After the rows changed behind the model's back (Clear, AddItem).
    void Recarrega();
    void AtualizaTudo();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

signals:
    // After every write, addition or deletion of a row (the order window recomputes its total).
    void Alterado();

private:
    UnBoundGrid &m_linhas;
    std::vector<ColunaGrade> m_colunas;
};

// Binds a QTableView showing an UnBoundGridModel to the row object's key handling.
class GradeTabela : public QObject, public GradeDados {
public:
    GradeTabela(QTableView *view, UnBoundGridModel *model);

    int ColumnCount() const override;
    rt::Variant DefaultValue(int col) const override;
    bool ColunaBloqueada(int col) const override;
    int ColunaAtual() const override;
    void DefineColunaAtual(int col) override;
    int LinhaAtual() const override;
    bool PermiteIncluir() const override;
    void DesceLinha() override;
    void VaiPrimeiraLinhaVisivel() override;
    void Refresh() override;
    void EncerraEdicao() override;
    QString TextoCelula() const override;
    int SelecaoCelula() const override;

    // The cell editor being filtered (set by the delegate).
    void DefineEditor(QLineEdit *editor) { m_editor = editor; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void vaiPara(int row, int col);

    QTableView *m_view;
    UnBoundGridModel *m_model;
    QLineEdit *m_editor = nullptr;
};

} // namespace faturon
