#include "paginex/pages/pdf.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/pages/pintor.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace pgx {

namespace {
// Device resolution of the PDF pages: fine enough that twips positions survive.
constexpr int kDpiPdf = 600;
}

bool EscrevePdf(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de, qint32 ate)
{
    if (ate <= 0)
        ate = arquivo.LastPage();
    if (de < 1 || de > ate) {
        erro = QStringLiteral("no pages to write");
        return false;
    }
    QSaveFile saida(nome);
    if (!saida.open(QIODevice::WriteOnly)) {
        erro = saida.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&saida);
        pdf.setResolution(kDpiPdf);
        pdf.setCreator(QStringLiteral("Paginex"));
        pdf.setTitle(arquivo.Titulo);
        const QSizeF papel = TamanhoDaPagina(arquivo);
        const QPageSize tamanho(QSizeF(papel.width() / 20.0, papel.height() / 20.0), QPageSize::Point,
                                QString(), QPageSize::ExactMatch);
        pdf.setPageLayout(QPageLayout(tamanho, QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&pdf)) {
            erro = QStringLiteral("cannot start the PDF document");
            saida.cancelWriting();
            return false;
        }
        const double tpp = 1440.0 / kDpiPdf;
        PgxPintor pintor(p, tpp, tpp);
        for (qint32 pagina = de; pagina <= ate; ++pagina) {
            if (pagina > de) {
                pintor.descarrega();
                pdf.newPage();
            }
            arquivo.PrintPage(pintor, pagina, true);
        }
        pintor.descarrega();
        p.end();
    }
    if (!saida.commit()) {
        erro = saida.errorString();
        return false;
    }
    return true;
}

} // namespace pgx
