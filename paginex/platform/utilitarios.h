#pragma once
// Small shared routines of the report library: preferences, temporary files, the message pump,
// file-name and text helpers, and a few system queries.
//
// Paths: "/" is the separator; "\" counts as one too, because names kept in older files and
// report forms use it. A folder is given without its trailing separator, so the root folder
// is the empty text and `NomeCompleto` ("" + "/" + name) still yields "/name".

#include <QString>
#include <QStringList>

#include <cstdint>

class QColor;
class QWidget;

namespace pgx {

// ---- Preferences: an INI file per application under $XDG_CONFIG_HOME/<application>/ ----

// The settings file of `aplicacao` ("paginex" for the library).
QString ArquivoDePreferencias(const QString &aplicacao);
// The stored text, or `padrao` when the key is missing or the store cannot be read.
QString LePreferencia(const QString &aplicacao, const QString &secao, const QString &chave,
                      const QString &padrao = {});
// The stored text as a whole number (only "." is a decimal point, halves to even); the default
// text read the same way when the value is missing, empty, not numeric or out of range.
std::int32_t LePreferenciaNumero(const QString &aplicacao, const QString &secao,
                                 const QString &chave, const QString &padrao);
// Stores `valor` as text; false when the store could not be written.
bool GravaPreferencia(const QString &aplicacao, const QString &secao, const QString &chave,
                      const QString &valor);

// A text read as a whole number the way preferences are: `ok` false when it is not numeric.
std::int32_t NumeroDoTexto(const QString &texto, bool *ok);

// ---- Temporary files ----

// The process's private temporary folder (mode 0700, made once, removed at exit), ending in "/";
// empty when none can be made. Its name carries the process id, so that making it first clears
// what killed processes left behind (`RemovePastasAbandonadas`).
QString PastaTemporaria();
// Removes, from `pasta`, the private temporary folders of this library whose process no longer
// exists: only folders of the current user, never through a link. Returns how many were removed.
int RemovePastasAbandonadas(const QString &pasta);
// A new, empty, uniquely named file in that folder whose name starts with the first three
// letters of `prefixo`; its full name, or empty on failure. The caller deletes it.
QString ArquivoTemporario(const QString &prefixo);

// ---- Event loop and system queries ----

// Processes every pending event; when none is pending and `espera` is true, blocks until one
// arrives. Does nothing without an application object.
void ProcessaMensagens(bool espera = false);
// Lines scrolled per mouse-wheel notch; 3 when the system reports 0 or less.
std::int32_t LinhasDaRoda();
// A negative colour names a system colour by its low 24 bits and becomes that colour
// (0x00BBGGRR, from a fixed classic palette so that output is the same on every machine;
// unknown indexes give black); other values pass unchanged.
std::int32_t CorDoSistema(std::int32_t cor);
// A colour value (0x00BBGGRR or a system colour) as a QColor.
QColor CorQt(std::int32_t cor);
// Whether `janela` is one of the application's top-level windows.
bool FormularioCarregado(const QWidget *janela);

// ---- File names ----

// `texto` with each of / \ : * ? < > | and " replaced by a space.
QString NomeValido(const QString &texto);
// The folder part of `caminho` without the trailing separator; the current folder when the
// path has no separator.
QString PastaDoCaminho(const QString &caminho);
// `PastaDoCaminho` + "/" + `NomeValido`(the rest); empty for an empty path.
QString NomeCompleto(const QString &caminho);
// From the last "." to the end, the dot included (wherever that dot is); empty without a dot.
QString ExtensaoDoArquivo(const QString &caminho);
// The part after the last separator, cut before its first "." when `semExtensao`; a path
// without any separator is returned whole and uncut.
QString NomeDoArquivo(const QString &caminho, bool semExtensao = false);
// Whether the file can be opened for reading.
bool PodeAbrir(const QString &caminho);

// ---- Texts ----

enum ModoComparacao { cmpBinario = 0, cmpTexto = 1 };

// Every occurrence of `procura`, left to right, replaced; the replacement is not searched again.
// `cmpTexto` ignores case. An empty `procura` leaves the text as it is.
QString SubstituiTodos(const QString &texto, const QString &procura, const QString &troca,
                       ModoComparacao modo = cmpBinario);
// Every occurrence of each character of `caracteres` replaced by a space.
QString TrocaPorEspaco(const QString &texto, const QString &caracteres);
// The text up to its first NUL character.
QString AteNulo(const QString &texto);
// The n-th comma-separated piece (from 1); empty when there are fewer pieces.
QString CampoDaVirgula(const QString &texto, int n);
// The pieces of `texto` between occurrences of `delimitador`; an empty delimiter (or a text
// without it) gives the whole text as one piece.
QStringList Divide(const QString &texto, const QString &delimitador);
QString Junta(const QStringList &pecas, const QString &separador);
QString Inverte(const QString &texto);
// Position (from 1) of the last occurrence of `procura` in `texto`; 0 when absent or empty.
int PosicaoFinal(const QString &texto, const QString &procura);

inline std::int32_t Menor(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
inline std::int32_t Maior(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
inline double NaoNegativo(double valor) { return valor < 0 ? 0 : valor; }

} // namespace pgx
