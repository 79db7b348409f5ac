// The working page store: pages, items, texts, fonts, placeholders, temporary files, drawing
// filters and the safety of saves.
#include "bytes_teste.h"

#include "paginex/pages/pgxfile.h"
#include "paginex/platform/utilitarios.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using pgx::PgxFile;
using pgx::PgxItem;

namespace {

QFont arial(double pontos = 10)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    return f;
}

// Every call uses the same small box and default styling. Only the text, the formula flag and the
// print flag vary.
void texto(PgxFile &a, const QString &t, bool formula = false, bool imprimir = true)
{
    a.InsertText(1, 2, 3, 4, arial(), 0, 0, 0, false, false, t, formula, 0, 0, 0, 0, 0xFFFFFF, 0, imprimir);
}

// Collects every item that LePagina hands to the callback, in the order they are given.
std::vector<PgxItem> itens(const PgxFile &a, int pagina)
{
    std::vector<PgxItem> v;
    a.LePagina(pagina, [&](const PgxItem &i) { v.push_back(i); return true; });
    return v;
}

TEST(PgxFileStore, PagesAreCompleteWhenTheNextOneOpens)
{
    PgxFile a;
    // A new store has no completed page; page 1 is the one being built.
    EXPECT_EQ(a.LastPage(), 0);
    texto(a, QStringLiteral("a"));
    texto(a, QStringLiteral("b"));
    EXPECT_EQ(a.LastPage(), 0);
    EXPECT_EQ(a.RecordCount(1), 2);      // the page being built counts up to the next free item
    a.NewPage(2);                        // page 2 stays empty
    a.NewPage(3);
    a.InsertLine(0, 0, 5, 5, 0, 1, 13, 0, true);
    a.NewPage(6);                        // skipped numbers become empty pages
    // LastPage counts completed pages only. Page 6 is open, so the last completed page is 5, and
    // pages 4 and 5 are the empty ones created by the skip.
    EXPECT_EQ(a.LastPage(), 5);
    EXPECT_EQ(a.RecordCount(1), 2);
    EXPECT_EQ(a.RecordCount(2), 0);
    EXPECT_EQ(a.RecordCount(3), 1);
    EXPECT_EQ(a.RecordCount(4), 0);
    // Page numbers outside the stored pages give a count of 0, not an error.
    EXPECT_EQ(a.RecordCount(0), 0);
    EXPECT_EQ(a.RecordCount(99), 0);
    EXPECT_TRUE(itens(a, 2).empty());
    ASSERT_EQ(itens(a, 3).size(), 1u);
    EXPECT_EQ(itens(a, 3)[0].PageNo, 3);
    a.NewPage(3);                        // an already open page changes nothing
    EXPECT_EQ(a.LastPage(), 5);
    EXPECT_EQ(a.RecordCount(3), 1);
    // Clear drops every page and the font list, leaving the store as new.
    a.Clear();
    EXPECT_EQ(a.LastPage(), 0);
    EXPECT_EQ(a.RecordCount(1), 0);
    EXPECT_TRUE(a.Fontes().isEmpty());
}

TEST(PgxFileStore, ItemsAndTextsComeBackAsStored)
{
    PgxFile a;
    QFont f = arial(9);
    f.setUnderline(true);
    // Enough items and text to pass through the scratch files' buffers several times.
    for (int i = 0; i < 20000; ++i) {
        // Each NewPage(LastPage() + 2) opens the page after the one being built. Tracing it: at i
        // = 1000 LastPage is 0, so page 2 opens. After the final call below, 20 pages of 1000
        // items each are complete.
        if (i > 0 && i % 1000 == 0)
            a.NewPage(a.LastPage() + 2);
        a.InsertText(i, -i, 100, 200, f, i * 3, i % 4, i % 3, true, false,
                     QStringLiteral("linha %1 ção").arg(i), false, 15, 2, 7, 1, 0xFFFFFF, 0, i % 2 == 0);
    }
    a.NewPage(a.LastPage() + 2);
    ASSERT_EQ(a.LastPage(), 20);
    int visto = 0;
    for (int p = 1; p <= a.LastPage(); ++p) {
        for (const PgxItem &it : itens(a, p)) {
            // ASSERT here stops at the first item out of order, instead of reporting every item
            // after it.
            ASSERT_EQ(it.X, visto);
            EXPECT_EQ(it.Y, -visto);
            EXPECT_EQ(it.ForeColor, visto * 3);
            EXPECT_EQ(it.Alignment, visto % 4);
            EXPECT_EQ(it.VertAlign, visto % 3);
            // True flags are stored as -1 and false ones as 0. Imprimir follows the same rule.
            EXPECT_EQ(it.Underline, -1);
            EXPECT_EQ(it.FontSize, 9);
            EXPECT_EQ(it.Imprimir, visto % 2 == 0 ? -1 : 0);
            EXPECT_EQ(it.PageNo, p);
            ASSERT_EQ(a.TextoDoItem(it), QStringLiteral("linha %1 ção").arg(visto));
            ++visto;
        }
    }
    EXPECT_EQ(visto, 20000);
}

TEST(PgxFileStore, FontsAreSharedAndSizesRoundHalfToEven)
{
    PgxFile a;
    struct Caso {
        const char *familia;
        double pontos;
        int indice;
        int tamanho;
    } casos[] = {{"Arial", 10.5, 1, 10}, {"Times New Roman", 11.5, 2, 12}, {"Arial", 8.4, 1, 8},
                 {"arial", 12, 3, 12}, {"Times New Roman", 9.5, 2, 10}};
    for (const Caso &c : casos) {
        QFont f{QString::fromLatin1(c.familia)};
        f.setPointSizeF(c.pontos);
        a.InsertText(0, 0, 1, 1, f, 0, 0, 0, false, false, QStringLiteral("x"), false, 0, 0, 0, 0, 0, 0, true);
    }
    QFont pixels(QStringLiteral("Arial"));
    pixels.setPixelSize(16);   // 16 pixels at 96 dpi are 12 points
    a.InsertText(0, 0, 1, 1, pixels, 0, 0, 0, false, false, QString(), false, 0, 0, 0, 0, 0, 0, true);
    // The same font object changed between two items: the second sees the change.
    QFont mesma(QStringLiteral("Arial"));
    // The font is read when the item is inserted. Changing the QFont afterwards affects only the
    // items inserted after the change.
    mesma.setPointSize(7);
    a.InsertText(0, 0, 1, 1, mesma, 0, 0, 0, false, false, QString(), false, 0, 0, 0, 0, 0, 0, true);
    mesma.setPointSize(20);
    mesma.setBold(true);
    a.InsertText(0, 0, 1, 1, mesma, 0, 0, 0, false, false, QString(), false, 0, 0, 0, 0, 0, 0, true);
    a.NewPage(2);
    const auto v = itens(a, 1);
    // Eight items in all: five from the table, one from the pixel-sized font, and the two from
    // `mesma`.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[6].FontSize, 7);
    EXPECT_EQ(v[6].Bold, 0);
    EXPECT_EQ(v[7].FontSize, 20);
    EXPECT_EQ(v[7].Bold, -1);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].FontIndex, casos[i].indice) << i;
        EXPECT_EQ(v[i].FontSize, casos[i].tamanho) << i;
    }
    EXPECT_EQ(v[5].FontSize, 12);
    // An empty text is stored with length 0.
    EXPECT_EQ(v[5].TextLength, 0);
    // The family list keeps the order of first use and holds no repeated names.
    EXPECT_EQ(a.Fontes(), (QStringList{"Arial", "Times New Roman", "arial"}));
}

TEST(PgxFileStore, PlaceholdersAreExpandedAtOutput)
{
    PgxFile a;
    a.Titulo = QStringLiteral("Vendas [Pagina]");
    // A fixed clock makes the [Hoje] and [Hora] output predictable.
    a.Relogio = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
    // Opening pages 2 to 8 completes pages 1 to 7, which makes [Paginas] 7.
    for (int p = 2; p <= 8; ++p)
        a.NewPage(p);
    ASSERT_EQ(a.LastPage(), 7);
    struct Caso {
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"=Pág. [Pagina] de [Paginas]", "Pág. 2 de 7"},
        {"[Pagina][Pagina]", "22"},
        {"==[Pagina]", "=2"},
        {"[Titulo]", "Vendas [Pagina]"},   // inserted text is not searched again
        {"[Hoje] [Hora]", "05/03/2026 14:07"},
        {"[pagina]", "[pagina]"},           // exact case only
        {"sem marcas", "sem marcas"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(a.ExpandPlaceholders(QString::fromUtf8(c.texto), 2), QString::fromUtf8(c.esperado)) << c.texto;
}

// A device that records each drawn item as its kind character followed by its text. It reports
// itself as a printer or a screen according to the constructor argument.
class Gravador : public pgx::PgxDispositivo {
public:
    explicit Gravador(bool impressora) : m_impressora(impressora) {}
    bool ehImpressora() const override { return m_impressora; }
    void desenha(const PgxItem &item, const QString &t, const PgxFile &) override
    {
        textos << QString(QLatin1Char(item.Kind)) + t;
    }
    QStringList textos;

private:
    bool m_impressora;
};

TEST(PgxFileStore, PrintPageFiltersItemsThatDoNotPrint)
{
    PgxFile a;
    texto(a, QStringLiteral("sempre"));
    texto(a, QStringLiteral("só na tela"), false, false);
    a.NewPage(2);
    texto(a, QStringLiteral("=[Pagina]/[Paginas]"), true);
    a.InsertPicture(0, 0, 1, 1, false, QStringLiteral("/x/f.bmp"), true);
    a.NewPage(3);

    Gravador tela(false), impressora(true), forcado(false);
    // A screen device receives both items. A printer device, or a screen device with the last
    // argument set to true, receives only the item marked to print.
    EXPECT_TRUE(a.PrintPage(tela, 1, false));
    EXPECT_EQ(tela.textos, (QStringList{"Tsempre", "Tsó na tela"}));
    EXPECT_TRUE(a.PrintPage(impressora, 1, false));
    EXPECT_EQ(impressora.textos, QStringList{"Tsempre"});
    EXPECT_TRUE(a.PrintPage(forcado, 1, true));
    EXPECT_EQ(forcado.textos, QStringList{"Tsempre"});
    tela.textos.clear();
    EXPECT_TRUE(a.PrintPage(tela, 2, false));
    // With page 3 still open, the total number of pages is 2. The picture item arrives with its
    // path as its text.
    EXPECT_EQ(tela.textos, (QStringList{"T2/2", "I/x/f.bmp"}));
    EXPECT_FALSE(a.PrintPage(tela, 0, false));
    // Page 0 and a page still being built are both refused with false.
    EXPECT_FALSE(a.PrintPage(tela, 3, false));   // page 3 is still being built
}

TEST(PgxFileStore, TemporaryFilesArePrivateAndDeletedWithTheStore)
{
    QStringList nomes;
    {
        PgxFile a;
        // Each name is created as a real file at once, as the check below confirms.
        nomes << a.NewTmpFileName() << a.NewTmpFileName();
        for (const QString &n : nomes) {
            ASSERT_FALSE(n.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(n));
            EXPECT_TRUE(QFileInfo(n).fileName().startsWith(QStringLiteral("pgp")));
            EXPECT_TRUE(n.startsWith(pgx::PastaTemporaria()));
        }
        EXPECT_EQ(a.arquivosTemporarios(), nomes);
        const QFileInfo pasta(pgx::PastaTemporaria());
        // Masks out the owner and user permission bits; whatever remains of the permission bits
        // must be empty, so the group and others have no access to the folder.
        EXPECT_EQ(pasta.permissions() & 0x0FFF & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::Permissions());
        // Clear deletes the files listed so far. The store can still create new ones afterwards.
        a.Clear();
        for (const QString &n : nomes)
            EXPECT_FALSE(QFileInfo::exists(n));
        nomes = QStringList{a.NewTmpFileName()};
        EXPECT_TRUE(QFileInfo::exists(nomes[0]));
    }
    // Destroying the store deletes the file created after Clear as well.
    EXPECT_FALSE(QFileInfo::exists(nomes[0]));
    // The item and string scratch files go too: nothing of ours is left in the folder.
    const QStringList restos = QDir(pgx::PastaTemporaria()).entryList({"pg*"}, QDir::Files);
    EXPECT_TRUE(restos.isEmpty()) << restos.join(u' ').toStdString();
}

class SalvarComSeguranca : public ::testing::Test {
protected:
    void SetUp() override
    {
        alvo = dir.filePath(QStringLiteral("relatorio.qpg"));
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Stands for a file the user already had at the target. Every test below checks whether
        // this content survives.
        f.write("arquivo anterior do usuário");
        f.close();
        a.QPGFileName = alvo;
        a.ModoSilencioso = true;
        a.fixaOpcoesQpg({});
        // Every test starts with one printable item on page 1.
        texto(a, QStringLiteral("x"));
    }
    QByteArray conteudo() const { return teste::leArquivo(alvo); }

    QTemporaryDir dir;
    QString alvo;
    PgxFile a;
};

TEST_F(SalvarComSeguranca, CancelKeepsTheEarlierFile)
{
    a.NewPage(2);
    ASSERT_TRUE(a.OpenText(1, 1));
    ASSERT_TRUE(a.SavePageText(1, 1));
    // KillText after a successful page save discards the save: the target keeps its earlier
    // content.
    EXPECT_TRUE(a.KillText());
    EXPECT_EQ(conteudo(), QByteArray("arquivo anterior do usuário"));
    // No scratch or partial output file is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"relatorio.qpg"});
}

TEST_F(SalvarComSeguranca, AMissingPictureFailsTheSaveAndKeepsTheEarlierFile)
{
    a.InsertPicture(0, 0, 1, 1, false, dir.filePath(QStringLiteral("sumiu.bmp")), true);
    a.NewPage(2);
    ASSERT_TRUE(a.OpenText(1, 1));
    // A picture file that no longer exists fails the page save, and the error names that file.
    EXPECT_FALSE(a.SavePageText(1, 1));
    EXPECT_TRUE(a.UltimoErro().contains(QStringLiteral("sumiu.bmp")));
    a.KillText();
    EXPECT_EQ(conteudo(), QByteArray("arquivo anterior do usuário"));
}

TEST_F(SalvarComSeguranca, AValueTooWideForItsByteIsAnError)
{
    a.InsertText(0, 0, 1, 1, arial(), 0, 300, 0, false, false, QStringLiteral("x"), false, 0, 0, 0, 0, 0, 0, true);
    a.NewPage(2);
    ASSERT_TRUE(a.OpenText(1, 1));
    EXPECT_FALSE(a.SavePageText(1, 1));
    // An alignment of 300 does not fit in its byte in the file. The save fails, and the error
    // names both the field and the value.
    EXPECT_TRUE(a.UltimoErro().contains(QStringLiteral("Alignment = 300")));
    a.KillText();
    EXPECT_EQ(conteudo(), QByteArray("arquivo anterior do usuário"));
}

TEST_F(SalvarComSeguranca, AnUnwritableTargetIsReportedOnceUnlessSilent)
{
    a.NewPage(2);
    QStringList avisos;
    a.AvisoErro = [&](const QString &t) { avisos << t; };
    a.QPGFileName = dir.filePath(QStringLiteral("nao/existe/r.qpg"));
    a.ModoSilencioso = false;
    // The target folder does not exist, so opening fails. With silent mode off, exactly one
    // warning is sent, equal to the stored error.
    EXPECT_FALSE(a.OpenText(1, 1));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0], a.UltimoErro());
    a.ModoSilencioso = true;
    // In silent mode the same failure sends no further warning.
    EXPECT_FALSE(a.OpenText(1, 1));
    EXPECT_EQ(avisos.size(), 1);
    // A range whose first page comes after its last is refused.
    EXPECT_FALSE(a.OpenText(2, 1));          // an empty range
    // With nothing open, saving a page and closing both fail.
    EXPECT_FALSE(a.SavePageText(1, 1));      // nothing open
    EXPECT_FALSE(a.CloseText());
}

TEST_F(SalvarComSeguranca, ASuccessfulSaveReplacesTheFile)
{
    a.NewPage(2);
    ASSERT_TRUE(a.OpenText(1, 1));
    ASSERT_TRUE(a.SavePageText(1, 1));
    // The earlier content stays in place while pages are saved. Only CloseText replaces the file.
    EXPECT_EQ(conteudo(), QByteArray("arquivo anterior do usuário"));   // untouched until the end
    ASSERT_TRUE(a.CloseText());
    EXPECT_TRUE(conteudo().startsWith("QPG002"));
}

} // namespace
