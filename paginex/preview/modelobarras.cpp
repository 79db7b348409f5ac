/*
 * Each bar stores its range end as Max plus the page, so Max is derived; the setters move that end
 * and clamp the position back through limita, which raises no event. Position writes go through
 * escreve, which clamps and raises Change only for a value not yet reported; Rola maps the bars'
 * requests onto it and Roda turns wheel notches into vertical steps.
 */
#include "paginex/preview/modelobarras.h"

#include <algorithm>
#include <limits>

namespace pgx {

namespace {

// Saturates a 64-bit sum to 32 bits, so a large page or wheel step is clamped instead of wrapping.
std::int32_t paraLong(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t ModeloBarras::Max(EBarra b) const
{
    return paraLong(m_barras[b].fim - m_barras[b].pagina);
}

void ModeloBarras::setMin(EBarra b, std::int32_t valor)
{
    m_barras[b].inicio = valor;
    limita(b);
}

void ModeloBarras::setMax(EBarra b, std::int32_t valor)
{
    m_barras[b].fim = std::int64_t(valor) + m_barras[b].pagina;
    limita(b);
}

void ModeloBarras::setLargeChange(EBarra b, std::int32_t valor)
{
    Barra &barra = m_barras[b];
    // The end moves by the page's change so that Max stays: Max 100 with the page going from 10 to
    // 20 makes fim 120.
    barra.fim += std::int64_t(valor) - barra.pagina;
    barra.pagina = valor;
    limita(b);
}

void ModeloBarras::limita(EBarra b)
{
    Barra &barra = m_barras[b];
    barra.posicao = std::max(barra.inicio, std::min(barra.posicao, Max(b)));
}

void ModeloBarras::setValue(EBarra b, std::int32_t valor)
{
    escreve(b, valor);
}

void ModeloBarras::escreve(EBarra b, std::int64_t valor)
{
    Barra &barra = m_barras[b];
    const std::int32_t novo =
        paraLong(std::max<std::int64_t>(barra.inicio, std::min<std::int64_t>(valor, Max(b))));
    if (novo == barra.posicao)
        return;
    barra.posicao = novo;
    // A position clamped by limita stays unreported until a later write or rolFimRolagem.
    if (novo != barra.informado) {
        barra.informado = novo;
        if (Change)
            Change(b);
    }
}

void ModeloBarras::Rola(EBarra b, PedidoRolagem pedido, std::int32_t posicaoRastreio)
{
    Barra &barra = m_barras[b];
    const std::int64_t atual = barra.posicao;
    switch (pedido) {
    case rolLinhaAcima:
        escreve(b, std::max<std::int64_t>(atual - barra.passo, barra.inicio));
        break;
    case rolLinhaAbaixo:
        escreve(b, std::min<std::int64_t>(atual + barra.passo, Max(b)));
        break;
    case rolPaginaAcima:
        escreve(b, atual - barra.pagina);
        break;
    case rolPaginaAbaixo:
        escreve(b, atual + barra.pagina);
        break;
    case rolArrastaPolegar:
        escreve(b, posicaoRastreio);
        if (Scroll)
            Scroll(b);
        break;
    case rolInicio:
        escreve(b, barra.inicio);
        break;
    case rolFim:
        escreve(b, Max(b));
        break;
    case rolFimRolagem:
        if (barra.posicao != barra.informado) {
            barra.informado = barra.posicao;
            if (Change)
                Change(b);
        }
        break;
    case rolPosicaoPolegar:
        break;
    }
}

bool ModeloBarras::Roda(int delta)
{
    // Whole notches count; what is left of a finer wheel waits for the next turn.
    m_rodaAcumulada += delta;
    // Division truncates toward zero: deltas of 60 and then 60 make one notch; -130 gives -1 notch
    // and keeps -10.
    const int notches = m_rodaAcumulada / 120;
    m_rodaAcumulada -= notches * 120;
    int barra = barVertical;
    // A turn away from the user scrolls up: one notch with step 1 and three lines gives -3.
    std::int32_t quantidade =
        paraLong(-std::int64_t(notches) * m_barras[barVertical].passo * m_linhasDaRoda);
    if (MouseWheel)
        MouseWheel(barra, quantidade);
    // The handler may alter quantidade; a zero amount or a hidden bar leaves the bar alone.
    if (quantidade == 0 || !m_barras[barVertical].visivel)
        return false;
    escreve(barVertical, std::int64_t(m_barras[barVertical].posicao) + quantidade);
    return true;
}

void ModeloBarras::Clique()
{
    if (ScrollClick)
        ScrollClick();
}

} // namespace pgx
