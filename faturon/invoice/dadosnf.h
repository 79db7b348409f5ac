#pragma once
// The invoice's reads and writes on the suite's databases (bases.h): a posted order with its
// lines, customer, carrier, receivables and saved additional values; the company's layout; the
// invoice numbers already given; the write-back of the printed number and CFOP; the saved
// check-box choices. Values from outside never enter a statement as text: codes are numbers,
// texts are quoted literals, names are compared in the program.

#include "faturon/invoice/notafiscal.h"

#include <QString>

#include <cstdint>

namespace faturon {


// Everything the invoice of order `codigo` is made from. False with `erro` when the order
// does not exist or its data cannot be read.
bool LeDadosNF(std::int32_t codigo, DadosNF &dados, QString &erro);

// The configured company's layout records in code order (empty when it has none).
std::vector<RegistroLayoutNF> LeLayoutNF(QString *erro = nullptr);

// The nature of operation of a CFOP code ("" when unknown or unreadable).
QString NaturezaCFOPNF(const QString &cfop);

// The number proposed for an order without an invoice number: one more than the highest
// number given to any page of any order of the company (a legal number never repeats).
std::int32_t ProximoNumeroNF(int itensPorNota);

// Whether the numbers of the invoice's pages are free: false with `erro` naming the other
// document when one of them belongs to another order, or when the number is not positive.
bool VerificaNumeroNF(const NotaFiscal &nota, QString &erro);

// Writes the invoice's CFOP and the number of its first page back to its order. Refused, with
// `erro` naming the other document, when any of the numbers of its pages belongs to another
// order; false with `erro` when the write fails.
bool GravaNumeroNF(const NotaFiscal &nota, QString &erro);

// Replaces the order's saved additional (Outros) values by the non-empty rows of the grid.
bool GravaOutrosNF(const NotaFiscal &nota, QString &erro);

// The check-box choices kept in the program's settings ("VisualizarNota", "SalvarOutros",
// "ISS", "ICMS" of section "Faturon").
struct EscolhasNF {
    bool Visualizar = true;
    bool SalvarOutros = false;
    OpcoesNF Opcoes;
};
EscolhasNF LeEscolhasNF();
bool GravaEscolhaNF(const QString &chave, bool marcada);

} // namespace faturon
