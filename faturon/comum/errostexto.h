#pragma once
// Portuguese texts of errors and the messages that report them to the user.

#include <QString>
#include <QStringList>

namespace faturon {

// The Portuguese text of a run-time or database error number; empty when it has none.
QString TextoDoErro(int numero);

// The text of a database error: the context, a CR and the message (the message alone without a
// context). The message is TextoDoErro; else each engine error description followed by ". ";
// else "Erro não definido: " and the number.
QString TextoErroBanco(int numero, const QString &contexto, const QStringList &errosMotor);
// Shows TextoErroBanco with the current errors of the suite's engine (MotorBases) in an error box
// without title.
void MostraErroBanco(int numero, const QString &contexto = {});

// The report library's error numbers: the object-error base plus 1001..1007.
constexpr int BaseErroObjeto = -2147221504;   // 0x80040000

struct MensagemRelatorio {
    bool informacao;   // information box; false: error box
    QString texto;
};
// The message of a report run's error. `descricaoPendente` is the description of the error
// still pending, if any.
MensagemRelatorio TextoErroRelatorio(int numero, const QString &descricaoPendente = {});
// Shows it in a box titled "Impressão".
void MostraErroRelatorio(int numero, const QString &descricaoPendente = {});

} // namespace faturon
