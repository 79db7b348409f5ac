/*
 * Shows UnBoundGrid's rows to Qt views. UnBoundGridModel exposes them as a table and adds a blank
 * new-row line when PermiteIncluir is set. GradeTabela attaches a QTableView to the model,
 * installs the cell delegate, and filters keys for the view and the editor. It also registers
 * itself as the row object's GradeDados, so the row object's Enter and key-filter logic drive the
 * view. Edits pass through setData and the optional AntesDeAtualizar hook, then raise Alterado.
 * The model keeps a reference to the UnBoundGrid, which must outlive it.
 */
#include "faturon/controls/unboundgrid_qt.h"

#include "faturon/controls/campos.h"
#include "runtime/format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace faturon {

UnBoundGridModel::UnBoundGridModel(UnBoundGrid &linhas, std::vector<ColunaGrade> colunas, QObject *parent)
    : QAbstractTableModel(parent), m_linhas(linhas), m_colunas(std::move(colunas))
{
    // Column descriptors are fitted to the row object's column count: extras are dropped and
    // missing ones are default-constructed.
    m_colunas.resize(std::size_t(m_linhas.Colunas()));
}

void UnBoundGridModel::Recarrega()
{
    // An empty reset makes views re-read every row after the rows changed outside the model.
    beginResetModel();
    endResetModel();
}

void UnBoundGridModel::AtualizaTudo()
{
    // With no rows nothing is emitted, since index(-1, …) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int UnBoundGridModel::rowCount(const QModelIndex &parent) const
{
    // The extra line, at index Rows(), is the new-row line, and data returns nothing for it.
    return parent.isValid() ? 0 : m_linhas.Rows() + (PermiteIncluir ? 1 : 0);
}

int UnBoundGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_linhas.Colunas();
}

QVariant UnBoundGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.Rows())
        return {};
    const rt::Variant &v = m_linhas.Value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QString &formato = Coluna(index.column()).Formato;
        // Null, Empty or unformatted values show as plain text; others go through rt::Format with
        // the column's format.
        if (formato.isEmpty() || v.isNull() || v.isEmpty())
            return TextoDoValor(v);
        return rt::Format(v, formato);
    }
    case Qt::EditRole:
        return TextoDoValor(v);
    case Qt::TextAlignmentRole: {
        const int tipo = m_linhas.EditType(index.column());
        // Every type code from TipoByte to TipoDouble is right-aligned.
        const bool numero = tipo >= TipoByte && tipo <= TipoDouble;
        return QVariant::fromValue(Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant UnBoundGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? Coluna(section).Titulo : QString();
    // The vertical header numbers rows from 1 and marks the new-row line with "*".
    return section < m_linhas.Rows() ? QVariant(section + 1) : QVariant(QStringLiteral("*"));
}

Qt::ItemFlags UnBoundGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !Coluna(index.column()).Bloqueada)
        f |= Qt::ItemIsEditable;
    return f;
}

bool UnBoundGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row(), col = index.column();
    // Whatever the editor returns is stored as a text Variant.
    const rt::Variant v(value.toString());
    const auto aplica = [&](LinhaGrid &l) {
        if (AntesDeAtualizar)
            return AntesDeAtualizar(l, col, v);
        l[col] = v;
        return true;
    };
    if (row == m_linhas.Rows()) {
        LinhaGrid nova = m_linhas.NovaLinha();
        for (int c = 0; c < columnCount(); ++c)
            nova[c] = Coluna(c).Padrao;
        if (!aplica(nova))
            return false;
        // The new-row line becomes a row; a fresh new-row line follows it.
        beginInsertRows({}, row + 1, row + 1);
        m_linhas.Insere(std::move(nova));
        endInsertRows();
    } else if (row < m_linhas.Rows()) {
        if (!aplica(m_linhas.Linha(row)))
            return false;
    } else {
        return false;
    }
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    emit Alterado();
    return true;
}

bool UnBoundGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_linhas.Rows())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Each DeleteRow erases at the same position as later rows shift down, so count calls remove
    // rows row…row+count-1.
    for (int i = 0; i < count; ++i)
        m_linhas.DeleteRow(rt::Variant(row));
    endRemoveRows();
    emit Alterado();
    return true;
}

namespace {

// The cell editor: a line edit whose typed keys go through the row object's filter.
class DelegadoCelula : public QStyledItemDelegate {
public:
    DelegadoCelula(GradeTabela *grade, UnBoundGrid &linhas, QObject *parent)
        : QStyledItemDelegate(parent), m_grade(grade), m_linhas(linhas) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        const int col = index.column();
        if (m_linhas.MaxLenght(col) > 0)
            e->setMaxLength(m_linhas.MaxLenght(col));
        const int tipo = m_linhas.EditType(col);
        // Currency through Double columns get decimal-comma handling.
        if (tipo >= TipoCurrency && tipo <= TipoDouble) {
            // Pasted text too: a "." is the decimal comma.
            QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
                // textEdited fires on typing and pasting but not on setText, so the replacement
                // does not trigger itself again.
                if (!t.contains(QLatin1Char('.')))
                    return;
                const int cursor = e->cursorPosition();
                e->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
                // The replacement keeps the text length, so the saved cursor position stays valid.
                e->setCursorPosition(cursor);
            });
        }
        // The GradeTabela filters the editor's Enter and typed keys. DefineEditor records the
        // editor for TextoCelula and SelecaoCelula.
        e->installEventFilter(m_grade);
        m_grade->DefineEditor(e);
        return e;
    }

private:
    GradeTabela *m_grade;
    UnBoundGrid &m_linhas;
};

} // namespace

GradeTabela::GradeTabela(QTableView *view, UnBoundGridModel *model)
    : QObject(view), m_view(view), m_model(model)
{
    m_view->setModel(model);
    m_view->setItemDelegate(new DelegadoCelula(this, model->Linhas(), this));
    m_view->installEventFilter(this);
    model->Linhas().AnexaGrade(this);
    // A Beep the host has already set is kept.
    if (!model->Linhas().Beep)
        model->Linhas().Beep = [] { QApplication::beep(); };
}

int GradeTabela::ColumnCount() const { return m_model->columnCount(); }
rt::Variant GradeTabela::DefaultValue(int col) const { return m_model->Coluna(col).Padrao; }
bool GradeTabela::ColunaBloqueada(int col) const { return m_model->Coluna(col).Bloqueada; }
int GradeTabela::ColunaAtual() const { return m_view->currentIndex().column(); }
bool GradeTabela::PermiteIncluir() const { return m_model->PermiteIncluir; }
void GradeTabela::Refresh() { m_model->AtualizaTudo(); }

int GradeTabela::LinhaAtual() const
{
    const int row = m_view->currentIndex().row();
    // The new-row line is reported as -1, as GradeDados requires.
    return row < m_model->Linhas().Rows() ? row : -1;
}

void GradeTabela::vaiPara(int row, int col)
{
    // Rows out of range are ignored, so DesceLinha on the last line does nothing.
    if (row >= 0 && row < m_model->rowCount())
        m_view->setCurrentIndex(m_model->index(row, col));
}

// With no current row (-1), row 0 is used.
void GradeTabela::DefineColunaAtual(int col) { vaiPara(std::max(m_view->currentIndex().row(), 0), col); }
void GradeTabela::DesceLinha() { vaiPara(m_view->currentIndex().row() + 1, m_view->currentIndex().column()); }
// rowAt(0) is -1 when no row is at the top, which gives row 0.
void GradeTabela::VaiPrimeiraLinhaVisivel() { vaiPara(std::max(m_view->rowAt(0), 0), 0); }

void GradeTabela::EncerraEdicao()
{
    // Moving focus to the view takes it away from the open cell editor.
    m_view->setFocus();
}

QString GradeTabela::TextoCelula() const
{
    return m_editor ? m_editor->text() : QString();
}

int GradeTabela::SelecaoCelula() const
{
    return m_editor ? int(m_editor->selectedText().size()) : 0;
}

bool GradeTabela::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool doEditor = objeto == m_editor;
    if (enter) {
        // Any of Shift, Ctrl or Alt counts as a modifier, and KeyDown then leaves the key alone.
        const int shift = (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ? 1 : 0;
        if (doEditor) {
            // The delegate has queued the commit of the cell (the rules may refuse it); move on
            // after it.
            m_editor = nullptr;
            QMetaObject::invokeMethod(this, [this, shift] {
                int codigo = 13;
                m_model->Linhas().KeyDown(codigo, shift);
            }, Qt::QueuedConnection);
            return true;
        }
        int codigo = 13;
        m_model->Linhas().KeyDown(codigo, shift);
        // The view's own Enter is swallowed only when KeyDown consumed it; otherwise the view
        // handles it.
        return codigo == 0;
    }
    // Only single-character keys typed in the editor without Ctrl or Alt are filtered.
    if (!doEditor || k->text().size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int original = k->text().at(0).unicode();
    int tecla = original;
    m_model->Linhas().KeyPress(tecla);
    // An unchanged key goes to the editor as usual. A changed key is inserted by hand, or dropped
    // when 0, and the original event is stopped in both cases.
    if (tecla == original)
        return false;
    if (tecla)
        m_editor->insert(QString(QChar(tecla)));
    return true;
}

} // namespace faturon
