#pragma once
// The program folder: home of "Faturon.INI" and of the shipped data files.

#include <QString>

namespace faturon {

// The program folder ending in "/": the folder named by FATURON_HOME (made when missing), else
// the executable's folder; when that folder cannot be written, or the executable is installed
// (see PastaDados), $XDG_DATA_HOME/faturon/ (made when missing). Copying the shipped data files
// there is the start-up's business.
QString PastaPrograma();

// The same rule for a given executable folder (FATURON_HOME still wins).
QString EscolhePastaPrograma(const QString &pastaExecutavel);

// The problem line for a program folder `pasta` chosen instead of the folder FATURON_HOME names
// because that one cannot be written (its prepared "Faturon.INI" is then not used); empty when
// FATURON_HOME is unset or is the folder in use.
QString AvisoPastaPrograma(const QString &pasta);

// Whether a file can be created in `pasta`.
bool PastaGravavel(const QString &pasta);

// The executable's folder.
QString PastaExecutavel();

// The folder of the shipped data files, ending in "/": the executable's folder when it holds
// them (the build folder, or the program copied whole into one folder), else ../share/faturon/
// beside it when that holds them (an installed program), else the executable's folder.
QString PastaDados(const QString &pastaExecutavel);
QString PastaDados();

// Copies the shipped data files (invoice layout, CFOP codes, help) from `origem` into `pasta`,
// leaving alone any that `pasta` already holds.
void CopiaDadosEnviados(const QString &pasta, const QString &origem);

} // namespace faturon
