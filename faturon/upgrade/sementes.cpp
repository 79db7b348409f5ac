/*
 * Seeds the stock database. GaranteDadosEmpresa finds or creates the company's NFDados row and
 * returns its rates. ImportaLayout and ImportaCFOP split a shipped text file with LeRegistros,
 * validate every record before touching the database, and then add only the rows whose key is
 * missing. A read or format error writes one line and imports nothing. ImportaCFOP also deletes
 * short codes that a longer code in the file replaces.
 */
#include "faturon/upgrade/sementes_p.h"

#include "faturon/upgrade/arquivosequencial.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>
#include <vector>

namespace faturon::upgrade::detail {

using namespace faturon::dao;

namespace {

double numeroOuPadrao(const Recordset &rs, const char *campo, double padrao)
{
    const rt::Variant v = rs.Value(QString::fromLatin1(campo));
    // A Null or empty value gives the fallback.
    return v.isNull() || v.isEmpty() ? padrao : v.toDouble();
}

// Reads and splits the file; on failure writes the line and returns nothing.
std::optional<std::vector<RegistroSequencial>> leArquivo(const QString &arquivo, int valoresPorRegistro, Relato &relato)
{
    // Messages name only the file, not its folder.
    const QString nome = QFileInfo(arquivo).fileName();
    QFile f(arquivo);
    QByteArray conteudo;
    if (f.open(QIODevice::ReadOnly))
        conteudo = f.readAll();
    // Checks the error after readAll as well, so a failure part-way through reading is reported
    // too, and not only a failure to open.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        relato.linha(QStringLiteral("Estoque: Não foi possível ler o arquivo %1 (%2); nenhum registro importado.")
                         .arg(nome, f.errorString()));
        return std::nullopt;
    }
    std::vector<RegistroSequencial> registros;
    ErroSequencial erro;
    // Each record must hold valoresPorRegistro values. On failure the error carries the line
    // number and the reason.
    if (!LeRegistros(conteudo, valoresPorRegistro, registros, erro)) {
        relato.linha(QStringLiteral("Estoque: Arquivo %1 com erro na linha %2 (%3); nenhum registro importado.")
                         .arg(nome).arg(erro.linha).arg(erro.motivo));
        return std::nullopt;
    }
    return registros;
}

// Writes the same message as a parse failure, for a value that split correctly but failed
// validation.
void relataErroDeValor(const QString &arquivo, const ErroSequencial &erro, Relato &relato)
{
    relato.linha(QStringLiteral("Estoque: Arquivo %1 com erro na linha %2 (%3); nenhum registro importado.")
                     .arg(QFileInfo(arquivo).fileName()).arg(erro.linha).arg(erro.motivo));
}

// One NFConfig row built from an eleven-value layout record.
struct RegistroLayout {
    std::int16_t codigo, numero;
    QString descricao;
    double linha, coluna, largura, altura;
    bool visivel;
    std::uint8_t alinhamento;
    double tamanhoFonte;
};

// Values are read at fixed positions 0 to 10, and the first one that fails fills erro and ends the
// record. Value 7 is validated but not kept.
std::optional<RegistroLayout> registroLayout(const RegistroSequencial &r, ErroSequencial &erro)
{
    const auto codigo = r.inteiro(0, QStringLiteral("número do campo"), erro);
    if (!codigo)
        return std::nullopt;
    const auto numero = r.inteiro(1, QStringLiteral("número de posição"), erro);
    if (!numero)
        return std::nullopt;
    const auto descricao = r.texto(2, QStringLiteral("descrição"), 50, erro);
    if (!descricao)
        return std::nullopt;
    const auto linha = r.numero(3, QStringLiteral("linha"), erro);
    if (!linha)
        return std::nullopt;
    const auto coluna = r.numero(4, QStringLiteral("coluna"), erro);
    if (!coluna)
        return std::nullopt;
    const auto largura = r.numero(5, QStringLiteral("largura"), erro);
    if (!largura)
        return std::nullopt;
    const auto altura = r.numero(6, QStringLiteral("altura"), erro);
    if (!altura)
        return std::nullopt;
    if (!r.numero(7, QStringLiteral("oitavo valor"), erro))
        return std::nullopt;
    const auto visivel = r.logico(8, QStringLiteral("visível"), erro);
    if (!visivel)
        return std::nullopt;
    const auto alinhamento = r.byte(9, QStringLiteral("alinhamento"), erro);
    if (!alinhamento)
        return std::nullopt;
    const auto tamanhoFonte = r.numero(10, QStringLiteral("tamanho da fonte"), erro);
    if (!tamanhoFonte)
        return std::nullopt;
    // A description made only of spaces is rejected after every value has parsed, so a type error
    // in a later value is reported first.
    if (descricao->trimmed().isEmpty()) {
        erro = {r.valor(2).linha, QStringLiteral("descrição vazia")};
        return std::nullopt;
    }
    return RegistroLayout{*codigo, *numero, *descricao, *linha, *coluna, *largura, *altura, *visivel, *alinhamento, *tamanhoFonte};
}

struct RegistroCFOP {
    QString codigo, descricao, natureza;
};

// A record with an empty code is accepted and later skipped. A record with a code but an empty
// description is rejected.
std::optional<RegistroCFOP> registroCFOP(const RegistroSequencial &r, ErroSequencial &erro)
{
    const auto codigo = r.texto(0, QStringLiteral("código"), 5, erro);
    if (!codigo)
        return std::nullopt;
    const auto descricao = r.texto(1, QStringLiteral("descrição"), 255, erro);
    if (!descricao)
        return std::nullopt;
    const auto natureza = r.texto(2, QStringLiteral("natureza"), 255, erro);
    if (!natureza)
        return std::nullopt;
    if (!codigo->isEmpty() && descricao->isEmpty()) {
        erro = {r.valor(1).linha, QStringLiteral("descrição vazia")};
        return std::nullopt;
    }
    return RegistroCFOP{*codigo, *descricao, *natureza};
}

// Keeps only the digits, so "5.102" gives "5102".
QString digitos(const QString &codigo)
{
    QString d;
    for (QChar c : codigo)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

// Seeks Codigo equal to the company number. If the row is missing and the company is 0, the
// default Aliquotas comes back unchanged. Otherwise a row is added with Codigo and Empresa both
// set to the company, a description such as "Nota Fiscal Empresa 7", 12 items and the default
// rates.
Aliquotas GaranteDadosEmpresa(Database &db, std::int32_t empresa)
{
    Aliquotas a;
    Recordset rs = db.OpenRecordset(QStringLiteral("NFDados"), dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    rs.Seek(QStringLiteral("="), rt::Variant(empresa));
    if (rs.NoMatch()) {
        if (empresa == 0) {
            rs.Close();
            return a;
        }
        rs.AddNew();
        rs.SetValue(QStringLiteral("Codigo"), empresa);
        rs.SetValue(QStringLiteral("Empresa"), empresa);
        rs.SetValue(QStringLiteral("Descricao"), QStringLiteral("Nota Fiscal Empresa %1").arg(empresa));
        rs.SetValue(QStringLiteral("NumeroItens"), rt::Variant::fromInteger(12));
        rs.SetValue(QStringLiteral("AliquotaICMS"), a.icms);
        rs.SetValue(QStringLiteral("AliquotaIPI"), a.ipi);
        rs.SetValue(QStringLiteral("AliquotaISS"), a.iss);
        rs.SetValue(QStringLiteral("AliquotaIRRF"), a.irrf);
        rs.SetValue(QStringLiteral("AliquotaCSLL"), a.csll);
        rs.SetValue(QStringLiteral("AliquotaPIS"), a.pis);
        rs.SetValue(QStringLiteral("AliquotaCOFINS"), a.cofins);
        rs.Update();
        // Seeks again so that the reads below take the values stored in the new row.
        rs.Seek(QStringLiteral("="), rt::Variant(empresa));
    }
    // A Null or empty rate reads as 0.
    a.iss = numeroOuPadrao(rs, "AliquotaISS", 0);
    a.icms = numeroOuPadrao(rs, "AliquotaICMS", 0);
    a.ipi = numeroOuPadrao(rs, "AliquotaIPI", 0);
    a.irrf = numeroOuPadrao(rs, "AliquotaIRRF", 0);
    a.csll = numeroOuPadrao(rs, "AliquotaCSLL", 0);
    a.pis = numeroOuPadrao(rs, "AliquotaPIS", 0);
    a.cofins = numeroOuPadrao(rs, "AliquotaCOFINS", 0);
    rs.Close();
    return a;
}

void ImportaLayout(Database &db, std::int32_t empresa, const QString &arquivo, Relato &relato)
{
    // Eleven values per record. Every record is checked before NFConfig is opened, so one bad
    // record leaves the table untouched.
    const auto registros = leArquivo(arquivo, 11, relato);
    if (!registros)
        return;
    std::vector<RegistroLayout> layout;
    layout.reserve(registros->size());
    for (const RegistroSequencial &r : *registros) {
        ErroSequencial erro;
        auto l = registroLayout(r, erro);
        if (!l) {
            relataErroDeValor(arquivo, erro, relato);
            return;
        }
        layout.push_back(std::move(*l));
    }

    Recordset rs = db.OpenRecordset(QStringLiteral("NFConfig"), dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    const int fNota = rs.FieldIndex(QStringLiteral("Nota")), fCodigo = rs.FieldIndex(QStringLiteral("Codigo")),
              fNumero = rs.FieldIndex(QStringLiteral("Numero")), fDescricao = rs.FieldIndex(QStringLiteral("Descricao")),
              fLinha = rs.FieldIndex(QStringLiteral("Linha")), fColuna = rs.FieldIndex(QStringLiteral("Coluna")),
              fLargura = rs.FieldIndex(QStringLiteral("Largura")), fAltura = rs.FieldIndex(QStringLiteral("Altura")),
              fFonte = rs.FieldIndex(QStringLiteral("NomeFonte")), fTamanho = rs.FieldIndex(QStringLiteral("TamanhoFonte")),
              fVisivel = rs.FieldIndex(QStringLiteral("Visivel")), fAlinhamento = rs.FieldIndex(QStringLiteral("Alinhamento"));
    // Nota is the company number, and every added row uses this font.
    const rt::Variant nota(empresa);
    const rt::Variant fonte(QStringLiteral("Times New Roman"));
    bool primeiro = true;
    for (const RegistroLayout &l : layout) {
        const rt::Variant codigo = rt::Variant::fromInteger(l.codigo);
        // A (Nota, Codigo) pair already present is left untouched, including any edits made to it.
        rs.Seek(QStringLiteral("="), nota, codigo);
        if (!rs.NoMatch())
            continue;
        // The line is written once, and only if at least one row is added.
        if (primeiro) {
            relato.linha(QStringLiteral("Estoque: Adicionando novos campos na configuração da nota fiscal."));
            primeiro = false;
        }
        rs.AddNew();
        rs.SetValue(fNota, nota);
        rs.SetValue(fCodigo, codigo);
        rs.SetValue(fNumero, rt::Variant::fromInteger(l.numero));
        rs.SetValue(fDescricao, l.descricao);
        rs.SetValue(fLinha, l.linha);
        rs.SetValue(fColuna, l.coluna);
        rs.SetValue(fLargura, l.largura);
        rs.SetValue(fAltura, l.altura);
        rs.SetValue(fFonte, fonte);
        rs.SetValue(fTamanho, l.tamanhoFonte);
        rs.SetValue(fVisivel, l.visivel);
        rs.SetValue(fAlinhamento, rt::Variant::fromByte(l.alinhamento));
        rs.Update();
    }
    rs.Close();
}

bool ImportaCFOP(Database &db, const QString &arquivo, Relato &relato)
{
    // Returns false only on a read or format error, and true even when every code already existed.
    const auto registros = leArquivo(arquivo, 3, relato);
    if (!registros)
        return false;
    std::vector<RegistroCFOP> codigos;
    codigos.reserve(registros->size());
    for (const RegistroSequencial &r : *registros) {
        ErroSequencial erro;
        auto c = registroCFOP(r, erro);
        if (!c) {
            relataErroDeValor(arquivo, erro, relato);
            return false;
        }
        // Records with an empty code are dropped before writing.
        if (!c->codigo.isEmpty())
            codigos.push_back(std::move(*c));
    }

    Recordset rs = db.OpenRecordset(QStringLiteral("CFOP"), dbOpenTable);
    rs.SetIndex(QStringLiteral("PrimaryKey"));
    const int fCodigo = rs.FieldIndex(QStringLiteral("Codigo")), fDescricao = rs.FieldIndex(QStringLiteral("Descricao")),
              fNatureza = rs.FieldIndex(QStringLiteral("DescNatureza"));
    bool primeiro = true;
    QSet<QString> substitutos;
    for (const RegistroCFOP &c : codigos) {
        // Every file code of five characters or more marks its digits for replacement, whether or
        // not it is inserted now.
        if (c.codigo.size() >= 5)
            substitutos.insert(digitos(c.codigo));
        rs.Seek(QStringLiteral("="), rt::Variant(c.codigo));
        if (!rs.NoMatch())
            continue;
        if (primeiro) {
            relato.linha(QStringLiteral("Estoque: Adicionando novos registro na tabela do CFOP."));
            primeiro = false;
        }
        rs.AddNew();
        rs.SetValue(fCodigo, c.codigo);
        rs.SetValue(fDescricao, c.descricao);
        // An empty natureza leaves DescNatureza unset.
        if (!c.natureza.isEmpty())
            rs.SetValue(fNatureza, c.natureza);
        rs.Update();
    }

    rs.Close();

    // A short code is an older spelling of one the file now ships (e.g. "5102" for "5.102");
    // codes the file does not replace, such as the users' own, stay.
    if (!substitutos.isEmpty()) {
        // A second walk over the whole table deletes the current row whenever its short code's
        // digits match a code from the file.
        Recordset todos = db.OpenRecordset(QStringLiteral("CFOP"), dbOpenTable);
        const int fTodos = todos.FieldIndex(QStringLiteral("Codigo"));
        for (; !todos.Eof(); todos.MoveNext()) {
            const QString codigo = todos.Value(fTodos).toString();
            if (codigo.size() < 5 && substitutos.contains(digitos(codigo)))
                todos.Delete();
        }
        todos.Close();
    }
    return true;
}

} // namespace faturon::upgrade::detail
