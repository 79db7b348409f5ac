#pragma once
// Not part of the API. Layout and pagination of a run: the page geometry, where each section goes
// (auto-height, columns), when a page breaks, and the record loop that drives both. Lengths in
// twips; Y is measured from the top of the body, which the page file offsets by its top margin.

#include <cstdint>
#include <optional>

namespace pgx {

class ColetaRelatorio;
class DesenhoItens;
class PgxEngine;
class PgxFile;
class Printer;
struct Secao;

class Paginacao {
public:
    // Reads the paper, margin and column settings from `motor` and writes back the paper size the
    // printer takes; turns pages through `motor`.
    Paginacao(PgxEngine &motor, ColetaRelatorio &coleta, DesenhoItens &desenho)
        : m_motor(motor), m_coleta(coleta), m_desenho(desenho) {}

    // After the sections were collected.
    void prepara();

    // Page geometry from the printer, or from the paper settings without one; false when the
    // fixed sections leave no room for the body.
    bool medePagina(Printer *p);
    // The page file's margins from the paper edge (offsets plus unprintable borders).
    void margensDoArquivo(PgxFile &arquivo) const;
    double bordaEsq() const { return m_bordaEsq; }
    double bordaDir() const { return m_bordaDir; }
    double bordaSup() const { return m_bordaSup; }
    double bordaInf() const { return m_bordaInf; }
    // Where the page footer begins.
    double limiteCorpo() const { return m_limiteCorpo; }

    // Lays the whole report out, page by page; false when an event cancelled it (a cancel while
    // turning a page is the engine's to note).
    bool dispoeRelatorio();

private:
    // How the record loop was left: end of the data, a page break, or a cancel.
    enum class Saida { Final, Quebra, Cancelada };

    void aplicaPapel(Printer &p);
    void calculaMargens(Printer &p);
    bool verificaAlturaPagina();

    // The steps of a page; a false answer is a cancel.
    bool titulo();
    Saida lacoRegistros();
    bool cabecalhosDeGrupo();
    // Empty when the record was placed, or is to be tried again in the next column.
    std::optional<Saida> detalhe();
    bool quebraAposDetalhe(bool fim);
    void quebrasDeGrupo(bool fim);
    bool rodapesDeGrupo(bool fim);
    bool fimDosDados();

    void cabecalhoPagina();
    bool fimPagina();
    bool novaPagina();
    bool quebraPagina();
    void fechaLinha();
    double ajustaAltura(Secao &s);

    PgxEngine &m_motor;
    ColetaRelatorio &m_coleta;
    DesenhoItens &m_desenho;

    bool m_colunasAtivas = false;
    double m_alturaFixa = 0;         // title, page header and footer, detail: kept once computed

    // Geometry of the run.
    double m_offEsq = 0, m_offDir = 0, m_offSup = 0, m_offInf = 0;
    double m_bordaEsq = 0, m_bordaDir = 0, m_bordaSup = 0, m_bordaInf = 0;
    double m_alturaPapelRun = 0, m_larguraPapelRun = 0;
    double m_limiteCorpo = 0;

    // Where the next section goes.
    double m_y = 0, m_x = 0, m_inicioColuna = 0, m_inicioPagina = 0;
    double m_alturaLinha = 0;        // tallest detail of the current row of horizontal columns
    int m_coluna = 1;
    bool m_paginaVazia = true;       // nothing but page header and repeated headers on the body
    double m_fundoColunas = 0;       // lowest detail bottom in the current band of columns

    // The record loop.
    bool m_impresso = false, m_invalido = false, m_pulaValidacao = false;
    bool m_forcado = false;          // a detail taller than the body was laid out anyway
};

} // namespace pgx
