#pragma once
// frm_Opcoes: the dialog in which the user edits the preferences for saving, exporting and
// e-mailing (PreferenciasExportacao). Ok stores every value; Cancel stores nothing.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pgx {

// The quality a quality list gives back: entry 0 or an empty text 90, entry 1 100, otherwise
// the typed number (90 when it is not one), limited to 1..100.
int QualidadeDaLista(int indice, const QString &texto);

class frm_Opcoes : public QDialog {
public:
    // Loads the controls from the stored preferences, with the captions of `lingua`.
    explicit frm_Opcoes(int lingua = 0, QWidget *pai = nullptr);

    QGroupBox *fra_QPG, *fra_JPG, *fra_XLS, *fra_HTM, *fra_Email, *fra_Geral;
    QCheckBox *chk_QPGImagens, *chk_QPGUnicode, *chk_XLSImagens, *chk_HTMNoTable, *chk_HTMImagens, *chk_HTMGraficos,
        *chk_EmailConfirma, *chk_Fechar;
    QLabel *lbl_JPGQualidade, *lbl_HTMTipo, *lbl_HTMQualidade, *lbl_Padrao[2];
    QComboBox *cmb_JPGQualidade, *cmb_HTMTipo, *cmb_HTMQualidade, *cmb_Padrao[2];
    QRadioButton *opt_EmailTipo[2];
    QPushButton *cmd_Ok, *cmd_Cancela;

private:
    void carrega();
    void ok();
    int m_lingua;
};

// Shows the dialog owned by `dono` in `lingua` and waits until it is closed.
void MostraOpcoes(QWidget *dono, int lingua);

} // namespace pgx
