// HTML export: the pages as a browser shows them, hostile texts as text, frames naming and
// navigation, the single file, and the set of files (earlier files kept on failure, only the
// export's own files removed on a new export).
#include "relatorio_teste.h"

#include "paginex/export/conjuntoarquivos.h"
#include "paginex/export/paginahtml.h"
#include "paginex/export/preferencias.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/utilitarios.h"

#include "cobertura.h"

#include <QUrl>

#include <unistd.h>

using namespace pgx;

namespace {

bool Salva(PgxFile &f, const QString &nome, QString &erro, qint32 de = 1, qint32 ate = 0)
{
    f.ModoSilencioso = true;
    return SalvaPaginas(f, nome, erro, de, ate);
}

void LigaGraficos()
{
    PreferenciasExportacao p = PreferenciasExportacao::Le();
    p.htmlGraficos = true;
    p.Grava();
}

QImage Captura(const QString &html, QSize tamanho, const QString &png)
{
    Executa(QStringLiteral("chromium"),
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
             QStringLiteral("--window-size=%1,%2").arg(tamanho.width()).arg(tamanho.height()),
             QStringLiteral("--screenshot=") + png, QUrl::fromLocalFile(html).toString()});
    return QImage(png);
}

} // namespace

// Every page of the frames export, shown by Chromium, has the ink of the page drawing (texts,
// borders, the rotated text, the line, the shape from the background picture, the picture).
TEST(Html, PaginasNoNavegadorComoNoDesenho)
{
    Preferencias pref;
    LigaGraficos();
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    QString erro;
    ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("rel.html")), erro)) << erro.toStdString();
    for (int p = 1; p <= 3; ++p) {
        const QImage ref = ImagemDaPagina(f, p, 96, true);
        const QImage tela = Captura(pasta.filePath(QStringLiteral("rel_%1.html").arg(p)), ref.size(),
                                    pasta.filePath(QStringLiteral("p%1.png").arg(p)));
        ASSERT_FALSE(tela.isNull()) << "chromium (scripts/setup installs it) gave no screenshot";
        EXPECT_GT(cobertura(ref, tela), 0.9) << "page " << p;
        EXPECT_GT(cobertura(tela, ref), 0.9) << "page " << p;
    }
    // One background picture per page, one JPEG for the picture used on three pages.
    const QStringList jpegs = QDir(pasta.path()).entryList({QStringLiteral("*.jpg")});
    EXPECT_EQ(jpegs, (QStringList{QStringLiteral("rel_fundo1.jpg"), QStringLiteral("rel_fundo2.jpg"),
                                  QStringLiteral("rel_fundo3.jpg"), QStringLiteral("rel_img1.jpg")}));
}

// Report texts and a hostile target name reach the browser as text: no script element, no markup.
TEST(Html, TextosHostisChegamComoTexto)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    f.Titulo = kHostil;
    f.HTMLUnico = true;
    const QString nome = pasta.filePath(QStringLiteral("a'b\"<i>.html"));
    QString erro;
    ASSERT_TRUE(Salva(f, nome, erro)) << erro.toStdString();
    const QString dom = Executa(QStringLiteral("chromium"), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                                             QStringLiteral("--disable-gpu"), QStringLiteral("--dump-dom"),
                                                             QUrl::fromLocalFile(nome).toString()});
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_FALSE(dom.contains(QStringLiteral("<script"))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; \"aspas\" 'apóstrofo'")));
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>&lt;script&gt;")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<i>")));
    // The frames shape: the frameset and navigation bar name the hostile base name only escaped.
    f.HTMLUnico = false;
    ASSERT_TRUE(Salva(f, nome, erro)) << erro.toStdString();
    for (const QString &arquivo : {nome, pasta.filePath(QStringLiteral("a'b\"<i>_cab.html"))}) {
        const QString html = QString::fromUtf8(Conteudo(arquivo));
        EXPECT_FALSE(html.contains(QStringLiteral("a'b")) || html.contains(QStringLiteral("<i>"))) << html.toStdString();
    }
}

TEST(Html, EscapaTexto)
{
    const struct {
        QString entrada, saida;
    } casos[] = {
        {QStringLiteral("a<b>&c"), QStringLiteral("a&lt;b&gt;&amp;c")},
        {QStringLiteral("\"'"), QStringLiteral("&quot;&#39;")},
        {QStringLiteral("l1\r\nl2\rl3"), QStringLiteral("l1\nl2\nl3")},
        {QString::fromUtf16(u"x\u0001\u0000y\tz", 6), QStringLiteral("xy\tz")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EscapaHtml(c.entrada), c.saida);
    EXPECT_EQ(EnderecoHtml(QStringLiteral("a b\"'#.jpg")), QStringLiteral("a%20b%22%27%23.jpg"));
}

// Pages 2..3 as frames: the files of those pages, the first shown is page 2, the list offers 2
// and 3; an upper-case extension is HTML too and is kept as typed.
TEST(Html, MolduraDeUmIntervalo)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    QString erro;
    ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("REL.HTM")), erro, 2, 3)) << erro.toStdString();
    EXPECT_EQ(Arquivos(pasta.path()), (QStringList{QStringLiteral("REL.HTM"), QStringLiteral("REL_2.HTM"),
                                                   QStringLiteral("REL_3.HTM"), QStringLiteral("REL_cab.HTM"),
                                                   QStringLiteral("REL_img1.jpg"), QStringLiteral("logo.png")}));
    const QString moldura = QString::fromUtf8(Conteudo(pasta.filePath(QStringLiteral("REL.HTM"))));
    EXPECT_TRUE(moldura.contains(QStringLiteral("name=\"detail\" src=\"REL_2.HTM\"")));
    EXPECT_TRUE(moldura.contains(QStringLiteral("charset=utf-8")));
    const QString barra = QString::fromUtf8(Conteudo(pasta.filePath(QStringLiteral("REL_cab.HTM"))));
    EXPECT_TRUE(barra.contains(QStringLiteral("<option value=\"REL_2.HTM\" selected=\"selected\">2</option>")));
    EXPECT_TRUE(barra.contains(QStringLiteral("<option value=\"REL_3.HTM\">3</option>")));
    EXPECT_FALSE(barra.contains(QStringLiteral("REL_1.HTM")));
    // Not printed items, lines and shapes (graphics off) are absent; the rotated text is there.
    const QString pagina = QString::fromUtf8(Conteudo(pasta.filePath(QStringLiteral("REL_2.HTM"))));
    EXPECT_FALSE(pagina.contains(QStringLiteral("só na tela")));
    EXPECT_FALSE(pagina.contains(QStringLiteral("url(")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("rotate(-90deg)\">Girado")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Página 2 de 3")));
    EXPECT_TRUE(pagina.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">")));
    EXPECT_EQ(f.ExportFileList().split(u'|').size(), 5);
}

// A second export replaces its own earlier files and removes those it no longer writes; a
// user's file that merely looks like one (rel_9.html) stays. A failed export changes nothing.
TEST(Html, ConjuntoDeArquivos)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    const QString nome = pasta.filePath(QStringLiteral("rel.html"));
    QFile usuario(pasta.filePath(QStringLiteral("rel_9.html")));
    ASSERT_TRUE(usuario.open(QIODevice::WriteOnly));
    usuario.write("do usuário");
    usuario.close();
    QString erro;
    ASSERT_TRUE(Salva(f, nome, erro)) << erro.toStdString();
    ASSERT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("rel_3.html"))));

    ASSERT_TRUE(Salva(f, nome, erro, 1, 1)) << erro.toStdString();
    EXPECT_EQ(Arquivos(pasta.path()), (QStringList{QStringLiteral("logo.png"), QStringLiteral("rel.html"),
                                                   QStringLiteral("rel_1.html"), QStringLiteral("rel_9.html"),
                                                   QStringLiteral("rel_cab.html"), QStringLiteral("rel_img1.jpg")}));

    // A picture that cannot be decoded: a clear error, the earlier export as it was, no leftovers.
    const QStringList antes = Arquivos(pasta.path());
    const QByteArray moldura = Conteudo(nome);
    QFile figura(pasta.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(figura.open(QIODevice::WriteOnly));
    figura.write("not a picture");
    figura.close();
    EXPECT_FALSE(Salva(f, nome, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("logo.png"))) << erro.toStdString();
    EXPECT_EQ(Arquivos(pasta.path()), antes);
    EXPECT_EQ(Conteudo(nome), moldura);
}

// A page of 1 MB of text and the single-file shape: the text arrives whole, one page container
// per page with a break after every page but the last.
TEST(Html, ArquivoUnicoEUmTextoGrande)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    QFont fonte(QStringLiteral("Arial"));
    const QString grande = QString(1 << 20, u'x');
    f.InsertText(0, 0, 5000, 300, fonte, 0, 0, 0, true, false, grande, false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    f.NewPage(2);
    f.NewPage(3);
    f.HTMLUnico = true;
    QString erro;
    ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("u.htm")), erro)) << erro.toStdString();
    const QString html = QString::fromUtf8(Conteudo(pasta.filePath(QStringLiteral("u.htm"))));
    EXPECT_TRUE(html.contains(grande));
    EXPECT_EQ(html.count(QStringLiteral("class=\"pg break\"")), 1);
    EXPECT_EQ(html.count(QStringLiteral("class=\"pg nobreak\"")), 1);
    EXPECT_EQ(Arquivos(pasta.path()), QStringList{QStringLiteral("u.htm")});
}

// Targets that cannot be written: a clear error and nothing written.
TEST(Html, DestinosInvalidos)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    QString erro;
    EXPECT_FALSE(Salva(f, pasta.filePath(QStringLiteral("falta/rel.html")), erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("does not exist"))) << erro.toStdString();
    QDir(pasta.path()).mkdir(QStringLiteral("fechada"));
    QFile::setPermissions(pasta.filePath(QStringLiteral("fechada")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_FALSE(Salva(f, pasta.filePath(QStringLiteral("fechada/rel.jpg")), erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("cannot write"))) << erro.toStdString();
        EXPECT_TRUE(Arquivos(pasta.filePath(QStringLiteral("fechada"))).isEmpty());
    }
}
