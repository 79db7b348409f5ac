#include "paginex/preview/salvarpaginas.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/platform/dialogosalvar.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/traducaoqt.h"
#include "paginex/platform/utilitarios.h"

#include <QStringList>

namespace pgx {

QString EscolheArquivoParaSalvar(const PgxFile &arquivo, QWidget *dono, int lingua)
{
    const TraducaoQt traducao(lingua);
    ArgumentosSalvar a;
    // The proposed name drops an extension, not a dot inside a folder name.
    const QString atual = arquivo.QPGFileName.isEmpty() ? arquivo.Titulo : arquivo.QPGFileName;
    const qsizetype ponto = atual.lastIndexOf(QLatin1Char('.'));
    a.arquivo = ponto > atual.lastIndexOf(QLatin1Char('/')) && ponto > atual.lastIndexOf(QLatin1Char('\\'))
                    ? atual.left(ponto)
                    : atual;
    // Every kind a save writes: the language's entries (the workbook entry takes both extensions)
    // and PDF.
    a.filtro = Texto(2000, lingua).replace(QStringLiteral("|*.xls"), QStringLiteral("|*.xlsx;*.xls"))
               + QStringLiteral(":PDF|*.pdf");
    // The entry of the preferred file type is offered first.
    const QString tipo = QStringLiteral("*.")
                         + LePreferencia(QStringLiteral("paginex"), QStringLiteral("preview"), QStringLiteral("filetype"),
                                         QStringLiteral("qpg"));
    const QStringList entradas = a.filtro.split(QLatin1Char(':'));
    a.indiceFiltro = 1;
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        if (entradas[i].section(QLatin1Char('|'), 1).split(QLatin1Char(';')).contains(tipo, Qt::CaseInsensitive)) {
            a.indiceFiltro = int(i) + 1;
            break;
        }
    }
    a.dono = dono;
    a.titulo = Texto(2070, lingua);
    a.extensaoPadrao = QStringLiteral("qpg");
    a.flags = dlgSobrescrever | dlgOcultaLeitura;
    return DialogoSalvar(a) ? a.arquivo : QString();
}

} // namespace pgx
