/*
 * Implements the report's host form, which keeps every control in collection order and indexes
 * each control by case-folded name and index. It also stacks the top-aligned bands down its width.
 * Controls enter through `registra`, which makes the name unique, applies the run mode and
 * restacks the bands. They leave through `remove`. `empilha` keeps `m_pilha` in step with the
 * controls whose `m_align` is 1 and lays those controls out top to bottom. Width changes, whether
 * set in twips or caused by a widget resize, restack the bands.
 */
#include "paginex/model/formulario.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/unidades.h"

#include <algorithm>
#include <cmath>

namespace pgx {

Formulario::Formulario(QWidget *parent)
    : QWidget(parent)
{
    setFont(FontePadrao());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(p);
}

Formulario::~Formulario()
{
    // Children are destroyed after this; they must not reach back into the collection.
    m_controles.clear();
    m_pilha.clear();
}

void Formulario::setModoExecucao(bool execucao)
{
    m_execucao = execucao;
    // Deleted controls are filtered out by `controles()`, so only live controls get the new mode.
    for (Controle *c : controles())
        c->aplicaModo();
}

void Formulario::setEscala(std::int32_t escala)
{
    // An invalid scale is ignored and the previous one, initially 1, stays.
    if (EscalaValida(escala))
        m_escala = escala;
}

void Formulario::setLarguraTwips(double twips)
{
    if (!std::isfinite(twips) || twips < 0)
        return;
    m_largura = twips;
    // `m_largura` is set before the resize, so the resulting `resizeEvent` sees less than a
    // pixel's difference and keeps the exact twips rather than the rounded pixel width.
    resize(std::max(1, int(std::lround(twips / kTwipsPorPixel))), height());
    empilha();
}

double Formulario::alturaTwips() const
{
    double altura = 0;
    for (const QPointer<Controle> &c : m_pilha) {
        if (c)
            altura += c->m_height;
    }
    return altura;
}

QList<Controle *> Formulario::controles() const
{
    QList<Controle *> lista;
    lista.reserve(m_controles.size());
    for (const QPointer<Controle> &c : m_controles) {
        if (c)
            lista.append(c);
    }
    return lista;
}

Controle *Formulario::controle(const QString &nome, std::int32_t index) const
{
    // The key folds case, so "Campo" and "CAMPO" at index -1 find the same control.
    return m_porNome.value({nome.toCaseFolded(), index});
}

ReportMain *Formulario::relatorio() const
{
    for (const QPointer<Controle> &c : m_controles) {
        if (auto *r = qobject_cast<ReportMain *>(c.data()))
            return r;
    }
    return nullptr;
}

void Formulario::registra(Controle *c, const QString &nome, std::int32_t index)
{
    QString unico = nome.isEmpty() ? c->typeName() : nome;
    // Names are made unique only outside arrays, by appending the smallest free number: with
    // "Campo" and "Campo1" taken, the new control becomes "Campo2".
    if (index < 0 && controle(unico)) {
        int n = 1;
        while (controle(unico + QString::number(n)))
            ++n;
        unico += QString::number(n);
    }
    c->setObjectName(unico);
    c->setIndex(index);
    m_controles.append(c);
    // With a repeated name and index (a damaged file), the first control keeps answering.
    const auto chave = std::make_pair(unico.toCaseFolded(), index);
    if (!m_porNome.value(chave))
        m_porNome.insert(chave, c);
    c->nomeado();
    c->aplicaModo();
    empilha();
}

void Formulario::remove(Controle *c)
{
    // The key is taken before the list changes, since it is needed to hand the entry on.
    const auto chave = std::make_pair(c->Name().toCaseFolded(), c->Index());
    m_controles.removeAll(c);
    if (m_porNome.value(chave) == c) {
        m_porNome.remove(chave);
        // The next control in collection order with the same name and index takes over the lookup
        // entry.
        for (const QPointer<Controle> &outro : m_controles) {
            if (outro && outro->Index() == chave.second && outro->Name().toCaseFolded() == chave.first) {
                m_porNome.insert(chave, outro);
                break;
            }
        }
    }
    m_pilha.removeAll(c);
}

void Formulario::empilha()
{
    // This guard stops a reentrant call, such as one reached through `aplicaGeometria`, from
    // restacking midway through a restack.
    if (m_empilhando)
        return;
    m_empilhando = true;
    // The stack keeps its order for bands that still qualify and drops deleted, no longer
    // top-aligned or reparented ones. New bands are appended below in collection order.
    m_pilha.removeIf([this](const QPointer<Controle> &c) {
        return !c || c->m_align != 1 || c->parentWidget() != this;
    });
    for (const QPointer<Controle> &c : m_controles) {
        if (c && c->m_align == 1 && c->parentWidget() == this && !m_pilha.contains(c))
            m_pilha.append(c);
    }
    // Each band spans the full width from left 0 and sits below the previous one; heights 300 and
    // 500 give tops 0 and 300.
    double y = 0;
    for (const QPointer<Controle> &c : m_pilha) {
        c->m_left = 0;
        c->m_top = y;
        c->m_width = m_largura;
        c->aplicaGeometria();
        y += c->m_height;
    }
    m_empilhando = false;
}

void Formulario::paraOTopo(Controle *c)
{
    m_pilha.removeAll(c);
    m_pilha.prepend(c);
    empilha();
}

void Formulario::ordenaPilha(const QHash<Controle *, double> &topos)
{
    // Bringing the stack up to date first lets the sort see every band. The stable sort keeps the
    // stack order for equal tops, and a missing top counts as 0.
    empilha();
    std::stable_sort(m_pilha.begin(), m_pilha.end(), [&](const QPointer<Controle> &a, const QPointer<Controle> &b) {
        return topos.value(a, 0) < topos.value(b, 0);
    });
    empilha();
}

void Formulario::resizeEvent(QResizeEvent *)
{
    const double largura = width() * kTwipsPorPixel;
    // Changes smaller than one pixel are ignored, so pixel rounding cannot overwrite a width set
    // in twips.
    if (std::abs(largura - m_largura) >= kTwipsPorPixel) {
        m_largura = largura;
        empilha();
    }
}

} // namespace pgx
