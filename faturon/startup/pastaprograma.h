#pragma once
// The program folder: home of "Faturon.INI" and of the shipped data files.

#include <QString>

namespace faturon {

// The program folder ending in "/": the folder named by FATURON_HOME (made when missing), else
// the executable's folder; when that folder cannot be written, $XDG_DATA_HOME/faturon/ (made
// when missing). Copying the shipped data files there is the start-up's business.
QString PastaPrograma();

// The same rule for a given executable folder (FATURON_HOME still wins).
QString EscolhePastaPrograma(const QString &pastaExecutavel);

// Whether a file can be created in `pasta`.
bool PastaGravavel(const QString &pasta);

} // namespace faturon
