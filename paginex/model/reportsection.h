#pragma once
// `ReportSection`: a band of the report (title, page header, group header, detail, group
// footer, total, page footer, summary), a container of the fields and drawing controls that
// print for it. It follows the form's `ReportMain` for the unit, ruler and page width of its
// design view.

#include "paginex/model/controle.h"
#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"
#include "paginex/paginex_global.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace pgx {

class ReportMain;
struct ReportSectionPrivate;

class PAGINEX_EXPORT ReportSection : public Controle {
    Q_OBJECT
    Q_PROPERTY(std::uint8_t Ordem READ Ordem WRITE setOrdem)
    Q_PROPERTY(bool QuebraDepois READ QuebraDepois WRITE setQuebraDepois)
    Q_PROPERTY(bool QuebraAntes READ QuebraAntes WRITE setQuebraAntes)
    Q_PROPERTY(bool Mostrar READ Mostrar WRITE setMostrar)
    Q_PROPERTY(bool AutoExpandir READ AutoExpandir WRITE setAutoExpandir)
    Q_PROPERTY(bool AutoEncolher READ AutoEncolher WRITE setAutoEncolher)
    Q_PROPERTY(bool RepetirSecao READ RepetirSecao WRITE setRepetirSecao)
    Q_PROPERTY(std::uint32_t BackColor READ BackColor WRITE setBackColor)
public:
    enum : std::int32_t {
        DispControls = 0x68030000, DispRelMain = 0x68030001, DispOrdem = 0x68030002,
        DispQuebraDepois = 0x68030003, DispQuebraAntes = 0x68030004, DispMostrar = 0x68030005,
        DispTipo = 0x68030006, DispAutoExpandir = 0x68030011, DispAutoEncolher = 0x68030012,
        DispRepetirSecao = 0x68030013, DispBackColor = -501, DispRefresh = 0x60030010,
    };
    static constexpr double kAlturaNova = 560;

    explicit ReportSection(QWidget *parent = nullptr);
    ~ReportSection() override;

    QString typeName() const override { return QStringLiteral("ReportSection"); }
    static const MemberTable<ReportSection> &tabela();
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<ReportSection>(dispid, kind, args);
    }
    using Controle::invoke;
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<ReportSection>(name); }

    // The controls contained in the section, in the form's collection order.
    QList<Controle *> Controls() const;
    // Links the section to a report control; anything that is not a `ReportMain` clears it.
    void setRelMain(QObject *relatorio);
    ReportMain *relMain() const;

    std::uint8_t Ordem() const;
    void setOrdem(std::uint8_t valor);
    bool QuebraDepois() const;
    void setQuebraDepois(bool valor);
    bool QuebraAntes() const;
    void setQuebraAntes(bool valor);
    bool Mostrar() const;
    void setMostrar(bool valor);
    TSecao Tipo() const;
    void setTipo(TSecao valor);
    bool AutoExpandir() const;
    void setAutoExpandir(bool valor);
    bool AutoEncolher() const;
    void setAutoEncolher(bool valor);
    bool RepetirSecao() const;
    void setRepetirSecao(bool valor);
    Cor BackColor() const;
    void setBackColor(Cor valor);

    void Refresh();

    // The host's sink for the section's mouse events (not owned).
    void setEventos(EventosSecao *eventos);

    // The band's name as the design view shows it ("Detalhe", "1 Cabeçalho do Grupo" ...).
    QString nomeDaFaixa() const;
    // The band's colour in the design view (0x00BBGGRR).
    Cor corDaFaixa() const;
    // Page width in twips that the design view uses for the right edge.
    double larguraPaginaTwips() const;

protected:
    void paintEvent(QPaintEvent *) override;
    EventosMouse *eventosMouse() const override;
    void alturaMudou() override { Refresh(); }

private:
    void desenhaGrade(QPainter &p, const ReportMain &r);

    std::unique_ptr<ReportSectionPrivate> d;
};

} // namespace pgx
