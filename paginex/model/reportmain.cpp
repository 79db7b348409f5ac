/*
 * Implements the report's main control, which holds the page, margin, printer, page-range and
 * output settings that a run uses, and the run itself. It offers them to late-bound hosts through
 * a member table. Lengths are kept in twips in `d`, and the getters and setters convert them to
 * and from the unit in `Escala`. Changes to paper or printer are pushed to the current printer in
 * the shared list, and the form's sections are redrawn. While `d->rodando` is set, `bloqueado`
 * makes most setters ignore their input. `Ativar` creates an engine through the registered
 * factory, and the engine reads the settings back through this control.
 */
#include "paginex/model/reportmain.h"
#include "paginex/model/reportmain_p.h"
#include "paginex/model/formulario.h"
#include "paginex/model/reportsection.h"
#include "paginex/model/unidades.h"
#include "paginex/platform/printer.h"
#include "paginex/platform/utilitarios.h"

#include "runtime/rterror.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {

// A function-local static, so the factory exists on first use whatever the order of static
// initialization. `RegistraMotor` replaces it and `Ativar` reads it.
FabricaMotor &fabrica()
{
    static FabricaMotor f;
    return f;
}

// The default-constructed handler object that `eventos()` returns while no handler set is
// attached, so callers never test for null.
EventosReportMain &semEventos()
{
    static EventosReportMain nenhum;
    return nenhum;
}

using M = ReportMain;

} // namespace

// Replaces the factory that `Ativar` uses. If the registered factory tests false, `Ativar` runs no
// engine.
void RegistraMotor(FabricaMotor f)
{
    fabrica() = std::move(f);
}

const FabricaMotor &MotorRegistrado()
{
    return fabrica();
}

// Built once, on first use. Most entries bind a dispatch id and name to a getter and setter, a
// persisted name, a default and, optionally, a raw store that the form loader uses. `PersistedAs`
// entries save the stored value (the `…Gravada` getter) rather than the effective value, which for
// paper and margins can come from the printer.
const MemberTable<ReportMain> &ReportMain::tabela()
{
    static const MemberTable<ReportMain> t({
        ReadOnly(DispEmAndamento, "EmAndamento", &M::EmAndamento),
        ReadOnly(DispPaginaAtual, "PaginaAtual", &M::PaginaAtual),
        ReadOnly(DispAlturaUtil, "AlturaUtil", &M::AlturaUtil),
        ReadOnly(DispLarguraUtil, "LarguraUtil", &M::LarguraUtil),
        [] {
            Member<M> m;
            m.dispid = DispRecordset;
            m.name = QStringLiteral("Recordset");
            m.type = ValueType::Object;
            // Late-bound hosts pass an object that implements the record source as well.
            m.get = [](const M &c) { return rt::Variant(dynamic_cast<QObject *>(c.Recordset().get())); };
            m.set = [](M &c, const rt::Variant &v) {
                // Anything other than an object counts as clearing the recordset.
                QObject *objeto = v.type() == rt::Variant::Object ? v.toObject() : nullptr;
                auto *fonte = dynamic_cast<FonteRegistros *>(objeto);
                // An object that is not a record source is rejected as a type mismatch, and the
                // current recordset is kept.
                if (objeto && !fonte)
                    throw rt::Error(rt::ErrTypeMismatch);
                // The host owns the object; the control only refers to it.
                c.setRecordset(fonte ? std::shared_ptr<FonteRegistros>(fonte, [](FonteRegistros *) {}) : nullptr);
            };
            return m;
        }(),
        // The unit first: a report form's lengths are read in it.
        Property(DispEscala, "Escala", &M::Escala, &M::setEscala, "Escala", scmMilimetros, true, &M::carregaEscala),
        PersistedAs(Property(DispAlturaPapel, "AlturaPapel", &M::AlturaPapel, &M::setAlturaPapel, "AlturaPapel", 0.0,
                             true, &M::carregaAlturaPapel), &M::alturaPapelGravada),
        PersistedAs(Property(DispLarguraPapel, "LarguraPapel", &M::LarguraPapel, &M::setLarguraPapel, "LarguraPapel",
                             0.0, true, &M::carregaLarguraPapel), &M::larguraPapelGravada),
        Property(DispUsarPapelAtual, "UsarPapelAtual", &M::UsarPapelAtual, &M::setUsarPapelAtual, "UserPapelAtual",
                 true, true, &M::carregaUsarPapelAtual),
        Property(DispCopias, "Copias", &M::Copias, &M::setCopias, "Copias", std::int16_t(1), true, &M::carregaCopias),
        [] {
            // The default title is computed for each instance from the control's `Name`, not fixed
            // in the table.
            Member<M> m = Property(DispTitulo, "Titulo", &M::Titulo, &M::setTitulo, "Titulo", QString());
            m.defaultValue = [](const M &c) { return rt::Variant(c.Name()); };
            return m;
        }(),
        PersistedAs(Property(DispMargemInferior, "MargemInferior", &M::MargemInferior, &M::setMargemInferior,
                             "MargemInferior", 0.0, true, &M::carregaMargemInferior), &M::margemInferiorGravada),
        PersistedAs(Property(DispMargemSuperior, "MargemSuperior", &M::MargemSuperior, &M::setMargemSuperior,
                             "MargemSuperior", 0.0, true, &M::carregaMargemSuperior), &M::margemSuperiorGravada),
        PersistedAs(Property(DispMargemDireita, "MargemDireita", &M::MargemDireita, &M::setMargemDireita,
                             "MargemDireita", 0.0, true, &M::carregaMargemDireita), &M::margemDireitaGravada),
        PersistedAs(Property(DispMargemEsquerda, "MargemEsquerda", &M::MargemEsquerda, &M::setMargemEsquerda,
                             "MargemEsquerda", 0.0, true, &M::carregaMargemEsquerda), &M::margemEsquerdaGravada),
        Property(DispOrientacao, "Orientacao", &M::Orientacao, &M::setOrientacao, "Orientacao", oriRetrato, true,
                 &M::carregaOrientacao),
        Property(DispRegua, "Regua", &M::Regua, &M::setRegua, "Regua", false),
        Property(DispDivisao, "Divisao", &M::Divisao, &M::setDivisao, "Divisao", 20.0f, false, &M::carregaDivisao),
        Property(DispPagina, "Pagina", &M::Pagina, &M::setPagina, "Pagina", pagCarta, true, &M::carregaPagina),
        Property(DispTipoColunas, "TipoColunas", &M::TipoColunas, &M::setTipoColunas, "TipoColunas", tpcHorizontal, true),
        Property(DispNumeroColunas, "NumeroColunas", &M::NumeroColunas, &M::setNumeroColunas, "NumeroColunas",
                 std::uint8_t(0), true),
        Property(DispNomeImpressora, "NomeImpressora", &M::NomeImpressora, &M::setNomeImpressora, "NomeImpressora",
                 QString(), true, &M::carregaNomeImpressora),
        Property(DispPaginaReal, "PaginaReal", &M::PaginaReal, &M::setPaginaReal, "PaginaReal", false, true),
        Property(DispNumeroRegistros, "NumeroRegistros", &M::NumeroRegistros, &M::setNumeroRegistros,
                 "NumeroRegistros", std::int32_t(0)),
        Property(DispPaginaFinal, "PaginaFinal", &M::PaginaFinal, &M::setPaginaFinal, "PaginaFinal", std::int32_t(0),
                 true, &M::carregaPaginaFinal),
        Property(DispPaginaInicial, "PaginaInicial", &M::PaginaInicial, &M::setPaginaInicial, "PaginaInicial",
                 std::int32_t(0), true, &M::carregaPaginaInicial),
        Property(DispVisualizar, "Visualizar", &M::Visualizar, &M::setVisualizar, "Visualizar", true, true),
        Property(DispSalvar, "Salvar", &M::Salvar, &M::setSalvar, "Salvar", true, true),
        Property(DispImprimir, "Imprimir", &M::Imprimir, &M::setImprimir, "Imprimir", true, true),
        Property(DispHTMLUnico, "HTMLUnico", &M::HTMLUnico, &M::setHTMLUnico, "HTMLUnico", false, true),
        Property(DispResolucao, "Resolucao", &M::Resolucao, &M::setResolucao, "Resolucao", resPadrao, true),
        Property(DispOrigemPapel, "OrigemPapel", &M::OrigemPapel, &M::setOrigemPapel, "OrigemPapel", orpPadrao, true),
        Property(DispCores, "Cores", &M::Cores, &M::setCores, "Cores", corPadrao, true),
        Property(DispDuplex, "Duplex", &M::Duplex, &M::setDuplex, "Duplex", dpxPadrao, true),
        Property(DispSelecionarImpressora, "SelecionarImpressora", &M::SelecionarImpressora,
                 &M::setSelecionarImpressora, "SelecionarImpressora", false, true),
        Property(DispModoSilencioso, "ModoSilencioso", &M::ModoSilencioso, &M::setModoSilencioso, "ModoSilencioso",
                 false, true, &M::carregaModoSilencioso),
        Property(DispLimiteCopias, "LimiteCopias", &M::LimiteCopias, &M::setLimiteCopias, "LimiteCopias",
                 std::int16_t(0)),
        Property(DispNomeArquivo, "NomeArquivo", &M::NomeArquivo, &M::setNomeArquivo, "NomeArquivo", QString(), true),
        Method<M>(DispAtivar, "Ativar", 0, [](M &c, const QList<rt::Variant> &) { c.Ativar(); return rt::Variant(); }),
        Method<M>(DispMostraSecoes, "MostraSecoes", 0,
                  [](M &c, const QList<rt::Variant> &) { c.MostraSecoes(); return rt::Variant(); }),
        Event<M>(1, "IniciarRelatorio"),
        Event<M>(2, "Continua"),
        Event<M>(3, "ImprimiuRegistro"),
        Event<M>(4, "FormulaGrupo"),
        Event<M>(5, "FormulaCampo"),
        Event<M>(6, "IniciarGrupo"),
        Event<M>(7, "ValidarRegistro"),
        Event<M>(8, "Erro"),
        Event<M>(9, "FormatarControle"),
        Event<M>(10, "IniciarSecao"),
    });
    return t;
}

ReportMain::ReportMain(QWidget *parent)
    : Controle(parent), d(std::make_unique<ReportMainPrivate>())
{
    // At design time the control is only an icon of fixed size. `setWidth` and `setHeight` keep it
    // that way.
    setGeometria(0, 0, kTamanhoIcone, kTamanhoIcone);
    // Pushes the report's unit to the form, so the form's lengths are shown in it.
    if (Formulario *f = formulario())
        f->setEscala(d->escala);
    // A new control stops following the system default once and takes the printer's paper.
    printers().setTrackDefault(false);
    // Selects a printer by `NomeImpressora` and aligns its orientation and paper with the
    // settings.
    aplicaImpressora();
}

ReportMain::~ReportMain() = default;

void ReportMain::setEventos(EventosReportMain *eventos)
{
    d->eventos = eventos;
}

EventosReportMain &ReportMain::eventos()
{
    return d->eventos ? *d->eventos : semEventos();
}

// True only while a run is active and the table lists `dispid` as not settable during a run.
bool ReportMain::bloqueado(std::int32_t dispid) const
{
    return d->rodando && tabela().noRun(dispid);
}

// The printer currently selected in the shared list. It may be null, and every caller here checks
// for that.
Printer *ReportMain::impressora() const
{
    return printers().current();
}

// `horizontal` tells the conversion which axis the length lies on. The conversion to twips below
// takes the same flag.
double ReportMain::converteDe(double twips, bool horizontal) const
{
    return DeTwips(twips, d->escala, horizontal);
}

double ReportMain::converteParaTwips(double valor, bool horizontal) const
{
    return ParaTwips(valor, d->escala, horizontal);
}

// ---- Stored settings ----

std::shared_ptr<FonteRegistros> ReportMain::Recordset() const { return d->recordset.IObject(); }
const clsRecordset &ReportMain::adaptador() const { return d->recordset; }
bool ReportMain::UsarPapelAtual() const { return d->ajustes.UsarPapelAtual; }
std::int16_t ReportMain::Copias() const { return d->ajustes.Copias; }
QString ReportMain::Titulo() const { return d->ajustes.Titulo; }
TOrientacao ReportMain::Orientacao() const { return d->ajustes.Orientacao; }
TScala ReportMain::Escala() const { return d->escala; }
bool ReportMain::Regua() const { return d->regua; }
TPaginas ReportMain::Pagina() const { return d->ajustes.Pagina; }
TTipoColuna ReportMain::TipoColunas() const { return d->ajustes.TipoColunas; }
std::uint8_t ReportMain::NumeroColunas() const { return d->ajustes.NumeroColunas; }
QString ReportMain::NomeImpressora() const { return d->ajustes.NomeImpressora; }
bool ReportMain::PaginaReal() const { return d->ajustes.PaginaReal; }
std::int32_t ReportMain::NumeroRegistros() const { return d->ajustes.NumeroRegistros; }
std::int32_t ReportMain::PaginaFinal() const { return d->ajustes.PaginaFinal; }
std::int32_t ReportMain::PaginaInicial() const { return d->ajustes.PaginaInicial; }
bool ReportMain::Visualizar() const { return d->ajustes.Visualizar; }
bool ReportMain::Salvar() const { return d->ajustes.Salvar; }
bool ReportMain::Imprimir() const { return d->ajustes.Imprimir; }
bool ReportMain::HTMLUnico() const { return d->ajustes.HTMLUnico; }
TResolucao ReportMain::Resolucao() const { return d->ajustes.Resolucao; }
TOrigemPapel ReportMain::OrigemPapel() const { return d->ajustes.OrigemPapel; }
TCores ReportMain::Cores() const { return d->ajustes.Cores; }
TDuplex ReportMain::Duplex() const { return d->ajustes.Duplex; }
bool ReportMain::SelecionarImpressora() const { return d->selecionarImpressora; }
bool ReportMain::ModoSilencioso() const { return d->ajustes.ModoSilencioso; }
std::int16_t ReportMain::LimiteCopias() const { return d->ajustes.LimiteCopias; }
QString ReportMain::NomeArquivo() const { return d->ajustes.NomeArquivo; }
QString ReportMain::MensagemSaida() const { return d->mensagemSaida; }
double ReportMain::divisaoTwips() const { return d->divisao; }

// ---- Read-only state ----

bool ReportMain::EmAndamento() const
{
    // The run flag alone is not enough: outside execution mode this reports false even while
    // `rodando` is set.
    return d->rodando && modoExecucao();
}

std::int32_t ReportMain::PaginaAtual() const
{
    // Zero unless a run is active in execution mode and an engine exists.
    return d->rodando && d->motor && modoExecucao() ? d->motor->paginaAtual() : 0;
}

// The current printer's scale height in the report's unit, or 0 with no printer. `LarguraUtil`
// does the same for width.
double ReportMain::AlturaUtil() const
{
    const Printer *p = impressora();
    return p ? converteDe(p->scaleHeight(), false) : 0;
}

double ReportMain::LarguraUtil() const
{
    const Printer *p = impressora();
    return p ? converteDe(p->scaleWidth(), true) : 0;
}

void ReportMain::setRecordset(std::shared_ptr<FonteRegistros> recordset)
{
    // Ignored at design time and during a run. The call then returns without any error.
    if (!modoExecucao() || d->rodando)
        return;
    d->recordset.setIObject(std::move(recordset));
}

// ---- Paper ----

double ReportMain::larguraPapelTwips() const
{
    // A user-defined page uses the stored size. Any other paper code takes the printer's size, or
    // 0 with no printer, so the stored size only matters for `pagUsuario`.
    if (d->ajustes.Pagina == pagUsuario)
        return d->ajustes.LarguraPapel;
    const Printer *p = impressora();
    return p ? p->width() : 0;
}

double ReportMain::alturaPapelTwips() const
{
    if (d->ajustes.Pagina == pagUsuario)
        return d->ajustes.AlturaPapel;
    const Printer *p = impressora();
    return p ? p->height() : 0;
}

// The public getters give the effective size. The `…Gravada` getters give the stored size, which
// is what gets saved.
double ReportMain::LarguraPapel() const { return converteDe(larguraPapelTwips(), true); }
double ReportMain::AlturaPapel() const { return converteDe(alturaPapelTwips(), false); }
double ReportMain::larguraPapelGravada() const { return converteDe(d->ajustes.LarguraPapel, true); }
double ReportMain::alturaPapelGravada() const { return converteDe(d->ajustes.AlturaPapel, false); }

void ReportMain::setLarguraPapel(double valor)
{
    // Accepted only for a user-defined page, only when not locked by a run, and only for finite
    // input.
    if (d->ajustes.Pagina != pagUsuario || bloqueado(DispLarguraPapel) || !std::isfinite(valor))
        return;
    // Rounded to whole twips, so 11905.5 twips, for instance, becomes 11906.
    const double twips = std::round(converteParaTwips(valor, true));
    Printer *p = impressora();
    // The printer must accept the size. If it refuses, or there is no printer, the stored size
    // stays as it was, so settings and printer do not disagree.
    if (!p || !p->setWidth(twips))
        return;
    d->ajustes.LarguraPapel = twips;
    atualizaSecoes();
}

void ReportMain::setAlturaPapel(double valor)
{
    if (d->ajustes.Pagina != pagUsuario || bloqueado(DispAlturaPapel) || !std::isfinite(valor))
        return;
    const double twips = std::round(converteParaTwips(valor, false));
    Printer *p = impressora();
    if (!p || !p->setHeight(twips))
        return;
    d->ajustes.AlturaPapel = twips;
    atualizaSecoes();
}

void ReportMain::setUsarPapelAtual(bool valor)
{
    if (bloqueado(DispUsarPapelAtual))
        return;
    d->ajustes.UsarPapelAtual = valor;
    // With `UsarPapelAtual` true, `aplicaImpressora` then overwrites `Pagina` with the printer's
    // paper code.
    aplicaImpressora();
    atualizaSecoes();
}

void ReportMain::setPagina(TPaginas valor)
{
    // Ignored during a run. It is also ignored while `UsarPapelAtual` holds, since
    // `aplicaImpressora` would replace `Pagina` with the printer's paper anyway.
    if (d->rodando || d->ajustes.UsarPapelAtual)
        return;
    if (valor != pagUsuario && paperSizeTwips(valor).isEmpty())
        return;  // not a paper code
    d->ajustes.Pagina = valor;
    if (Printer *p = impressora())
        p->setPaperSize(valor);
    atualizaSecoes();
}

void ReportMain::setOrientacao(TOrientacao valor)
{
    // Only the two orientation values are accepted. Any other value is dropped.
    if (bloqueado(DispOrientacao) || (valor != oriRetrato && valor != oriPaisagem))
        return;
    d->ajustes.Orientacao = valor;
    if (Printer *p = impressora())
        p->setOrientation(valor);
    atualizaSecoes();
}

void ReportMain::setNomeImpressora(QString valor)
{
    if (bloqueado(DispNomeImpressora))
        return;
    d->ajustes.NomeImpressora = valor;
    // Selecting a printer by name can change both the paper and the printable area, so the
    // sections are redrawn and the name is marked changed.
    aplicaImpressora();
    atualizaSecoes();
    marcaAlterado(QStringLiteral("NomeImpressora"));
}

// A copy of the settings for the engine with every length made effective, all in twips. Margins
// are widened to the printer's borders unless `PaginaReal` holds, and the paper size comes from
// the printer unless the page is `pagUsuario`.
AjustesRelatorio ReportMain::ajustesDaExecucao() const
{
    AjustesRelatorio a = d->ajustes;
    a.MargemEsquerda = margemEsquerdaTwips();
    a.MargemDireita = margemDireitaTwips();
    a.MargemSuperior = margemSuperiorTwips();
    a.MargemInferior = margemInferiorTwips();
    a.LarguraPapel = larguraPapelTwips();
    a.AlturaPapel = alturaPapelTwips();
    return a;
}

// Takes back only the listed fields from a run's settings. Margins, output flags, `Titulo` and
// columns keep their values. The printer is then synced again with the result.
void ReportMain::devolveAjustes(const AjustesRelatorio &a, const QString &mensagemSaida)
{
    AjustesRelatorio &m = d->ajustes;
    m.Pagina = a.Pagina;
    m.Orientacao = a.Orientacao;
    m.Copias = a.Copias;
    m.UsarPapelAtual = a.UsarPapelAtual;
    // A custom size is copied only for `pagUsuario`, so a standard page never overwrites the
    // stored custom size.
    if (a.Pagina == pagUsuario) {
        m.LarguraPapel = a.LarguraPapel;
        m.AlturaPapel = a.AlturaPapel;
    }
    m.NomeImpressora = a.NomeImpressora;
    m.PaginaInicial = a.PaginaInicial;
    m.PaginaFinal = a.PaginaFinal;
    m.NomeArquivo = a.NomeArquivo;
    m.Cores = a.Cores;
    m.OrigemPapel = a.OrigemPapel;
    m.Resolucao = a.Resolucao;
    d->mensagemSaida = mensagemSaida;
    aplicaImpressora();
}

void ReportMain::aplicaImpressora()
{
    Printers &lista = printers();
    // An empty name skips the lookup. A name that is not found is treated the same way: the list
    // goes back to following the system default.
    const int indice = d->ajustes.NomeImpressora.isEmpty() ? -1 : lista.find(d->ajustes.NomeImpressora);
    if (indice >= 0) {
        lista.setTrackDefault(false);
        lista.select(indice);
    } else {
        lista.setTrackDefault(true);
    }
    Printer *p = lista.current();
    // With no printer there is nothing to align, and the settings stay as they are stored.
    if (!p)
        return;
    if (p->orientation() != d->ajustes.Orientacao)
        p->setOrientation(d->ajustes.Orientacao);
    // With `UsarPapelAtual`, the printer is the source of the paper code. Otherwise the report's
    // paper code is pushed to the printer.
    if (d->ajustes.UsarPapelAtual)
        d->ajustes.Pagina = TPaginas(p->paperSize());
    else if (p->paperSize() != d->ajustes.Pagina)
        p->setPaperSize(d->ajustes.Pagina);
}

// ---- Margins ----

double ReportMain::margemEsquerdaTwips() const
{
    const Printer *p = impressora();
    const AjustesRelatorio &a = d->ajustes;
    // The effective margin is the larger of the stored margin and the printer's unprintable
    // border: a stored 200 twips with a 360-twip border gives 360. `PaginaReal`, or having no
    // printer, keeps the stored margin as it is.
    return a.PaginaReal || !p ? a.MargemEsquerda : std::max(a.MargemEsquerda, p->borderLeft());
}

double ReportMain::margemDireitaTwips() const
{
    const Printer *p = impressora();
    const AjustesRelatorio &a = d->ajustes;
    return a.PaginaReal || !p ? a.MargemDireita : std::max(a.MargemDireita, p->borderRight());
}

double ReportMain::margemSuperiorTwips() const
{
    const Printer *p = impressora();
    const AjustesRelatorio &a = d->ajustes;
    return a.PaginaReal || !p ? a.MargemSuperior : std::max(a.MargemSuperior, p->borderTop());
}

double ReportMain::margemInferiorTwips() const
{
    const Printer *p = impressora();
    const AjustesRelatorio &a = d->ajustes;
    return a.PaginaReal || !p ? a.MargemInferior : std::max(a.MargemInferior, p->borderBottom());
}

double ReportMain::MargemEsquerda() const { return converteDe(margemEsquerdaTwips(), true); }
double ReportMain::MargemDireita() const { return converteDe(margemDireitaTwips(), true); }
double ReportMain::MargemSuperior() const { return converteDe(margemSuperiorTwips(), false); }
double ReportMain::MargemInferior() const { return converteDe(margemInferiorTwips(), false); }
// The stored margins, in the report's unit, used when saving. They can be smaller than what the
// public getters report.
double ReportMain::margemEsquerdaGravada() const { return converteDe(d->ajustes.MargemEsquerda, true); }
double ReportMain::margemDireitaGravada() const { return converteDe(d->ajustes.MargemDireita, true); }
double ReportMain::margemSuperiorGravada() const { return converteDe(d->ajustes.MargemSuperior, false); }
double ReportMain::margemInferiorGravada() const { return converteDe(d->ajustes.MargemInferior, false); }

// Shared by the four margin setters. It writes the stored margin, not the effective one, and
// ignores NaN and infinity.
void ReportMain::setMargem(double &margemTwips, double valor, bool horizontal, std::int32_t dispid)
{
    if (bloqueado(dispid) || !std::isfinite(valor))
        return;
    margemTwips = converteParaTwips(valor, horizontal);
    atualizaSecoes();
}

void ReportMain::setMargemInferior(double v) { setMargem(d->ajustes.MargemInferior, v, false, DispMargemInferior); }
void ReportMain::setMargemSuperior(double v) { setMargem(d->ajustes.MargemSuperior, v, false, DispMargemSuperior); }
void ReportMain::setMargemDireita(double v) { setMargem(d->ajustes.MargemDireita, v, true, DispMargemDireita); }
void ReportMain::setMargemEsquerda(double v) { setMargem(d->ajustes.MargemEsquerda, v, true, DispMargemEsquerda); }

// ---- Unit and ruler ----

void ReportMain::setEscala(TScala valor)
{
    // Lengths are kept in twips: a new unit only changes how they are shown.
    if (d->rodando || !EscalaValida(valor))
        return;
    // The unit is also pushed to the form, so the form's controls show their lengths in the new
    // unit.
    d->escala = valor;
    if (Formulario *f = formulario())
        f->setEscala(valor);
    // Each length whose shown value depends on the unit is marked changed. The paper size is
    // marked only for `pagUsuario`, the only case in which it is stored.
    for (const char *nome : {"Divisao", "MargemEsquerda", "MargemDireita", "MargemSuperior", "MargemInferior"})
        marcaAlterado(QString::fromLatin1(nome));
    if (d->ajustes.Pagina == pagUsuario) {
        marcaAlterado(QStringLiteral("LarguraPapel"));
        marcaAlterado(QStringLiteral("AlturaPapel"));
    }
    marcaAlterado(QStringLiteral("Escala"));
    atualizaSecoes();
}

void ReportMain::setRegua(bool valor)
{
    // Not checked by `bloqueado`: the ruler can be toggled even during a run.
    d->regua = valor;
    atualizaSecoes();
}

float ReportMain::Divisao() const
{
    // Stored in twips and shown in the report's unit, measured along the horizontal axis.
    return DeTwips(d->divisao, d->escala, true);
}

void ReportMain::setDivisao(float valor)
{
    if (!std::isfinite(valor))
        return;
    // A negative spacing is stored as 0.
    d->divisao = valor < 0 ? 0 : converteParaTwips(valor, true);
    atualizaSecoes();
}

// ---- Other settings ----

void ReportMain::setCopias(std::int16_t valor)
{
    // A zero or negative copy count is stored as 1.
    if (!bloqueado(DispCopias))
        d->ajustes.Copias = valor <= 0 ? 1 : valor;
}

void ReportMain::setTitulo(QString valor)
{
    d->ajustes.Titulo = valor;
}

void ReportMain::setTipoColunas(TTipoColuna valor)
{
    if (!bloqueado(DispTipoColunas))
        d->ajustes.TipoColunas = valor;
}

void ReportMain::setNumeroColunas(std::uint8_t valor)
{
    if (bloqueado(DispNumeroColunas))
        return;
    d->ajustes.NumeroColunas = valor;
    atualizaSecoes();
}

void ReportMain::setPaginaReal(bool valor)
{
    if (bloqueado(DispPaginaReal))
        return;
    // `PaginaReal` decides whether margins are widened to the printer's borders, so all four shown
    // margins may change.
    d->ajustes.PaginaReal = valor;
    for (const char *nome : {"MargemEsquerda", "MargemDireita", "MargemSuperior", "MargemInferior"})
        marcaAlterado(QString::fromLatin1(nome));
    atualizaSecoes();
}

void ReportMain::setNumeroRegistros(std::int32_t valor)
{
    // During a run, a positive count goes straight to the engine and the stored setting is left
    // alone. Outside a run, a negative count is ignored.
    if (d->rodando) {
        if (valor > 0 && d->motor)
            d->motor->setNumeroRegistros(valor);
        return;
    }
    if (valor >= 0)
        d->ajustes.NumeroRegistros = valor;
}

void ReportMain::setPaginaFinal(std::int32_t valor)
{
    if (bloqueado(DispPaginaFinal))
        return;
    // 0 means "to the last page" and is kept as such even after a first page was set.
    valor = std::max<std::int32_t>(valor, 0);
    // The last page is raised to the first page, so a first page of 5 with a last page of 3 gives
    // a last page of 5. A value or first page of 0 skips this step.
    if (valor != 0 && d->ajustes.PaginaInicial != 0 && valor < d->ajustes.PaginaInicial)
        valor = d->ajustes.PaginaInicial;
    d->ajustes.PaginaFinal = valor;
}

void ReportMain::setPaginaInicial(std::int32_t valor)
{
    if (bloqueado(DispPaginaInicial))
        return;
    valor = std::max<std::int32_t>(valor, 0);
    // The first page is lowered to a nonzero last page, so a last page of 4 with a first page of 9
    // gives a first page of 4. A first page of 0 is always kept.
    if (d->ajustes.PaginaFinal != 0 && valor > d->ajustes.PaginaFinal)
        valor = d->ajustes.PaginaFinal;
    d->ajustes.PaginaInicial = valor;
}

// Each of these stores its value only when not locked by a run. None of them touches the printer
// or the sections.
void ReportMain::setVisualizar(bool v) { if (!bloqueado(DispVisualizar)) d->ajustes.Visualizar = v; }
void ReportMain::setSalvar(bool v) { if (!bloqueado(DispSalvar)) d->ajustes.Salvar = v; }
void ReportMain::setImprimir(bool v) { if (!bloqueado(DispImprimir)) d->ajustes.Imprimir = v; }
void ReportMain::setHTMLUnico(bool v) { if (!bloqueado(DispHTMLUnico)) d->ajustes.HTMLUnico = v; }
void ReportMain::setResolucao(TResolucao v) { if (!bloqueado(DispResolucao)) d->ajustes.Resolucao = v; }
void ReportMain::setOrigemPapel(TOrigemPapel v) { if (!bloqueado(DispOrigemPapel)) d->ajustes.OrigemPapel = v; }
void ReportMain::setCores(TCores v) { if (!bloqueado(DispCores)) d->ajustes.Cores = v; }
void ReportMain::setDuplex(TDuplex v) { if (!bloqueado(DispDuplex)) d->ajustes.Duplex = v; }
void ReportMain::setSelecionarImpressora(bool v)
{
    if (!bloqueado(DispSelecionarImpressora))
        d->selecionarImpressora = v;
}

void ReportMain::setModoSilencioso(bool valor)
{
    if (bloqueado(DispModoSilencioso))
        return;
    d->ajustes.ModoSilencioso = valor;
    // Silent mode turns preview off. Clearing silent mode does not turn preview back on.
    if (valor) {
        d->ajustes.Visualizar = false;
        marcaAlterado(QStringLiteral("Visualizar"));
    }
}

void ReportMain::setLimiteCopias(std::int16_t valor)
{
    // Locked by `EmAndamento` rather than `bloqueado`, so it ignores any value while a run is
    // active. A negative limit becomes 0.
    if (!EmAndamento())
        d->ajustes.LimiteCopias = std::max<std::int16_t>(valor, 0);
}

void ReportMain::setNomeArquivo(QString valor)
{
    if (bloqueado(DispNomeArquivo))
        return;
    // "/" stays the separator; characters not allowed in a file name are replaced in the name.
    d->ajustes.NomeArquivo = valor.isEmpty() ? QString() : NomeCompleto(valor);
}

// ---- Raw stores from a report form ----

void ReportMain::carregaEscala(TScala v) { if (EscalaValida(v)) d->escala = v; }
// The raw stores do no lock check, make no printer call and do no refresh. Lengths are converted
// with the unit in effect when they are read, which is why `Escala` comes first in the table.
void ReportMain::carregaMargemInferior(double v) { d->ajustes.MargemInferior = converteParaTwips(v, false); }
void ReportMain::carregaMargemSuperior(double v) { d->ajustes.MargemSuperior = converteParaTwips(v, false); }
void ReportMain::carregaMargemDireita(double v) { d->ajustes.MargemDireita = converteParaTwips(v, true); }
void ReportMain::carregaMargemEsquerda(double v) { d->ajustes.MargemEsquerda = converteParaTwips(v, true); }
void ReportMain::carregaDivisao(float v) { d->divisao = v < 0 ? 0 : converteParaTwips(v, true); }
void ReportMain::carregaLarguraPapel(double v) { d->ajustes.LarguraPapel = converteParaTwips(v, true); }
void ReportMain::carregaAlturaPapel(double v) { d->ajustes.AlturaPapel = converteParaTwips(v, false); }
// Invalid paper codes and orientations are dropped, and the value already held is kept.
void ReportMain::carregaPagina(TPaginas v)
{
    if (v == pagUsuario || !paperSizeTwips(v).isEmpty())
        d->ajustes.Pagina = v;
}
void ReportMain::carregaOrientacao(TOrientacao v)
{
    if (v == oriRetrato || v == oriPaisagem)
        d->ajustes.Orientacao = v;
}
// A copy count below 1 becomes 1, as in `setCopias`.
void ReportMain::carregaCopias(std::int16_t v) { d->ajustes.Copias = v <= 0 ? 1 : v; }
void ReportMain::carregaModoSilencioso(bool v) { d->ajustes.ModoSilencioso = v; }
void ReportMain::carregaPaginaInicial(std::int32_t v) { d->ajustes.PaginaInicial = std::max<std::int32_t>(v, 0); }
void ReportMain::carregaPaginaFinal(std::int32_t v) { d->ajustes.PaginaFinal = std::max<std::int32_t>(v, 0); }
void ReportMain::carregaNomeImpressora(QString v) { d->ajustes.NomeImpressora = v; }
void ReportMain::carregaUsarPapelAtual(bool v) { d->ajustes.UsarPapelAtual = v; }

// To run after the raw stores. It pushes the loaded unit to the form, syncs the printer with the
// loaded paper and orientation, and then redraws the sections.
void ReportMain::aposCarregar()
{
    if (Formulario *f = formulario())
        f->setEscala(d->escala);
    aplicaImpressora();
    atualizaSecoes();
}

// ---- Sections ----

QList<ReportSection *> ReportMain::secoes() const
{
    // Every `ReportSection` among the form's controls, in the form's order. The list is empty when
    // there is no form.
    QList<ReportSection *> lista;
    if (const Formulario *f = formulario()) {
        for (Controle *c : f->controles()) {
            if (auto *s = qobject_cast<ReportSection *>(c))
                lista.append(s);
        }
    }
    return lista;
}

// Redraws every section. Every setter that changes paper, margins, unit, ruler, spacing or columns
// ends here.
void ReportMain::atualizaSecoes()
{
    for (ReportSection *s : secoes())
        s->Refresh();
}

void ReportMain::MostraSecoes()
{
    // Section tables: one slot per kind, group headers by ascending and footers by
    // descending `Ordem`.
    ReportSection *porTipo[9] = {};
    QList<ReportSection *> cabecalhos;
    QList<ReportSection *> rodapes;
    for (ReportSection *s : secoes()) {
        // Sections of kind `secNone`, and kinds that fail `ValorValido`, take no part in the
        // order.
        if (s->Tipo() == secNone || !ValorValido(s->Tipo()))
            continue;
        if (s->Tipo() == secCabecalhoGrupo)
            cabecalhos.append(s);
        else if (s->Tipo() == secRodapeGrupo)
            rodapes.append(s);
        porTipo[s->Tipo()] = s;
    }
    // A stable sort, so sections with equal `Ordem` keep the form's order.
    std::stable_sort(cabecalhos.begin(), cabecalhos.end(), [](auto *a, auto *b) { return a->Ordem() < b->Ordem(); });
    std::stable_sort(rodapes.begin(), rodapes.end(), [](auto *a, auto *b) { return a->Ordem() > b->Ordem(); });

    QList<ReportSection *> ordem;
    // The target order is kinds 1 and 2, then the group headers, the detail, the group footers,
    // and finally kinds 6, 7 and 8.
    for (int tipo : {1, 2}) {
        if (porTipo[tipo])
            ordem.append(porTipo[tipo]);
    }
    ordem += cabecalhos;
    if (porTipo[secDetalhe])
        ordem.append(porTipo[secDetalhe]);
    ordem += rodapes;
    for (int tipo : {6, 7, 8}) {
        if (porTipo[tipo])
            ordem.append(porTipo[tipo]);
    }
    // If `Top` strictly increases along the target order, the sections are already stacked and
    // nothing is moved.
    bool emOrdem = true;
    for (int i = 1; i < ordem.size() && emOrdem; ++i)
        emOrdem = ordem[i]->Top() > ordem[i - 1]->Top();
    Formulario *f = formulario();
    if (!emOrdem && f) {
        // Walked from last to first, so the first section of the order is the last one passed to
        // `paraOTopo`.
        for (auto it = ordem.crbegin(); it != ordem.crend(); ++it) {
            ReportSection *s = *it;
            // A detail laid out in more than one column that is not docked with `Align` 1 only has
            // its `Top` set to 0 and is not passed to `paraOTopo`.
            const bool detalheEmColunas = s->Tipo() == secDetalhe && d->ajustes.NumeroColunas > 1 && s->Align() != 1;
            if (detalheEmColunas) {
                s->setTop(0);
                continue;
            }
            if (s->Align() != 1)
                s->setAlign(1);
            f->paraOTopo(s);
        }
    }
    atualizaSecoes();
}

// ---- Run ----

std::int32_t ReportMain::LinguaInterface() const
{
    // Reads the three letters after "lng=" in the lowercased `Tag`. A `Tag` of "x;LNG=ENG" gives
    // 1. A missing or unknown code gives 0, the index of the first code.
    const QString tag = Tag().toLower();
    const int i = tag.indexOf(QLatin1String("lng="));
    if (i >= 0) {
        static const QStringList codigos = {QStringLiteral("por"), QStringLiteral("eng"), QStringLiteral("esp"),
                                            QStringLiteral("fra")};
        const int lingua = int(codigos.indexOf(tag.mid(i + 4, 3)));
        if (lingua >= 0)
            return lingua;
    }
    return 0;
}

void ReportMain::Ativar()
{
    // Does nothing at design time.
    if (!modoExecucao())
        return;
    if (EmAndamento()) {
        // A second call during a run is reported through the `Erro` event, not thrown.
        eventos().Erro(ErroEmAndamento);
        return;
    }
    // Lengths are in twips already; for the run the interface shows twips too.
    const TScala escalaAnterior = d->escala;
    d->escala = scmTwips;
    if (Formulario *f = formulario())
        f->setEscala(scmTwips);
    // Set before anything that can throw, so `bloqueado` already locks members for the engine and
    // `setNumeroRegistros` forwards to it.
    d->rodando = true;
    d->mensagemSaida.clear();
    // The system default printer cannot change under a run: asked once, not at every page.
    const PrinterSnapshot leitura;
    try {
        if (printers().count() <= 0)
            throw rt::Error(ErroSemImpressora);
        // When `NumeroRegistros` is 0 and a recordset is attached, the recordset must not be
        // forward-only and must have records.
        if (d->ajustes.NumeroRegistros == 0 && d->recordset.IObject()) {
            if (d->recordset.ForwardOnly())
                throw rt::Error(ErroSomenteAvanco);
            if (d->recordset.RecordCount() == 0)
                throw rt::Error(ErroSemRegistros);
        }
        // A nonblank title, cut to 40 characters, becomes the application's display name.
        if (const QString titulo = d->ajustes.Titulo.trimmed(); !titulo.isEmpty())
            QGuiApplication::setApplicationDisplayName(titulo.left(40));
        // With no registered factory, or with a factory that returns null, the run ends with no
        // error reported.
        if (const FabricaMotor &criar = MotorRegistrado()) {
            d->motor = criar();
            if (d->motor)
                d->motor->executa(*this);
        }
    } catch (...) {
        // Every exception, of any type, is turned into a number by `rt::errorNumber` and reported
        // through `Erro`, so nothing escapes `Ativar`.
        eventos().Erro(rt::errorNumber(std::current_exception()));
    }
    // This cleanup runs after success and failure alike: the engine is freed, the lock is
    // released, and the previous unit is restored in the control and the form.
    d->motor.reset();
    d->rodando = false;
    d->escala = escalaAnterior;
    if (Formulario *f = formulario())
        f->setEscala(escalaAnterior);
}

// ---- Design view ----

void ReportMain::setWidth(double) { Controle::setWidth(kTamanhoIcone); }
// Whatever size is asked, the control keeps the icon size.
void ReportMain::setHeight(double) { Controle::setHeight(kTamanhoIcone); }

void ReportMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    // The gray face of the icon. The light and dark lines below form its frame.
    p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    // Raised three-dimensional frame.
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // A page with lines of text.
    const QRect pagina = r.adjusted(8, 5, -8, -5);
    p.fillRect(pagina, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(pagina.adjusted(0, 0, -1, -1));
    p.setPen(QColor(0x00, 0x00, 0x80));
    // Text lines are drawn every 4 pixels and kept 3 pixels in from the page's sides.
    for (int y = pagina.top() + 4; y < pagina.bottom() - 2; y += 4)
        p.drawLine(pagina.left() + 3, y, pagina.right() - 3, y);
}

} // namespace pgx
