/*
 * Implements the report field control: its state lives in ReportFieldPrivate, and one static
 * member table lists its script-visible properties, methods and events, which file loading and
 * saving also use. The height is usually derived rather than free: the font measured at a fixed 96
 * dpi, the line count and the top and bottom border widths determine it. Setters that change any
 * of these refit the height unless AlturaLivre is set. Some properties read from a file use
 * loaders that write the private state directly, skipping their setters' side effects, and
 * aposCarregar refits the field once loading ends.
 */
#include "paginex/model/reportfield.h"
#include "paginex/model/reportfield_p.h"
#include "paginex/model/formulario.h"
#include "paginex/model/unidades.h"
#include "runtime/format.h"
#include "runtime/rterror.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {

using F = ReportField;

// One row of kPresets. setTipoCampo copies all three fields into the field, choosing the row by
// the TTipoCampo value.
struct Preset {
    const char *formato;
    bool wordWrap;
    std::int32_t alignment;
};

// Formats, word wrap and alignment that each `TTipoCampo` presets.
constexpr Preset kPresets[] = {
    {"", false, 0},
    {"Standard", false, 1},
    {"Short Date", false, 2},
    {"hh:nn", false, 2},
    {"0;0", false, 1},
    {"0", false, 1},
    {"Fixed", false, 1},
    {"", true, 0},
    {"\"Sim\";\"Sim\";\"Não\";", false, 2},
};

// Maps a border style to a Qt pen style; any value not listed here draws a solid line.
Qt::PenStyle estiloCaneta(TEstiloBorda e)
{
    switch (e) {
    case esbTraco: return Qt::DashLine;
    case esbPonto: return Qt::DotLine;
    case esbTracoPonto: return Qt::DashDotLine;
    default: return Qt::SolidLine;
    }
}

} // namespace

const QPaintDevice *DispositivoDeMedida()
{
    // Fonts are measured against this 1x1 image at a fixed 96 dpi rather than against the screen,
    // so a field's height in twips does not depend on the display. 96 / 0.0254 rounds to 3780 dots
    // per metre.
    static const QImage imagem = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int pontosPorMetro = int(std::lround(96 / 0.0254));
        i.setDotsPerMeterX(pontosPorMetro);
        i.setDotsPerMeterY(pontosPorMetro);
        return i;
    }();
    return &imagem;
}

const MemberTable<ReportField> &ReportField::tabela()
{
    // Built once. Members with a nullptr persisted name (UltimoValor and ValorAcumulado) are never
    // written to or read from a file. LoadedBy gives a member a file loader that writes the
    // private state directly, without the refit, preset or TamanhoAuto changes its public setter
    // makes.
    static const MemberTable<ReportField> t({
        Property(DispMostrar, "Mostrar", &F::Mostrar, &F::setMostrar, "Mostrar", true),
        Property<F, rt::Variant>(DispUltimoValor, "UltimoValor", &F::UltimoValor, &F::setUltimoValor, nullptr, {}),
        Property(DispMostrarSeRepetir, "MostrarSeRepetir", &F::MostrarSeRepetir, &F::setMostrarSeRepetir,
                 "MostrarSeRepetir", true),
        Property(DispFormula, "Formula", &F::Formula, &F::setFormula, "Formula", false),
        Property(DispWordWrap, "WordWrap", &F::WordWrap, &F::setWordWrap, "WordWrap", false),
        Enumerated(Property(DispAlignment, "Alignment", &F::Alignment, &F::setAlignment, "Alignment", std::int32_t(0)), 0, 2),
        // Stored as read: the preset must not override the format, wrap and alignment read with it.
        LoadedBy<F>(Property(DispTipoCampo, "TipoCampo", &F::TipoCampo, &F::setTipoCampo, "TipoCampo", tipoTexto),
                    [](F &c, const rt::Variant &v) { c.d->tipoCampo = TTipoCampo(v.toLong()); }),
        Property(DispFormato, "Formato", &F::Formato, &F::setFormato, "Formato", QString()),
        Property(DispCampo, "Campo", &F::Campo, &F::setCampo, "Campo", QString()),
        LoadedBy<F>(Property(DispLinhas, "Linhas", &F::Linhas, &F::setLinhas, "Linhas", std::uint8_t(1)),
                    [](F &c, const rt::Variant &v) { c.d->linhas = std::max<std::uint8_t>(v.toByte(), 1); }),
        MembroFonte<F>(DispFont, &F::objetoFonte, &F::Font, &F::setFonte, &F::carregaFonte),
        Property(DispForeColor, "ForeColor", &F::ForeColor, &F::setForeColor, "ForeColor", Cor(0)),
        [] {
            // Caption's default is the field's current Name, so a caption equal to the name is not
            // saved, and a missing caption loads as the name.
            Member<F> m = LoadedBy<F>(Property(DispCaption, "Caption", &F::Caption, &F::setCaption, "Caption", QString()),
                                      [](F &c, const rt::Variant &v) { c.d->caption = v.toString(); });
            m.defaultValue = [](const F &c) { return rt::Variant(c.Name()); };
            return m;
        }(),
        Property(DispBackColor, "BackColor", &F::BackColor, &F::setBackColor, "BackColor", Cor(0x00FFFFFF)),
        Property(DispBordaCor, "BordaCor", &F::BordaCor, &F::setBordaCor, "BordaCor", Cor(0)),
        Method<F>(DispRefresh, "Refresh", 0, [](F &c, const QList<rt::Variant> &) { c.Refresh(); return rt::Variant(); }),
        LoadedBy<F>(Property(DispTamanhoAuto, "TamanhoAuto", &F::TamanhoAuto, &F::setTamanhoAuto, "TamanhoAuto", false),
                    [](F &c, const rt::Variant &v) { c.d->tamanhoAuto = v.toBool(); }),
        Property(DispTextoRepetir, "TextoRepetir", &F::TextoRepetir, &F::setTextoRepetir, "TextoRepetir", QString()),
        Property(DispImprimir, "Imprimir", &F::Imprimir, &F::setImprimir, "Imprimir", true),
        Property(DispRotacao, "Rotacao", &F::Rotacao, &F::setRotacao, "Rotacao", std::int16_t(0)),
        Property<F, double>(DispValorAcumulado, "ValorAcumulado", &F::ValorAcumulado, &F::setValorAcumulado, nullptr, 0.0),
        Property(DispAlinhamentoVertical, "AlinhamentoVertical", &F::AlinhamentoVertical, &F::setAlinhamentoVertical,
                 "AlinhamentoVertical", alvTopo),
        LoadedBy<F>(Property(DispAlturaLivre, "AlturaLivre", &F::AlturaLivre, &F::setAlturaLivre, "AlturaLivre", false),
                    [](F &c, const rt::Variant &v) { c.d->alturaLivre = v.toBool(); }),
        LoadedBy<F>(Property(DispBordaLargura, "BordaLargura", &F::BordaLargura, &F::setBordaLargura, "BordaLagura",
                             std::int16_t(1)),
                    [](F &c, const rt::Variant &v) { c.d->bordaLargura = std::max<std::int16_t>(v.toInteger(), 0); }),
        Property(DispBordaEstilo, "BordaEstilo", &F::BordaEstilo, &F::setBordaEstilo, "BordaEstilo", esbSolido),
        Property(DispJustificar, "Justificar", &F::Justificar, &F::setJustificar, "Justificar", false),
        LoadedBy<F>(Property(DispBorda, "Borda", &F::Borda, &F::setBorda, "Borda", brdNenhuma),
                    [](F &c, const rt::Variant &v) { c.d->borda = TTipoBorda(v.toLong()); }),
        Property(DispAcumulador, "Acumulador", &F::Acumulador, &F::setAcumulador, "Acumulador", tacDesligado),
        Method<F>(DispIncrementaAcumulador, "IncrementaAcumulador", 1, [](F &c, const QList<rt::Variant> &a) {
            c.IncrementaAcumulador(a[0].toDouble());
            return rt::Variant();
        }),
        Event<F>(1, "Change"),
        Event<F>(-600, "Click"),
        Event<F>(-601, "DblClick"),
        Event<F>(-605, "MouseDown"),
        Event<F>(-606, "MouseMove"),
        Event<F>(-607, "MouseUp"),
    });
    return t;
}

ReportField::ReportField(QWidget *parent)
    : Controle(parent), d(std::make_unique<ReportFieldPrivate>())
{
    // The font object reads d->font and writes through setFonte, so a change made through it marks
    // Font as changed and refits the height.
    d->fonte = new Fonte([this] { return d->font; }, [this](const QFont &f) { setFonte(f); }, this);
    // A new field starts with its container's font, the new-field width and a one-line height.
    d->font = fonteDoContainer();
    Controle::setWidth(kLarguraNova);
    ajustaAltura();
}

ReportField::~ReportField() = default;

bool ReportField::Mostrar() const { return d->mostrar; }
void ReportField::setMostrar(bool v) { d->mostrar = v; }
rt::Variant ReportField::UltimoValor() const { return d->ultimoValor; }
void ReportField::setUltimoValor(rt::Variant v) { d->ultimoValor = std::move(v); }
bool ReportField::MostrarSeRepetir() const { return d->mostrarSeRepetir; }
void ReportField::setMostrarSeRepetir(bool v) { d->mostrarSeRepetir = v; }
bool ReportField::Formula() const { return d->formula; }
bool ReportField::WordWrap() const { return d->wordWrap; }
std::int32_t ReportField::Alignment() const { return d->alignment; }
TTipoCampo ReportField::TipoCampo() const { return d->tipoCampo; }
QString ReportField::Formato() const { return d->formato; }
QString ReportField::Campo() const { return d->campo; }
std::uint8_t ReportField::Linhas() const { return d->linhas; }
QFont ReportField::Font() const { return d->font; }
Fonte *ReportField::objetoFonte() const { return d->fonte; }
void ReportField::carregaFonte(QFont v) { d->font = std::move(v); }
Cor ReportField::ForeColor() const { return d->foreColor; }
QString ReportField::Caption() const { return d->caption; }
Cor ReportField::BackColor() const { return d->backColor; }
Cor ReportField::BordaCor() const { return d->bordaCor; }
bool ReportField::TamanhoAuto() const { return d->tamanhoAuto; }
QString ReportField::TextoRepetir() const { return d->textoRepetir; }
void ReportField::setTextoRepetir(QString v) { d->textoRepetir = std::move(v); }
bool ReportField::Imprimir() const { return d->imprimir; }
std::int16_t ReportField::Rotacao() const { return d->rotacao; }
double ReportField::ValorAcumulado() const { return d->valorAcumulado; }
void ReportField::setValorAcumulado(double v) { d->valorAcumulado = v; }
TAlinhamentoVertical ReportField::AlinhamentoVertical() const { return d->alinhamentoVertical; }
bool ReportField::AlturaLivre() const { return d->alturaLivre; }
std::int16_t ReportField::BordaLargura() const { return d->bordaLargura; }
TEstiloBorda ReportField::BordaEstilo() const { return d->bordaEstilo; }
bool ReportField::Justificar() const { return d->justificar; }
TTipoBorda ReportField::Borda() const { return d->borda; }
TTipoAcumulador ReportField::Acumulador() const { return d->acumulador; }
void ReportField::IncrementaAcumulador(double valor) { d->valorAcumulado += valor; }
void ReportField::setEventos(EventosCampo *eventos) { d->eventos = eventos; }
EventosMouse *ReportField::eventosMouse() const { return d->eventos; }
void ReportField::nomeado()
{
    // When the field gets a name, an empty caption takes that name, matching Caption's default in
    // the member table.
    if (d->caption.isEmpty())
        d->caption = Name();
}

void ReportField::setFormula(bool v) { d->formula = v; update(); }
void ReportField::setWordWrap(bool v) { d->wordWrap = v; update(); }
void ReportField::setAlignment(std::int32_t v) { d->alignment = v; update(); }
void ReportField::setFormato(QString v) { d->formato = std::move(v); update(); }

void ReportField::setTipoCampo(TTipoCampo v)
{
    d->tipoCampo = v;
    // A type from tipoTexto to tipoBooleano overwrites Formato, WordWrap and Alignment with its
    // row of kPresets and marks those three as changed. For example, the row {"Short Date", false,
    // 2} sets that format, no wrapping and centred text. Any other value only stores the type.
    if (v >= tipoTexto && v <= tipoBooleano) {
        const Preset &p = kPresets[v];
        d->formato = QString::fromUtf8(p.formato);
        d->wordWrap = p.wordWrap;
        d->alignment = p.alignment;
        for (const char *nome : {"Formato", "WordWrap", "Alignment"})
            marcaAlterado(QString::fromLatin1(nome));
    }
    update();
}

void ReportField::setCampo(QString v)
{
    d->campo = std::move(v);
    update();
    // Change fires only in run mode, and only when an events object has been set.
    if (modoExecucao() && d->eventos)
        d->eventos->Change(this);
}

void ReportField::setCaption(QString v)
{
    d->caption = std::move(v);
    update();
    // The caption is shown only while Campo is empty, so only then is a change to it reported.
    if (modoExecucao() && d->campo.isEmpty() && d->eventos)
        d->eventos->Change(this);
}

void ReportField::setLinhas(std::uint8_t v)
{
    // 0 lines is taken as 1. More than one line turns TamanhoAuto off, and that change is marked.
    d->linhas = v == 0 ? 1 : v;
    if (d->linhas > 1 && d->tamanhoAuto) {
        d->tamanhoAuto = false;
        marcaAlterado(QStringLiteral("TamanhoAuto"));
    }
    ajustaAltura();
}

void ReportField::setFonte(QFont v)
{
    d->font = std::move(v);
    marcaAlterado(QStringLiteral("Font"));
    ajustaAltura();
    update();
}

void ReportField::setForeColor(Cor v) { d->foreColor = v; marcaAlterado(QStringLiteral("ForeColor")); update(); }
void ReportField::setBackColor(Cor v) { d->backColor = v; marcaAlterado(QStringLiteral("BackColor")); update(); }
void ReportField::setBordaCor(Cor v) { d->bordaCor = v; update(); }

void ReportField::setTamanhoAuto(bool v)
{
    d->tamanhoAuto = v;
    // Turning TamanhoAuto on folds a multi-line field back to one line and refits its height.
    if (v && d->linhas > 1) {
        d->linhas = 1;
        ajustaAltura();
    }
}

void ReportField::setImprimir(bool v) { d->imprimir = v; update(); }

void ReportField::setRotacao(std::int16_t v)
{
    // Only the four right angles are accepted; any other angle leaves the rotation unchanged,
    // without an error.
    if (v != 0 && v != 90 && v != 180 && v != 270)
        return;
    d->rotacao = v;
    update();
}

void ReportField::setAlinhamentoVertical(TAlinhamentoVertical v) { d->alinhamentoVertical = v; update(); }

void ReportField::setAlturaLivre(bool v)
{
    d->alturaLivre = v;
    ajustaAltura();
    update();
}

void ReportField::setBordaLargura(std::int16_t v)
{
    d->bordaLargura = std::max<std::int16_t>(v, 0);
    ajustaAltura();
    update();
}

void ReportField::setBordaEstilo(TEstiloBorda v) { d->bordaEstilo = v; update(); }
void ReportField::setJustificar(bool v) { d->justificar = v; update(); }

void ReportField::setBorda(TTipoBorda v)
{
    d->borda = v;
    ajustaAltura();
    update();
}

void ReportField::setAcumulador(TTipoAcumulador v) { d->acumulador = v; update(); }

double ReportField::alturaAjustada(int linhas) const
{
    const QFontMetricsF fm(d->font, const_cast<QPaintDevice *>(DispositivoDeMedida()));
    // The font's line height is rounded up to whole pixels before it is multiplied by the line
    // count, and then each top or bottom border adds its width; left and right borders do not
    // count. Example: a 14.2-pixel line, 2 lines and top and bottom borders of width 1 give 15 × 2
    // + 1 + 1 = 32 pixels, which is then multiplied by kTwipsPorPixel.
    double pixels = std::ceil(fm.height()) * linhas;
    if (d->borda & brdTopo)
        pixels += d->bordaLargura;
    if (d->borda & brdBase)
        pixels += d->bordaLargura;
    return pixels * kTwipsPorPixel;
}

void ReportField::mudaAltura(double twips)
{
    // Calls the base setHeight directly so that this class's line-count conversion is not
    // re-entered.
    Controle::setHeight(twips);
}

void ReportField::ajustaAltura()
{
    if (!d->alturaLivre)
        mudaAltura(alturaAjustada(d->linhas));
}

void ReportField::setHeight(double twips)
{
    // With AlturaLivre, or for a non-finite value, the height is passed through unchanged.
    if (d->alturaLivre || !std::isfinite(twips)) {
        mudaAltura(twips);
        return;
    }
    // Otherwise the requested height picks a line count: it is divided by one line's height,
    // truncated and kept within 1..255, and the height is then snapped to that many lines.
    // Example: one line of 225 twips and a request of 500 give 2 lines and a height of 450. Taking
    // the max with 1.0 keeps the divisor from being zero.
    const double umaLinha = alturaAjustada(1);
    const int linhas = std::clamp(int(twips / std::max(umaLinha, 1.0)), 1, 255);
    if (linhas != d->linhas) {
        d->linhas = std::uint8_t(linhas);
        marcaAlterado(QStringLiteral("Linhas"));
        if (linhas > 1 && d->tamanhoAuto) {
            d->tamanhoAuto = false;
            marcaAlterado(QStringLiteral("TamanhoAuto"));
        }
    }
    ajustaAltura();
}

void ReportField::setWidth(double twips)
{
    // Non-finite widths are ignored, and narrower widths are raised to kLarguraMinima.
    if (std::isfinite(twips))
        Controle::setWidth(std::max(twips, kLarguraMinima));
}

void ReportField::aposCarregar()
{
    // Loading sets geometry and properties without this class's checks, so the minimum width and
    // the fitted height are restored here.
    if (Width() < kLarguraMinima)
        Controle::setWidth(kLarguraMinima);
    ajustaAltura();
}

QString ReportField::textoDeDesenho() const
{
    // Shows Campo when it is set and Caption otherwise, formatted with Formato through rt::Format.
    // A format that throws gives an empty text instead of an error during painting.
    const QString texto = d->campo.isEmpty() ? d->caption : d->campo;
    if (d->formato.isEmpty())
        return texto;
    try {
        return rt::Format(rt::Variant(texto), d->formato);
    } catch (const rt::Error &) {
        return {};
    }
}

void ReportField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, CorQt(d->backColor));

    // A border needs a positive width and at least one side. The lines are drawn on a rectangle
    // inset by half the pen width, with flat caps, so a border 4 wide stays entirely inside the
    // field.
    if (d->bordaLargura > 0 && d->borda != brdNenhuma) {
        QPen caneta(CorQt(d->bordaCor), d->bordaLargura, estiloCaneta(d->bordaEstilo), Qt::FlatCap);
        p.setPen(caneta);
        const double meio = d->bordaLargura / 2.0;
        const QRectF b = QRectF(r).adjusted(meio, meio, -meio, -meio);
        if (d->borda & brdTopo)
            p.drawLine(b.topLeft(), b.topRight());
        if (d->borda & brdEsquerda)
            p.drawLine(b.topLeft(), b.bottomLeft());
        if (d->borda & brdDireita)
            p.drawLine(b.topRight(), b.bottomRight());
        if (d->borda & brdBase)
            p.drawLine(b.bottomLeft(), b.bottomRight());
    }
    // The thin outline is always drawn as a design aid, and its colour shows whether Formula is
    // set.
    p.setPen(CorQt(d->formula ? 0x000000C0 : 0x00C0C0C0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (d->acumulador != tacDesligado) {
        // Corner mark of an accumulating field.
        const QPoint c = r.topRight();
        // A triangle 6 pixels on a side in the top-right corner.
        const QPolygon marca({c, c + QPoint(-6, 0), c + QPoint(0, 6)});
        p.setBrush(CorQt(0x00C00000));
        p.setPen(Qt::NoPen);
        p.drawPolygon(marca);
    }

    p.setFont(d->font);
    p.setPen(CorQt(d->foreColor));
    const QString texto = textoDeDesenho();
    // Alignment 1 means right, 2 means centred, and anything else means left.
    Qt::Alignment h = d->alignment == 1 ? Qt::AlignRight : d->alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    Qt::Alignment v = d->alinhamentoVertical == alvCentro ? Qt::AlignVCenter
                      : d->alinhamentoVertical == alvBase  ? Qt::AlignBottom
                                                          : Qt::AlignTop;
    // Rotated text is drawn in a frame centred on the field; for 90 and 270 the frame's width and
    // height are swapped so the text runs along the field's long side. WordWrap and Justificar
    // have no effect on this path.
    if (d->rotacao != 0) {
        p.save();
        p.translate(r.center());
        p.rotate(-d->rotacao);   // counter-clockwise, as angles of text are given
        const bool deLado = d->rotacao == 90 || d->rotacao == 270;
        const QSizeF tamanho = deLado ? QSizeF(r.height(), r.width()) : QSizeF(r.size());
        const QRectF alvo(-tamanho.width() / 2, -tamanho.height() / 2, tamanho.width(), tamanho.height());
        p.drawText(alvo, int(h | v) | Qt::TextExpandTabs, texto);
        p.restore();
        return;
    }
    QTextOption opcao;
    opcao.setWrapMode(d->wordWrap || d->justificar ? QTextOption::WordWrap : QTextOption::NoWrap);
    // Justified text always wraps and is top-aligned; Alignment and AlinhamentoVertical do not
    // apply to it.
    if (d->justificar) {
        opcao.setAlignment(Qt::AlignJustify | Qt::AlignTop);
        p.drawText(QRectF(r), texto, opcao);
        return;
    }
    p.drawText(QRectF(r), int(h | v) | Qt::TextExpandTabs | (d->wordWrap ? Qt::TextWordWrap : 0), texto);
}

} // namespace pgx
