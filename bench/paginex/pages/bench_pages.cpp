// Page store throughput: text items per second into the working store, reading pages back, and
// QPG bytes per second on save (UTF-16 and one byte per character), for 1,000,000 text items.
// Usage: bench_pages [ITEMS] [FOLDER]
#include "paginex/pages/pgxfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

double segundos(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

// Writes every page of the store to one QPG file and reports MB/s from the size of the written
// file.
void salva(pgx::PgxFile &a, const QString &nome, bool unicode)
{
    // The first option chooses UTF-16 (true) or one byte per character, as the printed label
    // shows.
    a.fixaOpcoesQpg({unicode, true});
    a.QPGFileName = nome;
    QElapsedTimer t;
    t.start();
    bool ok = a.OpenText(1, a.LastPage());
    // Pages are saved in order, and each page after the first is announced with NewPageText. The
    // loop stops at the first failure, and CloseText runs only if every page saved.
    for (int p = 1; ok && p <= a.LastPage(); ++p) {
        if (p > 1)
            a.NewPageText(p);
        ok = a.SavePageText(p, a.LastPage());
    }
    ok = ok && a.CloseText();
    const double s = segundos(t);
    const double mb = QFileInfo(nome).size() / 1e6;
    std::printf("save QPG (%s): %.1f MB in %.3f s = %.0f MB/s%s\n", unicode ? "UTF-16" : "1 byte/char",
                mb, s, mb / s, ok ? "" : "  (FAILED)");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    // The XXXXXX is replaced with a unique suffix. The folder and both QPG files are removed when
    // tmp is destroyed.
    QTemporaryDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/benchXXXXXX")
                               : QDir::tempPath() + QStringLiteral("/benchXXXXXX"));

    // Field texts of a listing, made up front so that only the store is measured.
    std::vector<QString> textos;
    // A thousand texts are made in advance and reused as item i mod 1000, so no strings are built
    // during timing.
    for (int i = 0; i < 1000; ++i)
        textos.push_back(QStringLiteral("Produto %1 — R$ %2,50").arg(i).arg(i * 7));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(9);
    constexpr int itensPorPagina = 60;

    pgx::PgxFile a;
    a.ModoSilencioso = true;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < total; ++i) {
        // Items 0–59 go on the first page, and item 60 starts the next one.
        if (i > 0 && i % itensPorPagina == 0)
            a.NewPage(a.LastPage() + 2);
        // Items form a grid of six columns 1500 apart and sixty rows 250 apart. For example, item
        // 61 lands at x 1500, y 250.
        a.InsertText(i % 6 * 1500, i % itensPorPagina * 250, 1400, 240, fonte, 0, i % 3, 0, false, false,
                     textos[static_cast<size_t>(i % 1000)], false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
    }
    a.NewPage(a.LastPage() + 2);
    double s = segundos(t);
    // The MB/s figure treats each item as 91 bytes. For example, 1,000,000 items in 0.5 s show as
    // 182 MB/s.
    std::printf("store: %d text items in %.3f s = %.0f items/s (%.0f MB/s of 91-byte records), %d pages\n",
                total, s, total / s, total * 91.0 / s / 1e6, a.LastPage());

    t.restart();
    qint64 lidos = 0, letras = 0;
    for (int p = 1; p <= a.LastPage(); ++p)
        lidos += a.LePagina(p, [&](const pgx::PgxItem &i) { letras += a.TextoDoItem(i).size(); return true; });
    s = segundos(t);
    std::printf("read back: %lld items with their texts in %.3f s = %.0f items/s\n",
                static_cast<long long>(lidos), s, lidos / s);

    salva(a, tmp.filePath(QStringLiteral("u.qpg")), true);
    salva(a, tmp.filePath(QStringLiteral("b.qpg")), false);
    // The exit status depends on letras, so the text reads have an effect, and a read-back that
    // finds no text fails the program.
    return letras > 0 ? 0 : 1;
}
