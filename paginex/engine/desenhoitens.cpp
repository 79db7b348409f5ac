/*
 * Turns each member of a section into page items in the engine's page file. textoControle works
 * out a control's value and its text, mede gives the bottom a control needs inside its section,
 * and imprimeSecao paints the section background and then emits a text, line, shape or picture
 * item for each member. Measuring and drawing share state on the Membro: mede sets medido and
 * keeps textoMedido, so the imprimeControle that follows for the same record reuses that text and
 * does not raise FormatarControle again; imprimeControle then clears both flags. Pictures are
 * written to temporary 24-bit BMP files, and each member caches its file by the image's cache key.
 */
#include "paginex/engine/desenhoitens_p.h"

#include "paginex/engine/coletarelatorio_p.h"
#include "paginex/engine/pgxengine.h"

#include "paginex/model/controlesdesenho.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/model/unidades.h"
#include "paginex/pages/bmp24.h"

#include "runtime/format.h"
#include "runtime/rterror.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {

// White as a Cor. A section with this back colour gets no fill, and labels are always stored with
// this as their back colour.
constexpr Cor kBranco = 0x00FFFFFF;

// Window text of the system prints black; other colours pass unchanged.
qint32 CorImpressao(Cor cor)
{
    return cor == 0x80000008u ? 0 : qint32(cor);
}

// Maps a control's border style to a pen code: zero or less gives 5, 1 to 5 give one less, and 6
// or more gives 6. For example, 3 gives 2.
qint32 EstiloCaneta(std::int32_t borderStyle)
{
    if (borderStyle <= 0)
        return 5;
    return borderStyle >= 6 ? 6 : borderStyle - 1;
}

// Gives false when the Tag contains "VIEWONLY" in any letter case. The result goes to the page
// file as the item's last argument.
bool imprimeItem(const Controle &c)
{
    return !c.Tag().contains(QLatin1String("VIEWONLY"), Qt::CaseInsensitive);
}

// Rounds to the nearest whole twip, with halves away from zero: 12.5 gives 13 and -12.5 gives -13.
qint32 twips(double v) { return qint32(std::lround(v)); }

// A label's value as text, by its type.
QString textoDoRotulo(const rt::Variant &v)
{
    // Null, empty and any type not listed here give empty text.
    switch (v.type()) {
    case rt::Variant::Integer:
    case rt::Variant::Long:
    case rt::Variant::Byte: return rt::Format(v, QStringLiteral("0"));
    case rt::Variant::Single:
    case rt::Variant::Double: return rt::Format(v, QStringLiteral("Fixed"));
    case rt::Variant::Currency: return rt::Format(v, QStringLiteral("Standard"));
    case rt::Variant::Date: return rt::Format(v, QStringLiteral("Short Date"));
    case rt::Variant::Boolean: return rt::Format(v, QStringLiteral("Yes/No"));
    case rt::Variant::String: return v.rawString();
    default: return QString();
    }
}

} // namespace

// Dereferences the engine's temporary page file, so ArquivoTmp must be set before any drawing.
PgxFile &DesenhoItens::paginas() const
{
    return *m_motor.ArquivoTmp();
}

// ---- Values ----

void DesenhoItens::textoControle(Membro &m, QString &texto)
{
    // Cleared first, so every early return and every caught error leaves empty text.
    texto.clear();
    try {
        // The label's value comes from its Tag. An empty tag gives the caption. A tag that starts
        // with '@' is an expression evaluated by the FormulaCampo event. Any other tag names a
        // field of the current record, which is null once the data has ended.
        if (m.tipo == TipoMembro::Rotulo) {
            auto &r = *static_cast<Rotulo *>(m.controle);
            const QString tag = r.Tag();
            rt::Variant v;
            if (tag.isEmpty()) {
                v = rt::Variant(r.Caption());
            } else if (tag.startsWith(QLatin1Char('@'))) {
                // The expression text is cut from the tag again only when the tag has changed
                // since the last call, so a fixed tag is parsed once per member.
                if (tag != m.tag) {
                    m.tag = tag;
                    m.expressao = tag.mid(1);
                }
                m_motor.eventos().FormulaCampo(m.expressao, v);
            } else if (m_coleta.fimDadosCampo()) {
                v = rt::Variant::null();
            } else {
                v = m_coleta.valorDoCampo(tag, false);
            }
            texto = textoDoRotulo(v);
            return;
        }
        // The source is chosen in this order: the caption when no field is named, the running
        // total when an accumulator is on, the FormulaCampo event for a formula, null past the end
        // of the data, and otherwise the named field of the record.
        auto &f = *static_cast<ReportField *>(m.controle);
        const QString campo = f.Campo();
        rt::Variant v;
        if (campo.isEmpty())
            v = rt::Variant(f.Caption());
        else if (f.Acumulador() != tacDesligado)
            v = rt::Variant(f.ValorAcumulado());
        else if (f.Formula())
            m_motor.eventos().FormulaCampo(campo, v);
        else if (m_coleta.fimDadosCampo())
            v = rt::Variant::null();
        else
            v = m_coleta.valorDoCampo(campo, false);
        // With suppression on, a value equal to the last one shown gives TextoRepetir, or no text
        // when that is empty. Any other value becomes the new last value. The last value from
        // before this measure-and-draw cycle is saved once in ultimoAntes; imprimeControle resets
        // guardouUltimo to start the next cycle.
        if (!f.MostrarSeRepetir()) {
            if (m_suprime && f.UltimoValor() == v) {
                if (f.TextoRepetir().isEmpty())
                    return;
                v = rt::Variant(f.TextoRepetir());
            } else {
                if (!m.guardouUltimo) {
                    m.ultimoAntes = f.UltimoValor();
                    m.guardouUltimo = true;
                }
                f.setUltimoValor(v);
            }
        }
        // A non-empty format is applied even to null. Without a format, null and empty give no
        // text.
        const QString formato = f.Formato();
        if (!formato.isEmpty())
            texto = rt::Format(v, formato);
        else if (!v.isNull() && !v.isEmpty())
            texto = v.toString();
    } catch (const rt::Error &) {
        // A value that cannot be fetched or formatted shows as nothing; a lack of memory or a
        // fault of the program is no value's problem and ends the run.
        texto.clear();
    }
}

// ---- Heights ----

double DesenhoItens::mede(Membro &m)
{
    Controle &c = *m.controle;
    QObject *objeto = &c;
    // Set before any event runs. Even if the host's formatting throws, the draw for this record
    // reuses textoMedido and does not raise FormatarControle a second time.
    m.medido = true;
    try {
        switch (m.tipo) {
        case TipoMembro::Campo: {
            textoControle(m, m.textoMedido);
            // Visibility, size and wrap flags are read after FormatarControle, so any changes the
            // host makes there count in the height.
            m_motor.eventos().FormatarControle(objeto, m.textoMedido);
            auto &f = static_cast<ReportField &>(c);
            if (!f.Mostrar())
                return 0;
            // Only wrapped, auto-sized fields grow: the bottom is Top plus the measured height of
            // the text. For example, Top 120 and a text measured at 675 twips give 795.
            if (f.WordWrap() && f.TamanhoAuto())
                return f.Top() + m.medida.mede(f.Font(), f.Width(), m.textoMedido);
            return f.Top() + f.Height();
        }
        case TipoMembro::Rotulo: {
            textoControle(m, m.textoMedido);
            m_motor.eventos().FormatarControle(objeto, m.textoMedido);
            auto &r = static_cast<Rotulo &>(c);
            if (!r.Visible())
                return 0;
            if (r.WordWrap() && r.AutoSize())
                return r.Top() + m.medida.mede(r.Font(), r.Width(), m.textoMedido);
            return r.Top() + r.Height();
        }
        case TipoMembro::Linha: {
            m_motor.eventos().FormatarControle(objeto, QString());
            auto &l = static_cast<Linha &>(c);
            // A line's bottom is its lower end, whichever end that is.
            return l.Visible() ? std::max(l.Y1(), l.Y2()) : 0;
        }
        case TipoMembro::Forma:
            m_motor.eventos().FormatarControle(objeto, QString());
            return c.Visible() ? c.Top() + c.Height() : 0;
        case TipoMembro::Figura:
        case TipoMembro::CaixaFigura: {
            m_motor.eventos().FormatarControle(objeto, QString());
            const auto &f = static_cast<Figura &>(c);
            // A picture box counts whenever it holds a picture, even when hidden. An image also
            // has to be visible. imprimeControle draws by the same rule.
            const bool conta = !f.Picture().isNull() && (m.tipo == TipoMembro::CaixaFigura || f.Visible());
            return conta ? c.Top() + c.Height() : 0;
        }
        case TipoMembro::Outro:
            m_motor.eventos().FormatarControle(objeto, QString());
            // Other controls always count their full bottom, whether visible or not.
            return c.Top() + c.Height();
        }
    } catch (const rt::Error &) {
        // A control the host fails to format adds no height; the section keeps the others'.
    }
    // Reached when formatting throws, so that control adds no height.
    return 0;
}

// ---- Drawing ----

void DesenhoItens::pintaFundo(Secao &s, double y)
{
    // The fill spans the printable width (paper width minus the page file's left and right
    // margins) from x 0, with the section's current altura. That altura must be set before this
    // call.
    const Cor cor = s.controle->BackColor();
    if (cor == kBranco)
        return;
    const qint32 c = CorImpressao(cor);
    PgxFile &a = paginas();
    const double largura = m_motor.Ajustes.LarguraPapel - a.MLeft - a.MRight;
    a.InsertShape(0, twips(y), twips(largura), twips(s.altura), 6, 1, 13, c, 0, c, 0, true);
}

void DesenhoItens::imprimeSecao(Secao &s, double y, double x)
{
    // The background is stored before the controls, so the controls lie over it.
    pintaFundo(s, y);
    for (Membro &m : s.membros)
        imprimeControle(m, y, x);
}

void DesenhoItens::imprimeControle(Membro &m, double y, double x)
{
    Controle &c = *m.controle;
    QObject *objeto = &c;
    // Read and cleared here, so the next record is measured again and a new cycle of last values
    // begins.
    const bool medido = m.medido;
    m.medido = false;
    m.guardouUltimo = false;
    // Raises FormatarControle only when mede did not already raise it for this record.
    const auto formata = [&](const QString &texto) {
        if (!medido)
            m_motor.eventos().FormatarControle(objeto, texto);
    };
    switch (m.tipo) {
    case TipoMembro::Campo: {
        auto &f = static_cast<ReportField &>(c);
        if (medido) {
            m_texto = m.textoMedido;
        } else {
            textoControle(m, m_texto);
            formata(m_texto);
        }
        if (!f.Mostrar())
            return;
        const QString campo = f.Campo();
        // A formula field whose text came out empty prints its own source (Campo, starting with
        // '=') and is flagged as a formula for the page file.
        const bool formula = f.Formula() && campo.startsWith(QLatin1Char('='));
        const QString &texto = formula && m_texto.isEmpty() ? campo : m_texto;
        paginas().InsertText(twips(x + f.Left()), twips(y + f.Top()), twips(f.Width()), twips(f.Height()), f.Font(),
                             CorImpressao(f.ForeColor()), f.Justificar() ? 3 : f.Alignment(), f.AlinhamentoVertical(),
                             f.WordWrap(), f.TamanhoAuto(), texto, formula, f.Borda(), f.BordaEstilo(),
                             CorImpressao(f.BordaCor()), f.BordaLargura(), CorImpressao(f.BackColor()), f.Rotacao(),
                             f.Imprimir());
        return;
    }
    case TipoMembro::Rotulo: {
        auto &r = static_cast<Rotulo &>(c);
        if (medido) {
            m_texto = m.textoMedido;
        } else {
            textoControle(m, m_texto);
            formata(m_texto);
        }
        if (!r.Visible())
            return;
        const QString tag = r.Tag();
        const bool formula = tag.startsWith(QLatin1String("@="));
        // Labels follow the same rule with a tag starting "@=": the printed text is the tag
        // without its '@'.
        const QString semArroba = formula && m_texto.isEmpty() ? tag.mid(1) : QString();
        // Labels pass constant border, back-colour and rotation arguments and are always
        // printable, whatever their Tag.
        paginas().InsertText(twips(x + r.Left()), twips(y + r.Top()), twips(r.Width()), twips(r.Height()), r.Font(),
                             CorImpressao(r.ForeColor()), r.Alignment(), 0, r.WordWrap(), r.AutoSize(),
                             formula && m_texto.isEmpty() ? semArroba : m_texto, formula, 0, 0, 0, 1,
                             qint32(kBranco), 0, true);
        return;
    }
    case TipoMembro::Linha: {
        formata(QString());
        auto &l = static_cast<Linha &>(c);
        if (l.Visible())
            paginas().InsertLine(twips(x + l.X1()), twips(y + l.Y1()), twips(x + l.X2()), twips(y + l.Y2()),
                                 EstiloCaneta(l.BorderStyle()), qint16(l.BorderWidth()), l.DrawMode(),
                                 CorImpressao(l.BorderColor()), imprimeItem(l));
        return;
    }
    case TipoMembro::Forma: {
        formata(QString());
        auto &f = static_cast<Forma &>(c);
        if (f.Visible())
            paginas().InsertShape(twips(x + f.Left()), twips(y + f.Top()), twips(f.Width()), twips(f.Height()),
                                  EstiloCaneta(f.BorderStyle()), qint16(f.BorderWidth()), f.DrawMode(),
                                  CorImpressao(f.BorderColor()), f.Shape(), CorImpressao(f.FillColor()),
                                  f.FillStyle(), imprimeItem(f));
        return;
    }
    case TipoMembro::Figura:
    case TipoMembro::CaixaFigura: {
        formata(QString());
        auto &f = static_cast<Figura &>(c);
        const bool caixa = m.tipo == TipoMembro::CaixaFigura;
        const QImage figura = f.Picture();
        // A hidden picture box is still drawn when it holds a picture; a hidden image is not.
        if (figura.isNull() || (!caixa && !f.Visible()))
            return;
        // A picture box stretches when its Tag contains "STRETCH" in any case; an image uses its
        // Stretch property.
        const bool estica = caixa ? f.Tag().contains(QLatin1String("STRETCH"), Qt::CaseInsensitive) : f.Stretch();
        const QString arquivo = arquivoDeFigura(m, figura, estica, f.Width(), f.Height());
        // An empty name means the BMP could not be written, so no item is stored.
        if (!arquivo.isEmpty())
            paginas().InsertPicture(twips(x + f.Left()), twips(y + f.Top()), twips(f.Width()), twips(f.Height()), estica,
                                    arquivo, imprimeItem(f));
        return;
    }
    case TipoMembro::Outro: {
        formata(QString());
        // A control of another kind is drawn as a picture of itself.
        QImage imagem(std::max(1, int(std::ceil(c.Width() / m_tppImpressora))),
                      std::max(1, int(std::ceil(c.Height() / m_tppImpressora))), QImage::Format_RGB32);
        imagem.fill(Qt::white);
        // The control and its children are rendered onto white. Unlike pictures, each call writes
        // a new temporary file.
        c.render(&imagem, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString arquivo = paginas().NewTmpFileName();
        if (GravaBmp24(imagem, arquivo))
            paginas().InsertPicture(twips(x + c.Left()), twips(y + c.Top()), twips(c.Width()), twips(c.Height()), true,
                                    arquivo, true);
        return;
    }
    }
}

QString DesenhoItens::arquivoDeFigura(Membro &m, const QImage &figura, bool estica, double largura, double altura)
{
    // The same picture repeated on every record is stored once.
    if (m.figuraChave == figura.cacheKey() && !m.figuraArquivo.isEmpty())
        return m.figuraArquivo;
    // When stretching, the surface is the picture's own size. Otherwise it is the control's size
    // in pixels, with the picture placed at the top-left and cut off or padded with white.
    QImage superficie = estica ? QImage(figura.size(), QImage::Format_RGB32)
                               : QImage(std::max(1, int(std::ceil(largura / m_tppImpressora))),
                                        std::max(1, int(std::ceil(altura / m_tppImpressora))), QImage::Format_RGB32);
    superficie.fill(Qt::white);
    {
        // The painter is scoped to the block, so painting ends before the image is saved.
        QPainter p(&superficie);
        p.drawImage(0, 0, figura);
    }
    const QString arquivo = paginas().NewTmpFileName();
    // The key is stored even when the write fails. The empty file name then makes the next call
    // with the same picture try the write again.
    m.figuraChave = figura.cacheKey();
    m.figuraArquivo = GravaBmp24(superficie, arquivo) ? arquivo : QString();
    return m.figuraArquivo;
}

} // namespace pgx
