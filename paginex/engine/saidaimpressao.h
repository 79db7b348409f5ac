#pragma once
// Output of stored pages. Printing: page range, odd/even filter, copies (by the printer when it
// accepts the count, else by repeated collated passes), cancel; the engine and the preview decide
// when, this class does the job on the printer facility's printer. Plain logic: drawing goes
// through the printer's painter, so the test printer records the sheets. Saving: pages into a
// file whose kind follows its extension.

#include <QString>

#include <functional>

namespace pgx {

class PgxFile;
class Printer;

// Pages de..ate (0 = the last) written to `nome`: ".pdf" makes a PDF document, any other name
// goes through the store's own saves (QPG and the export kinds registered). `andamento` hears of
// each page before it is written and cancels by returning true (the partial file is removed).
// False when nothing was saved, with `erro` unless the save was cancelled; an earlier file of
// that name stays.
bool SalvaPaginas(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de = 1, qint32 ate = 0,
                  const std::function<bool(qint32 pagina)> &andamento = {}, int lingua = 0);

// Why an output did nothing, in the interface language (0 Portuguese, 1 English, 2 Spanish,
// 3 French).
enum MotivoSaida {
    msgSemImpressora,
    msgTrabalhoRecusado,   // the printer refused to start the job
    msgInicioAposFim,
    msgNenhumaPaginaPassa,
    msgSemPaginasSalvar,
    msgFimFalhou,          // the printer failed to finish the job: nothing was printed
};
QString MensagemSaida(MotivoSaida motivo, int lingua);

// A report's print settings as the print setup dialog edits them.
struct AjustesImpressao {
    QString NomeImpressora;   // empty = follow the system's default printer
    int Orientacao = 1, Cores = 0, OrigemPapel = 7, Resolucao = 0, Duplex = 0, Pagina = 9;
    bool UsarPapelAtual = false;
    qint32 PaginaDe = 1, PaginaAte = 0;
    int Copias = 1, LimiteCopias = 0;
    int Paridade = 3;         // 1 even, 2 odd, 3 all
    int LinguaInterface = 0;
};

// Makes the report's printer current (an empty name follows the default printer) and applies
// duplex, colour, bin and quality when they are set; refusals are ignored.
void SetMainPrinter(const AjustesImpressao &a);

// Which pages pass the parity filter: 1 even only, 2 odd only, anything else all.
bool PassaParidade(qint32 pagina, int paridade);

class SaidaImpressao {
public:
    SaidaImpressao(PgxFile &arquivo, Printer &impressora);

    // Job settings.
    qint32 PaginaDe = 1;   // 0 reads as 1
    qint32 PaginaAte = 0;  // 0 = the last page
    int Copias = 1;
    int Paridade = 3;
    QString Titulo;
    int LinguaInterface = 0;  // of the messages
    // Offsets (twips) that replace the store's MLeft/MTop while printing: the report's margins
    // less the printer's unprintable border.
    double DeslocamentoEsq = 0, DeslocamentoSup = 0;
    // Whether every page exists already; while the run goes on, only complete pages print.
    bool ExecucaoTerminou = true;
    bool UsouFormula = false;

    // Progress: the page being output and the copy pass; return true to cancel.
    std::function<bool(qint32 pagina, int copia)> Andamento;

    // Opens the job. False when nothing can be printed (Mensagem() says why) or the printer
    // refuses the job.
    bool Inicia();
    // Outputs (or skips by the filter) one page. False when the page cannot be handled yet or is
    // past the range; `cancelar` is set on a cancel or a drawing failure.
    bool ImprimePagina(qint32 pagina, bool &cancelar);
    // Outputs the rest from `pagina` on, makes the copy passes and ends (or kills) the job. A
    // printer that fails to end the job leaves it cancelled, with Mensagem() saying so.
    void Finaliza(qint32 pagina);
    void Cancela();

    bool cancelada() const { return m_cancelada; }
    int copiaAtual() const { return m_copia; }
    QString Mensagem() const { return m_mensagem; }

private:
    QString semPaginas() const;
    void restaura();

    PgxFile &m_arquivo;
    Printer &m_impressora;
    int m_passes = 1;
    int m_copia = 1;
    int m_folhas = 0;          // sheets drawn in the job
    bool m_folhaUsada = false; // the current sheet has a page on it
    bool m_aberta = false;
    bool m_cancelada = false;
    double m_mLeft = 0, m_mTop = 0;
    QString m_mensagem;
};

} // namespace pgx
