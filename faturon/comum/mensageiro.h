#pragma once
// Message boxes go through this interface so that logic stays testable: windows and helpers
// ask `mensageiro()` and a test installs its own answering implementation.
//
// Texts may hold CR ("\r") or CR LF line breaks; an implementation shows each as one line break.

#include <QString>

namespace faturon {

class Mensageiro {
public:
    virtual ~Mensageiro() = default;
    // Error icon, OK button. An empty title means the program's own title.
    virtual void erro(const QString &texto, const QString &titulo = {}) = 0;
    // Information icon, OK button.
    virtual void informacao(const QString &texto, const QString &titulo = {}) = 0;
    // Question icon, Yes/No buttons; true for Yes.
    virtual bool pergunta(const QString &texto, const QString &titulo = {}) = 0;

    enum class Resposta { Sim, Nao, Cancela };
    // Question icon, Yes/No/Cancel buttons. By default the Yes/No question (never Cancel).
    virtual Resposta perguntaCancelavel(const QString &texto, const QString &titulo = {})
    {
        return pergunta(texto, titulo) ? Resposta::Sim : Resposta::Nao;
    }
};

// The implementation in use. Until one is installed, messages go to the standard error stream
// and every question is answered No.
Mensageiro &mensageiro();
// Installs `m` (not owned; it must outlive its use); nullptr restores the default.
void defineMensageiro(Mensageiro *m);

} // namespace faturon
