// Spreadsheet export read back with openpyxl, JPEG page images, and the convert command writing
// every kind.
#include "relatorio_teste.h"

#include "paginex/export/preferencias.h"
#include "paginex/pages/pintor.h"
#include "paginex/platform/utilitarios.h"

#include "cobertura.h"

#include <QImageReader>
#include <QTextStream>

#include <sys/resource.h>

#include <filesystem>
#include <map>

using namespace pgx;
using namespace Qt::StringLiterals;

namespace {

bool Salva(PgxFile &f, const QString &nome, QString &erro, qint32 de = 1, qint32 ate = 0)
{
    f.ModoSilencioso = true;
    return SalvaPaginas(f, nome, erro, de, ate);
}

// Sheet names in order, then per sheet the pictures of its drawing (openpyxl reads pictures only
// with an imaging library) and "name<TAB>cell<TAB>value" lines and the picture count.
QString LePlanilha(const QString &arquivo, int *status)
{
    const QString script = QStringLiteral(
        "import sys, re, zipfile, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "print('|'.join(wb.sheetnames))\n"
        "for n, ws in enumerate(wb.worksheets, 1):\n"
        "    rels = 'xl/worksheets/_rels/sheet%d.xml.rels' % n\n"
        "    desenho = re.findall(r'drawings/(drawing\\d+\\.xml)', z.read(rels).decode()) if rels in z.namelist() else []\n"
        "    fotos = sum(z.read('xl/drawings/' + d).decode().count('<xdr:pic>') for d in desenho)\n"
        "    print('images', ws.title, fotos)\n"
        "    for row in ws.iter_rows():\n"
        "        for c in row:\n"
        "            if c.value is not None: print(ws.title + '\\t' + c.coordinate + '\\t' + repr(c.value))\n");
    // The distribution's interpreter, which the python3-openpyxl package serves.
    return Executa(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, arquivo}, status);
}

// The first value of the first quantisation table of a JPEG file: libjpeg's luminance table
// scaled for the quality.
int PrimeiroQuantizador(const QByteArray &jpeg)
{
    const qsizetype i = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    return i < 0 || i + 5 >= jpeg.size() ? -1 : quint8(jpeg[i + 5]);
}

int QuantizadorEsperado(int qualidade)
{
    const int escala = qualidade < 50 ? 5000 / qualidade : 200 - 2 * qualidade;
    return std::clamp((16 * escala + 50) / 100, 1, 255);
}

// Per workbook: its worksheet count, and how its first sheet holds texts: "inline" when written
// row by row, "shared" when the workbook was kept in memory to the end.
QString Forma(const QString &arquivo)
{
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "folhas = [n for n in z.namelist() if n.startswith('xl/worksheets/sheet')]\n"
        "print(len(folhas), 'inline' if b'inlineStr' in z.read('xl/worksheets/sheet1.xml') else 'shared')\n");
    return Executa(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, arquivo}).trimmed();
}

// `paginas` pages, each with two texts side by side and one below.
void MontaPaginas(PgxFile &f, int paginas)
{
    QFont fonte(QStringLiteral("Arial"));
    for (int p = 1; p <= paginas; ++p) {
        if (p > 1)
            f.NewPage(p);
        for (const auto &[x, y] : {std::pair{0, 0}, std::pair{3000, 0}, std::pair{0, 400}})
            f.InsertText(x, y, 2500, 300, fonte, 0, 0, 0, false, false, QStringLiteral("p%1 %2,%3").arg(p).arg(x).arg(y),
                         false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    }
    f.NewPage(paginas + 1);   // closes the last page
}

rlim_t Abertos()
{
    rlim_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Per worksheet name, its cell values in row order.
std::map<QString, QStringList> ValoresPorFolha(const QString &arquivo)
{
    int status = 0;
    const QStringList linhas = LePlanilha(arquivo, &status).split(u'\n');
    EXPECT_EQ(status, 0) << linhas.join(u'\n').toStdString();
    std::map<QString, QStringList> valores;
    for (const QString &l : linhas)
        if (l.count(u'\t') == 2)
            valores[l.section(u'\t', 0, 0)] << l.section(u'\t', 2);
    return valores;
}

} // namespace

// One worksheet per page, named from the cleaned title and ordered by page; every printed text
// in a cell, the hidden one nowhere; pictures as the option says. ".xls" is written as ".xlsx".
TEST(Planilha, LidaDeVoltaPorOpenpyxl)
{
    for (const bool imagens : {true, false}) {
        Preferencias pref;
        PreferenciasExportacao p = PreferenciasExportacao::Le();
        p.xlsImagens = imagens;
        p.Grava();
        QTemporaryDir pasta;
        PgxFile f;
        MontaRelatorio(f, CriaFigura(pasta.path()));
        QString erro;
        ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("vendas.XLS")), erro)) << erro.toStdString();
        const QString escrito = pasta.filePath(QStringLiteral("vendas.XLSx"));
        EXPECT_EQ(f.ExportFileList(), escrito);
        int status = 0;
        const QString saida = LePlanilha(escrito, &status);
        ASSERT_EQ(status, 0) << "python3-openpyxl (scripts/setup installs it): " << saida.toStdString();
        const QStringList linhas = saida.split(u'\n');
        EXPECT_EQ(linhas.value(0), QStringLiteral("Vendas 01 02 1|Vendas 01 02 2|Vendas 01 02 3"));
        for (int pg = 1; pg <= 3; ++pg) {
            const QString folha = QStringLiteral("Vendas 01 02 %1\t").arg(pg);
            const auto naFolha = [&](const QString &texto) {
                for (const QString &l : linhas)
                    if (l.startsWith(folha) && l.contains(texto))
                        return true;
                return false;
            };
            EXPECT_TRUE(naFolha(QStringLiteral("Relatório de Vendas"))) << pg;
            EXPECT_TRUE(naFolha(QStringLiteral("Página %1 de 3").arg(pg))) << pg;
            EXPECT_TRUE(naFolha(QStringLiteral("Girado"))) << pg;
            EXPECT_FALSE(naFolha(QStringLiteral("só na tela"))) << pg;
            EXPECT_TRUE(linhas.contains(QStringLiteral("images Vendas 01 02 %1 %2").arg(pg).arg(imagens ? 1 : 0)));
        }
        EXPECT_TRUE(saida.contains(QStringLiteral("<script>alert(1)</script>")));
    }
}

// A long title is cut so that every sheet keeps its page number and a unique name.
TEST(Planilha, NomesDeFolhaLimposEUnicos)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    f.Titulo = QStringLiteral("'[Relatório]: anual * de ? vendas por região do país'");
    QString erro;
    ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("a.xlsx")), erro)) << erro.toStdString();
    int status = 0;
    const QStringList nomes = LePlanilha(pasta.filePath(QStringLiteral("a.xlsx")), &status).section(u'\n', 0, 0).split(u'|');
    ASSERT_EQ(status, 0);
    ASSERT_EQ(nomes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(nomes[i].size(), 31);
        EXPECT_TRUE(nomes[i].endsWith(QStringLiteral(" %1").arg(i + 1))) << nomes[i].toStdString();
        EXPECT_TRUE(nomes[i].startsWith(QStringLiteral("Relatório"))) << nomes[i].toStdString();
    }
}

// Sheet names from titles the workbook would refuse as they are: nothing left after cleaning, a
// character outside the basic plane where the name is cut.
TEST(Planilha, NomesDeFolhaDeTitulosDificeis)
{
    Preferencias pref;
    const QString rosto = QStringLiteral("\U0001F600");
    const QString longo = QString(27, u'a');
    const struct {
        QString titulo, primeira, decima;
    } casos[] = {
        {u"'''"_s, u"1"_s, u"10"_s},
        {u"  [*]  "_s, u"1"_s, u"10"_s},
        {longo + rosto + u"bc"_s, longo + rosto + u" 1"_s, longo + u" 10"_s},
    };
    for (const auto &c : casos) {
        QTemporaryDir pasta;
        PgxFile f;
        MontaPaginas(f, 10);
        f.Titulo = c.titulo;
        QString erro;
        ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("n.xlsx")), erro)) << erro.toStdString();
        int status = 0;
        const QStringList nomes =
            LePlanilha(pasta.filePath(QStringLiteral("n.xlsx")), &status).section(u'\n', 0, 0).split(u'|');
        ASSERT_EQ(nomes.size(), 10) << c.titulo.toStdString();
        EXPECT_EQ(nomes.first(), c.primeira);
        EXPECT_EQ(nomes.last(), c.decima);
    }
}

// One image per page at the paper's size, the first under the chosen name, the quality as set;
// a later export with fewer pages removes its own older images only.
TEST(Jpeg, UmaImagemPorPagina)
{
    Preferencias pref;
    for (const int qualidade : {30, 75, 100}) {
        PreferenciasExportacao p = PreferenciasExportacao::Le();
        p.jpegQualidade = qualidade;
        p.Grava();
        QTemporaryDir pasta;
        PgxFile f;
        MontaRelatorio(f, CriaFigura(pasta.path()));
        QString erro;
        ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("rel.JPG")), erro, 2, 3)) << erro.toStdString();
        EXPECT_EQ(f.ExportFileList(), pasta.filePath(QStringLiteral("rel.JPG")) + u'|' + pasta.filePath(QStringLiteral("rel_3.JPG")));
        for (const QString &nome : {QStringLiteral("rel.JPG"), QStringLiteral("rel_3.JPG")}) {
            QImageReader leitor(pasta.filePath(nome));
            const QImage img = leitor.read();
            ASSERT_FALSE(img.isNull()) << nome.toStdString();
            EXPECT_EQ(img.size(), QSize(794, 1123));
            EXPECT_EQ(PrimeiroQuantizador(Conteudo(pasta.filePath(nome))), QuantizadorEsperado(qualidade)) << qualidade;
        }
        const QImage ref = ImagemDaPagina(f, 2, 96, true);
        EXPECT_GT(cobertura(ref, QImage(pasta.filePath(QStringLiteral("rel.JPG"))), 1), 0.98);
    }
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    QString erro;
    const QString nome = pasta.filePath(QStringLiteral("r.jpg"));
    QFile(pasta.filePath(QStringLiteral("r_7.jpg"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Salva(f, nome, erro));
    ASSERT_TRUE(Salva(f, nome, erro, 1, 1));
    EXPECT_EQ(Arquivos(pasta.path()), (QStringList{QStringLiteral("logo.png"), QStringLiteral("r.jpg"), QStringLiteral("r_7.jpg")}));
}

// Quality values stored out of range or unreadable.
TEST(Jpeg, QualidadeLimitada)
{
    Preferencias pref;
    const struct {
        const char *armazenado;
        int lido;
    } casos[] = {{"0", 1}, {"250", 100}, {"abc", 90}, {"", 90}, {"42", 42}};
    for (const auto &c : casos) {
        GravaPreferencia(QStringLiteral("paginex"), QStringLiteral("jpeg"), QStringLiteral("quality"), QString::fromLatin1(c.armazenado));
        EXPECT_EQ(PreferenciasExportacao::Le().jpegQualidade, c.lido) << c.armazenado;
    }
}

// In constant-memory mode the rows are gone when the workbook is closed, yet a picture is
// anchored with the heights of the rows it covers: it must end inside its own tall row, as high as
// it is, not several default-height rows further down.
TEST(Planilha, FiguraAncoradaNasAlturasReais)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    QString erro;
    ASSERT_TRUE(Salva(f, pasta.filePath(QStringLiteral("a.xlsx")), erro)) << erro.toStdString();
    const QString script = QStringLiteral(
        "import sys, re, zipfile\n"
        "x = zipfile.ZipFile(sys.argv[1]).read('xl/drawings/drawing1.xml').decode()\n"
        "de = re.search(r'<xdr:from>.*?<xdr:row>(\\d+)</xdr:row><xdr:rowOff>(\\d+)<', x)\n"
        "ate = re.search(r'<xdr:to>.*?<xdr:row>(\\d+)</xdr:row><xdr:rowOff>(\\d+)<', x)\n"
        "cy = re.search(r'<a:ext cx=\"\\d+\" cy=\"(\\d+)\"', x)\n"
        "print(int(ate[1]) - int(de[1]), int(ate[2]) - int(de[2]) - int(cy[1]))\n");
    EXPECT_EQ(Executa(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, pasta.filePath(QStringLiteral("a.xlsx"))})
                  .trimmed(),
              QStringLiteral("0 0"));
}

// Each worksheet keeps a file open until the workbook is closed. With a low soft limit of open
// files the export raises it for its sheets, writes them row by row, and puts the limit back;
// every sheet reads back with its own page's texts, its last row included.
TEST(Planilha, MuitasPaginasComPoucosArquivosAbertos)
{
    Preferencias pref;
    QTemporaryDir pasta;
    PgxFile f;
    MontaPaginas(f, 300);
    rlimit antes{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &antes), 0);
    const rlim_t preciso = Abertos() + 300 + 64;
    if (antes.rlim_max != RLIM_INFINITY && antes.rlim_max < preciso + 100)
        GTEST_SKIP() << "the hard limit of open files is too low to raise the soft one";
    rlimit baixo = antes;
    baixo.rlim_cur = Abertos() + 40;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &baixo), 0);
    QString erro;
    const bool ok = Salva(f, pasta.filePath(QStringLiteral("m.xlsx")), erro);
    rlimit depois{};
    ::getrlimit(RLIMIT_NOFILE, &depois);
    ::setrlimit(RLIMIT_NOFILE, &antes);
    ASSERT_TRUE(ok) << erro.toStdString();
    EXPECT_EQ(depois.rlim_cur, baixo.rlim_cur);
    EXPECT_EQ(Forma(pasta.filePath(QStringLiteral("m.xlsx"))), QStringLiteral("300 inline"));
    const auto valores = ValoresPorFolha(pasta.filePath(QStringLiteral("m.xlsx")));
    ASSERT_EQ(valores.size(), 300u);
    for (int p = 1; p <= 300; ++p) {
        const QString n = QString::number(p);
        EXPECT_EQ(valores.at(n), (QStringList{u"'p"_s + n + u" 0,0'"_s, u"'p"_s + n + u" 3000,0'"_s, u"'p"_s + n + u" 0,400'"_s}));
    }
}

// When even the hard limit is too low, the workbook is kept in memory and still complete. A lowered
// hard limit cannot be raised again, so this runs in a child process.
TEST(Planilha, LimiteRigidoBaixoGuardaEmMemoria)
{
    const auto filho = [] {
        Preferencias pref;
        QTemporaryDir pasta;
        PgxFile f;
        MontaPaginas(f, 300);
        const rlimit baixo{Abertos() + 40, Abertos() + 40};
        QString erro;
        if (::setrlimit(RLIMIT_NOFILE, &baixo) != 0 || !Salva(f, pasta.filePath(QStringLiteral("m.xlsx")), erro))
            std::fprintf(stderr, "failed: %s\n", qPrintable(erro));
        else
            std::fprintf(stderr, "%s\n", qPrintable(Forma(pasta.filePath(QStringLiteral("m.xlsx")))));
        std::exit(0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(filho(), ::testing::ExitedWithCode(0), "300 shared");
}

// Texts that start at the same place share a cell, one line each in page order; the cell's limit
// applies to the lines together.
TEST(Planilha, TextosNoMesmoLugarDividemACelula)
{
    Preferencias pref;
    const struct {
        QStringList textos;
        QString celula;   // empty: the export fails
    } casos[] = {
        {{u"ação"_s, u"\U0001F600 ok"_s, u"fim"_s}, u"'ação\\n\U0001F600 ok\\nfim'"_s},
        {{QString(16383, u'x'), QString(16383, u'y')}, u"'"_s + QString(16383, u'x') + u"\\n"_s + QString(16383, u'y') + u"'"_s},
        {{QString(16383, u'x'), QString(16384, u'y')}, QString()},
    };
    for (const auto &c : casos) {
        QTemporaryDir pasta;
        PgxFile f;
        for (const QString &t : c.textos)
            f.InsertText(0, 0, 5000, 300, QFont(QStringLiteral("Arial")), 0, 0, 0, true, false, t, false, 0, 0, 0, 0,
                         0xFFFFFF, 0, true);
        f.NewPage(2);
        QString erro;
        const QString nome = pasta.filePath(QStringLiteral("c.xlsx"));
        ASSERT_EQ(Salva(f, nome, erro), !c.celula.isEmpty()) << erro.toStdString();
        if (c.celula.isEmpty()) {
            EXPECT_TRUE(erro.contains(QStringLiteral("32768"))) << erro.toStdString();
            continue;
        }
        EXPECT_EQ(ValoresPorFolha(nome), (std::map<QString, QStringList>{{u"1"_s, {c.celula}}}));
    }
}

// A cell holds at most 32,767 characters: a longer text stops the export with the reason, and
// nothing is left in the folder.
TEST(Planilha, TextoMaiorQueUmaCelula)
{
    Preferencias pref;
    for (const int tamanho : {32767, 32768, 1 << 20}) {
        QTemporaryDir pasta;
        PgxFile f;
        f.InsertText(0, 0, 5000, 300, QFont(QStringLiteral("Arial")), 0, 0, 0, true, false, QString(tamanho, u'x'), false,
                     0, 0, 0, 0, 0xFFFFFF, 0, true);
        f.NewPage(2);
        QString erro;
        const bool ok = Salva(f, pasta.filePath(QStringLiteral("t.xlsx")), erro);
        EXPECT_EQ(ok, tamanho <= 32767) << tamanho;
        if (ok)
            continue;
        EXPECT_TRUE(erro.contains(QStringLiteral("32767"))) << erro.toStdString();
        EXPECT_EQ(Arquivos(pasta.path()), QStringList()) << tamanho;
    }
}
