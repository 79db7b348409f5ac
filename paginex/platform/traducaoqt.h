#pragma once
// Qt's own texts (message-box buttons, the file chooser, context menus) in the report's
// interface language while one of the library's windows is open, whatever translation the host
// installed: the library's windows then speak one language. The host's choice is back once the
// object goes. Needs an application object; without one it does nothing.

#include <memory>

class QTranslator;

namespace pgx {

class TraducaoQt {
public:
    // `lingua`: one of Lingua (textos.h). A language whose Qt translation is not installed
    // leaves the host's texts in place.
    explicit TraducaoQt(int lingua);
    ~TraducaoQt();
    TraducaoQt(const TraducaoQt &) = delete;
    TraducaoQt &operator=(const TraducaoQt &) = delete;

private:
    std::unique_ptr<QTranslator> m_traducao;
};

} // namespace pgx
