/*
 * Adapts QLineEdit and QComboBox to ControleCaixa and routes their focus and key events into a
 * ctk_Caixa. VinculoCaixasQt owns one adapter per widget and installs itself as the widget's event
 * filter. On each event it finds the binding from the adapter's 1-based position in RegCaixas;
 * widgets with no binding pass their events through. Key presses become KeyAscii codes for
 * KeyPress, and a changed result is either swallowed or inserted as typed text.
 */
#include "faturon/controls/caixa_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace faturon {

namespace {

// A typed "." reaches a decimal field as ","; pasted text is mended the same way.
bool tipoDecimal(int tipo)
{
    switch (tipo) {
    case TipoCurrency: case TipoSingle: case TipoDouble: case TipoNumeric: case TipoDecimal: case TipoFloat:
        return true;
    default:
        return false;
    }
}

class ControleLineEdit : public ControleCaixa {
public:
    explicit ControleLineEdit(QLineEdit *e) : m_e(e) {}
    QString Texto() const override { return m_e->text(); }
    void DefineTexto(const QString &t) override
    {
        m_e->setText(t);
        // Text set by the binder is marked unmodified so it never counts as a user edit.
        m_e->setModified(false);
    }
    bool Alterado() const override { return m_e->isModified(); }
    void DefineAlterado(bool a) override { m_e->setModified(a); }
    void SelecionaTudo() override { m_e->selectAll(); }
    void Foca() override { m_e->setFocus(Qt::OtherFocusReason); }
    bool Ativo() const override { return QApplication::focusWidget() == m_e; }
    // A length of 0 or less means 32767, which is QLineEdit's own limit.
    void DefineTamanhoMaximo(int n) override { m_e->setMaxLength(n > 0 ? n : 32767); }
    void DefineSomenteLeitura() override
    {
        m_e->setReadOnly(true);
        m_e->setFocusPolicy(Qt::NoFocus);
        QPalette p = m_e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        m_e->setPalette(p);
    }
    void DefineMascara(const QString &m) override { m_e->setInputMask(MascaraQt(m)); }

private:
    QLineEdit *m_e;
};

class ControleCombo : public ControleCaixa {
public:
    explicit ControleCombo(QComboBox *c) : m_c(c)
    {
        // activated is emitted only for a user's choice from the list, so the binder's own
        // setCurrentIndex calls leave the flag alone.
        QObject::connect(c, &QComboBox::activated, c, [this] { m_alterado = true; });
    }
    QString Texto() const override { return m_c->currentText(); }
    void DefineTexto(const QString &t) override
    {
        if (m_c->isEditable())
            m_c->setEditText(t);
        else
            m_c->setCurrentIndex(m_c->findText(t));
    }
    // A combo counts as changed after a list choice or after typing in its editable line.
    bool Alterado() const override { return m_alterado || (m_c->lineEdit() && m_c->lineEdit()->isModified()); }
    void DefineAlterado(bool a) override
    {
        m_alterado = a;
        if (m_c->lineEdit())
            m_c->lineEdit()->setModified(a);
    }
    void SelecionaTudo() override
    {
        if (m_c->lineEdit())
            m_c->lineEdit()->selectAll();
    }
    void Foca() override { m_c->setFocus(Qt::OtherFocusReason); }
    // In an editable combo the focus sits on its child line edit, so descendants count as well.
    bool Ativo() const override { return m_c->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == m_c; }
    void DefineTamanhoMaximo(int n) override
    {
        if (m_c->lineEdit())
            m_c->lineEdit()->setMaxLength(n > 0 ? n : 32767);
    }
    void DefineTipoEdicaoCombo(int tipo) override { m_c->setEditable(tipo == EdicaoComboTexto); }
    // Items carry their value as text in their data.
    rt::Variant ValorSelecionado() const override
    {
        const QVariant d = m_c->currentData();
        return d.isValid() ? rt::Variant(d.toString()) : rt::Variant::null();
    }
    void DefineValorSelecionado(const rt::Variant &v) override
    {
        // Items are matched by data text; with no match, -1 clears the selection.
        m_c->setCurrentIndex(m_c->findData(TextoDoValor(v)));
    }
    void FechaLista() override { m_c->hidePopup(); }

private:
    QComboBox *m_c;
    bool m_alterado = false;
};

} // namespace

QString MascaraQt(const QString &mascara)
{
    // Any of these Qt mask characters that appears in the source mask is escaped so that it stays
    // literal. For example, "#-D" becomes "9-\D".
    static const QString especiaisQt = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    QString r;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        switch (c.unicode()) {
        // In Qt masks, 9 is a required digit, 0 an optional digit, A a required letter, N and n a
        // required and an optional alphanumeric, and X and x a required and an optional character.
        case '#': r += QLatin1Char('9'); break;
        case '9': r += QLatin1Char('0'); break;
        case '?': r += QLatin1Char('A'); break;
        case 'A': r += QLatin1Char('N'); break;
        case 'a': r += QLatin1Char('n'); break;
        case '&': r += QLatin1Char('X'); break;
        case 'C': r += QLatin1Char('x'); break;
        // < and > keep their Qt meaning of switching to upper or lower case.
        case '<': case '>': r += c; break;
        case '\\':
            // An escape copies the next character literally; a backslash at the very end is
            // dropped.
            if (i + 1 < mascara.size())
                r += QLatin1Char('\\') + mascara[++i];
            break;
        default:
            if (especiaisQt.contains(c))
                r += QLatin1Char('\\');
            r += c;
        }
    }
    return r;
}

VinculoCaixasQt::VinculoCaixasQt(ctk_Caixa &binder, QObject *parent)
    : QObject(parent), m_binder(binder)
{
    // A Beep supplied by the host is kept.
    if (!m_binder.Beep)
        m_binder.Beep = [] { QApplication::beep(); };
}

VinculoCaixasQt::~VinculoCaixasQt() = default;

ControleCaixa *VinculoCaixasQt::adapta(QWidget *w, std::unique_ptr<ControleCaixa> c)
{
    // A widget registered twice keeps its first adapter, and the new one is discarded, so the
    // filter is installed only once.
    for (const auto &p : m_controles)
        if (p.first == w)
            return p.second.get();
    w->installEventFilter(this);
    m_controles.emplace_back(w, std::move(c));
    return m_controles.back().second.get();
}

ControleCaixa *VinculoCaixasQt::Controle(QLineEdit *caixa)
{
    ControleCaixa *c = adapta(caixa, std::make_unique<ControleLineEdit>(caixa));
    // textEdited is emitted only for user edits, not for setText, so the replacement made here
    // does not trigger this handler again.
    connect(caixa, &QLineEdit::textEdited, this, [this, caixa, c](const QString &t) {
        const int i = indiceDe(c);
        if (!i || !t.contains(QLatin1Char('.')) || !m_binder.RegCampos)
            return;
        const auto caixaVinc = m_binder.RegCaixas()->Item(i);
        if (tipoDecimal(m_binder.RegCampos->Item(caixaVinc->Campo)->Tipo)) {
            const int cursor = caixa->cursorPosition();
            // Every '.' becomes ','. setText clears the modified flag and moves the cursor, so
            // both are put back afterwards.
            caixa->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
            caixa->setModified(true);
            caixa->setCursorPosition(cursor);
        }
    });
    return c;
}

ControleCaixa *VinculoCaixasQt::Controle(QComboBox *combo)
{
    return adapta(combo, std::make_unique<ControleCombo>(combo));
}

int VinculoCaixasQt::indiceDe(const ControleCaixa *c) const
{
    // Returns a 1-based position, or 0 when the adapter is not in the current binding list; it
    // scans the list on every event.
    int i = 1;
    for (const auto &caixa : *m_binder.RegCaixas()) {
        if (caixa->Controle == c)
            return i;
        ++i;
    }
    return 0;
}

bool VinculoCaixasQt::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto t = evento->type();
    if (t != QEvent::FocusIn && t != QEvent::FocusOut && t != QEvent::KeyPress)
        return false;
    ControleCaixa *c = nullptr;
    for (const auto &p : m_controles)
        if (p.first == objeto)
            c = p.second.get();
    const int i = c ? indiceDe(c) : 0;
    if (!i)
        return false;
    const rt::Variant indice(i);
    if (t == QEvent::FocusIn) {
        m_binder.GotFocus(indice);
        // Focus events are only observed and still reach the widget.
        return false;
    }
    if (t == QEvent::FocusOut) {
        m_binder.LostFocus(indice);
        return false;
    }
    auto *k = static_cast<QKeyEvent *>(evento);
    int tecla = 0;
    // Enter maps to 13; a single printable character typed without Ctrl or Alt maps to its code;
    // every other key stays 0.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        tecla = 13;
    else if (k->text().size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        tecla = k->text().at(0).unicode();
    // Keys that are not mapped, and control characters, go straight to the widget.
    if (tecla < 32 && tecla != 13)
        return false;
    const int original = tecla;
    m_binder.KeyPress(indice, tecla);
    // An unchanged key is left to the widget's normal handling.
    if (tecla == original)
        return false;
    // Refused, or replaced ("." → ","): the replacement goes in as typed text.
    if (tecla) {
        QLineEdit *e = qobject_cast<QLineEdit *>(objeto);
        // A non-editable combo has no line edit, so a replacement there is simply swallowed.
        if (auto *combo = qobject_cast<QComboBox *>(objeto))
            e = combo->lineEdit();
        if (e) {
            e->insert(QString(QChar(tecla)));
            e->setModified(true);
        }
    }
    // The original key is consumed in both cases, including Enter, which KeyPress turns into 0.
    return true;
}

} // namespace faturon
