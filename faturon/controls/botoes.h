#pragma once
// The record toolbar (ctk_Ferramentas_C) and the picture buttons (ctk_ButtonB, ctk_Button) as
// logic: which toolbar icons are available, which cells must be painted again, and the frame of
// a picture button raised or pressed. botoes_qt.h draws them and feeds them the mouse.
//
// Geometry is in pixels of the toolbar's surface: 15 × 15 icons on an 18-pixel bar.

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

namespace faturon {

// The record commands of the catalogue windows; the toolbar's icon indices are the same numbers.
enum ComandoRegistro : int {
    CmdNovo = 1,
    CmdGravar = 2,
    CmdExcluir = 3,
    CmdCancelar = 4,
    CmdAtualizar = 5,   // keyboard only: no icon
    CmdPrimeiro = 6,
    CmdAnterior = 7,
    CmdProximo = 8,
    CmdUltimo = 9,
};

// The command of a Ctrl shortcut (Ctrl held alone) given its letter (either case): N, G, E, X,
// R, P, A, O, U; 0 for any other letter.
int ComandoDoAtalho(QChar letra);

// How an icon cell (or a picture) is drawn.
enum class Aparencia { Desabilitada, Normal, Pressionada };

class BarraFerramentas {
public:
    static constexpr int NumIndices = 14;       // icon indices 0–13, most of them unused
    static constexpr int AlturaBarra = 18;
    static constexpr int LadoIcone = 15;

    static bool ExisteIcone(int indice);
    static QRect AreaIcone(int indice);         // empty for an index without an icon
    static QString Dica(int indice);            // the tooltip
    // The icon under a point of the bar (available or not); 0 for none.
    static int IconeEm(QPoint ponto);

    int TipoBarra = 0;                          // the masks act only when it is 1
    int IndiceIcones = 0;                       // which set of pictures (taken at the next Reset)
    int IconesEdicao() const { return m_edicao; }
    int IconesPosicionamento() const { return m_posicionamento; }
    void DefineIconesEdicao(int mascara);       // bit 0 icon 1 .. bit 3 icon 4
    void DefineIconesPosicionamento(int mascara);   // bit 5 icon 6 .. bit 8 icon 9 (−1 all, 0 none)
    // Applies the masks again and paints every icon afresh.
    void Reset();

    bool Habilitado(int indice) const;
    Aparencia AparenciaDe(int indice) const;
    // One character per index: "1" available, "0" not, " " no icon; as last painted.
    const QString &EstadoPintado() const { return m_pintado; }

    // The mouse on an available icon: pressing paints it pressed (false for an unavailable icon
    // or none); releasing paints it normal again and gives the icon clicked (0 when none was
    // pressed).
    bool Pressiona(int indice);
    int Solta();
    int Pressionado() const { return m_pressionado; }

    // The cell of this index must be drawn again (its look is AparenciaDe).
    std::function<void(int indice)> PintaCelula;

private:
    void aplicaDisponibilidade();
    void repinta();

    std::array<bool, NumIndices> m_habilitado{};
    QString m_pintado = QString(NumIndices, u' ');
    int m_edicao = 0;
    int m_posicionamento = 0;
    int m_pressionado = 0;
    bool m_resetando = false;
};

// The six lines of a picture button's frame, in the button's pixels.
enum class CorMoldura { Realce, Sombra, SombraEscura };   // 3D highlight, shadow, dark shadow
struct LinhaMoldura {
    QLine linha;
    CorMoldura cor;
    bool visivel;       // the inner shadow lines shrink to nothing while pressed
};
struct MolduraBotao {
    enum : int { Topo, Esquerda, Base, Direita, BordaBase, BordaDireita };
    std::array<LinhaMoldura, 6> linhas;
    QPoint deslocamento;    // of the centred picture
};
// Raised: highlight on top and left, shadow one pixel inside the bottom and right, dark shadow
// on the outer bottom and right edges. Pressed: top and left dark, the outer edges highlighted,
// the inner shadows gone, the picture one pixel right and down.
MolduraBotao Moldura(QSize tamanho, bool pressionado);

} // namespace faturon
