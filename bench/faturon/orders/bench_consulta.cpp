// The order query on a large demo suite (5,000 orders): the window opened on the month of the
// demo's newest order and shown, "Todos" chosen (every order, newest first), and the list
// scrolled to its last row; prints ms per step and how many rows had their total computed,
// which stays the rows shown, not the whole list. Usage: bench_consulta [DIR], DIR a suite
// written by `faturon --make-demo DIR --size large`; without it one is written first.
#include "faturon/comum/configuracao.h"
#include "faturon/orders/frm_consulta.h"
#include "runtime/oledate.h"

#include "suite_grande.h"

#include <QComboBox>
#include <QTableView>

using namespace faturon;
using namespace bench;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SuiteGrande suite(app.arguments().value(1));
    if (!suite.Valida() || !suite.Inicia())
        return 1;
    const rt::Variant ultima = ConsultaValor(dbEstoque, QStringLiteral("SELECT Max(Emissao) FROM Estoque WHERE Empresa=%1").arg(Ajustes.Empresa));
    const long pedidos = ConsultaValor(dbEstoque, QStringLiteral("SELECT Count(*) FROM Estoque WHERE Empresa=%1").arg(Ajustes.Empresa)).toLong();
    const QDate hoje = ultima.isNull() ? QDate::currentDate() : ultima.toDate().date();
    std::printf("%ld orders of company %d, the newest issued %s\n", pedidos, Ajustes.Empresa, qPrintable(hoje.toString(Qt::ISODate)));

    Serie abre, todos, rola;
    long calculados = 0, linhas = 0, doMes = 0;
    for (int volta = 0; volta < 5; ++volta) {
        const auto a = Relogio::now();
        auto *janela = new frm_Consulta(nullptr, nullptr, [] { return true; }, hoje);
        ColunaLista &total = janela->Lista->Lista().Coluna(5);
        long contados = 0;
        total.Calculada = [&contados, calcula = total.Calculada](const dao::Recordset &linha) {
            ++contados;
            return calcula(linha);
        };
        janela->show();
        QApplication::processEvents();
        const auto b = Relogio::now();
        QTableView *grade = janela->Lista->Grid();
        doMes = grade->model()->rowCount();
        janela->cmb_Periodo->setCurrentIndex(0);
        QApplication::processEvents();
        const auto c = Relogio::now();
        linhas = grade->model()->rowCount();
        grade->setFocus();
        grade->scrollToBottom();
        QApplication::processEvents();
        const auto d = Relogio::now();
        abre.v.push_back(ms(a, b));
        todos.v.push_back(ms(b, c));
        rola.v.push_back(ms(c, d));
        calculados = contados;
        janela->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    abre.mostra("query window shown on its month", 200);
    todos.mostra("\"Todos\" chosen", 200);
    rola.mostra("scrolled to the last row", 200);
    std::printf("rows: %ld in the month, %ld in \"Todos\"; totals computed in the last run: %ld\n", doMes, linhas,
                calculados);
    return 0;
}
