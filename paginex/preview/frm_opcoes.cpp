/*
 * Builds the dialog for export, save and e-mail preferences and loads its controls from
 * PreferenciasExportacao::Le. On Ok, ok reads the stored preferences again, overwrites each shown
 * field from the controls, writes them with Grava and closes; Cancel only rejects. Two local
 * helpers fill the quality lists and the file-type lists. QualidadeDaLista turns a quality list's
 * state back into a number. MostraOpcoes runs the dialog and waits until it is closed.
 */
#include "paginex/preview/frm_opcoes.h"

#include "paginex/export/preferencias.h"
#include "paginex/platform/textos.h"
#include "paginex/platform/utilitarios.h"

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

namespace pgx {

namespace {

template <typename T>
T *Novo(QWidget *pai, const char *nome)
{
    // Each widget is parented, so Qt deletes it with the dialog; the object name lets it be found
    // by name.
    T *w = new T(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Entry 0 "Normal" (90), entry 1 "Alta" (100), any other stored value a third entry.
void PreencheQualidade(QComboBox *c, int qualidade, int lingua)
{
    // The list is editable so that a typed number is accepted. Any stored value other than 90 or
    // 100 becomes a selected third entry: 75 shows "75".
    c->setEditable(true);
    c->addItem(Texto(2310, lingua));
    c->addItem(Texto(2300, lingua));
    if (qualidade == 90) {
        c->setCurrentIndex(0);
    } else if (qualidade == 100) {
        c->setCurrentIndex(1);
    } else {
        c->addItem(QString::number(qualidade));
        c->setCurrentIndex(2);
    }
}

// The file types of the language's file filter: description shown, type ("qpg") as data.
void PreencheTipos(QComboBox *c, const QString &atual, int lingua)
{
    // Each ':'-separated entry is "description|pattern". The type is the three characters starting
    // at index 2 of the pattern, in lower case: "Report|*.QPG" yields "qpg". A stored type that is
    // not in the list selects entry 0.
    const QStringList entradas = Texto(2000, lingua).split(u':');
    int escolhido = 0;
    for (const QString &e : entradas) {
        const QString tipo = e.section(u'|', 1).mid(2, 3).toLower();
        if (tipo == atual)
            escolhido = c->count();
        c->addItem(e.section(u'|', 0, 0), tipo);
    }
    c->setCurrentIndex(escolhido);
}

} // namespace

int QualidadeDaLista(int indice, const QString &texto)
{
    // Entry 1 wins before the text is looked at. A blank text means 90. A number is bounded by
    // QualidadeLimitada, and unreadable text falls back to 90 before that bound is applied.
    if (indice == 1)
        return 100;
    if (indice == 0 || texto.trimmed().isEmpty())
        return 90;
    bool ok = false;
    const int n = NumeroDoTexto(texto, &ok);
    return QualidadeLimitada(ok ? n : 90);
}

frm_Opcoes::frm_Opcoes(int lingua, QWidget *pai) : QDialog(pai), m_lingua(lingua)
{
    setObjectName(QStringLiteral("frm_Opcoes"));
    setWindowTitle(Texto(2420, lingua));
    setModal(true);

    fra_QPG = Novo<QGroupBox>(this, "fra_QPG");
    fra_QPG->setTitle(QStringLiteral("QPG"));
    chk_QPGImagens = Novo<QCheckBox>(fra_QPG, "chk_QPGImagens");
    chk_QPGUnicode = Novo<QCheckBox>(fra_QPG, "chk_QPGUnicode");
    chk_QPGUnicode->setText(QStringLiteral("Unicode"));
    auto *lq = new QVBoxLayout(fra_QPG);
    lq->addWidget(chk_QPGImagens);
    lq->addWidget(chk_QPGUnicode);

    fra_JPG = Novo<QGroupBox>(this, "fra_JPG");
    fra_JPG->setTitle(QStringLiteral("JPEG"));
    lbl_JPGQualidade = Novo<QLabel>(fra_JPG, "lbl_JPGQualidade");
    cmb_JPGQualidade = Novo<QComboBox>(fra_JPG, "cmb_JPGQualidade");
    auto *lj = new QHBoxLayout(fra_JPG);
    lj->addWidget(lbl_JPGQualidade);
    lj->addWidget(cmb_JPGQualidade, 1);

    fra_XLS = Novo<QGroupBox>(this, "fra_XLS");
    fra_XLS->setTitle(QStringLiteral("XLS"));
    chk_XLSImagens = Novo<QCheckBox>(fra_XLS, "chk_XLSImagens");
    (new QVBoxLayout(fra_XLS))->addWidget(chk_XLSImagens);

    fra_HTM = Novo<QGroupBox>(this, "fra_HTM");
    fra_HTM->setTitle(QStringLiteral("HTML"));
    lbl_HTMTipo = Novo<QLabel>(fra_HTM, "lbl_HTMTipo");
    cmb_HTMTipo = Novo<QComboBox>(fra_HTM, "cmb_HTMTipo");
    cmb_HTMTipo->addItem(QStringLiteral("HTML 3.2 Final - CSS 2"));
    cmb_HTMTipo->addItem(QStringLiteral("HTML 4.01 Transitional - CSS 2"));
    chk_HTMNoTable = Novo<QCheckBox>(fra_HTM, "chk_HTMNoTable");
    chk_HTMNoTable->setText(QStringLiteral("Table Free"));
    chk_HTMImagens = Novo<QCheckBox>(fra_HTM, "chk_HTMImagens");
    chk_HTMGraficos = Novo<QCheckBox>(fra_HTM, "chk_HTMGraficos");
    lbl_HTMQualidade = Novo<QLabel>(fra_HTM, "lbl_HTMQualidade");
    cmb_HTMQualidade = Novo<QComboBox>(fra_HTM, "cmb_HTMQualidade");
    auto *lh = new QGridLayout(fra_HTM);
    lh->addWidget(lbl_HTMTipo, 0, 0);
    lh->addWidget(cmb_HTMTipo, 0, 1);
    lh->addWidget(chk_HTMNoTable, 1, 0, 1, 2);
    lh->addWidget(chk_HTMImagens, 2, 0, 1, 2);
    lh->addWidget(chk_HTMGraficos, 3, 0, 1, 2);
    lh->addWidget(lbl_HTMQualidade, 4, 0);
    lh->addWidget(cmb_HTMQualidade, 4, 1);

    fra_Email = Novo<QGroupBox>(this, "fra_Email");
    fra_Email->setTitle(QStringLiteral("e-Mail"));
    opt_EmailTipo[0] = Novo<QRadioButton>(fra_Email, "opt_EmailTipo0");
    opt_EmailTipo[0]->setText(QStringLiteral("MS Outlook Express"));
    opt_EmailTipo[1] = Novo<QRadioButton>(fra_Email, "opt_EmailTipo1");
    opt_EmailTipo[1]->setText(QStringLiteral("MS Outlook"));
    chk_EmailConfirma = Novo<QCheckBox>(fra_Email, "chk_EmailConfirma");
    auto *le = new QVBoxLayout(fra_Email);
    le->addWidget(opt_EmailTipo[0]);
    le->addWidget(opt_EmailTipo[1]);
    le->addWidget(chk_EmailConfirma);

    fra_Geral = Novo<QGroupBox>(this, "fra_Geral");
    chk_Fechar = Novo<QCheckBox>(fra_Geral, "chk_Fechar");
    auto *lg = new QGridLayout(fra_Geral);
    lg->addWidget(chk_Fechar, 0, 0, 1, 2);
    for (int i = 0; i < 2; ++i) {
        // Index 0 holds the default save type and index 1 the e-mail attachment type. The buddy
        // lets a label's mnemonic focus its list.
        lbl_Padrao[i] = Novo<QLabel>(fra_Geral, i ? "lbl_Padrao1" : "lbl_Padrao0");
        cmb_Padrao[i] = Novo<QComboBox>(fra_Geral, i ? "cmb_Padrao1" : "cmb_Padrao0");
        lbl_Padrao[i]->setBuddy(cmb_Padrao[i]);
        lg->addWidget(lbl_Padrao[i], i + 1, 0);
        lg->addWidget(cmb_Padrao[i], i + 1, 1);
    }

    cmd_Ok = Novo<QPushButton>(this, "cmd_Ok");
    cmd_Ok->setText(QStringLiteral("Ok"));
    cmd_Ok->setDefault(true);
    cmd_Cancela = Novo<QPushButton>(this, "cmd_Cancela");
    connect(cmd_Ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmd_Cancela, &QPushButton::clicked, this, &QDialog::reject);

    auto *grade = new QGridLayout(this);
    grade->addWidget(fra_QPG, 0, 0);
    grade->addWidget(fra_JPG, 1, 0);
    grade->addWidget(fra_XLS, 2, 0);
    grade->addWidget(fra_Email, 3, 0);
    grade->addWidget(fra_HTM, 0, 1, 3, 1);
    grade->addWidget(fra_Geral, 3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmd_Ok);
    botoes->addWidget(cmd_Cancela);
    grade->addLayout(botoes, 4, 0, 1, 2);

    // Captions of the interface language; the others are names and stay as they are.
    for (QCheckBox *c : {chk_QPGImagens, chk_XLSImagens, chk_HTMImagens})
        c->setText(Texto(2390, lingua));
    lbl_Padrao[0]->setText(Texto(2380, lingua));
    lbl_Padrao[1]->setText(Texto(2450, lingua));
    lbl_HTMTipo->setText(Texto(2430, lingua));
    lbl_JPGQualidade->setText(Texto(2410, lingua));
    lbl_HTMQualidade->setText(Texto(2410, lingua));
    chk_HTMGraficos->setText(Texto(2400, lingua));
    chk_EmailConfirma->setText(Texto(2460, lingua));
    fra_Geral->setTitle(Texto(2480, lingua));
    cmd_Cancela->setText(Texto(2060, lingua));
    chk_Fechar->setText(Texto(2350, lingua));
    // Called once, and last: the fill helpers append items, so a second call would duplicate the
    // entries.
    carrega();
}

void frm_Opcoes::carrega()
{
    const PreferenciasExportacao p = PreferenciasExportacao::Le();
    chk_QPGImagens->setChecked(p.qpgImagens);
    chk_QPGUnicode->setChecked(p.qpgUnicode);
    chk_XLSImagens->setChecked(p.xlsImagens);
    chk_HTMNoTable->setChecked(p.htmlSemTabela);
    chk_HTMImagens->setChecked(p.htmlImagens);
    chk_HTMGraficos->setChecked(p.htmlGraficos);
    chk_EmailConfirma->setChecked(p.emailConfirma);
    chk_Fechar->setChecked(p.fecharAposImprimir);
    // "MSO" selects the second client; any other stored value selects the first.
    opt_EmailTipo[p.emailCliente == u"MSO" ? 1 : 0]->setChecked(true);
    cmb_HTMTipo->setCurrentIndex(p.htmlTipo);
    PreencheTipos(cmb_Padrao[0], p.tipoPadrao, m_lingua);
    PreencheTipos(cmb_Padrao[1], p.emailTipo, m_lingua);
    PreencheQualidade(cmb_JPGQualidade, p.jpegQualidade, m_lingua);
    PreencheQualidade(cmb_HTMQualidade, p.htmlQualidade, m_lingua);
}

void frm_Opcoes::ok()
{
    // Starting from the stored values keeps any field that this dialog does not set.
    PreferenciasExportacao p = PreferenciasExportacao::Le();
    p.qpgImagens = chk_QPGImagens->isChecked();
    p.qpgUnicode = chk_QPGUnicode->isChecked();
    p.xlsImagens = chk_XLSImagens->isChecked();
    p.htmlSemTabela = chk_HTMNoTable->isChecked();
    p.htmlImagens = chk_HTMImagens->isChecked();
    p.htmlGraficos = chk_HTMGraficos->isChecked();
    p.emailConfirma = chk_EmailConfirma->isChecked();
    p.fecharAposImprimir = chk_Fechar->isChecked();
    p.emailCliente = opt_EmailTipo[1]->isChecked() ? QStringLiteral("MSO") : QStringLiteral("MSOE");
    // With no HTML type selected, the index -1 is stored as 0.
    p.htmlTipo = std::max(0, cmb_HTMTipo->currentIndex());
    // A typed text that matches an entry's caption counts as that entry.
    const auto qualidade = [](QComboBox *c) {
        // Typing the caption of entry 1 gives 100. Typing "80" finds no entry, so the text is
        // parsed. A third, "other" entry is also passed as -1, so its text is parsed too.
        const int i = c->findText(c->currentText());
        return QualidadeDaLista(i >= 0 && i < 2 ? i : -1, c->currentText());
    };
    p.jpegQualidade = qualidade(cmb_JPGQualidade);
    p.htmlQualidade = qualidade(cmb_HTMQualidade);
    const auto tipo = [](QComboBox *c) {
        const QString t = c->currentData().toString();
        // An empty value, for example when nothing is selected, is stored as "qpg".
        return t.isEmpty() ? QStringLiteral("qpg") : t;
    };
    p.tipoPadrao = tipo(cmb_Padrao[0]);
    p.emailTipo = tipo(cmb_Padrao[1]);
    // Grava writes the preferences and then the dialog closes as accepted.
    p.Grava();
    accept();
}

void MostraOpcoes(QWidget *dono, int lingua)
{
    // The dialog lives on the stack, and exec blocks until it is closed.
    frm_Opcoes d(lingua, dono);
    d.exec();
}

} // namespace pgx
