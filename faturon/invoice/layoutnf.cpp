/*
 * Turns the stored layout records into the sheet that the printing and the sheet view draw.
 * MontaFolhaNF reads the records twice. The first pass takes the origin offset and the item band
 * from the special records. The second pass places every printed field with that offset, clamping
 * its box, font and alignment into range and noting each change. NotaAmostraNF fills an invoice
 * with fixed made-up values through NotaFiscal, and FonteExisteNF decides whether a named font can
 * be drawn.
 */
#include "faturon/invoice/layoutnf.h"

#include "runtime/oledate.h"
#include "runtime/rterror.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace faturon {

namespace {

// Millimetres for messages: two decimals, with trailing zeros and a bare point dropped and a
// decimal comma, so 12.50 gives "12,5" and 3.00 gives "3".
QString mmTexto(double v)
{
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A stored length in millimetres; nullopt when the column is Null or not a number.
std::optional<double> numero(const rt::Variant &v)
{
    try {
        if (v.isNull() || v.isEmpty() || !v.isNumeric())
            return std::nullopt;
        const double d = v.toDouble();
        // A value that is not finite counts as 0 rather than as missing, so the record is still
        // placed and clamped.
        return std::isfinite(d) ? d : 0.0;
    } catch (const rt::Error &) {
        return std::nullopt;
    }
}

// Brings `v` into [menor, maior], saying so in `avisos`.
double limita(double v, double menor, double maior, const QString &oque, const QString &porque, QStringList &avisos)
{
    // If a small sheet makes maior fall below menor, menor wins, since std::clamp needs menor ≤
    // maior.
    const double r = std::clamp(v, menor, std::max(menor, maior));
    if (r != v)
        avisos << QStringLiteral("%1 %2 mm %3; usado %4 mm").arg(oque, mmTexto(v), porque, mmTexto(r));
    return r;
}

} // namespace

bool FonteExisteNF(const QString &familia)
{
    // Without a QGuiApplication the font database cannot be asked, so every family is accepted
    // there.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    if (QFontDatabase::hasFamily(familia))
        return true;
    // A family the system lacks resolves to its default one, unless a look-alike stands in.
    static const QString padrao = QFontInfo(QFont(QStringLiteral("Faturon sem esta fonte"))).family();
    return QFontInfo(QFont(familia)).family() != padrao;
}

FolhaNF MontaFolhaNF(const std::vector<RegistroLayoutNF> &layout, double margemEsquerda, double margemSuperior,
                     double largura, double altura)
{
    FolhaNF f;
    // Until a record −10 says otherwise, the bands keep their designed sizes: 795 × 25.4 / 1440 ≈
    // 14.02 mm of header, and 225 twips ≈ 3.97 mm per item line.
    f.Cabecalho = CabecalhoProjetoTwipsNF / TwipsPorMmNF;
    f.LinhaItem = LinhaItemProjetoTwipsNF / TwipsPorMmNF;
    const QString naFolha = QStringLiteral("fora da folha de %1 × %2 mm").arg(mmTexto(largura), mmTexto(altura));
    // Only the first gap in the whole layout is named; later records with gaps are skipped without
    // being named.
    const auto falta = [&f](int codigo, const char *coluna) {
        if (f.Falta.isEmpty())
            f.Falta = QStringLiteral("o registro %1 do layout não tem %2").arg(codigo).arg(QLatin1String(coluna));
    };
    double dx = 0, dy = 0;
    // First pass: only records −20 and −10, so the offset and the bands are known before any field
    // is placed, whatever the records' order. A repeated record overrides the earlier one.
    for (const RegistroLayoutNF &r : layout) {
        QStringList avisos;
        if (r.Codigo == -20) {
            const auto coluna = numero(r.Coluna), linha = numero(r.Linha);
            if (!coluna || !linha) {
                falta(r.Codigo, coluna ? "linha" : "coluna");
                continue;
            }
            // The origin may move fields either way, but never by more than the sheet.
            dx = limita(*coluna, -largura, largura, QStringLiteral("coluna da origem"), naFolha, avisos) - margemEsquerda;
            dy = limita(*linha, -altura, altura, QStringLiteral("linha da origem"), naFolha, avisos) - margemSuperior;
        } else if (r.Codigo == -10) {
            const auto cabecalho = numero(r.Linha), linha = numero(r.Altura);
            if (!cabecalho || !linha) {
                falta(r.Codigo, cabecalho ? "altura" : "linha");
                continue;
            }
            // An item line of no height, or one that does not fit below the header band with a
            // millimetre to spare, would never let the item lines end.
            f.Cabecalho = limita(*cabecalho, 0, altura - 2, QStringLiteral("altura do cabeçalho"),
                                 QStringLiteral("não deixa lugar para uma linha de item"), avisos);
            // On the 305 mm sheet, a header of 303 mm leaves exactly 1 mm for an item line, and
            // any taller header is cut to 303.
            f.LinhaItem = limita(*linha, 1, altura - f.Cabecalho - 1, QStringLiteral("altura da linha de item"),
                                 QStringLiteral("não cabe entre 1 mm e o fim da folha"), avisos);
        }
        for (const QString &a : avisos)
            f.Avisos << QStringLiteral("Registro %1: %2").arg(r.Codigo).arg(a);
    }

    // Second pass: a Numero that is Null, not numeric or fails to convert counts as 0, so the
    // record is skipped.
    for (const RegistroLayoutNF &r : layout) {
        int n = 0;
        try {
            n = r.Numero.isNull() || !r.Numero.isNumeric() ? 0 : int(r.Numero.toLong());
        } catch (const rt::Error &) {
        }
        if (r.Codigo < 0 || n <= 0)
            continue;
        CampoFolhaNF c;
        c.Codigo = r.Codigo;
        c.Numero = n;
        c.Descricao = TextoNF(r.Descricao);
        // Item columns need no Linha: their top is the header band's height, and the origin's row
        // offset does not move them.
        c.Item = n >= 29 && n <= 39;
        const auto linha = c.Item ? std::optional<double>(0) : numero(r.Linha);
        const auto coluna = numero(r.Coluna), w = numero(r.Largura), h = numero(r.Altura), pontos = numero(r.TamanhoFonte);
        const std::pair<const std::optional<double> &, const char *> exigidos[] = {
            {linha, "linha"}, {coluna, "coluna"}, {w, "largura"}, {h, "altura"}, {pontos, "tamanho de fonte"}};
        bool completo = true;
        // Only the first missing column, in the order listed, is named.
        for (const auto &[valor, nome] : exigidos)
            if (!valor) {
                falta(r.Codigo, nome);
                completo = false;
                break;
            }
        if (!completo)
            continue;

        // Size comes before place: the width must fit the sheet and the height must fit below
        // topo, then the position is clamped so the whole box stays on the sheet. A 50 mm box at
        // column 200 on a 240 mm sheet moves to x = 190.
        const double topo = c.Item ? f.Cabecalho : 0;
        const double largura1 = limita(*w, 1, largura, QStringLiteral("largura"), QStringLiteral("fora de 1 mm a %1 mm").arg(mmTexto(largura)), c.Avisos);
        const double altura1 = limita(*h, 1, altura - topo, QStringLiteral("altura"), naFolha, c.Avisos);
        const double x = limita(*coluna + dx, 0, largura - largura1, QStringLiteral("coluna"), naFolha, c.Avisos);
        const double y = c.Item ? topo : limita(*linha + dy, 0, altura - altura1, QStringLiteral("linha"), naFolha, c.Avisos);
        c.Caixa = QRectF(x, y, largura1, altura1);

        c.Fonte = TextoNF(r.NomeFonte).trimmed();
        if (c.Fonte.isEmpty())
            c.Fonte = QString::fromLatin1(FontePadraoNF);
        else if (!FonteExisteNF(c.Fonte)) {
            c.Avisos << QStringLiteral("fonte \"%1\" não existe; usada %2").arg(c.Fonte, QLatin1String(FontePadraoNF));
            c.Fonte = QString::fromLatin1(FontePadraoNF);
        }
        c.Pontos = *pontos;
        // A size of 0 or less takes 10 points; 2 points is raised to 4 and 90 is cut to 72, each
        // with a warning.
        if (c.Pontos <= 0) {
            c.Avisos << QStringLiteral("tamanho de fonte %1; usado %2").arg(mmTexto(c.Pontos), mmTexto(FonteFaltandoNF));
            c.Pontos = FonteFaltandoNF;
        } else if (c.Pontos < MenorFonteNF || c.Pontos > MaiorFonteNF) {
            const double p = std::clamp(c.Pontos, MenorFonteNF, MaiorFonteNF);
            c.Avisos << QStringLiteral("tamanho de fonte %1 fora de %2 a %3; usado %4")
                            .arg(mmTexto(c.Pontos), mmTexto(MenorFonteNF), mmTexto(MaiorFonteNF), mmTexto(p));
            c.Pontos = p;
        }
        const auto alinhamento = numero(r.Alinhamento);
        // A fractional alignment is truncated, so 1.7 prints right-aligned; a missing alignment
        // means left.
        c.Alinhamento = alinhamento ? int(*alinhamento) : 0;
        if (c.Alinhamento < 0 || c.Alinhamento > 2) {
            c.Avisos << QStringLiteral("alinhamento %1 desconhecido; usado à esquerda").arg(mmTexto(*alinhamento));
            c.Alinhamento = 0;
        }
        try {
            c.Visivel = !r.Visivel.isNull() && r.Visivel.toBool();
        } catch (const rt::Error &) {
            c.Visivel = false;
        }
        // The warnings stay on the field for the sheet view and are also copied to the sheet's
        // list, tagged with the field's code and description.
        for (const QString &a : c.Avisos)
            f.Avisos << QStringLiteral("Campo %1 (%2): %3").arg(c.Codigo).arg(c.Descricao, a);
        f.Campos.push_back(std::move(c));
    }
    return f;
}

} // namespace faturon

namespace faturon {

// All values are fixed, so the test sheet is the same on every print; the taxes are computed by
// NotaFiscal from the lines below.
NotaFiscal NotaAmostraNF(const std::vector<RegistroLayoutNF> &layout)
{
    using rt::Currency;
    const rt::Variant emissao(rt::OleDate::fromParts(2024, 3, 15));
    DadosNF d;
    PedidoNF &p = d.Pedido;
    p.Codigo = 1;
    p.Documento = QStringLiteral("AMOSTRA");
    p.NomeCliFor = QStringLiteral("Cliente de Exemplo Ltda");
    p.Emissao = emissao;
    p.CFOP = QStringLiteral("5.102");
    p.Desconto = 0.0;
    p.AliquotaICMS = 18.0;
    p.AliquotaISS = 5.0;
    p.AliquotaIPI = 10.0;
    // Each retention is 1% of the services total, so the 75,00 service line gives 0,75 each.
    for (rt::Variant *retido : {&p.AliquotaIRRF, &p.AliquotaCSLL, &p.AliquotaPIS, &p.AliquotaCOFINS})
        *retido = 1.0;
    const auto produto = [&p](const char *codigo, const char *descricao, double qtde, double unitario, double reducao) {
        ItemNFValores i(true);
        i.Define(QStringLiteral("Codigo"), QString::fromLatin1(codigo))
            .Define(QStringLiteral("Descricao"), QString::fromUtf8(descricao))
            .Define(QStringLiteral("ClasseFiscal"), QStringLiteral("8471301200"))
            .Define(QStringLiteral("SituacaoTrib"), QStringLiteral("000"))
            .Define(QStringLiteral("Unidade"), QStringLiteral("UN"))
            .Define(QStringLiteral("Quantidade"), qtde)
            .Define(QStringLiteral("UnitDesc"), Currency::fromDouble(unitario))
            .Define(QStringLiteral("UnitServ"), Currency(0))
            .Define(QStringLiteral("Total"), Currency::fromDouble(qtde * unitario))
            .Define(QStringLiteral("ItensEstoque.AliquotaICMS"), 18.0)
            .Define(QStringLiteral("ItensEstoque.AliquotaIPI"), 10.0)
            .Define(QStringLiteral("ItensEstoque.AliquotaISS"), 0.0)
            .Define(QStringLiteral("ReducaoICMS"), reducao);
        p.Itens.push_back(std::move(i));
    };
    produto("001001", "Produto de exemplo", 2, 39.9, 0);
    // A 20% ICMS reduction: the 90,00 line is taxed on a base of 72,00, so the sheet shows a
    // reduction percentage.
    produto("001019", "Outro produto de exemplo", 1, 90, 20);
    ItemNFValores servico(false);
    servico.Define(QStringLiteral("Quantidade"), 3.0)
        .Define(QStringLiteral("Descricao"), QStringLiteral("Serviço de exemplo"))
        .Define(QStringLiteral("Unitario"), Currency(25))
        .Define(QStringLiteral("Total"), Currency(75))
        .Define(QStringLiteral("AliquotaISS"), 5.0);
    p.Itens.push_back(std::move(servico));

    const auto parte = [](const char *nome, const char *estado) {
        return ParteNF{{QStringLiteral("RazaoSocial"), QString::fromUtf8(nome)},
                       {QStringLiteral("CGC"), QStringLiteral("12.345.678/0001-90")},
                       {QStringLiteral("Endereco"), QStringLiteral("Rua das Amostras, 100")},
                       {QStringLiteral("Bairro"), QStringLiteral("Centro")},
                       {QStringLiteral("CEP"), QStringLiteral("01234567")},
                       {QStringLiteral("Cidade"), QStringLiteral("São Paulo")},
                       {QStringLiteral("Fone"), QStringLiteral("(11) 3456-7890")},
                       {QStringLiteral("Estado"), QString::fromLatin1(estado)},
                       {QStringLiteral("IE"), QStringLiteral("123.456.789.110")},
                       {QStringLiteral("IM"), QStringLiteral("9.876.543-2")},
                       {QStringLiteral("EnderecoC"), QStringLiteral("Caixa Postal 1234")}};
    };
    d.Cliente = parte("Cliente de Exemplo Ltda", "SP");
    d.Transportadora = parte("Transportadora Exemplo S.A.", "MG");
    d.Fatura.Parcelas = 2;
    d.Fatura.Total = Currency::fromDouble(300);
    d.Fatura.Emissao = emissao;
    d.Fatura.UltimoVencto = rt::Variant(rt::OleDate::fromParts(2024, 4, 15));
    for (const RegistroLayoutNF &r : layout)
        if (r.Codigo >= PrimeiroCampoUsuarioNF)
            d.Outros[r.Codigo] = TextoNF(r.Descricao);

    // Built from the layout so that the captions and the additional-field rows match it; Carrega
    // then selects the first form.
    NotaFiscal nota(layout);
    nota.Carrega(std::move(d), 123456);
    // The dates of the day would change every sheet.
    nota.Altera(GradeNF::Geral, QStringLiteral("Saida"), emissao);
    nota.Altera(GradeNF::Geral, QStringLiteral("HSaida"), rt::Variant(rt::OleDate::fromParts(1899, 12, 30, 14, 30)));
    nota.Altera(GradeNF::Geral, QStringLiteral("DataLimite"), rt::Variant(rt::OleDate::fromParts(2024, 12, 31)));
    // Text and memo rows still empty show their caption, cut to the row's length, so every text
    // box has something to print; a 20-character caption on a row 5 long keeps its first 5
    // characters.
    for (GradeNF g : {GradeNF::Geral, GradeNF::Fatura, GradeNF::Calculos, GradeNF::Transporte})
        for (const LinhaGradeNF &l : nota.Grades().Grade(g).Linhas())
            if ((l.Tipo == 10 || l.Tipo == 12) && TextoNF(l.Valor).isEmpty())
                nota.Altera(g, l.Nome, l.Tamanho > 0 ? l.Descricao.left(l.Tamanho) : l.Descricao);
    return nota;
}

} // namespace faturon
