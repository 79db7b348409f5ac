#include "faturon/invoice/rlt_faturon.h"

#include "faturon/comum/errostexto.h"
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

std::atomic<int> geracaoLayout{0};

constexpr double TwipsPorMm = 1440.0 / 25.4;

// The form as designed: A4, no margins, a page header band and an item line band; fields
// are made from the layout at run time.
const char kFormulario[] = R"({"Format": "Paginex report form", "Version": 1, "Name": "rlt_Faturon",
  "Caption": "Nota Fiscal", "Width": 11906, "Controls": [
    {"Type": "ReportMain", "Name": "Relatorio", "Properties": {"UserPapelAtual": false, "Pagina": 9,
     "Regua": true, "Titulo": "Emissão de Nota Fiscal", "PaginaReal": true}},
    {"Type": "ReportSection", "Name": "Cabecalho", "Top": 0, "Height": 795, "Properties": {"Tipo": 2}},
    {"Type": "ReportSection", "Name": "Detalhe", "Top": 795, "Height": 225, "Properties": {"Tipo": 4}}]})";

double mm(const rt::Variant &v, const char *coluna, int codigo)
{
    if (v.isNull() || !v.isNumeric())
        throw rt::Error(94, QStringLiteral("o registro %1 do layout não tem %2").arg(codigo).arg(QLatin1String(coluna)));
    return v.toDouble();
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

    // The run.
    const NotaFiscal *nota = nullptr;
    bool visualizar = false;
    int atual = 0, fim = 0;
    QStringList erros;

    void aplicaLayout(const std::vector<RegistroLayoutNF> &layout)
    {
        double dx = 0, dy = 0;
        for (pgx::Controle *c : form->controles())
            if (auto *f = qobject_cast<pgx::ReportField *>(c))
                f->setMostrar(false);
        for (const RegistroLayoutNF &r : layout) {
            if (r.Codigo == -20) {
                dx = mm(r.Coluna, "coluna", r.Codigo) - relatorio->MargemEsquerda() / TwipsPorMm;
                dy = mm(r.Linha, "linha", r.Codigo) - relatorio->MargemSuperior() / TwipsPorMm;
            } else if (r.Codigo == -10) {
                cabecalho->setHeight(mm(r.Linha, "linha", r.Codigo) * TwipsPorMm);
                detalhe->setHeight(mm(r.Altura, "altura", r.Codigo) * TwipsPorMm);
            }
        }
        for (const RegistroLayoutNF &r : layout) {
            const int n = r.Numero.isNull() ? 0 : r.Numero.toLong();
            if (r.Codigo < 0 || n <= 0)
                continue;
            const bool item = n >= 29 && n <= 39;
            pgx::ReportSection *secao = item ? detalhe : cabecalho;
            auto *f = qobject_cast<pgx::ReportField *>(form->controle(QStringLiteral("Campo"), n));
            if (!f)
                f = form->adiciona<pgx::ReportField>(QStringLiteral("Campo"), secao, n);
            else if (f->Container() != secao)
                f->setContainer(secao);
            f->setCaption(QString());
            f->setCampo(QString::number(n));
            QFont fonte(r.NomeFonte.isNull() ? QStringLiteral("Arial") : r.NomeFonte.toString());
            fonte.setPointSizeF(mm(r.TamanhoFonte, "tamanho de fonte", r.Codigo));
            f->setFonte(fonte);
            f->setLeft((mm(r.Coluna, "coluna", r.Codigo) + dx) * TwipsPorMm);
            f->setTop(item ? 0 : (mm(r.Linha, "linha", r.Codigo) + dy) * TwipsPorMm);
            f->setWidth(mm(r.Largura, "largura", r.Codigo) * TwipsPorMm);
            f->setHeight(mm(r.Altura, "altura", r.Codigo) * TwipsPorMm);
            f->setMostrar(!r.Visivel.isNull() && r.Visivel.toBool());
            f->setAlignment(r.Alinhamento.isNull() ? 0 : r.Alinhamento.toLong());
            f->setFormula(true);
            f->setWordWrap(f->Linhas() >= 2);
        }
    }

    void IniciarRelatorio(bool impressora, bool &cancelar) override
    {
        if (!impressora && !visualizar)
            cancelar = true;
        const int k = nota->Pagina();
        if (k < 0 || k >= int(nota->Paginas().size())) {
            cancelar = true;
            return;
        }
        const PaginaNF &p = nota->Paginas()[size_t(k)];
        atual = p.Primeiro;
        fim = p.Primeiro + p.Quantidade;
        if (!nota->Item(atual))
            cancelar = true;
    }
    void ValidarRegistro(bool &invalido, bool &) override { invalido = atual >= fim || !nota->Item(atual); }
    void ImprimiuRegistro(bool &) override
    {
        if (atual < fim)
            ++atual;
    }
    void FormulaCampo(const QString &campo, rt::Variant &valor) override
    {
        valor = ValorCampoNF(campo, nota->Grades(), atual < fim ? nota->Item(atual) : nullptr);
    }
    void Erro(std::int32_t numero) override { erros << TextoErroRelatorio(numero).texto; }
};

ImpressaoNF::ImpressaoNF() : d(std::make_unique<Dados>())
{
    pgx::FormularioCarregado lido = pgx::FormularioDeJson(QByteArray(kFormulario), true);
    d->form = std::move(lido.formulario);
    d->relatorio = d->form->relatorio();
    d->cabecalho = qobject_cast<pgx::ReportSection *>(d->form->controle(QStringLiteral("Cabecalho")));
    d->detalhe = qobject_cast<pgx::ReportSection *>(d->form->controle(QStringLiteral("Detalhe")));
    d->cabecalho->setAutoExpandir(false);
    d->relatorio->setEventos(d.get());
}

ImpressaoNF::~ImpressaoNF()
{
    if (d->relatorio)
        d->relatorio->setEventos(nullptr);
}

pgx::Formulario *ImpressaoNF::Formulario() const
{
    return d->form.get();
}

bool ImpressaoNF::Imprime(const NotaFiscal &nota, const std::vector<RegistroLayoutNF> &layout, const SaidaNF &saida,
                          QString &erro)
{
    const QString falha = QStringLiteral("Não será possível emitir a nota fiscal");
    const int geracao = geracaoLayout;
    if (d->geracaoAplicada != geracao) {
        if (layout.empty()) {
            erro = falha + QStringLiteral(": a empresa não tem layout de nota fiscal.");
            return false;
        }
        try {
            d->aplicaLayout(layout);
        } catch (const rt::Error &e) {
            d->geracaoAplicada = -1;
            erro = falha + QStringLiteral(": ") + e.description() + QLatin1Char('.');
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

} // namespace faturon
