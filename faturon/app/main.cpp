// The `faturon` program: the command line decides between the windows and the headless commands.
#include "faturon/app/linhacomando.h"
#include "faturon/app/programajanelas.h"
#include "faturon/startup/mensageiro_janelas.h"
#include "faturon/comum/version.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // This lambda runs only when the command line asks for windows. The QApplication is therefore
    // built here, after the command line is read, and the headless commands run without one.
    return faturon::ExecutaLinhaComando(argc, argv, [](int n, char **v) {
        QApplication app(n, v);
        QApplication::setApplicationName(QStringLiteral("faturon"));
        QApplication::setApplicationVersion(faturon::versaoPrograma());
        if (!faturon::CarregaTraducoesQt())
            std::fputs("faturon: Qt's Portuguese translation (qtbase_pt_BR.qm) is not installed\n", stderr);
        faturon::MensageiroJanelas mensagens;
        // The windows messenger is installed only while the windows run. It is reset to null
        // before the local `mensagens` is destroyed.
        faturon::defineMensageiro(&mensagens);
        const int status = faturon::ExecutaProgramaJanelas();
        faturon::defineMensageiro(nullptr);
        return status;
    });
}
