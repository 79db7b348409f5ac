/*
 * Converts a Formulario and its controls to and from the JSON text described in the header. A
 * fixed table of control types pairs each type name with a factory and with save and load
 * functions driven by that class's member table. Saving walks the form's controls, writes their
 * extender values directly and writes their properties through that table. Loading parses and
 * checks the root, creates every control on the form, and then in a second pass attaches
 * containers and applies geometry, extender values and properties. It then orders stacked controls
 * by their Top and lets fields and the report finish; each rejected value becomes a warning in the
 * result, not a failure.
 */
#include "paginex/model/formulario_arquivo.h"
#include "paginex/model/controlesdesenho.h"
#include "paginex/model/reportfield.h"
#include "paginex/model/reportmain.h"
#include "paginex/model/reportsection.h"
#include "paginex/platform/printer.h"
#include "runtime/rterror.h"
#include "runtime/safesave.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <limits>

namespace pgx {

namespace {

// A file loads only if its "Format" value matches this exactly; any other text is refused with an
// error rather than warnings.
const QString kFormato = QStringLiteral("Paginex report form");
// Written into every file. A file with a higher version still loads, with a warning, and is read
// as this version.
constexpr int kVersao = 1;
// Largest position or size accepted from a file, in twips (about 17 metres).
constexpr double kMaximoTwips = 1'000'000;
// Largest number accepted for a length or other real property.
constexpr double kMaximoReal = 1e9;
// A file larger than 64 MiB is refused before its contents are read.
constexpr qint64 kMaximoArquivo = 64 * 1024 * 1024;

// A double that came through single precision, written with the float's shortest digits.
double normaliza(double x)
{
    const float f = float(x);
    // Only a double that is exactly a float is rewritten; any other value, and infinity or NaN,
    // comes back unchanged. Example: 0.1f widens to 0.100000001490116…, the float's shortest text
    // is "0.1", and reading that as a double gives 0.1, so the file shows 0.1 instead of the long
    // expansion.
    if (double(f) != x || !std::isfinite(f))
        return x;
    char texto[32];
    const auto fim = std::to_chars(texto, texto + sizeof texto, f).ptr;
    double y = x;
    std::from_chars(texto, fim, y);
    return y;
}

// Name and Size are always written, and each style flag only when it is set, so a missing flag
// reads back as false in fonteDeJson.
QJsonObject fonteParaJson(const QFont &f)
{
    QJsonObject o{{QStringLiteral("Name"), f.family()}, {QStringLiteral("Size"), normaliza(f.pointSizeF())}};
    if (f.bold())
        o.insert(QStringLiteral("Bold"), true);
    if (f.italic())
        o.insert(QStringLiteral("Italic"), true);
    if (f.underline())
        o.insert(QStringLiteral("Underline"), true);
    if (f.strikeOut())
        o.insert(QStringLiteral("Strikethrough"), true);
    return o;
}

// Name and size start from `padrao`. A key present with the wrong type or an out-of-range value
// leaves that part unchanged and appends the key name to `problemas`, which callers report as a
// warning. Absent keys are not problems.
QFont fonteDeJson(const QJsonObject &o, const QFont &padrao, QStringList &problemas)
{
    QFont f = padrao;
    const QJsonValue nome = o.value(QStringLiteral("Name"));
    if (nome.isString() && !nome.toString().trimmed().isEmpty())
        f.setFamily(nome.toString());
    else if (!nome.isUndefined())
        problemas << QStringLiteral("Name");
    const QJsonValue tamanho = o.value(QStringLiteral("Size"));
    // The size must be above 0 and at most 2048 points; 0, negatives and strings are rejected.
    if (tamanho.isDouble() && tamanho.toDouble() > 0 && tamanho.toDouble() <= 2048)
        f.setPointSizeF(tamanho.toDouble());
    else if (!tamanho.isUndefined())
        problemas << QStringLiteral("Size");
    auto marca = [&](const char *chave, void (QFont::*muda)(bool)) {
        const QJsonValue v = o.value(QLatin1String(chave));
        if (v.isBool())
            (f.*muda)(v.toBool());
        else if (!v.isUndefined())
            problemas << QString::fromLatin1(chave);
    };
    // The style flags are cleared first instead of inherited from `padrao`, to match
    // fonteParaJson, which omits false flags. A file font without "Bold" is therefore not bold
    // even when the default font is.
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    marca("Bold", &QFont::setBold);
    marca("Italic", &QFont::setItalic);
    marca("Underline", &QFont::setUnderline);
    marca("Strikethrough", &QFont::setStrikeOut);
    return f;
}

// Maps a property value to JSON by the member's declared type. Integers become JSON numbers
// through toLong, reals pass through normaliza, and any type with no mapping gives null.
QJsonValue paraJson(const rt::Variant &v, ValueType tipo)
{
    switch (tipo) {
    case ValueType::Boolean: return v.toBool();
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return double(v.toLong());
    case ValueType::Single:
    case ValueType::Double: return normaliza(v.toDouble());
    case ValueType::String: return v.toString();
    case ValueType::Color:
        // The colour is taken as 32 unsigned bits and written as eight hex digits: -1 gives
        // 0xFFFFFFFF and 255 gives 0x000000FF. toUpper also uppercases the prefix, so "0X" is
        // turned back into "0x".
        return QStringLiteral("0x%1").arg(std::uint32_t(v.toLong()), 8, 16, QLatin1Char('0')).toUpper().replace(
            QLatin1String("0X"), QLatin1String("0x"));
    case ValueType::Font: {
        bool ok = false;
        // A variant that does not convert to a font is written as null.
        const QFont f = FonteDeVariant(v, FontePadrao(), &ok);
        return ok ? QJsonValue(fonteParaJson(f)) : QJsonValue();
    }
    default: return {};
    }
}

// True only for a finite whole number inside [menor, maior]: 3.0 passes, while 3.5 and "3" do not.
// `valor` is written only on success.
bool inteiroEm(const QJsonValue &j, double menor, double maior, double *valor)
{
    if (!j.isDouble())
        return false;
    const double x = j.toDouble();
    if (!std::isfinite(x) || x != std::floor(x) || x < menor || x > maior)
        return false;
    *valor = x;
    return true;
}

// A value read from the file as the member's type; `ok` false when mistyped or out of range.
rt::Variant deJson(const QJsonValue &j, ValueType tipo, const QFont &fonteAtual, bool *ok)
{
    *ok = true;
    double x = 0;
    // Each case returns when the value is well typed and otherwise breaks to the common ending,
    // which clears `ok` and returns an empty variant.
    switch (tipo) {
    case ValueType::Boolean:
        if (j.isBool())
            return j.toBool();
        break;
    case ValueType::Byte:
        if (inteiroEm(j, 0, 255, &x))
            return rt::Variant::fromByte(std::uint8_t(x));
        break;
    case ValueType::Integer:
        if (inteiroEm(j, -32768, 32767, &x))
            return rt::Variant::fromInteger(std::int16_t(x));
        break;
    case ValueType::Long:
        if (inteiroEm(j, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), &x))
            return rt::Variant(int(x));
        break;
    case ValueType::Single:
    case ValueType::Double:
        if (j.isDouble() && std::isfinite(j.toDouble()) && std::abs(j.toDouble()) <= kMaximoReal)
            return tipo == ValueType::Single ? rt::Variant(float(j.toDouble())) : rt::Variant(j.toDouble());
        break;
    case ValueType::String:
        if (j.isString())
            return j.toString();
        break;
    case ValueType::Color:
        // A colour is accepted either as a plain number up to 4294967295 or as a "0x"-prefixed hex
        // string. Either form is reinterpreted as a signed 32-bit value, so 4294967295 and
        // "0xFFFFFFFF" both load as -1, which paraJson writes back as "0xFFFFFFFF".
        if (inteiroEm(j, 0, 4294967295.0, &x))
            return rt::Variant(int(std::int32_t(std::uint32_t(x))));
        if (j.isString()) {
            QString t = j.toString().trimmed();
            if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
                bool convertido = false;
                const uint c = t.mid(2).toUInt(&convertido, 16);
                if (convertido)
                    return rt::Variant(int(std::int32_t(c)));
            }
        }
        break;
    case ValueType::Font:
        if (j.isObject()) {
            QStringList problemas;
            // A font object always yields a font built on the control's current font. `ok` turns
            // false if any key was bad, but the font is still returned so that carregaPropriedades
            // can keep its good parts.
            const QFont f = fonteDeJson(j.toObject(), fonteAtual, problemas);
            *ok = problemas.isEmpty();
            return f.toString();
        }
        break;
    default:
        break;
    }
    *ok = false;
    return {};
}

bool mesmoValor(const QJsonValue &a, const QJsonValue &b)
{
    // Numbers compare with a tolerance of 1e-6 relative to `a`, or absolute when `a` is below 1,
    // so 1000 and 1000.0005 count as equal. This hides float round-trip noise when deciding
    // whether a value is the default or was corrected. Other values compare exactly.
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) <= 1e-6 * std::max(1.0, std::abs(a.toDouble()));
    return a == b;
}

// ---- Per-class persistence, driven by each class's member table ----

template <class C>
QJsonObject salvaPropriedades(const C &c)
{
    QJsonObject o;
    // Only properties with a persisted name are written, and only when their JSON form differs
    // from the member's default for this same control. The default can depend on the control: a
    // field's Caption defaults to its Name.
    for (const Member<C> &m : C::tabela().members()) {
        if (m.kind != MemberKind::Property || m.persisted.isEmpty())
            continue;
        const QJsonValue valor = paraJson(m.save(c), m.type);
        if (!mesmoValor(valor, paraJson(m.defaultValue(c), m.type)))
            o.insert(m.persisted, valor);
    }
    return o;
}

// The base font for reading a font property. For a field or label it is the control's own font, so
// keys missing from the file keep its current face and size; any other control starts from
// FontePadrao.
QFont fonteDe(const QWidget &w)
{
    if (auto *f = qobject_cast<const ReportField *>(&w))
        return f->Font();
    if (auto *r = qobject_cast<const Rotulo *>(&w))
        return r->Font();
    return FontePadrao();
}

template <class C>
void carregaPropriedades(C &c, const QJsonObject &o, const QString &quem, QStringList &avisos)
{
    const auto &tabela = C::tabela();
    // Keys of `o` that match no persisted property are only reported. After that, every loadable
    // persisted property is set, including those absent from `o`, which get their default, so
    // loading fully defines the control rather than patching it.
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool conhecida = false;
        // Each key is checked by a linear scan over the whole member table.
        for (const Member<C> &m : tabela.members())
            conhecida = conhecida || (m.kind == MemberKind::Property && m.persisted == it.key());
        if (!conhecida)
            avisos << QStringLiteral("%1: propriedade desconhecida \"%2\" ignorada").arg(quem, it.key());
    }
    for (const Member<C> &m : tabela.members()) {
        if (m.kind != MemberKind::Property || m.persisted.isEmpty() || !m.load)
            continue;
        const QJsonValue j = o.value(m.persisted);
        rt::Variant valor = m.defaultValue(c);
        if (!j.isUndefined()) {
            bool ok = false;
            const rt::Variant lido = deJson(j, m.type, fonteDe(c), &ok);
            // A well-typed value that the member's validator rejects is replaced by the member's
            // outOfRange result when there is one, and otherwise stays the default. In both cases
            // a warning gives the value read and the value used.
            if (ok && m.valid && !m.valid(lido)) {
                if (m.outOfRange)
                    valor = m.outOfRange(c);
                avisos << QStringLiteral("%1: valor %2 fora da faixa em \"%3\"; usado %4")
                              .arg(quem, lido.toString(), m.persisted, valor.toString());
            } else if (ok) {
                valor = lido;
            } else {
                avisos << QStringLiteral("%1: valor inválido em \"%2\"; usado o padrão").arg(quem, m.persisted);
                if (m.type == ValueType::Font && !lido.isEmpty())
                    valor = lido;   // the valid parts of the font are kept
            }
        }
        // A setter can still throw rt::Error on the chosen value. The default is then tried, and
        // if that also throws, the control keeps the value it had from construction.
        try {
            m.load(c, valor);
        } catch (const rt::Error &) {
            avisos << QStringLiteral("%1: valor inválido em \"%2\"; usado o padrão").arg(quem, m.persisted);
            try {
                m.load(c, m.defaultValue(c));
            } catch (const rt::Error &) {
                // The control keeps the value it was made with; the warning above already tells.
            }
            continue;
        }
        // After a successful load, the value is saved back and compared with what was loaded; a
        // difference means the setter adjusted it, for example by clamping, and that is reported.
        // Fonts and values absent from the file are not checked.
        if (!j.isUndefined() && m.type != ValueType::Font
            && !mesmoValor(paraJson(m.save(c), m.type), paraJson(valor, m.type)))
            avisos << QStringLiteral("%1: valor de \"%2\" corrigido").arg(quem, m.persisted);
    }
}

// One entry of the type table: the name written as "Type", a factory that adds a control of that
// class to a form, save and load functions bound to a member table, and the Align value that is
// left out of the file because it is the type's default.
struct TipoDeControle {
    QString nome;
    std::function<Controle *(Formulario &, const QString &, QWidget *, std::int32_t)> cria;
    std::function<QJsonObject(const Controle &)> salva;
    std::function<void(Controle &, const QJsonObject &, const QString &, QStringList &)> carrega;
    double alinhamentoPadrao;
};

// C is created; T is the class whose member table describes it.
template <class C, class T = C>
TipoDeControle tipo(const char *nome, double alinhamento = 0)
{
    // The lambdas capture nothing. The casts to T require C to be T or derived from it;
    // CaixaFigura, for example, is saved and loaded through Figura's member table.
    return {QString::fromLatin1(nome),
            [](Formulario &f, const QString &n, QWidget *container, std::int32_t index) -> Controle * {
                return f.adiciona<C>(n, container, index);
            },
            [](const Controle &c) { return salvaPropriedades(static_cast<const T &>(c)); },
            [](Controle &c, const QJsonObject &o, const QString &quem, QStringList &avisos) {
                carregaPropriedades(static_cast<T &>(c), o, quem, avisos);
            },
            alinhamento};
}

const QList<TipoDeControle> &tipos()
{
    // Built once, on first use. ReportSection is the only type here whose default Align is 1, so a
    // section's Align is written only when it differs from 1.
    static const QList<TipoDeControle> lista = {
        tipo<ReportMain>("ReportMain"), tipo<ReportSection>("ReportSection", 1), tipo<ReportField>("ReportField"),
        tipo<Rotulo>("Label"),          tipo<Linha>("Line"),                      tipo<Forma>("Shape"),
        tipo<Figura>("Image"),          tipo<CaixaFigura, Figura>("PictureBox"),
    };
    return lista;
}

// Linear lookup by exact, case-sensitive name; returns null for a name not in the table. The
// returned pointer refers into the static list and stays valid.
const TipoDeControle *tipoDe(const QString &nome)
{
    for (const TipoDeControle &t : tipos()) {
        if (t.nome == nome)
            return &t;
    }
    return nullptr;
}

QString descricao(const QString &nome, std::int32_t index)
{
    // The label that starts each warning: "Detalhe(3)" for an indexed control, the bare name
    // otherwise.
    return index >= 0 ? QStringLiteral("%1(%2)").arg(nome).arg(index) : nome;
}

} // namespace

QByteArray FormularioParaJson(const Formulario &formulario)
{
    // One object is written per control, in the form's control order; a control whose type name is
    // not in the table is left out.
    QJsonObject raiz{{QStringLiteral("Format"), kFormato}, {QStringLiteral("Version"), kVersao},
                     {QStringLiteral("Name"), formulario.Name()}};
    if (!formulario.Caption().isEmpty())
        raiz.insert(QStringLiteral("Caption"), formulario.Caption());
    // The width is rounded to whole twips.
    raiz.insert(QStringLiteral("Width"), std::round(formulario.larguraTwips()));
    if (formulario.font() != FontePadrao())
        raiz.insert(QStringLiteral("Font"), fonteParaJson(formulario.font()));

    QJsonArray controles;
    for (const Controle *c : formulario.controles()) {
        const TipoDeControle *t = tipoDe(c->typeName());
        if (!t)
            continue;
        QJsonObject o{{QStringLiteral("Type"), c->typeName()}, {QStringLiteral("Name"), c->Name()}};
        if (c->Index() >= 0)
            o.insert(QStringLiteral("Index"), c->Index());
        // Container is written only for a control whose parent is another control. The reference
        // is the container's name plus, for an indexed container, ContainerIndex; FormularioDeJson
        // resolves it after all controls exist.
        if (c->parentWidget() != &formulario) {
            const auto *container = qobject_cast<const Controle *>(c->parentWidget());
            if (container) {
                o.insert(QStringLiteral("Container"), container->Name());
                if (container->Index() >= 0)
                    o.insert(QStringLiteral("ContainerIndex"), container->Index());
            }
        }
        if (c->Align() != t->alinhamentoPadrao)
            o.insert(QStringLiteral("Align"), c->Align());
        // A control with Align 1 placed directly on the form gets no Left or Width, so on load it
        // keeps the position and width it was created with. Top and Height are always written, and
        // the loader also uses Top to order stacked controls.
        const bool empilhado = c->Align() == 1 && c->parentWidget() == &formulario;
        if (!empilhado) {
            o.insert(QStringLiteral("Left"), normaliza(c->Left()));
            o.insert(QStringLiteral("Width"), normaliza(c->Width()));
        }
        o.insert(QStringLiteral("Top"), normaliza(c->Top()));
        o.insert(QStringLiteral("Height"), normaliza(c->Height()));
        if (!c->Visible())
            o.insert(QStringLiteral("Visible"), false);
        if (!c->Tag().isEmpty())
            o.insert(QStringLiteral("Tag"), c->Tag());
        const QJsonObject propriedades = t->salva(*c);
        if (!propriedades.isEmpty())
            o.insert(QStringLiteral("Properties"), propriedades);
        controles.append(o);
    }
    raiz.insert(QStringLiteral("Controls"), controles);
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

bool SalvaFormulario(const Formulario &formulario, const QString &arquivo, QString *erro)
{
    rt::SafeSaveFile saida(arquivo);
    // `erro` may be null; a failure is then signalled only by the return value.
    if (!saida.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = saida.errorString();
        return false;
    }
    saida.write(FormularioParaJson(formulario));
    if (!saida.commit()) {
        if (erro)
            *erro = saida.errorString();
        return false;
    }
    return true;
}

FormularioCarregado CarregaFormulario(const QString &arquivo, bool execucao)
{
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        return {nullptr, {}, QStringLiteral("%1: %2").arg(arquivo, entrada.errorString())};
    // The size is checked before anything is read, so a file that is too large is never loaded
    // into memory.
    if (entrada.size() > kMaximoArquivo)
        return {nullptr, {}, QStringLiteral("%1: arquivo grande demais para um formulário").arg(arquivo)};
    return FormularioDeJson(entrada.readAll(), execucao);
}

FormularioCarregado FormularioDeJson(const QByteArray &json, bool execucao)
{
    FormularioCarregado r;
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
    // Text that is not JSON reports the parser's offset and message. Valid JSON that is not an
    // object, or whose Format differs, is refused as not being a report form.
    if (doc.isNull() || !doc.isObject()) {
        r.erro = doc.isNull() ? QStringLiteral("texto JSON inválido (posição %1): %2").arg(erro.offset).arg(erro.errorString())
                              : QStringLiteral("o texto não é um formulário de relatório");
        return r;
    }
    const QJsonObject raiz = doc.object();
    if (raiz.value(QStringLiteral("Format")).toString() != kFormato) {
        r.erro = QStringLiteral("o texto não é um formulário de relatório");
        return r;
    }
    // A missing Version reads as kVersao and gives no warning, and a lower version is read without
    // comment.
    if (raiz.value(QStringLiteral("Version")).toInt(kVersao) > kVersao)
        r.avisos << QStringLiteral("versão %1 do formato; lido como versão %2")
                        .arg(raiz.value(QStringLiteral("Version")).toInt()).arg(kVersao);

    // Each report control applies its printer settings as it is made and again once loaded.
    const PrinterSnapshot leitura;
    // The form is held by a unique_ptr until the end, so the early returns below free it.
    auto form = std::make_unique<Formulario>();
    // Without a string Name the form is called "Formulario", and a missing Caption gives an empty
    // title.
    form->setObjectName(raiz.value(QStringLiteral("Name")).toString(QStringLiteral("Formulario")));
    form->setWindowTitle(raiz.value(QStringLiteral("Caption")).toString());
    if (raiz.contains(QStringLiteral("Font"))) {
        QStringList problemas;
        // A Font that is not an object reads as an empty object, so the form gets FontePadrao with
        // no style flags, plus a warning.
        form->setFont(fonteDeJson(raiz.value(QStringLiteral("Font")).toObject(), FontePadrao(), problemas));
        if (!raiz.value(QStringLiteral("Font")).isObject() || !problemas.isEmpty())
            r.avisos << QStringLiteral("formulário: fonte inválida; usado o padrão onde faltou");
    }
    const QJsonValue largura = raiz.value(QStringLiteral("Width"));
    // The width must be above 0 and at most kMaximoTwips; otherwise 12000 twips is used, with a
    // warning only when a Width was present.
    if (largura.isDouble() && largura.toDouble() > 0 && largura.toDouble() <= kMaximoTwips)
        form->setLarguraTwips(largura.toDouble());
    else {
        if (!largura.isUndefined())
            r.avisos << QStringLiteral("formulário: largura inválida; usado o padrão");
        form->setLarguraTwips(12000);
    }

    // First every control on the form, then into its container, then the values.
    struct Lido {
        // What pass one keeps for pass two: the created control, its type entry, its JSON object
        // and its warning label.
        Controle *controle;
        const TipoDeControle *tipo;
        QJsonObject objeto;
        QString quem;
    };
    QList<Lido> lidos;
    const QJsonArray controles = raiz.value(QStringLiteral("Controls")).toArray();
    // Pass one creates every known control directly on the form, in file order, so that pass two
    // can find a container wherever it appears in the array.
    for (const QJsonValue &v : controles) {
        const QJsonObject o = v.toObject();
        const QString tipoNome = o.value(QStringLiteral("Type")).toString();
        const QString nome = o.value(QStringLiteral("Name")).toString();
        double indice = -1;
        // Index must be a whole number in 0..32767. An invalid value is dropped with a warning,
        // and the control is made unindexed.
        if (o.contains(QStringLiteral("Index")) && !inteiroEm(o.value(QStringLiteral("Index")), 0, 32767, &indice)) {
            r.avisos << QStringLiteral("%1: índice inválido ignorado").arg(nome);
            indice = -1;
        }
        const QString quem = descricao(nome, std::int32_t(indice));
        const TipoDeControle *t = tipoDe(tipoNome);
        // An unknown Type creates nothing, so a control that names it as its container is later
        // placed on the form, with a warning.
        if (!t) {
            r.avisos << QStringLiteral("%1: tipo de controle desconhecido \"%2\" ignorado").arg(quem, tipoNome);
            continue;
        }
        if (nome.isEmpty())
            r.avisos << QStringLiteral("controle %1 sem nome; recebeu um nome").arg(tipoNome);
        Controle *c = t->cria(*form, nome, nullptr, std::int32_t(indice));
        // A name that differs from the one requested means the form renamed the new control, which
        // is reported as a repeated name.
        if (!nome.isEmpty() && c->Name() != nome)
            r.avisos << QStringLiteral("%1: nome repetido; renomeado para %2").arg(quem, c->Name());
        lidos.append({c, t, o, quem});
    }

    // Holds each control's Top as written in the file, or 0 when it is absent or invalid, for
    // ordenaPilha once all geometry is set.
    QHash<Controle *, double> topos;
    for (const Lido &l : lidos) {
        const QJsonObject &o = l.objeto;
        if (o.contains(QStringLiteral("Container"))) {
            const QString nome = o.value(QStringLiteral("Container")).toString();
            const int indice = o.value(QStringLiteral("ContainerIndex")).toInt(-1);
            // ContainerIndex defaults to -1, which means an unindexed container. The control stays
            // on the form if the container is missing, is the control itself, or setContainer
            // refuses it.
            Controle *container = form->controle(nome, indice);
            if (!container || container == l.controle || !l.controle->setContainer(container))
                r.avisos << QStringLiteral("%1: contêiner \"%2\" não encontrado; colocado no formulário").arg(l.quem, nome);
        }
        // Reads one geometry number. An absent key gives `padrao`; a non-number, a non-finite
        // value or one outside [menor, kMaximoTwips] also gives `padrao`, with a warning. Left and
        // Top may be negative; Width and Height may not.
        auto numero = [&](const char *chave, double padrao, double menor) {
            const QJsonValue j = o.value(QLatin1String(chave));
            if (j.isUndefined())
                return padrao;
            if (j.isDouble() && std::isfinite(j.toDouble()) && j.toDouble() >= menor && j.toDouble() <= kMaximoTwips)
                return j.toDouble();
            r.avisos << QStringLiteral("%1: valor inválido em \"%2\"; usado o padrão").arg(l.quem, QLatin1String(chave));
            return padrao;
        };
        Controle &c = *l.controle;
        // Geometry is applied after the container has been set, and any missing key keeps the
        // control's current value.
        c.setGeometria(numero("Left", c.Left(), -kMaximoTwips), numero("Top", c.Top(), -kMaximoTwips),
                       numero("Width", c.Width(), 0), numero("Height", c.Height(), 0));
        topos.insert(&c, numero("Top", 0, -kMaximoTwips));
        const QJsonValue visivel = o.value(QStringLiteral("Visible"));
        if (visivel.isBool())
            c.setVisivel(visivel.toBool());
        else if (!visivel.isUndefined())
            r.avisos << QStringLiteral("%1: valor inválido em \"Visible\"; usado o padrão").arg(l.quem);
        const QJsonValue tag = o.value(QStringLiteral("Tag"));
        if (tag.isString())
            c.setTag(tag.toString());
        else if (!tag.isUndefined())
            r.avisos << QStringLiteral("%1: valor inválido em \"Tag\"; usado o padrão").arg(l.quem);
        double alinhamento = l.tipo->alinhamentoPadrao;
        // Align must be 0 or 1; anything else falls back to the type's default, with a warning.
        if (o.contains(QStringLiteral("Align")) && !inteiroEm(o.value(QStringLiteral("Align")), 0, 1, &alinhamento)) {
            r.avisos << QStringLiteral("%1: valor inválido em \"Align\"; usado o padrão").arg(l.quem);
            alinhamento = l.tipo->alinhamentoPadrao;
        }
        c.setAlign(std::int32_t(alinhamento));
        const QJsonValue propriedades = o.value(QStringLiteral("Properties"));
        // A Properties value that is not an object is treated as empty, so every property takes
        // its default.
        if (!propriedades.isUndefined() && !propriedades.isObject())
            r.avisos << QStringLiteral("%1: \"Properties\" inválido; usados os padrões").arg(l.quem);
        l.tipo->carrega(c, propriedades.toObject(), l.quem, r.avisos);
    }
    // Stacked controls are ordered only after every control has its geometry, using the Tops read
    // from the file.
    form->ordenaPilha(topos);
    // After reading: fields fit their height, the report applies its printer and unit.
    for (const Lido &l : lidos) {
        if (auto *f = qobject_cast<ReportField *>(l.controle))
            f->aposCarregar();
    }
    // The report finishes only after all fields have refitted themselves; a form without a report
    // skips this step.
    if (ReportMain *rel = form->relatorio())
        rel->aposCarregar();
    // Run mode is set last, so setters called during loading, such as setCampo, do not fire
    // run-time events.
    form->setModoExecucao(execucao);
    r.formulario = std::move(form);
    return r;
}

} // namespace pgx
