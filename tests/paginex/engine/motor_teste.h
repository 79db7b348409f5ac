/*
 * Supports the engine tests by building a report in code and recording what the engine does with
 * it. SetUp installs a borderless 1440 dpi test printer, a 6000-twip-wide form in run mode and an
 * engine that sends both its report and preview events to one HostGravador. A test adds sections,
 * fields and labels with secao, campo and rotulo, fills rows with linhas, runs the report with
 * roda and checks dump against a golden file through confere. HostGravador answers field and group
 * formulas from the row at its cursor and logs each event in order.
 */
#pragma once
// Shared fixture of the engine tests: a run-time host form built in code, a recording host that
// answers the data events from a table of rows, a test printer without borders on a small user
// paper (so the arithmetic of a page stays readable), and a compact dump of the stored pages.

#include "paginex/engine/pgxengine.h"
#include "paginex/model/controlesdesenho.h"
#include "paginex/model/formulario.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/platform/printer_test.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

using Registro = std::map<QString, rt::Variant>;

// Answers FormulaCampo / FormulaGrupo from `linhas` at its cursor, which it advances when a record
// was laid out or declared invalid; logs every event.
class HostGravador : public pgx::EventosReportMain, public pgx::EventosVisualizacao {
public:
    std::vector<Registro> linhas;
    // FormulaGrupo reads this with operator[], so an unknown order adds an empty column name,
    // whose lookup then gives an empty Variant.
    std::map<int, QString> grupos;       // Ordem -> column
    std::set<int> invalidos;             // rows (from 0) declared invalid
    QStringList log;
    bool registraCampos = false;         // log FormulaCampo too
    // Stays at -1 to never cancel; with 3, the third ImprimiuRegistro moves the cursor to 3 and
    // sets cancelar.
    int cancelarAposRegistros = -1;
    std::vector<std::int32_t> erros;
    std::vector<std::int32_t> paginasFinalizadas;
    int cancelouImpressao = 0;
    // Index into linhas of the row being answered; field and group values are always read from
    // this row.
    int cursor = 0;

    rt::Variant valor(const QString &campo) const
    {
        // Once past the last row, every field reads as an empty Variant instead of indexing out of
        // range.
        if (cursor < 0 || cursor >= int(linhas.size()))
            return rt::Variant();
        const auto it = linhas[size_t(cursor)].find(campo);
        return it == linhas[size_t(cursor)].end() ? rt::Variant() : it->second;
    }

    void IniciarRelatorio(bool impressora, bool &) override { log << QStringLiteral("IniciarRelatorio %1").arg(impressora); }
    void Continua(bool &) override { log << QStringLiteral("Continua"); }
    void ImprimiuRegistro(bool &cancelar) override
    {
        log << QStringLiteral("ImprimiuRegistro %1").arg(cursor);
        ++cursor;
        cancelar = cancelarAposRegistros >= 0 && cursor >= cancelarAposRegistros;
    }
    void FormulaGrupo(std::uint8_t ordem, rt::Variant &v) override
    {
        v = valor(grupos[ordem]);
        log << QStringLiteral("FormulaGrupo %1 = %2").arg(ordem).arg(v.debugString());
    }
    void FormulaCampo(const QString &campo, rt::Variant &v) override
    {
        // Names starting with '=' are left to the engine and v keeps what it already held; only
        // plain names are looked up in the row.
        if (!campo.startsWith(QLatin1Char('=')))
            v = valor(campo);
        if (registraCampos)
            log << QStringLiteral("FormulaCampo %1").arg(campo);
    }
    void IniciarGrupo(std::uint8_t ordem) override { log << QStringLiteral("IniciarGrupo %1").arg(ordem); }
    void ValidarRegistro(bool &invalido, bool &) override
    {
        // Advancing past a rejected row here does what ImprimiuRegistro does for a printed one, so
        // the next validation sees the next row.
        invalido = invalidos.count(cursor) > 0;
        log << QStringLiteral("ValidarRegistro %1%2").arg(cursor).arg(invalido ? QStringLiteral(" invalid") : QString());
        if (invalido)
            ++cursor;
    }
    void Erro(std::int32_t numero) override
    {
        erros.push_back(numero);
        // The log shows the number relative to kErroBase, while erros keeps the full number.
        log << QStringLiteral("Erro %1").arg(numero - pgx::kErroBase);
    }
    void IniciarSecao(pgx::TSecao secao, std::uint8_t ordem) override
    {
        log << QStringLiteral("IniciarSecao %1 %2").arg(int(secao)).arg(ordem);
    }
    void FinalizouPagina(std::int32_t pagina, bool &, bool &) override
    {
        paginasFinalizadas.push_back(pagina);
        log << QStringLiteral("FinalizouPagina %1").arg(pagina);
    }
    void CancelarImpressao(bool) override { ++cancelouImpressao; log << QStringLiteral("CancelarImpressao"); }
};

class MotorTeste : public ::testing::Test {
public:
    void SetUp() override
    {
        // Starts each test with an empty log, no rows and the cursor at 0.
        host = HostGravador();
        pgx::TestPrinterSpec spec;
        spec.borderLeft = spec.borderTop = spec.borderRight = spec.borderBottom = 0;
        // With no borders and one pixel per twip, the page arithmetic in the tests is done
        // directly in twips.
        spec.dpi = 1440;   // one device pixel per twip: the printable area is the whole paper
        auto facilidade = std::make_unique<pgx::TestPrinters>(QList<pgx::TestPrinterSpec>{spec});
        // The printer pointer is taken before the facility is moved into setPrinters.
        impressora = facilidade->printer(0);
        pgx::setPrinters(std::move(facilidade));
        form = std::make_unique<pgx::Formulario>();
        form->setObjectName(QStringLiteral("rlt_Teste"));
        form->setLarguraTwips(6000);
        form->setModoExecucao(true);
        engine.setEventos(&host);
        engine.setVisualizacao(&host);
        engine.setImpressora(impressora);
        // The engine holds only a raw pointer; the form is owned by the fixture and released in
        // TearDown.
        engine.FormRelatorio = form.get();
        // A user paper 6000 x 2000 twips without margins: the body is 2000 twips high.
        engine.Ajustes.Pagina = pgx::pagUsuario;
        engine.Ajustes.LarguraPapel = 6000;
        engine.Ajustes.AlturaPapel = 2000;
        engine.Ajustes.Visualizar = true;
    }
    void TearDown() override { form.reset(); }

    pgx::ReportSection *secao(pgx::TSecao tipo, double altura, std::uint8_t ordem = 0)
    {
        // One counter names every control, so names never clash across kinds: a section and then a
        // field become sec1 and fld2.
        auto *s = form->adiciona<pgx::ReportSection>(QStringLiteral("sec%1").arg(++m_nomes));
        s->setTipo(tipo);
        // An order of 0 leaves the section's own order unchanged.
        if (ordem)
            s->setOrdem(ordem);
        s->setAlign(0);
        // Sections span the form's full 6000-twip width.
        s->setGeometria(0, 0, 6000, altura);
        return s;
    }
    pgx::ReportField *campo(pgx::ReportSection *s, const QString &nome, double left, double top = 0,
                            double width = 1000, double height = 300)
    {
        auto *f = form->adiciona<pgx::ReportField>(QStringLiteral("fld%1").arg(++m_nomes), s);
        f->setAlturaLivre(true);
        f->setCampo(nome);
        // Without sizes, a field is 1000 x 300 twips.
        f->setGeometria(left, top, width, height);
        return f;
    }
    pgx::Rotulo *rotulo(pgx::ReportSection *s, const QString &caption, double left = 0, double top = 0)
    {
        auto *r = form->adiciona<pgx::Rotulo>(QStringLiteral("lbl%1").arg(++m_nomes), s);
        r->setCaption(caption);
        r->setGeometria(left, top, 1000, 200);
        return r;
    }
    // Rows with column "v" = 1..n and optional group columns.
    void linhas(int n)
    {
        // Row i gets "v" = i, so linhas(3) gives the values 1, 2, 3, and the record count given to
        // the engine matches.
        for (int i = 1; i <= n; ++i)
            host.linhas.push_back({{QStringLiteral("v"), rt::Variant(i)}});
        engine.Ajustes.NumeroRegistros = n;
    }
    bool roda()
    {
        // If preparation fails, the report is never activated and the test sees false.
        if (!engine.PreparaRelatorio())
            return false;
        engine.AtivarRelatorio();
        return true;
    }

    // One line per page and per item: kind, position, size and text.
    QString dump() const
    {
        QString s;
        // Reads the pages the engine stored, numbered from 1 to LastPage.
        const pgx::PgxFile &a = *engine.ArquivoTmp();
        QStringList figuras;
        for (int p = 1; p <= a.LastPage(); ++p) {
            s += QStringLiteral("page %1\n").arg(p);
            a.LePagina(p, [&](const pgx::PgxItem &i) {
                switch (i.tipo()) {
                case pgx::TipoItem::Texto:
                    s += QStringLiteral("  T %1 %2 %3 %4 \"%5\"%6\n").arg(i.X).arg(i.Y).arg(i.Width).arg(i.Height)
                             .arg(a.TextoDoItem(i), i.Formula ? QStringLiteral(" formula") : QString());
                    break;
                case pgx::TipoItem::Linha:
                    s += QStringLiteral("  L %1 %2 %3 %4 style %5\n").arg(i.X).arg(i.Y).arg(i.Width).arg(i.Height).arg(i.DrawStyle);
                    break;
                case pgx::TipoItem::Forma:
                    s += QStringLiteral("  S %1 %2 %3 %4 style %5\n").arg(i.X).arg(i.Y).arg(i.Width).arg(i.Height).arg(i.DrawStyle);
                    break;
                case pgx::TipoItem::Figura: {
                    const QString nome = a.TextoDoItem(i);
                    // Pictures are numbered by first appearance, so the dump does not depend on
                    // stored names: the same name gets the same number each time.
                    if (!figuras.contains(nome))
                        figuras << nome;
                    s += QStringLiteral("  I %1 %2 %3 %4 picture %5\n").arg(i.X).arg(i.Y).arg(i.Width).arg(i.Height)
                             .arg(figuras.indexOf(nome) + 1);
                    break;
                }
                }
                return true;
            });
        }
        return s;
    }

    // Compares with the golden file fixtures/NAME.txt. Golden files are worked out by hand and
    // read, never regenerated blindly; PAGINEX_GOLDEN_NEW=1 writes a missing one for review.
    void confere(const QString &nome, const QString &atual)
    {
        const QString caminho = QStringLiteral(FIXTURES_DIR "/%1.txt").arg(nome);
        QFile f(caminho);
        // A missing golden file is written only when the variable is set; the test then returns
        // without comparing.
        if (!f.exists() && qEnvironmentVariableIsSet("PAGINEX_GOLDEN_NEW")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(atual.toUtf8());
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        // Comparing as std::string lets gtest print both texts when they differ.
        EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), atual.toStdString()) << nome.toStdString();
    }

    std::unique_ptr<pgx::Formulario> form;
    pgx::TestPrinter *impressora = nullptr;
    HostGravador host;
    pgx::PgxEngine engine;
    // Shared by secao, campo and rotulo to make control names.
    int m_nomes = 0;
};
