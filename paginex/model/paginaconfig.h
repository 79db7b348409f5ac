#pragma once
// PaginaConfig: the design-time property page of a report control ("Configuração"): the
// library's name and version, the printer list ("[Default]" first, then the installed printers)
// and the button that puts the form's section bands in report order (MostraSecoes).

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace pgx {

class ReportMain;

class PaginaConfig : public QWidget {
public:
    explicit PaginaConfig(QWidget *pai = nullptr);

    // The control the page edits: selects its printer (exact name), "[Default]" when its name is
    // empty or no longer installed. Does not mark the page changed.
    void seleciona(ReportMain *relatorio);
    // Whether the user chose another entry since the last selection or apply.
    bool alterada() const { return m_alterada; }
    // Writes the choice: "" for "[Default]", else the printer's name.
    void aplica();

    QLabel *lblInfo, *lblTexto;
    QComboBox *cmbImpressoras;
    QPushButton *cmdConfig;

private:
    ReportMain *m_relatorio = nullptr;
    bool m_alterada = false;
    bool m_selecionando = false;
};

} // namespace pgx
