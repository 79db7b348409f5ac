#include "paginex/tool/comandorun.h"

#include "paginex/engine/registrosgerados.h"
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/platform/fonteregistrossqlite.h"
#include "paginex/platform/printer_test.h"
#include "paginex/tool/consultaservidor.h"

#include "runtime/rterror.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace pgx {

const char *const kUsoRun =
    "run FORM (--db FILE.sqlite|postgresql://HOST/DATABASE[?schema=NAME] --sql \"SELECT ...\" | --records N) (--out OUT.{qpg,pdf,html,htm,xlsx,xls,jpg,jpeg} | --preview) [--group N=FIELD]...";

namespace {

// ---- Interrupts ----

volatile std::sig_atomic_t g_sinal = 0;

void aoSinal(int sinal) { g_sinal = sinal; }

bool interrompido() { return g_sinal != 0; }

// SIGINT and SIGTERM only raise a flag while a run goes on: the hosts below cancel the run at
// the next record or page, the query's progress handler stops a long step. A second signal acts
// as usual. The earlier handlers come back when the run is over.
class CapturaSinais {
public:
    CapturaSinais()
    {
        g_sinal = 0;
        struct sigaction acao {};
        acao.sa_handler = aoSinal;
        acao.sa_flags = SA_RESETHAND | SA_RESTART;
        sigemptyset(&acao.sa_mask);
        // A signal the caller ignores (a background job of a script) stays ignored.
        sigaction(SIGINT, nullptr, &m_int);
        sigaction(SIGTERM, nullptr, &m_term);
        if (m_int.sa_handler != SIG_IGN)
            sigaction(SIGINT, &acao, nullptr);
        if (m_term.sa_handler != SIG_IGN)
            sigaction(SIGTERM, &acao, nullptr);
    }
    ~CapturaSinais()
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
    }
    CapturaSinais(const CapturaSinais &) = delete;
    CapturaSinais &operator=(const CapturaSinais &) = delete;

private:
    struct sigaction m_int {};
    struct sigaction m_term {};
};

// A host that gives up at the next record or page once the run was interrupted.
template <class Host>
class Interrompivel : public Host {
public:
    using Host::Host;
    void Continua(bool &Cancelar) override { Cancelar = Cancelar || interrompido(); }
    void ValidarRegistro(bool &Invalido, bool &Cancelar) override
    {
        Host::ValidarRegistro(Invalido, Cancelar);
        Cancelar = Cancelar || interrompido();
    }
};

// ---- The query ----

// The query of a run as the engine sees it. The engine asks for the record count on every
// record, but only the preview's progress bar shows it: elsewhere the records are not counted
// (a long query would be run twice, an endless one would never reach the first page).
class Consulta : public FonteRegistros {
public:
    // Opens `banco` (a file, or a postgresql:// URI) read-only with `sql`; null with `erro` when
    // either is refused. Every step of the query, including the first row and the count, hears
    // an interrupt.
    static std::shared_ptr<Consulta> Abre(const QString &banco, const QString &sql, bool contar, QString &erro)
    {
        if (FonteRegistrosServidor::EhServidor(banco)) {
            auto fonte = FonteRegistrosServidor::Abre(banco, sql, &erro, interrompido);
            if (!fonte)
                return nullptr;
            const QStringList campos = fonte->Campos();
            return std::shared_ptr<Consulta>(new Consulta(std::move(fonte), campos, true));
        }
        auto fonte = FonteRegistrosSQLite::Abre(banco, sql, {}, &erro, interrompido);
        if (!fonte)
            return nullptr;
        const QStringList campos = fonte->Campos();
        return std::shared_ptr<Consulta>(new Consulta(std::move(fonte), campos, contar));
    }

    const QStringList &Colunas() const { return m_colunas; }

    std::int32_t RecordCount() override
    {
        if (m_contar)
            return m_fonte->RecordCount();
        return m_fonte->Eof() && m_fonte->Bof() ? 0 : -1;
    }
    std::int32_t AbsolutePosition() override { return m_fonte->AbsolutePosition(); }
    bool ForwardOnly() const override { return m_fonte->ForwardOnly(); }
    bool Eof() override { return m_fonte->Eof(); }
    bool Bof() override { return m_fonte->Bof(); }
    void MoveFirst() override { m_fonte->MoveFirst(); }
    void MoveNext() override { m_fonte->MoveNext(); }
    void MovePrevious() override { m_fonte->MovePrevious(); }
    rt::Variant Valor(const QString &campo) override { return m_fonte->Valor(campo); }

private:
    // `contar`: whether counting is cheap or asked for (the server's rows are already read).
    Consulta(std::unique_ptr<FonteRegistros> fonte, QStringList colunas, bool contar)
        : m_fonte(std::move(fonte)), m_colunas(std::move(colunas)), m_contar(contar)
    {
    }
    std::unique_ptr<FonteRegistros> m_fonte;
    QStringList m_colunas;
    bool m_contar;
};

// The host of a run over a query: group values and formula fields come from the current row.
class HostConsulta : public EventosReportMain {
public:
    HostConsulta(FonteRegistros &fonte, QStringList grupos) : m_fonte(fonte), m_grupos(std::move(grupos)) {}

    void FormulaGrupo(std::uint8_t Ordem, rt::Variant &Valor) override
    {
        if (Ordem < m_grupos.size() && !m_grupos[Ordem].isEmpty())
            Valor = le(m_grupos[Ordem]);
    }
    void FormulaCampo(const QString &Campo, rt::Variant &Valor) override
    {
        if (!Campo.startsWith(QLatin1Char('=')))
            Valor = le(Campo);
    }
    void Erro(std::int32_t Numero) override { m_erros.push_back(Numero); }

    const std::vector<std::int32_t> &erros() const { return m_erros; }

private:
    rt::Variant le(const QString &campo)
    {
        try {
            return m_fonte.Eof() ? rt::Variant::null() : m_fonte.Valor(campo);
        } catch (const rt::Error &) {
            return rt::Variant::null();
        }
    }
    FonteRegistros &m_fonte;
    QStringList m_grupos;
    std::vector<std::int32_t> m_erros;
};

// Warns of each column that a field of the form (or a --group) names and the query lacks: such
// a field stays empty on every page.
void AvisaColunasAusentes(const Formulario &formulario, const QStringList &grupos, const QStringList &colunas,
                          QTextStream &err)
{
    QMap<QString, QStringList> ausentes;   // column -> who names it
    const auto falta = [&](const QString &campo) {
        return !campo.isEmpty() && !campo.startsWith(QLatin1Char('=')) && !colunas.contains(campo, Qt::CaseInsensitive);
    };
    for (Controle *c : formulario.controles()) {
        if (auto *f = qobject_cast<ReportField *>(c); f && falta(f->Campo()))
            ausentes[f->Campo()].append(f->Name());
    }
    for (int ordem = 1; ordem < grupos.size(); ++ordem) {
        if (falta(grupos[ordem]))
            ausentes[grupos[ordem]].append(QStringLiteral("--group %1").arg(ordem));
    }
    for (auto it = ausentes.cbegin(); it != ausentes.cend(); ++it)
        err << "paginex run: aviso: a consulta não tem a coluna \"" << it.key() << "\" (" << it.value().join(QStringLiteral(", "))
            << ")\n";
}

// ---- The output file ----

// The kinds of file a run writes, by extension; a name without one is a page file.
const QStringList kExtensoesSaida = {QStringLiteral("qpg"), QStringLiteral("pdf"), QStringLiteral("html"),
                                     QStringLiteral("htm"), QStringLiteral("xlsx"), QStringLiteral("xls"),
                                     QStringLiteral("jpg"), QStringLiteral("jpeg")};

// Why `saida` cannot be written, when that shows before trying: it is a folder, or its folder
// is missing.
QString ProblemaDoDestino(const QString &saida)
{
    const QFileInfo alvo(saida);
    if (alvo.isDir())
        return QStringLiteral("%1 é uma pasta").arg(saida);
    const QFileInfo pasta(alvo.absolutePath());
    if (!pasta.exists())
        return QStringLiteral("a pasta %1 não existe").arg(pasta.filePath());
    if (!pasta.isDir())
        return QStringLiteral("%1 não é uma pasta").arg(pasta.filePath());
    return {};
}

// After a failed save: the reason in the user's terms when the file system shows one, else the
// save's own message.
QString MotivoDaFalha(const QString &saida, const QString &mensagem)
{
    if (const QString problema = ProblemaDoDestino(saida); !problema.isEmpty())
        return problema;
    const QFileInfo alvo(saida);
    if (alvo.exists() && ::access(QFile::encodeName(alvo.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("sem permissão para gravar %1").arg(saida);
    if (::access(QFile::encodeName(alvo.absolutePath()).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("sem permissão para gravar na pasta %1").arg(alvo.absolutePath());
    return mensagem;
}

// Which file a name holds: a save that writes or replaces it changes the identity.
struct Identidade {
    bool existe = false;
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t tamanho = 0;
    timespec modificado {};

    explicit Identidade(const QString &caminho)
    {
        struct stat s {};
        if (::stat(QFile::encodeName(caminho).constData(), &s) != 0)
            return;
        existe = true;
        dispositivo = s.st_dev;
        inode = s.st_ino;
        tamanho = s.st_size;
        modificado = s.st_mtim;
    }
    bool operator==(const Identidade &o) const
    {
        return existe == o.existe && dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho
            && modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec;
    }
};

QString TextoDoErro(std::int32_t numero)
{
    switch (numero) {
    case ErroSemImpressora: return QStringLiteral("nenhuma impressora está instalada");
    case ErroSemRegistros: return QStringLiteral("a consulta não devolveu registros");
    case ErroSemDetalhe: return QStringLiteral("o formulário não tem seção de detalhe");
    case ErroGrupos: return QStringLiteral("os cabeçalhos e rodapés de grupo não formam pares (um rodapé por cabeçalho, cada Ordem uma vez)");
    case ErroSomenteAvanco: return QStringLiteral("a fonte de registros só avança");
    case ErroAlturaPagina: return QStringLiteral("a página não tem espaço para as seções fixas ou para um detalhe");
    case ErroEmAndamento: return QStringLiteral("um relatório já está em execução");
    case errFonteDados: return QStringLiteral("a leitura da consulta falhou");
    case rt::ErrOutOfMemory: return QStringLiteral("memória insuficiente");
    default: return QStringLiteral("falha na execução");
    }
}

} // namespace

int ComandoRun(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString form, db, sql, saida;
    qint64 registros = -1;
    QStringList grupos;
    bool visualizar = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool temValor = i + 1 < args.size();
        if (a == QLatin1String("--db") && temValor) {
            db = args[++i];
        } else if (a == QLatin1String("--sql") && temValor) {
            sql = args[++i];
        } else if (a == QLatin1String("--out") && temValor) {
            saida = args[++i];
        } else if (a == QLatin1String("--preview")) {
            visualizar = true;
        } else if (a == QLatin1String("--records") && temValor) {
            bool ok = false;
            registros = args[++i].toLongLong(&ok);
            if (!ok || registros <= 0 || registros > INT32_MAX) {
                err << "paginex run: --records pede um número inteiro de 1 a " << INT32_MAX << "\n";
                return 2;
            }
        } else if (a == QLatin1String("--group") && temValor) {
            const QString g = args[++i];
            const int igual = int(g.indexOf(QLatin1Char('=')));
            bool ok = false;
            const int ordem = g.left(igual).toInt(&ok);
            if (igual < 1 || !ok || ordem < 1 || ordem > 255 || igual + 1 >= g.size()) {
                err << "paginex run: --group pede ORDEM=CAMPO, por exemplo --group 1=grupo\n";
                return 2;
            }
            while (grupos.size() <= ordem)
                grupos.append(QString());
            grupos[ordem] = g.mid(igual + 1);
        } else if (form.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            form = a;
        } else {
            err << "paginex run: argumento inesperado '" << a << "'\nuso: paginex " << kUsoRun << "\n";
            return 2;
        }
    }
    const bool consulta = !db.isEmpty() || !sql.isEmpty();
    if (form.isEmpty() || saida.isEmpty() == !visualizar || consulta == (registros > 0)
        || (consulta && (db.isEmpty() || sql.isEmpty()))) {
        err << "uso: paginex " << kUsoRun << "\n";
        return 2;
    }
    if (!visualizar) {
        const QString nome = QFileInfo(saida).fileName();
        const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
        if (ponto >= 0 && !kExtensoesSaida.contains(nome.mid(ponto + 1), Qt::CaseInsensitive)) {
            err << "paginex run: " << saida << ": o comando não grava arquivos \"" << nome.mid(ponto)
                << "\"; grava páginas (.qpg), PDF (.pdf), HTML (.html, .htm), planilhas (.xlsx, .xls) e imagens JPEG (.jpg, .jpeg)\n";
            return 2;
        }
        if (const QString problema = ProblemaDoDestino(saida); !problema.isEmpty()) {
            err << "paginex run: nenhuma página foi gravada: " << problema << "\n";
            return 1;
        }
    }

    const CapturaSinais sinais;
    // Loading and running are one moment for the print system: its default printer is asked once.
    const PrinterSnapshot leitura;
    FormularioCarregado carregado = CarregaFormulario(form, true);
    if (!carregado.formulario) {
        err << "paginex run: " << form << ": " << carregado.erro << "\n";
        return 1;
    }
    for (const QString &aviso : carregado.avisos)
        err << "paginex run: aviso: " << form << ": " << aviso << "\n";
    Formulario &f = *carregado.formulario;
    ReportMain *relatorio = f.relatorio();
    if (!relatorio) {
        err << "paginex run: " << form << ": o formulário não tem controle de relatório (ReportMain)\n";
        return 1;
    }
    std::shared_ptr<Consulta> fonte;
    if (consulta) {
        if (!FonteRegistrosServidor::EhServidor(db) && !QFileInfo::exists(db)) {
            err << "paginex run: " << db << ": arquivo de banco de dados não encontrado\n";
            return 1;
        }
        QString erro;
        fonte = Consulta::Abre(db, sql, visualizar, erro);
        if (interrompido()) {
            err << "paginex run: interrompido\n";
            return 128 + g_sinal;
        }
        if (!fonte) {
            err << "paginex run: a consulta falhou: " << erro << "\n";
            return 1;
        }
        AvisaColunasAusentes(f, grupos, fonte->Colunas(), err);
    }
    // Headless machines often have no printer: lay the pages out for the fixed test printer.
    if (printers().count() <= 0)
        setPrinters(std::make_unique<TestPrinters>());

    const QStringList camposGrupos = [&] {
        QStringList c = CamposDosGrupos(f);
        for (int i = 0; i < grupos.size(); ++i) {
            while (c.size() <= i)
                c.append(QString());
            if (!grupos[i].isEmpty())
                c[i] = grupos[i];
        }
        return c;
    }();
    std::unique_ptr<Interrompivel<HostConsulta>> hostConsulta;
    std::unique_ptr<Interrompivel<RegistrosGerados>> hostGerado;
    const std::vector<std::int32_t> *erros = nullptr;
    if (consulta) {
        hostConsulta = std::make_unique<Interrompivel<HostConsulta>>(*fonte, camposGrupos);
        relatorio->setEventos(hostConsulta.get());
        relatorio->setRecordset(fonte);
        relatorio->setNumeroRegistros(0);
        erros = &hostConsulta->erros();
    } else {
        hostGerado = std::make_unique<Interrompivel<RegistrosGerados>>(f, camposGrupos);
        relatorio->setEventos(hostGerado.get());
        relatorio->setNumeroRegistros(std::int32_t(registros));
        erros = &hostGerado->erros();
    }
    const QString alvo = visualizar ? QString() : QFileInfo(saida).absoluteFilePath();
    const Identidade antes(alvo);
    // The preview window waits for the user; an interrupt closes it.
    QTimer vigia;
    if (visualizar) {
        QObject::connect(&vigia, &QTimer::timeout, [] {
            if (interrompido())
                QApplication::closeAllWindows();
        });
        vigia.start(100);
        // The run in the preview window, where the user prints or saves it.
        relatorio->setModoSilencioso(false);
        relatorio->setVisualizar(true);
        relatorio->setImprimir(true);
        relatorio->setSalvar(true);
        relatorio->setNomeArquivo(QString());
    } else {
        relatorio->setModoSilencioso(true);
        relatorio->setVisualizar(false);
        relatorio->setImprimir(false);
        relatorio->setSalvar(true);
        relatorio->setNomeArquivo(alvo);
    }
    relatorio->Ativar();
    relatorio->setEventos(nullptr);

    if (interrompido()) {
        // An interrupted run saves nothing. When the signal came only during the save, that save
        // of the whole run has already replaced the earlier file: removing it now would lose both.
        if (!visualizar && !(Identidade(alvo) == antes) && relatorio->MensagemSaida().isEmpty())
            err << "paginex run: interrompido depois de gravar " << saida << " por inteiro\n";
        else
            err << "paginex run: interrompido; nenhuma página foi gravada\n";
        return 128 + g_sinal;
    }
    if (!erros->empty()) {
        err << "paginex run: " << TextoDoErro(erros->front()) << " (erro " << erros->front() << ")\n";
        return 1;
    }
    if (visualizar)
        return 0;
    if (const QString mensagem = relatorio->MensagemSaida(); !mensagem.isEmpty()) {
        err << "paginex run: nenhuma página foi gravada em " << saida << ": " << MotivoDaFalha(saida, mensagem) << "\n";
        return 1;
    }
    out << "paginex run: " << alvo << "\n";
    return 0;
}

} // namespace pgx
