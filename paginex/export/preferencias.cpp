/*
 * Reads and writes the export preferences through the platform's preference functions under the
 * application "paginex", with one section per kind of export. Le starts from the struct's defaults
 * and replaces each value with what the store holds, normalising switches, qualities and file
 * types along the way. Grava writes the same sections and keys back as text, in the form Le reads.
 */
#include "paginex/export/preferencias.h"

#include "paginex/platform/utilitarios.h"

#include <algorithm>

namespace pgx {

namespace {

const QString kApp = QStringLiteral("paginex");

bool Liga(const QString &secao, const QString &chave, bool padrao)
{
    // The default is passed as the text "1" or "0", and a switch is on only when the stored number
    // is exactly 1, so a stored 2 reads as off.
    return LePreferenciaNumero(kApp, secao, chave, padrao ? QStringLiteral("1") : QStringLiteral("0")) == 1;
}

int Numero(const QString &secao, const QString &chave, int padrao)
{
    return LePreferenciaNumero(kApp, secao, chave, QString::number(padrao));
}

} // namespace

int QualidadeLimitada(int qualidade)
{
    return std::clamp(qualidade, 1, 100);
}

PreferenciasExportacao PreferenciasExportacao::Le()
{
    PreferenciasExportacao p;
    const QString file = QStringLiteral("file"), html = QStringLiteral("html"), email = QStringLiteral("email");
    const QString imagens = QStringLiteral("images");
    p.qpgImagens = Liga(file, imagens, true);
    p.qpgUnicode = Liga(file, QStringLiteral("unicode"), true);
    p.htmlImagens = Liga(html, imagens, true);
    p.htmlGraficos = Liga(html, QStringLiteral("graphics"), false);
    p.htmlSemTabela = Liga(html, QStringLiteral("tablesfree"), true);
    // Any stored value other than 1 becomes 0.
    p.htmlTipo = Numero(html, QStringLiteral("filetype"), 0) == 1 ? 1 : 0;
    p.htmlQualidade = QualidadeLimitada(Numero(html, QStringLiteral("quality"), 90));
    p.jpegQualidade = QualidadeLimitada(Numero(QStringLiteral("jpeg"), QStringLiteral("quality"), 90));
    p.xlsImagens = Liga(QStringLiteral("xls"), imagens, true);
    // The stored text is trimmed and lower-cased, so "  PDF " becomes "pdf"; an empty result falls
    // back to "qpg".
    p.emailTipo = LePreferencia(kApp, email, QStringLiteral("filetype"), p.emailTipo).trimmed().toLower();
    if (p.emailTipo.isEmpty())
        p.emailTipo = QStringLiteral("qpg");
    p.emailConfirma = Liga(email, QStringLiteral("confirm"), true);
    p.emailCliente = LePreferencia(kApp, email, QStringLiteral("client"), p.emailCliente);
    p.fecharAposImprimir = Liga(QStringLiteral("preview"), QStringLiteral("autoclose"), true);
    p.tipoPadrao = LePreferencia(kApp, QStringLiteral("preview"), QStringLiteral("filetype"), p.tipoPadrao).trimmed().toLower();
    if (p.tipoPadrao.isEmpty())
        p.tipoPadrao = QStringLiteral("qpg");
    return p;
}

bool PreferenciasExportacao::Grava() const
{
    // Switches are written as "1" or "0", the only form Liga reads back as on or off.
    const auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const struct {
        const char16_t *secao, *chave;
        QString valor;
    } valores[] = {
        {u"file", u"images", bit(qpgImagens)},
        {u"file", u"unicode", bit(qpgUnicode)},
        {u"html", u"images", bit(htmlImagens)},
        {u"html", u"graphics", bit(htmlGraficos)},
        {u"html", u"tablesfree", bit(htmlSemTabela)},
        {u"html", u"filetype", QString::number(htmlTipo)},
        {u"html", u"quality", QString::number(QualidadeLimitada(htmlQualidade))},
        {u"jpeg", u"quality", QString::number(QualidadeLimitada(jpegQualidade))},
        {u"xls", u"images", bit(xlsImagens)},
        {u"email", u"filetype", emailTipo},
        {u"email", u"confirm", bit(emailConfirma)},
        {u"email", u"client", emailCliente},
        {u"preview", u"autoclose", bit(fecharAposImprimir)},
        {u"preview", u"filetype", tipoPadrao},
    };
    bool ok = true;
    for (const auto &v : valores)
        ok = GravaPreferencia(kApp, QString::fromUtf16(v.secao), QString::fromUtf16(v.chave), v.valor) && ok;
    return ok;
}

} // namespace pgx
