// Qt's own texts follow the report's interface language while a library window is open, over
// whatever translation the host installed, and the host's come back afterwards.
#include "paginex/platform/textos.h"
#include "paginex/platform/traducaoqt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using namespace pgx;

// The "Yes" of message boxes and the file chooser's "Look in:".
QString sim() { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }
QString procurarEm() { return QCoreApplication::translate("QFileDialog", "Look in:"); }

TEST(TraducaoQt, TextosDoQtSeguemALinguaDoRelatorioSobreOsDoAnfitriao)
{
    // A host that speaks Brazilian Portuguese, as Faturon does.
    QTranslator anfitriao;
    ASSERT_TRUE(anfitriao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's translations (Debian qt6-translations-l10n) are not installed";
    QCoreApplication::installTranslator(&anfitriao);
    ASSERT_EQ(sim(), QStringLiteral("&Sim"));

    const struct {
        int lingua;
        const char *sim;
    } casos[] = {{linIngles, "&Yes"}, {linEspanhol, "&Sí"}, {linFrances, "&Oui"}, {linPortugues, "&Sim"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lingua);
        {
            const TraducaoQt traducao(c.lingua);
            EXPECT_EQ(sim(), QString::fromUtf8(c.sim));
            if (c.lingua == linIngles) {
                EXPECT_EQ(procurarEm(), QStringLiteral("Look in:"));
            }
        }
        EXPECT_EQ(sim(), QStringLiteral("&Sim"));   // the host's again
    }
    // Other contexts than Qt's stay the host's business.
    {
        const TraducaoQt ingles(linIngles);
        EXPECT_EQ(QCoreApplication::translate("Pedido", "Gravar"), QStringLiteral("Gravar"));
    }
    QCoreApplication::removeTranslator(&anfitriao);
}

} // namespace
