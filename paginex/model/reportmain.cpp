#include "paginex/model/reportmain.h"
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

FabricaMotor &fabrica()
{
    static FabricaMotor f;
    return f;
}

EventosReportMain &semEventos()
{
    static EventosReportMain nenhum;
    return nenhum;
}

using M = ReportMain;

} // namespace

void RegistraMotor(FabricaMotor f)
{
    fabrica() = std::move(f);
}

const FabricaMotor &MotorRegistrado()
{
    return fabrica();
}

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
                QObject *objeto = v.type() == rt::Variant::Object ? v.toObject() : nullptr;
                auto *fonte = dynamic_cast<FonteRegistros *>(objeto);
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
    : Controle(parent)
{
    setGeometria(0, 0, kTamanhoIcone, kTamanhoIcone);
    if (Formulario *f = formulario())
        f->setEscala(m_escala);
    // A new control stops following the system default once and takes the printer's paper.
    printers().setTrackDefault(false);
    aplicaImpressora();
}

ReportMain::~ReportMain() = default;

EventosReportMain &ReportMain::eventos()
{
    return m_eventos ? *m_eventos : semEventos();
}

bool ReportMain::bloqueado(std::int32_t dispid) const
{
    return m_rodando && tabela().noRun(dispid);
}

Printer *ReportMain::impressora() const
{
    return printers().current();
}

double ReportMain::converteDe(double twips, bool horizontal) const
{
    return DeTwips(twips, m_escala, horizontal);
}

double ReportMain::converteParaTwips(double valor, bool horizontal) const
{
    return ParaTwips(valor, m_escala, horizontal);
}

// ---- Read-only state ----

bool ReportMain::EmAndamento() const
{
    return m_rodando && modoExecucao();
}

std::int32_t ReportMain::PaginaAtual() const
{
    return m_rodando && m_motor && modoExecucao() ? m_motor->paginaAtual() : 0;
}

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
    if (!modoExecucao() || m_rodando)
        return;
    m_recordset.setIObject(std::move(recordset));
}

// ---- Paper ----

double ReportMain::larguraPapelTwips() const
{
    if (m_pagina == pagUsuario)
        return m_larguraPapel;
    const Printer *p = impressora();
    return p ? p->width() : 0;
}

double ReportMain::alturaPapelTwips() const
{
    if (m_pagina == pagUsuario)
        return m_alturaPapel;
    const Printer *p = impressora();
    return p ? p->height() : 0;
}

double ReportMain::LarguraPapel() const { return converteDe(larguraPapelTwips(), true); }
double ReportMain::AlturaPapel() const { return converteDe(alturaPapelTwips(), false); }
double ReportMain::larguraPapelGravada() const { return converteDe(m_larguraPapel, true); }
double ReportMain::alturaPapelGravada() const { return converteDe(m_alturaPapel, false); }

void ReportMain::setLarguraPapel(double valor)
{
    if (m_pagina != pagUsuario || bloqueado(DispLarguraPapel) || !std::isfinite(valor))
        return;
    const double twips = std::round(converteParaTwips(valor, true));
    Printer *p = impressora();
    if (!p || !p->setWidth(twips))
        return;
    m_larguraPapel = twips;
    atualizaSecoes();
}

void ReportMain::setAlturaPapel(double valor)
{
    if (m_pagina != pagUsuario || bloqueado(DispAlturaPapel) || !std::isfinite(valor))
        return;
    const double twips = std::round(converteParaTwips(valor, false));
    Printer *p = impressora();
    if (!p || !p->setHeight(twips))
        return;
    m_alturaPapel = twips;
    atualizaSecoes();
}

void ReportMain::setUsarPapelAtual(bool valor)
{
    if (bloqueado(DispUsarPapelAtual))
        return;
    m_usarPapelAtual = valor;
    aplicaImpressora();
    atualizaSecoes();
}

void ReportMain::setPagina(TPaginas valor)
{
    if (m_rodando || m_usarPapelAtual)
        return;
    if (valor != pagUsuario && paperSizeTwips(valor).isEmpty())
        return;  // not a paper code
    m_pagina = valor;
    if (Printer *p = impressora())
        p->setPaperSize(valor);
    atualizaSecoes();
}

void ReportMain::setOrientacao(TOrientacao valor)
{
    if (bloqueado(DispOrientacao) || (valor != oriRetrato && valor != oriPaisagem))
        return;
    m_orientacao = valor;
    if (Printer *p = impressora())
        p->setOrientation(valor);
    atualizaSecoes();
}

void ReportMain::setNomeImpressora(QString valor)
{
    if (bloqueado(DispNomeImpressora))
        return;
    m_nomeImpressora = valor;
    aplicaImpressora();
    atualizaSecoes();
    marcaAlterado(QStringLiteral("NomeImpressora"));
}

void ReportMain::devolveAjustes(const AjustesDevolvidos &a)
{
    m_pagina = a.Pagina;
    m_orientacao = a.Orientacao;
    m_copias = a.Copias;
    m_usarPapelAtual = a.UsarPapelAtual;
    if (a.Pagina == pagUsuario) {
        m_larguraPapel = a.LarguraPapel;
        m_alturaPapel = a.AlturaPapel;
    }
    m_nomeImpressora = a.NomeImpressora;
    m_paginaInicial = a.PaginaInicial;
    m_paginaFinal = a.PaginaFinal;
    m_nomeArquivo = a.NomeArquivo;
    m_cores = a.Cores;
    m_origemPapel = a.OrigemPapel;
    m_resolucao = a.Resolucao;
    m_mensagemSaida = a.MensagemSaida;
    aplicaImpressora();
}

void ReportMain::aplicaImpressora()
{
    Printers &lista = printers();
    const int indice = m_nomeImpressora.isEmpty() ? -1 : lista.find(m_nomeImpressora);
    if (indice >= 0) {
        lista.setTrackDefault(false);
        lista.select(indice);
    } else {
        lista.setTrackDefault(true);
    }
    Printer *p = lista.current();
    if (!p)
        return;
    if (p->orientation() != m_orientacao)
        p->setOrientation(m_orientacao);
    if (m_usarPapelAtual)
        m_pagina = TPaginas(p->paperSize());
    else if (p->paperSize() != m_pagina)
        p->setPaperSize(m_pagina);
}

// ---- Margins ----

double ReportMain::margemEsquerdaTwips() const
{
    const Printer *p = impressora();
    return m_paginaReal || !p ? m_margemEsquerda : std::max(m_margemEsquerda, p->borderLeft());
}

double ReportMain::margemDireitaTwips() const
{
    const Printer *p = impressora();
    return m_paginaReal || !p ? m_margemDireita : std::max(m_margemDireita, p->borderRight());
}

double ReportMain::margemSuperiorTwips() const
{
    const Printer *p = impressora();
    return m_paginaReal || !p ? m_margemSuperior : std::max(m_margemSuperior, p->borderTop());
}

double ReportMain::margemInferiorTwips() const
{
    const Printer *p = impressora();
    return m_paginaReal || !p ? m_margemInferior : std::max(m_margemInferior, p->borderBottom());
}

double ReportMain::MargemEsquerda() const { return converteDe(margemEsquerdaTwips(), true); }
double ReportMain::MargemDireita() const { return converteDe(margemDireitaTwips(), true); }
double ReportMain::MargemSuperior() const { return converteDe(margemSuperiorTwips(), false); }
double ReportMain::MargemInferior() const { return converteDe(margemInferiorTwips(), false); }
double ReportMain::margemEsquerdaGravada() const { return converteDe(m_margemEsquerda, true); }
double ReportMain::margemDireitaGravada() const { return converteDe(m_margemDireita, true); }
double ReportMain::margemSuperiorGravada() const { return converteDe(m_margemSuperior, false); }
double ReportMain::margemInferiorGravada() const { return converteDe(m_margemInferior, false); }

void ReportMain::setMargem(double &margemTwips, double valor, bool horizontal, std::int32_t dispid)
{
    if (bloqueado(dispid) || !std::isfinite(valor))
        return;
    margemTwips = converteParaTwips(valor, horizontal);
    atualizaSecoes();
}

void ReportMain::setMargemInferior(double v) { setMargem(m_margemInferior, v, false, DispMargemInferior); }
void ReportMain::setMargemSuperior(double v) { setMargem(m_margemSuperior, v, false, DispMargemSuperior); }
void ReportMain::setMargemDireita(double v) { setMargem(m_margemDireita, v, true, DispMargemDireita); }
void ReportMain::setMargemEsquerda(double v) { setMargem(m_margemEsquerda, v, true, DispMargemEsquerda); }

// ---- Unit and ruler ----

void ReportMain::setEscala(TScala valor)
{
    // Lengths are kept in twips: a new unit only changes how they are shown.
    if (m_rodando || !EscalaValida(valor))
        return;
    m_escala = valor;
    if (Formulario *f = formulario())
        f->setEscala(valor);
    for (const char *nome : {"Divisao", "MargemEsquerda", "MargemDireita", "MargemSuperior", "MargemInferior"})
        marcaAlterado(QString::fromLatin1(nome));
    if (m_pagina == pagUsuario) {
        marcaAlterado(QStringLiteral("LarguraPapel"));
        marcaAlterado(QStringLiteral("AlturaPapel"));
    }
    marcaAlterado(QStringLiteral("Escala"));
    atualizaSecoes();
}

void ReportMain::setRegua(bool valor)
{
    m_regua = valor;
    atualizaSecoes();
}

float ReportMain::Divisao() const
{
    return DeTwips(m_divisao, m_escala, true);
}

void ReportMain::setDivisao(float valor)
{
    if (!std::isfinite(valor))
        return;
    m_divisao = valor < 0 ? 0 : converteParaTwips(valor, true);
    atualizaSecoes();
}

// ---- Other settings ----

void ReportMain::setCopias(std::int16_t valor)
{
    if (!bloqueado(DispCopias))
        m_copias = valor <= 0 ? 1 : valor;
}

void ReportMain::setTitulo(QString valor)
{
    m_titulo = valor;
}

void ReportMain::setTipoColunas(TTipoColuna valor)
{
    if (!bloqueado(DispTipoColunas))
        m_tipoColunas = valor;
}

void ReportMain::setNumeroColunas(std::uint8_t valor)
{
    if (bloqueado(DispNumeroColunas))
        return;
    m_numeroColunas = valor;
    atualizaSecoes();
}

void ReportMain::setPaginaReal(bool valor)
{
    if (bloqueado(DispPaginaReal))
        return;
    m_paginaReal = valor;
    for (const char *nome : {"MargemEsquerda", "MargemDireita", "MargemSuperior", "MargemInferior"})
        marcaAlterado(QString::fromLatin1(nome));
    atualizaSecoes();
}

void ReportMain::setNumeroRegistros(std::int32_t valor)
{
    if (m_rodando) {
        if (valor > 0 && m_motor)
            m_motor->setNumeroRegistros(valor);
        return;
    }
    if (valor >= 0)
        m_numeroRegistros = valor;
}

void ReportMain::setPaginaFinal(std::int32_t valor)
{
    if (bloqueado(DispPaginaFinal))
        return;
    // 0 means "to the last page" and is kept as such even after a first page was set.
    valor = std::max<std::int32_t>(valor, 0);
    if (valor != 0 && m_paginaInicial != 0 && valor < m_paginaInicial)
        valor = m_paginaInicial;
    m_paginaFinal = valor;
}

void ReportMain::setPaginaInicial(std::int32_t valor)
{
    if (bloqueado(DispPaginaInicial))
        return;
    valor = std::max<std::int32_t>(valor, 0);
    if (m_paginaFinal != 0 && valor > m_paginaFinal)
        valor = m_paginaFinal;
    m_paginaInicial = valor;
}

void ReportMain::setVisualizar(bool v) { if (!bloqueado(DispVisualizar)) m_visualizar = v; }
void ReportMain::setSalvar(bool v) { if (!bloqueado(DispSalvar)) m_salvar = v; }
void ReportMain::setImprimir(bool v) { if (!bloqueado(DispImprimir)) m_imprimir = v; }
void ReportMain::setHTMLUnico(bool v) { if (!bloqueado(DispHTMLUnico)) m_htmlUnico = v; }
void ReportMain::setResolucao(TResolucao v) { if (!bloqueado(DispResolucao)) m_resolucao = v; }
void ReportMain::setOrigemPapel(TOrigemPapel v) { if (!bloqueado(DispOrigemPapel)) m_origemPapel = v; }
void ReportMain::setCores(TCores v) { if (!bloqueado(DispCores)) m_cores = v; }
void ReportMain::setDuplex(TDuplex v) { if (!bloqueado(DispDuplex)) m_duplex = v; }
void ReportMain::setSelecionarImpressora(bool v) { if (!bloqueado(DispSelecionarImpressora)) m_selecionarImpressora = v; }

void ReportMain::setModoSilencioso(bool valor)
{
    if (bloqueado(DispModoSilencioso))
        return;
    m_modoSilencioso = valor;
    if (valor) {
        m_visualizar = false;
        marcaAlterado(QStringLiteral("Visualizar"));
    }
}

void ReportMain::setLimiteCopias(std::int16_t valor)
{
    if (!EmAndamento())
        m_limiteCopias = std::max<std::int16_t>(valor, 0);
}

void ReportMain::setNomeArquivo(QString valor)
{
    if (bloqueado(DispNomeArquivo))
        return;
    // "/" stays the separator; characters not allowed in a file name are replaced in the name.
    m_nomeArquivo = valor.isEmpty() ? QString() : NomeCompleto(valor);
}

// ---- Raw stores from a report form ----

void ReportMain::carregaEscala(TScala v) { if (EscalaValida(v)) m_escala = v; }
void ReportMain::carregaMargemInferior(double v) { m_margemInferior = converteParaTwips(v, false); }
void ReportMain::carregaMargemSuperior(double v) { m_margemSuperior = converteParaTwips(v, false); }
void ReportMain::carregaMargemDireita(double v) { m_margemDireita = converteParaTwips(v, true); }
void ReportMain::carregaMargemEsquerda(double v) { m_margemEsquerda = converteParaTwips(v, true); }
void ReportMain::carregaDivisao(float v) { m_divisao = v < 0 ? 0 : converteParaTwips(v, true); }
void ReportMain::carregaLarguraPapel(double v) { m_larguraPapel = converteParaTwips(v, true); }
void ReportMain::carregaAlturaPapel(double v) { m_alturaPapel = converteParaTwips(v, false); }
void ReportMain::carregaPagina(TPaginas v) { if (v == pagUsuario || !paperSizeTwips(v).isEmpty()) m_pagina = v; }
void ReportMain::carregaOrientacao(TOrientacao v) { if (v == oriRetrato || v == oriPaisagem) m_orientacao = v; }
void ReportMain::carregaCopias(std::int16_t v) { m_copias = v <= 0 ? 1 : v; }
void ReportMain::carregaModoSilencioso(bool v) { m_modoSilencioso = v; }
void ReportMain::carregaPaginaInicial(std::int32_t v) { m_paginaInicial = std::max<std::int32_t>(v, 0); }
void ReportMain::carregaPaginaFinal(std::int32_t v) { m_paginaFinal = std::max<std::int32_t>(v, 0); }
void ReportMain::carregaNomeImpressora(QString v) { m_nomeImpressora = v; }
void ReportMain::carregaUsarPapelAtual(bool v) { m_usarPapelAtual = v; }

void ReportMain::aposCarregar()
{
    if (Formulario *f = formulario())
        f->setEscala(m_escala);
    aplicaImpressora();
    atualizaSecoes();
}

// ---- Sections ----

QList<ReportSection *> ReportMain::secoes() const
{
    QList<ReportSection *> lista;
    if (const Formulario *f = formulario()) {
        for (Controle *c : f->controles()) {
            if (auto *s = qobject_cast<ReportSection *>(c))
                lista.append(s);
        }
    }
    return lista;
}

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
        if (s->Tipo() == secNone || !ValorValido(s->Tipo()))
            continue;
        if (s->Tipo() == secCabecalhoGrupo)
            cabecalhos.append(s);
        else if (s->Tipo() == secRodapeGrupo)
            rodapes.append(s);
        porTipo[s->Tipo()] = s;
    }
    std::stable_sort(cabecalhos.begin(), cabecalhos.end(), [](auto *a, auto *b) { return a->Ordem() < b->Ordem(); });
    std::stable_sort(rodapes.begin(), rodapes.end(), [](auto *a, auto *b) { return a->Ordem() > b->Ordem(); });

    QList<ReportSection *> ordem;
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
    bool emOrdem = true;
    for (int i = 1; i < ordem.size() && emOrdem; ++i)
        emOrdem = ordem[i]->Top() > ordem[i - 1]->Top();
    Formulario *f = formulario();
    if (!emOrdem && f) {
        for (auto it = ordem.crbegin(); it != ordem.crend(); ++it) {
            ReportSection *s = *it;
            const bool detalheEmColunas = s->Tipo() == secDetalhe && m_numeroColunas > 1 && s->Align() != 1;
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
    if (!modoExecucao())
        return;
    if (EmAndamento()) {
        eventos().Erro(ErroEmAndamento);
        return;
    }
    // Lengths are in twips already; for the run the interface shows twips too.
    const TScala escalaAnterior = m_escala;
    m_escala = scmTwips;
    if (Formulario *f = formulario())
        f->setEscala(scmTwips);
    m_rodando = true;
    m_mensagemSaida.clear();
    try {
        if (printers().count() <= 0)
            throw rt::Error(ErroSemImpressora);
        if (m_numeroRegistros == 0 && m_recordset.IObject()) {
            if (m_recordset.ForwardOnly())
                throw rt::Error(ErroSomenteAvanco);
            if (m_recordset.RecordCount() == 0)
                throw rt::Error(ErroSemRegistros);
        }
        if (const QString titulo = m_titulo.trimmed(); !titulo.isEmpty())
            QGuiApplication::setApplicationDisplayName(titulo.left(40));
        if (const FabricaMotor &criar = MotorRegistrado()) {
            m_motor = criar();
            if (m_motor)
                m_motor->executa(*this);
        }
    } catch (...) {
        eventos().Erro(rt::errorNumber(std::current_exception()));
    }
    m_motor.reset();
    m_rodando = false;
    m_escala = escalaAnterior;
    if (Formulario *f = formulario())
        f->setEscala(escalaAnterior);
}

// ---- Design view ----

void ReportMain::setWidth(double) { Controle::setWidth(kTamanhoIcone); }
void ReportMain::setHeight(double) { Controle::setHeight(kTamanhoIcone); }

void ReportMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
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
    for (int y = pagina.top() + 4; y < pagina.bottom() - 2; y += 4)
        p.drawLine(pagina.left() + 3, y, pagina.right() - 3, y);
}

} // namespace pgx
