#pragma once
// The catalogue windows over a demo suite upgraded as the first start does, driven by keys and
// the mouse on the offscreen platform: the order window with the program's menu wiring, and
// helpers that type into whatever has the focus, click tabs, grid rows and toolbar icons.

#include "faturon/app/menuscadastros.h"
#include "faturon/catalogues/janelacadastro.h"
#include "faturon/controls/botoes_qt.h"
#include "faturon/controls/ctk_grade_qt.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/orders/frm_pedido.h"
#include "faturon/startup/espera.h"

#include "../../support/respondemodal.h"
#include "../../support/suporte_teste.h"
#include "../controls/captura_teste.h"
#include "../orders/suite_pedidos.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>

struct MensagensJanelas : MensageiroTeste {
    QStringList textos() const
    {
        QStringList t;
        for (const auto &c : caixas)
            t << c.texto;
        return t;
    }
};

class JanelasCadastro : public SuitePedidos {
protected:
    void SetUp() override
    {
        SuitePedidos::SetUp();
        faturon::DefineEspera([](double) {});
    }
    void TearDown() override
    {
        mensagens.resposta = true;
        if (pedido)
            pedido->descarrega();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        faturon::DefineEspera({});
        SuitePedidos::TearDown();
    }
    // The order window, as the program opens it, with its menus wired.
    faturon::frm_Pedido &abrePedido()
    {
        pedido = new faturon::frm_Pedido;
        faturon::LigaMenusCadastros(*pedido);
        pedido->resize(1000, 700);
        pedido->show();
        QApplication::setActiveWindow(pedido);
        QApplication::processEvents();
        return *pedido;
    }
    // Chooses a menu entry of the order window; returns the window it opened.
    template <class Janela = QWidget>
    Janela *escolhe(QAction *entrada, const char *nome)
    {
        EXPECT_TRUE(entrada->isEnabled()) << entrada->text().toStdString();
        entrada->trigger();
        QApplication::processEvents();
        auto *w = pedido->findChild<QWidget *>(QString::fromLatin1(nome), Qt::FindDirectChildrenOnly);
        EXPECT_NE(w, nullptr) << nome;
        if (w) {
            EXPECT_TRUE(w->isVisible()) << nome;
            QApplication::setActiveWindow(w);
            ativa = w;
        }
        QApplication::processEvents();
        return static_cast<Janela *>(w);
    }
    // A catalogue window closed: the order window is active again.
    void voltaAoPedido()
    {
        QApplication::processEvents();
        ativa = pedido;
        QApplication::setActiveWindow(pedido);
        QApplication::processEvents();
    }
    QWidget *foco() const
    {
        QWidget *w = ativa ? ativa.data() : static_cast<QWidget *>(pedido.data());
        return w->focusWidget() ? w->focusWidget() : w;
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(foco(), k, m);
        QApplication::processEvents();
    }
    void ctrl(char letra) { tecla(Qt::Key(Qt::Key_A + (letra - 'A')), Qt::ControlModifier); }
    // Types text into whatever has the focus, one key at a time (accented letters too).
    void digita(const QString &texto)
    {
        for (QChar c : texto) {
            if (c.unicode() < 128) {
                QTest::keyClick(foco(), c.toLatin1());
            } else {
                QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(foco(), &e);
            }
            QApplication::processEvents();
        }
    }
    void clicaPasta(faturon::JanelaCadastro &j, int pasta)
    {
        QTabBar *barra = j.Pastas->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pasta - 1).center());
        QApplication::processEvents();
    }
    void clicaLinha(faturon::ListaRegistrosQt &lista, int linha)
    {
        QTableView *v = lista.Grid();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(linha, 0)).center());
        QApplication::processEvents();
    }
    // Clicks a row of a field grid and types over its value.
    void editaLinha(faturon::VisaoGradeQt &g, int linha, const QString &texto)
    {
        QTableWidget *t = g.flx_Campos;
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(linha, 1)).center());
        QApplication::processEvents();
        digita(texto);
    }
    void clicaIcone(faturon::BarraFerramentasQt &barra, int comando)
    {
        QTest::mouseClick(&barra, Qt::LeftButton, {}, faturon::BarraFerramentas::AreaIcone(comando).center());
        QApplication::processEvents();
    }
    static QString celula(faturon::ListaRegistrosQt &lista, int linha, int coluna)
    {
        return lista.Grid()->model()->index(linha, coluna).data().toString();
    }
    static rt::Variant valor(faturon::dao::Database &db, const QString &sql) { return faturon::ConsultaValor(db, sql); }
    // The first row of a query, its values as text joined by "|"; "<nenhum>" without rows.
    static QString linha(faturon::dao::Database &db, const QString &sql)
    {
        faturon::dao::Recordset r = db.OpenRecordset(sql, faturon::dao::dbOpenSnapshot);
        if (r.Eof())
            return QStringLiteral("<nenhum>");
        QStringList v;
        for (int i = 0; i < r.Fields().Count(); ++i)
            v << r.Value(i).toString();
        return v.join(u'|');
    }

    MensagensJanelas mensagens;
    QPointer<faturon::frm_Pedido> pedido;
    QPointer<QWidget> ativa;
};
