/*
 * Prints one invoice page by running a report form that is built once from an embedded JSON
 * description and then fitted to the company's layout. Imprime applies the layout as report fields
 * only when the shared generation counter differs from the one last applied, sets up the output,
 * and runs the report with Ativar. During that run the report calls back into Dados:
 * IniciarRelatorio sets the page's item range, ValidarRegistro and ImprimiuRegistro step through
 * it one line per record, and FormulaCampo asks the field catalogue for each text. The NotaFiscal
 * pointer is set only around Ativar.
 */
#include "faturon/invoice/rlt_faturon.h"

#include "faturon/comum/errostexto.h"
#include "faturon/invoice/layoutnf.h"
#include "paginex/model/eventos.h"
#include "paginex/model/formulario.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"

#include <QFont>

#include <atomic>
#include <cmath>

namespace faturon {

namespace {

// A generation shared by every printing object; a single increment makes each of them rebuild its
// fields at its next print.
std::atomic<int> geracaoLayout{0};

// The form as designed (the report's lengths in millimetres, the controls' in twips): the
// continuous form's paper, no margins, a page header band and an item line band; fields are
// made from the layout at run time.
QByteArray formulario()
{
    // %4 is used twice: the header band's height is also the detail band's top, so the item band
    // begins where the header ends.
    return QStringLiteral(R"({"Format": "Paginex report form", "Version": 1, "Name": "rlt_Faturon",
  "Caption": "Nota Fiscal", "Width": %1, "Controls": [
    {"Type": "ReportMain", "Name": "Relatorio", "Properties": {"UserPapelAtual": false, "Pagina": 256,
     "LarguraPapel": %2, "AlturaPapel": %3, "Regua": true, "Titulo": "Emissão de Nota Fiscal", "PaginaReal": true}},
    {"Type": "ReportSection", "Name": "Cabecalho", "Top": 0, "Height": %4, "Properties": {"Tipo": 2}},
    {"Type": "ReportSection", "Name": "Detalhe", "Top": %4, "Height": %5, "Properties": {"Tipo": 4}}]})")
        .arg(std::round(LarguraFolhaNF * TwipsPorMmNF))
        .arg(LarguraFolhaNF)
        .arg(AlturaFolhaNF)
        .arg(CabecalhoProjetoTwipsNF)
        .arg(LinhaItemProjetoTwipsNF)
        .toUtf8();
}

} // namespace

void InvalidaLayoutNF()
{
    ++geracaoLayout;
}

struct ImpressaoNF::Dados : pgx::EventosReportMain {
    std::unique_ptr<pgx::Formulario> form;
    pgx::ReportMain *relatorio = nullptr;
    pgx::ReportSection *cabecalho = nullptr, *detalhe = nullptr;
    int geracaoAplicada = -1;
    QStringList avisos;

    // The run.
    const NotaFiscal *nota = nullptr;
    bool visualizar = false;
    int atual = 0, fim = 0;
    QStringList erros;

    // False with `falta` when a record lacks a value the field cannot be placed without.
    bool aplicaLayout(const std::vector<RegistroLayoutNF> &layout, QString &falta)
    {
        // The report's margins are in twips, and MontaFolhaNF works in millimetres, so they are
        // divided by TwipsPorMmNF here and the results are multiplied back for each field.
        const FolhaNF folha = MontaFolhaNF(layout, relatorio->MargemEsquerda() / TwipsPorMmNF,
                                           relatorio->MargemSuperior() / TwipsPorMmNF);
        if (!folha.Falta.isEmpty()) {
            falta = folha.Falta;
            return false;
        }
        avisos = folha.Avisos;
        // Every existing field is hidden first, so fields whose records have left the layout stop
        // printing; fields still in the layout get their visibility back below.
        for (pgx::Controle *c : form->controles())
            if (auto *f = qobject_cast<pgx::ReportField *>(c))
                f->setMostrar(false);
        cabecalho->setHeight(folha.Cabecalho * TwipsPorMmNF);
        detalhe->setHeight(folha.LinhaItem * TwipsPorMmNF);
        for (const CampoFolhaNF &c : folha.Campos) {
            pgx::ReportSection *secao = c.Item ? detalhe : cabecalho;
            // A field is found by the name "Campo" and its record number and reused, and it moves
            // to the other band when its item flag has changed.
            auto *f = qobject_cast<pgx::ReportField *>(form->controle(QStringLiteral("Campo"), c.Numero));
            if (!f)
                f = form->adiciona<pgx::ReportField>(QStringLiteral("Campo"), secao, c.Numero);
            else if (f->Container() != secao)
                f->setContainer(secao);
            f->setCaption(QString());
            f->setCampo(QString::number(c.Numero));
            QFont fonte(c.Fonte);
            fonte.setPointSizeF(c.Pontos);
            f->setFonte(fonte);
            f->setLeft(c.Caixa.left() * TwipsPorMmNF);
            // An item field sits at the top of the detail band, which repeats once per line; a
            // header field keeps the record's own top.
            f->setTop(c.Item ? 0 : c.Caixa.top() * TwipsPorMmNF);
            f->setWidth(c.Caixa.width() * TwipsPorMmNF);
            f->setHeight(c.Caixa.height() * TwipsPorMmNF);
            f->setMostrar(c.Visivel);
            f->setAlignment(c.Alinhamento);
            f->setFormula(true);
            f->setWordWrap(f->Linhas() >= 2);
        }
        return true;
    }

    void IniciarRelatorio(bool impressora, bool &cancelar) override
    {
        if (!impressora && !visualizar)
            cancelar = true;
        // With no selected page, or a page index past the list, nothing is printed.
        const int k = nota->Pagina();
        if (k < 0 || k >= int(nota->Paginas().size())) {
            cancelar = true;
            return;
        }
        const PaginaNF &p = nota->Paginas()[size_t(k)];
        // The range holds absolute item positions: with 10 items per page, page 2 has Primeiro 10
        // and Quantidade 10, giving atual 10 and fim 20.
        atual = p.Primeiro;
        fim = p.Primeiro + p.Quantidade;
        if (!nota->Item(atual))
            cancelar = true;
    }
    // A record is invalid past the page's end or when Item returns no line, and either case ends
    // the page's lines.
    void ValidarRegistro(bool &invalido, bool &) override { invalido = atual >= fim || !nota->Item(atual); }
    void ImprimiuRegistro(bool &) override
    {
        if (atual < fim)
            ++atual;
    }
    void FormulaCampo(const QString &campo, rt::Variant &valor) override
    {
        // Past the page's end, item fields receive no line, while header fields still come from
        // the grids.
        valor = ValorCampoNF(campo, nota->Grades(), atual < fim ? nota->Item(atual) : nullptr);
    }
    // Collected only as a fallback; the report's own exit message takes precedence in Imprime.
    void Erro(std::int32_t numero) override { erros << TextoErroRelatorio(numero).texto; }
};

ImpressaoNF::ImpressaoNF() : d(std::make_unique<Dados>())
{
    pgx::FormularioCarregado lido = pgx::FormularioDeJson(formulario(), true);
    d->form = std::move(lido.formulario);
    d->relatorio = d->form->relatorio();
    d->cabecalho = qobject_cast<pgx::ReportSection *>(d->form->controle(QStringLiteral("Cabecalho")));
    d->detalhe = qobject_cast<pgx::ReportSection *>(d->form->controle(QStringLiteral("Detalhe")));
    // The header keeps a fixed height so that fields stay where the pre-printed form expects them.
    d->cabecalho->setAutoExpandir(false);
    d->relatorio->setEventos(d.get());
}

ImpressaoNF::~ImpressaoNF()
{
    // The events object is Dados itself, so it is detached before Dados is destroyed.
    if (d->relatorio)
        d->relatorio->setEventos(nullptr);
}

pgx::Formulario *ImpressaoNF::Formulario() const
{
    return d->form.get();
}

const QStringList &ImpressaoNF::AvisosLayout() const
{
    return d->avisos;
}

bool ImpressaoNF::Imprime(const NotaFiscal &nota, const std::vector<RegistroLayoutNF> &layout, const SaidaNF &saida,
                          QString &erro)
{
    const QString falha = QStringLiteral("Não será possível emitir a nota fiscal");
    // The generation is read once, so an invalidation during the apply leaves a mismatch and
    // causes another rebuild at the next print.
    const int geracao = geracaoLayout;
    if (d->geracaoAplicada != geracao) {
        if (layout.empty()) {
            erro = falha + QStringLiteral(": a empresa não tem layout de nota fiscal.");
            return false;
        }
        QString falta;
        if (!d->aplicaLayout(layout, falta)) {
            // A failed apply resets the mark, so the next print tries again even when the
            // generation has not changed.
            d->geracaoAplicada = -1;
            erro = falha + QStringLiteral(": ") + falta + QLatin1Char('.');
            return false;
        }
        d->geracaoAplicada = geracao;
    }
    const int k = nota.Pagina();
    if (k < 0 || k >= int(nota.Paginas().size()) || nota.Paginas()[size_t(k)].Quantidade <= 0) {
        erro = falha + QStringLiteral(": a nota não tem itens.");
        return false;
    }
    pgx::ReportMain *r = d->relatorio;
    d->nota = &nota;
    d->erros.clear();
    d->visualizar = saida.tipo == SaidaNF::Visualizacao;
    r->setVisualizar(d->visualizar);
    r->setModoSilencioso(!d->visualizar);
    r->setImprimir(saida.tipo != SaidaNF::Arquivo);
    r->setSalvar(saida.tipo == SaidaNF::Arquivo);
    r->setNomeArquivo(saida.tipo == SaidaNF::Arquivo ? saida.destino : QString());
    r->setNomeImpressora(saida.tipo == SaidaNF::Arquivo ? QString() : saida.destino);
    const int porNota = nota.Dados().ItensPorNota;
    // One report page takes ItensPorNota records, or every item when there is no limit;
    // ValidarRegistro stops at the page's last line before that.
    r->setNumeroRegistros(porNota > 0 ? porNota : int(nota.Dados().Pedido.Itens.size()));
    r->Ativar();
    d->nota = nullptr;
    QString mensagem = r->MensagemSaida();
    if (mensagem.isEmpty() && !d->erros.isEmpty())
        mensagem = d->erros.join(QStringLiteral("; "));
    if (!mensagem.isEmpty()) {
        erro = falha + QStringLiteral(": ") + mensagem;
        return false;
    }
    return true;
}

bool ImprimeTesteLayoutNF(const std::vector<RegistroLayoutNF> &layout, const SaidaNF &saida, QString &erro,
                          QStringList *avisos)
{
    ImpressaoNF impressao;
    // The sample invoice is built from the same layout, so every field it positions has a value to
    // print.
    const bool ok = impressao.Imprime(NotaAmostraNF(layout), layout, saida, erro);
    if (avisos)
        *avisos = impressao.AvisosLayout();
    return ok;
}

} // namespace faturon
