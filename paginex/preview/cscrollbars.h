#pragma once
// Scroll bars for a window that has none of its own (the preview's page area): two QScrollBar
// children kept at the window's right and bottom edges and driven by `ModeloBarras`.

#include "paginex/preview/modelobarras.h"
#include "paginex/preview/subclass.h"

#include <QPointer>
#include <QRect>
#include <QScrollBar>

namespace pgx {

enum EOrientacaoBarras { oriHorizontal = 0, oriVertical = 1, oriAmbas = 2 };

class cScrollBars : public QObject {
public:
    explicit cScrollBars(QObject *pai = nullptr);
    ~cScrollBars() override;

    // Which bars `Create` gives the window (default both).
    EOrientacaoBarras Orientation() const { return m_orientacao; }
    void setOrientation(EOrientacaoBarras orientacao) { m_orientacao = orientacao; }

    // Attaches to `janela`, leaving any window attached before, and reads the wheel lines.
    void Create(QWidget *janela);
    QWidget *janela() const { return m_janela; }
    // The window's area not covered by visible bars.
    QRect AreaUtil() const;
    QScrollBar *barra(EBarra b) const { return m_barras[b]; }

    std::int32_t Min(EBarra b) const { return m_modelo.Min(b); }
    std::int32_t Max(EBarra b) const { return m_modelo.Max(b); }
    std::int32_t Value(EBarra b) const { return m_modelo.Value(b); }
    std::int32_t LargeChange(EBarra b) const { return m_modelo.LargeChange(b); }
    std::int32_t SmallChange(EBarra b) const { return m_modelo.SmallChange(b); }
    bool Visible(EBarra b) const { return m_modelo.Visible(b); }
    bool Enabled(EBarra b) const { return m_modelo.Enabled(b); }
    void setMin(EBarra b, std::int32_t v);
    void setMax(EBarra b, std::int32_t v);
    void setValue(EBarra b, std::int32_t v);
    void setLargeChange(EBarra b, std::int32_t v);
    void setSmallChange(EBarra b, std::int32_t v);
    void setVisible(EBarra b, bool v);
    void setEnabled(EBarra b, bool v);

    // The events: ScrollClick, Scroll, Change, MouseWheel (see ModeloBarras).
    ModeloBarras &eventos() { return m_modelo; }

private:
    void solta();
    void sincroniza();
    void posiciona();
    void acao(EBarra b, int acao);
    void mensagem(QWidget *janela, QEvent *evento, bool &cancelar);

    ModeloBarras m_modelo;
    SubClass m_gancho;
    EOrientacaoBarras m_orientacao = oriAmbas;
    QPointer<QWidget> m_janela;
    QPointer<QScrollBar> m_barras[2];
    bool m_sincronizando = false;
};

} // namespace pgx
