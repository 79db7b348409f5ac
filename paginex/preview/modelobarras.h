#pragma once
// The state and rules of a window's two scroll bars, without the window: ranges kept the way
// the system keeps them (range end = Max + LargeChange, page = LargeChange), the scroll
// requests of the bars, the mouse wheel, and the events they raise. `cScrollBars` binds it to
// real scroll bars.

#include <cstdint>
#include <functional>

namespace pgx {

enum EBarra { barHorizontal = 0, barVertical = 1 };

// Scroll requests of a bar, by the codes the bars send.
enum PedidoRolagem {
    rolLinhaAcima = 0,
    rolLinhaAbaixo = 1,
    rolPaginaAcima = 2,
    rolPaginaAbaixo = 3,
    rolPosicaoPolegar = 4,
    rolArrastaPolegar = 5,
    rolInicio = 6,
    rolFim = 7,
    rolFimRolagem = 8,
};

class ModeloBarras {
public:
    std::int32_t Min(EBarra b) const { return m_barras[b].inicio; }
    std::int32_t Max(EBarra b) const;
    std::int32_t Value(EBarra b) const { return m_barras[b].posicao; }
    std::int32_t LargeChange(EBarra b) const { return m_barras[b].pagina; }
    std::int32_t SmallChange(EBarra b) const { return m_barras[b].passo; }
    bool Visible(EBarra b) const { return m_barras[b].visivel; }
    bool Enabled(EBarra b) const { return m_barras[b].habilitada; }

    // Min keeps Max; Max moves the range end; LargeChange moves the range end with the page.
    // A position left outside the new range is brought back into it without an event.
    void setMin(EBarra b, std::int32_t valor);
    void setMax(EBarra b, std::int32_t valor);
    void setLargeChange(EBarra b, std::int32_t valor);
    void setSmallChange(EBarra b, std::int32_t valor) { m_barras[b].passo = valor; }
    void setVisible(EBarra b, bool valor) { m_barras[b].visivel = valor; }
    void setEnabled(EBarra b, bool valor) { m_barras[b].habilitada = valor; }
    // Limited to Min..Max; raises Change when the position moves to a value not yet reported.
    void setValue(EBarra b, std::int32_t valor);

    std::int32_t linhasDaRoda() const { return m_linhasDaRoda; }
    void setLinhasDaRoda(std::int32_t linhas) { m_linhasDaRoda = linhas; }

    // One scroll request of a bar; `posicaoRastreio` is the thumb position for rolArrastaPolegar.
    void Rola(EBarra b, PedidoRolagem pedido, std::int32_t posicaoRastreio = 0);
    // A wheel turn of `delta` (120 per notch, positive away from the user). Returns true when
    // the vertical bar took it, so that nothing else should.
    bool Roda(int delta);
    // The user pressed on a bar.
    void Clique();

    // Events, raised synchronously; handlers may change the bars.
    std::function<void()> ScrollClick;
    std::function<void(EBarra)> Scroll;
    std::function<void(EBarra)> Change;
    std::function<void(int &barra, std::int32_t &quantidade)> MouseWheel;

private:
    struct Barra {
        std::int32_t inicio = 0;
        std::int64_t fim = 110;      // Max + page
        std::int32_t pagina = 10;
        std::int32_t posicao = 0;
        std::int32_t passo = 1;
        std::int32_t informado = 0;  // the value last announced by Change
        bool visivel = true;
        bool habilitada = true;
    };
    void escreve(EBarra b, std::int64_t valor);
    void limita(EBarra b);

    Barra m_barras[2];
    std::int32_t m_linhasDaRoda = 3;
    int m_rodaAcumulada = 0;
};

} // namespace pgx
