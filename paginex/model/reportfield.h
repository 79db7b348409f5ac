#pragma once
// `ReportField`: the data field of a report, a text box inside a section that shows per record
// a value from the recordset, from the host (`FormulaCampo`) or its fixed `Caption`, formatted
// with `Formato`, with borders, background, rotation, word wrap, repeat suppression and an
// optional running total. Unless `AlturaLivre`, its height is a whole number of text lines.

#include "paginex/model/controle.h"
#include "paginex/model/enums.h"
#include "paginex/model/eventos.h"
#include "paginex/paginex_global.h"

#include "runtime/variant.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

namespace pgx {

struct FormularioCarregado;
struct ReportFieldPrivate;

class PAGINEX_EXPORT ReportField : public Controle {
    Q_OBJECT
    Q_PROPERTY(bool Mostrar READ Mostrar WRITE setMostrar)
    Q_PROPERTY(bool MostrarSeRepetir READ MostrarSeRepetir WRITE setMostrarSeRepetir)
    Q_PROPERTY(bool Formula READ Formula WRITE setFormula)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(std::int32_t Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(QString Formato READ Formato WRITE setFormato)
    Q_PROPERTY(QString Campo READ Campo WRITE setCampo)
    Q_PROPERTY(std::uint8_t Linhas READ Linhas WRITE setLinhas)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool TamanhoAuto READ TamanhoAuto WRITE setTamanhoAuto)
    Q_PROPERTY(QString TextoRepetir READ TextoRepetir WRITE setTextoRepetir)
    Q_PROPERTY(bool Imprimir READ Imprimir WRITE setImprimir)
    Q_PROPERTY(std::int16_t Rotacao READ Rotacao WRITE setRotacao)
    Q_PROPERTY(double ValorAcumulado READ ValorAcumulado WRITE setValorAcumulado)
    Q_PROPERTY(bool AlturaLivre READ AlturaLivre WRITE setAlturaLivre)
    Q_PROPERTY(std::int16_t BordaLargura READ BordaLargura WRITE setBordaLargura)
    Q_PROPERTY(bool Justificar READ Justificar WRITE setJustificar)
public:
    enum : std::int32_t {
        DispMostrar = 0x68030000, DispUltimoValor = 0x68030001, DispMostrarSeRepetir = 0x68030002,
        DispFormula = 0x68030003, DispWordWrap = 0x68030004, DispAlignment = 0x68030005,
        DispTipoCampo = 0x68030006, DispFormato = 0x68030007, DispCampo = 0x68030008, DispLinhas = 0x68030009,
        DispFont = -512, DispForeColor = -513, DispCaption = -518, DispBackColor = -501, DispBordaCor = -503,
        DispRefresh = -550, DispTamanhoAuto = 0x6803FE01, DispTextoRepetir = 0x6803FE02, DispImprimir = 0x6803FE03,
        DispRotacao = 0x6803FE04, DispValorAcumulado = 0x6803FE05, DispAlinhamentoVertical = 0x6803FE06,
        DispAlturaLivre = 0x6803FE07, DispBordaLargura = 0x6803FE08, DispBordaEstilo = 0x6803FE09,
        DispJustificar = 0x6803FE0A, DispBorda = 0x6803FE0B, DispAcumulador = 0x6803FE0C,
        DispIncrementaAcumulador = 0x6003FE1B,
    };
    static constexpr double kLarguraNova = 480;
    static constexpr double kLarguraMinima = 30;

    explicit ReportField(QWidget *parent = nullptr);
    ~ReportField() override;

    QString typeName() const override { return QStringLiteral("ReportField"); }
    static const MemberTable<ReportField> &tabela();
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<ReportField>(dispid, kind, args);
    }
    using Controle::invoke;
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<ReportField>(name); }

    bool Mostrar() const;
    void setMostrar(bool v);
    rt::Variant UltimoValor() const;
    void setUltimoValor(rt::Variant v);
    bool MostrarSeRepetir() const;
    void setMostrarSeRepetir(bool v);
    bool Formula() const;
    void setFormula(bool v);
    bool WordWrap() const;
    void setWordWrap(bool v);
    std::int32_t Alignment() const;
    void setAlignment(std::int32_t v);
    TTipoCampo TipoCampo() const;
    void setTipoCampo(TTipoCampo v);
    QString Formato() const;
    void setFormato(QString v);
    QString Campo() const;
    void setCampo(QString v);
    std::uint8_t Linhas() const;
    void setLinhas(std::uint8_t v);
    QFont Font() const;
    void setFonte(QFont v);
    Cor ForeColor() const;
    void setForeColor(Cor v);
    QString Caption() const;
    void setCaption(QString v);
    Cor BackColor() const;
    void setBackColor(Cor v);
    Cor BordaCor() const;
    void setBordaCor(Cor v);
    void Refresh() { update(); }
    bool TamanhoAuto() const;
    void setTamanhoAuto(bool v);
    QString TextoRepetir() const;
    void setTextoRepetir(QString v);
    bool Imprimir() const;
    void setImprimir(bool v);
    std::int16_t Rotacao() const;
    void setRotacao(std::int16_t v);
    double ValorAcumulado() const;
    void setValorAcumulado(double v);
    TAlinhamentoVertical AlinhamentoVertical() const;
    void setAlinhamentoVertical(TAlinhamentoVertical v);
    bool AlturaLivre() const;
    void setAlturaLivre(bool v);
    std::int16_t BordaLargura() const;
    void setBordaLargura(std::int16_t v);
    TEstiloBorda BordaEstilo() const;
    void setBordaEstilo(TEstiloBorda v);
    bool Justificar() const;
    void setJustificar(bool v);
    TTipoBorda Borda() const;
    void setBorda(TTipoBorda v);
    TTipoAcumulador Acumulador() const;
    void setAcumulador(TTipoAcumulador v);
    void IncrementaAcumulador(double valor);

    void setEventos(EventosCampo *eventos);

    // The text the design view shows: `Campo` or `Caption`, formatted with `Formato`.
    QString textoDeDesenho() const;
    // Height in twips of `linhas` text lines of the field's font plus its top and bottom edges.
    double alturaAjustada(int linhas) const;
    // Fits the height to `Linhas` unless `AlturaLivre`.
    void ajustaAltura();

    // A designer's resize: the height becomes a whole number of lines unless `AlturaLivre`.
    void setHeight(double twips) override;
    void setWidth(double twips) override;

protected:
    void paintEvent(QPaintEvent *) override;
    EventosMouse *eventosMouse() const override;
    // A new field's caption is its name.
    void nomeado() override;

private:
    // The form loader stores the persisted values raw through the member table and calls
    // `aposCarregar` once every control is read.
    friend FormularioCarregado FormularioDeJson(const QByteArray &json, bool execucao);
    // Fits the height to the lines once the persisted properties are read.
    void aposCarregar();
    // The font object handed to late-bound hosts, and the raw store of a persisted font.
    Fonte *objetoFonte() const;
    void carregaFonte(QFont v);
    void mudaAltura(double twips);

    std::unique_ptr<ReportFieldPrivate> d;
};

// The font-measuring device of the design view and the height fitting: 96 dpi everywhere.
const QPaintDevice *DispositivoDeMedida();

} // namespace pgx
