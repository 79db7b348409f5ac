// Reading saved page files back: a round trip through the store gives the same items, the dump
// names the fields, and damaged files give a clear error.
#include "bytes_teste.h"

#include "paginex/pages/bmp24.h"
#include "paginex/pages/pgxfile.h"
#include "paginex/pages/qpgdump.h"
#include "paginex/pages/qpgreader.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using pgx::PgxFile;
using pgx::PgxItem;
using pgx::QpgItem;
using pgx::QpgReader;

namespace {

class Ida : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.ModoSilencioso = true;
        a.fixaOpcoesQpg({true, true});
        a.PrinterDeviceName = QStringLiteral("Laser Sala 2");
        a.SetPaper(256, 12240, 15840, 100, 200, 300, 400, true, false, 1);
        // A PNG picture: embedded as a 24-bit BMP.
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(QColor(10, 20, 30));
        img.setPixel(2, 1, qRgb(200, 100, 50));
        png = dir.filePath(QStringLiteral("f.png"));
        ASSERT_TRUE(img.save(png));
    }

    // Five pages with every kind, odd values and non-Latin text.
    void preenche()
    {
        const QString textos[] = {QStringLiteral("Total: R$ 1.234,50"), QStringLiteral("ação"),
                                  QStringLiteral("Ωμέγα"), QString(), QStringLiteral("a\"b\\c\n")};
        for (int p = 1; p <= 5; ++p) {
            if (p > 1)
                a.NewPage(p);
            for (int i = 0; i < 7; ++i) {
                QFont f(i % 2 ? QStringLiteral("Arial") : QStringLiteral("Liberation Serif"));
                f.setPointSize(8 + i);
                f.setBold(i % 3 == 0);
                a.InsertText(p * 100 + i, -i, 1000 + i, 200, f, 0x102030 * i, i % 4, i % 3, i % 2, false,
                             textos[i % 5], false, i % 16, i % 3, 0x0A0B0C, static_cast<qint16>(i % 3),
                             i % 2 ? 0xFFFFFF : 0xEEEEEE, static_cast<qint16>((i % 4) * 90), i != 3);
            }
            a.InsertLine(1, 2, 3, 4, 2, 5, 13, -2147483643, p % 2 == 0);
            a.InsertShape(-5, 6, 70, 80, 1, 2, 7, 0xFF, p % 6, 0xABCDEF, 1, true);
            if (p != 4)
                a.InsertPicture(10, 20, 30, 40, p % 2, png, true);
        }
        a.NewPage(6);
    }

    bool salva(const QString &nome, int de, int ate)
    {
        a.QPGFileName = dir.filePath(nome);
        return teste::salvaPaginas(a, de, ate);
    }

    QTemporaryDir dir;
    QString png;
    PgxFile a;
};

TEST_F(Ida, RoundTripGivesTheSameItems)
{
    preenche();
    ASSERT_TRUE(salva(QStringLiteral("r.qpg"), 2, 5)) << a.UltimoErro().toStdString();
    QpgReader r;
    ASSERT_TRUE(r.abre(a.QPGFileName)) << r.erro().toStdString();
    EXPECT_EQ(r.nomeImpressora(), QStringLiteral("Laser Sala 2"));
    EXPECT_EQ(r.fontes(), a.Fontes());
    EXPECT_EQ(r.cabecalho().PageIni, 2);
    EXPECT_EQ(r.cabecalho().PaperSize, 256);
    EXPECT_EQ(r.cabecalho().FullPaper, -1);
    EXPECT_EQ(r.cabecalho().MarginBottom, 400);
    ASSERT_EQ(r.paginas(), 4);

    std::vector<QpgItem> lidos;
    for (int p = 2; p <= 5; ++p) {
        ASSERT_TRUE(r.lePagina(p - 2, lidos)) << r.erro().toStdString();
        std::vector<PgxItem> guardados;
        a.LePagina(p, [&](const PgxItem &i) { guardados.push_back(i); return true; });
        ASSERT_EQ(lidos.size(), guardados.size()) << "page " << p;
        for (size_t k = 0; k < lidos.size(); ++k) {
            PgxItem esperado = guardados[k];
            // What the saved record does not carry: heap positions, the formula flag, AutoSize.
            esperado.TextLength = lidos[k].item.TextLength;
            esperado.TextPos = lidos[k].item.TextPos;
            esperado.NameLength = esperado.NamePos = 0;
            esperado.Formula = 0;
            esperado.AutoSize = 0;
            EXPECT_EQ(lidos[k].item, esperado) << "page " << p << " item " << k;
            if (esperado.Kind == 'T') {
                EXPECT_EQ(lidos[k].Text, a.TextoDoItem(guardados[k]));
            }
            if (esperado.Kind == 'I') {
                const QByteArrayView bmp = r.imagem(lidos[k]);
                ASSERT_TRUE(pgx::EhBmp24(bmp.data(), bmp.size()));
                const QImage img = QImage::fromData(bmp.toByteArray(), "BMP");
                EXPECT_EQ(img.size(), QSize(3, 2));
                EXPECT_EQ(img.pixel(2, 1), qRgb(200, 100, 50));
            }
        }
    }
    // Pages 3 and 5 name the same picture: one copy in the file.
    ASSERT_TRUE(r.lePagina(1, lidos));
    const qint32 primeira = lidos.back().ImagePos;
    ASSERT_TRUE(r.lePagina(3, lidos));
    EXPECT_EQ(lidos.back().ImagePos, primeira);
    EXPECT_EQ(lidos.back().NextPos, lidos.back().Position + 38);
}

TEST_F(Ida, DumpNamesTheFields)
{
    preenche();
    ASSERT_TRUE(salva(QStringLiteral("d.qpg"), 1, 1));
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    ASSERT_TRUE(pgx::DumpQpg(a.QPGFileName, saida, erro)) << erro.toStdString();
    QJsonParseError pe;
    const QJsonObject raiz = QJsonDocument::fromJson(saida.data(), &pe).object();
    ASSERT_EQ(pe.error, QJsonParseError::NoError) << pe.errorString().toStdString() << saida.data().constData();
    EXPECT_EQ(raiz["Header"]["Signature"].toString(), QStringLiteral("QPG002"));
    EXPECT_EQ(raiz["Header"]["PrinterNamePos"].toInt(), 113);
    EXPECT_EQ(raiz["Header"]["PaperWidth"].toDouble(), 12240);
    EXPECT_EQ(raiz["PrinterName"].toString(), QStringLiteral("Laser Sala 2"));
    EXPECT_EQ(raiz["Fonts"].toArray().size(), 2);
    const QJsonArray itens = raiz["Pages"][0]["Items"].toArray();
    ASSERT_EQ(itens.size(), 10);
    const QJsonObject t = itens[4].toObject();
    EXPECT_EQ(t["Kind"].toString(), QStringLiteral("T"));
    EXPECT_EQ(t["Text"].toString(), QStringLiteral("a\"b\\c\n"));
    EXPECT_EQ(t["X"].toInt(), 104);
    EXPECT_EQ(t["FontSize"].toInt(), 12);
    EXPECT_EQ(t["Alignment"].toInt(), 0);
    EXPECT_EQ(t["Angle"].toInt(), 0);
    const QJsonObject l = itens[7].toObject();
    EXPECT_EQ(l["Kind"].toString(), QStringLiteral("L"));
    EXPECT_EQ(l["X2"].toInt(), 3);
    EXPECT_EQ(l["ForeColor"].toInt(), -2147483643);
    EXPECT_EQ(itens[8]["FillColor"].toInt(), 0xABCDEF);
    EXPECT_EQ(itens[9]["ImageLength"].toInt(), 54 + 2 * 12);

    EXPECT_FALSE(pgx::DumpQpg(dir.filePath(QStringLiteral("nada.qpg")), saida, erro));
    EXPECT_FALSE(erro.isEmpty());
}

// A kept page file (one byte per character, three pages, a picture repeated) dumps exactly as
// reviewed: the field names and order are what scripts and golden files rely on.
TEST(QpgDump, KeptSampleMatchesItsReviewedDump)
{
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    ASSERT_TRUE(pgx::DumpQpg(QStringLiteral(FIXTURES_DIR "/amostra.qpg"), saida, erro)) << erro.toStdString();
    EXPECT_EQ(saida.data(), teste::leArquivo(QStringLiteral(FIXTURES_DIR "/amostra.json")));
}

// A long file on disk is read through a window that follows the pages: every page, text and
// picture reads as from the same bytes in memory, also a text that lies far behind its record
// and a picture met again pages later. A file cut short while it is read gives an error.
TEST_F(Ida, FileOnDiskReadsLikeItsBytes)
{
    QFont f(QStringLiteral("Arial"));
    for (int p = 1; p <= 40; ++p) {
        if (p > 1)
            a.NewPage(p);
        if (p % 13 == 1)
            a.InsertPicture(10, 20, 30, 40, true, png, true);
        for (int i = 0; i < 100; ++i)
            a.InsertText(i, p, 900, 200, f, 0, 0, 0, false, false,
                         QStringLiteral("página %1 linha %2 ").arg(p).arg(i).repeated(1 + i % 4), false, 0, 0, 0, 0,
                         0xFFFFFF, 0, true);
    }
    a.NewPage(41);
    ASSERT_TRUE(salva(QStringLiteral("longo.qpg"), 1, 40));
    QByteArray bytes = teste::leArquivo(a.QPGFileName);
    ASSERT_GT(bytes.size(), 600 * 1024);   // more than two reading windows
    // The last text takes its text from the first page's first record.
    QpgReader memoria;
    ASSERT_TRUE(memoria.abreDados(bytes));
    std::vector<QpgItem> itens;
    ASSERT_TRUE(memoria.lePagina(0, itens));
    const QpgItem primeiro = itens[1];
    ASSERT_TRUE(memoria.lePagina(39, itens));
    for (int k = 0; k < 8; ++k)
        bytes[itens.back().Position + 37 + k] = bytes[primeiro.Position + 37 + k];   // TextLength, TextPos
    QFile arquivo(a.QPGFileName);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly) && arquivo.write(bytes) == bytes.size());
    arquivo.close();

    ASSERT_TRUE(memoria.abreDados(bytes));
    QpgReader disco;
    ASSERT_TRUE(disco.abre(a.QPGFileName)) << disco.erro().toStdString();
    std::vector<QpgItem> lidos;
    for (int p = 0; p < 40; ++p) {
        ASSERT_TRUE(memoria.lePagina(p, itens));
        ASSERT_TRUE(disco.lePagina(p, lidos)) << disco.erro().toStdString();
        ASSERT_EQ(lidos.size(), itens.size()) << "page " << p + 1;
        for (size_t k = 0; k < itens.size(); ++k) {
            EXPECT_EQ(lidos[k].item, itens[k].item) << "page " << p + 1 << " item " << k;
            EXPECT_EQ(lidos[k].Text, itens[k].Text) << "page " << p + 1 << " item " << k;
            if (itens[k].item.Kind == 'I') {
                const QByteArray esperada = memoria.imagem(itens[k]).toByteArray();
                EXPECT_FALSE(esperada.isEmpty());
                EXPECT_EQ(disco.imagem(lidos[k]).toByteArray(), esperada) << "page " << p + 1;
            }
        }
    }
    EXPECT_EQ(lidos.back().Text, primeiro.Text);

    // Another program cuts the file while it is open.
    ASSERT_TRUE(disco.abre(a.QPGFileName));
    ASSERT_TRUE(QFile::resize(a.QPGFileName, bytes.size() / 2));
    bool ok = true;
    for (int p = 0; ok && p < disco.paginas(); ++p)
        ok = disco.lePagina(p, lidos);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(disco.erro().startsWith(QStringLiteral("Cannot read"))) << disco.erro().toStdString();
}

// Damaged files: each case changes a good file and must fail with a message that names the fault.
TEST_F(Ida, DamagedFilesGiveAClearError)
{
    preenche();
    ASSERT_TRUE(salva(QStringLiteral("b.qpg"), 1, 2));
    const QByteArray bom = teste::leArquivo(a.QPGFileName);
    QpgReader r;
    ASSERT_TRUE(r.abreDados(bom));
    const qint32 tabela = r.cabecalho().PageTablePos;
    const qint32 primeira = r.cabecalho().FirstPagePos;

    auto comLong = [&](int pos, qint32 v) {
        QByteArray b = bom;
        for (int i = 0; i < 4; ++i)
            b[pos - 1 + i] = static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF);
        return b;
    };
    struct Caso {
        const char *nome;
        QByteArray dados;
        const char *mensagem;
    } casos[] = {
        {"empty", QByteArray(), "Truncated"},
        {"header cut", bom.left(60), "Truncated"},
        {"signature", QByteArray("QPG001") + bom.mid(6), "signature"},
        {"printer name position", comLong(51, 114), "PrinterNamePos"},
        {"printer name too long", comLong(55, 1 << 30), "printer name"},
        {"font list position", comLong(59, 200), "FontListPos"},
        {"million pages", comLong(43, 1000000), "PageTableLen"},
        {"million pages, consistent table length", [&] {
             QByteArray b = comLong(43, 1000000);
             b = QByteArray(b).replace(70, 4, QByteArray::fromRawData("\x00\x09\x3d\x00", 4));
             return b;
         }(), "page table"},
        {"page before the first", comLong(tabela + 4, primeira - 1), "out of order"},
        {"page past the end", comLong(tabela + 4, bom.size() + 2), "past the end"},
        {"text length past the end", comLong(primeira + 38, 1 << 30), "outside the file"},
        {"text position negative", comLong(primeira + 42, -5), "outside the file"},
        {"next position backwards", comLong(primeira + 46, primeira), "NextPos"},
        {"next position past the page", comLong(primeira + 46, bom.size() + 10), "NextPos"},
        {"unknown kind", QByteArray(bom).replace(primeira - 1, 1, "Z"), "Unknown record kind"},
        {"file cut inside a record", bom.left(bom.size() - 3), ""},
    };
    std::vector<QpgItem> itens;
    for (const Caso &c : casos) {
        QpgReader leitor;
        bool ok = leitor.abreDados(c.dados);
        for (int p = 0; ok && p < leitor.paginas(); ++p)
            ok = leitor.lePagina(p, itens);
        EXPECT_FALSE(ok) << c.nome;
        EXPECT_TRUE(leitor.erro().contains(QLatin1StringView(c.mensagem))) << c.nome << ": " << leitor.erro().toStdString();
    }
    // The format has no end marker: a prefix is readable exactly when it ends between two
    // records of the last page. Every other prefix is refused, and none is read past its end.
    std::set<qsizetype> fronteiras{r.tabelaDePaginas().back() - 1};
    ASSERT_TRUE(r.lePagina(r.paginas() - 1, itens));
    for (const QpgItem &i : itens)
        fronteiras.insert(i.NextPos - 1);
    for (qsizetype n = 0; n < bom.size(); ++n) {
        QpgReader leitor;
        bool ok = leitor.abreDados(bom.left(n));
        for (int p = 0; ok && p < leitor.paginas(); ++p)
            ok = leitor.lePagina(p, itens);
        EXPECT_EQ(ok, fronteiras.count(n) == 1) << "prefix of " << n << " bytes";
    }
}

} // namespace
