// The saved QPG page file, byte for byte: every expected file below is laid out by hand, with its
// positions counted from 1 in the comments.
#include "bytes_teste.h"

#include "paginex/pages/pgxfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using pgx::PgxFile;
using teste::Bytes;

namespace {

QFont fonte(const char *familia, double pontos)
{
    QFont f{QString::fromLatin1(familia)};
    f.setPointSizeF(pontos);
    return f;
}

// A 2 x 1 picture as a 24-bit BMP: 54 bytes of headers and one row of 6 bytes padded to 8.
QByteArray bmpPequeno()
{
    Bytes b;
    b.ascii("BM").i32(62).i16(0).i16(0).i32(54);
    b.i32(40).i32(2).i32(1).i16(1).i16(24).i32(0).i32(8).i32(3780).i32(3780).i32(0).i32(0);
    b.u8(0x10).u8(0x20).u8(0x30).u8(0x40).u8(0x50).u8(0x60).u8(0).u8(0);
    return b.dados();
}

class QpgBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bmp = dir.filePath(QStringLiteral("fig.bmp"));
        QFile f(bmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmpPequeno());
        f.close();
        arq.ModoSilencioso = true;
        arq.fixaOpcoesQpg({true, true});
        arq.QPGFileName = dir.filePath(QStringLiteral("saida.qpg"));
    }

    // Two pages: a text and a line; a shape, the same picture twice and a formula text.
    void preenche()
    {
        arq.PrinterDeviceName = QStringLiteral("HP");
        arq.SetPaper(9, 11906, 16838, 567, 567.5, 400, 300, false, true, 2);
        QFont arial = fonte("Arial", 10.5);   // 10.5 points are stored as 10 (halves to even)
        arial.setBold(true);
        arq.InsertText(100, 200, 3000, 250, arial, 0x0000FF, 2, 1, true, false, QStringLiteral("Olá"),
                       false, 15, 1, 0x00FF00, 2, 0xFFFFFF, 90, true);
        arq.InsertLine(10, 20, 5000, 20, 2, 3, 13, 0x123456, false);
        arq.NewPage(2);
        arq.InsertShape(50, 60, 1000, 500, 0, 1, 13, 0, 4, 0xC0C0C0, 1, true);
        arq.InsertPicture(0, 0, 300, 150, true, bmp, true);
        arq.InsertPicture(400, 0, 300, 150, false, bmp, true);
        QFont courier = fonte("Courier New", 11.5);   // 11.5 -> 12
        courier.setItalic(true);
        courier.setStrikeOut(true);
        courier.setUnderline(true);
        arq.InsertText(0, 1000, 2000, 300, courier, 0, 1, 2, false, true,
                       QStringLiteral("=[Pagina]/[Paginas]"), true, 0, 0, 0, 0, 0x00FFFF, 0, true);
        arq.NewPage(3);   // completes page 2
    }

    bool salva(int de, int ate) { return teste::salvaPaginas(arq, de, ate); }

    QTemporaryDir dir;
    QString bmp;
    PgxFile arq;
};

TEST_F(QpgBytes, TwoPagesWithEveryKindOfRecord)
{
    preenche();
    ASSERT_EQ(arq.LastPage(), 2);
    ASSERT_TRUE(salva(1, 2)) << arq.UltimoErro().toStdString();

    Bytes e;
    // Header, 104 bytes.
    e.ascii("QPG002").f64(567).f64(567.5).f64(400).f64(300);
    e.i32(1).i32(2).i32(9);          // PageIni, PageFin, PaperSize
    e.i32(113).i32(2);               // printer name at 113, 2 characters
    e.i32(115).i32(18);              // "Arial;Courier New;" at 113 + 2
    e.i32(133).i32(8);               // page table at 115 + 18, two Longs
    e.i16(-1).i16(0);                // Unicode, FullPaper
    e.f64(11906).f64(16838).i16(-1).i32(2);
    e.i32(141);                      // FirstPagePos = 133 + 8
    ASSERT_EQ(e.proxima(), 105);
    e.zeros(8);                      // reserved 105..112
    e.ascii("HP").ascii("Arial;Courier New;");
    ASSERT_EQ(e.proxima(), 133);
    e.i32(141).i32(263);             // page table
    ASSERT_EQ(e.proxima(), 141);

    // Page 1. Text at 141: 68 bytes in a 78-byte slot, text at 219, next at 219 + 6.
    e.u8('T').i32(100).i32(200).i32(3000).i32(250).i32(0x0000FF);
    e.i16(1).i16(10).i16(-1).i16(0).i16(0).i16(0);      // font 1, 10 pt, bold
    e.u8(2).i16(-1).i16(0);                             // centred, word wrap, AutoSize 0
    e.i32(6).i32(219).i32(225);
    e.i16(15).i16(2).u8(1).i32(0x00FF00).i32(0xFFFFFF).i16(90).u8(1).i16(-1);
    ASSERT_EQ(e.proxima(), 141 + 68);
    e.ate(219).utf16(QStringLiteral("Olá"));
    // Line at 225: 31 bytes in a 38-byte slot.
    ASSERT_EQ(e.proxima(), 225);
    e.u8('L').i32(10).i32(20).i32(5000).i32(20).u8(2).i16(3).u8(13).i32(0x123456).i32(263).i16(0);
    e.ate(263);

    // Page 2. Shape at 263: 37 bytes in a 50-byte slot.
    e.u8('S').i32(50).i32(60).i32(1000).i32(500).u8(0).i16(1).u8(13).i32(0);
    e.u8(4).i32(0xC0C0C0).u8(1).i32(313).i16(-1);
    e.ate(313);
    // Picture at 313: 33 bytes in a 38-byte slot, the 62-byte BMP at 351, next at 413.
    e.u8('I').i32(0).i32(0).i32(300).i32(150).i16(-1).i32(62).i32(351).i32(413).i16(-1);
    e.ate(351).raw(bmpPequeno());
    // The same picture again: it points at the first copy and adds no bytes.
    ASSERT_EQ(e.proxima(), 413);
    e.u8('I').i32(400).i32(0).i32(300).i32(150).i16(0).i32(62).i32(351).i32(451).i16(-1);
    e.ate(451);
    // Formula text at 451, expanded for page 2 of 2; AutoSize is written as 0.
    e.u8('T').i32(0).i32(1000).i32(2000).i32(300).i32(0);
    e.i16(2).i16(12).i16(0).i16(-1).i16(-1).i16(-1);
    e.u8(1).i16(0).i16(0);
    e.i32(6).i32(529).i32(535);
    e.i16(0).i16(0).u8(0).i32(0).i32(0x00FFFF).i16(0).u8(2).i16(-1);
    e.ate(529).utf16(QStringLiteral("2/2"));
    ASSERT_EQ(e.proxima(), 535);

    const QByteArray real = teste::leArquivo(arq.QPGFileName);
    ASSERT_EQ(real.size(), e.dados().size());
    for (int i = 0; i < real.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(real[i]), static_cast<unsigned char>(e.dados()[i]))
            << "at position " << i + 1;
    EXPECT_EQ(arq.ExportFileList(), arq.QPGFileName);
}

TEST_F(QpgBytes, OneBytePerCharacterWithUnmappableCharactersCounted)
{
    arq.fixaOpcoesQpg({false, true});
    arq.PrinterDeviceName = QStringLiteral("Impressora Ω");
    arq.InsertText(0, 0, 10, 10, fonte("Arial", 10), 0, 0, 0, false, false,
                   QStringLiteral("Olá€Ω😀"), false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    arq.NewPage(2);
    ASSERT_TRUE(salva(1, 1));
    const QByteArray b = teste::leArquivo(arq.QPGFileName);
    // Printer name of 12 characters at 113, font list "Arial;" at 125, table at 131, page at 135.
    EXPECT_EQ(teste::long_(b, 55), 12);
    EXPECT_EQ(b.mid(112, 12), QByteArray("Impressora ?"));
    EXPECT_EQ(b.mid(124, 6), QByteArray("Arial;"));
    EXPECT_EQ(static_cast<unsigned char>(b[74]), 0);   // Unicode flag off
    EXPECT_EQ(teste::long_(b, 101), 135);
    // The text: 6 bytes at 135 + 78; the emoji (a surrogate pair) is one "?".
    EXPECT_EQ(teste::long_(b, 135 + 38), 6);
    EXPECT_EQ(teste::long_(b, 135 + 42), 213);
    EXPECT_EQ(b.mid(212), QByteArray("Ol\xE1\x80??"));
    EXPECT_EQ(arq.CaracteresSubstituidos(), 3);
}

TEST_F(QpgBytes, EmptyPrinterNameAndAPartialPageRange)
{
    arq.InsertLine(0, 0, 1, 1, 0, 1, 13, 0, true);
    for (int p = 2; p <= 6; ++p) {
        arq.NewPage(p);
        arq.InsertLine(p, p, 1, 1, 0, 1, 13, 0, true);
    }
    ASSERT_EQ(arq.LastPage(), 5);
    ASSERT_TRUE(salva(3, 5));
    const QByteArray b = teste::leArquivo(arq.QPGFileName);
    EXPECT_EQ(teste::long_(b, 39), 3);
    EXPECT_EQ(teste::long_(b, 43), 5);
    EXPECT_EQ(teste::long_(b, 55), 0);     // no printer name
    EXPECT_EQ(teste::long_(b, 59), 113);   // the font list starts at 113, and is empty
    EXPECT_EQ(teste::long_(b, 63), 0);
    EXPECT_EQ(teste::long_(b, 67), 113);
    EXPECT_EQ(teste::long_(b, 71), 12);    // three pages
    EXPECT_EQ(teste::long_(b, 101), 125);
    EXPECT_EQ(b.mid(104, 8), QByteArray(8, '\0'));
    // One line per page: 38-byte slots, the tail of each slot zero.
    EXPECT_EQ(teste::long_(b, 113), 125);
    EXPECT_EQ(teste::long_(b, 117), 163);
    EXPECT_EQ(teste::long_(b, 121), 201);
    EXPECT_EQ(b.size(), 238);
    EXPECT_EQ(teste::long_(b, 125 + 1), 3);   // X of page 3's line
    EXPECT_EQ(b.mid(124 + 31, 7), QByteArray(7, '\0'));
}

TEST_F(QpgBytes, ImagesOptionOffLeavesPicturesOut)
{
    arq.fixaOpcoesQpg({true, false});
    arq.InsertPicture(0, 0, 300, 150, true, bmp, true);
    arq.InsertLine(0, 0, 1, 1, 0, 1, 13, 0, true);
    arq.NewPage(2);
    ASSERT_TRUE(salva(1, 1));
    const QByteArray b = teste::leArquivo(arq.QPGFileName);
    // No printer, no fonts, a one-page table at 113: the line is the only record, at 117.
    ASSERT_EQ(b.size(), 117 + 38 - 1);
    EXPECT_EQ(b[117 - 1], 'L');
}

// A surface that measures auto-sized texts: the saved record carries the measured box.
class Medidor : public pgx::PgxDispositivo {
public:
    void desenha(const pgx::PgxItem &, const QString &, const PgxFile &) override {}
    QRect medeAutoTamanho(const pgx::PgxItem &item, const QString &texto, const PgxFile &) override
    {
        return QRect(item.X - 15, item.Y, 30 * static_cast<int>(texto.size()), 240);
    }
};

TEST_F(QpgBytes, AutoSizedTextsAreSavedWithTheMeasuredBox)
{
    Medidor medidor;
    arq.setPictureExport(&medidor);
    arq.InsertText(300, 40, 10, 10, fonte("Arial", 10), 0, 0, 0, false, true, QStringLiteral("=[Pagina]x"),
                   true, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    arq.InsertText(300, 40, 10, 10, fonte("Arial", 10), 0, 0, 0, false, false, QStringLiteral("fixo"),
                   false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    arq.NewPage(2);
    ASSERT_TRUE(salva(1, 1));
    const QByteArray b = teste::leArquivo(arq.QPGFileName);
    // Fonts "Arial;" at 113, one-page table at 119, first record at 123 (measured on "1x").
    EXPECT_EQ(teste::long_(b, 123 + 1), 285);
    EXPECT_EQ(teste::long_(b, 123 + 9), 60);
    EXPECT_EQ(teste::long_(b, 123 + 13), 240);
    EXPECT_EQ(b[123 + 36 - 1], 0);   // AutoSize written as 0
    // The second keeps its own box: it starts after 78 + 4 bytes.
    EXPECT_EQ(teste::long_(b, 205 + 1), 300);
    EXPECT_EQ(teste::long_(b, 205 + 9), 10);
}

TEST_F(QpgBytes, TargetNameDecidesTheKind)
{
    arq.InsertLine(0, 0, 1, 1, 0, 1, 13, 0, true);
    arq.NewPage(2);
    struct Caso {
        const char *nome;
        const char *salvo;
    } casos[] = {{"r.txt", "r.txt.qpg"}, {"semextensao", "semextensao"}, {"R.QPG", "R.QPG"},
                 {"pasta.d/relatorio", "pasta.d/relatorio"}};
    QDir(dir.path()).mkdir(QStringLiteral("pasta.d"));
    for (const Caso &c : casos) {
        arq.QPGFileName = dir.filePath(QString::fromLatin1(c.nome));
        ASSERT_TRUE(salva(1, 1)) << c.nome;
        EXPECT_EQ(arq.QPGFileName, dir.filePath(QString::fromLatin1(c.salvo)));
        EXPECT_TRUE(teste::leArquivo(arq.QPGFileName).startsWith("QPG002")) << c.nome;
    }
    // A page range that cannot be saved: a clear refusal.
    arq.QPGFileName = dir.filePath(QStringLiteral("r.qpg"));
    EXPECT_FALSE(arq.OpenText(2, 1));
    EXPECT_FALSE(arq.UltimoErro().isEmpty());
    arq.QPGFileName.clear();
    EXPECT_FALSE(arq.OpenText(1, 1));
}

} // namespace
