/*
 * Loads and stores the program's settings through one table, chaves, that ties each section and
 * key of the program's INI file to a member of TAjustes. Reading and writing therefore visit the
 * same keys in the same order. Reading opens the program file and the suite's per-user store once
 * each. Database paths fall back to the store's DBPaths section, text to empty text and numbers to
 * 0. Writing sets every member in memory and saves the file only when all of them were accepted.
 */
#include "faturon/comum/configuracao.h"

#include "faturon/comum/arquivoini.h"
#include "runtime/rterror.h"
#include "runtime/variant.h"

#include <QStandardPaths>

#include <variant>

namespace faturon {

TAjustes Ajustes;

namespace {

using Membro = std::variant<QString TAjustes::*, std::int32_t TAjustes::*, std::int16_t TAjustes::*>;

// One setting: where it lives in the file and which TAjustes member holds it. The variant's
// alternative decides whether the text is kept as is or converted to a 16- or 32-bit integer.
struct Chave {
    const char *secao;
    const char *chave;
    Membro membro;
    bool caminho;   // a database path: the suite's store is its default
};

// Read and write order.
const Chave chaves[] = {
    {"Clientes", "Base de Dados", &TAjustes::BaseClientes, true},
    {"Clientes", "Cliente Padrao", &TAjustes::ClientePadrao, false},
    {"Estoque", "Base de Dados", &TAjustes::BaseEstoque, true},
    {"Estoque", "Empresa", &TAjustes::Empresa, false},
    {"Estoque", "Vendedor", &TAjustes::VendedorPadrao, false},
    {"Estoque", "Condicao", &TAjustes::CondicaoPadrao, false},
    {"Estoque", "Legenda", &TAjustes::LegendaPadrao, false},
    {"Estoque", "Unitario", &TAjustes::LegendaUnitario, false},
    {"Estoque", "Centro de Custo", &TAjustes::CentroCustoEstoque, false},
    {"PagRec", "Base de Dados", &TAjustes::BasePagRec, true},
    {"PagRec", "Vendedor", &TAjustes::VendedorPagRec, false},
    {"PagRec", "Centro de Custo", &TAjustes::CentroCustoPagRec, false},
    {"PagRec", "Historico", &TAjustes::HistoricoPagRec, false},
    {"PagRec", "Situacao", &TAjustes::SituacaoPagRec, false},
    {"Financeiro", "Base de Dados", &TAjustes::BaseFinanceiro, true},
    {"Financeiro", "Conta", &TAjustes::ContaFinanceiro, false},
    {"Financeiro", "Orcamentaria", &TAjustes::CentroCustoFinanceiro, false},
    {"Financeiro", "Historico", &TAjustes::HistoricoFinanceiro, false},
    {"Financeiro", "Tipo", &TAjustes::TipoFinanceiro, false},
    {"Faturon", "NomeImpressora", &TAjustes::ImpressoraNF, false},
    {"Faturon", "TipoImpressao", &TAjustes::TipoImpressao, false},
    {"Faturon", "Documento Padrao", &TAjustes::DocumentoPadrao, false},
};

// Integer conversion of a setting's text; the default when it is blank, not a number or out of
// the type's range.
template <class Inteiro>
Inteiro inteiro(const QString &texto, Inteiro padrao)
{
    // ArquivoIni::le trims the value and turns a blank one into the default it was given (empty
    // here), so a blank setting arrives as empty text.
    if (texto.isEmpty())
        return padrao;
    try {
        const rt::Variant v(texto);
        // Two-byte members use toInteger and the rest toLong; any rt::Error the conversion raises
        // gives padrao.
        if constexpr (sizeof(Inteiro) == 2)
            return v.toInteger();
        else
            return v.toLong();
    } catch (const rt::Error &) {
        return padrao;
    }
}

} // namespace

QString ArquivoLojaSuite()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Talvane/Talvane.ini");
}

TAjustes LeConfiguracao(const QString &arquivoIni, const QString &arquivoSuite)
{
    const ArquivoIni ini(arquivoIni);
    const ArquivoIni suite(arquivoSuite);
    TAjustes a;
    for (const Chave &c : chaves) {
        const QString secao = QString::fromLatin1(c.secao);
        const QString chave = QString::fromLatin1(c.chave);
        if (c.caminho) {
            // The suite's path is read for every path key and serves as the default, so the
            // program file's value wins whenever it is present and not blank.
            const QString padrao = suite.le(QStringLiteral("DBPaths"), secao, {}, LimiteCaminhoIni);
            a.*std::get<QString TAjustes::*>(c.membro) = ini.le(secao, chave, padrao, LimiteCaminhoIni);
            continue;
        }
        const QString texto = ini.le(secao, chave);
        std::visit([&](auto m) {
            using T = std::remove_reference_t<decltype(a.*m)>;
            // Text members take the value as read; integer members get 0 when the text does not
            // convert.
            if constexpr (std::is_same_v<T, QString>)
                a.*m = texto;
            else
                a.*m = inteiro<T>(texto, T(0));
        }, c.membro);
    }
    return a;
}

void LeConfiguracao()
{
    Ajustes = LeConfiguracao(ArquivoIniPrograma(), ArquivoLojaSuite());
}

bool GravaConfiguracao(const TAjustes &ajustes, const QString &arquivoIni)
{
    ArquivoIni ini(arquivoIni);
    return DefineConfiguracao(ajustes, ini) && ini.salva();
}

bool DefineConfiguracao(const TAjustes &ajustes, ArquivoIni &ini)
{
    for (const Chave &c : chaves) {
        const QString valor = std::visit([&](auto m) {
            // ajustes is const, so ajustes.*m is a const reference; remove_cvref_t strips that
            // before the comparison with QString.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(ajustes.*m)>, QString>)
                return ajustes.*m;
            else
                return QString::number(ajustes.*m);
        }, c.membro);
        // The first refused value stops the loop. Earlier keys stay changed in ini's memory, and
        // GravaConfiguracao then does not save.
        if (!ini.define(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), valor))
            return false;
    }
    return true;
}

} // namespace faturon
