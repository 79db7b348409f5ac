/*
 * Supplies the windows behind the start-up sequence (AnfitriaoInicio) and runs the program with
 * them. Main and Reinicia call the overrides to write to the splash, run the configuration dialog
 * and open or unload the order window. ExecutaProgramaJanelas runs Main once and then enters the
 * event loop. The order window's `reinicia` callback runs the sequence again on the same host,
 * with `m_reiniciar` set so that the unload it causes does not quit. The loop ends with 0 when the
 * order window unloads outside a restart, or with 1 when a restart does not reopen it.
 */
#include "faturon/app/programajanelas.h"

#include "faturon/app/menuscadastros.h"
#include "faturon/invoice/frm_imprimenf.h"
#include "faturon/orders/frm_pedido.h"
#include "faturon/orders/rlt_pedido.h"
#include "faturon/startup/frm_configuracao.h"
#include "faturon/startup/frm_splash.h"
#include "faturon/startup/principal.h"

#include <QApplication>
#include <QPointer>

namespace faturon {

namespace {

// The windows behind the start-up sequence.
class AnfitriaoJanelas final : public AnfitriaoInicio {
public:
    // The splash is created on first use, so lines written before mostraSplash still have a
    // surface to go to.
    Superficie &superficie() override { return splash(); }
    void mostraSplash() override
    {
        splash().show();
        splash().raise();
        // Processing events here lets the splash paint before the next start-up step runs.
        QApplication::processEvents();
    }
    void fechaSplash() override
    {
        if (m_splash)
            m_splash->close();
        // A QPointer reads null once its window is deleted elsewhere, and then the delete does
        // nothing. Afterwards, a later splash() call builds a new splash.
        delete m_splash;
    }
    void executaConfiguracao() override
    {
        frm_Configuracao dialogo;
        dialogo.mostraProblemas(splash().linhas());
        dialogo.exec();
    }
    void abrePedido() override
    {
        m_pedido = new frm_Pedido;
        LigaMenusCadastros(*m_pedido);
        m_pedido->impressao = &m_impressao;
        // `m_pedido` is read when the offer runs, so after a restart it names the current order
        // window.
        m_impressao.notaFiscal = [this](std::int32_t codigo) { MostraNotaFiscal(m_pedido, codigo); };
        m_pedido->reinicia = [this] {
            m_reiniciar = true;
            const ResultadoInicio r = Reinicia(*this);
            m_reiniciar = false;
            // A restart that leaves no order window ends the event loop with status 1.
            if (r != ResultadoInicio::PedidoAberto)
                QApplication::exit(1);
        };
        // The unload that a restart itself causes must not end the program, hence the
        // `m_reiniciar` check.
        QObject::connect(m_pedido, &frm_Pedido::descarregado, [this] {
            if (!m_reiniciar)
                QApplication::quit();
        });
        m_pedido->show();
    }
    void fechaPedido() override
    {
        if (m_pedido)
            m_pedido->descarrega();
    }

private:
    frm_Splash &splash()
    {
        if (!m_splash)
            m_splash = new frm_Splash;
        return *m_splash;
    }
    QPointer<frm_Splash> m_splash;
    QPointer<frm_Pedido> m_pedido;
    ImpressaoDocumentos m_impressao;   // the print offers after posting
    bool m_reiniciar = false;
};

} // namespace

int ExecutaProgramaJanelas()
{
    // The program ends when the order window unloads, not when some window happens to be last.
    QApplication::setQuitOnLastWindowClosed(false);
    AnfitriaoJanelas anfitriao;
    if (Main(anfitriao) != ResultadoInicio::PedidoAberto)
        return 1;
    // The loop is reached only when Main opened the order window. Its result is the status given
    // to QApplication::exit, where quit() means 0.
    return QApplication::exec();
}

} // namespace faturon
