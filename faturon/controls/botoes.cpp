/*
 * Keeps the toolbar's availability and painting state apart from drawing. The edit and positioning
 * masks set through DefineIcones* become per-icon flags in aplicaDisponibilidade. repinta compares
 * the resulting state string with the one last painted and asks PintaCelula to redraw only the
 * changed cells, while Pressiona and Solta repaint the single cell under the mouse. Moldura
 * computes a picture button's frame lines without reference to the toolbar.
 */
#include "faturon/controls/botoes.h"

namespace faturon {

int ComandoDoAtalho(QChar letra)
{
    // Upper-casing first makes Ctrl+n and Ctrl+N give the same command.
    switch (letra.toUpper().unicode()) {
    case u'N': return CmdNovo;
    case u'G': return CmdGravar;
    case u'E': return CmdExcluir;
    case u'X': return CmdCancelar;
    case u'R': return CmdAtualizar;
    case u'P': return CmdPrimeiro;
    case u'A': return CmdAnterior;
    case u'O': return CmdProximo;
    case u'U': return CmdUltimo;
    default: return 0;
    }
}

namespace {

// Left edge of each icon in pixels (0: no icon); the navigation group stands a little apart.
constexpr int Esquerdas[BarraFerramentas::NumIndices] = {0, 2, 18, 34, 50, 0, 68, 84, 100, 116, 0, 0, 0, 0};
constexpr int Topo = 2;

} // namespace

// An icon exists only where Esquerdas holds a nonzero left. Index 5, the refresh command, and
// indices 10 to 13 have none.
bool BarraFerramentas::ExisteIcone(int indice) { return indice >= 0 && indice < NumIndices && Esquerdas[indice] > 0; }

QRect BarraFerramentas::AreaIcone(int indice)
{
    // Example: index 6 gives the 15-pixel square at (68, 2).
    return ExisteIcone(indice) ? QRect(Esquerdas[indice], Topo, LadoIcone, LadoIcone) : QRect();
}

QString BarraFerramentas::Dica(int indice)
{
    switch (indice) {
    case CmdNovo: return QStringLiteral("Criar novo registro - Ctrl+N");
    case CmdGravar: return QStringLiteral("Gravar registro atual - Ctrl+G");
    case CmdExcluir: return QStringLiteral("Excluir registro atual - Ctrl+E");
    case CmdCancelar: return QStringLiteral("Cancelar edições no registro atual - Ctrl+X");
    case CmdPrimeiro: return QStringLiteral("Primeiro registro - Ctrl+P");
    case CmdAnterior: return QStringLiteral("Registro anterior - Ctrl+A");
    case CmdProximo: return QStringLiteral("Próximo registro - Ctrl+O");
    case CmdUltimo: return QStringLiteral("Último registro - Ctrl+U");
    default: return {};
    }
}

int BarraFerramentas::IconeEm(QPoint ponto)
{
    for (int i = 0; i < NumIndices; ++i)
        if (AreaIcone(i).contains(ponto))
            return i;
    // 0 doubles as "no icon", since index 0 never has one.
    return 0;
}

void BarraFerramentas::DefineIconesEdicao(int mascara)
{
    m_edicao = mascara;
    aplicaDisponibilidade();
    // A mask set from inside Reset, for example from PintaCelula, leaves the painting to Reset.
    if (!m_resetando)
        repinta();
}

void BarraFerramentas::DefineIconesPosicionamento(int mascara)
{
    m_posicionamento = mascara;
    aplicaDisponibilidade();
    if (!m_resetando)
        repinta();
}

void BarraFerramentas::aplicaDisponibilidade()
{
    // With any other TipoBarra the flags keep their last values, and these are all false until the
    // masks are first applied with TipoBarra 1.
    if (TipoBarra != 1)
        return;
    for (int i = CmdNovo; i <= CmdCancelar; ++i)
        m_habilitado[size_t(i)] = (m_edicao >> (i - 1)) & 1;
    for (int i = CmdPrimeiro; i <= CmdUltimo; ++i)
        m_habilitado[size_t(i)] = (m_posicionamento >> (i - 1)) & 1;
}

bool BarraFerramentas::Habilitado(int indice) const { return ExisteIcone(indice) && m_habilitado[size_t(indice)]; }

Aparencia BarraFerramentas::AparenciaDe(int indice) const
{
    if (!Habilitado(indice))
        return Aparencia::Desabilitada;
    return indice == m_pressionado ? Aparencia::Pressionada : Aparencia::Normal;
}

void BarraFerramentas::repinta()
{
    QString novo(NumIndices, u' ');
    for (int i = 0; i < NumIndices; ++i)
        if (ExisteIcone(i))
            novo[i] = Habilitado(i) ? u'1' : u'0';
    for (int i = 0; i < NumIndices; ++i)
        if (novo[i] != m_pintado[i] && ExisteIcone(i) && PintaCelula)
            PintaCelula(i);
    m_pintado = novo;
}

void BarraFerramentas::Reset()
{
    m_resetando = true;
    m_pressionado = 0;
    aplicaDisponibilidade();
    m_pintado = QString(NumIndices, u'?');   // nothing is taken as painted
    repinta();
    m_resetando = false;
}

bool BarraFerramentas::Pressiona(int indice)
{
    if (!Habilitado(indice))
        return false;
    m_pressionado = indice;
    // Pressing repaints just this cell and leaves m_pintado alone, since availability has not
    // changed.
    if (PintaCelula)
        PintaCelula(indice);
    return true;
}

int BarraFerramentas::Solta()
{
    const int icone = m_pressionado;
    m_pressionado = 0;
    if (icone && PintaCelula)
        PintaCelula(icone);
    return icone;
}

MolduraBotao Moldura(QSize tamanho, bool pressionado)
{
    // d and b are the last pixel column and row. A 20 × 10 button has d = 19 and b = 9, so the
    // outer bottom edge runs from (0, 9) to (19, 9) and the top highlight stops at x = 18.
    const int d = tamanho.width() - 1, b = tamanho.height() - 1;
    MolduraBotao m;
    const CorMoldura clara = pressionado ? CorMoldura::SombraEscura : CorMoldura::Realce;
    const CorMoldura borda = pressionado ? CorMoldura::Realce : CorMoldura::SombraEscura;
    m.linhas[MolduraBotao::Topo] = {QLine(0, 0, d - 1, 0), clara, true};
    m.linhas[MolduraBotao::Esquerda] = {QLine(0, 0, 0, b - 1), clara, true};
    m.linhas[MolduraBotao::Base] = {QLine(1, b - 1, d - 1, b - 1), CorMoldura::Sombra, !pressionado};
    m.linhas[MolduraBotao::Direita] = {QLine(d - 1, 1, d - 1, b - 1), CorMoldura::Sombra, !pressionado};
    m.linhas[MolduraBotao::BordaBase] = {QLine(0, b, d, b), borda, true};
    m.linhas[MolduraBotao::BordaDireita] = {QLine(d, 0, d, b), borda, true};
    m.deslocamento = pressionado ? QPoint(1, 1) : QPoint(0, 0);
    return m;
}

} // namespace faturon
