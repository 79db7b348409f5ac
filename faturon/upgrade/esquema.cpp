/*
 * Implements the schema helpers over the data-access objects. Probes look names up in the
 * database's TableDefs and Relations collections, and builders turn DefTabela, DefCampo and
 * DefRelacao descriptions into engine objects and append them. AumentaCampoTexto widens a text
 * column through a temporary copy. Names in the descriptions are read as Latin-1.
 */
#include "faturon/upgrade/esquema.h"

namespace faturon::upgrade {

using namespace faturon::dao;

namespace {

Field criaCampo(const TableDef &td, const DefCampo &c)
{
    // A size is passed only for text columns, and every other type gets 0.
    Field f = td.CreateField(QString::fromLatin1(c.nome), c.tipo, c.tipo == dbText ? c.tamanho : 0);
    // Attributes and the default are set only when given, and zero length is decided only for text
    // and memo columns.
    if (c.atributos)
        f.SetAttributes(c.atributos);
    if (c.padrao)
        f.SetDefaultValue(QString::fromLatin1(c.padrao));
    if (c.tipo == dbText || c.tipo == dbMemo)
        f.SetAllowZeroLength(c.permiteVazio);
    return f;
}

} // namespace

bool ExisteTabela(const Database &db, const QString &tabela) { return db.TableDefs().Contains(tabela); }

bool ExisteCampo(const Database &db, const QString &tabela, const QString &campo)
{
    return db.TableDefs()[tabela].Fields().Contains(campo);
}

bool ExisteRelacao(const Database &db, const QString &nome) { return db.Relations().Contains(nome); }

void CriaTabela(Database &db, const DefTabela &def)
{
    TableDef td = db.CreateTableDef(QString::fromLatin1(def.nome));
    for (const DefCampo &c : def.campos)
        td.Fields().Append(criaCampo(td, c));
    db.TableDefs().Append(td);
    // The primary key is built on the table read back from the collection after the append. Its
    // columns are those of def.chave, in order, and the index is marked both primary and unique.
    TableDef anexada = db.TableDefs()[QString::fromLatin1(def.nome)];
    Index ix = anexada.CreateIndex(QStringLiteral("PrimaryKey"));
    for (const char *c : def.chave)
        ix.Fields().Append(ix.CreateField(QString::fromLatin1(c)));
    ix.SetPrimary(true);
    ix.SetUnique(true);
    anexada.Indexes().Append(ix);
}

int AdicionaCampos(Database &db, const QString &tabela, std::initializer_list<DefCampo> campos)
{
    TableDef td = db.TableDefs()[tabela];
    int n = 0;
    for (const DefCampo &c : campos) {
        // Columns already present are skipped, so a repeat adds nothing. If one of two columns is
        // missing, the call returns 1.
        if (td.Fields().Contains(QString::fromLatin1(c.nome)))
            continue;
        td.Fields().Append(criaCampo(td, c));
        ++n;
    }
    return n;
}

void CriaRelacao(Database &db, const DefRelacao &def)
{
    Relation r = db.CreateRelation(QString::fromLatin1(def.nome), QString::fromLatin1(def.tabela),
                                   QString::fromLatin1(def.estrangeira), def.atributos);
    for (const auto &[primario, estrangeiro] : def.campos) {
        Field f = r.CreateField(QString::fromLatin1(primario));
        f.SetForeignName(QString::fromLatin1(estrangeiro));
        r.Fields().Append(f);
    }
    db.Relations().Append(r);
}

void AumentaCampoTexto(Database &db, const QString &tabela, const QString &campo, int tamanho)
{
    TableDef td = db.TableDefs()[tabela];
    const QString temporario = campo + QStringLiteral("_tmp");
    const bool temCampo = td.Fields().Contains(campo);
    const bool temTemporario = td.Fields().Contains(temporario);
    if (temCampo) {
        // For example, a two-character SituacaoTrib widened to 3 gets a three-character copy,
        // filled from the original, and after the original is deleted the copy is renamed.
        const Field original = td.Fields()[campo];
        if (original.Size() >= tamanho) {
            // Wide enough: the original holds the data, a leftover copy is stale.
            if (temTemporario)
                td.Fields().Delete(temporario);
            return;
        }
        if (temTemporario)
            td.Fields().Delete(temporario);
        Field copia = td.CreateField(temporario, dbText, tamanho);
        // The same position, validation, zero-length rule and default make the renamed copy take
        // the original's place.
        copia.SetOrdinalPosition(original.OrdinalPosition());
        copia.SetValidationRule(original.ValidationRule());
        copia.SetValidationText(original.ValidationText());
        copia.SetAllowZeroLength(original.AllowZeroLength());
        copia.SetDefaultValue(original.DefaultValue());
        td.Fields().Append(copia);
        // The data is copied before the original is deleted, so a failure at this point still
        // leaves the original intact.
        db.Execute(QStringLiteral("UPDATE %1 SET %2=%3").arg(tabela, temporario, campo), dbFailOnError);
        td.Fields().Delete(campo);
    } else if (!temTemporario) {
        return;
    }
    // Reached after a widening, or when only the temporary column survived an earlier run.
    td.Fields()[temporario].SetName(campo);
}

} // namespace faturon::upgrade
