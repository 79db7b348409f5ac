/*
 * Builds the printer page of a report control and keeps the combo box in step with a ReportMain.
 * seleciona shows the control's printer, a user change sets the changed flag, and aplica writes
 * the choice back.
 */
#include "paginex/model/paginaconfig.h"

#include "paginex/model/reportmain.h"
#include "paginex/paginex.h"
#include "paginex/platform/printer.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pgx {

PaginaConfig::PaginaConfig(QWidget *pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(QStringLiteral("Configuração"));
    lblInfo = new QLabel(QStringLiteral("Paginex %1").arg(versao()), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setFrameShape(QFrame::Box);
    lblInfo->setAutoFillBackground(true);
    lblInfo->setStyleSheet(QStringLiteral("background:#000000;color:#00ff00;font:bold 8.25pt 'Arial'"));
    lblTexto = new QLabel(QStringLiteral("Selecione uma impressora na caixa abaixo. Escolha [Default] e será utilizada a "
                                         "impressora padrão do sistema."),
                          this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    cmbImpressoras = new QComboBox(this);
    cmbImpressoras->setObjectName(QStringLiteral("cmbImpressoras"));
    cmdConfig = new QPushButton(QStringLiteral("Organizar Seções"), this);
    cmdConfig->setObjectName(QStringLiteral("cmdConfig"));
    cmdConfig->setToolTip(QStringLiteral("Organiza as seções do relatório."));
    auto *l = new QVBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(lblInfo), static_cast<QWidget *>(lblTexto),
                       static_cast<QWidget *>(cmbImpressoras), static_cast<QWidget *>(cmdConfig)})
        l->addWidget(w);
    l->addStretch();
    resize(320, 240);   // 4800 x 3600 twips

    // The item data is -1 for "[Default]" and the printer's list index for the others; "[Default]"
    // is always entry 0.
    cmbImpressoras->addItem(QStringLiteral("[Default]"), -1);
    Printers &ps = printers();
    for (int i = 0; i < ps.count(); ++i)
        cmbImpressoras->addItem(ps.deviceName(i), i);
    // Selections made by seleciona happen while m_selecionando is set, so they never set the
    // changed flag.
    connect(cmbImpressoras, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_selecionando)
            m_alterada = true;
    });
    connect(cmdConfig, &QPushButton::clicked, this, [this] {
        if (m_relatorio)
            m_relatorio->MostraSecoes();
    });
}

void PaginaConfig::seleciona(ReportMain *relatorio)
{
    m_relatorio = relatorio;
    m_selecionando = true;
    const QString nome = relatorio ? relatorio->NomeImpressora() : QString();
    int indice = nome.isEmpty() ? -1 : cmbImpressoras->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for an unknown name, and any result not above 0 selects "[Default]".
    cmbImpressoras->setCurrentIndex(indice > 0 ? indice : 0);
    m_selecionando = false;
    m_alterada = false;
}

void PaginaConfig::aplica()
{
    if (m_relatorio)
        m_relatorio->setNomeImpressora(cmbImpressoras->currentIndex() <= 0 ? QString() : cmbImpressoras->currentText());
    m_alterada = false;
}

} // namespace pgx
