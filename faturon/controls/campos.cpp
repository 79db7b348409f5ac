/*
 * Converts descriptor values to display text and edited text back to typed values, and builds the
 * keyed collections of descriptors and bindings. ConverteValor hands string types through
 * untouched, gives Null for binary types and blank text, and otherwise relies on the run time's
 * Variant conversions, turning any rt::Error into Null; 64-bit integers and times of day have
 * their own parsers. Each Add builds a shared member, copies its arguments into it and passes it
 * to Colecao::Inclui, which places it and registers its key. ctk_Campos creates its descriptors
 * lazily in RegCampos, or afresh in Config before the host's Load fills them.
 */
#include "faturon/controls/campos.h"

#include "runtime/conversions.h"

#include <QRegularExpression>
#include <cmath>

namespace faturon {

QString TextoDoValor(const rt::Variant &valor)
{
    // Empty, Null and Object subtypes all show as empty text; every other subtype goes through
    // Variant::toString.
    switch (valor.type()) {
    case rt::Variant::Empty:
    case rt::Variant::Null:
    case rt::Variant::Object:
        return {};
    default:
        return valor.toString();
    }
}

namespace {

// "hh:mm" or "hh:mm:ss" as a time of day (the fraction of a day).
bool leHora(const QString &texto, rt::OleDate *out)
{
    // Static, so the pattern is compiled once. Each part takes one or two digits, so "9:5" is
    // accepted as 09:05; a missing seconds group captures empty text, whose toInt is 0.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt();
    if (h > 23 || mi > 59 || s > 59)
        return false;
    *out = rt::OleDate((h * 3600 + mi * 60 + s) / 86400.0);
    return true;
}

// A whole number of up to 64 bits; text with decimals rounds half to even like CLng.
bool leInteiro64(const QString &texto, std::int64_t *out)
{
    bool ok = false;
    // Plain integer text such as "-42" converts exactly here, with no detour through double, so
    // values above 2^53 keep every digit.
    const qlonglong n = texto.toLongLong(&ok);
    if (ok) {
        *out = n;
        return true;
    }
    double d = 0;
    // Text with decimals is parsed as a double and rounded half to even, so 2.5 gives 2 and 3.5
    // gives 4.
    if (!rt::parseRegionalNumber(texto, &d))
        return false;
    d = rt::roundHalfEven(d);
    // The largest double below 2^63 is the last one that converts without overflow.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    *out = std::int64_t(d);
    return true;
}

} // namespace

rt::Variant ConverteValor(const QString &texto, int tipo)
{
    switch (tipo) {
    // Text-like types keep the text untrimmed, spaces included, and blank text stays text rather
    // than Null.
    case TipoText: case TipoMemo: case TipoGUID: case TipoChar:
        return rt::Variant(texto);
    case TipoBinary: case TipoLongBinary: case TipoVarBinary:
        // Binary fields cannot be edited as text, so whatever was typed gives Null.
        return rt::Variant::null();
    default:
        break;
    }
    // For every other type surrounding blanks are ignored, and blank text means Null rather than
    // zero or false.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return rt::Variant::null();
    // Wrapping the trimmed text lets each case use the run time's own coercions; any that raises
    // lands in the catch below and gives Null.
    const rt::Variant v(t);
    try {
        switch (tipo) {
        case TipoBoolean: return rt::Variant(v.toBool());
        case TipoByte: return rt::Variant::fromByte(v.toByte());
        case TipoInteger: return rt::Variant::fromInteger(v.toInteger());
        case TipoLong: return rt::Variant(int(v.toLong()));
        case TipoBigInt: {
            std::int64_t n = 0;
            // Bypasses Variant so that the full 64-bit range is kept; text that does not parse
            // gives Null.
            return leInteiro64(t, &n) ? rt::Variant(n) : rt::Variant::null();
        }
        case TipoCurrency: return rt::Variant(v.toCurrency());
        case TipoSingle: return rt::Variant(v.toSingle());
        // The run time has no Decimal subtype: a decimal value is carried as a Double.
        case TipoDouble: case TipoNumeric: case TipoFloat: case TipoDecimal: {
            const double d = v.toDouble();
            // Infinity and NaN give Null instead of being stored.
            return std::isfinite(d) ? rt::Variant(d) : rt::Variant::null();
        }
        case TipoDate: case TipoTime: case TipoTimeStamp: case TipoHoraTexto: {
            rt::OleDate hora;
            // For Time and HoraTexto the "hh:mm[:ss]" form is tried first; otherwise, and always
            // for Date and TimeStamp, the run time's date conversion decides.
            if ((tipo == TipoTime || tipo == TipoHoraTexto) && leHora(t, &hora))
                return rt::Variant(hora);
            return rt::Variant(v.toDate());
        }
        default:
            // An unknown type code, 0 included, keeps the untrimmed text once it is known not to
            // be blank.
            return rt::Variant(texto);
        }
    } catch (const rt::Error &) {
        return rt::Variant::null();
    }
}

// Inclui raises 457 for a key already present and 5 for a Before or After that does not exist;
// nothing is added then.
cls_Campos::Ponteiro cls_Campos::Add(const QString &Descricao, const QString &Nome, int Tipo, int Tamanho,
                                     const QString &Key, const ChaveColecao &Before, const ChaveColecao &After)
{
    auto c = std::make_shared<cls_Campo>();
    c->Descricao = Descricao;
    c->Nome = Nome;
    c->Tipo = Tipo;
    c->Tamanho = Tamanho;
    return Inclui(std::move(c), Key, Before, After);
}

// The control pointer is stored exactly as given; Campo and Proximo are kept as index-or-key
// values and are not checked here.
cls_Caixas::Ponteiro cls_Caixas::Add(ControleCaixa *Controle, const ChaveColecao &Campo, int TipoEdicao,
                                     const ChaveColecao &Proximo, const QString &Key,
                                     const ChaveColecao &Before, const ChaveColecao &After)
{
    auto c = std::make_shared<cls_Caixa>();
    c->Controle = Controle;
    c->Campo = Campo;
    c->TipoEdicao = TipoEdicao;
    c->Proximo = Proximo;
    return Inclui(std::move(c), Key, Before, After);
}

cls_Grades::Ponteiro cls_Grades::Add(const ChaveColecao &Campo, int TipoEdicao, const QString &Key,
                                     const ChaveColecao &Before, const ChaveColecao &After)
{
    auto g = std::make_shared<cls_Grade>();
    g->Campo = Campo;
    g->TipoEdicao = TipoEdicao;
    return Inclui(std::move(g), Key, Before, After);
}

cls_Listas::Ponteiro cls_Listas::Add(const ChaveColecao &Campo, int Largura, int Alinhamento, const QString &Key,
                                     const ChaveColecao &Before, const ChaveColecao &After)
{
    auto l = std::make_shared<cls_Lista>();
    l->Campo = Campo;
    l->Largura = Largura;
    l->Alinhamento = Alinhamento;
    return Inclui(std::move(l), Key, Before, After);
}

// The first call creates an empty collection and later calls return that same shared one, so a
// host can add descriptors before Config.
std::shared_ptr<cls_Campos> ctk_Campos::RegCampos()
{
    if (!m_campos)
        m_campos = std::make_shared<cls_Campos>();
    return m_campos;
}

// Replaces the collection every time, discarding anything added through RegCampos or setRegCampos;
// without a Load handler the descriptors stay empty.
void ctk_Campos::Config()
{
    m_campos = std::make_shared<cls_Campos>();
    if (Load)
        Load(*m_campos);
}

void CarregaCampos(const std::vector<DefinicaoCampo> &fields, cls_Campos &RegCampos)
{
    // The field name serves as caption, name and key, so a repeated name raises 457 from Inclui
    // after the earlier fields were already added.
    for (const DefinicaoCampo &f : fields)
        RegCampos.Add(f.Nome, f.Nome, f.Tipo, f.Tamanho, f.Nome);
}

} // namespace faturon
