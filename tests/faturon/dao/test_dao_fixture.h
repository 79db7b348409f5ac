#pragma once
// A temporary folder with its own engine, and the small tables the data-access tests share.
// BancoTeste works on files; NasDuasBases<F> runs a fixture's tests on files and on the test
// server (TEST_P), naming its databases through banco().

#include "faturon/dao/dao.h"
#include "tests/support/armazem_teste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace faturon::dao::teste {

// Runs `f` and returns the engine error number it raised (0 when none).
template <class F>
int erroDe(F &&f)
{
    try {
        f();
    } catch (const DaoError &e) {
        return e.number();
    }
    return 0;
}

class BancoTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        nomes = std::make_unique<faturon::teste::NomesDeBancos>(armazem(), pasta.path());
        ASSERT_TRUE(nomes->valido());
        motor = std::make_unique<Engine>(pasta.filePath(QStringLiteral("workspace.db")));
    }
    void TearDown() override { motor.reset(); }
    virtual faturon::teste::Armazem armazem() const { return faturon::teste::Armazem::Arquivos; }

    QString arquivo(const QString &nome) const { return pasta.filePath(nome); }
    // A database of this test by name: a file, or a schema on the test server.
    QString banco(const QString &nome) const { return (*nomes)(nome); }
    Database novoBanco(const QString &nome = QStringLiteral("estoque.db"))
    {
        return motor->CreateDatabase(banco(nome));
    }

    // Produtos: Empresa Long, Codigo Long, Descricao Text 40, Preco Currency, Ativo Boolean,
    // Cadastro Date, Obs Memo, Quantidade Double; "PrimaryKey" on (Empresa, Codigo).
    static void criaProdutos(Database &db)
    {
        TableDef t = db.CreateTableDef(QStringLiteral("Produtos"));
        auto campo = [&](const char *nome, int tipo, int tamanho = 0) {
            Field f = t.CreateField(QString::fromUtf8(nome), tipo, tamanho);
            if (tipo == dbText || tipo == dbMemo)
                f.SetAllowZeroLength(true);
            t.Fields().Append(f);
        };
        campo("Empresa", dbLong);
        campo("Codigo", dbLong);
        campo("Descricao", dbText, 40);
        campo("Preco", dbCurrency);
        campo("Ativo", dbBoolean);
        campo("Cadastro", dbDate);
        campo("Obs", dbMemo);
        campo("Quantidade", dbDouble);
        db.TableDefs().Append(t);
        Index pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
        pk.Fields().Append(pk.CreateField(QStringLiteral("Empresa")));
        pk.Fields().Append(pk.CreateField(QStringLiteral("Codigo")));
        pk.SetPrimary(true);
        pk.SetUnique(true);
        t.Indexes().Append(pk);
    }

    static void insereProduto(Recordset &rs, int empresa, int codigo, const QString &descricao, double preco = 1.5)
    {
        rs.AddNew();
        rs.SetValue(QStringLiteral("Empresa"), empresa);
        rs.SetValue(QStringLiteral("Codigo"), codigo);
        rs.SetValue(QStringLiteral("Descricao"), descricao);
        rs.SetValue(QStringLiteral("Preco"), rt::Currency::fromDouble(preco));
        rs.SetValue(QStringLiteral("Quantidade"), double(codigo) * 10);
        rs.Update();
    }

    QTemporaryDir pasta;
    std::unique_ptr<faturon::teste::NomesDeBancos> nomes;
    std::unique_ptr<Engine> motor;
};

using faturon::teste::NasDuasBases;

} // namespace faturon::dao::teste
