#pragma once
// `ReportMain`: the one report control of a host form. It holds every report-wide setting
// (paper, margins, unit, output targets, printer options), persists them with the form, binds
// them late by fixed identifiers, and runs the report through the registered engine.
//
// Lengths are kept in twips (the master copy) and shown in the unit of `Escala`, so a change of
// unit converts nothing and repeated changes never drift. The typed accessors below take and
// give values in `Escala` units, like late binding; the `...Twips` readers serve the engine and
// the design view.

#include "paginex/model/controle.h"
#include "paginex/model/eventos.h"
#include "paginex/paginex_global.h"
#include "paginex/platform/fonteregistros.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace pgx {

class Printer;
class ReportSection;
struct AjustesRelatorio;
struct FormularioCarregado;
struct ReportMainPrivate;

class PAGINEX_EXPORT ReportMain : public Controle {
    Q_OBJECT
    Q_PROPERTY(bool EmAndamento READ EmAndamento)
    Q_PROPERTY(std::int32_t PaginaAtual READ PaginaAtual)
    Q_PROPERTY(double AlturaUtil READ AlturaUtil)
    Q_PROPERTY(double LarguraUtil READ LarguraUtil)
    Q_PROPERTY(double AlturaPapel READ AlturaPapel WRITE setAlturaPapel)
    Q_PROPERTY(double LarguraPapel READ LarguraPapel WRITE setLarguraPapel)
    Q_PROPERTY(bool UsarPapelAtual READ UsarPapelAtual WRITE setUsarPapelAtual)
    Q_PROPERTY(std::int16_t Copias READ Copias WRITE setCopias)
    Q_PROPERTY(QString Titulo READ Titulo WRITE setTitulo)
    Q_PROPERTY(double MargemInferior READ MargemInferior WRITE setMargemInferior)
    Q_PROPERTY(double MargemSuperior READ MargemSuperior WRITE setMargemSuperior)
    Q_PROPERTY(double MargemDireita READ MargemDireita WRITE setMargemDireita)
    Q_PROPERTY(double MargemEsquerda READ MargemEsquerda WRITE setMargemEsquerda)
    Q_PROPERTY(bool Regua READ Regua WRITE setRegua)
    Q_PROPERTY(float Divisao READ Divisao WRITE setDivisao)
    Q_PROPERTY(std::uint8_t NumeroColunas READ NumeroColunas WRITE setNumeroColunas)
    Q_PROPERTY(QString NomeImpressora READ NomeImpressora WRITE setNomeImpressora)
    Q_PROPERTY(bool PaginaReal READ PaginaReal WRITE setPaginaReal)
    Q_PROPERTY(std::int32_t NumeroRegistros READ NumeroRegistros WRITE setNumeroRegistros)
    Q_PROPERTY(std::int32_t PaginaFinal READ PaginaFinal WRITE setPaginaFinal)
    Q_PROPERTY(std::int32_t PaginaInicial READ PaginaInicial WRITE setPaginaInicial)
    Q_PROPERTY(bool Visualizar READ Visualizar WRITE setVisualizar)
    Q_PROPERTY(bool Salvar READ Salvar WRITE setSalvar)
    Q_PROPERTY(bool Imprimir READ Imprimir WRITE setImprimir)
    Q_PROPERTY(bool HTMLUnico READ HTMLUnico WRITE setHTMLUnico)
    Q_PROPERTY(bool SelecionarImpressora READ SelecionarImpressora WRITE setSelecionarImpressora)
    Q_PROPERTY(bool ModoSilencioso READ ModoSilencioso WRITE setModoSilencioso)
    Q_PROPERTY(std::int16_t LimiteCopias READ LimiteCopias WRITE setLimiteCopias)
    Q_PROPERTY(QString NomeArquivo READ NomeArquivo WRITE setNomeArquivo)
public:
    enum : std::int32_t {
        DispEmAndamento = 0x68030000, DispPaginaAtual = 0x68030001, DispAlturaUtil = 0x68030002,
        DispLarguraUtil = 0x68030003, DispRecordset = 0x68030004, DispAlturaPapel = 0x68030005,
        DispLarguraPapel = 0x68030006, DispUsarPapelAtual = 0x68030007, DispCopias = 0x68030008,
        DispTitulo = 0x68030009, DispMargemInferior = 0x6803000A, DispMargemSuperior = 0x6803000B,
        DispMargemDireita = 0x6803000C, DispMargemEsquerda = 0x6803000D, DispOrientacao = 0x6803000E,
        DispEscala = 0x6803000F, DispRegua = 0x68030010, DispDivisao = 0x68030011, DispPagina = 0x68030012,
        DispNumeroRegistros = 0x68030021, DispTipoColunas = 0x68030022, DispNumeroColunas = 0x68030023,
        DispNomeImpressora = 0x68030024, DispPaginaReal = 0x68030025, DispNomeArquivo = 0x6803002D,
        DispPaginaFinal = 0x6803002E, DispPaginaInicial = 0x6803002F, DispVisualizar = 0x68030030,
        DispSalvar = 0x68030031, DispImprimir = 0x68030032, DispHTMLUnico = 0x68030033,
        DispResolucao = 0x68030034, DispOrigemPapel = 0x68030035, DispCores = 0x68030036,
        DispDuplex = 0x68030037, DispSelecionarImpressora = 0x68030038, DispModoSilencioso = 0x68030039,
        DispLimiteCopias = 0x6803003A, DispAtivar = 0x60030020, DispMostraSecoes = 0x6003002C,
    };
    // Size of the design-time icon, in twips.
    static constexpr double kTamanhoIcone = 480;

    explicit ReportMain(QWidget *parent = nullptr);
    ~ReportMain() override;

    QString typeName() const override { return QStringLiteral("ReportMain"); }
    static const MemberTable<ReportMain> &tabela();
    InvokeResult invoke(std::int32_t dispid, InvokeKind kind, const QList<rt::Variant> &args) override
    {
        return invocaPelaTabela<ReportMain>(dispid, kind, args);
    }
    using Controle::invoke;
    std::int32_t idOfName(const QString &name) const override { return idPelaTabela<ReportMain>(name); }

    // ---- Properties ----
    bool EmAndamento() const;
    std::int32_t PaginaAtual() const;
    double AlturaUtil() const;
    double LarguraUtil() const;
    // The host's records. Accepted only at run time and outside a run; null clears it.
    std::shared_ptr<FonteRegistros> Recordset() const;
    void setRecordset(std::shared_ptr<FonteRegistros> recordset);
    // The recordset adapter the engine reads through (empty when no recordset is set).
    const clsRecordset &adaptador() const;
    double AlturaPapel() const;
    void setAlturaPapel(double valor);
    double LarguraPapel() const;
    void setLarguraPapel(double valor);
    bool UsarPapelAtual() const;
    void setUsarPapelAtual(bool valor);
    std::int16_t Copias() const;
    void setCopias(std::int16_t valor);
    QString Titulo() const;
    void setTitulo(QString valor);
    double MargemInferior() const;
    void setMargemInferior(double valor);
    double MargemSuperior() const;
    void setMargemSuperior(double valor);
    double MargemDireita() const;
    void setMargemDireita(double valor);
    double MargemEsquerda() const;
    void setMargemEsquerda(double valor);
    TOrientacao Orientacao() const;
    void setOrientacao(TOrientacao valor);
    TScala Escala() const;
    void setEscala(TScala valor);
    bool Regua() const;
    void setRegua(bool valor);
    float Divisao() const;
    void setDivisao(float valor);
    TPaginas Pagina() const;
    void setPagina(TPaginas valor);
    TTipoColuna TipoColunas() const;
    void setTipoColunas(TTipoColuna valor);
    std::uint8_t NumeroColunas() const;
    void setNumeroColunas(std::uint8_t valor);
    QString NomeImpressora() const;
    void setNomeImpressora(QString valor);
    bool PaginaReal() const;
    void setPaginaReal(bool valor);
    std::int32_t NumeroRegistros() const;
    void setNumeroRegistros(std::int32_t valor);
    std::int32_t PaginaFinal() const;
    void setPaginaFinal(std::int32_t valor);
    std::int32_t PaginaInicial() const;
    void setPaginaInicial(std::int32_t valor);
    bool Visualizar() const;
    void setVisualizar(bool valor);
    bool Salvar() const;
    void setSalvar(bool valor);
    bool Imprimir() const;
    void setImprimir(bool valor);
    bool HTMLUnico() const;
    void setHTMLUnico(bool valor);
    TResolucao Resolucao() const;
    void setResolucao(TResolucao valor);
    TOrigemPapel OrigemPapel() const;
    void setOrigemPapel(TOrigemPapel valor);
    TCores Cores() const;
    void setCores(TCores valor);
    TDuplex Duplex() const;
    void setDuplex(TDuplex valor);
    bool SelecionarImpressora() const;
    void setSelecionarImpressora(bool valor);
    bool ModoSilencioso() const;
    void setModoSilencioso(bool valor);
    std::int16_t LimiteCopias() const;
    void setLimiteCopias(std::int16_t valor);
    QString NomeArquivo() const;
    void setNomeArquivo(QString valor);

    // ---- Methods ----
    void Ativar();
    void MostraSecoes();

    // Why the last run's save or printing did nothing (a failed save, a refused job); empty
    // when the output was done, cancelled or not asked for.
    QString MensagemSaida() const;

    // ---- Events ----
    // The host's event sink (not owned); the engine raises the events through `eventos()`.
    void setEventos(EventosReportMain *eventos);
    EventosReportMain &eventos();

    // ---- For the engine and the design view (twips) ----
    // The settings a run starts from: lengths in twips, the margins and the paper as read.
    AjustesRelatorio ajustesDaExecucao() const;
    // What the print dialogs of a run may have changed (printer, paper, range, copies, file,
    // colour, bin, quality), handed back when the run ends with why its output did nothing; the
    // report's printer is selected again from them.
    void devolveAjustes(const AjustesRelatorio &a, const QString &mensagemSaida);
    double margemEsquerdaTwips() const;   // as read: raised to the printer's border unless PaginaReal
    double margemDireitaTwips() const;
    double margemSuperiorTwips() const;
    double margemInferiorTwips() const;
    double divisaoTwips() const;
    double larguraPapelTwips() const;
    double alturaPapelTwips() const;
    // Interface language from the tag ("lng=por|eng|esp|fra"), else Portuguese.
    std::int32_t LinguaInterface() const;
    // The section controls of the form, in collection order.
    QList<ReportSection *> secoes() const;
    // Refresh of every section (after most property changes).
    void atualizaSecoes();
    // Applies `NomeImpressora`, `Orientacao` and the paper to the printer facility.
    void aplicaImpressora();

    void setWidth(double twips) override;
    void setHeight(double twips) override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The form loader stores the persisted values raw through the member table and calls
    // `aposCarregar` once every control is read.
    friend FormularioCarregado FormularioDeJson(const QByteArray &json, bool execucao);
    // Called after the persisted properties were read from a report form.
    void aposCarregar();

    // Raw stores used when reading a report form: values in the unit of the persisted scale,
    // no rules beyond sanitising, no printer calls.
    void carregaEscala(TScala valor);
    void carregaMargemInferior(double valor);
    void carregaMargemSuperior(double valor);
    void carregaMargemDireita(double valor);
    void carregaMargemEsquerda(double valor);
    void carregaDivisao(float valor);
    void carregaLarguraPapel(double valor);
    void carregaAlturaPapel(double valor);
    void carregaPagina(TPaginas valor);
    void carregaOrientacao(TOrientacao valor);
    void carregaCopias(std::int16_t valor);
    void carregaModoSilencioso(bool valor);
    void carregaPaginaInicial(std::int32_t valor);
    void carregaPaginaFinal(std::int32_t valor);
    void carregaNomeImpressora(QString valor);
    void carregaUsarPapelAtual(bool valor);
    // The stored values behind the lengths that reading may replace by printer values.
    double margemInferiorGravada() const;
    double margemSuperiorGravada() const;
    double margemDireitaGravada() const;
    double margemEsquerdaGravada() const;
    double larguraPapelGravada() const;
    double alturaPapelGravada() const;

    // Whether a no-run property ignores assignments now.
    bool bloqueado(std::int32_t dispid) const;
    Printer *impressora() const;
    double converteDe(double twips, bool horizontal) const;
    double converteParaTwips(double valor, bool horizontal) const;
    void setMargem(double &margemTwips, double valor, bool horizontal, std::int32_t dispid);

    std::unique_ptr<ReportMainPrivate> d;
};

} // namespace pgx
