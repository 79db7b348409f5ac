/*
 * Implements the report band control: a member table exposes its properties, its Refresh method
 * and its mouse events to invoke and idOfName by dispatch id, setters keep each property
 * consistent with the band's kind, and paintEvent draws the design view. The kind (Tipo) governs
 * the rest: it decides which values setOrdem, setQuebraAntes, setQuebraDepois, setAutoExpandir,
 * setAutoEncolher and setRepetirSecao accept, so the kind must be set before those flags. The
 * section reaches its ReportMain through setRelMain or, lazily, through the form in Refresh.
 * Drawing reads unit, ruler, margins, paper and columns from that report, and shows a notice
 * instead when there is no report or no printer.
 */
#include "paginex/model/reportsection.h"
#include "paginex/model/reportsection_p.h"
#include "paginex/model/formulario.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/unidades.h"
#include "paginex/platform/printer.h"

#include <QPainter>

#include <cmath>

namespace pgx {

namespace {

using S = ReportSection;

// A grid line every `passo` pixels at least, so that a tiny division cannot stall drawing.
constexpr double kMenorPassoPixels = 4.0;

// Kinds that setTipo allows only once per form; secNone and the group header and footer are left
// out because they repeat and are told apart by Ordem.
bool unico(TSecao tipo) { return tipo != secNone && tipo != secCabecalhoGrupo && tipo != secRodapeGrupo; }
// Title, page footer and summary never take AutoExpandir or AutoEncolher; those setters force
// false for them.
bool semAutoAltura(TSecao tipo) { return tipo == secTitulo || tipo == secRodape || tipo == secSumario; }

// Ruler label of a page coordinate given in the report's unit.
QString rotulo(double valor, bool decimais)
{
    // With decimals the value gets two places and a comma separator, so 2.5 gives " 2,50";
    // without, it is rounded half away from zero, giving " 3". The leading space keeps the text
    // off the grid line.
    return decimais ? QStringLiteral(" ") + QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))
                    : QStringLiteral(" ") + QString::number(std::llround(valor));
}

} // namespace

// Built once, as a function-local static, and shared by every section for dispatch by id and by
// name.
const MemberTable<ReportSection> &ReportSection::tabela()
{
    static const MemberTable<ReportSection> t({
        [] {
            Member<S> m;
            m.dispid = DispControls;
            m.name = QStringLiteral("Controls");
            m.type = ValueType::Object;
            m.access = AccessRead;
            // The section is the container object whose children are its controls.
            m.get = [](const S &c) { return rt::Variant(static_cast<QObject *>(const_cast<S *>(&c))); };
            return m;
        }(),
        [] {
            Member<S> m;
            m.dispid = DispRelMain;
            m.name = QStringLiteral("RelMain");
            m.type = ValueType::Object;
            m.access = AccessWrite;
            // Write-only; a variant that is not an object clears the link through
            // setRelMain(nullptr).
            m.set = [](S &c, const rt::Variant &v) { c.setRelMain(v.type() == rt::Variant::Object ? v.toObject() : nullptr); };
            return m;
        }(),
        // The kind first: a report form's other values are stored for it as they were.
        [] {
            // The load lambda assigns d->tipo directly, without setTipo's uniqueness check or its
            // reset of Ordem and the break flags.
            Member<S> m = LoadedBy<S>(Property(DispTipo, "Tipo", &S::Tipo, &S::setTipo, "Tipo", secDetalhe),
                                      [](S &c, const rt::Variant &v) { c.d->tipo = TSecao(v.toLong()); });
            // An unknown kind is no kind: the section stays on the form and the run leaves it out
            // (as a detail it would print its controls in every record).
            m.outOfRange = [](const S &) { return rt::Variant(int(secNone)); };
            return m;
        }(),
        LoadedBy<S>(Property(DispOrdem, "Ordem", &S::Ordem, &S::setOrdem, "Ordem", std::uint8_t(0)),
                    [](S &c, const rt::Variant &v) { c.d->ordem = v.toByte(); }),
        LoadedBy<S>(Property(DispQuebraDepois, "QuebraDepois", &S::QuebraDepois, &S::setQuebraDepois, "QuebraDepois", false),
                    [](S &c, const rt::Variant &v) { c.d->quebraDepois = v.toBool(); }),
        LoadedBy<S>(Property(DispQuebraAntes, "QuebraAntes", &S::QuebraAntes, &S::setQuebraAntes, "QuebraAntes", false),
                    [](S &c, const rt::Variant &v) { c.d->quebraAntes = v.toBool(); }),
        Property(DispMostrar, "Mostrar", &S::Mostrar, &S::setMostrar, "Mostrar", true),
        LoadedBy<S>(Property(DispAutoExpandir, "AutoExpandir", &S::AutoExpandir, &S::setAutoExpandir, "AutoExpandir", false),
                    [](S &c, const rt::Variant &v) { c.d->autoExpandir = v.toBool(); }),
        LoadedBy<S>(Property(DispAutoEncolher, "AutoEncolher", &S::AutoEncolher, &S::setAutoEncolher, "AutoEncolher", false),
                    [](S &c, const rt::Variant &v) { c.d->autoEncolher = v.toBool(); }),
        LoadedBy<S>(Property(DispRepetirSecao, "RepetirSecao", &S::RepetirSecao, &S::setRepetirSecao, "RepetirSecao", false),
                    [](S &c, const rt::Variant &v) { c.d->repetirSecao = v.toBool(); }),
        Property(DispBackColor, "BackColor", &S::BackColor, &S::setBackColor, "BackColor", Cor(0x00FFFFFF)),
        Method<S>(DispRefresh, "Refresh", 0, [](S &c, const QList<rt::Variant> &) { c.Refresh(); return rt::Variant(); }),
        Event<S>(-600, "Click"),
        Event<S>(-601, "DblClick"),
        Event<S>(-605, "MouseDown"),
        Event<S>(-606, "MouseMove"),
        Event<S>(-607, "MouseUp"),
    });
    return t;
}

// Refresh here links the new section to its form's report when one is already reachable.
ReportSection::ReportSection(QWidget *parent)
    : Controle(parent), d(std::make_unique<ReportSectionPrivate>())
{
    setHeight(kAlturaNova);
    setAlign(1);
    Refresh();
}

ReportSection::~ReportSection() = default;

ReportMain *ReportSection::relMain() const { return d->relMain; }
void ReportSection::setEventos(EventosSecao *eventos) { d->eventos = eventos; }
EventosMouse *ReportSection::eventosMouse() const { return d->eventos; }
std::uint8_t ReportSection::Ordem() const { return d->ordem; }
bool ReportSection::QuebraDepois() const { return d->quebraDepois; }
bool ReportSection::QuebraAntes() const { return d->quebraAntes; }
bool ReportSection::Mostrar() const { return d->mostrar; }
TSecao ReportSection::Tipo() const { return d->tipo; }
bool ReportSection::AutoExpandir() const { return d->autoExpandir; }
bool ReportSection::AutoEncolher() const { return d->autoEncolher; }
bool ReportSection::RepetirSecao() const { return d->repetirSecao; }
Cor ReportSection::BackColor() const { return d->backColor; }

// Only direct children count: a control whose parent widget is another control is left out, and a
// section without a form returns an empty list.
QList<Controle *> ReportSection::Controls() const
{
    QList<Controle *> lista;
    if (const Formulario *f = formulario()) {
        for (Controle *c : f->controles()) {
            if (c->parentWidget() == this)
                lista.append(c);
        }
    }
    return lista;
}

// The pointer is a QPointer, so it reads as null once the report is destroyed, and every user of
// relMain checks for that.
void ReportSection::setRelMain(QObject *relatorio)
{
    d->relMain = qobject_cast<ReportMain *>(relatorio);
}

// Only secNone and the group kinds carry an order; for other kinds the call is ignored. Zero
// becomes 1, so setOrdem(0) on a group header gives "1 Cabeçalho do Grupo". The repaint is needed
// because the band name shows the order.
void ReportSection::setOrdem(std::uint8_t valor)
{
    if (d->tipo != secNone && d->tipo != secCabecalhoGrupo && d->tipo != secRodapeGrupo)
        return;
    d->ordem = valor == 0 ? 1 : valor;
    update();
}

void ReportSection::setQuebraDepois(bool valor)
{
    // Only switching the flag on is refused, for page header, total, page footer and summary;
    // switching it off is always accepted.
    if (valor && (d->tipo == secCabecalho || d->tipo == secTotal || d->tipo == secRodape || d->tipo == secSumario))
        return;
    d->quebraDepois = valor;
}

void ReportSection::setQuebraAntes(bool valor)
{
    const TSecao tipo = d->tipo;
    // Relies on the numeric order of TSecao: values from secCabecalhoGrupo to secTotal accept a
    // break before, and so does any value outside secTitulo..secSumario.
    const bool aceita = (tipo >= secCabecalhoGrupo && tipo <= secTotal) || tipo < secTitulo || tipo > secSumario;
    if (valor && !aceita)
        return;
    d->quebraAntes = valor;
}

void ReportSection::setMostrar(bool valor)
{
    d->mostrar = valor;
    update();
}

// Repeating kinds restart at order 1. A unique kind is refused silently when any section on the
// form already has it; without a form, only reassigning the current kind is refused. After the
// kind is stored, break flags the new kind cannot carry are cleared.
void ReportSection::setTipo(TSecao valor)
{
    if (valor == secNone || valor == secCabecalhoGrupo || valor == secRodapeGrupo) {
        d->ordem = 1;
        marcaAlterado(QStringLiteral("Ordem"));
    } else if (unico(valor)) {
        if (const Formulario *f = formulario()) {
            for (Controle *c : f->controles()) {
                const auto *s = qobject_cast<ReportSection *>(c);
                // The loop also meets this section, so setting a unique kind it already has
                // returns before the break flags are touched.
                if (s && s->d->tipo == valor)
                    return;  // title, page header, detail, total, page footer and summary are unique
            }
        } else if (d->tipo == valor) {
            return;
        }
    }
    d->tipo = valor;
    if (valor == secTitulo || valor == secCabecalho || valor == secRodape || valor == secSumario) {
        d->quebraAntes = false;
        marcaAlterado(QStringLiteral("QuebraAntes"));
    }
    if (valor == secCabecalho || valor == secRodape || valor == secSumario || valor == secTotal) {
        d->quebraDepois = false;
        marcaAlterado(QStringLiteral("QuebraDepois"));
    }
    update();
}

void ReportSection::setAutoExpandir(bool valor)
{
    // Checked against the current kind, so the flag must be set after setTipo.
    d->autoExpandir = valor && !semAutoAltura(d->tipo);
}

void ReportSection::setAutoEncolher(bool valor)
{
    d->autoEncolher = valor && !semAutoAltura(d->tipo);
}

void ReportSection::setRepetirSecao(bool valor)
{
    // Only secNone and the group header can repeat.
    d->repetirSecao = valor && (d->tipo == secNone || d->tipo == secCabecalhoGrupo);
}

void ReportSection::setBackColor(Cor valor)
{
    d->backColor = valor;
    update();
}

// The form is searched only while no report is linked; an explicit setRelMain is never replaced
// here. Also runs on construction and on every height change.
void ReportSection::Refresh()
{
    if (!d->relMain) {
        if (const Formulario *f = formulario())
            d->relMain = f->relatorio();
    }
    update();
}

// Group kinds are prefixed with their order, for example Ordem 2 gives "2 Rodapé do Grupo"; any
// kind outside the switch reads "Indefinido".
QString ReportSection::nomeDaFaixa() const
{
    switch (d->tipo) {
    case secTitulo: return QStringLiteral("Título");
    case secCabecalho: return QStringLiteral("Cabeçalho");
    case secCabecalhoGrupo: return QString::number(d->ordem) + QStringLiteral(" Cabeçalho do Grupo");
    case secDetalhe: return QStringLiteral("Detalhe");
    case secRodapeGrupo: return QString::number(d->ordem) + QStringLiteral(" Rodapé do Grupo");
    case secTotal: return QStringLiteral("Total Geral");
    case secRodape: return QStringLiteral("Rodapé");
    case secSumario: return QStringLiteral("Sumário");
    default: return QStringLiteral("Indefinido");
    }
}

// A hidden section gets the neutral colour whatever its kind. Otherwise page header and footer
// share one colour, group header and footer another, and title and summary a third.
Cor ReportSection::corDaFaixa() const
{
    if (!d->mostrar)
        return 0x00E0E0E0;
    switch (d->tipo) {
    case secCabecalho: case secRodape: return 0x00E0FFFF;
    case secCabecalhoGrupo: case secRodapeGrupo: return 0x00FFE0E0;
    case secDetalhe: return 0x00E0FFE0;
    case secTotal: return 0x00E0E0FF;
    case secTitulo: case secSumario: return 0x00FFE0FF;
    default: return 0x00E0E0E0;
    }
}

// Zero without a report. Named papers come from millimetres or inches at 1440 twips per inch, so
// A4 portrait is 210 × 1440 / 25.4 ≈ 11905.5 twips; landscape uses the other side. Other papers
// take the report's own paper sizes.
double ReportSection::larguraPaginaTwips() const
{
    if (!d->relMain)
        return 0;
    const ReportMain &r = *d->relMain;
    const bool paisagem = r.Orientacao() == oriPaisagem;
    const double mm = 1440.0 / 25.4;
    switch (r.Pagina()) {
    case pagA4: return paisagem ? 297 * mm : 210 * mm;
    case pagCarta: return paisagem ? 11 * 1440.0 : 8.5 * 1440;
    case pagOficio: return paisagem ? 14 * 1440.0 : 8.5 * 1440;
    case pagExecutivo: return paisagem ? 10.5 * 1440 : 7.25 * 1440;
    default: return paisagem ? r.alturaPapelTwips() : r.larguraPapelTwips();
    }
}

void ReportSection::desenhaGrade(QPainter &p, const ReportMain &r)
{
    // Twips become pixels at a fixed 15 per pixel, so a division of 150 twips is a 10 px step.
    const double divisao = r.divisaoTwips() / kTwipsPorPixel;   // pixels
    const double margem = r.margemEsquerdaTwips() / kTwipsPorPixel;
    const int escala = r.Escala();
    const double porUnidadeH = TwipsPorUnidade(escala, true) / kTwipsPorPixel;
    const double porUnidadeV = TwipsPorUnidade(escala, false) / kTwipsPorPixel;
    // Labels go without decimals when the unit value is at most scmCaracteres or the division is a
    // whole number.
    const bool inteiro = escala <= scmCaracteres || r.Divisao() == std::floor(r.Divisao());
    // Lines closer than a few pixels are thinned to a multiple of the division.
    const int salto = std::max(1, int(std::ceil(kMenorPassoPixels / divisao)));
    const double passo = divisao * salto;

    QFont fonte(QStringLiteral("Times New Roman"));
    fonte.setPointSize(8);
    p.setFont(fonte);
    const QFontMetricsF fm(fonte);
    const double largura = width();
    const double altura = height();
    // Vertical lines follow page coordinates, and the section's x = 0 sits at the left margin.
    // With a 100 px margin and a 10 px step, the first line is k = 11, drawn at x = 10.
    const int primeiro = int(std::floor(margem / passo)) + 1;
    const int ultimo = int(std::floor((margem + largura) / passo));
    const int linhas = int(std::floor(altura / passo));

    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    for (int k = primeiro; k <= ultimo; ++k) {
        const double x = k * passo - margem;
        // A line exactly at the section's left edge is skipped.
        if (x > 0)
            p.drawLine(QPointF(x, 0), QPointF(x, altura));
    }
    for (int k = 1; k <= linhas; ++k)
        p.drawLine(QPointF(0, k * passo), QPointF(largura, k * passo));

    p.setPen(Qt::black);
    // When Align() is 1, horizontal labels appear only on a section whose Top is 0, so they are
    // not repeated down the stack.
    const bool noTopo = Align() != 1 || Top() == 0;
    if (noTopo && ultimo >= primeiro) {
        // The last label is the widest one and sets the spacing. If it is 30 px wide with a 10 px
        // step, q = 4, and every fourth line gets a label, so labels never overlap.
        const double maior = fm.horizontalAdvance(rotulo(ultimo * passo / porUnidadeH, !inteiro));
        const int q = int(maior / passo) + 1;
        for (int k = primeiro; k <= ultimo; ++k) {
            const double x = k * passo - margem;
            if (x > 0 && k % q == 0)
                p.drawText(QPointF(x, fm.ascent()), rotulo(k * passo / porUnidadeH, !inteiro));
        }
    }
    // Vertical labels are spaced by the font height and measured from the section's top, not from
    // the page.
    const int q = int(fm.height() / passo) + 1;
    for (int k = 1; k <= linhas; ++k) {
        if (k % q == 0)
            p.drawText(QPointF(0, k * passo), rotulo(k * passo / porUnidadeV, !inteiro));
    }
}

// Drawing goes in layers: the band colour, a 16 px BackColor strip, then either a centred notice
// with an early return (no printers, no report) or the grid, bottom rule, page edge, right margin,
// column guides and band name.
void ReportSection::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, CorQt(corDaFaixa()));
    // The strip appears only when BackColor differs from its default 0x00FFFFFF.
    if (d->backColor != 0x00FFFFFF)
        p.fillRect(QRect(0, 0, 16, r.height()), CorQt(d->backColor));

    auto aviso = [&](const QString &texto) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(14);
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(CorQt(0x00C0C0FF));
        p.drawText(r, Qt::AlignCenter | Qt::TextExpandTabs, texto);
    };
    if (printers().count() <= 0) {
        aviso(QStringLiteral("Não existem impressoras configuradas!"));
        return;
    }
    if (!d->relMain) {
        aviso(QStringLiteral("Desabilitado"));
        return;
    }
    const ReportMain &rel = *d->relMain;
    if (rel.Regua() && rel.divisaoTwips() > 0)
        desenhaGrade(p, rel);

    p.setPen(Qt::black);
    p.drawLine(0, r.height() - 1, r.width(), r.height() - 1);

    const double margemEsq = rel.margemEsquerdaTwips();
    // Page width minus left margin, because x = 0 is the left margin. A4 portrait with a 1440-twip
    // margin puts the blue edge at (11905.5 − 1440) / 15 ≈ 697.7 px.
    const double borda = (larguraPaginaTwips() - margemEsq) / kTwipsPorPixel;
    double ultimaLinha = borda;
    p.setPen(Qt::blue);
    p.drawLine(QPointF(borda, 0), QPointF(borda, r.height()));
    // When PaginaReal is off, the red line marks the right margin, and the columns divide up to it
    // rather than up to the page edge.
    if (!rel.PaginaReal()) {
        ultimaLinha = borda - rel.margemDireitaTwips() / kTwipsPorPixel;
        p.setPen(Qt::red);
        p.drawLine(QPointF(ultimaLinha, 0), QPointF(ultimaLinha, r.height()));
    }
    if (rel.Regua() && rel.NumeroColunas() >= 2 && ultimaLinha > 0) {
        const int c = rel.NumeroColunas();
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        for (int k = 1; k <= c; ++k) {
            // With ultimaLinha 600 and 3 columns, the lines fall at 200, 400 and 600; the last one
            // lies on the limit.
            const double x = k * (ultimaLinha / c);
            p.drawLine(QPointF(x, 0), QPointF(x, r.height()));
        }
    }

    QFont nome(QStringLiteral("Arial"));
    nome.setPointSize(12);
    p.setFont(nome);
    // Kinds outside secTitulo..secSumario get their name in red.
    const bool definido = d->tipo >= secTitulo && d->tipo <= secSumario;
    p.setPen(definido ? CorQt(0x00808000) : QColor(Qt::red));
    p.drawText(r.adjusted(0, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom | Qt::TextExpandTabs, nomeDaFaixa());
}

} // namespace pgx
