/*
 * Turns run-time, database and report error numbers into Portuguese texts and shows them through
 * mensageiro(). TextoDoErro is the shared table. TextoErroBanco builds a database message on it,
 * falling back first to the engine's own descriptions and then to the bare number, and
 * MostraErroBanco feeds it the current errors from MotorBases. TextoErroRelatorio splits report
 * errors in two: the report library's own negative numbers are shown as information, and every
 * other number is shown as an error with the standard run-time text. MostraErroRelatorio picks the
 * box from that split.
 */
#include "faturon/comum/errostexto.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/mensageiro.h"
#include "runtime/rterror.h"

namespace faturon {

// Several numbers share one text, as 7, 3035, 3038 and 3178 do. An unlisted number returns an
// empty string before any conversion, and that empty string is what TextoErroBanco tests before
// falling back on the engine's descriptions.
QString TextoDoErro(int numero)
{
    const char *t = nullptr;
    switch (numero) {
    case 5: t = "Chamada ilegal de função"; break;
    case 6: t = "Campo sobrecarregado"; break;
    case 7: case 3035: case 3038: case 3178: t = "Falta de memória"; break;
    case 9: t = "Subscritor fora da faixa prevista"; break;
    case 11: t = "Divisão por Zero"; break;
    case 13: t = "O 'Tipo de Dado' não se aplica ao campo"; break;
    case 14: t = "Fim do espaço string"; break;
    case 17: t = "Impossível continuar"; break;
    case 28: t = "Fim do espaço de pilha"; break;
    case 48: t = "Erro no carregamento de DLL"; break;
    case 49: t = "Parâmetros incorretos na chamada à DLL"; break;
    case 51: t = "Erro interno"; break;
    case 52: t = "Nome ou Canal invalido para o arquivo"; break;
    case 53: t = "Arquivo não encontrado"; break;
    case 54: t = "Modo inválido para o arquivo"; break;
    case 55: t = "Arquivo já aberto"; break;
    case 57: t = "Falha de E/S"; break;
    case 58: t = "Arquivo já existe"; break;
    case 59: t = "Registro com tamanho incorreto"; break;
    case 61: t = "Disco cheio"; break;
    case 62: t = "Tentativa de leitura após o final do arquivo"; break;
    case 63: t = "Numero inválido para o registro"; break;
    case 64: t = "Nome invalido para o arquivo"; break;
    case 67: t = "Muitos arquivos abertos"; break;
    case 68: t = "Dispositivo inexistente"; break;
    case 70: t = "Permissão negada"; break;
    case 71: t = "Disco não está pronto"; break;
    case 74: t = "Impossivel renomear com drives diferentes"; break;
    case 75: t = "Erro de acesso ao Caminho/Arquivo"; break;
    case 76: t = "Caminho não encontrado"; break;
    case 93: t = "Invalid pattern string"; break;
    case 94: t = "Uso inválido de campo Nulo"; break;
    case 95: t = "Impossível destruir atual instância do formulário"; break;
    case 482: t = "Problemas com a impressora..."; break;
    case 2446: t = "Falta de memória durante os cálculos"; break;
    case 3004: t = "Não foi possível encontrar a Base de Dados"; break;
    case 3006: t = "Base de Dados está 'TRAVADA' em modo 'EXCLUSIVO'"; break;
    case 3007: t = "Não foi possível abrir a Base de Dados"; break;
    case 3008: t = "Tabela 'TRAVADA' em modo 'EXCLUSIVO'"; break;
    case 3009: t = "Não foi possível 'TRAVAR' a Tabela"; break;
    case 3014: t = "Não há como abrir mais Tabelas"; break;
    case 3021: t = "Não há registro corrente"; break;
    case 3022: case 524: t = "O código-chave do registro já existe"; break;
    case 3024: t = "Não foi possível encontrar o arquivo"; break;
    case 3025: t = "Não há como abrir mais arquivos"; break;
    case 3026: t = "Não há espaço suficiente no disco"; break;
    case 3027: t = "Não foi possível realizar atualização. A Base de Dados está protegida"; break;
    case 3028: t = "Impossível inicializar o 'Data Access'. O arquivo 'SYSTEM.MDA' não pôde ser aberto"; break;
    case 3033: case 3107: case 3108: case 3109: case 3110: case 3111: case 3112:
        t = "Permissão de acesso foi negada"; break;
    case 3036: t = "A Base de Dados chegou ao seu tamanho máximo"; break;
    case 3037: t = "Não há como abrir mais nenhuma Tabela ou Pesquisa"; break;
    case 3040: t = "Falha de E/S durante a leitura"; break;
    case 3042: t = "Não há mais 'File Handlers' disponíveis no MS-DOS"; break;
    case 3043: t = "Erro no 'Disco' ou na 'Rede'"; break;
    case 3044: t = "Caminho (Path) inválido"; break;
    case 3048: t = "Não há como abrir mai nenhuma Base de Dados"; break;
    case 3049: t = "A Base de Dados está corrompida ou não é uma 'Base Access'"; break;
    case 3050: t = "Não há como 'TRAVAR' arquivo, 'SHARE.EXE' não foi carregado"; break;
    case 3051: case 3176: t = "Não foi possível abrir o arquivo"; break;
    case 3052: t = "Não há como 'COMPARTILHAR' mais nenhuma Tabela/Arquivo"; break;
    case 3056: t = "Não foi possível reparar a Base de Dados"; break;
    case 3058: t = "Não é possível admitir 'NULOS' em campos-chave"; break;
    case 3064: t = "Impossível abrir a 'Pesquisa'"; break;
    case 3046: case 3158: case 3186: case 3187: case 3188: case 3189: case 3202: case 3211:
    case 3212: case 3218: case 3260:
        t = "Operação não pode ser realizada. O Registro/Tabela está em uso"; break;
    case 3077: t = "Conteúdo inválido na Chave do registro"; break;
    case 3101: t = "O conteúdo do campo chave não tem correspondência na tabela de origem"; break;
    case 3162: t = "'NULO' é invalido"; break;
    case 3164: t = "Não foi possível atualizar o campo"; break;
    case 3167: t = "Registro foi excluido por outro usuário/seção"; break;
    case 3179: t = "Foi encontrada uma marca 'não esperada' de final de arquivo"; break;
    case 3183: t = "Não há espaço suficiente no 'Disco Temporário'"; break;
    case 3197: t = "Os Dados foram alterados por outro usuário/seção"; break;
    case 3200: case 3396:
        t = "Existem registros em outra tabela relacionados a este registro. A integridade da base de dados seria violada"; break;
    case 3201:
        t = "O Registro não pode ser alterado ou inserido. Não existe código correspondente na tabela relacionada. A integridade da base de dados seria violada"; break;
    case 3219: t = "Não foi possível realizar a operação, ela é ilegal"; break;
    case 3239: t = "Há muitos usuários ativos..."; break;
    case 3278: t = "'DataBase Engine' não foi inicializado"; break;
    case 3279: t = "Tentativa de re-inicializar o 'DataBase Engine'"; break;
    default: return {};
    }
    // The literals hold accented characters, so they are read as UTF-8 rather than Latin-1.
    return QString::fromUtf8(t);
}

// Example: 3022 with context "Gravando" gives "Gravando", a CR and "O código-chave do registro já
// existe". An unlisted 9999 with engine errors A and B gives "A. B. ", keeping the trailing
// separator. With no engine errors either, it gives "Erro não definido: 9999".
QString TextoErroBanco(int numero, const QString &contexto, const QStringList &errosMotor)
{
    QString msg = TextoDoErro(numero);
    // The engine's descriptions are used only when the number has no text of its own; they are
    // never added to it.
    if (msg.isEmpty()) {
        for (const QString &e : errosMotor)
            msg += e + QLatin1String(". ");
    }
    if (msg.isEmpty())
        msg = QStringLiteral("Erro não definido: ") + QString::number(numero);
    // A lone CR separates the context from the message, and message boxes show it as a line break.
    return contexto.isEmpty() ? msg : contexto + QLatin1Char('\r') + msg;
}

void MostraErroBanco(int numero, const QString &contexto)
{
    // The engine's error descriptions are read at the moment of the call. The empty title leaves
    // the box with the program's own title.
    mensageiro().erro(TextoErroBanco(numero, contexto, MotorBases().ErrorDescriptions()));
}

MensagemRelatorio TextoErroRelatorio(int numero, const QString &descricaoPendente)
{
    // Only negative numbers belong to the report library. Subtracting the negative base cannot
    // overflow for them, since the result stays between -262144 and 2147221503. Example:
    // BaseErroObjeto + 1002 gives 1002, "Não há registros a imprimir", shown as information.
    if (numero < 0) {
        const char *t = "";
        switch (numero - BaseErroObjeto) {
        case 1001: t = "Não existe impressora instalada no sistema"; break;
        case 1002: t = "Não há registros a imprimir"; break;
        case 1003: case 1004: case 1005: t = "Erro na configuração do relatório"; break;
        case 1006: t = "A página configura para o relatório não possuí espaço suficiente para a impressão"; break;
        case 1007: t = "Já existe um relatório em andamento"; break;
        }
        // A negative number that lands outside 1001..1007 after the subtraction keeps the empty
        // text and is still flagged as information.
        return {true, QString::fromUtf8(t)};
    }
    // Any other number, including 0 and positive run-time errors, gets the number, CR LF and the
    // standard run-time text. For example, 482 gives "Erro não previsto:482" followed by that
    // text.
    QString texto = QStringLiteral("Erro não previsto:") + QString::number(numero) + QLatin1String("\r\n")
        + rt::standardErrorText(numero);
    // When there is a pending description, it is appended after the standard text with its own CR
    // LF.
    if (!descricaoPendente.isEmpty())
        texto += descricaoPendente + QLatin1String("\r\n");
    return {false, texto};
}

void MostraErroRelatorio(int numero, const QString &descricaoPendente)
{
    const MensagemRelatorio m = TextoErroRelatorio(numero, descricaoPendente);
    const QString titulo = QStringLiteral("Impressão");
    // The informacao flag alone chooses the box, and both boxes carry the same title.
    if (m.informacao)
        mensageiro().informacao(m.texto, titulo);
    else
        mensageiro().erro(m.texto, titulo);
}

} // namespace faturon
