/*
 * Prints stored pages to a Printer and saves them to files, and gives the messages for outputs
 * that did nothing. SaidaImpressao is driven as Inicia, then ImprimePagina for each page as it
 * becomes ready, then Finaliza or Cancela. Inicia swaps the store's MLeft/MTop for the printing
 * offsets, and restaura puts them back once, however the job ends. The copy pass and the count of
 * sheets drawn stay in the object between calls, and Finaliza uses them to decide whether the job
 * ends or is killed.
 */
#include "paginex/engine/saidaimpressao.h"

#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/printer.h"
#include "paginex/platform/utilitarios.h"

#include <QFileInfo>
#include <QPainter>

namespace pgx {

QString MensagemSaida(MotivoSaida motivo, int lingua)
{
    // Portuguese, English, Spanish, French, as the library's other texts.
    static const char16_t *const textos[][4] = {
        {u"Nenhuma impressora está instalada.", u"No printer is installed.", u"No hay ninguna impresora instalada.",
         u"Aucune imprimante n'est installée."},
        {u"A impressora não aceitou o trabalho.", u"The printer did not accept the job.",
         u"La impresora no aceptó el trabajo.", u"L'imprimante n'a pas accepté le travail."},
        {u"Nada a imprimir: o relatório tem %1 página(s) e a impressão começa na página %2.",
         u"Nothing to print: the report has %1 page(s) and printing starts at page %2.",
         u"Nada que imprimir: el informe tiene %1 página(s) y la impresión empieza en la página %2.",
         u"Rien à imprimer : le rapport a %1 page(s) et l'impression commence à la page %2."},
        {u"Nada a imprimir: nenhuma página do intervalo passa pela escolha de páginas pares/ímpares.",
         u"Nothing to print: no page of the chosen range passes the even/odd page choice.",
         u"Nada que imprimir: ninguna página del intervalo pasa la elección de páginas pares/impares.",
         u"Rien à imprimer : aucune page de l'intervalle ne passe le choix des pages paires/impaires."},
        {u"Não há páginas a salvar.", u"There are no pages to save.", u"No hay páginas que guardar.",
         u"Il n'y a aucune page à enregistrer."},
        {u"A impressora não concluiu o trabalho: nada foi impresso.",
         u"The printer could not finish the job: nothing was printed.",
         u"La impresora no pudo terminar el trabajo: no se imprimió nada.",
         u"L'imprimante n'a pas pu terminer le travail : rien n'a été imprimé."},
    };
    // Rows follow MotivoSaida and columns the language; a language outside 0..3 falls back to
    // Portuguese.
    const int l = lingua >= 0 && lingua <= 3 ? lingua : 0;
    return QString::fromUtf16(textos[motivo][l]);
}

bool PassaParidade(qint32 pagina, int paridade)
{
    // Page 3 fails with paridade 1 and passes with 2; any other value passes every page.
    if (paridade == 1)
        return pagina % 2 == 0;
    if (paridade == 2)
        return pagina % 2 != 0;
    return true;
}

void SetMainPrinter(const AjustesImpressao &a)
{
    Printers &ps = printers();
    // A named printer that cannot be found or selected leaves the facility following the default
    // printer.
    if (a.NomeImpressora.isEmpty()) {
        ps.setTrackDefault(true);
    } else if (!ps.current() || ps.current()->deviceName() != a.NomeImpressora) {
        const int i = ps.find(a.NomeImpressora);
        if (i >= 0 && ps.select(i))
            ps.setTrackDefault(false);
        else
            ps.setTrackDefault(true);
    }
    Printer *p = ps.current();
    if (!p)
        return;
    // A value of 0 for duplex, colour and quality, and 7 for the bin, keeps the printer's own
    // setting. These are AjustesImpressao's defaults. Quality is set again even when unchanged.
    if (a.Duplex != 0 && a.Duplex != p->duplex())
        p->setDuplex(a.Duplex);
    if (a.Cores != 0 && a.Cores != p->colorMode())
        p->setColorMode(a.Cores);
    if (a.OrigemPapel != 7 && a.OrigemPapel != p->paperBin())
        p->setPaperBin(a.OrigemPapel);
    if (a.Resolucao != 0)
        p->setPrintQuality(a.Resolucao);
}

bool SalvaPaginas(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de, qint32 ate,
                  const std::function<bool(qint32)> &andamento, int lingua)
{
    // A value of 0 for ate, or one past the end, means the last page, and a de below 1 means 1.
    // With 10 pages, a de of 12 leaves de > ate, so nothing is saved.
    if (ate <= 0 || ate > arquivo.LastPage())
        ate = arquivo.LastPage();
    if (de < 1)
        de = 1;
    if (de > ate) {
        erro = MensagemSaida(msgSemPaginasSalvar, lingua);
        return false;
    }
    if (QFileInfo(nome).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // For PDF, progress is asked for every page before anything is written, so a cancel leaves
        // no file. Without a callback the loop does not run.
        for (qint32 p = de; andamento && p <= ate; ++p) {
            if (andamento(p)) {
                erro.clear();
                return false;
            }
        }
        return EscrevePdf(arquivo, nome, erro, de, ate);
    }
    // Other kinds go through the store's text save: OpenText once, NewPageText before each page
    // after the first, and CloseText at the end.
    arquivo.QPGFileName = nome;
    bool ok = arquivo.OpenText(de, ate);
    bool cancelado = false;
    for (qint32 p = de; ok && p <= ate; ++p) {
        if (andamento && andamento(p)) {
            cancelado = true;
            break;
        }
        if (p > de)
            arquivo.NewPageText(p);
        ok = arquivo.SavePageText(p, ate);
    }
    if (ok && !cancelado && arquivo.CloseText())
        return true;
    // Any failure or cancel discards the partial output with KillText, and a cancel reports an
    // empty error.
    erro = cancelado ? QString() : arquivo.UltimoErro();
    arquivo.KillText();
    return false;
}

SaidaImpressao::SaidaImpressao(PgxFile &arquivo, Printer &impressora) : m_arquivo(arquivo), m_impressora(impressora) {}

QString SaidaImpressao::semPaginas() const
{
    if (PaginaDe > m_arquivo.LastPage())
        return MensagemSaida(msgInicioAposFim, LinguaInterface).arg(m_arquivo.LastPage()).arg(PaginaDe);
    return MensagemSaida(msgNenhumaPaginaPassa, LinguaInterface);
}

bool SaidaImpressao::Inicia()
{
    if (PaginaDe <= 0)
        PaginaDe = 1;
    m_mensagem.clear();
    m_cancelada = false;
    // A start page past the last page would open an empty job: say so instead.
    if (ExecucaoTerminou && PaginaDe > m_arquivo.LastPage()) {
        m_mensagem = semPaginas();
        return false;
    }
    // The job makes one pass when the printer takes the copy count, and one pass per copy
    // otherwise. Copias 3 on a printer that refuses setCopies gives 3 passes. A count of 1 or less
    // resets the printer to 1, so an earlier count does not linger.
    m_passes = (Copias <= 1 || m_impressora.setCopies(Copias)) ? 1 : Copias;
    if (Copias <= 1)
        m_impressora.setCopies(1);
    if (!m_impressora.beginDoc(Titulo)) {
        m_mensagem = MensagemSaida(msgTrabalhoRecusado, LinguaInterface);
        return false;
    }
    // The store's margins are saved here and replaced by the offsets; restaura puts them back.
    m_mLeft = m_arquivo.MLeft;
    m_mTop = m_arquivo.MTop;
    m_arquivo.MLeft = DeslocamentoEsq;
    m_arquivo.MTop = DeslocamentoSup;
    m_aberta = true;
    m_copia = 1;
    m_folhas = 0;
    m_folhaUsada = false;
    return true;
}

bool SaidaImpressao::ImprimePagina(qint32 pagina, bool &cancelar)
{
    // False tells the caller to stop feeding pages. That happens with no open job, with formula
    // pages before the run ends, and with a page past PaginaAte or not stored yet.
    if (!m_aberta || (UsouFormula && !ExecucaoTerminou))
        return false;
    if (PaginaAte > 0 && pagina > PaginaAte)
        return false;
    if (m_arquivo.LastPage() < pagina)
        return false;
    if (Andamento && Andamento(pagina, m_copia)) {
        cancelar = true;
        return false;
    }
    // A filtered page returns true, so the caller's loop moves on without using a sheet.
    if (!PassaParidade(pagina, Paridade))
        return true;
    // A new sheet only after a page was drawn, so that a skipped first page (even pages from
    // page 1) leaves no blank sheet.
    if (m_folhaUsada && !m_impressora.newPage()) {
        cancelar = true;
        return true;
    }
    QPainter *p = m_impressora.painter();
    if (!p) {
        cancelar = true;
        return true;
    }
    PgxPintor pintor(*p, m_impressora.twipsPerPixelX(), m_impressora.twipsPerPixelY(), true);
    // A page that fails to draw still counts as a sheet, but the job will be killed.
    if (!m_arquivo.PrintPage(pintor, pagina, false))
        cancelar = true;
    pintor.descarrega();
    m_folhaUsada = true;
    ++m_folhas;
    return true;
}

void SaidaImpressao::Finaliza(qint32 pagina)
{
    if (!m_aberta)
        return;
    m_copia = 1;
    bool cancelar = false;
    while (true) {
        // Each pass prints until ImprimePagina returns false, and events are processed between
        // pages. Later passes restart from PaginaDe, so the copies come out collated.
        for (qint32 p = pagina; !cancelar && ImprimePagina(p, cancelar); ++p)
            ProcessaMensagens(false);
        if (cancelar || ++m_copia > m_passes)
            break;
        pagina = PaginaDe;
    }
    if (!cancelar && m_folhas == 0) {
        // The run ended before the start page: no empty job goes to the printer.
        m_mensagem = semPaginas();
        cancelar = true;
    }
    // A cancel, a job with no sheets and a failed endDoc all leave m_cancelada set.
    if (cancelar) {
        Cancela();
    } else if (!m_impressora.endDoc()) {
        m_mensagem = MensagemSaida(msgFimFalhou, LinguaInterface);
        m_cancelada = true;
    }
    restaura();
}

void SaidaImpressao::Cancela()
{
    if (!m_aberta)
        return;
    m_cancelada = true;
    m_impressora.killDoc();
    restaura();
}

void SaidaImpressao::restaura()
{
    // Finaliza calls restaura after Cancela has already done so, and m_aberta makes that second
    // call do nothing.
    if (!m_aberta)
        return;
    m_aberta = false;
    m_arquivo.MLeft = m_mLeft;
    m_arquivo.MTop = m_mTop;
}

} // namespace pgx
