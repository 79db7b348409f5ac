#pragma once
// The field grid the grid tests share: one row of each data type and edit kind, as a host
// builds one.

#include "faturon/controls/ctk_grade.h"

namespace faturon::teste {

inline void AdicionaLinhasDeCadaTipo(ctk_GradeB &g)
{
    g.Add("Nome", "Nome", TipoText, 10);
    g.Add("Qtde", "Quantidade", TipoLong);
    g.Add("Preco", "Preço", TipoCurrency, 0, 0, 1, "Standard");
    g.Add("Data", "Data", TipoDate, 0, 0, 1, "Short Date");
    g.Add("Hora", "Hora", TipoTime, 0, 0, 1, "Short Time");
    g.Add("CEP", "CEP", TipoText, 9, EdicaoGradeMascara, 1, {}, "#####-###");
    g.Add("Obs", "Observação", TipoMemo, 0, 0, 3);
    g.Add("UF", "Estado", TipoText, 2, EdicaoGradeLista, 1, {}, {}, false, {"RJ", "SP"});
    g.Add("Ativo", "Ativo", TipoBoolean);
    g.Add("Placa", "Placa", TipoText, 7, EdicaoGradeMaiusculas);
    g.Add("Total", "Total", TipoCurrency, 0, EdicaoGradeSomenteLeitura, 1, "Standard");
}

} // namespace faturon::teste
