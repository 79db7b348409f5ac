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
    EXPECT_EQ(rt::toCp1252(rt::fromCp1252(bytes)), bytes);
    EXPECT_TRUE(rt::fromCp1252(bytes).contains(QStringLiteral("Inscrição")));   // Windows-1252, not UTF-8
    std::vector<RegistroSequencial> registros;
    ErroSequencial erro;
    ASSERT_TRUE(LeRegistros(bytes, 11, registros, erro)) << erro.linha << " " << erro.motivo.toStdString();

    QSet<int> codigos;
    const double largura = 240, altura = 305;   // continuous form, 12 inches long
    for (const RegistroSequencial &r : registros) {
        SCOPED_TRACE(r.linha());
        const int codigo = *r.inteiro(0, {}, erro);
        EXPECT_FALSE(codigos.contains(codigo));
        codigos.insert(codigo);
        EXPECT_EQ(*r.inteiro(1, {}, erro), codigo);
        ASSERT_TRUE(r.texto(2, {}, 50, erro).has_value());
        const double linha = *r.numero(3, {}, erro), coluna = *r.numero(4, {}, erro);
        const double w = *r.numero(5, {}, erro), h = *r.numero(6, {}, erro);
        ASSERT_TRUE(r.logico(8, {}, erro).has_value());
        EXPECT_LE(*r.byte(9, {}, erro), 2);
        const double fonte = *r.numero(10, {}, erro);
        EXPECT_GE(fonte, 6);
        EXPECT_LE(fonte, 14);
        if (codigo <= 0)
            continue;
        EXPECT_GE(coluna, 0);
        EXPECT_LE(coluna + w, largura);
        EXPECT_GE(linha, 0);
        EXPECT_LE(linha + h, altura);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        if (codigo >= 29 && codigo <= 39) {
            EXPECT_EQ(linha, 0);   // item columns sit at the top of each item line
        }
    }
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
    ASSERT_TRUE(LeRegistros(bytes, 3, registros, erro)) << erro.linha << " " << erro.motivo.toStdString();
    EXPECT_GT(registros.size(), 300u);
    const QRegularExpression forma(QStringLiteral("^[123567]\\.\\d{3}$"));
    QSet<QString> vistos;
    for (const RegistroSequencial &r : registros) {
        SCOPED_TRACE(r.linha());
        const QString codigo = *r.texto(0, {}, 5, erro);
        EXPECT_TRUE(forma.match(codigo).hasMatch()) << codigo.toStdString();
        EXPECT_FALSE(vistos.contains(codigo));
        vistos.insert(codigo);
        EXPECT_FALSE(r.texto(1, {}, 255, erro)->isEmpty());
        EXPECT_FALSE(r.texto(2, {}, 255, erro)->isEmpty());
    }
    for (const char *c : {"5.102", "6.102", "1.102", "5.405", "5.949", "7.101"})
        EXPECT_TRUE(vistos.contains(QString::fromLatin1(c))) << c;
}
