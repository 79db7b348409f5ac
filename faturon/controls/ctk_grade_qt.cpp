/*
 * Gives the grid logic its Qt widgets. ctk_EdicaoQt stacks one widget per edit kind, shows only
 * the one the current kind needs, and answers ControleEditor from it. VisaoGradeQt lays out a
 * caption label, that editor and a two-column table. It takes over the grid's Exibe and Beep
 * callbacks and sends keys from every editor widget, through its event filter, to KeyDown and then
 * KeyPress. Clicks on the table call MoveRow. The destructor detaches the editor and Exibe, so the
 * grid no longer calls into a destroyed view.
 */
#include "faturon/controls/ctk_grade_qt.h"

#include "faturon/controls/caixa_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace faturon {

namespace {

// Lengths of the form in twips, at 15 twips a pixel.
constexpr int px(int twips) { return twips / 15; }

// A check box reads back as one of these two texts, and Prepara checks it only when the text
// equals textoVerdadeiro exactly.
const QString textoVerdadeiro = QStringLiteral("Verdadeiro");
const QString textoFalso = QStringLiteral("Falso");

} // namespace

ctk_EdicaoQt::ctk_EdicaoQt(QWidget *parent)
    : QWidget(parent),
      txt_Edicao(new QLineEdit(this)),
      msk_Edicao(new QLineEdit(this)),
      mem_Edicao(new QPlainTextEdit(this)),
      lst_Edicao(new QComboBox(this)),
      chk_Edicao(new QCheckBox(this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (QWidget *w : {static_cast<QWidget *>(txt_Edicao), static_cast<QWidget *>(msk_Edicao),
                       static_cast<QWidget *>(lst_Edicao), static_cast<QWidget *>(chk_Edicao),
                       static_cast<QWidget *>(mem_Edicao)})
        l->addWidget(w);
    mem_Edicao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 1215 twips at 15 per pixel give 81 pixels; Tab leaves the memo instead of inserting a tab.
    mem_Edicao->setFixedHeight(px(1215));
    mem_Edicao->setTabChangesFocus(true);
    // Choices made while Prepara fills the list or sets the box do not count as the user's change.
    const auto marca = [this] {
        if (!m_preparando)
            m_escolhaAlterada = true;
    };
    connect(lst_Edicao, &QComboBox::currentIndexChanged, this, marca);
    connect(chk_Edicao, &QCheckBox::toggled, this, marca);
    // Starts read-only and empty, the same as a grid with no rows.
    Prepara(EdicaoGradeSomenteLeitura, {}, 0, {}, {});
}

QWidget *ctk_EdicaoQt::Caixa() const
{
    switch (m_tipo) {
    case EdicaoGradeMascara: return msk_Edicao;
    case EdicaoGradeMemo: return mem_Edicao;
    case EdicaoGradeLista: return lst_Edicao;
    case EdicaoGradeMarca: return chk_Edicao;
    // The text line serves kinds 0, 1, 6 and any unlisted code.
    default: return txt_Edicao;
    }
}

void ctk_EdicaoQt::Prepara(int tipoEdicao, const QString &texto, int tamanhoMaximo, const QString &mascara,
                           const QStringList &lista)
{
    // Set before the widgets are filled so the signals they fire do not mark a change.
    m_preparando = true;
    m_escolhaAlterada = false;
    m_tipo = tipoEdicao;
    m_original = texto;
    QWidget *caixa = Caixa();
    // The text line stays in place under a memo, empty and disabled.
    txt_Edicao->setVisible(caixa == txt_Edicao || caixa == mem_Edicao);
    for (QWidget *w : {static_cast<QWidget *>(msk_Edicao), static_cast<QWidget *>(mem_Edicao),
                       static_cast<QWidget *>(lst_Edicao), static_cast<QWidget *>(chk_Edicao)})
        w->setVisible(w == caixa);
    QPalette p = txt_Edicao->palette();
    // A read-only editor gets the button colour as background.
    p.setColor(QPalette::Base, QApplication::palette().color(tipoEdicao == EdicaoGradeSomenteLeitura
                                                               ? QPalette::Button : QPalette::Base));
    txt_Edicao->setPalette(p);
    txt_Edicao->setReadOnly(tipoEdicao == EdicaoGradeSomenteLeitura);
    txt_Edicao->setEnabled(caixa == txt_Edicao);
    // 0 means unlimited, given to the line edit as 32767.
    txt_Edicao->setMaxLength(tamanhoMaximo > 0 ? tamanhoMaximo : 32767);
    txt_Edicao->setText(caixa == txt_Edicao ? texto : QString());
    // Cleared after setText so Alterado stays false until the user types.
    txt_Edicao->setModified(false);
    switch (tipoEdicao) {
    case EdicaoGradeMascara:
        msk_Edicao->setInputMask(MascaraQt(mascara));
        msk_Edicao->setText(texto);
        // Reads the text back after the mask is applied, so the mask's literals alone do not make
        // Alterado true.
        m_original = msk_Edicao->text();
        break;
    case EdicaoGradeMemo:
        mem_Edicao->setPlainText(texto);
        mem_Edicao->document()->setModified(false);
        break;
    case EdicaoGradeLista:
        lst_Edicao->clear();
        lst_Edicao->addItems(lista);
        // A text that is not among the choices gives index -1, so nothing is selected.
        lst_Edicao->setCurrentIndex(lst_Edicao->findText(texto));
        break;
    case EdicaoGradeMarca:
        chk_Edicao->setChecked(texto == textoVerdadeiro);
        break;
    default:
        break;
    }
    caixa->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(caixa))
        e->selectAll();
    else if (caixa == mem_Edicao)
        mem_Edicao->selectAll();
    m_preparando = false;
}

QString ctk_EdicaoQt::Texto() const
{
    switch (m_tipo) {
    case EdicaoGradeMascara: return msk_Edicao->text();
    case EdicaoGradeMemo: return mem_Edicao->toPlainText();
    case EdicaoGradeLista: return lst_Edicao->currentText();
    case EdicaoGradeMarca: return chk_Edicao->isChecked() ? textoVerdadeiro : textoFalso;
    default: return txt_Edicao->text();
    }
}

bool ctk_EdicaoQt::Alterado() const
{
    switch (m_tipo) {
    case EdicaoGradeMemo: return mem_Edicao->document()->isModified();
    case EdicaoGradeMascara: return msk_Edicao->text() != m_original;
    case EdicaoGradeLista: case EdicaoGradeMarca: return m_escolhaAlterada;
    default: return txt_Edicao->isModified();
    }
}

void ctk_EdicaoQt::Desfaz()
{
    switch (m_tipo) {
    case EdicaoGradeMemo: mem_Edicao->undo(); break;
    case EdicaoGradeMascara: msk_Edicao->undo(); break;
    // Lists and check boxes have no undo; Esc leaves the choice as it is.
    case EdicaoGradeLista: case EdicaoGradeMarca: break;
    default: txt_Edicao->undo(); break;
    }
}

// ---- the grid view

VisaoGradeQt::VisaoGradeQt(GradeCampos &grade, QWidget *parent)
    : QWidget(parent), lbl_Campo(new QLabel(this)), Editor(new ctk_EdicaoQt(this)), flx_Campos(new QTableWidget(this)),
      m_grade(grade)
{
    auto *l = new QVBoxLayout(this);
    // 30 twips are 2 pixels of margin and spacing.
    l->setContentsMargins(px(30), 0, px(30), 0);
    l->setSpacing(px(30));
    l->addWidget(lbl_Campo);
    l->addWidget(Editor);
    l->addWidget(flx_Campos, 1);
    flx_Campos->setColumnCount(2);
    flx_Campos->horizontalHeader()->hide();
    flx_Campos->verticalHeader()->hide();
    flx_Campos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flx_Campos->setSelectionBehavior(QAbstractItemView::SelectRows);
    flx_Campos->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table never takes the focus, so keys always arrive at the editor's widgets.
    flx_Campos->setFocusPolicy(Qt::NoFocus);
    // The value column fills what the list shows; a view first shown later (a tab turned to)
    // gets its list's size only after its own.
    flx_Campos->viewport()->installEventFilter(this);
    // A click commits the row being left, through MoveRow.
    connect(flx_Campos, &QTableWidget::cellPressed, this, [this](int linha, int) { m_grade.MoveRow(linha); });
    for (QWidget *w : {static_cast<QWidget *>(Editor->txt_Edicao), static_cast<QWidget *>(Editor->msk_Edicao),
                       static_cast<QWidget *>(Editor->mem_Edicao), static_cast<QWidget *>(Editor->lst_Edicao),
                       static_cast<QWidget *>(Editor->chk_Edicao)})
        w->installEventFilter(this);
    // A Beep already set (a test's counter, for example) is kept.
    if (!m_grade.Beep)
        m_grade.Beep = [] { QApplication::beep(); };
    m_grade.Exibe = [this](int linha) { exibe(linha); };
    m_grade.DefineEditor(Editor);
    recompoe();
}

VisaoGradeQt::~VisaoGradeQt()
{
    m_grade.DefineEditor(nullptr);
    m_grade.Exibe = nullptr;
}

void VisaoGradeQt::exibe(int linha)
{
    if (linha == -1) {
        recompoe();
    } else if (linha == -2) {
        lbl_Campo->setText(m_grade.Legenda());
        if (m_grade.Rows()) {
            flx_Campos->selectRow(m_grade.Row());
            flx_Campos->scrollToItem(flx_Campos->item(m_grade.Row(), 0));
        }
    } else if (auto *item = flx_Campos->item(linha, 1)) {
        item->setText(m_grade.TextoExibido(linha));
    }
}

// Captions and values of every row; a caption wider than 3000 twips doubles its row, a row of
// several lines is that many rows high.
void VisaoGradeQt::recompoe()
{
    const int n = m_grade.Rows();
    flx_Campos->setRowCount(n);
    const QFontMetrics fm(flx_Campos->font());
    // One text line plus padding: a 16-pixel font gives 16 + 2 + 4 = 22 pixels.
    const int minimo = fm.height() + px(30) + 4;
    m_larguraLegenda = 0;
    for (int i = 0; i < n; ++i) {
        const DefinicaoLinhaGrade d = m_grade.Definicao(i);
        const int largura = fm.horizontalAdvance(d.Descricao);
        // The caption column follows the widest caption, capped at 3000 twips (200 pixels).
        m_larguraLegenda = std::max(m_larguraLegenda, std::min(largura, px(3000)));
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(c == 0 ? d.Descricao : m_grade.TextoExibido(i));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            flx_Campos->setItem(i, c, item);
        }
        // A caption wider than the cap doubles the row. LinhasCampo above 1 overrides that: 3
        // lines at 22 pixels make 66.
        int altura = largura > px(3000) ? 2 * minimo : minimo;
        if (d.LinhasCampo > 1)
            altura = d.LinhasCampo * minimo;
        flx_Campos->setRowHeight(i, altura);
    }
    flx_Campos->setWordWrap(true);
    ajustaColunas();
    exibe(-2);
}

void VisaoGradeQt::ajustaColunas()
{
    // Each column gets 90 twips (6 pixels) of slack. In a 400-pixel viewport with a 120-pixel
    // caption, the columns are 126 and 268; the value column never goes negative.
    const int col0 = m_larguraLegenda + px(90);
    flx_Campos->setColumnWidth(0, col0);
    flx_Campos->setColumnWidth(1, std::max(0, flx_Campos->viewport()->width() - col0 - px(90)));
}

void VisaoGradeQt::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    ajustaColunas();
}

bool VisaoGradeQt::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == flx_Campos->viewport()) {
        if (evento->type() == QEvent::Resize)
            ajustaColunas();
        // Returns false so the table still handles its own viewport events.
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(evento);
    // Grid keys count only without Shift, Ctrl or Alt. Any other key falls through to the
    // character filter.
    if (!(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        int codigo = 0;
        switch (k->key()) {
        case Qt::Key_Up: codigo = TeclaCima; break;
        case Qt::Key_Down: codigo = TeclaBaixo; break;
        case Qt::Key_Return: case Qt::Key_Enter: codigo = TeclaEnter; break;
        case Qt::Key_PageUp: codigo = TeclaPageUp; break;
        case Qt::Key_PageDown: codigo = TeclaPageDown; break;
        case Qt::Key_Escape: codigo = TeclaEsc; break;
        default: break;
        }
        if (codigo && m_grade.KeyDown(codigo))
            return true;
    }
    // Only single-character text without Ctrl or Alt is filtered. Control characters such as
    // Backspace go to the widget untouched.
    if (k->text().size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    int tecla = k->text().at(0).unicode();
    if (tecla < 32)
        return false;
    const int original = tecla;
    m_grade.KeyPress(tecla);
    // An unchanged key is left for the widget to insert itself.
    if (tecla == original)
        return false;
    // Refused, or replaced ("." → ",", a capital): the replacement goes in as typed text.
    if (tecla) {
        // A replacement is inserted only into the text or mask line, and marked modified so
        // Alterado sees it.
        if (auto *e = qobject_cast<QLineEdit *>(objeto)) {
            e->insert(QString(QChar(tecla)));
            e->setModified(true);
        }
    }
    // Consumed either way: a refused key (0) never reaches the widget.
    return true;
}

} // namespace faturon
