/*
 * Runs the print setup dialog. The caller fills its public properties, carrega copies them into
 * the controls, atualizaImpressora refills paper, bin, orientation, quality and colour from the
 * printer chosen in the list, and ok writes the controls back into the properties. exec takes a
 * fresh reading of the print system and loads the controls before the dialog is shown.
 * DialogoImpressora maps an AjustesImpressao onto the properties and runs the dialog. On Ok it
 * copies the results back, and on either outcome it makes the report's printer current again
 * through SetMainPrinter.
 */
#include "paginex/preview/frm_configurar.h"

#include "paginex/platform/printer.h"
#include "paginex/engine/saidaimpressao.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/traducaoqt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pgx {

int NormalizaCopias(const QString &texto, int maximo)
{
    bool ok = false;
    // Surrounding spaces are ignored. "abc", "0" and "-3" all become 1; "12" with a maximum of 10
    // becomes 10; a maximum of 0 sets no limit.
    int n = texto.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        n = 1;
    if (maximo > 0 && n > maximo)
        n = maximo;
    return n;
}

Resolucoes ResolucoesDe(QList<QSize> lista, int qualidadeAtual)
{
    Resolucoes r;
    // Sorting by width, then height, makes the first and last entries the lowest and highest
    // horizontal resolutions.
    std::sort(lista.begin(), lista.end(), [](QSize a, QSize b) {
        return a.width() != b.width() ? a.width() < b.width() : a.height() < b.height();
    });
    r.quantas = int(lista.size());
    if (lista.isEmpty()) {
        // With no list, all three take the printer's current quality and quantas stays 0, which
        // makes the custom dpi read as 0 in atualizaImpressora and ok.
        r.baixa = r.media = r.alta = qualidadeAtual;
        return r;
    }
    r.baixa = lista.first().width();
    r.alta = lista.last().width();
    // With three or more entries, the middle one is used (widths 300, 600, 1200 give 600). With
    // one or two, the halfway value is used (300 and 600 give 450; a single entry gives the same
    // value three times).
    r.media = lista.size() >= 3 ? lista[lista.size() / 2].width() : r.baixa + (r.alta - r.baixa) / 2;
    return r;
}

frm_Configurar::frm_Configurar(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frm_Configurar"));
    auto *grade = new QGridLayout(this);
    lbl_Impressora = new QLabel(this);
    cmb_Printers = new QComboBox(this);
    lbl_Papel = new QLabel(this);
    cmb_PrinterPapers = new QComboBox(this);
    lbl_Origem = new QLabel(this);
    cmb_PrinterBins = new QComboBox(this);
    grade->addWidget(lbl_Impressora, 0, 0);
    grade->addWidget(cmb_Printers, 0, 1, 1, 3);
    grade->addWidget(lbl_Papel, 1, 0);
    grade->addWidget(cmb_PrinterPapers, 1, 1);
    grade->addWidget(lbl_Origem, 1, 2);
    grade->addWidget(cmb_PrinterBins, 1, 3);

    fra_Paginas = new QGroupBox(this);
    auto *gp = new QGridLayout(fra_Paginas);
    // Index 1 is the from–to range and 3 the current page; carrega and ok treat 0 and 2 alike as
    // "no range".
    for (auto &o : opt_Pagina)
        o = new QRadioButton(fra_Paginas);
    txt_PaginaDe = new QLineEdit(fra_Paginas);
    txt_PaginaAte = new QLineEdit(fra_Paginas);
    txt_Selecao = new QLineEdit(fra_Paginas);
    lbl_To = new QLabel(fra_Paginas);
    chk_Par = new QCheckBox(fra_Paginas);
    chk_Impar = new QCheckBox(fra_Paginas);
    gp->addWidget(opt_Pagina[0], 0, 0);
    gp->addWidget(opt_Pagina[3], 0, 1, 1, 3);
    gp->addWidget(opt_Pagina[1], 1, 0);
    gp->addWidget(txt_PaginaDe, 1, 1);
    gp->addWidget(lbl_To, 1, 2);
    gp->addWidget(txt_PaginaAte, 1, 3);
    gp->addWidget(opt_Pagina[2], 2, 0);
    gp->addWidget(txt_Selecao, 2, 1, 1, 3);
    gp->addWidget(chk_Par, 3, 0);
    gp->addWidget(chk_Impar, 3, 1);
    grade->addWidget(fra_Paginas, 2, 0, 1, 2);

    auto *copias = new QHBoxLayout;
    lbl_Copias = new QLabel(this);
    txt_Copias = new QLineEdit(this);
    txt_Copias->setMaximumWidth(60);
    copias->addWidget(lbl_Copias);
    copias->addWidget(txt_Copias);
    copias->addStretch();
    grade->addLayout(copias, 3, 0, 1, 2);

    // Builds a group box with n stacked radio buttons and returns its layout, so the caller can
    // append more controls, as the quality group does.
    const auto grupo = [this](QGroupBox *&g, QRadioButton **opcoes, int n) {
        g = new QGroupBox(this);
        auto *v = new QVBoxLayout(g);
        for (int i = 0; i < n; ++i) {
            opcoes[i] = new QRadioButton(g);
            v->addWidget(opcoes[i]);
        }
        return v;
    };
    grupo(fra_Cores, opt_Cor, 2);
    grupo(fra_Orientacao, opt_Orientacao, 2);
    auto *vq = grupo(fra_Qualidade, opt_Qualidade, 4);
    auto *dpi = new QHBoxLayout;
    txt_Dpi = new QLineEdit(fra_Qualidade);
    txt_Dpi->setReadOnly(true);
    txt_Dpi->setMaximumWidth(60);
    dpi->addWidget(txt_Dpi);
    dpi->addWidget(new QLabel(QStringLiteral("dpi"), fra_Qualidade));
    vq->addLayout(dpi);
    grade->addWidget(fra_Cores, 2, 2);
    grade->addWidget(fra_Orientacao, 2, 3);
    grade->addWidget(fra_Qualidade, 3, 2, 2, 2);

    auto *botoes = new QHBoxLayout;
    cmd_Ok = new QPushButton(QStringLiteral("Ok"), this);
    cmd_Ok->setDefault(true);
    cmd_Cancela = new QPushButton(this);
    botoes->addStretch();
    botoes->addWidget(cmd_Ok);
    botoes->addWidget(cmd_Cancela);
    grade->addLayout(botoes, 5, 0, 1, 4);

    // At least one of even and odd stays checked.
    connect(chk_Par, &QCheckBox::toggled, this, [this](bool on) { if (!on && !chk_Impar->isChecked()) chk_Impar->setChecked(true); });
    connect(chk_Impar, &QCheckBox::toggled, this, [this](bool on) { if (!on && !chk_Par->isChecked()) chk_Par->setChecked(true); });
    // Typing in either range field selects the range option.
    connect(txt_PaginaDe, &QLineEdit::textEdited, this, [this] { opt_Pagina[1]->setChecked(true); });
    connect(txt_PaginaAte, &QLineEdit::textEdited, this, [this] { opt_Pagina[1]->setChecked(true); });
    connect(txt_Copias, &QLineEdit::editingFinished, this,
            [this] { txt_Copias->setText(QString::number(NormalizaCopias(txt_Copias->text(), MaxCopies))); });
    // carrega clears and refills this list, which fires this signal. The flag keeps those
    // intermediate changes from querying printers, and carrega then calls atualizaImpressora once
    // itself.
    connect(cmb_Printers, &QComboBox::currentIndexChanged, this, [this] { if (m_carregado) atualizaImpressora(); });
    connect(cmd_Ok, &QPushButton::clicked, this, [this] { ok(); });
    // Cancel leaves every property as the caller set it, apart from DeviceName and DevicePort,
    // which atualizaImpressora may already have changed.
    connect(cmd_Cancela, &QPushButton::clicked, this, [this] { ResultOk = false; reject(); });
}

void frm_Configurar::captions()
{
    const int l = LinguaInterface;
    setWindowTitle(Texto(2100, l));
    lbl_Impressora->setText(Texto(2120, l));
    lbl_Papel->setText(Texto(2190, l));
    lbl_Origem->setText(Texto(2200, l));
    fra_Paginas->setTitle(Texto(2110, l));
    lbl_Copias->setText(Texto(2140, l));
    opt_Pagina[0]->setText(Texto(2180, l));
    lbl_To->setText(Texto(2130, l));
    opt_Pagina[1]->setText(Texto(2220, l));
    opt_Pagina[2]->setText(Texto(2210, l));
    opt_Pagina[3]->setText(Texto(2490, l));
    chk_Par->setText(Texto(2360, l));
    chk_Impar->setText(Texto(2370, l));
    fra_Cores->setTitle(Texto(2230, l));
    opt_Cor[0]->setText(Texto(2240, l));
    opt_Cor[1]->setText(Texto(2250, l));
    fra_Orientacao->setTitle(Texto(2260, l));
    opt_Orientacao[0]->setText(Texto(2270, l));
    opt_Orientacao[1]->setText(Texto(2280, l));
    fra_Qualidade->setTitle(Texto(2290, l));
    opt_Qualidade[0]->setText(Texto(2300, l));
    opt_Qualidade[1]->setText(Texto(2310, l));
    opt_Qualidade[2]->setText(Texto(2320, l));
    opt_Qualidade[3]->setText(Texto(2330, l));
    cmd_Cancela->setText(Texto(2060, l));
}

void frm_Configurar::carrega()
{
    m_carregado = false;
    captions();
    // From 0 or 1 with To 0 means all pages. From = To = Page ≠ 0 means the current page (5, 5,
    // Page 5). Anything else fills the range: From 2, To 0 shows "2" and an empty "to" field.
    if ((PageFrom == 0 || PageFrom == 1) && PageTo == 0) {
        opt_Pagina[0]->setChecked(true);
    } else if (PageFrom == PageTo && PageTo == Page && Page != 0) {
        opt_Pagina[3]->setChecked(true);
    } else {
        opt_Pagina[1]->setChecked(true);
        txt_PaginaDe->setText(PageFrom ? QString::number(PageFrom) : QString());
        txt_PaginaAte->setText(PageTo ? QString::number(PageTo) : QString());
    }
    // Selection is never offered; the current page is offered only when a page is shown.
    opt_Pagina[2]->setEnabled(false);
    txt_Selecao->setEnabled(false);
    opt_Pagina[3]->setEnabled(Page > 0);
    fra_Paginas->setEnabled(PageSelection);
    chk_Par->setChecked(true);
    chk_Impar->setChecked(true);
    // ok encodes 2 × odd + even, so 1 means even only, 2 odd only and 3 both; this reverses that
    // encoding.
    if (NumeracaoPaginas == 1)
        chk_Impar->setChecked(false);
    else if (NumeracaoPaginas == 2)
        chk_Par->setChecked(false);
    txt_Copias->setText(QString::number(NormalizaCopias(QString::number(Copies), MaxCopies)));

    Printers &ps = printers();
    cmb_Printers->clear();
    for (int i = 0; i < ps.count(); ++i)
        cmb_Printers->addItem(ps.deviceName(i));
    // An empty DeviceName targets the current printer. MatchFixedString compares without case. A
    // name that is not found falls back to the first printer; an empty list leaves index -1.
    const QString alvo = DeviceName.isEmpty() && ps.current() ? ps.current()->deviceName() : DeviceName;
    int indice = cmb_Printers->findText(alvo, Qt::MatchFixedString);
    if (indice < 0 && cmb_Printers->count() > 0)
        indice = 0;
    cmb_Printers->setCurrentIndex(indice);
    m_carregado = true;
    atualizaImpressora();
}

int frm_Configurar::exec()
{
    // The dialog shows the print system as it is now, and asks it once while it is open.
    const PrinterSnapshot leitura(PrinterSnapshot::Reading::Fresh);
    carrega();
    return QDialog::exec();
}

void frm_Configurar::atualizaImpressora()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Printers &ps = printers();
    // Fallbacks used when the printer gives no valid defaults. ok compares the chosen values with
    // these "current" values to decide what to store.
    m_corAtual = 2, m_origemAtual = 7, m_qualidadeAtual = -2, m_papelAtual = 1;
    cmb_PrinterPapers->clear();
    cmb_PrinterBins->clear();
    const int indice = ps.find(cmb_Printers->currentText());
    // Selecting a printer makes it current in the printer facility, which is why DialogoImpressora
    // restores the report's printer afterwards.
    Printer *p = indice >= 0 && ps.select(indice) ? ps.current() : nullptr;
    bool paisagem = false;
    QList<QSize> resolucoes;
    if (p) {
        // DeviceName follows the list as it changes, so after Ok it holds the last printer chosen.
        // If no printer is found, it keeps its old value.
        DeviceName = p->deviceName();
        DevicePort = p->port();
        const PrinterDefaults d = p->defaults();
        if (d.valid)
            m_corAtual = d.colorMode, m_origemAtual = d.paperBin, m_qualidadeAtual = d.printQuality, m_papelAtual = d.paperSize;
        paisagem = p->supportsLandscape();
        for (const PrinterChoice &c : p->papers())
            cmb_PrinterPapers->addItem(c.name, c.code);
        for (const PrinterChoice &c : p->bins())
            cmb_PrinterBins->addItem(c.name, c.code);
        resolucoes = p->resolutions();
    }
    opt_Orientacao[1]->setEnabled(paisagem);
    // Landscape is checked when the printer supports it and Orientation is anything but 1;
    // otherwise portrait is checked.
    opt_Orientacao[paisagem && Orientation != 1 ? 1 : 0]->setChecked(true);
    // A code missing from the list makes findData return -1, leaving nothing selected; ok then
    // keeps PaperSize unchanged. A PaperBin of 7 follows the printer's own bin.
    cmb_PrinterPapers->setCurrentIndex(cmb_PrinterPapers->findData(UseDefaultPaper ? m_papelAtual : PaperSize));
    cmb_PrinterBins->setCurrentIndex(cmb_PrinterBins->findData(PaperBin == 7 ? m_origemAtual : PaperBin));

    m_res = ResolucoesDe(resolucoes, m_qualidadeAtual);
    const int q = PrintQuality != 0 ? PrintQuality : m_qualidadeAtual;
    // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is switched off
    // while all four buttons are cleared.
    for (auto *o : opt_Qualidade) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    txt_Dpi->clear();
    int marcada = -1;
    // PrintQuality 0 uses the printer's quality. -4, -3 and -1/-2 pick buttons 0–2. A positive dpi
    // is matched to high, middle or low; any other dpi goes to button 3. With 300/600/1200, 600
    // picks button 1, 720 shows 720, and 2400 shows 1200.
    if (q == -4) marcada = 0;
    else if (q == -3) marcada = 1;
    else if (q == -1 || q == -2) marcada = 2;
    else if (q > 0) {
        marcada = q == m_res.alta ? 0 : q == m_res.media ? 1 : q == m_res.baixa ? 2 : 3;
        if (marcada == 3)
            txt_Dpi->setText(QString::number(m_res.quantas ? std::clamp(q, m_res.baixa, m_res.alta) : 0));
    }
    if (marcada >= 0)
        opt_Qualidade[marcada]->setChecked(true);
    static constexpr int classes[] = {-4, -3, -1};
    // ok stores PrintQuality only when the chosen value differs from this one. So a stored 1200
    // shown as "high" stays 1200, not -4, when the user leaves the choice alone.
    m_qualidadeInicial = marcada >= 0 && marcada < 3 ? classes[marcada] : 0;

    const int cor = ColorMode != 0 ? ColorMode : m_corAtual;
    for (auto *o : opt_Cor) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    // A colour mode other than 1 or 2 leaves both buttons unchecked.
    if (cor == 1 || cor == 2)
        opt_Cor[cor - 1]->setChecked(true);
    QApplication::restoreOverrideCursor();
}

void frm_Configurar::ok()
{
    // With neither colour button checked the result is 0. ColorMode is written only when it
    // differs from the printer's current colour, so matching the printer keeps the stored value.
    const int cor = opt_Cor[0]->isChecked() ? 1 : opt_Cor[1]->isChecked() ? 2 : 0;
    if (cor != m_corAtual)
        ColorMode = cor;
    Orientation = opt_Orientacao[1]->isChecked() ? 2 : 1;
    int q = 0;
    if (opt_Qualidade[3]->isChecked())
        q = m_res.quantas ? std::clamp(txt_Dpi->text().toInt(), m_res.baixa, m_res.alta) : 0;
    else if (opt_Qualidade[0]->isChecked()) q = -4;
    else if (opt_Qualidade[1]->isChecked()) q = -3;
    else if (opt_Qualidade[2]->isChecked()) q = -1;
    if (q != m_qualidadeInicial)
        PrintQuality = q;
    if (cmb_PrinterPapers->currentIndex() >= 0) {
        PaperSize = cmb_PrinterPapers->currentData().toInt();
        // Choosing any paper other than the printer's current one stops following the printer's
        // paper.
        if (PaperSize != m_papelAtual && UseDefaultPaper)
            UseDefaultPaper = false;
    }
    // Written only when it differs from the printer's bin, so a PaperBin of 7 keeps following the
    // printer.
    if (cmb_PrinterBins->currentIndex() >= 0 && cmb_PrinterBins->currentData().toInt() != m_origemAtual)
        PaperBin = cmb_PrinterBins->currentData().toInt();
    // All pages and selection give 0/0. A range takes the typed numbers, with unreadable text read
    // as 0. The current page copies Page into both fields, and Page -1 tells the caller that this
    // option was chosen.
    if (opt_Pagina[0]->isChecked() || opt_Pagina[2]->isChecked()) {
        PageFrom = PageTo = 0;
    } else if (opt_Pagina[1]->isChecked()) {
        PageFrom = txt_PaginaDe->text().toInt();
        PageTo = txt_PaginaAte->text().toInt();
    } else {
        PageFrom = PageTo = Page;
        Page = -1;
    }
    NumeracaoPaginas = 2 * (chk_Impar->isChecked() ? 1 : 0) + (chk_Par->isChecked() ? 1 : 0);
    Copies = NormalizaCopias(txt_Copias->text(), MaxCopies);
    ResultOk = true;
    accept();
}

bool DialogoImpressora(AjustesImpressao &a, QWidget *dono, qint32 &paginaAtual, bool *alterouPapel)
{
    // Kept for the whole dialog, in the report's interface language.
    const TraducaoQt traducao(a.LinguaInterface);
    frm_Configurar d(dono);
    d.LinguaInterface = a.LinguaInterface;
    d.PageFrom = a.PaginaDe;
    d.PageTo = a.PaginaAte;
    d.Page = paginaAtual;
    d.Copies = a.Copias;
    d.MaxCopies = a.LimiteCopias;
    d.DeviceName = a.NomeImpressora;
    d.Orientation = a.Orientacao;
    d.ColorMode = a.Cores;
    d.PaperBin = a.OrigemPapel;
    d.PaperSize = a.Pagina;
    d.UseDefaultPaper = a.UsarPapelAtual;
    d.PrintQuality = a.Resolucao;
    d.NumeracaoPaginas = a.Paridade;
    Printers &ps = printers();
    // Read before exec, because the dialog changes which printer is current.
    const QString atual = ps.current() ? ps.current()->deviceName() : QString();
    const bool seguiaPadrao = a.NomeImpressora.isEmpty();
    d.exec();
    if (!d.ResultOk) {
        // The dialog made each printer it showed current; put the report's back.
        SetMainPrinter(a);
        return false;
    }
    const QString escolhida = d.DeviceName;
    // The chosen printer is compared without case against the report's printer, or against the
    // printer that was current before exec if the report followed the default.
    if (alterouPapel)
        *alterouPapel = escolhida.compare(seguiaPadrao ? atual : a.NomeImpressora, Qt::CaseInsensitive) != 0
                        || d.Orientation != a.Orientacao || d.PaperSize != a.Pagina;
    // A From of 0 becomes 1.
    a.PaginaDe = d.PageFrom == 0 ? 1 : d.PageFrom;
    a.PaginaAte = d.PageTo;
    paginaAtual = d.Page;
    // The limit is applied again here, with 0 meaning no limit.
    a.Copias = a.LimiteCopias > 0 ? std::min(d.Copies, a.LimiteCopias) : d.Copies;
    a.Orientacao = d.Orientation;
    a.Cores = d.ColorMode;
    a.OrigemPapel = d.PaperBin;
    a.UsarPapelAtual = d.UseDefaultPaper;
    a.Pagina = d.PaperSize;
    // Leaving the default printer selected keeps the report on the default printer.
    if (!(seguiaPadrao && escolhida == atual))
        a.NomeImpressora = escolhida;
    a.Resolucao = d.PrintQuality;
    a.Paridade = d.NumeracaoPaginas;
    SetMainPrinter(a);
    return true;
}

} // namespace pgx
