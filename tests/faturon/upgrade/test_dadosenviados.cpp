// The two files shipped beside the program: they read without error, the layout covers every
// field of the invoice catalogue on the sheet, and the CFOP codes are well formed.

#include "faturon/upgrade/arquivosequencial.h"

#include "runtime/cp1252.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace faturon::upgrade;

namespace {

// The open failure is only an EXPECT, so the test goes on; Qt then gives readAll an empty byte
// array to return.
QByteArray le(const char *nome)
{
    QFile f(QStringLiteral(SHIPPED_DATA_DIR "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

} // namespace

TEST(DadosEnviados, LayoutCobreOCatalogoNaFolha)
{
    const QByteArray bytes = le("NFConfig.txt");
    // Decoding and re-encoding must give back the very same bytes, so no byte of the file is lost
    // or changed by the Windows-1252 mapping.
    EXPECT_EQ(rt::toCp1252(rt::fromCp1252(bytes)), bytes);
    EXPECT_TRUE(rt::fromCp1252(bytes).contains(QStringLiteral("Inscrição")));   // Windows-1252, not UTF-8
    std::vector<RegistroSequencial> registros;
    ErroSequencial erro;
    // The 11 matches the field indices 0 to 10 read in the loop; a parse failure stops the test
    // and reports the failing line and its reason.
    ASSERT_TRUE(LeRegistros(bytes, 11, registros, erro)) << erro.linha << " " << erro.motivo.toStdString();

    QSet<int> codigos;
    const double largura = 240, altura = 305;   // continuous form, 12 inches long
    for (const RegistroSequencial &r : registros) {
        // Every failure inside this iteration reports the record's line.
        SCOPED_TRACE(r.linha());
        // Every value must read before it is used; `erro` names the one that did not.
        const auto codigoLido = r.inteiro(0, QStringLiteral("code"), erro);
        const auto repetido = r.inteiro(1, QStringLiteral("repeated code"), erro);
        // Both codes must read before they are dereferenced, so this is an ASSERT and stops the
        // whole test at the first bad record.
        ASSERT_TRUE(codigoLido && repetido) << erro.motivo.toStdString();
        ASSERT_TRUE(r.texto(2, QStringLiteral("name"), 50, erro).has_value()) << erro.motivo.toStdString();
        const auto linhaLida = r.numero(3, QStringLiteral("row"), erro), colunaLida = r.numero(4, QStringLiteral("column"), erro);
        const auto larguraLida = r.numero(5, QStringLiteral("width"), erro), alturaLida = r.numero(6, QStringLiteral("height"), erro);
        ASSERT_TRUE(linhaLida && colunaLida && larguraLida && alturaLida) << erro.motivo.toStdString();
        // Field 7 is not read.
        ASSERT_TRUE(r.logico(8, QStringLiteral("flag"), erro).has_value()) << erro.motivo.toStdString();
        const auto alinhamento = r.byte(9, QStringLiteral("alignment"), erro);
        const auto fonteLida = r.numero(10, QStringLiteral("font size"), erro);
        ASSERT_TRUE(alinhamento && fonteLida) << erro.motivo.toStdString();

        const int codigo = *codigoLido;
        // Codes must be unique: a duplicate fails here before it is inserted again.
        EXPECT_FALSE(codigos.contains(codigo));
        codigos.insert(codigo);
        EXPECT_EQ(*repetido, codigo);
        const double linha = *linhaLida, coluna = *colunaLida, w = *larguraLida, h = *alturaLida;
        EXPECT_LE(*alinhamento, 2);
        const double fonte = *fonteLida;
        EXPECT_GE(fonte, 6);
        EXPECT_LE(fonte, 14);
        // Records with code 0 or below, such as -20 and -10, still have their alignment and font
        // size checked but skip the placement checks.
        if (codigo <= 0)
            continue;
        EXPECT_GE(coluna, 0);
        // A field must fit inside the form: at column 200, a width of 40 reaches exactly 240 and
        // passes, while 41 fails.
        EXPECT_LE(coluna + w, largura);
        EXPECT_GE(linha, 0);
        EXPECT_LE(linha + h, altura);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        if (codigo >= 29 && codigo <= 39) {
            EXPECT_EQ(linha, 0);   // item columns sit at the top of each item line
        }
    }
    // The catalogue must be exactly these 86 codes, -20, -10 and 1 to 84; a missing or an extra
    // code fails.
    QSet<int> esperados{-20, -10};
    for (int i = 1; i <= 84; ++i)
        esperados.insert(i);
    EXPECT_EQ(codigos, esperados);
}

TEST(DadosEnviados, CodigosCFOP)
{
    const QByteArray bytes = le("CFOP.txt");
    EXPECT_EQ(rt::toCp1252(rt::fromCp1252(bytes)), bytes);
    std::vector<RegistroSequencial> registros;
    ErroSequencial erro;
    // Each CFOP record has three fields: code, description and short name.
    ASSERT_TRUE(LeRegistros(bytes, 3, registros, erro)) << erro.linha << " " << erro.motivo.toStdString();
    EXPECT_GT(registros.size(), 300u);
    // A first digit of 1, 2, 3, 5, 6 or 7, a dot and three digits, such as "5.102"; 4 and 8 are
    // refused.
    const QRegularExpression forma(QStringLiteral("^[123567]\\.\\d{3}$"));
    QSet<QString> vistos;
    for (const RegistroSequencial &r : registros) {
        SCOPED_TRACE(r.linha());
        // The code is limited to 5 characters, which is exactly the length of "5.102".
        const auto codigoLido = r.texto(0, QStringLiteral("code"), 5, erro);
        const auto descricao = r.texto(1, QStringLiteral("description"), 255, erro);
        const auto aplicacao = r.texto(2, QStringLiteral("short name"), 255, erro);
        ASSERT_TRUE(codigoLido && descricao && aplicacao) << erro.motivo.toStdString();
        const QString &codigo = *codigoLido;
        EXPECT_TRUE(forma.match(codigo).hasMatch()) << codigo.toStdString();
        EXPECT_FALSE(vistos.contains(codigo));
        vistos.insert(codigo);
        EXPECT_FALSE(descricao->isEmpty());
        EXPECT_FALSE(aplicacao->isEmpty());
    }
    // Besides the form checks, a few commonly used codes must be present.
    for (const char *c : {"5.102", "6.102", "1.102", "5.405", "5.949", "7.101"})
        EXPECT_TRUE(vistos.contains(QString::fromLatin1(c))) << c;
}
