#pragma once
// INI files with the classic private-profile behaviour, as the program's "Faturon.INI" and the
// suite's per-user store expect it:
// - section and key names compare case-insensitively; the first section and the first key of
//   a name count; blanks around names and around "=" are ignored;
// - a value is trimmed, loses one pair of enclosing quotes, is cut to a length limit (127
//   characters unless the caller asks for more) and trimmed again; a missing or blank value
//   gives the caller's default;
// - a write replaces the key's line in place, or adds the key at the end of its section, or
//   adds the section at the end of the file; an empty value is written as "Key=";
// - the file is Windows-1252 text unless it is valid UTF-8 holding non-ASCII text (an editor
//   re-saved it so), with or without a byte-order mark; a write keeps the encoding the file
//   had, and a new file is Windows-1252; it is written atomically (a failed write leaves the
//   old file);
// - nothing is ever raised: a missing or unreadable file reads as empty, a failed write
//   returns false.

#include "runtime/variant.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace faturon {

constexpr int LimiteValorIni = 127;

class ArquivoIni {
public:
    // Reads the file now.
    explicit ArquivoIni(QString caminho);

    const QString &caminho() const { return m_caminho; }

    QString le(const QString &secao, const QString &chave, const QString &padrao = {},
               int limite = LimiteValorIni) const;

    // Sets a value in memory. Refused (false, nothing changed) when a name is empty, starts with
    // ";" or holds a line break, "[", "]" or "=", when the value holds a line break, or when a text has a
    // character that the file's encoding cannot store (it would come back as "?").
    bool define(const QString &secao, const QString &chave, const QString &valor);

    // Whether the file's encoding stores every character of `texto`.
    bool cabe(const QString &texto) const;

    // Writes the file atomically; false when it cannot be written.
    bool salva() const;

private:
    enum class Codificacao : std::uint8_t { Cp1252, Utf8, Utf8ComBom };

    struct Linha {
        enum Tipo : std::uint8_t { Outra, Secao, Chave };
        QString texto;      // the line as read or written, without its line break
        QString nome;       // section or key name, trimmed
        qsizetype valor = 0;   // Chave: where the value starts in `texto`
        Tipo tipo = Outra;
    };
    static Linha analisa(QString texto);
    // Index of the section's header line, or -1.
    qsizetype secao(const QString &nome) const;
    // Index of the key's line in the section starting after `inicio`, or -1.
    qsizetype chave(qsizetype inicio, const QString &nome) const;

    QString m_caminho;
    std::vector<Linha> m_linhas;
    QString m_quebra = QStringLiteral("\r\n");   // line break of the file; CR LF for new files
    Codificacao m_codificacao = Codificacao::Cp1252;
    bool m_ilegivel = false;   // the file is there but was not read: a save would lose its lines
};

// One read of `arquivo` ("Faturon.INI" in the program folder when empty). The default may be a
// text or a number.
QString LeIni(const QString &secao, const QString &chave, const rt::Variant &padrao = {},
              const QString &arquivo = {}, int limite = LimiteValorIni);
// One write to `arquivo` (same default); false when refused or not written.
bool GravaIni(const QString &secao, const QString &chave, const QString &valor,
              const QString &arquivo = {});

// Full path of "Faturon.INI" in the program folder.
QString ArquivoIniPrograma();

} // namespace faturon
