/*
 * Runs one upgrade step inside an engine transaction, turns any error the step throws into a
 * numbered Falha, and formats that failure as a report line.
 */
#include "faturon/upgrade/passos_p.h"

#include <exception>
#include <new>

namespace faturon::upgrade::detail {

std::optional<Falha> EmTransacao(dao::Engine &motor, const std::function<void()> &passo)
{
    Falha falha;
    try {
        // If beginning the transaction fails, the error is returned directly and there is nothing
        // to roll back.
        motor.BeginTrans();
    } catch (const rt::Error &e) {
        return Falha{e.number(), e.description()};
    }
    try {
        passo();
        // The commit sits inside the try, so a commit error is also caught and rolled back.
        motor.CommitTrans(dao::dbForceOSFlush);
        return std::nullopt;
    } catch (const rt::Error &e) {
        falha = {e.number(), e.description()};
    } catch (const std::bad_alloc &) {
        // Out-of-memory maps to the runtime's error number, and any other standard exception is
        // reported as 255 with its text.
        falha = {rt::ErrOutOfMemory, rt::standardErrorText(rt::ErrOutOfMemory)};
    } catch (const std::exception &e) {
        falha = {255, QString::fromLocal8Bit(e.what())};
    }
    try {
        // Rolls back only while a transaction is still open.
        if (motor.TransactionLevel() > 0)
            motor.Rollback();
    } catch (const rt::Error &) {
        // The store already gave the transaction up: nothing of it was written.
    }
    return falha;
}

QString TextoFalha(const QString &sistema, const Falha &falha)
{
    return QStringLiteral("Não foi possível atualizar o Sistema %1. Err=%2-%3").arg(sistema).arg(falha.numero).arg(falha.descricao);
}

} // namespace faturon::upgrade::detail
