#pragma once
// The host form of a report: the container of `ReportMain`, the sections, their fields and the
// ordinary drawing controls. It gives the controls their ambient facts (design time or run
// time, the form's scale, its font), keeps them in collection order with their type names, and
// stacks the top-aligned bands. Hosts build a form in code with `adiciona` or load a report-form
// file (formulario_arquivo.h).

#include "paginex/model/controle.h"
#include "paginex/paginex_global.h"

#include <QHash>
#include <QList>
#include <QWidget>

namespace pgx {

class ReportMain;

class PAGINEX_EXPORT Formulario : public QWidget {
    Q_OBJECT
public:
    explicit Formulario(QWidget *parent = nullptr);
    ~Formulario() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }

    // Ambient user mode: false at design time (the default), true at run time.
    bool modoExecucao() const { return m_execucao; }
    void setModoExecucao(bool execucao);

    // The form's coordinate scale (`TScala`); `ReportMain` keeps it equal to its `Escala`.
    std::int32_t escala() const { return m_escala; }
    void setEscala(std::int32_t escala);

    // Width of the form's client area in twips (sections aligned to the top take it).
    double larguraTwips() const { return m_largura; }
    void setLarguraTwips(double twips);
    // Height needed by the stacked bands, in twips.
    double alturaTwips() const;

    // Every control of the form, in collection order (the order they were added).
    QList<Controle *> controles() const;
    // The first control with this name (ignoring case) and index (-1: not in an array).
    Controle *controle(const QString &nome, std::int32_t index = -1) const;
    // The form's report control, if any.
    ReportMain *relatorio() const;

    // Creates a control named `nome` inside `container` (the form when null) and adds it to the
    // collection. The name is made unique when it is taken (except within a control array).
    template <class T>
    T *adiciona(const QString &nome, QWidget *container = nullptr, std::int32_t index = -1)
    {
        T *c = new T(container ? container : this);
        registra(c, nome, index);
        return c;
    }

    // Restacks the top-aligned controls; called when one of them moves or changes height.
    void empilha();
    // Moves a top-aligned control to the top of the stack (its `Top` set to 0).
    void paraOTopo(Controle *c);
    // Orders the stack by the controls' stored `Top` (after loading a form file).
    void ordenaPilha(const QHash<Controle *, double> &topos);

signals:
    void propriedadeAlterada(pgx::Controle *controle, const QString &propriedade);

private:
    friend class Controle;
    void registra(Controle *c, const QString &nome, std::int32_t index);
    void remove(Controle *c);
    void resizeEvent(QResizeEvent *) override;

    QList<QPointer<Controle>> m_controles;
    // The same controls by case-folded name and index: lookups and unique names stay cheap on
    // forms with many controls.
    QHash<std::pair<QString, std::int32_t>, QPointer<Controle>> m_porNome;
    QList<QPointer<Controle>> m_pilha;   // top-aligned controls, top first
    bool m_execucao = false;
    std::int32_t m_escala = 1;
    double m_largura = 0;
    bool m_empilhando = false;
};

} // namespace pgx
