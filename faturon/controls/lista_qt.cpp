/*
 * Shows a ListaRegistros in a Qt table. ModeloLista counts the rows once per reload and turns
 * recordset rows into display texts a block at a time, only when the view asks for a cell, then
 * puts the cursor back on the list's row. ListaRegistrosQt owns the list and the model and wires
 * them both ways. Recarregado rebuilds the model and the search choices, and Reposicionado moves
 * the grid to the current row. Grid row changes, header clicks, the search buttons and
 * ctk_ListaB's keys go back into the list.
 */
#include "faturon/controls/lista_qt.h"

#include "faturon/dao/dao_error.h"
#include "runtime/format.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace faturon {

ModeloLista::ModeloLista(ListaRegistros &lista, QObject *parent) : QAbstractTableModel(parent), m_lista(lista) {}

void ModeloLista::Recarrega()
{
    beginResetModel();
    m_inicioBloco = -1;
    m_linhas = 0;
    const dao::Recordset &rs = m_lista.RegRecordset();
    try {
        // A recordset at both Bof and Eof has no rows, so the count stays 0 and the cursor is not
        // moved.
        if (rs.IsValid() && !(rs.Bof() && rs.Eof())) {
            // The recordset's count is complete once it has seen its last row; the position is kept.
            dao::Recordset r = rs;
            const long atual = m_lista.LinhaAtual();
            // Moving to the last row makes RecordCount complete. The cursor then goes back to the
            // list's row; without one, it goes to row 0 and one step back, which leaves the
            // recordset before its first record.
            r.MoveLast();
            m_linhas = int(r.RecordCount());
            r.SetAbsolutePosition(atual >= 0 ? atual : 0);
            if (atual < 0)
                r.MovePrevious();
        }
    } catch (const dao::DaoError &e) {
        m_linhas = 0;
        m_lista.ErroDados(e.number());
    }
    endResetModel();
}

int ModeloLista::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_linhas; }
int ModeloLista::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lista.Colunas().size()); }

void ModeloLista::carregaBloco(int inicio) const
{
    const size_t n = m_lista.Colunas().size();
    // Cells start empty, so rows past the end and columns with neither a field nor a Calculada
    // show blank.
    m_bloco.assign(size_t(Bloco) * n, QString());
    m_inicioBloco = inicio;
    dao::Recordset rs = m_lista.RegRecordset();
    try {
        const long atual = m_lista.LinhaAtual();
        // Remembers whether the list sat before its first record, one of the ways LinhaAtual gives
        // -1, to choose how to restore the cursor.
        const bool antes = atual < 0 && rs.Bof();
        std::vector<int> campos;
        for (const ColunaLista &c : m_lista.Colunas())
            campos.push_back(rs.FieldIndex(c.Nome));
        rs.SetAbsolutePosition(inicio);
        for (int r = 0; r < Bloco && !rs.Eof(); ++r, rs.MoveNext()) {
            for (size_t c = 0; c < n; ++c) {
                const ColunaLista &coluna = m_lista.Colunas()[c];
                if (campos[c] < 0 && !coluna.Calculada)
                    continue;
                const rt::Variant v = campos[c] >= 0 ? rs.Value(campos[c]) : coluna.Calculada(rs);
                const QString &formato = coluna.Formato;
                const bool vazio = v.isNull() || v.isEmpty();
                // Formato is applied only to a non-empty value; a null or empty value, or a column
                // without format, goes through TextoDoValor.
                m_bloco[size_t(r) * n + c] = formato.isEmpty() || vazio ? TextoDoValor(v) : rt::Format(v, formato);
            }
        }
        // Restores the cursor to the list's row, or to before the first record, or otherwise past
        // the last one (Eof).
        if (atual >= 0) {
            rs.SetAbsolutePosition(atual);
        } else if (antes) {
            rs.MoveFirst();
            rs.MovePrevious();
        } else {
            rs.MoveLast();
            rs.MoveNext();
        }
    } catch (const dao::DaoError &e) {
        m_lista.ErroDados(e.number());
    } catch (const rt::Error &) {
    }
}

QVariant ModeloLista::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.column()) >= m_lista.Colunas().size())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const int a = m_lista.Colunas()[size_t(index.column())].Alinhamento;
        return int((a == AlinhaDireita ? Qt::AlignRight : a == AlinhaCentro ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    // The block holding the row: row 130 with Bloco 64 gives inicio 128, so rows 128 to 191 are
    // read together, and a cell of row 130 sits at (130 - 128) × columns + column.
    const int inicio = index.row() / Bloco * Bloco;
    if (inicio != m_inicioBloco)
        carregaBloco(inicio);
    const size_t i = size_t(index.row() - inicio) * m_lista.Colunas().size() + size_t(index.column());
    return i < m_bloco.size() ? QVariant(m_bloco[i]) : QVariant();
}

QVariant ModeloLista::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && size_t(section) < m_lista.Colunas().size())
        return m_lista.Colunas()[size_t(section)].Descricao;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- the widget -----------------------------------------------------------------------------------

ListaRegistrosQt::ListaRegistrosQt(TipoLista tipo, QWidget *parent)
    : QWidget(parent), m_lista(tipo), m_modelo(m_lista, this), m_grid(new QTableView(this)),
      m_painel(new QWidget(this)), m_campos(new QComboBox(m_painel)), m_tipoBusca(new QComboBox(m_painel)),
      m_texto(new QLineEdit(m_painel)), m_ordem(new QLabel(m_painel)),
      m_limpaOrdem(new QPushButton(QStringLiteral("reinicia ordem"), m_painel))
{
    m_grid->setObjectName(QStringLiteral("dbg_Lista"));
    m_campos->setObjectName(QStringLiteral("cmb_Campos"));
    m_tipoBusca->setObjectName(QStringLiteral("cmb_TipoBusca"));
    m_texto->setObjectName(QStringLiteral("txt_Localizar"));
    m_grid->setModel(&m_modelo);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_limpaOrdem->setToolTip(QStringLiteral("Reiinicia a ordem de pesquisa cumulativa"));

    auto *grade = new QGridLayout(m_painel);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Localizar registro onde:"), m_painel), 0, 0, 1, 2);
    grade->addWidget(m_ordem, 0, 2, 1, 1);
    grade->addWidget(m_limpaOrdem, 0, 3, 1, 1);
    grade->addWidget(m_campos, 1, 0);
    grade->addWidget(m_tipoBusca, 1, 1);
    grade->addWidget(m_texto, 1, 2, 1, 2);
    const char *botoes[] = {"&Localizar", "&Anterior", "&Próximo"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(botoes[i]), m_painel);
        b->setObjectName(QStringLiteral("cmd_Localizar%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        // Localizar spans the first two grid columns under the column and match-kind choices,
        // while Anterior and Próximo sit in columns 2 and 3. The index i is the botao given to
        // Localiza: 0 first, 1 previous, 2 next.
        grade->addWidget(b, 2, i == 0 ? 0 : i + 1, 1, i == 0 ? 2 : 1);
        connect(b, &QPushButton::clicked, this, [this, i] { localiza(i); });
    }
    grade->setColumnStretch(0, 3);
    grade->setColumnStretch(1, 3);
    grade->setColumnStretch(2, 2);
    grade->setColumnStretch(3, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_painel);
    DefineBuscaRegistro(tipo != TipoLista::ListaPrivate);
    m_limpaOrdem->setVisible(tipo == TipoLista::Lista);
    m_ordem->setVisible(tipo == TipoLista::Lista);

    m_lista.Recarregado = [this] { recarregado(); };
    m_lista.Reposicionado = [this] { segueRegistro(); };
    m_lista.FocaBusca = [this] {
        m_texto->setFocus();
        m_texto->selectAll();
    };
    // Header sections are 0-based and the list's columns 1-based. The click can change the search
    // column, so the choice and the ordering label are read back from the list.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        m_lista.ClicaCabecalho(s + 1);
        m_campos->setCurrentIndex(m_lista.CampoBusca - 1);
        m_ordem->setText(m_lista.RotuloOrdem());
    });
    connect(m_limpaOrdem, &QPushButton::clicked, this, [this] {
        m_lista.ReiniciaOrdem(qMax(1, m_grid->currentIndex().column() + 1));
        m_ordem->setText(m_lista.RotuloOrdem());
    });
    // textEdited fires only on the user's typing, not on the setText in recarregado, so
    // TextoAlterado marks text the user changed.
    connect(m_texto, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_lista.TextoBusca = t;
        m_lista.TextoAlterado = true;
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (DblClick)
            DblClick();
    });
    connect(m_grid, &QTableView::clicked, this, [this] {
        if (Click)
            Click();
    });
    // m_seguindo is set while segueRegistro moves the grid itself, so only a row the user picks
    // reaches SelecionaLinha.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
        if (!m_seguindo && atual.isValid())
            m_lista.SelecionaLinha(atual.row());
    });
    m_texto->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_painel->installEventFilter(this);
}

void ListaRegistrosQt::DefineBuscaRegistro(bool busca)
{
    m_lista.BuscaRegistro = busca;
    m_painel->setVisible(busca);
}

void ListaRegistrosQt::DefineNoHeader(bool semCabecalho) { m_grid->horizontalHeader()->setVisible(!semCabecalho); }

void ListaRegistrosQt::recarregado()
{
    m_modelo.Recarrega();
    const QFontMetrics fm = m_grid->fontMetrics();
    m_campos->clear();
    for (size_t i = 0; i < m_lista.Colunas().size(); ++i) {
        const ColunaLista &c = m_lista.Colunas()[i];
        m_campos->addItem(c.Descricao, int(i) + 1);
        // Largura counts widths of "A": 10 with an 8-pixel A gives 80 pixels. Without it, the
        // column gets the caption's width plus 20 pixels.
        m_grid->setColumnWidth(int(i), c.Largura > 0 ? c.Largura * fm.horizontalAdvance(u'A')
                                                     : fm.horizontalAdvance(c.Descricao) + 8 + 12);
    }
    m_campos->setCurrentIndex(m_lista.CampoBusca - 1);
    if (m_tipoBusca->count() == 0)
        m_tipoBusca->addItems(TextosTipoBusca());
    m_tipoBusca->setCurrentIndex(m_lista.Busca);
    m_texto->setText(m_lista.TextoBusca);
    m_ordem->setText(m_lista.RotuloOrdem());
    segueRegistro();
}

void ListaRegistrosQt::segueRegistro()
{
    const long linha = m_lista.LinhaAtual();
    m_seguindo = true;
    // A row of -1 or beyond the model's count clears the selection. Otherwise the current column
    // is kept, so following a row does not jump columns.
    if (linha >= 0 && linha < m_modelo.rowCount()) {
        const int col = qMax(0, m_grid->currentIndex().column());
        m_grid->setCurrentIndex(m_modelo.index(int(linha), col));
        m_grid->scrollTo(m_modelo.index(int(linha), col));
    } else {
        m_grid->clearSelection();
    }
    m_seguindo = false;
}

void ListaRegistrosQt::localiza(int botao)
{
    // The panel's choices are copied into the list before searching; qMax keeps Busca at 0 when
    // the match-kind choice is empty (index -1).
    m_lista.CampoBusca = m_campos->currentIndex() + 1;
    m_lista.Busca = qMax(0, m_tipoBusca->currentIndex());
    m_lista.TextoBusca = m_texto->text();
    m_lista.Localiza(botao);
}

bool ListaRegistrosQt::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_painel && evento->type() == QEvent::MouseButtonPress) {
        m_texto->setFocus();
        return false;
    }
    if (evento->type() != QEvent::KeyPress || m_lista.Tipo() != TipoLista::ListaB)
        return false;
    auto *k = static_cast<QKeyEvent *>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (objeto == m_grid) {
        if (!enter && k->key() != Qt::Key_Escape)
            return false;
        int tecla = enter ? 13 : 27;
        if (m_lista.KeyPress)
            m_lista.KeyPress(tecla);
        return true;
    }
    if (objeto != m_texto)
        return false;
    // Up and Down move the recordset; the return of TeclaBaixada tells whether they were handled,
    // and an unhandled key reaches the line edit.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)
        return m_lista.TeclaBaixada(k->key() == Qt::Key_Up ? ListaRegistros::TeclaAcima : ListaRegistros::TeclaAbaixo);
    // Enter and Escape become 13 and 27, and any other key its first character. A key without text
    // gives 0 and goes to the line edit untouched.
    int tecla = enter ? 13 : k->key() == Qt::Key_Escape ? 27 : k->text().isEmpty() ? 0 : k->text().at(0).unicode();
    if (tecla == 0)
        return false;
    // On Enter the column and match kind are taken from the choices, since TeclaDigitada may
    // search. The text is already in TextoBusca from textEdited.
    if (enter) {
        m_lista.CampoBusca = m_campos->currentIndex() + 1;
        m_lista.Busca = qMax(0, m_tipoBusca->currentIndex());
    }
    m_lista.TeclaDigitada(tecla);
    // The key is consumed when TeclaDigitada swallowed it by setting it to 0, and always for Enter
    // and Escape. Any other character reaches the line edit and is typed.
    return tecla == 0 || enter || tecla == 27;
}

} // namespace faturon
