#pragma once
// The program's help, "Faturon.html", opened with F1 in the desktop's browser. The browser is
// started through a replaceable opener so that tests see the call instead of a browser.

#include <QString>

#include <functional>

namespace faturon {

// The help file: the program folder's copy, else the shipped one (PastaDados).
QString ArquivoAjuda();

// Opens the help. When no browser can open it an error box says so; the opener may only know
// after a while, so the box can come after this returns.
void AbreAjuda();

// Starts a browser on `arquivo` and calls `falhou` (at once or later) when none could open it.
using AbridorAjuda = std::function<void(const QString &arquivo, std::function<void()> falhou)>;
// Installs `abridor`; an empty function restores the desktop's opener (xdg-open).
void DefineAbridorAjuda(AbridorAjuda abridor);

} // namespace faturon
