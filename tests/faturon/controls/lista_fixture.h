/*
 * Builds a throwaway stock database in a temporary folder for the record-list tests. The fixture
 * registers its engine with DefineMotorBases for its whole lifetime. The constructor creates the
 * single table, and insere adds rows inside one transaction. The destructor closes the database
 * before unregistering the engine.
 */
#pragma once
// A small stock database for the record-list tests: Produtos(Codigo Long, Descricao Text 40,
// Obs Memo, CodigoNF Long, Fixo Long), one row per text given, Codigo from `codigos` when given.

#include "faturon/comum/bases.h"
#include "faturon/dao/dao.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace faturon::teste {

class BancoLista {
public:
    BancoLista()
    {
        motor = std::make_unique<dao::Engine>(pasta.filePath(QStringLiteral("workspace.db")));
        DefineMotorBases(motor.get());
        db = motor->CreateDatabase(pasta.filePath(QStringLiteral("estoque.db")));
        dao::TableDef t = db.CreateTableDef(QStringLiteral("Produtos"));
        auto campo = [&](const char *nome, int tipo, int tamanho = 0) {
            dao::Field f = t.CreateField(QString::fromUtf8(nome), tipo, tamanho);
            // Text and memo fields accept zero-length values, so an empty description can be
            // stored.
            if (tipo == dao::dbText || tipo == dao::dbMemo)
                f.SetAllowZeroLength(true);
            t.Fields().Append(f);
        };
        campo("Codigo", dao::dbLong);
        campo("Descricao", dao::dbText, 40);
        campo("Obs", dao::dbMemo);
        campo("CodigoNF", dao::dbLong);
        campo("Fixo", dao::dbLong);
        db.TableDefs().Append(t);
    }
    ~BancoLista()
    {
        db.Close();
        DefineMotorBases(nullptr);
    }

    void insere(const std::vector<const char *> &descricoes, const std::vector<int> &codigos = {})
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Produtos"), dao::dbOpenTable);
        // All rows go in one transaction, committed before the recordset is closed.
        motor->BeginTrans();
        for (size_t i = 0; i < descricoes.size(); ++i) {
            rs.AddNew();
            // Codes default to 1, 2, 3… by position. CodigoNF is 100 minus the code (code 3 gives
            // 97), so it sorts opposite to Codigo. Obs and Fixo are left unset.
            const int codigo = i < codigos.size() ? codigos[i] : int(i) + 1;
            rs.SetValue(QStringLiteral("Codigo"), codigo);
            rs.SetValue(QStringLiteral("Descricao"), QString::fromUtf8(descricoes[i]));
            rs.SetValue(QStringLiteral("CodigoNF"), 100 - codigo);
            rs.Update();
        }
        motor->CommitTrans();
        rs.Close();
    }

    // Members are destroyed in reverse order, so db and motor go before this folder and its files
    // are removed last.
    QTemporaryDir pasta;
    std::unique_ptr<dao::Engine> motor;
    dao::Database db;
};

} // namespace faturon::teste
