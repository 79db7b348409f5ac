/*
 * Runs the program's start-up. Each pass blanks the progress squares and the open flags, prepares
 * the program folder, reads the settings into Ajustes and opens the four databases in a fixed
 * order, upgrading the first two. It then runs the integrity and printer checks. Main repeats
 * passes and offers the configuration dialog after each failed one, until the order window opens
 * or the user gives up. Windows are reached only through AnfitriaoInicio and Superficie. Ajustes,
 * the open flags and the database handles are shared globals written here and read by the checks.
 */
#include "faturon/startup/principal.h"

#include "faturon/comum/bases.h"
#include "faturon/comum/configuracao.h"
#include "faturon/startup/espera.h"
#include "faturon/comum/mensageiro.h"
#include "faturon/comum/pastaprograma.h"
#include "faturon/startup/verificacoes.h"
#include "faturon/upgrade/atualizacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace faturon {

namespace {

// This is the number of splash squares. MostraProgresso stops filling once its counter reaches it,
// and ReiniciaProgresso blanks this many.
constexpr int QuadrosProgresso = 10;

// The upgrade writes its lines on the same surface and lets windows breathe between steps.
class RelatoSuperficie final : public upgrade::Relato {
public:
    explicit RelatoSuperficie(Superficie &s) : m_superficie(s) {}
    // Several upgrade steps announce the same kind of change ("...em Produtos."): each line once.
    void linha(const QString &texto) override
    {
        // Duplicates are tracked per RelatoSuperficie object. PassagemInicio builds a new one each
        // pass, so a repeated pass shows its lines again.
        if (m_escritas.contains(texto))
            return;
        m_escritas.insert(texto);
        m_superficie.linha(texto);
    }
    // The step counts are ignored. Events are pumped only when an application object exists, so
    // runs without a QCoreApplication skip processEvents.
    void progresso(int, int) override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

private:
    Superficie &m_superficie;
    QSet<QString> m_escritas;
};

// The folder is taken by value and gets "/" only when it is missing: "C:/dados" becomes
// "C:/dados/", while "C:/dados/" stays as it is.
QString comBarra(QString pasta)
{
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// One of the four opens. A database that does not open gets its line, so the splash window and
// `faturon --check` both say which one and why.
bool abre(bool (*abertura)(QString *), const char *nome, const QString &caminho, Superficie &superficie)
{
    // The open function fills motivo on failure. An empty configured path gives the "not
    // configured" line; otherwise the line carries the path and the reason.
    QString motivo;
    if (abertura(&motivo))
        return true;
    const QString inicio = QStringLiteral("Faturon -> ") + QString::fromUtf8(nome) + QStringLiteral(": ");
    superficie.linha(caminho.isEmpty()
                         ? inicio + QStringLiteral("Base de Dados não configurada.")
                         : inicio + QStringLiteral("Base de Dados não pôde ser aberta: %1 (%2)").arg(caminho, motivo));
    return false;
}

} // namespace

QString AnfitriaoInicio::pastaPrograma() { return PastaPrograma(); }
QString AnfitriaoInicio::arquivoSuite() { return ArquivoLojaSuite(); }
QStringList AnfitriaoInicio::impressoras() { return ImpressorasInstaladas(); }

void Progresso::MostraProgresso(const QString &texto)
{
    if (!texto.isEmpty())
        m_superficie.defineInfo(texto);
    // The counter stops at QuadrosProgresso, so further steps still change the caption and wait,
    // but fill nothing. A full pass calls this 9 times, filling 9 of the 10 squares.
    if (m_contador < QuadrosProgresso)
        m_superficie.pintaQuadro(m_contador++, true);
    // Each step waits 0.2 s, so a full pass spends about 1.8 s waiting.
    Espera(0.2);
}

void Progresso::ReiniciaProgresso()
{
    for (int i = 0; i < QuadrosProgresso; ++i)
        m_superficie.pintaQuadro(i, false);
    m_superficie.defineInfo(QString());
    m_contador = 0;
}

QString TextoPerguntaConfiguracao()
{
    return QStringLiteral("O Sistema de Faturon precisa receber algumas informações sobre os módulos do Gestalix "
                          "para que possa ser executado corretamente.\r\n\r\n"
                          "Deseja executar o módulo de configuração agora?");
}

void PreparaPastaPrograma(const QString &pasta, const QString &pastaDados)
{
    const QString destino = comBarra(pasta);
    const QString origem = comBarra(pastaDados);
    // Nothing is copied when the program folder is the data folder itself, or when Faturon.INI
    // already marks it as prepared.
    if (QDir(destino) == QDir(origem) || QFileInfo::exists(destino + QStringLiteral("Faturon.INI")))
        return;
    CopiaDadosEnviados(destino, origem);
    // Only when still absent: the user's settings may have been written meanwhile.
    QFile marca(destino + QStringLiteral("Faturon.INI"));
    // NewOnly makes the open fail on an existing file, so user settings are never truncated. The
    // empty file stops later starts from copying again.
    marca.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool PassagemInicio(AnfitriaoInicio &anfitriao, Progresso &progresso)
{
    Superficie &superficie = anfitriao.superficie();
    superficie.limpa();
    // The flags are cleared before any open, so a pass that fails early does not leave true flags
    // from an earlier pass.
    ClientesAberto = EstoqueAberto = PagRecAberto = FinanceiroAberto = false;
    progresso.ReiniciaProgresso();

    progresso.MostraProgresso(QStringLiteral("Crianto variáveis de ambiente do aplicativo..."));
    const QString pasta = comBarra(anfitriao.pastaPrograma());
    if (const QString aviso = AvisoPastaPrograma(pasta); !aviso.isEmpty())
        superficie.linha(aviso);
    // The folder must be prepared before the settings are read from its Faturon.INI.
    PreparaPastaPrograma(pasta, PastaDados());

    progresso.MostraProgresso(QStringLiteral("Carregando configurações do usuário..."));
    Ajustes = LeConfiguracao(pasta + QStringLiteral("Faturon.INI"), anfitriao.arquivoSuite());

    RelatoSuperficie relato(superficie);
    progresso.MostraProgresso(QStringLiteral("Abrindo Bases de Dados: Clientes..."));
    ClientesAberto = abre(AbreClientes, "Clientes", Ajustes.BaseClientes, superficie);
    // A failed upgrade ends the pass at once, and the later databases are not opened in this pass.
    if (ClientesAberto && !upgrade::AtualizaClientes(MotorBases(), dbClientes, relato))
        return false;

    progresso.MostraProgresso(QStringLiteral("Abrindo Bases de Dados: Estoque..."));
    EstoqueAberto = abre(AbreEstoque, "Estoque", Ajustes.BaseEstoque, superficie);
    // The stock upgrade receives the configured company, the program folder and 0.
    if (EstoqueAberto
        && !upgrade::AtualizaEstoque(MotorBases(), dbEstoque, {Ajustes.Empresa, pasta, 0}, relato))
        return false;

    progresso.MostraProgresso(QStringLiteral("Abrindo Bases de Dados: Pagar/Receber..."));
    PagRecAberto = abre(AbrePagRec, "Pagar/Receber", Ajustes.BasePagRec, superficie);
    progresso.MostraProgresso(QStringLiteral("Abrindo Bases de Dados: Financeiro..."));
    FinanceiroAberto = abre(AbreFinanceiro, "Financeiro", Ajustes.BaseFinanceiro, superficie);

    // The checks run only when all four databases opened. Any failed open ends the pass with its
    // lines on the surface.
    if (!(ClientesAberto && EstoqueAberto && PagRecAberto && FinanceiroAberto))
        return false;
    progresso.MostraProgresso(QStringLiteral("Verificando integridade dos arquivos..."));
    if (!VerificaBases(Ajustes, superficie))
        return false;
    // The lambda defers listing printers to the host. VerificaImpressora does not call it when the
    // configured name is empty.
    if (!VerificaImpressora(Ajustes.ImpressoraNF, superficie, [&] { return anfitriao.impressoras(); }))
        return false;
    progresso.MostraProgresso(QStringLiteral("Carregando..."));
    progresso.MostraProgresso(QStringLiteral("Finalizando..."));
    return true;
}

ResultadoInicio Main(AnfitriaoInicio &anfitriao)
{
    anfitriao.mostraSplash();
    Progresso progresso(anfitriao.superficie());
    ResultadoInicio resultado = ResultadoInicio::Recusado;
    for (;;) {
        if (PassagemInicio(anfitriao, progresso)) {
            anfitriao.abrePedido();
            resultado = ResultadoInicio::PedidoAberto;
            break;
        }
        // A declined question ends the loop, and resultado stays Recusado.
        if (!mensageiro().pergunta(TextoPerguntaConfiguracao(), QStringLiteral("Configuração")))
            break;
        // ValorRetorno is set true before the dialog, which leaves it false only when it applied
        // settings.
        ValorRetorno = true;
        anfitriao.executaConfiguracao();
        // Cancelled without applying: the next pass would only ask the same question again.
        if (!ConfiguracaoAplicada())
            break;
    }
    // The databases are closed only when start-up was refused. On success the order window keeps
    // them open.
    if (resultado == ResultadoInicio::Recusado)
        FechaBases();   // the program ends as if the order window had closed
    anfitriao.fechaSplash();
    return resultado;
}

ResultadoInicio Reinicia(AnfitriaoInicio &anfitriao)
{
    anfitriao.mostraSplash();
    // The splash is shown before the order window unloads, so a window is still on screen during
    // the restart. Main shows it again.
    anfitriao.fechaPedido();
    return Main(anfitriao);
}

} // namespace faturon
