/*
 * Tests the INI reader and writer ArquivoIni and the one-shot helpers GravaIni and LeIni against
 * real files in a temporary folder. The fixture writes raw bytes to one path per test. Each case
 * then builds a fresh ArquivoIni and either reads with le, or changes entries with define and
 * saves with salva, and compares the file's exact bytes. The cases cover lookup rules, the length
 * cap, layout kept on write, refused input, encoding detection, unwritable or unreadable files and
 * very large values.
 */
#include "faturon/comum/arquivoini.h"

#include "tests/support/suporte_teste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using faturon::ArquivoIni;

namespace {

// A byte literal that may hold NULs.
template <std::size_t N>
QByteArray bytes(const char (&s)[N]) { return QByteArray(s, N - 1); }

// Each test gets its own temporary folder, removed with the fixture, so no case sees another
// test's file.
class Ini : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared first: members are constructed in
    // declaration order.
    QString arquivo = dir.filePath(QStringLiteral("Teste.INI"));

    // Replaces the whole file each call, so a shorter case never inherits the tail of a longer
    // one.
    void escreve(const QByteArray &bytes)
    {
        QFile f(arquivo);
        // A fatal assertion here leaves only this helper, not the calling test; the test then goes
        // on with whatever file is left.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray conteudo()
    {
        QFile f(arquivo);
        // A marker text for a missing file, so that an absent file never compares equal to any
        // expected content, empty included.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
    }
};

// Each row gives file bytes, section, key, default and expected result. Names match
// case-insensitively and trimmed, and a blank or empty value gives the default. Values are cut to
// 127 characters before trimming, and bytes that are not UTF-8 read as Windows-1252. Comment lines
// and garbage lines are skipped, and "[S" without a closing bracket opens no section.
TEST_F(Ini, ReadSemantics)
{
    // 126 'a', then " b", then ten 'c' is 138 characters; the 127-character cut ends on the space,
    // and trimming leaves 126 'a'.
    const QByteArray longo = QByteArray(126, 'a') + " b" + QByteArray(10, 'c');
    const std::string a127(127, 'a'), a126(126, 'a');
    struct Caso { QByteArray arquivo; const char *secao, *chave, *padrao, *esperado; };
    const Caso casos[] = {
        {"[Clientes]\r\nBase de Dados=/dados/cli.mdb\r\n", "Clientes", "Base de Dados", "", "/dados/cli.mdb"},
        {"[CLIENTES]\nbase de dados = /x\n", "clientes", "Base De Dados", "", "/x"},
        {"[ S ]\n  K \t=\t  v w  \n", "S", "K", "", "v w"},
        {"[S]\nK=   \n", "S", "K", "padrao", "padrao"},
        {"[S]\nK=\n", "S", "K", "0", "0"},
        {"[S]\nK=1\n", "S", "L", "d", "d"},
        {"[S]\nK=1\n", "T", "K", "d", "d"},
        {"[A]\nK=1\n[B]\nX=2\n", "B", "K", "d", "d"},            // a key of another section
        {"K=1\n[S]\n", "S", "K", "d", "d"},                       // a key before any section
        {"[S]\nK=1\nK=2\n[s]\nK=3\n", "S", "K", "", "1"},          // the first section and key count
        {"[S]\nK=\"  a b \"\n", "S", "K", "", "a b"},               // enclosing quotes dropped
        {"[S]\nK='x'\n", "S", "K", "", "x"},
        {"[S]\nK=\"x'\n", "S", "K", "", "\"x'"},
        {"[S]\nK=" + QByteArray(130, 'a') + "\n", "S", "K", "", a127.c_str()},
        {"[S]\nK=" + longo + "\n", "S", "K", "", a126.c_str()},   // cut, then trimmed
        {"[S]\nK=Op\xe7\xe3o \x80 10\n", "S", "K", "", "Opção € 10"},
        {"[S]\n;K=9\n", "S", "K", "d", "d"},
        {"[S]\n;K=9\nK=1\n", "S", "K", "d", "1"},
        {"lixo\n[[[\n=x\n]\n[S]\nlixo sem igual\n=sem nome\nK=ok\n", "S", "K", "", "ok"},
        {"[S] ; comentario\r\nK=v", "S", "K", "", "v"},
        {bytes("[S]\n\x00\xff\xfe lixo\x00\nK=v\n\x00\x00"), "S", "K", "", "v"},
        {"[S\nK=v\n", "S", "K", "d", "d"},
        {"", "S", "K", "d", "d"},
    };
    // The same path is rewritten for every row and read through a new object, so nothing carries
    // over between rows.
    for (const Caso &c : casos) {
        escreve(c.arquivo);
        const QString lido = ArquivoIni(arquivo).le(QString::fromUtf8(c.secao), QString::fromUtf8(c.chave),
                                                     QString::fromUtf8(c.padrao));
        // Streaming the file bytes names the failing row in the report.
        EXPECT_EQ(lido, QString::fromUtf8(c.esperado)) << c.arquivo.toStdString();
    }
    // A file that does not exist yields the default, not an error.
    EXPECT_EQ(ArquivoIni(dir.filePath(QStringLiteral("falta.ini"))).le(QStringLiteral("S"), QStringLiteral("K"),
                                                                        QStringLiteral("d")), QStringLiteral("d"));
    // So does a path that names a folder instead of a file.
    EXPECT_EQ(ArquivoIni(dir.path()).le(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
}

// The cap on a read value is the fourth argument of le, 127 when omitted; the path written here is
// 301 characters long.
TEST_F(Ini, LengthLimitIsTheCallersChoice)
{
    const QString caminho = QStringLiteral("/") + QString(300, QLatin1Char('p'));
    escreve("[S]\nK=" + caminho.toLatin1() + "\n");
    const ArquivoIni ini(arquivo);
    // Without a limit the 301-character path comes back cut to 127.
    EXPECT_EQ(ini.le(QStringLiteral("S"), QStringLiteral("K")).size(), 127);
    // With a limit of 4096 the whole path is returned; {} makes the default empty.
    EXPECT_EQ(ini.le(QStringLiteral("S"), QStringLiteral("K"), {}, 4096), caminho);
    // A limit of zero returns the default even though the key holds a value.
    EXPECT_EQ(ini.le(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d"), 0), QStringLiteral("d"));
}

// Each case starts from no file or the given bytes, applies define steps in order, then salva. A
// new file uses CRLF, with a blank line before each added section. A new key goes after the
// section's last key, ahead of any blank line. An existing key is replaced where it stands, with
// the caller's spelling. Only the first of two same-named sections is touched.
TEST_F(Ini, WriteSemantics)
{
    struct Passo { const char *secao, *chave, *valor; };
    struct Caso { QByteArray antes; std::vector<Passo> passos; QByteArray depois; };
    const Caso casos[] = {
        {"", {{"S", "K", "v"}}, "[S]\r\nK=v\r\n"},
        {"", {{"S", "K", ""}, {"S", "L", "x"}, {"T", "M", "0"}}, "[S]\r\nK=\r\nL=x\r\n\r\n[T]\r\nM=0\r\n"},
        // In place, with the key as now spelled, keeping the file's line breaks.
        {"[S]\r\nK = 1\r\nL=2\r\n", {{"s", "k", "9"}}, "[S]\r\nk=9\r\nL=2\r\n"},
        {"[A]\nX=1\n\n[B]\nY=2\n", {{"A", "Z", "3"}}, "[A]\nX=1\nZ=3\n\n[B]\nY=2\n"},
        {"[A]\nX=1", {{"B", "Y", ""}}, "[A]\nX=1\n\n[B]\nY=\n"},
        {"[A]\n", {{"A", "Y", "1"}}, "[A]\nY=1\n"},
        {"[S]\nK=1\n", {{"S", "K", "Opção"}}, "[S]\nK=Op\xe7\xe3o\n"},
        // Lines it does not understand stay as they were, bytes included.
        {bytes("\x00\x81 lixo\n;nota\n[S]\nK=1\n"), {{"S", "K", "2"}}, bytes("\x00\x81 lixo\n;nota\n[S]\nK=2\n")},
        {"[S]\nK=1\n[S]\nK=5\n", {{"S", "K", "2"}}, "[S]\nK=2\n[S]\nK=5\n"},
    };
    for (const Caso &c : casos) {
        // Removing first means an empty antes stands for no file at all, not an empty one.
        QFile::remove(arquivo);
        if (!c.antes.isEmpty())
            escreve(c.antes);
        ArquivoIni ini(arquivo);
        for (const Passo &p : c.passos)
            ASSERT_TRUE(ini.define(QString::fromUtf8(p.secao), QString::fromUtf8(p.chave), QString::fromUtf8(p.valor)));
        // The comparison below is of what salva wrote, after all the steps of the case.
        ASSERT_TRUE(ini.salva());
        EXPECT_EQ(conteudo(), c.depois) << c.antes.toStdString();
    }
}

// Line breaks in a value, '=' in a key, an empty, blank or ';'-led key and a bracket or newline in
// a section must be refused. So must an empty section and characters the ASCII file's Windows-1252
// cannot hold. define and GravaIni both return false for each.
TEST_F(Ini, RefusedWritesChangeNothing)
{
    const QByteArray antes = "[S]\r\nK=1\r\n";
    escreve(antes);
    struct Caso { const char *secao, *chave, *valor; };
    const Caso casos[] = {
        {"S", "K", "a\nL=injetado"}, {"S", "K", "a\rb"}, {"S", "K=L", "1"}, {"S", "", "1"}, {"S", "  ", "1"},
        {"S", ";K", "1"}, {"S]\n[T", "K", "1"}, {"", "K", "1"}, {"S", "K", "ł"}, {"Seção", "K€", "😀"},
    };
    for (const Caso &c : casos) {
        // A fresh object per row, so one refused call cannot affect the next.
        ArquivoIni ini(arquivo);
        EXPECT_FALSE(ini.define(QString::fromUtf8(c.secao), QString::fromUtf8(c.chave), QString::fromUtf8(c.valor)))
            << c.chave << " " << c.valor;
        EXPECT_FALSE(faturon::GravaIni(QString::fromUtf8(c.secao), QString::fromUtf8(c.chave),
                                       QString::fromUtf8(c.valor), arquivo));
    }
    // Checked once after every row: neither define nor GravaIni changed a byte of the file.
    EXPECT_EQ(conteudo(), antes);
}

// A file that is valid UTF-8 with non-ASCII text reads as UTF-8 and is written back so, byte-order
// mark included; anything else is Windows-1252, the encoding of new files.
TEST_F(Ini, EncodingIsTheFilesOwn)
{
    // Per case: a label, the file before, the expected value of K, the value written to N and the
    // file after saving.
    struct Caso { const char *nome; QByteArray antes; const char *lido, *novo; QByteArray depois; };
    const Caso casos[] = {
        {"UTF-8", "[S]\nK=/dados/S\xc3\xa3o Jo\xc3\xa3o/\xc5\x81\xc3\xb3\x64\xc5\xba.mdb\n", "/dados/São João/Łódź.mdb",
         "ł €", "[S]\nK=/dados/S\xc3\xa3o Jo\xc3\xa3o/\xc5\x81\xc3\xb3\x64\xc5\xba.mdb\nN=\xc5\x82 \xe2\x82\xac\n"},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf[S]\r\nK=Op\xc3\xa7\xc3\xa3o\r\n", "Opção", "ł",
         "\xef\xbb\xbf[S]\r\nK=Op\xc3\xa7\xc3\xa3o\r\nN=\xc5\x82\r\n"},
        {"byte-order mark, ASCII only", "\xef\xbb\xbf[S]\nK=a\n", "a", "ç", "\xef\xbb\xbf[S]\nK=a\nN=\xc3\xa7\n"},
        // "ç" then "ã" in Windows-1252 is no UTF-8 sequence.
        {"Windows-1252", "[S]\nK=Op\xe7\xe3o\n", "Opção", "ç", "[S]\nK=Op\xe7\xe3o\nN=\xe7\n"},
        // One UTF-8 sequence does not make a file UTF-8 when another byte is not.
        {"mixed", "[S]\nK=S\xc3\xa3o\nL=\xe9\n", "SÃ£o", "ç", "[S]\nK=S\xc3\xa3o\nL=\xe9\nN=\xe7\n"},
        {"ASCII", "[S]\nK=a\n", "a", "ç", "[S]\nK=a\nN=\xe7\n"},
        // A mark before text that is no UTF-8: the first section is still a section.
        {"byte-order mark, Windows-1252 text", "\xef\xbb\xbf[S]\nK=Op\xe7\xe3o\n", "Opção", "ç",
         "[S]\nK=Op\xe7\xe3o\nN=\xe7\n"},
    };
    for (const Caso &c : casos) {
        // Labels any failure in the loop with the case's name.
        SCOPED_TRACE(c.nome);
        escreve(c.antes);
        ArquivoIni ini(arquivo);
        EXPECT_EQ(ini.le(QStringLiteral("S"), QStringLiteral("K")), QString::fromUtf8(c.lido));
        ASSERT_TRUE(ini.define(QStringLiteral("S"), QStringLiteral("N"), QString::fromUtf8(c.novo)));
        ASSERT_TRUE(ini.salva());
        EXPECT_EQ(conteudo(), c.depois);
    }
    // Windows-1252 keeps refusing what it cannot hold; UTF-8 holds it but not a broken character.
    escreve("[S]\nK=Op\xe7\xe3o\n");
    // The file is Windows-1252, so a character outside it is refused.
    EXPECT_FALSE(ArquivoIni(arquivo).define(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("ł")));
    escreve("[S]\nK=Op\xc3\xa7\xc3\xa3o\n");
    // A UTF-8 file takes non-Latin text in section, key and value, emoji included.
    EXPECT_TRUE(ArquivoIni(arquivo).define(QStringLiteral("Seção ł"), QStringLiteral("ł"), QStringLiteral("😀")));
    // A lone surrogate is no complete character, so even a UTF-8 file refuses it.
    EXPECT_FALSE(ArquivoIni(arquivo).define(QStringLiteral("S"), QStringLiteral("N"), QString(QChar(0xD800))));
}

// Both failures return false without creating anything: no file under the missing folder, and the
// folder named as the file is still there.
TEST_F(Ini, UnwritableFileFailsQuietly)
{
    const QString semPasta = dir.filePath(QStringLiteral("falta/Teste.INI"));
    EXPECT_FALSE(faturon::GravaIni(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"), semPasta));
    EXPECT_FALSE(QFile::exists(semPasta));
    EXPECT_FALSE(faturon::GravaIni(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"), dir.path()));
    EXPECT_TRUE(QDir(dir.path()).exists());
}

// A file that can be written but not read must not be replaced by salva, since its other contents
// would be lost.
TEST_F(Ini, AFileThatCannotBeReadIsNotSavedOver)
{
    // Root reads regardless of permission bits, so the failing read this test needs cannot happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: every file is readable";
    escreve("[S]\r\nK=1\r\n");
    // Write permission only: opening for reading fails from here on.
    ASSERT_TRUE(QFile::setPermissions(arquivo, QFileDevice::WriteOwner));
    ArquivoIni ini(arquivo);
    // define still succeeds; the refusal shows up in salva.
    ASSERT_TRUE(ini.define(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("2")));
    EXPECT_FALSE(ini.salva());
    // Read permission is restored so that conteudo can open the file for the check.
    ASSERT_TRUE(QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(conteudo(), QByteArray("[S]\r\nK=1\r\n"));
}

// A 10 MiB line must neither stop the lookup of later keys nor be altered when another key is
// saved.
TEST_F(Ini, HugeValue)
{
    const QByteArray enorme(10 * 1024 * 1024, 'x');
    escreve("[S]\r\nK=" + enorme + "\r\nL=ok\r\n[T]\r\n" + enorme + "\r\n");
    ArquivoIni ini(arquivo);
    // The huge value is read cut to the default 127-character cap.
    EXPECT_EQ(ini.le(QStringLiteral("S"), QStringLiteral("K")), QString(127, QLatin1Char('x')));
    EXPECT_EQ(ini.le(QStringLiteral("S"), QStringLiteral("L")), QStringLiteral("ok"));
    // The huge line under [T] has no '=', so it defines no key and the empty default comes back.
    EXPECT_EQ(ini.le(QStringLiteral("T"), QStringLiteral("x")), QString());
    ASSERT_TRUE(ini.define(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("novo")));
    ASSERT_TRUE(ini.salva());
    // The huge lines come back byte for byte; only L changed.
    EXPECT_EQ(conteudo(), "[S]\r\nK=" + enorme + "\r\nL=novo\r\n[T]\r\n" + enorme + "\r\n");
}

// GravaIni creates the file in one call; LeIni finds names case-insensitively and takes its
// default as a variant.
TEST_F(Ini, OneShotReadAndWrite)
{
    EXPECT_TRUE(faturon::GravaIni(QStringLiteral("Faturon"), QStringLiteral("ISS"), QStringLiteral("1"), arquivo));
    // The stored "1" wins over the numeric default 0.
    EXPECT_EQ(faturon::LeIni(QStringLiteral("faturon"), QStringLiteral("iss"), 0, arquivo), QStringLiteral("1"));
    EXPECT_EQ(faturon::LeIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), 1, arquivo), QStringLiteral("1"));
    // A numeric default becomes text with a decimal comma: 2.5 reads as "2,5".
    EXPECT_EQ(faturon::LeIni(QStringLiteral("Faturon"), QStringLiteral("ISSPedido"), rt::Variant(2.5), arquivo),
              QStringLiteral("2,5"));
    // A null default yields empty text.
    EXPECT_EQ(faturon::LeIni(QStringLiteral("Faturon"), QStringLiteral("X"), rt::Variant::null(), arquivo), QString());
    EXPECT_EQ(faturon::LeIni(QStringLiteral("Faturon"), QStringLiteral("X"), QStringLiteral("t"), arquivo),
              QStringLiteral("t"));
}

} // namespace
