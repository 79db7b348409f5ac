#pragma once
// A small three-page report in a page store, with every kind of item the exports handle, and
// the helpers the export tests share.

#include "paginex/engine/saidaimpressao.h"
#include "paginex/pages/pgxfile.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// Texts that must reach the reader as text.
inline const QString kHostil = QStringLiteral("<script>alert(1)</script> & \"aspas\" 'apóstrofo'");

// Each page: a bordered title, a filled box with a right-aligned amount, a rotated label, a
// line, a rectangle and a picture; page 2 also the hostile text.
inline void MontaRelatorio(pgx::PgxFile &f, const QString &figura)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(14);
    fonte.setBold(true);
    QFont normal(QStringLiteral("Arial"));
    normal.setPointSize(11);
    f.SetPaper(9, 11906, 16838, 0, 0, 0, 0, false, false, 1);
    f.MLeft = 567;
    f.MTop = 567;
    for (int p = 1; p <= 3; ++p) {
        if (p > 1)
            f.NewPage(p);
        f.InsertText(0, 0, 7000, 500, fonte, 0x000080, 0, 0, false, false, QStringLiteral("Relatório de Vendas"), false,
                     15, 0, 0, 2, 0xFFFFFF, 0, true);
        f.InsertText(0, 800, 4000, 300, normal, 0, 1, 0, false, false, QStringLiteral("=Página [Pagina] de [Paginas]"),
                     true, 0, 0, 0, 0, 0xC0FFC0, 0, true);
        f.InsertText(8000, 1500, 400, 2400, normal, 0, 0, 0, false, false, QStringLiteral("Girado"), false, 0, 0, 0, 0,
                     0xFFFFFF, 90, true);
        f.InsertText(0, 1300, 7000, 300, normal, 0, 0, 0, false, false, QStringLiteral("só na tela"), false, 0, 0, 0, 0,
                     0xFFFFFF, 0, false);
        if (p == 2)
            f.InsertText(0, 2000, 7500, 600, normal, 0, 0, 0, true, false, kHostil, false, 0, 0, 0, 0, 0xFFFFFF, 0, true);
        f.InsertLine(0, 3000, 9000, 3000, 0, 3, 13, 0, true);
        f.InsertShape(0, 3300, 3000, 1500, 0, 2, 13, 0xFF0000, 0, 0x00FF00, 0, true);
        f.InsertPicture(4000, 3300, 1500, 1500, true, figura, true);
    }
    f.NewPage(4);
    f.Titulo = QStringLiteral("Vendas 01/02");
}

// A picture file: a dark square with a light cross.
inline QString CriaFigura(const QString &pasta)
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor(20, 20, 120));
    for (int i = 0; i < 64; ++i) {
        img.setPixel(i, 32, qRgb(250, 250, 250));
        img.setPixel(32, i, qRgb(250, 250, 250));
    }
    const QString nome = pasta + QStringLiteral("/logo.png");
    img.save(nome);
    return nome;
}

// Isolated per-user settings for the test.
struct Preferencias {
    QTemporaryDir home;
    Preferencias() { qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit()); }
};

inline QByteArray Conteudo(const QString &arquivo)
{
    QFile a(arquivo);
    return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
}

inline QString Executa(const QString &programa, const QStringList &args, int *status = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programa, args);
    const bool terminou = p.waitForFinished(120000);
    if (status)
        *status = terminou && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QStringList Arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
