#include "paginex/engine/pgxengine.h"

#include "paginex/engine/coletarelatorio_p.h"
#include "paginex/model/formulario.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/unidades.h"
#include "paginex/platform/printer.h"
#include "paginex/platform/utilitarios.h"

#include "runtime/rterror.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace pgx {

namespace {

// Drawing kind of a control by its type name; 0 for a control the report ignores.
int codigoDoTipo(const QString &tipo)
{
    static const QHash<QString, int> tipos = {
        {QStringLiteral("Image"), 1},      {QStringLiteral("PictureBox"), 2},  {QStringLiteral("Shape"), 4},
        {QStringLiteral("Line"), 5},       {QStringLiteral("Label"), 6},       {QStringLiteral("ReportField"), 7},
        {QStringLiteral("TextBox"), 0},    {QStringLiteral("Frame"), 0},       {QStringLiteral("ListBox"), 0},
        {QStringLiteral("ComboBox"), 0},   {QStringLiteral("HScrollBar"), 0},  {QStringLiteral("VScrollBar"), 0},
        {QStringLiteral("Timer"), 0},      {QStringLiteral("DriveListBox"), 0}, {QStringLiteral("DirListBox"), 0},
        {QStringLiteral("FileListBox"), 0}, {QStringLiteral("OLE"), 0},        {QStringLiteral("ReportMain"), 0},
    };
    return tipos.value(tipo, 3);
}

// Pixel-granular position of the sort key: whole pixels, last four digits.
int posicaoChave(double twips)
{
    return int(std::lround(std::max(0.0, twips) / kTwipsPorPixel) % 10000);
}

ReportSection *secaoContainer(Controle *c)
{
    auto *s = qobject_cast<ReportSection *>(c->Container());
    return s && s->Tipo() != secNone && ValorValido(s->Tipo()) ? s : nullptr;
}

} // namespace

PgxEngine::PgxEngine() : m_arquivo(std::make_unique<PgxFile>()) {}
PgxEngine::~PgxEngine() = default;

void PgxEngine::erro(std::int32_t numero)
{
    m_eventos->Erro(numero);
}

// ---- Collecting ----

void PgxEngine::coletaSecoes()
{
    m_secoes.assign(9, Secao{});
    m_cabecalhos.clear();
    m_rodapes.clear();
    m_acumuladores.clear();
    if (!FormRelatorio)
        return;

    struct Chave {
        int tipo, ordem, codigo, topo, esquerda;
        Controle *controle;
        auto tupla() const { return std::tie(tipo, ordem, codigo, topo, esquerda); }
    };
    std::vector<Chave> chaves;
    std::vector<std::pair<int, ReportSection *>> cabecalhos, rodapes;
    for (Controle *c : FormRelatorio->controles()) {
        const QString tipo = c->typeName();
        if (tipo == QLatin1String("ReportSection")) {
            auto *s = static_cast<ReportSection *>(c);
            const TSecao t = s->Tipo();
            if (t == secNone || !ValorValido(t))
                continue;
            m_secoes[size_t(t)] = Secao{s, {}, 0, s->Height(), s->Height(), false};
            if (t == secCabecalhoGrupo)
                cabecalhos.emplace_back(s->Ordem(), s);
            else if (t == secRodapeGrupo)
                rodapes.emplace_back(s->Ordem(), s);
            continue;
        }
        const int codigo = codigoDoTipo(tipo);
        if (codigo == 0)
            continue;
        ReportSection *s = secaoContainer(c);
        if (!s)
            continue;
        double topo = c->Top(), esquerda = c->Left();
        if (codigo == 5) {
            const auto *l = static_cast<Linha *>(c);
            topo = l->Y1();
            esquerda = l->X1();
        }
        chaves.push_back({int(s->Tipo()), s->Ordem(), codigo, posicaoChave(topo), posicaoChave(esquerda), c});
        if (!m_usouFormula) {
            if (codigo == 7) {
                const QString campo = static_cast<ReportField *>(c)->Campo();
                m_usouFormula = campo.startsWith(QLatin1Char('=')) && campo.contains(QLatin1String("[Paginas]"));
            } else if (codigo == 6) {
                const QString tag = c->Tag();
                m_usouFormula = tag.startsWith(QLatin1String("@=")) && tag.contains(QLatin1String("[Paginas]"));
            }
        }
    }
    // Groups of the same Ordem would pair up arbitrarily: the form is inconsistent.
    const auto porOrdem = [](const auto &a, const auto &b) { return a.first < b.first; };
    const auto repetida = [](const auto &a, const auto &b) { return a.first == b.first; };
    for (auto *lista : {&cabecalhos, &rodapes}) {
        std::stable_sort(lista->begin(), lista->end(), porOrdem);
        if (std::adjacent_find(lista->begin(), lista->end(), repetida) != lista->end())
            throw rt::Error(ErroGrupos);
    }
    for (const auto &[ordem, s] : cabecalhos)
        m_cabecalhos.push_back(Secao{s, {}, std::uint8_t(ordem), s->Height(), s->Height(), false});
    for (auto it = rodapes.rbegin(); it != rodapes.rend(); ++it)
        m_rodapes.push_back(Secao{it->second, {}, std::uint8_t(it->first), it->second->Height(), it->second->Height(), false});

    std::stable_sort(chaves.begin(), chaves.end(), [](const Chave &a, const Chave &b) { return a.tupla() < b.tupla(); });
    for (const Chave &k : chaves) {
        Secao *destino = nullptr;
        if (k.tipo == secCabecalhoGrupo || k.tipo == secRodapeGrupo) {
            auto &lista = k.tipo == secCabecalhoGrupo ? m_cabecalhos : m_rodapes;
            for (Secao &s : lista) {
                if (s.ordem == k.ordem) {
                    destino = &s;
                    break;
                }
            }
        } else {
            destino = &m_secoes[size_t(k.tipo)];
        }
        if (!destino)
            continue;
        Membro m;
        m.controle = k.controle;
        m.tipo = TipoMembro(k.codigo);
        destino->membros.push_back(std::move(m));
        if (k.codigo == 7) {
            auto *f = static_cast<ReportField *>(k.controle);
            if (f->Acumulador() != tacDesligado) {
                destino->temAcumulador = true;
                m_acumuladores.push_back({f, k.tipo == secRodapeGrupo, -1, std::uint8_t(k.tipo == secRodapeGrupo ? k.ordem : 0)});
            }
        }
    }
}

bool PgxEngine::PreparaRelatorio()
{
    m_usouFormula = false;
    m_preparado = false;
    try {
        coletaSecoes();
        if (!m_secoes[secDetalhe].controle)
            throw rt::Error(ErroSemDetalhe);
        const bool temCabecalhos = !m_cabecalhos.empty(), temRodapes = !m_rodapes.empty();
        // A footer without any header would print totals of a group that never starts.
        if (temRodapes && (!temCabecalhos || m_cabecalhos.size() != m_rodapes.size()))
            throw rt::Error(ErroGrupos);
        m_gruposAtivos = temCabecalhos && temRodapes;
        // A footer's totals belong to the group it is paired with by rank.
        const int n = int(m_rodapes.size()) - 1;
        for (Acumulador &a : m_acumuladores) {
            if (!a.noRodapeGrupo || !m_gruposAtivos)
                continue;
            for (int k = 0; k <= n; ++k) {
                if (m_rodapes[size_t(k)].ordem == a.ordemRodape)
                    a.grupo = n - k;
            }
        }
        m_acumuladosGuardados.assign(m_acumuladores.size(), 0.0);
        m_colunasAtivas = NumeroColunas > 1 && m_secoes[secDetalhe].controle->Align() == 0;
        m_alturaFixa = 0;
        m_arquivo = std::make_unique<PgxFile>();
        m_arquivo->ModoSilencioso = ModoSilencioso;
        m_preparado = true;
        return true;
    } catch (...) {
        erro(rt::errorNumber(std::current_exception()));
    }
    return false;
}

void PgxEngine::Reset()
{
    if (m_arquivo)
        m_arquivo->Clear();
    for (Secao &s : m_secoes) {
        if (s.controle && s.controle->Tipo() == secDetalhe) {
            for (Membro &m : s.membros) {
                if (m.tipo == TipoMembro::Campo)
                    static_cast<ReportField *>(m.controle)->setUltimoValor(rt::Variant::null());
            }
        }
    }
    for (auto *lista : {&m_secoes, &m_cabecalhos, &m_rodapes}) {
        for (Secao &s : *lista)
            esqueceMedidas(s);
    }
    zeraAcumuladores(-1);
}

// ---- Geometry ----

void PgxEngine::aplicaPapel(Printer &p)
{
    if (p.orientation() != Orientacao)
        p.setOrientation(Orientacao);
    if (UsarPapelAtual) {
        p.setPaperSize(p.paperSize());
        LarguraPapel = p.width();
        AlturaPapel = p.height();
    } else if (Pagina == pagUsuario) {
        if (p.width() != std::round(LarguraPapel))
            p.setWidth(std::round(LarguraPapel));
        if (p.height() != std::round(AlturaPapel))
            p.setHeight(std::round(AlturaPapel));
    } else {
        if (p.paperSize() != Pagina)
            p.setPaperSize(Pagina);
        LarguraPapel = p.width();
        AlturaPapel = p.height();
    }
}

void PgxEngine::calculaMargens(Printer &p)
{
    m_bordaEsq = p.physicalOffsetX() * p.twipsPerPixelX();
    m_bordaSup = p.physicalOffsetY() * p.twipsPerPixelY();
    m_bordaDir = p.width() - (p.scaleWidth() + m_bordaEsq);
    m_bordaInf = p.height() - (p.scaleHeight() + m_bordaSup);
    m_larguraPapelRun = p.width();
    m_alturaPapelRun = p.height();
}

bool PgxEngine::verificaAlturaPagina()
{
    const auto offset = [this](double margem, double borda) {
        return PaginaReal ? margem - borda : (margem > borda ? margem - borda : 0.0);
    };
    m_offEsq = offset(MargemEsquerda, m_bordaEsq);
    m_offDir = offset(MargemDireita, m_bordaDir);
    m_offSup = offset(MargemSuperior, m_bordaSup);
    m_offInf = offset(MargemInferior, m_bordaInf);
    if (m_alturaFixa == 0) {
        const ReportSection *titulo = m_secoes[secTitulo].controle;
        if (titulo && titulo->Mostrar() && !titulo->QuebraDepois())
            m_alturaFixa += titulo->Height();
        for (int t : {int(secCabecalho), int(secRodape), int(secDetalhe)}) {
            if (const ReportSection *s = m_secoes[size_t(t)].controle; s && s->Mostrar())
                m_alturaFixa += s->Height();
        }
    }
    const double corpo = m_alturaPapelRun - m_offSup - m_offInf - m_bordaSup - m_bordaInf;
    // A page without a body can hold nothing at all.
    return corpo > 0 && corpo - m_alturaFixa >= 0;
}

// ---- The run ----

void PgxEngine::processaMensagens(bool sempre)
{
    // Yielding costs far more than a record: do it when the window may be waiting.
    const qint64 agora = m_relogio.elapsed();
    if (sempre || agora - m_ultimaMensagem >= 20) {
        m_ultimaMensagem = agora;
        ProcessaMensagens();
    }
}

bool PgxEngine::fimDados()
{
    if (!m_usaRecordset)
        return NumeroRegistros > 0 ? m_contador > NumeroRegistros : true;
    if (!m_travaFim && Recordset.Eof())
        m_travaFim = true;
    if (!m_travaFim)
        return false;
    if (Recordset.Eof() && !Recordset.Bof())
        Recordset.MovePrevious();
    return true;
}

bool PgxEngine::fimDadosCampo()
{
    if (!m_usaRecordset)
        return NumeroRegistros > 0 ? m_contador > NumeroRegistros : true;
    return Recordset.Eof();
}

void PgxEngine::avancaOdometro()
{
    try {
        if (!m_usaRecordset) {
            m_visual->Odometro(AcaoOdometro::Avanca, 1);
            return;
        }
        m_visual->Odometro(AcaoOdometro::Total, Recordset.RecordCount());
        const std::int32_t pos = Recordset.AbsolutePosition();
        if (pos < 0)
            m_visual->Odometro(AcaoOdometro::Avanca, 1);
        else
            m_visual->Odometro(AcaoOdometro::Posicao, pos);
    } catch (const rt::Error &) {
        // Progress is only shown: a count or position the data cannot tell leaves it as it was.
    }
}

bool PgxEngine::novaPagina()
{
    ++m_paginaAtual;
    m_arquivo->NewPage(m_paginaAtual);
    bool cancelar = false;
    if (SaidaImpressora) {
        if (m_iniciarImpressao) {
            const bool ok = IniciaImpressao(cancelar);
            if (ok && !cancelar)
                m_iniciarImpressao = false;
            else
                cancelar = true;
        }
        if (!cancelar) {
            bool impressora = true;
            m_visual->FinalizouPagina(m_paginaAtual - 1, impressora, cancelar);
            processaMensagens(true);
        }
        // A report that shows the page count is laid out whole, or "[Paginas]" would show the end
        // page of the range instead of the real count.
        if (!cancelar && PaginaAte > 0 && !m_usouFormula && m_arquivo->LastPage() > PaginaAte) {
            cancelar = true;
            m_paradaIntervalo = true;
        }
    } else {
        bool impressora = SaidaImpressora;
        m_visual->FinalizouPagina(m_paginaAtual - 1, impressora, cancelar);
        if (impressora) {
            SaidaImpressora = true;
            m_iniciarImpressao = true;
        }
        processaMensagens(true);
    }
    m_inicioPagina = 0;
    m_paginaVazia = true;
    if (cancelar)
        m_cancelado = true;
    return !cancelar;
}

bool PgxEngine::fimPagina()
{
    Secao &r = m_secoes[secRodape];
    if (r.controle) {
        m_eventos->IniciarSecao(secRodape, 0);
        if (r.controle->Mostrar()) {
            r.altura = r.controle->Height();
            imprimeSecao(r, m_limiteCorpo, 0);
        }
    }
    return novaPagina();
}

void PgxEngine::cabecalhoPagina()
{
    m_y = m_inicioPagina;
    m_x = 0;
    m_coluna = 1;
    m_alturaLinha = 0;
    m_fundoColunas = m_y;
    m_inicioColuna = m_y;
    if (Secao &c = m_secoes[secCabecalho]; c.controle) {
        const double h = ajustaAltura(c);
        m_eventos->IniciarSecao(secCabecalho, 0);
        if (c.controle->Mostrar()) {
            imprimeSecao(c, m_y, 0);
            m_y += h;
            m_inicioColuna = m_y;
        }
    }
    if (!m_gruposAtivos)
        return;
    for (size_t i = 0; i < m_cabecalhos.size(); ++i) {
        Secao &c = m_cabecalhos[i];
        if (!c.controle->RepetirSecao() || !m_grupos[i].ativo)
            continue;
        const double h = ajustaAltura(c);
        m_eventos->IniciarSecao(secCabecalhoGrupo, c.ordem);
        if (c.controle->Mostrar()) {
            imprimeSecao(c, m_y, 0);
            m_y += h;
            m_inicioColuna = m_y;
        }
    }
    m_fundoColunas = m_y;
}

bool PgxEngine::quebraPagina()
{
    // A break asked for at the top of a fresh page would only leave a blank page behind.
    if (m_paginaVazia)
        return true;
    if (!fimPagina())
        return false;
    cabecalhoPagina();
    return true;
}

void PgxEngine::fechaLinha()
{
    if (!m_colunasAtivas)
        return;
    if (TipoColunas == tpcHorizontal) {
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

void PgxEngine::AtivarRelatorio()
{
    if (!m_preparado || !m_arquivo)
        return;
    m_terminou = false;
    m_cancelado = false;
    m_paradaIntervalo = false;
    m_mensagemImpressao.clear();
    m_reiniciar = false;
    m_relogio.start();
    m_ultimaMensagem = 0;
    try {
        executa();
    } catch (...) {
        // An error ends the run as a cancel would, but it is reported, not announced as a cancel.
        erro(rt::errorNumber(std::current_exception()));
        m_cancelado = false;
        m_grupos.clear();
        m_terminou = true;
        return;
    }
    m_terminou = true;
    if (m_cancelado && !(m_paradaIntervalo && !m_iniciarImpressao))
        m_visual->CancelarImpressao(m_reiniciar);
    m_grupos.clear();
}

void PgxEngine::executa()
{
    // A form that stays loaded runs again: every run starts with fresh totals and last values.
    Reset();

    // Step 1: where the pages go.
    if (!NomeArquivo.isEmpty()) {
        m_arquivo->QPGFileName = NomeArquivo;
        if (Salvar && (!Visualizar || ModoSilencioso))
            m_arquivo->SaveToFile = true;
    } else {
        m_arquivo->QPGFileName = Titulo;
    }
    m_arquivo->HTMLUnico = HTMLUnico;

    m_grupos.assign(m_gruposAtivos ? m_cabecalhos.size() : 0, Grupo{});
    m_paginaAtual = 1;
    m_alterouPapel = false;
    m_travaFim = false;

    // Step 3: page geometry.
    Printer *p = m_impressora ? m_impressora : printers().current();
    if (p) {
        aplicaPapel(*p);
        calculaMargens(*p);
        m_tppImpressora = p->twipsPerPixelX() > 0 ? p->twipsPerPixelX() : kTwipsPorPixel;
    } else {
        m_bordaEsq = m_bordaSup = m_bordaDir = m_bordaInf = 0;
        m_larguraPapelRun = LarguraPapel;
        m_alturaPapelRun = AlturaPapel;
        m_tppImpressora = kTwipsPorPixel;
    }
    if (!verificaAlturaPagina())
        throw rt::Error(ErroAlturaPagina);

    // Step 4: start events the report control has not raised.
    if (EventoIniciar == 0) {
        if (Visualizar || Imprimir || Salvar) {
            bool cancelar = false;
            m_eventos->IniciarRelatorio(false, cancelar);
            EventoIniciar = 1;
            if (cancelar && ((!NomeArquivo.isEmpty() && Salvar) || Imprimir)) {
                SaidaImpressora = true;
                cancelar = false;
                m_eventos->IniciarRelatorio(true, cancelar);
                EventoIniciar = 2;
            }
            if (cancelar) {
                m_cancelado = true;
                return;
            }
        } else {
            m_cancelado = true;
            return;
        }
    }
    m_iniciarImpressao = SaidaImpressora;

    // Step 6: the data.
    m_usaRecordset = NumeroRegistros == 0 && Recordset.IObject();
    if (m_usaRecordset) {
        Recordset.MoveFirst();
        if (!SaidaImpressora)
            m_visual->Odometro(AcaoOdometro::Inicia, Recordset.RecordCount());
    } else {
        m_contador = 1;
        if (!SaidaImpressora)
            m_visual->Odometro(AcaoOdometro::Inicia, NumeroRegistros > 0 ? NumeroRegistros : 1);
    }
    m_visual->ConfigurarRelatorio(LinguaInterface);

    // Step 8: the page file's margins from the paper edge.
    m_arquivo->MLeft = m_offEsq + m_bordaEsq;
    m_arquivo->MRight = m_offDir + m_bordaDir;
    m_arquivo->MTop = m_offSup + m_bordaSup;
    m_arquivo->MBottom = m_offInf + m_bordaInf;
    m_arquivo->LinguaInterface = LinguaInterface;
    if (!SaidaImpressora)
        m_visual->ConfigurarPagina(m_bordaEsq, m_bordaDir, m_bordaSup, m_bordaInf);

    // Step 9: the body.
    m_limiteCorpo = m_alturaPapelRun - m_offSup - m_offInf - m_bordaSup - m_bordaInf;
    if (const ReportSection *r = m_secoes[secRodape].controle; r && r->Mostrar())
        m_limiteCorpo -= r->Height();
    m_inicioPagina = 0;
    m_paginaVazia = true;

    // Step 10: the title, alone at the top of the first page.
    if (Secao &t = m_secoes[secTitulo]; t.controle) {
        m_eventos->IniciarSecao(secTitulo, 0);
        if (t.controle->Mostrar()) {
            t.altura = t.controle->Height();
            imprimeSecao(t, m_inicioPagina, 0);
            m_paginaVazia = false;
            if (t.controle->QuebraDepois()) {
                if (!novaPagina())
                    return;
            } else {
                m_inicioPagina += t.altura;
            }
        }
    }

    m_impresso = m_invalido = m_pulaValidacao = false;
    m_forcado = false;
    for (;;) {
        cabecalhoPagina();
        bool cancelar = false;
        m_eventos->Continua(cancelar);
        if (cancelar) {
            m_cancelado = true;
            return;
        }
        const Saida saida = lacoRegistros();
        if (saida == Saida::Cancelada || m_cancelado) {
            m_cancelado = true;
            return;
        }
        if (saida == Saida::Quebra) {
            if (!fimPagina())
                return;
            if (m_forcado)
                throw rt::Error(ErroAlturaPagina);
            continue;
        }
        // Step 21: the end of the data.
        if (Secao &t = m_secoes[secTotal]; t.controle) {
            fechaLinha();
            const double h = ajustaAltura(t);
            m_eventos->IniciarSecao(secTotal, 0);
            if (t.controle->Mostrar()) {
                if (t.controle->QuebraAntes() || m_y + h > m_limiteCorpo) {
                    if (!quebraPagina())
                        return;
                }
                imprimeSecao(t, m_y, 0);
                m_paginaVazia = false;
                m_y += h;
            }
        }
        Secao &s = m_secoes[secSumario];
        const bool sumario = s.controle && s.controle->Mostrar();
        if (!fimPagina())
            return;
        if (sumario) {
            m_eventos->IniciarSecao(secSumario, 0);
            s.altura = s.controle->Height();
            // The body's origin already stands at the top margin.
            imprimeSecao(s, 0, 0);
            novaPagina();
        }
        return;
    }
}

PgxEngine::Saida PgxEngine::lacoRegistros()
{
    Secao &d = m_secoes[secDetalhe];
    ReportSection *ds = d.controle;
    const bool horizontais = m_colunasAtivas && TipoColunas == tpcHorizontal;
    const bool verticais = m_colunasAtivas && TipoColunas != tpcHorizontal;
    for (;;) {
        // 12.1 - 12.6
        if (fimDados())
            return Saida::Final;
        if (m_impresso || m_invalido) {
            if (m_usaRecordset)
                Recordset.MoveNext();
            else
                ++m_contador;
            avancaOdometro();
            bool cancelar = false, reiniciar = false;
            std::int32_t pagina = 0;
            m_visual->Andamento(cancelar, reiniciar, pagina);
            m_reiniciar = reiniciar;
            processaMensagens(false);
            if (cancelar)
                return Saida::Cancelada;
        }
        m_invalido = false;
        if (m_pulaValidacao) {
            m_pulaValidacao = false;
        } else if (!fimDados()) {
            bool cancelar = false;
            m_eventos->ValidarRegistro(m_invalido, cancelar);
            if (cancelar)
                return Saida::Cancelada;
        }
        m_suprime = true;
        if (m_invalido)
            continue;

        bool quebras = false;
        if (m_impresso) {
            m_impresso = false;
            m_pulaValidacao = true;
            quebras = true;
        }

        if (!quebras) {
            // 12.7 Group headers.
            for (size_t i = 0; m_gruposAtivos && i < m_cabecalhos.size(); ++i) {
                Grupo &g = m_grupos[i];
                if (g.ativo)
                    continue;
                Secao &c = m_cabecalhos[i];
                m_eventos->IniciarGrupo(c.ordem);
                zeraAcumuladores(int(i));
                g.valor = rt::Variant::null();
                m_eventos->FormulaGrupo(c.ordem, g.valor);
                m_suprime = false;
                fechaLinha();
                m_inicioColuna = m_y;
                const double h = ajustaAltura(c);
                m_eventos->IniciarSecao(secCabecalhoGrupo, c.ordem);
                if (c.controle->Mostrar()) {
                    if (c.controle->QuebraAntes() || m_y + h > m_limiteCorpo) {
                        if (!quebraPagina())
                            return Saida::Cancelada;
                    }
                    imprimeSecao(c, m_y, 0);
                    m_paginaVazia = false;
                    g.ativo = true;
                    if (c.controle->QuebraDepois()) {
                        if (!quebraPagina())
                            return Saida::Cancelada;
                    } else {
                        m_y += h;
                    }
                    m_inicioColuna = m_y;
                    m_fundoColunas = m_y;
                } else {
                    g.ativo = true;
                    if (c.controle->QuebraAntes() || c.controle->QuebraDepois()) {
                        if (!quebraPagina())
                            return Saida::Cancelada;
                    }
                }
            }

            // 12.8 Detail.
            if (ds->QuebraAntes() && m_coluna == 1) {
                if (!quebraPagina())
                    return Saida::Cancelada;
            }
            // A running total in a growing detail is measured with this record already added.
            const bool antecipa = ds->AutoExpandir() && d.temAcumulador;
            if (antecipa) {
                guardaAcumuladores();
                incrementaAcumuladores();
            }
            const double h = ajustaAltura(d);
            m_eventos->IniciarSecao(secDetalhe, 0);
            if (ds->Mostrar()) {
                const bool cabe = m_y + h <= m_limiteCorpo;
                // Too tall for an empty body: laid out once, overflowing, then the run stops.
                const bool forca = !cabe && m_paginaVazia && m_coluna == 1;
                if (cabe || forca) {
                    if (!antecipa)
                        incrementaAcumuladores();
                    imprimeSecao(d, m_y, m_x);
                    m_paginaVazia = false;
                    if (horizontais) {
                        m_alturaLinha = std::max(m_alturaLinha, h);
                        if (m_coluna < NumeroColunas) {
                            m_x += ds->Width();
                            ++m_coluna;
                        } else {
                            m_x = 0;
                            m_coluna = 1;
                            m_y += m_alturaLinha;
                            m_alturaLinha = 0;
                        }
                    } else {
                        m_y += h;
                        m_fundoColunas = std::max(m_fundoColunas, m_y);
                    }
                    bool cancelar = false;
                    m_eventos->ImprimiuRegistro(cancelar);
                    if (cancelar)
                        return Saida::Cancelada;
                    m_impresso = true;
                    if (forca) {
                        m_forcado = true;
                        return Saida::Quebra;
                    }
                } else {
                    if (antecipa)
                        restauraAcumuladores();
                    desfazMedidas(d);
                    m_pulaValidacao = true;
                    if (verticais && m_coluna < NumeroColunas) {
                        m_y = m_inicioColuna;
                        m_x += ds->Width();
                        ++m_coluna;
                        quebras = true;
                    } else {
                        if (verticais) {
                            m_x = 0;
                            m_coluna = 1;
                        }
                        return Saida::Quebra;
                    }
                }
            } else {
                if (!antecipa)
                    incrementaAcumuladores();
                bool cancelar = false;
                m_eventos->ImprimiuRegistro(cancelar);
                if (cancelar)
                    return Saida::Cancelada;
                m_impresso = true;
            }
            if (m_impresso)
                continue;
        }

        // 12.10 Page break after the detail.
        const bool fim = fimDados();
        if (!m_colunasAtivas && ds->QuebraDepois()) {
            bool quebra = !fim;
            if (fim) {
                for (const Secao &r : m_rodapes)
                    quebra = quebra || (m_gruposAtivos && r.controle->Mostrar() && !r.controle->QuebraAntes());
                const ReportSection *t = m_secoes[secTotal].controle;
                quebra = quebra || (t && t->Mostrar() && !t->QuebraAntes());
            }
            if (quebra && !quebraPagina())
                return Saida::Cancelada;
        }
        if (!m_gruposAtivos)
            continue;

        // 12.11 Group breaks, outer first; an outer break breaks every inner group.
        bool anterior = false;
        for (size_t i = 0; i < m_cabecalhos.size(); ++i) {
            Grupo &g = m_grupos[i];
            bool quebra = true;
            if (!fim) {
                rt::Variant v = rt::Variant::null();
                m_eventos->FormulaGrupo(m_cabecalhos[i].ordem, v);
                quebra = v.isNull() != g.valor.isNull()
                         || (!v.isNull() && !g.valor.isNull() && rt::Variant::compare(v, g.valor) != 0);
            }
            quebra = quebra || anterior;
            g.quebra = quebra;
            if (quebra)
                g.ativo = false;
            anterior = quebra;
        }

        // 12.12 Group footers, innermost first.
        const int n = int(m_rodapes.size()) - 1;
        for (int k = 0; k <= n; ++k) {
            if (!m_grupos[size_t(n - k)].quebra)
                continue;
            Secao &r = m_rodapes[size_t(k)];
            ReportSection *rs = r.controle;
            fechaLinha();
            const bool antes = rs->QuebraAntes() && !(k > 0 && m_rodapes[size_t(k - 1)].controle->QuebraDepois());
            bool depois = rs->QuebraDepois();
            if (fim) {
                bool seguinte = false;
                for (int j = k + 1; j <= n; ++j)
                    seguinte = seguinte || m_rodapes[size_t(j)].controle->Mostrar();
                if (k == n || !seguinte)
                    depois = false;
            } else if (m_cabecalhos[size_t(n - k)].controle->QuebraAntes()
                       && (k == n || !m_grupos[size_t(n - k - 1)].quebra)) {
                depois = false;
            }
            const double h = ajustaAltura(r);
            m_eventos->IniciarSecao(secRodapeGrupo, r.ordem);
            if (rs->Mostrar()) {
                if (antes || m_y + h > m_limiteCorpo || (verticais && m_coluna > 1)) {
                    if (!quebraPagina())
                        return Saida::Cancelada;
                }
                imprimeSecao(r, m_y, 0);
                m_paginaVazia = false;
                if (depois) {
                    if (!quebraPagina())
                        return Saida::Cancelada;
                } else {
                    m_y += h;
                }
                m_fundoColunas = m_y;
            } else if (antes || depois) {
                if (!quebraPagina())
                    return Saida::Cancelada;
            }
        }
    }
}

} // namespace pgx
