#pragma once
// frm_Configurar: the print setup dialog (printer, paper size and source, page range, even/odd
// pages, copies, colour, orientation, resolution), filled from the printer facility. The
// caller sets the properties, runs `exec()` and reads them back when `ResultOk` is true.

#include <QDialog>
#include <QList>
#include <QSize>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pgx {

// Copies as the dialog keeps them: the number, 1 when 0 or unreadable, at most `maximo` when
// `maximo` > 0.
int NormalizaCopias(const QString &texto, int maximo);

// Lowest, middle and highest horizontal resolution of a printer's (x, y) list.
struct Resolucoes {
    int baixa = 0, media = 0, alta = 0, quantas = 0;
};
Resolucoes ResolucoesDe(QList<QSize> lista, int qualidadeAtual);

struct AjustesImpressao;

class frm_Configurar : public QDialog {
public:
    explicit frm_Configurar(QWidget *pai = nullptr);

    // Properties, set before showing and read after Ok.
    QString DeviceName, DevicePort;
    int PaperSize = 9, PaperBin = 7, ColorMode = 0, PrintQuality = 0, Orientation = 1;
    qint32 PageFrom = 0, PageTo = 0, Page = 0;
    int Copies = 1, MaxCopies = 0;
    bool UseDefaultPaper = false;
    int NumeracaoPaginas = 3;
    bool PageSelection = true;
    int LinguaInterface = 0;
    bool ResultOk = false;

    // Fills the controls from the properties (the caller's Load); exec() does it too.
    void carrega();
    int exec() override;

    QComboBox *cmb_Printers, *cmb_PrinterPapers, *cmb_PrinterBins;
    QGroupBox *fra_Paginas, *fra_Cores, *fra_Orientacao, *fra_Qualidade;
    QRadioButton *opt_Pagina[4];
    QLineEdit *txt_PaginaDe, *txt_PaginaAte, *txt_Selecao, *txt_Copias, *txt_Dpi;
    QLabel *lbl_To, *lbl_Copias, *lbl_Impressora, *lbl_Papel, *lbl_Origem;
    QCheckBox *chk_Par, *chk_Impar;
    QRadioButton *opt_Cor[2], *opt_Orientacao[2], *opt_Qualidade[4];
    QPushButton *cmd_Ok, *cmd_Cancela;

private:
    void captions();
    void atualizaImpressora();
    void ok();

    bool m_carregado = false;
    int m_corAtual = 2, m_origemAtual = 7, m_qualidadeAtual = -2, m_papelAtual = 1;
    int m_qualidadeInicial = 0;
    Resolucoes m_res;
};

// The print setup for a report: fills the dialog from `a`, shows it (owned by `dono`) and, on Ok,
// copies the choices back, makes the chosen printer current and returns true. `paginaAtual` is
// the preview's page (0 = none), returned as -1 when "current page" was chosen. `alterouPapel`
// tells whether printer, orientation or paper changed (the report must be laid out again).
// A report that followed the default printer keeps following it when the user left the printer
// as it was.
bool DialogoImpressora(AjustesImpressao &a, QWidget *dono, qint32 &paginaAtual, bool *alterouPapel = nullptr);

} // namespace pgx
