#pragma once
// PgxEngine: the report engine. It collects the sections of a host form and the controls inside
// them, walks the data (the host's record source, or a number of records the host fills through
// `FormulaCampo`), decides which sections go on which page and stores every page as items in its
// page store `ArquivoTmp`. Events 1-10 go to the report control's host, events 11-18 to the
// preview (or whoever watches the run). A run never throws: every error reaches the host once
// through `Erro` and ends the run.

#include "paginex/engine/medidortexto.h"
#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/platform/fonteregistros.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pgx {

class Controle;
class Formulario;
class Printer;
class ReportField;
class ReportSection;

// Events 11-18 of the engine: the preview's side of the run.
class EventosVisualizacao {
public:
    virtual ~EventosVisualizacao() = default;
    // Acao: 0 start (Incremento = expected records), 1 one more, 3 set the total, 4 set the position.
    virtual void Odometro(std::int32_t & /*Acao*/, std::int32_t /*Incremento*/) {}
    virtual void FinalizouPagina(std::int32_t /*NumeroPagina*/, bool & /*Impressora*/, bool & /*Cancelar*/) {}
    virtual void Andamento(bool & /*Cancelar*/, bool & /*Reiniciar*/, std::int32_t & /*NumeroPagina*/) {}
    virtual void ConfigurarRelatorio(std::int16_t /*IdiomaInterface*/) {}
    virtual void ConfigurarPagina(double /*MargemEsq*/, double /*MargemDir*/, double /*MargemSup*/, double /*MargemInf*/) {}
    virtual void IniciarImpressao(std::int16_t /*IdiomaInterface*/) {}
    virtual void CancelarImpressao(bool /*Reiniciar*/) {}
    virtual void AndamentoImpressao(bool & /*Cancelar*/, std::int32_t /*Acao*/, std::int32_t /*Incremento*/) {}
};

class PgxEngine {
public:
    PgxEngine();
    ~PgxEngine();
    PgxEngine(const PgxEngine &) = delete;
    PgxEngine &operator=(const PgxEngine &) = delete;

    // ---- Listeners (not owned) ----
    void setEventos(EventosReportMain *eventos) { m_eventos = eventos ? eventos : &m_semEventos; }
    void setVisualizacao(EventosVisualizacao *v) { m_visual = v ? v : &m_semVisual; }
    // The printer the run lays out for; the facility's current printer when not set.
    void setImpressora(Printer *p) { m_impressora = p; }
    // Starts printing at the first completed page when the run goes straight to the printer;
    // false to cancel. The printer output installs it; without one nothing is started.
    std::function<bool(bool &Cancelar)> IniciaImpressao;

    // ---- Properties set before a run (lengths in twips) ----
    Formulario *FormRelatorio = nullptr;
    clsRecordset Recordset;
    std::int16_t LinguaInterface = 0;
    std::int32_t Escala = 1;
    std::int32_t Pagina = pagA4;
    std::int32_t Orientacao = oriRetrato;
    double MargemEsquerda = 0, MargemDireita = 0, MargemSuperior = 0, MargemInferior = 0;
    QString Titulo;
    bool UsarPapelAtual = false;
    double LarguraPapel = 0, AlturaPapel = 0;
    QString NomeImpressora;
    std::uint8_t NumeroColunas = 0;
    std::int32_t TipoColunas = 0;
    std::int32_t NumeroRegistros = 0;
    bool PaginaReal = false;
    std::int32_t PaginaAte = 0;
    bool Imprimir = true, Salvar = true, Visualizar = true, ModoSilencioso = false, HTMLUnico = false;
    QString NomeArquivo;
    std::int32_t Duplex = 0, Cores = 0, OrigemPapel = 7, Resolucao = 0;
    bool SaidaImpressora = false;
    std::uint8_t EventoIniciar = 0;

    std::int16_t Copias() const { return m_copias; }
    void setCopias(std::int16_t v) { m_copias = LimiteCopias > 0 && v > LimiteCopias ? LimiteCopias : v; }
    std::int16_t LimiteCopias = 0;
    std::int32_t PaginaDe() const { return m_paginaDe; }
    void setPaginaDe(std::int32_t v) { m_paginaDe = v == 0 ? 1 : v; }

    // ---- Read-only state ----
    std::int32_t PaginaAtual() const { return m_paginaAtual; }
    bool UsouFormula() const { return m_usouFormula; }
    bool AlterouPapel() const { return false; }
    bool Terminou() const { return m_terminou; }
    // True when the last run stopped because it reached `PaginaAte` while printing.
    bool ParouNoFimDoIntervalo() const { return m_paradaIntervalo; }
    PgxFile *ArquivoTmp() const { return m_arquivo.get(); }
    // Geometry of the last run.
    double LimiteCorpo() const { return m_limiteCorpo; }
    // A host may hand a new record count during the run.
    void setNumeroRegistrosNaExecucao(std::int32_t n) { if (n > 0) NumeroRegistros = n; }

    // ---- Methods ----
    bool PreparaRelatorio();
    void AtivarRelatorio();
    void Reset();

private:
    struct Membro;
    struct Secao;
    struct Acumulador;
    struct Grupo;
    // How the record loop was left: end of the data, a page break, or a cancel.
    enum class Saida { Final, Quebra, Cancelada };

    // Collecting and checking.
    void coletaSecoes();
    void valida();

    // Geometry.
    void aplicaPapel(Printer &p);
    void calculaMargens(Printer &p);
    bool verificaAlturaPagina();

    // The run.
    void executa();
    bool fimDados();
    bool fimDadosCampo();
    void avancaOdometro();
    void cabecalhoPagina();
    bool fimPagina();
    bool novaPagina();
    bool quebraPagina();
    void fechaLinha();
    Saida lacoRegistros();
    void processaMensagens(bool sempre);

    // Sections.
    double ajustaAltura(Secao &s);
    double medeControle(Secao &s, Membro &m);
    void imprimeSecao(Secao &s, double y, double x);
    void imprimeControle(Membro &m, double y, double x);
    void pintaFundo(Secao &s, double y);
    void esqueceMedidas(Secao &s);
    void desfazMedidas(Secao &s);

    // Values.
    void textoControle(Membro &m, QString &texto);
    rt::Variant valorControle(ReportField &f);
    rt::Variant valorDoCampo(const QString &campo, bool formula);
    void incrementaAcumuladores();
    void zeraAcumuladores(int grupo);
    void guardaAcumuladores();
    void restauraAcumuladores();
    QString arquivoDeFigura(Membro &m, const QImage &figura, bool estica, double largura, double altura);

    void erro(std::int32_t numero);

    EventosReportMain m_semEventos;
    EventosVisualizacao m_semVisual;
    EventosReportMain *m_eventos = &m_semEventos;
    EventosVisualizacao *m_visual = &m_semVisual;
    Printer *m_impressora = nullptr;

    std::int16_t m_copias = 1;
    std::int32_t m_paginaDe = 1;
    std::int32_t m_paginaAtual = 0;
    bool m_usouFormula = false;
    bool m_terminou = true;
    bool m_paradaIntervalo = false;
    bool m_preparado = false;
    std::unique_ptr<PgxFile> m_arquivo;

    std::vector<Secao> m_secoes;          // 0..8 by TSecao
    std::vector<Secao> m_cabecalhos;      // group headers, ascending Ordem
    std::vector<Secao> m_rodapes;         // group footers, descending Ordem
    std::vector<Acumulador> m_acumuladores;
    std::vector<double> m_acumuladosGuardados;
    std::vector<Grupo> m_grupos;
    bool m_gruposAtivos = false;
    bool m_colunasAtivas = false;
    double m_alturaFixa = 0;

    // Geometry of the run (twips).
    double m_offEsq = 0, m_offDir = 0, m_offSup = 0, m_offInf = 0;
    double m_bordaEsq = 0, m_bordaDir = 0, m_bordaSup = 0, m_bordaInf = 0;
    double m_alturaPapelRun = 0, m_larguraPapelRun = 0;
    double m_limiteCorpo = 0;

    // Run state.
    double m_y = 0, m_x = 0, m_inicioColuna = 0, m_inicioPagina = 0;
    double m_alturaLinha = 0;        // tallest detail of the current row of horizontal columns
    int m_coluna = 1;
    bool m_paginaVazia = true;       // nothing but page header and repeated headers on the body
    std::int32_t m_contador = 1;
    bool m_usaRecordset = false;
    bool m_travaFim = false;
    bool m_suprime = false;
    bool m_iniciarImpressao = false;
    bool m_cancelado = false;
    bool m_reiniciar = false;
    bool m_impresso = false, m_invalido = false, m_pulaValidacao = false;
    bool m_forcado = false;          // a detail taller than the body was laid out anyway
    double m_fundoColunas = 0;       // lowest detail bottom in the current band of columns
    double m_tppImpressora = 15;     // printer twips per pixel (picture files)
    QElapsedTimer m_relogio;
    qint64 m_ultimaMensagem = 0;
    QString m_texto;                 // scratch text of the control being drawn
};

} // namespace pgx
