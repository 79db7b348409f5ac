/*
 * Writes a range of a PgxFile's pages as PDF. Each page is drawn through a PgxPintor onto a
 * DispositivoPdf, whose output goes to a SafeSaveFile. That file is committed only after the
 * painter has ended and the document reports no error; every failure path cancels the write.
 */
#include "paginex/pages/pdf.h"

#include "paginex/pages/pdf_dispositivo.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"
#include "runtime/safesave.h"

#include <QPainter>

namespace pgx {

namespace {
// Device resolution of the PDF pages: fine enough that twips positions survive.
constexpr int kDpiPdf = 600;
}

bool EscrevePdf(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de, qint32 ate)
{
    // An ate of 0, or one past the end, means the last page: with 10 pages, de = 3 and ate = 0
    // write pages 3 to 10. A file with no pages leaves ate at 0, so de = 1 fails below.
    if (ate <= 0 || ate > arquivo.LastPage())
        ate = arquivo.LastPage();
    if (de < 1 || de > ate) {
        erro = QStringLiteral("no pages to write");
        return false;
    }
    rt::SafeSaveFile saida(nome);
    if (!saida.open(QIODevice::WriteOnly)) {
        erro = saida.errorString();
        return false;
    }
    const QSizeF papel = TamanhoDaPagina(arquivo);
    DispositivoPdf pdf(saida, QSizeF(papel.width() / 20.0, papel.height() / 20.0), kDpiPdf);
    pdf.defineTitulo(arquivo.Titulo);
    pdf.defineCriador(QStringLiteral("Paginex"));
    {
        QPainter p;
        if (!p.begin(&pdf)) {
            erro = QStringLiteral("cannot start the PDF document");
            saida.cancelWriting();
            return false;
        }
        // 1440 twips per inch over 600 dots gives 2.4 twips per device pixel on both axes.
        const double tpp = 1440.0 / kDpiPdf;
        PgxPintor pintor(p, tpp, tpp);
        for (qint32 pagina = de; pagina <= ate; ++pagina) {
            if (pagina > de) {
                pintor.descarrega();
                pdf.novaPagina();
            }
            if (!arquivo.PrintPage(pintor, pagina, true)) {
                erro = QStringLiteral("page %1 cannot be drawn").arg(pagina);
                saida.cancelWriting();
                return false;
            }
        }
        pintor.descarrega();
        p.end();
    }
    // Checked only after p.end(), since ending the painter is what writes the document's closing
    // objects.
    if (!pdf.erro().isEmpty()) {
        erro = pdf.erro();
        saida.cancelWriting();
        return false;
    }
    if (!saida.commit()) {
        erro = saida.errorString();
        return false;
    }
    return true;
}

} // namespace pgx
