#pragma once
// The QPG kind of a save: header, printer name, font list, page table and the pages' item
// records, with texts and pictures embedded. The file is written under a temporary name and
// replaces the target only when it is complete.

#include "paginex/pages/pgxfile.h"
#include "runtime/safesave.h"

#include <QHash>
#include <vector>

namespace pgx {

class SaidaQpg final : public PgxSaida {
public:
    bool abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro) override;
    void novaPagina(qint32 pagina) override;
    bool salvaPagina(qint32 pagina, qint32 paginaFinal, QString &erro) override;
    bool fecha(QString &erro) override;
    bool cancela() override;

private:
    char *reserva(qsizetype n);
    bool descarrega();
    bool salvaTexto(const PgxItem &item, qint32 pagina, QString &erro);
    bool salvaFigura(const PgxItem &item, QString &erro);
    bool salvaLinhaOuForma(const PgxItem &item, qint32 pagina, QString &erro);
    bool cabe(qint64 bytes, QString &erro) const;

    struct Embutida {
        qint32 posicao = 0;
        qint32 tamanho = 0;
    };

    PgxFile *m_arquivo = nullptr;
    rt::SafeSaveFile m_alvo;
    QByteArray m_buffer;
    qsizetype m_usado = 0;
    qint64 m_posicao = 0;            // 1-based position of the next byte written
    qint32 m_paginaIni = 0;
    qint32 m_pageTablePos = 0;
    std::vector<qint32> m_tabela;
    bool m_unicode = true;
    bool m_imagens = true;
    bool m_falhou = false;
    QHash<QString, Embutida> m_embutidas;
    QString m_texto;                 // reused for every text, so a save does not allocate per item
    QByteArray m_umByte;
};

} // namespace pgx
