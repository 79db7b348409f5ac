#pragma once
// Errors of the data-access layer: the database engine's numbers with the layer's own Portuguese
// descriptions, raised as DaoError (an rt::Error, so one handler catches run-time and database errors alike). Every
// raise on an engine's object also replaces that engine's error list (Engine::Errors()).

#include "runtime/rterror.h"

#include <QString>

namespace faturon::dao {

enum ErroMotor : int {
    ErrCommitSemBegin = 3034,        // commit or rollback without a transaction
    ErrObjetoInvalido = 3420,        // the object was closed or is no longer set
    ErrSemRegistroCorrente = 3021,   // no current record
    ErrChaveDuplicada = 3022,        // duplicate value in a unique index or primary key
    ErrArquivoNaoEncontrado = 3024,  // database file not found
    ErrDiscoCheio = 3026,            // not enough space on disk
    ErrSomenteLeitura = 3027,        // database or object is read-only
    ErrCaminhoInvalido = 3044,       // not a valid path
    ErrArquivoCorrompido = 3049,     // not a database, or damaged
    ErrAbertura = 3051,              // the file cannot be opened (permission)
    ErrNuloNaChave = 3058,           // index or primary key cannot contain Null
    ErrParametros = 3061,            // unknown name in a statement ("too few parameters")
    ErrSintaxeExpressao = 3075,      // syntax error in a query expression
    ErrSintaxeCriterio = 3077,       // syntax error in a criteria expression
    ErrTabelaDesconhecida = 3078,    // input table or query not found
    ErrTabelaExiste = 3010,          // table already exists
    ErrBancoExiste = 3204,           // database already exists
    ErrObjetoExiste = 3012,          // index or relation already exists
    ErrUpdateSemEdit = 3020,         // Update or CancelUpdate without AddNew or Edit
    ErrNuloInvalido = 3162,          // Null assigned to a field that cannot hold it
    ErrRegistroExcluido = 3167,      // record is deleted
    ErrCampoPequeno = 3163,          // text longer than the field
    ErrConcorrencia = 3197,          // the record was changed by someone else since Edit
    ErrRelacionadosExistem = 3200,   // cannot delete or change: related records exist
    ErrRelacionadoNecessario = 3201, // cannot add or change: a related record is required
    ErrOperacaoInvalida = 3219,      // invalid operation
    ErrNaoSuportada = 3251,          // operation not supported for this type of object
    ErrBloqueado = 3260,             // locked by another user / busy
    ErrItemNaoEncontrado = 3265,     // item not found in this collection
    ErrCampoParteDeIndice = 3280,    // cannot delete a field that is part of an index
    ErrTamanhoZero = 3315,           // field cannot be a zero-length string
    ErrRegraValidacao = 3317,        // value prohibited by the field's validation rule
    ErrObjetoJaNaColecao = 3367,     // cannot append: an object with that name exists
    ErrConversao = 3421,             // data type conversion error
    ErrDiscoOuRede = 3043,           // the store failed to read or write (I/O error)
    ErrFuncaoIndefinida = 3085,      // a function the engine does not know
    ErrTextoAposInstrucao = 3142,    // text after the end of an SQL statement
    ErrCampoRequerido = 3314,        // Null in a required field
    ErrTipoNoCriterio = 3464,        // a literal that cannot take the kind of the field it is compared with
    ErrSemMemoria = 7,               // out of memory
    ErrInterno = 3000,               // reserved error: anything the engine cannot name better
};

class DaoError : public rt::Error {
public:
    DaoError(int number, QString description, QString source = QStringLiteral("DAO.Database"));
    const QString &source() const noexcept { return m_source; }

private:
    QString m_source;
};

// The description of an engine error number, its %1 and %2 replaced by the arguments.
QString descricaoErroMotor(int numero, const QString &argumento = {}, const QString &argumento2 = {});

} // namespace faturon::dao
