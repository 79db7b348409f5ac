#pragma once
// The files of one export (an HTML frameset with its pages and pictures, a series of page
// images, a workbook), written as a unit. Each file is first written under a hidden temporary
// name in the target folder; only when every file is complete are they renamed into place, so a
// failed or cancelled export leaves the user's earlier files as they were. The names an export
// put in place are recorded in the per-user settings folder; the next export to the same main
// file removes exactly those of them it does not write again, never files it did not write.

#include <QString>
#include <QStringList>
#include <vector>

namespace pgx {

class PgxFile;

class ConjuntoArquivos {
public:
    // `principal`: the main file of the export; its folder holds every file of the set.
    explicit ConjuntoArquivos(const QString &principal);
    ~ConjuntoArquivos();
    ConjuntoArquivos(const ConjuntoArquivos &) = delete;
    ConjuntoArquivos &operator=(const ConjuntoArquivos &) = delete;

    // The folder of the set, without a trailing "/".
    const QString &pasta() const { return m_pasta; }
    // Reserves `nome` (a plain file name in the folder) and returns the temporary path to write
    // it to; empty with `erro` when the folder cannot take a new file or the name is not plain.
    QString novo(const QString &nome, QString &erro);
    // Whether `nome` is already part of the set.
    bool contem(const QString &nome) const;
    // Puts every file in place and removes the files of the previous export that this one did not
    // write. False with `erro` when a file could not be renamed (the set is then cancelled; files
    // already renamed stay).
    bool confirma(QString &erro);
    // The same, then names every file of the set beyond the main one to `arquivo`, whose list of
    // exported files the save reports.
    bool confirma(PgxFile &arquivo, QString &erro);
    // Removes the temporary files; the target folder stays as it was.
    void cancela();

    // Where the names of the last export to `principal` are recorded.
    static QString ArquivoDoRegistro(const QString &principal);

private:
    struct Arquivo {
        QString nome, temporario;
    };
    QString m_principal, m_pasta;
    std::vector<Arquivo> m_arquivos;
    bool m_concluido = false;
};

} // namespace pgx
