#pragma once
// Stored layout values that cannot print as they are, on field 7 of the shipped layout (the
// recipient's name: line 52, column 12, 120 × 5 mm) or on the special records: where the
// field lands on the 240 × 305 mm sheet and the reason given. The sheet view and the printing
// are both held to this table.

#include "faturon/invoice/notafiscal.h"

#include <QRectF>

#include <vector>

struct CasoLayoutRuim {
    int codigo;
    rt::Variant faturon::RegistroLayoutNF::*coluna;
    rt::Variant valor;
    QRectF caixa;         // field 7, mm
    const char *aviso;
};

inline std::vector<CasoLayoutRuim> CasosLayoutRuim()
{
    using R = faturon::RegistroLayoutNF;
    return {
        {7, &R::Coluna, -5.0, {0, 52, 120, 5}, "coluna -5 mm fora da folha"},
        {7, &R::Coluna, 10000.0, {120, 52, 120, 5}, "coluna 10000 mm fora da folha"},
        {7, &R::Linha, -5.0, {12, 0, 120, 5}, "linha -5 mm fora da folha"},
        {7, &R::Linha, 10000.0, {12, 300, 120, 5}, "linha 10000 mm fora da folha"},
        {7, &R::Largura, 10000.0, {0, 52, 240, 5}, "largura 10000 mm"},
        {7, &R::Largura, -5.0, {12, 52, 1, 5}, "largura -5 mm"},
        {7, &R::Altura, 0.0, {12, 52, 120, 1}, "altura 0 mm"},
        {7, &R::Altura, 10000.0, {12, 0, 120, 305}, "altura 10000 mm"},
        {7, &R::NomeFonte, "Fonte Que Não Existe", {12, 52, 120, 5}, "fonte \"Fonte Que Não Existe\" não existe; usada Arial"},
        {7, &R::TamanhoFonte, 0.0, {12, 52, 120, 5}, "tamanho de fonte 0; usado 10"},
        {7, &R::TamanhoFonte, -5.0, {12, 52, 120, 5}, "tamanho de fonte -5; usado 10"},
        {7, &R::TamanhoFonte, 10000.0, {12, 52, 120, 5}, "tamanho de fonte 10000 fora de 4 a 72; usado 72"},
        {7, &R::Alinhamento, 7, {12, 52, 120, 5}, "alinhamento 7 desconhecido"},
        {-20, &R::Coluna, 10000.0, {120, 52, 120, 5}, "coluna da origem 10000 mm"},
        {-20, &R::Linha, -5.0, {12, 47, 120, 5}, nullptr},
        {-10, &R::Altura, 0.0, {12, 52, 120, 5}, "altura da linha de item 0 mm"},
        {-10, &R::Altura, 10000.0, {12, 52, 120, 5}, "altura da linha de item 10000 mm"},
        {-10, &R::Linha, 10000.0, {12, 52, 120, 5}, "altura do cabeçalho 10000 mm"},
    };
}

// `layout` with the case's value stored.
inline std::vector<faturon::RegistroLayoutNF> ComCaso(std::vector<faturon::RegistroLayoutNF> layout, const CasoLayoutRuim &c)
{
    for (faturon::RegistroLayoutNF &r : layout)
        if (r.Codigo == c.codigo)
            r.*c.coluna = c.valor;
    return layout;
}
