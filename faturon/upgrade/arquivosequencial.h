#pragma once
// Reader of the sequential-text files the program ships ("NFConfig.txt", "CFOP.txt"): values
// separated by commas or line ends, texts in double quotes when they hold commas, numbers with a
// decimal point whatever the regional settings, Booleans as #TRUE# / #FALSE# (also True/False or
// a number). The files are Windows-1252. Blank lines are skipped.
//
// A file is read whole and split into records of a fixed number of values before anything is
// imported, so that a damaged file is refused as a whole with the line that is wrong.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace faturon::upgrade {

struct ValorSequencial {
    QString texto;
    bool entreAspas = false;
    int linha = 0;          // 1-based line of the file
};

struct ErroSequencial {
    int linha = 0;
    QString motivo;         // Portuguese, e.g. "aspas sem fechamento"
};

// A record of values, with typed readers that say what is wrong with a value.
class RegistroSequencial {
public:
    explicit RegistroSequencial(std::vector<ValorSequencial> valores) : m_valores(std::move(valores)) {}
    int linha() const { return m_valores.empty() ? 0 : m_valores.front().linha; }
    const ValorSequencial &valor(int i) const { return m_valores[size_t(i)]; }

    // Each returns nothing and fills `erro` when the value does not fit the type.
    std::optional<std::int16_t> inteiro(int i, const QString &nome, ErroSequencial &erro) const;
    std::optional<std::uint8_t> byte(int i, const QString &nome, ErroSequencial &erro) const;
    std::optional<double> numero(int i, const QString &nome, ErroSequencial &erro) const;
    std::optional<bool> logico(int i, const QString &nome, ErroSequencial &erro) const;
    // Text of at most `tamanho` characters.
    std::optional<QString> texto(int i, const QString &nome, int tamanho, ErroSequencial &erro) const;

private:
    std::vector<ValorSequencial> m_valores;
};

// Splits Windows-1252 `conteudo` into records of `valoresPorRegistro` values. On failure returns
// false with the line and reason in `erro` (a value that cannot be read, or a last record cut
// short).
bool LeRegistros(const QByteArray &conteudo, int valoresPorRegistro, std::vector<RegistroSequencial> &registros,
                 ErroSequencial &erro);

} // namespace faturon::upgrade
