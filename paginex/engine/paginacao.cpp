/*
 * Lays the report's sections out onto pages. dispoeRelatorio prints the title and then repeats
 * page header, record loop and page footer until the data ends, raising section events and having
 * DesenhoItens draw each section at the current position. The methods share the body position m_y,
 * the column state m_x, m_coluna, m_alturaLinha and m_fundoColunas, the body bottom m_limiteCorpo,
 * m_paginaVazia, and the record flags m_impresso, m_invalido and m_pulaValidacao. These flags let
 * a record that did not fit be tried again without being validated again. prepara and medePagina
 * must run first, since the layout reads the margins and paper size they compute.
 */
#include "paginex/engine/paginacao_p.h"

#include "paginex/engine/coletarelatorio_p.h"
#include "paginex/engine/desenhoitens_p.h"
#include "paginex/engine/pgxengine.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/platform/printer.h"

#include "runtime/rterror.h"

#include <algorithm>
#include <cmath>

namespace pgx {

void Paginacao::prepara()
{
    // Columns apply only with more than one column and a detail section whose Align is 0.
    m_colunasAtivas = m_motor.Ajustes.NumeroColunas > 1 && m_coleta.secao(secDetalhe).controle->Align() == 0;
    // Zeroed so that verificaAlturaPagina adds up the fixed heights again.
    m_alturaFixa = 0;
}

// ---- Geometry ----

bool Paginacao::medePagina(Printer *p)
{
    // With a printer, the paper is set and the borders come from its printable area. Without one,
    // there are no borders and the paper size comes from the settings.
    if (p) {
        aplicaPapel(*p);
        calculaMargens(*p);
    } else {
        m_bordaEsq = m_bordaSup = m_bordaDir = m_bordaInf = 0;
        m_larguraPapelRun = m_motor.Ajustes.LarguraPapel;
        m_alturaPapelRun = m_motor.Ajustes.AlturaPapel;
    }
    return verificaAlturaPagina();
}

void Paginacao::aplicaPapel(Printer &p)
{
    PgxEngine &e = m_motor;
    if (p.orientation() != e.Ajustes.Orientacao)
        p.setOrientation(e.Ajustes.Orientacao);
    // UsarPapelAtual keeps the printer's paper and copies its size into the settings. A user size
    // is pushed to the printer. A named paper is set on the printer, and its size is read back.
    if (e.Ajustes.UsarPapelAtual) {
        p.setPaperSize(p.paperSize());
        e.Ajustes.LarguraPapel = p.width();
        e.Ajustes.AlturaPapel = p.height();
    } else if (e.Ajustes.Pagina == pagUsuario) {
        if (p.width() != std::round(e.Ajustes.LarguraPapel))
            p.setWidth(std::round(e.Ajustes.LarguraPapel));
        if (p.height() != std::round(e.Ajustes.AlturaPapel))
            p.setHeight(std::round(e.Ajustes.AlturaPapel));
    } else {
        if (p.paperSize() != e.Ajustes.Pagina)
            p.setPaperSize(e.Ajustes.Pagina);
        e.Ajustes.LarguraPapel = p.width();
        e.Ajustes.AlturaPapel = p.height();
    }
}

void Paginacao::calculaMargens(Printer &p)
{
    // Unprintable borders in twips. The right and bottom borders are what the printable area and
    // the left or top border leave of the paper: width 12240, scaleWidth 11520 and left 360 give
    // right 360.
    m_bordaEsq = p.physicalOffsetX() * p.twipsPerPixelX();
    m_bordaSup = p.physicalOffsetY() * p.twipsPerPixelY();
    m_bordaDir = p.width() - (p.scaleWidth() + m_bordaEsq);
    m_bordaInf = p.height() - (p.scaleHeight() + m_bordaSup);
    m_larguraPapelRun = p.width();
    m_alturaPapelRun = p.height();
}

bool Paginacao::verificaAlturaPagina()
{
    const auto offset = [this](double margem, double borda) {
        // With PaginaReal the offset can be negative: margin 200 and border 360 give -160. Without
        // it, the offset is clamped to 0.
        return m_motor.Ajustes.PaginaReal ? margem - borda : (margem > borda ? margem - borda : 0.0);
    };
    m_offEsq = offset(m_motor.Ajustes.MargemEsquerda, m_bordaEsq);
    m_offDir = offset(m_motor.Ajustes.MargemDireita, m_bordaDir);
    m_offSup = offset(m_motor.Ajustes.MargemSuperior, m_bordaSup);
    m_offInf = offset(m_motor.Ajustes.MargemInferior, m_bordaInf);
    // Added up once per run: the title when it is shown and shares the first page, plus the page
    // header, page footer and detail. The page must hold all of them together.
    if (m_alturaFixa == 0) {
        const ReportSection *titulo = m_coleta.secao(secTitulo).controle;
        if (titulo && titulo->Mostrar() && !titulo->QuebraDepois())
            m_alturaFixa += titulo->Height();
        for (TSecao t : {secCabecalho, secRodape, secDetalhe}) {
            if (const ReportSection *s = m_coleta.secao(t).controle; s && s->Mostrar())
                m_alturaFixa += s->Height();
        }
    }
    const double corpo = m_alturaPapelRun - m_offSup - m_offInf - m_bordaSup - m_bordaInf;
    // A page without a body can hold nothing at all.
    return corpo > 0 && corpo - m_alturaFixa >= 0;
}

void Paginacao::margensDoArquivo(PgxFile &arquivo) const
{
    // The page file's margins are offset plus border, so they equal the set margins unless an
    // offset was clamped.
    arquivo.MLeft = m_offEsq + m_bordaEsq;
    arquivo.MRight = m_offDir + m_bordaDir;
    arquivo.MTop = m_offSup + m_bordaSup;
    arquivo.MBottom = m_offInf + m_bordaInf;
}

// ---- The report ----

bool Paginacao::dispoeRelatorio()
{
    // The body ends above the page footer, and fimPagina draws the footer at exactly this limit.
    m_limiteCorpo = m_alturaPapelRun - m_offSup - m_offInf - m_bordaSup - m_bordaInf;
    if (const ReportSection *r = m_coleta.secao(secRodape).controle; r && r->Mostrar())
        m_limiteCorpo -= r->Height();
    m_inicioPagina = 0;
    m_paginaVazia = true;
    // A title whose page turn is refused ends the layout without an error.
    if (!titulo())
        return true;

    m_impresso = m_invalido = m_pulaValidacao = false;
    m_forcado = false;
    // Each pass lays out one page: header, the Continua event, then records until a break, the end
    // or a cancel.
    for (;;) {
        cabecalhoPagina();
        bool cancelar = false;
        m_motor.eventos().Continua(cancelar);
        if (cancelar)
            return false;
        switch (lacoRegistros()) {
        case Saida::Cancelada:
            return false;
        case Saida::Quebra:
            // A page turn that returns false stops the layout. After a forced record, the page is
            // closed and then ErroAlturaPagina ends the run.
            if (!fimPagina())
                return true;
            if (m_forcado)
                throw rt::Error(ErroAlturaPagina);
            continue;
        case Saida::Final:
            fimDosDados();
            return true;
        }
    }
}

bool Paginacao::titulo()
{
    Secao &t = m_coleta.secao(secTitulo);
    if (!t.controle)
        return true;
    m_motor.eventos().IniciarSecao(secTitulo, 0);
    if (!t.controle->Mostrar())
        return true;
    // Alone at the top of the first page.
    t.altura = t.controle->Height();
    m_desenho.imprimeSecao(t, m_inicioPagina, 0);
    m_paginaVazia = false;
    if (t.controle->QuebraDepois())
        return novaPagina();
    m_inicioPagina += t.altura;
    return true;
}

bool Paginacao::fimDosDados()
{
    if (Secao &t = m_coleta.secao(secTotal); t.controle) {
        // Any partly filled column row is closed before the total, which then breaks to a new page
        // when asked to or when it does not fit.
        fechaLinha();
        const double h = ajustaAltura(t);
        m_motor.eventos().IniciarSecao(secTotal, 0);
        if (t.controle->Mostrar()) {
            if (t.controle->QuebraAntes() || m_y + h > m_limiteCorpo) {
                if (!quebraPagina())
                    return false;
            }
            m_desenho.imprimeSecao(t, m_y, 0);
            m_paginaVazia = false;
            m_y += h;
        }
    }
    Secao &s = m_coleta.secao(secSumario);
    const bool sumario = s.controle && s.controle->Mostrar();
    // The last page is closed before the summary, so the summary stands alone on its own page.
    if (!fimPagina())
        return false;
    if (sumario) {
        m_motor.eventos().IniciarSecao(secSumario, 0);
        s.altura = s.controle->Height();
        // The body's origin already stands at the top margin.
        m_desenho.imprimeSecao(s, 0, 0);
        return novaPagina();
    }
    return true;
}

// ---- Records ----

Paginacao::Saida Paginacao::lacoRegistros()
{
    EventosReportMain &eventos = m_motor.eventos();
    for (;;) {
        if (m_coleta.fimDados())
            return Saida::Final;
        // The record moves on only after the previous one was laid out or rejected; a record that
        // did not fit stays current. andamentoRegistro returning true means the run was cancelled.
        if (m_impresso || m_invalido) {
            m_coleta.proximoRegistro();
            if (m_motor.andamentoRegistro())
                return Saida::Cancelada;
        }
        m_invalido = false;
        // Skips ValidarRegistro for a record that has already been validated, either on a retry or
        // after the group check below.
        if (m_pulaValidacao) {
            m_pulaValidacao = false;
        } else if (!m_coleta.fimDados()) {
            bool cancelar = false;
            eventos.ValidarRegistro(m_invalido, cancelar);
            if (cancelar)
                return Saida::Cancelada;
        }
        // Suppression is on for each record; cabecalhosDeGrupo turns it off when a group starts,
        // so repeated values show again under a new header.
        m_desenho.setSuprimeRepetidos(true);
        if (m_invalido)
            continue;

        if (m_impresso) {
            // The record after one just laid out (and validated): its groups may break first.
            m_impresso = false;
            // For example: record 5 is printed, so the next pass moves to record 6, validates it,
            // and comes here. The group checks below compare record 6 with the current group
            // values. If a group breaks, its footers print before record 6's headers and detail on
            // the following pass.
            m_pulaValidacao = true;
        } else {
            if (!cabecalhosDeGrupo())
                return Saida::Cancelada;
            if (const std::optional<Saida> saida = detalhe())
                return *saida;
            // A hidden or printed detail goes straight on to the next record. A record that moved
            // to another column without printing falls through to the checks and is tried again on
            // the next pass.
            if (m_impresso)
                continue;
        }

        const bool fim = m_coleta.fimDados();
        if (!quebraAposDetalhe(fim))
            return Saida::Cancelada;
        if (!m_coleta.gruposAtivos())
            continue;
        quebrasDeGrupo(fim);
        if (!rodapesDeGrupo(fim))
            return Saida::Cancelada;
    }
}

bool Paginacao::cabecalhosDeGrupo()
{
    EventosReportMain &eventos = m_motor.eventos();
    std::vector<Secao> &cabecalhos = m_coleta.cabecalhos();
    // Handles only the groups not yet started. Each new group resets its accumulators, takes its
    // value from FormulaGrupo and turns off suppression.
    for (size_t i = 0; m_coleta.gruposAtivos() && i < cabecalhos.size(); ++i) {
        Grupo &g = m_coleta.grupos()[i];
        if (g.ativo)
            continue;
        Secao &c = cabecalhos[i];
        eventos.IniciarGrupo(c.ordem);
        m_coleta.zeraAcumuladores(int(i));
        g.valor = rt::Variant::null();
        eventos.FormulaGrupo(c.ordem, g.valor);
        m_desenho.setSuprimeRepetidos(false);
        fechaLinha();
        m_inicioColuna = m_y;
        const double h = ajustaAltura(c);
        eventos.IniciarSecao(secCabecalhoGrupo, c.ordem);
        if (c.controle->Mostrar()) {
            // A header breaks before when asked to or when it does not fit. A hidden header still
            // breaks the page if it asks to, and its group becomes active either way.
            if (c.controle->QuebraAntes() || m_y + h > m_limiteCorpo) {
                if (!quebraPagina())
                    return false;
            }
            m_desenho.imprimeSecao(c, m_y, 0);
            m_paginaVazia = false;
            g.ativo = true;
            if (c.controle->QuebraDepois()) {
                if (!quebraPagina())
                    return false;
            } else {
                m_y += h;
            }
            // Columns of detail start again below the header.
            m_inicioColuna = m_y;
            m_fundoColunas = m_y;
        } else {
            g.ativo = true;
            if (c.controle->QuebraAntes() || c.controle->QuebraDepois()) {
                if (!quebraPagina())
                    return false;
            }
        }
    }
    return true;
}

std::optional<Paginacao::Saida> Paginacao::detalhe()
{
    Secao &d = m_coleta.secao(secDetalhe);
    ReportSection *ds = d.controle;
    const bool horizontais = m_colunasAtivas && m_motor.Ajustes.TipoColunas == tpcHorizontal;
    const bool verticais = m_colunasAtivas && m_motor.Ajustes.TipoColunas != tpcHorizontal;
    EventosReportMain &eventos = m_motor.eventos();
    // A break before the detail is honoured only in the first column.
    if (ds->QuebraAntes() && m_coluna == 1) {
        if (!quebraPagina())
            return Saida::Cancelada;
    }
    // A running total in a growing detail is measured with this record already added.
    const bool antecipa = ds->AutoExpandir() && d.temAcumulador;
    if (antecipa) {
        m_coleta.guardaAcumuladores();
        m_coleta.incrementaAcumuladores();
    }
    const double h = ajustaAltura(d);
    eventos.IniciarSecao(secDetalhe, 0);
    if (!ds->Mostrar()) {
        if (!antecipa)
            m_coleta.incrementaAcumuladores();
        bool cancelar = false;
        eventos.ImprimiuRegistro(cancelar);
        if (cancelar)
            return Saida::Cancelada;
        m_impresso = true;
        return std::nullopt;
    }
    const bool cabe = m_y + h <= m_limiteCorpo;
    // Too tall for an empty body: laid out once, overflowing, then the run stops.
    const bool forca = !cabe && m_paginaVazia && m_coluna == 1;
    if (cabe || forca) {
        if (!antecipa)
            m_coleta.incrementaAcumuladores();
        m_desenho.imprimeSecao(d, m_y, m_x);
        m_paginaVazia = false;
        if (horizontais) {
            // A horizontal row is as tall as its tallest record. After the last column, the next
            // row starts at the row's bottom.
            m_alturaLinha = std::max(m_alturaLinha, h);
            if (m_coluna < m_motor.Ajustes.NumeroColunas) {
                m_x += ds->Width();
                ++m_coluna;
            } else {
                m_x = 0;
                m_coluna = 1;
                m_y += m_alturaLinha;
                m_alturaLinha = 0;
            }
        } else {
            // The lowest bottom reached in any column is kept for closing vertical columns.
            m_y += h;
            m_fundoColunas = std::max(m_fundoColunas, m_y);
        }
        bool cancelar = false;
        eventos.ImprimiuRegistro(cancelar);
        if (cancelar)
            return Saida::Cancelada;
        m_impresso = true;
        // The forced record makes the page close, and dispoeRelatorio then stops the run.
        if (forca) {
            m_forcado = true;
            return Saida::Quebra;
        }
        return std::nullopt;
    }
    // It does not fit: the same record is tried again in the next column or on the next page.
    if (antecipa)
        m_coleta.restauraAcumuladores();
    // The measurements are undone and validation is skipped, so the retry draws the record afresh.
    d.desfazMedidas();
    m_pulaValidacao = true;
    // A vertical column that is full moves the record to the next column at the same top: with 3
    // columns, column 2 full gives column 3 at m_inicioColuna, shifted right by one detail width.
    if (verticais && m_coluna < m_motor.Ajustes.NumeroColunas) {
        m_y = m_inicioColuna;
        m_x += ds->Width();
        ++m_coluna;
        return std::nullopt;
    }
    if (verticais) {
        m_x = 0;
        m_coluna = 1;
    }
    return Saida::Quebra;
}

bool Paginacao::quebraAposDetalhe(bool fim)
{
    const ReportSection *ds = m_coleta.secao(secDetalhe).controle;
    if (m_colunasAtivas || !ds->QuebraDepois())
        return true;
    // At the end of the data only when something still follows the detail.
    bool quebra = !fim;
    if (fim) {
        for (const Secao &r : m_coleta.rodapes())
            quebra = quebra || (m_coleta.gruposAtivos() && r.controle->Mostrar() && !r.controle->QuebraAntes());
        const ReportSection *t = m_coleta.secao(secTotal).controle;
        quebra = quebra || (t && t->Mostrar() && !t->QuebraAntes());
    }
    // quebraPagina runs only when a break is needed.
    return !quebra || quebraPagina();
}

void Paginacao::quebrasDeGrupo(bool fim)
{
    // Outer first; an outer break breaks every inner group.
    const std::vector<Secao> &cabecalhos = m_coleta.cabecalhos();
    bool anterior = false;
    for (size_t i = 0; i < cabecalhos.size(); ++i) {
        Grupo &g = m_coleta.grupos()[i];
        // At the end every group breaks. Otherwise a group breaks when exactly one of the two
        // values is null, or when both are set and compare unequal.
        bool quebra = true;
        if (!fim) {
            rt::Variant v = rt::Variant::null();
            m_motor.eventos().FormulaGrupo(cabecalhos[i].ordem, v);
            quebra = v.isNull() != g.valor.isNull()
                     || (!v.isNull() && !g.valor.isNull() && rt::Variant::compare(v, g.valor) != 0);
        }
        // A break in a group also breaks every group after it in the list.
        quebra = quebra || anterior;
        g.quebra = quebra;
        // The group becomes inactive, so its header prints again for the next record.
        if (quebra)
            g.ativo = false;
        anterior = quebra;
    }
}

bool Paginacao::rodapesDeGrupo(bool fim)
{
    // Innermost first: footer k belongs to group n - k.
    std::vector<Secao> &rodapes = m_coleta.rodapes();
    const std::vector<Grupo> &grupos = m_coleta.grupos();
    const bool verticais = m_colunasAtivas && m_motor.Ajustes.TipoColunas != tpcHorizontal;
    // Footer k belongs to group n - k: with 3 groups, footer 0 belongs to group 2 and footer 2 to
    // group 0.
    const int n = int(rodapes.size()) - 1;
    for (int k = 0; k <= n; ++k) {
        if (!grupos[size_t(n - k)].quebra)
            continue;
        Secao &r = rodapes[size_t(k)];
        ReportSection *rs = r.controle;
        fechaLinha();
        // The break before is skipped when the previous footer already broke after it.
        const bool antes = rs->QuebraAntes() && !(k > 0 && rodapes[size_t(k - 1)].controle->QuebraDepois());
        bool depois = rs->QuebraDepois();
        // At the end, the outermost footer, or any footer with no shown footer after it, does not
        // break after.
        if (fim) {
            bool seguinte = false;
            for (int j = k + 1; j <= n; ++j)
                seguinte = seguinte || rodapes[size_t(j)].controle->Mostrar();
            if (k == n || !seguinte)
                depois = false;
        } else if (m_coleta.cabecalhos()[size_t(n - k)].controle->QuebraAntes()
                   && (k == n || !grupos[size_t(n - k - 1)].quebra)) {
            depois = false;
        }
        const double h = ajustaAltura(r);
        m_motor.eventos().IniciarSecao(secRodapeGrupo, r.ordem);
        if (rs->Mostrar()) {
            if (antes || m_y + h > m_limiteCorpo || (verticais && m_coluna > 1)) {
                if (!quebraPagina())
                    return false;
            }
            m_desenho.imprimeSecao(r, m_y, 0);
            m_paginaVazia = false;
            if (depois) {
                if (!quebraPagina())
                    return false;
            } else {
                m_y += h;
            }
            // Detail columns below the footer start from here.
            m_fundoColunas = m_y;
        } else if (antes || depois) {
            if (!quebraPagina())
                return false;
        }
    }
    return true;
}

// ---- Pages ----

void Paginacao::cabecalhoPagina()
{
    // Every page starts at m_inicioPagina, which is below the title only on the first page, with
    // columns reset.
    m_y = m_inicioPagina;
    m_x = 0;
    m_coluna = 1;
    m_alturaLinha = 0;
    m_fundoColunas = m_y;
    m_inicioColuna = m_y;
    EventosReportMain &eventos = m_motor.eventos();
    if (Secao &c = m_coleta.secao(secCabecalho); c.controle) {
        const double h = ajustaAltura(c);
        eventos.IniciarSecao(secCabecalho, 0);
        if (c.controle->Mostrar()) {
            m_desenho.imprimeSecao(c, m_y, 0);
            m_y += h;
            m_inicioColuna = m_y;
        }
    }
    if (!m_coleta.gruposAtivos())
        return;
    std::vector<Secao> &cabecalhos = m_coleta.cabecalhos();
    for (size_t i = 0; i < cabecalhos.size(); ++i) {
        Secao &c = cabecalhos[i];
        // Only active groups whose header is marked RepetirSecao repeat their header at the top of
        // the page.
        if (!c.controle->RepetirSecao() || !m_coleta.grupos()[i].ativo)
            continue;
        const double h = ajustaAltura(c);
        eventos.IniciarSecao(secCabecalhoGrupo, c.ordem);
        if (c.controle->Mostrar()) {
            m_desenho.imprimeSecao(c, m_y, 0);
            m_y += h;
            m_inicioColuna = m_y;
        }
    }
    m_fundoColunas = m_y;
}

bool Paginacao::fimPagina()
{
    Secao &r = m_coleta.secao(secRodape);
    if (r.controle) {
        m_motor.eventos().IniciarSecao(secRodape, 0);
        if (r.controle->Mostrar()) {
            // The page footer keeps its designed height and is never grown to fit its contents.
            r.altura = r.controle->Height();
            m_desenho.imprimeSecao(r, m_limiteCorpo, 0);
        }
    }
    return novaPagina();
}

bool Paginacao::novaPagina()
{
    // A false return from viraPagina stops the layout. Later pages start at the top of the body.
    const bool segue = m_motor.viraPagina();
    m_inicioPagina = 0;
    m_paginaVazia = true;
    return segue;
}

bool Paginacao::quebraPagina()
{
    // A break asked for at the top of a fresh page would only leave a blank page behind.
    if (m_paginaVazia)
        return true;
    if (!fimPagina())
        return false;
    // The new page gets its header and repeated group headers straight away.
    cabecalhoPagina();
    return true;
}

void Paginacao::fechaLinha()
{
    if (!m_colunasAtivas)
        return;
    // A partly filled horizontal row is closed by its height. Vertical columns move m_y to the
    // lowest column bottom.
    if (m_motor.Ajustes.TipoColunas == tpcHorizontal) {
        if (m_coluna > 1)
            m_y += m_alturaLinha;
    } else {
        m_y = std::max(m_y, m_fundoColunas);
    }
    m_x = 0;
    m_coluna = 1;
    m_alturaLinha = 0;
    m_fundoColunas = m_y;
}

double Paginacao::ajustaAltura(Secao &s)
{
    ReportSection *sc = s.controle;
    // A fixed section always uses its designed height.
    if (!sc->AutoExpandir()) {
        s.altura = sc->Height();
        return s.altura;
    }
    double conteudo = 0;
    for (Membro &m : s.membros)
        conteudo = std::max(conteudo, m_desenho.mede(m));
    // A growing section takes the lowest member bottom. Without AutoEncolher it never goes below
    // alturaDesenhada: designed 600 and content 400 give 600, with AutoEncolher 400, and content
    // 900 gives 900.
    s.altura = !sc->AutoEncolher() && s.alturaDesenhada >= conteudo ? s.alturaDesenhada : conteudo;
    return s.altura;
}

} // namespace pgx
