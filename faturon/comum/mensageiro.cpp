#include "faturon/comum/mensageiro.h"

#include <cstdio>

namespace faturon {

namespace {

// Headless default: the program without windows (or a test that forgot to install one) still
// leaves a trace of every message. Questions get the answer that changes nothing.
class MensageiroConsole final : public Mensageiro {
public:
    void erro(const QString &texto, const QString &titulo) override { escreve("erro", texto, titulo); }
    void informacao(const QString &texto, const QString &titulo) override { escreve("informação", texto, titulo); }
    bool pergunta(const QString &texto, const QString &titulo) override
    {
        escreve("pergunta (respondida Não)", texto, titulo);
        return false;
    }
    Resposta perguntaCancelavel(const QString &texto, const QString &titulo) override
    {
        escreve("pergunta (respondida Cancelar)", texto, titulo);
        return Resposta::Cancela;
    }

private:
    static void escreve(const char *tipo, const QString &texto, const QString &titulo)
    {
        QString linha = texto;
        linha.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "[%s]%s%s\n%s\n", tipo, titulo.isEmpty() ? "" : " ",
                     titulo.toUtf8().constData(), linha.toUtf8().constData());
    }
};

MensageiroConsole g_console;
Mensageiro *g_atual = &g_console;

} // namespace

Mensageiro &mensageiro() { return *g_atual; }

void defineMensageiro(Mensageiro *m) { g_atual = m ? m : &g_console; }

} // namespace faturon
