#include "paginex/preview/salvarpaginas.h"

#include "paginex/pages/pdf.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/platform/dialogosalvar.h"
#include "paginex/platform/textos.h"

#include <QFileInfo>
#include <QMessageBox>

namespace pgx {

bool SalvaPaginas(PgxFile &arquivo, const QString &nome, QString &erro, qint32 de, qint32 ate)
{
    if (ate <= 0)
        ate = arquivo.LastPage();
    if (QFileInfo(nome).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return EscrevePdf(arquivo, nome, erro, de, ate);
    if (de < 1 || de > ate) {
        erro = QStringLiteral("no pages to save");
        return false;
    }
    const bool silencioso = arquivo.ModoSilencioso;
    arquivo.ModoSilencioso = true;
    arquivo.QPGFileName = nome;
    bool ok = arquivo.OpenText(de, ate);
    for (qint32 p = de; ok && p <= ate; ++p) {
        if (p > de)
            arquivo.NewPageText(p);
        ok = arquivo.SavePageText(p, ate);
    }
    ok = ok ? arquivo.CloseText() : (arquivo.KillText(), false);
    if (!ok)
        erro = arquivo.UltimoErro();
    arquivo.ModoSilencioso = silencioso;
    return ok;
}

bool SalvaComDialogo(PgxFile &arquivo, QWidget *dono, int lingua)
{
    ArgumentosSalvar a;
    a.arquivo = arquivo.QPGFileName.isEmpty() ? arquivo.Titulo : QFileInfo(arquivo.QPGFileName).completeBaseName();
    a.filtro = Texto(2000, lingua) + QStringLiteral(":PDF|*.pdf");
    a.indiceFiltro = 1;
    a.dono = dono;
    a.titulo = Texto(2070, lingua);
    a.extensaoPadrao = QStringLiteral("qpg");
    a.flags = dlgSobrescrever | dlgOcultaLeitura;
    if (!DialogoSalvar(a))
        return false;
    QString erro;
    if (!SalvaPaginas(arquivo, a.arquivo, erro)) {
        QMessageBox::critical(dono, Texto(2070, lingua), erro);
        return false;
    }
    return true;
}

} // namespace pgx
