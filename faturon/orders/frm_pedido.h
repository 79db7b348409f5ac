#pragma once
// The order window: the program's main window. This part is its shell: the menus that reach
// the configuration and the about box, leaving the program, the close question, and the end
// sequence that unloads every other window and closes the databases.

#include <QMainWindow>

#include <functional>

class QAction;

namespace faturon {

class frm_Pedido : public QMainWindow {
    Q_OBJECT
public:
    explicit frm_Pedido(QWidget *parent = nullptr);

    // Whether an unsaved order has lines (the order entry decides; none in the shell).
    std::function<bool()> pedidoEmAndamento = [] { return false; };
    // Run from the event loop after "Banco de &Dados..." applied new settings (it unloads this
    // window).
    std::function<void()> reinicia;

    // Unloads the window without the close question (restart): the end sequence still runs.
    void descarrega();

    QAction *mnu_Sair;
    QAction *mnu_BancoDados;
    QAction *mnu_Sobre;

signals:
    // The window unloaded: every other window and the databases are closed.
    void descarregado();

protected:
    void closeEvent(QCloseEvent *event) override;
    // F1 opens the help, as in the configuration dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void bancoDeDados();
    void encerra();
    bool m_semPergunta = false;
    bool m_encerrado = false;
};

} // namespace faturon
