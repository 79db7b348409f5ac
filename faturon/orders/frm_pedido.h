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
    // Called by "Banco de &Dados..." when the dialog applied new settings.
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

private:
    void bancoDeDados();
    void encerra();
    bool m_semPergunta = false;
    bool m_encerrado = false;
};

// Runs the program with windows: the start-up with the splash window, then the event loop
// until the order window closes. Needs a QApplication. Returns the exit status.
int ExecutaProgramaJanelas();

} // namespace faturon
