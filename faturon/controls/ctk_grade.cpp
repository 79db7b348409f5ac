/*
 * Implements the editing logic both field grids share, and the two grids built on it.
 * FiltraTeclaEditor judges one typed character by edit kind and data type. ConverteTextoLinha runs
 * the same filter over whole texts before ConverteValor turns them into values. GradeCampos keeps
 * the current row and drives a ControleEditor: moving to another row commits first, and Commit
 * converts the text, stores it through the virtual GravaValor, reloads the editor and raises the
 * change. ctk_GradeB keeps its rows in a vector addressed by number or name; ctk_Grade maps row n
 * to member n + 1 of its grades collection and to the descriptor that member names.
 */
#include "faturon/controls/ctk_grade.h"

#include "faturon/comum/mensageiro.h"
#include "runtime/format.h"
#include "runtime/rterror.h"

namespace faturon {

namespace {

bool digito(char16_t c) { return c >= u'0' && c <= u'9'; }

// A ResultadoFiltro is read by KeyPress as the character to pass on (tecla) plus the beep flag.
// aceita passes the character silently; recusa gives 0 with the beep.
constexpr ResultadoFiltro aceita(char16_t c) { return {c, false}; }
constexpr ResultadoFiltro recusa() { return {0, true}; }

// In these types a "." in converted text becomes the decimal comma.
bool tipoDecimal(int tipo) { return tipo == TipoCurrency || tipo == TipoSingle || tipo == TipoDouble; }

bool tipoTexto(int tipo)
{
    // Text types skip trimming, the key check and the Null test in ConverteTextoLinha.
    return tipo == TipoText || tipo == TipoMemo || tipo == TipoGUID || tipo == TipoChar;
}

// Kinds whose widget filters its own typing (mask, list, check) or takes any text (memo).
bool semFiltroDeTipo(int tipoEdicao)
{
    return tipoEdicao == EdicaoGradeMascara || tipoEdicao == EdicaoGradeMemo || tipoEdicao == EdicaoGradeLista
        || tipoEdicao == EdicaoGradeMarca;
}

// The edit kind a row is shown with: a Memo row of kind 0 gets the memo, a Boolean one the check.
int tipoEdicaoEfetivo(int tipoEdicao, int tipo)
{
    if (tipoEdicao == EdicaoGradeTexto && tipo == TipoMemo)
        return EdicaoGradeMemo;
    if (tipoEdicao == EdicaoGradeTexto && tipo == TipoBoolean)
        return EdicaoGradeMarca;
    return tipoEdicao;
}

// Control characters never reach a value; a memo keeps its line breaks.
QString semControles(const QString &texto, bool memo)
{
    QString r;
    r.reserve(texto.size());
    // Only code points of 32 and above survive, plus "\n" in a memo. A pasted "a\tb" becomes "ab",
    // and a memo's "\r\n" keeps only the "\n".
    for (QChar c : texto) {
        if (c.unicode() >= 32 || (memo && c == QLatin1Char('\n')))
            r += c;
    }
    return r;
}

} // namespace

// The order of the tests decides the result. Enter is dropped on every kind, even read-only. Other
// control characters and self-filtering kinds pass before read-only is tested. A kind-6 letter in
// ctk_EdicaoB returns upper-cased without any type check.
ResultadoFiltro FiltraTeclaEditor(char16_t tecla, int tipoEdicao, int tipoDado, bool edicaoB)
{
    if (tecla == 13)
        return {0, false};
    if (tecla < 32 || semFiltroDeTipo(tipoEdicao))
        return aceita(tecla);
    if (tipoEdicao == EdicaoGradeSomenteLeitura)
        return recusa();
    if (tipoEdicao == EdicaoGradeMaiusculas && edicaoB)
        return aceita(QChar(tecla).toUpper().unicode());
    switch (tipoDado) {
    case TipoByte: case TipoInteger: case TipoLong:
        return digito(tecla) ? aceita(tecla) : recusa();
    case TipoCurrency: case TipoSingle: case TipoDouble:
        if (tecla == u'.')
            return aceita(u',');
        // Only single characters are checked: "1-2" passes here, and whether it is a number is
        // left to ConverteValor.
        return (digito(tecla) || tecla == u',' || tecla == u'-') ? aceita(tecla) : recusa();
    case TipoDate:
        return (digito(tecla) || tecla == u'/' || tecla == u'-') ? aceita(tecla) : recusa();
    default:
        // Only one time type is filtered: TipoTime with edicaoB, TipoHoraTexto without. The other
        // one falls through to accept anything.
        if (tipoDado == (edicaoB ? TipoTime : TipoHoraTexto))
            return (digito(tecla) || tecla == u':') ? aceita(tecla) : recusa();
        return aceita(tecla);
    }
}

bool ConverteTextoLinha(const QString &texto, const DefinicaoLinhaGrade &def, bool edicaoB, rt::Variant *valor)
{
    // The effective kind is used so a Memo row of kind 0 keeps its line breaks and a Boolean row
    // counts as a self-filtering check box.
    const int kind = tipoEdicaoEfetivo(def.TipoEdicao, def.Tipo);
    QString t = semControles(texto, kind == EdicaoGradeMemo);
    // Cuts only Text rows with a positive size: with Tamanho 5, "abcdefg" becomes "abcde".
    if (def.Tipo == TipoText && def.Tamanho > 0 && t.size() > def.Tamanho)
        t.truncate(def.Tamanho);
    if (kind == EdicaoGradeMaiusculas && edicaoB)
        t = t.toUpper();
    // An empty text passes here so a list row can be cleared; any other text must equal one of the
    // choices exactly.
    if (kind == EdicaoGradeLista && !t.isEmpty() && !def.Lista.contains(t))
        return false;
    if (tipoTexto(def.Tipo)) {
        *valor = ConverteValor(t, def.Tipo);
        return true;
    }
    // Other types are trimmed first, so "  " gives Null and " 12 " reads as "12".
    t = t.trimmed();
    if (t.isEmpty()) {
        *valor = rt::Variant::null();
        return true;
    }
    // "1.5" becomes "1,5". "1.234,56" already has a comma and is left alone.
    if (tipoDecimal(def.Tipo) && !t.contains(QLatin1Char(',')))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    // Text that a key could not have typed is not a value of the row (a pasted "-5" in a
    // whole-number row, "1e300" in an amount); masks, lists and checks bring their own text.
    if (!semFiltroDeTipo(kind)) {
        for (QChar c : t) {
            // Passes the plain-text kind so only the data-type rules apply, the same ones a typed
            // key meets.
            const ResultadoFiltro r = FiltraTeclaEditor(c.unicode(), EdicaoGradeTexto, def.Tipo, edicaoB);
            if (!r.aceita())
                return false;
        }
    }
    const rt::Variant v = ConverteValor(t, def.Tipo);
    // A Null from ConverteValor means the text is not a value of the type, for example 31/02/2026
    // in a Date row, so it is refused.
    if (v.isNull())
        return false;
    *valor = v;
    return true;
}

GradeCampos::~GradeCampos() = default;

void GradeCampos::MoveRow(int linha)
{
    if (linha < 0 || linha >= Rows())
        return;
    // Commits before m_linha changes so the pending text goes into the row being left. Commit's
    // result is not checked: a refused text is dropped (Commit reloads the editor) and the move
    // still happens.
    Commit();
    const bool mudou = linha != m_linha;
    m_linha = linha;
    CarregaEditor();
    // Moving onto the current row still commits and reloads, but raises no RowChanged.
    if (mudou)
        RaiseRowChanged(linha);
}

QString GradeCampos::TextoExibido(int linha) const
{
    if (linha < 0 || linha >= Rows())
        return {};
    const rt::Variant v = ValorLinha(linha);
    const QString formato = Definicao(linha).Formato;
    try {
        // An empty format uses TextoDoValor; a format that rt::Format rejects shows an empty cell
        // instead of throwing.
        return formato.isEmpty() ? TextoDoValor(v) : rt::Format(v, formato);
    } catch (const rt::Error &) {
        return {};
    }
}

QString GradeCampos::Legenda() const
{
    // With no rows m_linha is 0, so this gives an empty caption.
    return m_linha < Rows() ? Definicao(m_linha).Descricao : QString();
}

void GradeCampos::KeyPress(int &KeyAscii)
{
    // Codes outside one UTF-16 unit are left untouched.
    if (KeyAscii <= 0 || KeyAscii > 0xFFFF)
        return;
    // With no rows the filter treats the editor as read-only, so every printable key is refused
    // with a beep.
    const int tipoEdicao = Rows() ? tipoEdicaoEfetivo(Definicao(m_linha).TipoEdicao, Definicao(m_linha).Tipo)
                                  : EdicaoGradeSomenteLeitura;
    const int tipo = Rows() ? Definicao(m_linha).Tipo : TipoText;
    const ResultadoFiltro r = FiltraTeclaEditor(char16_t(KeyAscii), tipoEdicao, tipo, EdicaoB());
    if (r.beep)
        beep();
    // 0 tells the caller to drop the key; any other value is the character to insert (possibly
    // replaced).
    KeyAscii = r.tecla;
}

bool GradeCampos::KeyDown(int KeyCode)
{
    const int n = Rows();
    switch (KeyCode) {
    // All six grid keys return true even when nothing moves, so the editor never sees them.
    case TeclaCima:
        if (m_linha > 0)
            MoveRow(m_linha - 1);
        return true;
    case TeclaBaixo:
        if (m_linha + 1 < n)
            MoveRow(m_linha + 1);
        return true;
    case TeclaEnter:
        // With one row Enter commits in place. With several it moves down and wraps: on 3 rows,
        // row 2 goes to row 0. MoveRow commits on the way. With no rows nothing happens.
        if (n == 1)
            Commit();
        else if (n > 1)
            MoveRow(m_linha + 1 < n ? m_linha + 1 : 0);
        return true;
    case TeclaPageUp:
        // With no rows MoveRow(-1) is ignored by its range check.
        MoveRow(0);
        return true;
    case TeclaPageDown:
        MoveRow(n - 1);
        return true;
    case TeclaEsc:
        if (m_editor)
            m_editor->Desfaz();
        return true;
    default:
        return false;
    }
}

bool GradeCampos::Commit()
{
    // Nothing pending counts as success: no editor, no rows, or text unchanged since Prepara.
    if (!m_editor || m_linha >= Rows() || !m_editor->Alterado())
        return true;
    const DefinicaoLinhaGrade def = Definicao(m_linha);
    rt::Variant valor;
    if (tipoEdicaoEfetivo(def.TipoEdicao, def.Tipo) == EdicaoGradeSomenteLeitura
        || !ConverteTextoLinha(m_editor->Texto(), def, EdicaoB(), &valor)) {
        beep();
        // Reloading puts the stored value back and clears the editor's changed flag, so the
        // refused text is not tried again.
        CarregaEditor();
        return false;
    }
    // Stored before the editor reloads, so the editor then shows the converted value.
    GravaValor(m_linha, valor);
    // The editor shows the value as stored ("1.5" typed reads "1,5") and has nothing pending.
    CarregaEditor();
    ValorAlterado(m_linha);
    return true;
}

void GradeCampos::CarregaRegistro()
{
    // Rebuilds every row before the editor reloads; CarregaEditor's exibe(-2) then reselects the
    // current row.
    exibe(-1);
    m_alterado = false;
    CarregaEditor();
}

bool GradeCampos::Houvealteracao()
{
    // Commits first so typed but uncommitted text counts. A refused commit leaves the flag as it
    // was.
    Commit();
    return m_alterado;
}

void GradeCampos::ConfigBase()
{
    // RowChanged fires only when the grid was not already on row 0 and has rows. The flag is
    // cleared after everything else.
    const bool mudou = m_linha != 0;
    m_linha = 0;
    exibe(-1);
    CarregaEditor();
    if (mudou && Rows())
        RaiseRowChanged(0);
    m_alterado = false;
}

void GradeCampos::CarregaEditor()
{
    // Keeps m_linha valid when rows shrink: at row 4 of 5, after a Config down to 2 rows, it
    // becomes row 0, without a RowChanged.
    if (m_linha >= Rows())
        m_linha = 0;
    if (m_editor) {
        if (!Rows()) {
            m_editor->Prepara(EdicaoGradeSomenteLeitura, {}, 0, {}, {});
        } else {
            const DefinicaoLinhaGrade d = Definicao(m_linha);
            // A size limit reaches the editor only for Text rows; other types get 0, unlimited.
            m_editor->Prepara(tipoEdicaoEfetivo(d.TipoEdicao, d.Tipo), TextoDoValor(ValorLinha(m_linha)),
                              d.Tipo == TipoText ? d.Tamanho : 0, d.Mascara, d.Lista);
        }
    }
    exibe(-2);
}

void GradeCampos::ValorAlterado(int linha)
{
    // Sets the flag before redrawing and raising Change, so a Change handler sees Houvealteracao's
    // flag already set.
    m_alterado = true;
    exibe(linha);
    RaiseChange(linha);
}

// ---- ctk_GradeB

void ctk_GradeB::Add(const QString &Nome, const QString &Descricao, int Tipo, int Tamanho, int TipoEdicao,
                     int LinhasCampo, const QString &Formato, const QString &Mascara, bool Desconectado,
                     const QStringList &Lista)
{
    LinhaGradeB l;
    l.Nome = Nome;
    l.Descricao = Descricao;
    l.Tipo = Tipo;
    l.Tamanho = Tamanho;
    // The kind is resolved once, when the row is added, so Definicao and Linhas report the
    // effective kind.
    l.TipoEdicao = tipoEdicaoEfetivo(TipoEdicao, Tipo);
    l.LinhasCampo = LinhasCampo;
    l.Formato = (l.TipoEdicao == EdicaoGradeMascara && Formato.isEmpty()) ? Mascara : Formato;
    l.Mascara = Mascara;
    l.Desconectado = Desconectado;
    l.Lista = Lista;
    m_linhas.push_back(std::move(l));
}

void ctk_GradeB::Clear()
{
    m_linhas.clear();
    exibe(-1);
}

void ctk_GradeB::Config()
{
    ConfigBase();
}

int ctk_GradeB::Linha(const QString &nome) const
{
    // Linear search; with duplicate names the first one wins.
    for (std::size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].Nome == nome)
            return int(i);
    return -1;
}

int ctk_GradeB::indice(const rt::Variant &linha) const
{
    // A String is a row name, so an unknown name gives -1.
    if (linha.type() == rt::Variant::String)
        return Linha(linha.rawString());
    switch (linha.type()) {
    case rt::Variant::Integer: case rt::Variant::Long: case rt::Variant::Byte:
        // Integer types are used as they are; Item and DefineValor check the range.
        return int(linha.rawInt());
    case rt::Variant::Single: case rt::Variant::Double: case rt::Variant::Currency:
        try {
            // Fractional numbers are rounded by toLong; a conversion error gives -1.
            return linha.toLong();
        } catch (const rt::Error &) {
            return -1;
        }
    default:
        // Every other variant type (Null, Empty, Boolean and so on) addresses row 0.
        return 0;
    }
}

const LinhaGradeB *ctk_GradeB::Item(const rt::Variant &linha) const
{
    const int i = indice(linha);
    return i >= 0 && i < Rows() ? &m_linhas[std::size_t(i)] : nullptr;
}

rt::Variant ctk_GradeB::Valor(const rt::Variant &linha) const
{
    const LinhaGradeB *l = Item(linha);
    // An unknown row reads as Null, the same as a row whose value is Null.
    return l ? l->Valor : rt::Variant::null();
}

bool ctk_GradeB::DefineValor(const rt::Variant &linha, const rt::Variant &valor)
{
    const int i = indice(linha);
    if (i < 0 || i >= Rows())
        return false;
    LinhaGradeB &l = m_linhas[std::size_t(i)];
    if (l.Valor.isNull() && valor.isNull())
        return true;
    rt::Variant novo = rt::Variant::null();
    if (!valor.isNull()) {
        const DefinicaoLinhaGrade def = Definicao(i);
        if (valor.type() == rt::Variant::String) {
            // A String goes through the same conversion as typed text, with ctk_EdicaoB's rules.
            if (!ConverteTextoLinha(valor.rawString(), def, true, &novo))
                return false;
        } else {
            // Values of other types go by their exact text (a Currency keeps its four decimals).
            try {
                // Other values convert through their text; a thrown error or a Null result is
                // refused.
                novo = ConverteValor(TextoDoValor(valor), def.Tipo);
            } catch (const rt::Error &) {
                return false;
            }
            if (novo.isNull())
                return false;
        }
    }
    try {
        // An equal value of the same type is no change and raises nothing. Values of different
        // types always count as a change. An exception from compare is swallowed, and the write
        // then goes ahead.
        if (!l.Valor.isNull() && !novo.isNull() && l.Valor.type() == novo.type()
            && rt::Variant::compare(l.Valor, novo) == 0)
            return true;
    } catch (const rt::Error &) {
    }
    l.Valor = novo;
    // Reloading the editor for the current row replaces any typing not yet committed there.
    if (i == Row())
        CarregaEditor();
    ValorAlterado(i);
    return true;
}

DefinicaoLinhaGrade ctk_GradeB::Definicao(int linha) const
{
    // No bounds check: callers pass 0 to Rows() - 1.
    const LinhaGradeB &l = m_linhas[std::size_t(linha)];
    return {l.Descricao, l.Tipo, l.Tamanho, l.TipoEdicao, l.Formato, l.Mascara, l.LinhasCampo, l.Lista};
}

rt::Variant ctk_GradeB::ValorLinha(int linha) const
{
    return m_linhas[std::size_t(linha)].Valor;
}

void ctk_GradeB::GravaValor(int linha, const rt::Variant &valor)
{
    m_linhas[std::size_t(linha)].Valor = valor;
}

void ctk_GradeB::RaiseRowChanged(int linha)
{
    // Events are optional; an unset callback is skipped.
    if (RowChanged)
        RowChanged(linha);
}

void ctk_GradeB::RaiseChange(int linha)
{
    if (Change)
        Change(linha, m_linhas[std::size_t(linha)].Nome);
}

// ---- ctk_Grade

bool ctk_Grade::Config()
{
    // Rows are built into a fresh collection, so the grid keeps its old rows until the new ones
    // pass the checks. Load may also set RegCampos.
    auto grades = std::make_shared<cls_Grades>();
    if (Load)
        Load(*grades, RegCampos);
    // Without descriptors the old rows and m_grades stay as they were.
    if (!RegCampos) {
        mensageiro().informacao(QStringLiteral("A estrutura de campos não foi definida!"));
        return false;
    }
    // Every row must name a descriptor (raises 5 otherwise, before the grid changes).
    for (const auto &g : *grades) {
        const cls_Campo &c = *RegCampos->Item(g->Campo);
        // Resolves the kind from the descriptor's type, as ctk_GradeB::Add does from its own.
        g->TipoEdicao = tipoEdicaoEfetivo(g->TipoEdicao, c.Tipo);
        if (g->TipoEdicao == EdicaoGradeMascara && g->Formato.isEmpty())
            g->Formato = g->Mascara;
    }
    // Swapped in before ConfigBase, which reads the new rows to reset to row 0 and redraw.
    m_grades = std::move(grades);
    ConfigBase();
    return true;
}

ChaveColecao ctk_Grade::CurrentField() const
{
    // CurrentRow is already 1-based, so it indexes the collection directly.
    return Rows() ? m_grades->Item(CurrentRow())->Campo : ChaveColecao();
}

cls_Campo &ctk_Grade::campo(int linha) const
{
    // Grid rows are 0-based; collection members are 1-based.
    return *RegCampos->Item(m_grades->Item(linha + 1)->Campo);
}

DefinicaoLinhaGrade ctk_Grade::Definicao(int linha) const
{
    const cls_Grade &g = *m_grades->Item(linha + 1);
    const cls_Campo &c = campo(linha);
    // Rows of this grid carry no choice list.
    return {c.Descricao, c.Tipo, c.Tamanho, g.TipoEdicao, g.Formato, g.Mascara, g.LinhasCampo, {}};
}

rt::Variant ctk_Grade::ValorLinha(int linha) const
{
    return campo(linha).Valor;
}

void ctk_Grade::GravaValor(int linha, const rt::Variant &valor)
{
    campo(linha).Valor = valor;
}

void ctk_Grade::RaiseRowChanged(int linha)
{
    if (RowChanged)
        RowChanged(linha + 1, m_grades->Item(linha + 1)->Campo);
}

void ctk_Grade::RaiseChange(int linha)
{
    if (Change)
        Change(linha + 1, m_grades->Item(linha + 1)->Campo);
}

// ---- GradeParaRegistro

void GravaValorCampo(RegistroEdicao &registro, const QString &nome, int tipo, const rt::Variant &valor)
{
    switch (tipo) {
    case TipoBoolean:
        if (valor.type() == rt::Variant::Boolean)
            registro.Define(nome, valor);
        break;
    case TipoLong:
        // An auto-increment Long field is never written; other Long fields fall through to the
        // numeric case.
        if (registro.AutoNumero(nome))
            break;
        [[fallthrough]];
    case TipoByte: case TipoInteger: case TipoCurrency: case TipoSingle: case TipoDouble:
    case TipoBigInt: case TipoNumeric: case TipoDecimal: case TipoFloat:
        // A non-numeric or empty value is written as Null: text "abc" in a Double field becomes
        // Null.
        registro.Define(nome, valor.isNumeric() && !valor.isEmpty() ? valor : rt::Variant::null());
        break;
    case TipoBinary: case TipoLongBinary: case TipoVarBinary:
        break;
    case TipoText: case TipoMemo: case TipoGUID: case TipoChar:
        // An empty string becomes Null only when the field refuses zero-length text; otherwise it
        // is written as it is.
        if (valor.type() == rt::Variant::String && valor.rawString().isEmpty() && !registro.PermiteVazio(nome))
            registro.Define(nome, rt::Variant::null());
        else
            registro.Define(nome, valor);
        break;
    default:
        registro.Define(nome, valor);
    }
}

void GradeParaRegistro(const ctk_GradeB &grade, RegistroEdicao &registro)
{
    for (const LinhaGradeB &l : grade.Linhas()) {
        // Skips disconnected rows and names the record does not have.
        if (!l.Desconectado && registro.TemCampo(l.Nome))
            GravaValorCampo(registro, l.Nome, l.Tipo, l.Valor);
    }
}

} // namespace faturon
