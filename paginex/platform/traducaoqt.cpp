#include "paginex/platform/traducaoqt.h"

#include "paginex/platform/textos.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pgx {

namespace {

// English is the language Qt is written in: Qt's own contexts (class names starting with "Q")
// answer with their source text, so a host's translation does not show through.
class QtEmIngles final : public QTranslator {
public:
    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        return contexto && contexto[0] == 'Q' ? QString::fromUtf8(texto) : QString();
    }
    bool isEmpty() const override { return false; }
};

QLocale localeDa(int lingua)
{
    switch (lingua) {
    case linEspanhol: return QLocale(QLocale::Spanish, QLocale::Spain);
    case linFrances: return QLocale(QLocale::French, QLocale::France);
    default: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

} // namespace

TraducaoQt::TraducaoQt(int lingua)
{
    if (!QCoreApplication::instance())
        return;
    if (lingua == linIngles) {
        m_traducao = std::make_unique<QtEmIngles>();
    } else {
        m_traducao = std::make_unique<QTranslator>();
        if (!m_traducao->load(localeDa(lingua), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            m_traducao.reset();
            return;
        }
    }
    QCoreApplication::installTranslator(m_traducao.get());
}

TraducaoQt::~TraducaoQt()
{
    if (m_traducao && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_traducao.get());
}

} // namespace pgx
