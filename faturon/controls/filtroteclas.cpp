/*
 * Implements both key filters. Each first settles control characters, then read-only or
 * full-length refusals, then hands the character to the shared number and date rules. Only when
 * the type has no rule there does it fall to the time rule and, for cells, the text-column
 * refusal.
 */
#include "faturon/controls/filtroteclas.h"

#include "faturon/controls/campos.h"

namespace faturon {

namespace {

bool digito(char16_t c) { return c >= u'0' && c <= u'9'; }

constexpr ResultadoFiltro aceita(char16_t c) { return {c, false}; }
constexpr ResultadoFiltro recusa() { return {0, true}; }

// The rules that boxes and cells share; false when the type has no rule of its own.
bool filtraNumeroOuData(char16_t c, int tipo, ResultadoFiltro *r)
{
    switch (tipo) {
    case TipoByte: case TipoInteger: case TipoLong: case TipoBigInt:
        *r = digito(c) ? aceita(c) : recusa();
        return true;
    case TipoCurrency: case TipoSingle: case TipoDouble:
    case TipoNumeric: case TipoDecimal: case TipoFloat:
        // A "." in a decimal field is replaced, so typing 1.5 inserts 1,5. Each keystroke is
        // judged alone, without looking at what the text already holds.
        if (c == u'.')
            *r = aceita(u',');
        else
            *r = (digito(c) || c == u',' || c == u'-') ? aceita(c) : recusa();
        return true;
    case TipoDate:
        *r = (digito(c) || c == u'/' || c == u'-') ? aceita(c) : recusa();
        return true;
    default:
        return false;
    }
}

ResultadoFiltro hora(char16_t c) { return (digito(c) || c == u':') ? aceita(c) : recusa(); }

} // namespace

ResultadoFiltro FiltraTeclaCaixa(char16_t tecla, int tipoEdicao, int tipo)
{
    // Control characters such as Backspace pass before the read-only test, so a read-only box
    // still receives them.
    if (tecla < 32)
        return aceita(tecla);
    if (tipoEdicao == EdicaoSomenteLeitura)
        return recusa();
    ResultadoFiltro r;
    if (filtraNumeroOuData(tecla, tipo, &r))
        return r;
    if (tipo == TipoHoraTexto)
        return hora(tecla);
    return aceita(tecla);
}

ResultadoFiltro FiltraTeclaCelula(char16_t tecla, int tipo, int maxLen, int comprimentoTexto, int selecionado)
{
    // Enter is dropped without a beep, while recusa() drops with one.
    if (tecla == 13)
        return {0, false};
    if (tecla < 32)
        return aceita(tecla);
    // With maxLen 5 and five characters typed, a key is refused. With any selection it passes,
    // since the typed character replaces the selected text.
    if (maxLen > 0 && comprimentoTexto >= maxLen && selecionado == 0)
        return recusa();
    ResultadoFiltro r;
    if (filtraNumeroOuData(tecla, tipo, &r))
        return r;
    if (tipo == TipoTime)
        return hora(tecla);
    if (tipo == TipoText && (tecla == u'"' || tecla == u'\'' || tecla == u'|'))
        return recusa();
    return aceita(tecla);
}

} // namespace faturon
