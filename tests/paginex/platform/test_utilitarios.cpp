#include "paginex/platform/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pgx;

// Used as both the folder name and the file name of the store, giving paginex/paginex.ini.
const QString app = QStringLiteral("paginex");

// Each test gets its own, empty settings home.
class Preferencias : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Must be set before any preference call, since the store's path follows this variable.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    }
    // Writes the file by hand, the way a user or another program may have left it.
    void escreveIni(const QByteArray &conteudo)
    {
        const QString caminho = ArquivoDePreferencias(app);
        // The fresh home has no application folder yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).path()));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    QTemporaryDir home;
};

TEST_F(Preferencias, StoreLivesUnderTheConfigHome)
{
    EXPECT_EQ(ArquivoDePreferencias(app), home.path() + QStringLiteral("/paginex/paginex.ini"));
}

TEST_F(Preferencias, NumbersReadWithDotOnlyAndHalvesToEven)
{
    escreveIni("[html]\n"
               "abc=abc\n"
               "dot=12.6\n"
               "comma=12,6\n"
               "half=12.5\n"
               "halfodd=13.5\n"
               "negative=-2.5\n"
               "spaced= 7 \n"
               "exponent=1e3\n"
               "empty=\n"
               "huge=99999999999\n"
               "tail=12abc\n");
    // Numbers use a dot as the decimal point and round half to even: 12.6 gives 13, 12.5 gives 12,
    // 13.5 gives 14 and -2.5 gives -2. "12,6" reads as 12. Surrounding spaces and an exponent are
    // accepted. Text that is not a number, trailing letters, an empty value or a value past 32
    // bits fall back to the default. The default is read by the same rules, so "x" yields 0 and
    // "2.5" yields 2.
    struct Caso {
        const char *chave;
        const char *padrao;
        std::int32_t esperado;
    } casos[] = {
        {"abc", "90", 90},     {"dot", "90", 13},      {"comma", "90", 12},
        {"half", "0", 12},     {"halfodd", "0", 14},   {"negative", "0", -2},
        {"spaced", "0", 7},    {"exponent", "0", 1000}, {"empty", "90", 90},
        {"huge", "5", 5},      {"tail", "5", 5},       {"missing", "20", 20},
        {"missing", "x", 0},   {"missing", "2.5", 2},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(LePreferenciaNumero(app, QStringLiteral("html"), QString::fromLatin1(c.chave),
                                      QString::fromLatin1(c.padrao)),
                  c.esperado)
            << c.chave;
}

TEST_F(Preferencias, TextsRoundTripAndSurviveUnquotedCommas)
{
    EXPECT_EQ(LePreferencia(app, QStringLiteral("email"), QStringLiteral("client"),
                            QStringLiteral("MSOE")),
              QStringLiteral("MSOE"));
    ASSERT_TRUE(GravaPreferencia(app, QStringLiteral("email"), QStringLiteral("client"),
                                 QStringLiteral("MSO")));
    ASSERT_TRUE(GravaPreferencia(app, QStringLiteral("jpeg"), QStringLiteral("quality"),
                                 QStringLiteral("12,6")));
    EXPECT_EQ(LePreferencia(app, QStringLiteral("email"), QStringLiteral("client")),
              QStringLiteral("MSO"));
    // The stored text 12,6 reads back as the number 12, as in the hand-written case above.
    EXPECT_EQ(LePreferenciaNumero(app, QStringLiteral("jpeg"), QStringLiteral("quality"),
                                  QStringLiteral("90")),
              12);

    escreveIni("[email]\nattachkeys=i,a\n");
    // An unquoted comma in a hand-written value does not split it; the text reads back whole.
    EXPECT_EQ(LePreferencia(app, QStringLiteral("email"), QStringLiteral("attachkeys")),
              QStringLiteral("i,a"));
}

TEST(Temporarios, PrivateFolderAndUniqueEmptyFiles)
{
    const QString pasta = PastaTemporaria();
    ASSERT_FALSE(pasta.isEmpty());
    EXPECT_TRUE(pasta.endsWith(u'/'));
    // Every call returns the same folder, and its mode must give the owner full rights and nobody
    // else any.
    EXPECT_EQ(PastaTemporaria(), pasta);
    const QFileDevice::Permissions modo = QFile::permissions(pasta);
    EXPECT_TRUE(modo.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_FALSE(modo & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                         | QFile::WriteOther | QFile::ExeOther));

    const QString a = ArquivoTemporario(QStringLiteral("relatorio"));
    const QString b = ArquivoTemporario(QStringLiteral("relatorio"));
    ASSERT_FALSE(a.isEmpty());
    // Each call creates its own file, so two calls with the same prefix give different names.
    EXPECT_NE(a, b);
    for (const QString &f : {a, b}) {
        const QFileInfo info(f);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        EXPECT_EQ(info.path() + u'/', pasta);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("rel")));
    }
    // A prefix cannot lead out of the folder.
    const QString c = ArquivoTemporario(QStringLiteral("../x"));
    EXPECT_EQ(QFileInfo(c).path() + u'/', pasta);
}

TEST(NomesDeArquivo, FoldersNamesAndExtensions)
{
    // At the root the current folder is left empty, so joining it with "/relat.qpg" still gives a
    // single slash.
    const QString atual = QDir::currentPath() == QStringLiteral("/") ? QString() : QDir::currentPath();
    struct Caso {
        const char *funcao;
        QString entrada, esperado;
    } casos[] = {
        {"NomeValido", QStringLiteral("Vendas 01/02: total?"), QStringLiteral("Vendas 01 02  total ")},
        {"NomeValido", QStringLiteral("a\\b*c<d>e|f\"g"), QStringLiteral("a b c d e f g")},
        {"PastaDoCaminho", QStringLiteral("/tmp/relat.qpg"), QStringLiteral("/tmp")},
        {"PastaDoCaminho", QStringLiteral("relat.qpg"), atual},
        {"PastaDoCaminho", QStringLiteral("/relat.qpg"), QString()},
        {"PastaDoCaminho", QStringLiteral("C:\\relat.qpg"), QStringLiteral("C:")},
        {"PastaDoCaminho", QStringLiteral("dados\\sub/relat.qpg"), QStringLiteral("dados\\sub")},
        {"NomeCompleto", QStringLiteral("/relat.qpg"), QStringLiteral("/relat.qpg")},
        {"NomeCompleto", QStringLiteral("/tmp/a:b?.qpg"), QStringLiteral("/tmp/a b .qpg")},
        {"NomeCompleto", QStringLiteral("relat.qpg"), atual + QStringLiteral("/relat.qpg")},
        {"NomeCompleto", QString(), QString()},
        {"ExtensaoDoArquivo", QStringLiteral("a.b/c"), QStringLiteral(".b/c")},
        {"ExtensaoDoArquivo", QStringLiteral("a.b\\c"), QStringLiteral(".b\\c")},
        {"ExtensaoDoArquivo", QStringLiteral("/tmp/rel.x.QPG"), QStringLiteral(".QPG")},
        {"ExtensaoDoArquivo", QStringLiteral("/tmp/relat"), QString()},
    };
    for (const Caso &c : casos) {
        const std::string f = c.funcao;
        const QString r = f == "NomeValido"       ? NomeValido(c.entrada)
                        : f == "PastaDoCaminho"   ? PastaDoCaminho(c.entrada)
                        : f == "NomeCompleto"     ? NomeCompleto(c.entrada)
                                                  : ExtensaoDoArquivo(c.entrada);
        EXPECT_EQ(r, c.esperado) << c.funcao << "(" << c.entrada.toStdString() << ")";
    }

    EXPECT_EQ(NomeDoArquivo(QStringLiteral("/tmp/rel.x.qpg")), QStringLiteral("rel.x.qpg"));
    // With true the name is cut at its first dot, so rel.x.qpg gives rel.
    EXPECT_EQ(NomeDoArquivo(QStringLiteral("/tmp/rel.x.qpg"), true), QStringLiteral("rel"));
    EXPECT_EQ(NomeDoArquivo(QStringLiteral("C:\\rel.qpg"), true), QStringLiteral("rel"));
    // Without any separator the name comes back whole, even when asked to cut.
    EXPECT_EQ(NomeDoArquivo(QStringLiteral("rel.qpg"), true), QStringLiteral("rel.qpg"));
}

TEST(NomesDeArquivo, PodeAbrir)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("a.qpg"));
    // False for a file not yet created, true once it exists, and false for an empty path.
    EXPECT_FALSE(PodeAbrir(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(PodeAbrir(arquivo));
    EXPECT_FALSE(PodeAbrir(QString()));
}

TEST(Textos, FieldsReplacementsAndStringFunctions)
{
    // Fields count from 1; an empty field, position 0 or a position past the end all give an empty
    // string.
    EXPECT_EQ(CampoDaVirgula(QStringLiteral("a,b,c"), 3), QStringLiteral("c"));
    EXPECT_EQ(CampoDaVirgula(QStringLiteral("a,b,c"), 1), QStringLiteral("a"));
    EXPECT_EQ(CampoDaVirgula(QStringLiteral("a,,c"), 2), QString());
    EXPECT_EQ(CampoDaVirgula(QStringLiteral("a,b"), 3), QString());
    EXPECT_EQ(CampoDaVirgula(QStringLiteral("a,b"), 0), QString());

    // Inserted text is not searched again: each of the three a's becomes aa, giving six.
    EXPECT_EQ(SubstituiTodos(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")),
              QStringLiteral("aaaaaa"));
    EXPECT_EQ(SubstituiTodos(QStringLiteral("Aba"), QStringLiteral("a"), QStringLiteral("x")),
              QStringLiteral("Abx"));
    // The default comparison is case-sensitive; cmpTexto ignores case.
    EXPECT_EQ(SubstituiTodos(QStringLiteral("Aba"), QStringLiteral("a"), QStringLiteral("x"), cmpTexto),
              QStringLiteral("xbx"));
    EXPECT_EQ(SubstituiTodos(QStringLiteral("abc"), QString(), QStringLiteral("x")),
              QStringLiteral("abc"));

    EXPECT_EQ(TrocaPorEspaco(QStringLiteral("a-b_c-d"), QStringLiteral("-_")), QStringLiteral("a b c d"));
    EXPECT_EQ(AteNulo(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), QStringLiteral("abc"));
    EXPECT_EQ(AteNulo(QStringLiteral("abc")), QStringLiteral("abc"));

    // Empty fields between separators are kept, and an empty separator returns the text as one
    // field.
    EXPECT_EQ(Divide(QStringLiteral("a|b||c"), QStringLiteral("|")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    EXPECT_EQ(Divide(QStringLiteral("a|b"), QString()), QStringList{QStringLiteral("a|b")});
    EXPECT_EQ(Junta({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(", ")),
              QStringLiteral("a, b"));
    // A character stored as a surrogate pair is moved as one unit, not split.
    EXPECT_EQ(Inverte(QString::fromUtf8("ab\xF0\x9F\x98\x80" "c")),
              QString::fromUtf8("c\xF0\x9F\x98\x80" "ba"));
    // Gives the 1-based position of the last occurrence, so the second backslash is at 4; no match
    // or an empty pattern gives 0.
    EXPECT_EQ(PosicaoFinal(QStringLiteral("a\\b\\c"), QStringLiteral("\\")), 4);
    EXPECT_EQ(PosicaoFinal(QStringLiteral("abc"), QStringLiteral("x")), 0);
    EXPECT_EQ(PosicaoFinal(QStringLiteral("abc"), QString()), 0);

    EXPECT_EQ(Menor(-3, 2), -3);
    EXPECT_EQ(Maior(-3, 2), 2);
    EXPECT_EQ(NaoNegativo(-0.5), 0.0);
    EXPECT_EQ(NaoNegativo(1.5), 1.5);
}

TEST(Sistema, ColoursAndWheelWithoutAnApplication)
{
    // Values with the top bit set pick a system colour, answered here with no application running.
    // An unknown index gives 0, and a value without the top bit comes back unchanged.
    EXPECT_EQ(CorDoSistema(std::int32_t(0x80000008u)), 0x000000);   // window text
    EXPECT_EQ(CorDoSistema(std::int32_t(0x8000000Fu)), 0xC8D0D4);   // button face
    EXPECT_EQ(CorDoSistema(std::int32_t(0x8000000Du)), 0x6A240A);   // highlight
    EXPECT_EQ(CorDoSistema(std::int32_t(0x800000FFu)), 0);          // no such colour
    EXPECT_EQ(CorDoSistema(0x00123456), 0x00123456);
    EXPECT_EQ(LinhasDaRoda(), 3);
    EXPECT_FALSE(FormularioCarregado(nullptr));
    ProcessaMensagens(true); // no application: returns at once
}

} // namespace
