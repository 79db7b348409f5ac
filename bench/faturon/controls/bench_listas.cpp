// A catalogue-style record list over the products of a demo suite, as the user meets it: open
// (columns, recordset, the rows the view shows first), sort by description (a header click),
// find "contém" a text near the end of that order, and show the last rows. Prints milliseconds
// per step and the peak resident memory after each, for the normal suite (about 200 products)
// and the large one (100,000), so that memory can be compared between the two.
//
// Usage: bench_listas [FOLDER]   (default: a temporary folder; the suites are written there)

#include "faturon/comum/mensageiro.h"
#include "faturon/controls/lista_qt.h"
#include "faturon/dao/dao.h"
#include "faturon/demo/demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

using namespace faturon;

namespace {

constexpr int LinhasVistas = 30;    // what a list window shows at once

long picoKb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Messages would stop a benchmark; they are counted instead.
struct Mensagens : Mensageiro {
    int n = 0;
    void erro(const QString &t, const QString &) override { ++n; std::fprintf(stderr, "erro: %s\n", qPrintable(t)); }
    void informacao(const QString &t, const QString &) override { ++n; std::fprintf(stderr, "informação: %s\n", qPrintable(t)); }
    bool pergunta(const QString &, const QString &) override { return false; }
};

class Cronometro {
public:
    explicit Cronometro(const char *suite) : m_suite(suite) {}
    template <typename F> void passo(const char *nome, F &&f)
    {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%-8s %-44s %9.1f ms   peak RSS %7ld KiB\n", m_suite, nome, ms, picoKb());
    }

private:
    const char *m_suite;
};

// Reads the rows a view shows from `inicio`, as painting does.
QString le(const ModeloLista &m, int inicio)
{
    QString ultimo;
    for (int r = inicio; r < qMin(inicio + LinhasVistas, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            ultimo = m.data(m.index(r, c), Qt::DisplayRole).toString();
    return ultimo;
}

bool mede(const QString &pasta, TamanhoDemo tamanho, const char *nome)
{
    ConfiguracaoDemo cfg;
    QString erro;
    const auto t0 = std::chrono::steady_clock::now();
    if (!CriaSuiteDemo(pasta, OpcoesDemo::doTamanho(tamanho), cfg, erro)) {
        std::fprintf(stderr, "bench_listas: %s\n", qPrintable(erro));
        return false;
    }
    std::printf("%-8s suite written in %.1f s (not timed below)\n", nome,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

    dao::Engine motor(QDir(pasta).filePath(QStringLiteral("workspace.db")));
    dao::Database db = motor.OpenDatabase(cfg.baseEstoque);
    ListaRegistros lista(TipoLista::Lista);
    ModeloLista modelo(lista);
    lista.Recarregado = [&] { modelo.Recarrega(); };
    lista.Load = [](cls_Listas &listas, std::shared_ptr<cls_Campos> &campos) {
        campos = std::make_shared<cls_Campos>();
        campos->Add(QStringLiteral("Código"), QStringLiteral("Codigo"), TipoText, 13);
        campos->Add(QStringLiteral("Descrição"), QStringLiteral("Descricao"), TipoText, 50);
        campos->Add(QStringLiteral("Unidade"), QStringLiteral("Unidade"), TipoText, 3);
        campos->Add(QStringLiteral("Em Estoque"), QStringLiteral("QtdFisica"), TipoDouble);
        for (int i = 1; i <= 4; ++i)
            listas.Add(i);
    };
    lista.Refresh = [&] {
        lista.DefineRecordset(db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos"), dao::dbOpenDynaset));
    };

    Cronometro c(nome);
    // The data layer's share: the sorted recordset opened and closed without any list.
    c.passo("(data layer alone: open sorted, close)", [&] {
        db.OpenRecordset(QStringLiteral("SELECT * FROM Produtos ORDER BY Descricao"), dao::dbOpenDynaset).Close();
    });
    c.passo("open the list and show its first rows", [&] {
        lista.Config();
        le(modelo, 0);
    });
    std::printf("%-8s rows: %d\n", nome, modelo.rowCount());
    QString alvo;
    c.passo("sort by description (header click)", [&] {
        lista.ClicaCabecalho(2);
        le(modelo, 0);
    });
    c.passo("show the last rows", [&] { alvo = le(modelo, qMax(0, modelo.rowCount() - LinhasVistas)); });
    // A text from a description near the end of the order, found from the first row.
    const int perto = qMax(0, modelo.rowCount() - 3);
    alvo = modelo.data(modelo.index(perto, 1), Qt::DisplayRole).toString();
    alvo = alvo.mid(alvo.size() / 3, 12);
    lista.MovimentaRegistro(6);
    lista.CampoBusca = 2;
    lista.Busca = Contem;
    lista.TextoBusca = alvo;
    c.passo("find \"contém\" a text near the end", [&] {
        lista.Localiza(0);
        le(modelo, qMax(0, int(lista.LinhaAtual()) - LinhasVistas / 2));
    });
    std::printf("%-8s searched \"%s\", found row %ld of %d\n", nome, qPrintable(alvo), lista.LinhaAtual() + 1, modelo.rowCount());
    lista.DefineRecordset({});
    db.Close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Mensagens mensagens;
    defineMensageiro(&mensagens);
    QTemporaryDir temporaria;
    const QString raiz = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    const bool ok = mede(QDir(raiz).filePath(QStringLiteral("normal")), TamanhoDemo::Normal, "normal")
                    && mede(QDir(raiz).filePath(QStringLiteral("large")), TamanhoDemo::Grande, "large");
    defineMensageiro(nullptr);
    if (mensagens.n)
        std::printf("messages shown: %d\n", mensagens.n);
    return ok ? 0 : 1;
}
