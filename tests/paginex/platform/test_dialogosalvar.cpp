/*
 * Drives the real Qt save dialog. respondeDialogo arranges an answer for the next modal
 * QFileDialog, and it must be called before DialogoSalvar, which blocks until the dialog is
 * answered. Each test then checks the arguments DialogoSalvar writes back. A last test covers
 * loaded-form detection and the wheel line count.
 */
#include "paginex/platform/dialogosalvar.h"

#include "paginex/platform/textos.h"
#include "paginex/platform/utilitarios.h"
#include "tests/support/respondemodal.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pgx;

// Answers the next modal file dialog once it is up, with `nome` or with a cancel.
void respondeDialogo(const QString &nome, bool aceita)
{
    quandoAbrir<QFileDialog>([nome, aceita](QFileDialog &dialogo) {
        if (!aceita)
            return dialogo.reject();
        dialogo.selectFile(nome);
        // accept is invoked by name as a slot through the meta-object system.
        QMetaObject::invokeMethod(&dialogo, "accept");
    });
}

TEST(DialogoSalvar, SavesWithDefaultExtensionAndChosenFilter)
{
    QTemporaryDir pasta;
    ArgumentosSalvar a;
    a.arquivo = pasta.filePath(QStringLiteral("proposto.qpg"));
    a.filtro = Texto(2000, linIngles);
    a.indiceFiltro = 1;
    a.extensaoPadrao = QStringLiteral("qpg");
    // The name is typed without an extension, so the default extension "qpg" is appended, giving
    // vendas.qpg.
    respondeDialogo(pasta.filePath(QStringLiteral("vendas")), true);
    ASSERT_TRUE(DialogoSalvar(a));
    EXPECT_EQ(a.arquivo, pasta.filePath(QStringLiteral("vendas.qpg")));
    EXPECT_EQ(a.tituloArquivo, QStringLiteral("vendas.qpg"));
    EXPECT_EQ(a.indiceFiltro, 1);
    // Only the chosen entry comes back, with its description and patterns separated by a NUL
    // character.
    EXPECT_EQ(a.filtro, QStringLiteral("QPG File") + QChar(0) + QStringLiteral("*.qpg"));
}

TEST(DialogoSalvar, CancelReturnsFalse)
{
    ArgumentosSalvar a;
    a.arquivo = QStringLiteral("/tmp/x.qpg");
    a.filtro = Texto(2000, linPortugues);
    respondeDialogo(QString(), false);
    EXPECT_FALSE(DialogoSalvar(a));
    EXPECT_TRUE(a.arquivo.isEmpty());
}

TEST(Janelas, LoadedWindowsAndWheelLines)
{
    QWidget janela;
    QWidget filho(&janela);
    EXPECT_TRUE(FormularioCarregado(&janela));
    // A child widget does not count as a loaded form.
    EXPECT_FALSE(FormularioCarregado(&filho));
    EXPECT_GT(LinhasDaRoda(), 0);
}

} // namespace
