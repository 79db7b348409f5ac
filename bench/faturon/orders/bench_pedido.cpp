// The order window on a large demo suite (100,000 products): the start-up pass without the
// splash's fixed waits (settings, the four opens, the upgrade checks), the window built with
// its lookups loaded and shown, and a product code typed into a line until the line is filled.
// Prints ms per step. Usage: bench_pedido [DIR], DIR a suite written by
// `faturon --make-demo DIR --size large`; without it a large suite is written to a temporary
// folder first (which takes a while).
#include "faturon/comum/configuracao.h"
#include "faturon/controls/campos.h"
#include "faturon/orders/frm_pedido.h"

#include "suite_grande.h"

#include <QTableView>
#include <QtTest/QTest>

using namespace faturon;
using namespace bench;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SuiteGrande suite(app.arguments().value(1));
    if (!suite.Valida())
        return 1;

    // The first start upgrades a suite that was just written; the later ones find it current.
    auto a = Relogio::now();
    if (!suite.Inicia())
        return 1;
    std::printf("%-46s %8.2f ms\n", "first start-up pass (may upgrade the suite)", ms(a, Relogio::now()));
    std::vector<QString> codigos;
    {
        dao::Recordset rs = dbEstoque.OpenRecordset(
            QStringLiteral("SELECT Codigo FROM Produtos WHERE Empresa=%1 ORDER BY Codigo").arg(Ajustes.Empresa), dao::dbOpenSnapshot);
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i)
            if (i % 4999 == 0)
                codigos.push_back(TextoDoValor(rs.Value(0)));
        std::printf("%d products of company %d\n", int(rs.RecordCount()), Ajustes.Empresa);
    }
    FechaBases();

    Serie passagem, janela, mostra, pronto, produto, digitacao;
    for (int volta = 0; volta < 5; ++volta) {
        a = Relogio::now();
        if (!suite.Inicia())
            return 1;
        const auto b = Relogio::now();
        auto *pedido = new frm_Pedido;
        const auto c = Relogio::now();
        pedido->show();
        QApplication::setActiveWindow(pedido);
        QApplication::processEvents();
        const auto d = Relogio::now();
        passagem.v.push_back(ms(a, b));
        janela.v.push_back(ms(b, c));
        mostra.v.push_back(ms(c, d));
        pronto.v.push_back(ms(a, d));

        // Quantity, Enter, the code key by key, Enter: the line holds the product's description.
        QTableView *grade = pedido->dbgItens;
        grade->setFocus();
        // One key to whatever has the focus, handled as the event loop would.
        const auto tecla = [pedido](auto k) {
            QTest::keyClick(pedido->focusWidget() ? pedido->focusWidget() : pedido, k);
            QApplication::processEvents();
        };
        for (const QString &codigo : codigos) {
            const int linha = pedido->Modelo().Pedido.Itens.Rows();
            tecla(Qt::Key_1);
            tecla(Qt::Key_Return);
            const auto e = Relogio::now();
            for (QChar ch : codigo)
                tecla(ch.toLatin1());
            digitacao.v.push_back(ms(e, Relogio::now()));
            tecla(Qt::Key_Return);
            produto.v.push_back(ms(e, Relogio::now()));
            if (grade->model()->index(linha, ItemDescricao).data().toString().isEmpty()) {
                std::fprintf(stderr, "product %s did not fill line %d\n", qPrintable(codigo), linha + 1);
                return 1;
            }
            // On to the next line's quantity.
            for (int col = ItemValorUnitario; col <= ItemISS; ++col)
                tecla(Qt::Key_Return);
        }
        pedido->descarrega();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FechaBases();
    }
    passagem.mostra("start-up pass without the splash's waits", 300);
    janela.mostra("order window built, lookups loaded", 300);
    mostra.mostra("order window shown", 300);
    pronto.mostra("start to the order window ready", 300);
    produto.mostra("product code typed until its line is filled", 10);
    digitacao.mostra("  of which the code's keys before Enter", 10);
    return 0;
}
