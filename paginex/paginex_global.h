#pragma once
// The export mark of the report library. The library is built with hidden visibility: only what
// carries PAGINEX_EXPORT — the classes and functions a host program uses — is part of the shared
// library's interface, so internal classes can change without breaking an installed host.

#include <QtGlobal>

#if defined(PAGINEX_LIBRARY)
#define PAGINEX_EXPORT Q_DECL_EXPORT
#else
#define PAGINEX_EXPORT Q_DECL_IMPORT
#endif
