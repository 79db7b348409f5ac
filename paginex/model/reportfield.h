#pragma once
// `ReportField`: the data field of a report, a text box inside a section that shows per record
// a value from the recordset, from the host (`FormulaCampo`) or its fixed `Caption`, formatted
// with `Formato`, with borders, background, rotation, word wrap, repeat suppression and an
// optional running total. Unless `AlturaLivre`, its height is a whole number of text lines.

#include "paginex/model/controle.h"
#include "paginex/paginex_global.h"

namespace pgx {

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

    bool Mostrar() const { return m_mostrar; }
    void setMostrar(bool v) { m_mostrar = v; }
    rt::Variant UltimoValor() const { return m_ultimoValor; }
    void setUltimoValor(rt::Variant v) { m_ultimoValor = std::move(v); }
    bool MostrarSeRepetir() const { return m_mostrarSeRepetir; }
    void setMostrarSeRepetir(bool v) { m_mostrarSeRepetir = v; }
    bool Formula() const { return m_formula; }
    void setFormula(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v);
    std::int32_t Alignment() const { return m_alignment; }
    void setAlignment(std::int32_t v);
    TTipoCampo TipoCampo() const { return m_tipoCampo; }
    void setTipoCampo(TTipoCampo v);
    QString Formato() const { return m_formato; }
    void setFormato(QString v);
    QString Campo() const { return m_campo; }
    void setCampo(QString v);
    std::uint8_t Linhas() const { return m_linhas; }
    void setLinhas(std::uint8_t v);
    QFont Font() const { return m_font; }
    void setFonte(QFont v);
    Fonte *objetoFonte() const { return m_fonte; }
    void carregaFonte(QFont v) { m_font = std::move(v); }
    Cor ForeColor() const { return m_foreColor; }
    void setForeColor(Cor v);
    QString Caption() const { return m_caption; }
    void setCaption(QString v);
    Cor BackColor() const { return m_backColor; }
    void setBackColor(Cor v);
    Cor BordaCor() const { return m_bordaCor; }
    void setBordaCor(Cor v);
    void Refresh() { update(); }
    bool TamanhoAuto() const { return m_tamanhoAuto; }
    void setTamanhoAuto(bool v);
    QString TextoRepetir() const { return m_textoRepetir; }
    void setTextoRepetir(QString v) { m_textoRepetir = std::move(v); }
    bool Imprimir() const { return m_imprimir; }
    void setImprimir(bool v);
    std::int16_t Rotacao() const { return m_rotacao; }
    void setRotacao(std::int16_t v);
    double ValorAcumulado() const { return m_valorAcumulado; }
    void setValorAcumulado(double v) { m_valorAcumulado = v; }
    TAlinhamentoVertical AlinhamentoVertical() const { return m_alinhamentoVertical; }
    void setAlinhamentoVertical(TAlinhamentoVertical v);
    bool AlturaLivre() const { return m_alturaLivre; }
    void setAlturaLivre(bool v);
    std::int16_t BordaLargura() const { return m_bordaLargura; }
    void setBordaLargura(std::int16_t v);
    TEstiloBorda BordaEstilo() const { return m_bordaEstilo; }
    void setBordaEstilo(TEstiloBorda v);
    bool Justificar() const { return m_justificar; }
    void setJustificar(bool v);
    TTipoBorda Borda() const { return m_borda; }
    void setBorda(TTipoBorda v);
    TTipoAcumulador Acumulador() const { return m_acumulador; }
    void setAcumulador(TTipoAcumulador v);
    void IncrementaAcumulador(double valor) { m_valorAcumulado += valor; }

    void setEventos(EventosCampo *eventos) { m_eventos = eventos; }

    // The text the design view shows: `Campo` or `Caption`, formatted with `Formato`.
    QString textoDeDesenho() const;
    // Height in twips of `linhas` text lines of the field's font plus its top and bottom edges.
    double alturaAjustada(int linhas) const;
    // Fits the height to `Linhas` unless `AlturaLivre`.
    void ajustaAltura();
    // Called after the persisted properties were read from a report form.
    void aposCarregar();

    // A designer's resize: the height becomes a whole number of lines unless `AlturaLivre`.
    void setHeight(double twips) override;
    void setWidth(double twips) override;

protected:
    void paintEvent(QPaintEvent *) override;
    EventosMouse *eventosMouse() const override { return m_eventos; }
    // A new field's caption is its name.
    void nomeado() override
    {
        if (m_caption.isEmpty())
            m_caption = Name();
    }

private:
    void mudaAltura(double twips);

    EventosCampo *m_eventos = nullptr;
    Fonte *m_fonte;
    bool m_mostrar = true;
    rt::Variant m_ultimoValor = rt::Variant::null();
    bool m_mostrarSeRepetir = true;
    bool m_formula = false;
    bool m_wordWrap = false;
    std::int32_t m_alignment = 0;
    TTipoCampo m_tipoCampo = tipoTexto;
    QString m_formato;
    QString m_campo;
    std::uint8_t m_linhas = 1;
    QFont m_font;
    Cor m_foreColor = 0;
    QString m_caption;
    Cor m_backColor = 0x00FFFFFF;
    Cor m_bordaCor = 0;
    bool m_tamanhoAuto = false;
    QString m_textoRepetir;
    bool m_imprimir = true;
    std::int16_t m_rotacao = 0;
    double m_valorAcumulado = 0;
    TAlinhamentoVertical m_alinhamentoVertical = alvTopo;
    bool m_alturaLivre = false;
    std::int16_t m_bordaLargura = 1;
    TEstiloBorda m_bordaEstilo = esbSolido;
    bool m_justificar = false;
    TTipoBorda m_borda = brdNenhuma;
    TTipoAcumulador m_acumulador = tacDesligado;
};

// The font-measuring device of the design view and the height fitting: 96 dpi everywhere.
const QPaintDevice *DispositivoDeMedida();

} // namespace pgx
