/*
 * Puts a ComboDados on screen as a line edit, a square picture button at the right and a popup
 * window holding a private record list. The combo's TextoMudou, ListaMudou and FocaTexto refresh
 * the line edit, place or hide the popup and focus the text; button clicks, list double-clicks and
 * user edits go back to the combo. One event filter on the text box, the popup and the grid sends
 * every key press through tecla, which maps it to the combo's key codes, and notices the popup
 * being closed from outside.
 */
#include "faturon/controls/combodados_qt.h"

#include "faturon/controls/frm_listapesquisa.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace faturon {

namespace {

constexpr int VaoBotao = 2;     // between the text box and the button
constexpr int VaoLista = 1;     // between the text box and the list

} // namespace

ComboDadosQt::ComboDadosQt(QWidget *parent)
    : QWidget(parent), m_texto(new QLineEdit(this)), m_botao(new BotaoFigura(Figura::Seta, this)),
      m_janela(new QWidget(this, Qt::Popup)), m_lista(new ListaRegistrosQt(TipoLista::ListaPrivate, m_janela)),
      m_combo(m_lista->Lista())
{
    m_texto->setObjectName(QStringLiteral("txt_Edicao"));
    m_botao->setObjectName(QStringLiteral("btn_Lista"));
    m_janela->setObjectName(QStringLiteral("Lista"));
    m_botao->DefineEspera(true);
    auto *l = new QVBoxLayout(m_janela);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_lista);
    QTableView *grade = m_lista->Grid();
    grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grade->setFrameShape(QFrame::Box);
    // The grid never takes the focus, so typing stays in the line edit while the list is open.
    grade->setFocusPolicy(Qt::NoFocus);
    // Focusing the composite widget focuses the line edit.
    setFocusProxy(m_texto);

    m_combo.TextoMudou = [this] { atualizaTexto(); };
    m_combo.ListaMudou = [this] { mostraLista(); };
    m_combo.FocaTexto = [this] { m_texto->setFocus(); };
    m_botao->Click = [this] { m_combo.ClicaBotao(); };
    m_lista->DblClick = [this] { m_combo.Escolhe(); };
    // textEdited fires only for user edits, not for setText, so atualizaTexto never marks
    // DataChanged.
    connect(m_texto, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_combo.Text = t;
        m_combo.DataChanged = true;
    });
    m_texto->installEventFilter(this);
    m_janela->installEventFilter(this);
    grade->installEventFilter(this);
    atualizaTexto();
}

ComboDadosQt::~ComboDadosQt()
{
    // The drop-down holds the list the combo works on: it goes first, quietly.
    m_janela->removeEventFilter(this);
    // Both filters come off before the popup is deleted, so its closing events do not reach
    // eventFilter while the widget is being destroyed.
    m_lista->Grid()->removeEventFilter(this);
    delete m_janela;
}

QSize ComboDadosQt::sizeHint() const
{
    const QSize t = m_texto->sizeHint();
    // The button is as wide as it is tall: a text hint of 100 by 22 gives 100 + 22 + 2 = 124 by
    // 22.
    return {t.width() + t.height() + VaoBotao, t.height()};
}

void ComboDadosQt::resizeEvent(QResizeEvent *)
{
    // The button is square at the right edge; the text box gets the rest, never a negative width.
    const int botao = height();
    m_texto->setGeometry(0, 0, qMax(0, width() - botao - VaoBotao), height());
    m_botao->setGeometry(width() - botao, 0, botao, height());
}

void ComboDadosQt::SelTexto() { SelecionaTexto(m_texto); }

void ComboDadosQt::atualizaTexto()
{
    // Sets the text only when it differs, so the cursor and selection survive refreshes that
    // change nothing.
    if (m_texto->text() != m_combo.Text)
        m_texto->setText(m_combo.Text);
    m_texto->setReadOnly(m_combo.Travado());
    if (m_combo.MaxLength > 0)
        m_texto->setMaxLength(m_combo.MaxLength);
    QPalette p = m_texto->palette();
    // A disabled combo paints its text base in the button colour.
    p.setColor(QPalette::Base, QApplication::palette().color(m_combo.Enabled() ? QPalette::Base : QPalette::Button));
    m_texto->setPalette(p);
}

void ComboDadosQt::mostraLista()
{
    if (!m_combo.ListVisible()) {
        // Focus is handed back only when the popup was actually showing.
        const bool nossa = m_janela->isVisible();
        m_janela->hide();
        if (nossa)
            m_texto->setFocus(Qt::PopupFocusReason);   // the list never keeps the focus
        return;
    }
    const int linha = m_lista->Grid()->verticalHeader()->defaultSectionSize();
    // Fits LinhasVisiveis rows plus the header plus 4: with 20-pixel rows, 8 rows and a 22-pixel
    // header, 160 + 22 + 4 = 186.
    const int altura = linha * LinhasVisiveis + m_lista->Grid()->horizontalHeader()->sizeHint().height() + 4;
    // Global coordinates, because the popup is a top-level window; it sits just below the text and
    // spans the whole widget.
    m_janela->setGeometry(QRect(mapToGlobal(QPoint(0, m_texto->height() + VaoLista)), QSize(width(), altura)));
    m_janela->show();
}

bool ComboDadosQt::tecla(QKeyEvent *k)
{
    // The keypad flag is dropped so keypad Enter and arrows count as unmodified keys.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    int codigo = 0;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: codigo = ComboDados::TeclaEnter; break;
    case Qt::Key_Escape: codigo = ComboDados::TeclaEsc; break;
    case Qt::Key_Up: codigo = ComboDados::TeclaAcima; break;
    case Qt::Key_Down: codigo = ComboDados::TeclaAbaixo; break;
    case Qt::Key_Delete: codigo = ComboDados::TeclaDelete; break;
    case Qt::Key_Tab:
    // Tab passes untouched so focus navigation still works.
    case Qt::Key_Backtab: return false;
    default: break;
    }
    // Keys with no mapping go in as code 0, which only a disabled combo consumes.
    if (m_combo.TeclaBaixada(codigo, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier))
        return true;
    const bool enter = codigo == ComboDados::TeclaEnter;
    // Enter becomes 13; other keys send the first character of their text, and keys with no text
    // send 0.
    int digitada = enter ? 13 : k->text().isEmpty() ? 0 : k->text().at(0).unicode();
    if (digitada == 0 || (m & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int antes = digitada;
    m_combo.TeclaDigitada(digitada);
    // Set to 0 by the combo or the host: the key is swallowed.
    if (digitada == 0)
        return true;
    // A replacement below 32 is ignored and the original key goes on to the line edit.
    if (digitada != antes && digitada >= 32) {   // the host replaced the character
        m_texto->insert(QString(QChar(digitada)));
        return true;
    }
    return false;
}

bool ComboDadosQt::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (objeto == m_texto)
            return tecla(k);
        // Keys reaching the drop-down belong to the text box.
        QApplication::sendEvent(m_texto, k);
        return true;
    }
    // Acts only while the combo still thinks the list is open, so a hide done by mostraLista does
    // not call back into it.
    if (objeto == m_janela && evento->type() == QEvent::Hide && m_combo.ListVisible())
        m_combo.DefineListVisible(false);     // closed by a click elsewhere
    return false;
}

} // namespace faturon
