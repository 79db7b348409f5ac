// The JPEG kind of a save: one image per page at the paper's size and 96 pixels per inch, with
// the items that print. The first page keeps the chosen name, later pages get "_N" before the
// extension; all images are written as one set (ConjuntoArquivos).

#include "paginex/export/conjuntoarquivos.h"
#include "paginex/export/exportacao_p.h"
#include "paginex/export/preferencias.h"
#include "paginex/platform/utilitarios.h"

namespace pgx {

namespace {

class SaidaJpeg final : public PgxSaida {
public:
    bool abre(PgxFile &arquivo, qint32, qint32, QString &) override
    {
        m_arquivo = &arquivo;
        m_alvo = NomeAlvo(arquivo.QPGFileName);
        m_qualidade = PreferenciasExportacao::Le().jpegQualidade;
        m_conjunto = std::make_unique<ConjuntoArquivos>(arquivo.QPGFileName);
        return true;
    }
    void novaPagina(qint32) override {}
    bool salvaPagina(qint32 pagina, qint32, QString &erro) override
    {
        const QImage imagem = ImagemDaPagina(*m_arquivo, pagina, 96, true);
        if (imagem.isNull()) {
            erro = QStringLiteral("page %1 cannot be drawn").arg(pagina);
            return false;
        }
        const QString nome = m_primeira ? m_alvo.base + m_alvo.extensao
                                        : m_alvo.base + u'_' + QString::number(pagina) + m_alvo.extensao;
        m_primeira = false;
        const QString temporario = m_conjunto->novo(nome, erro);
        if (temporario.isEmpty() || !SalvaJpeg(imagem, temporario, m_qualidade, erro))
            return false;
        ProcessaMensagens(false);
        return true;
    }
    bool fecha(QString &erro) override
    {
        return m_conjunto->confirma(*m_arquivo, erro);
    }
    bool cancela() override
    {
        m_conjunto->cancela();
        return true;
    }

private:
    PgxFile *m_arquivo = nullptr;
    NomeAlvo m_alvo{QString()};
    int m_qualidade = 90;
    bool m_primeira = true;
    std::unique_ptr<ConjuntoArquivos> m_conjunto;
};

const bool registrada = [] {
    PgxFile::registraSaida(TipoSaida::Jpeg, [] { return std::make_unique<SaidaJpeg>(); });
    return true;
}();

} // namespace

} // namespace pgx
