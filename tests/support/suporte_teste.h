#pragma once
// Shared by the start-up tests: readable QString output and a message-box stand-in.

#include "faturon/comum/mensageiro.h"

#include <QStringList>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// Records every box and answers questions as told.
struct MensageiroTeste : faturon::Mensageiro {
    struct Caixa { char tipo; QString texto, titulo; };   // 'E'rror, 'I'nformation, 'P'ergunta
    std::vector<Caixa> caixas;
    bool resposta = true;

    MensageiroTeste() { faturon::defineMensageiro(this); }
    ~MensageiroTeste() override { faturon::defineMensageiro(nullptr); }

    void erro(const QString &t, const QString &ti) override { caixas.push_back({'E', t, ti}); }
    void informacao(const QString &t, const QString &ti) override { caixas.push_back({'I', t, ti}); }
    bool pergunta(const QString &t, const QString &ti) override
    {
        caixas.push_back({'P', t, ti});
        return resposta;
    }
};
