// The backend-neutral parts of the backend interface: rows, statement handles and their cache,
// and standard quoting.

#include "faturon/dao/backend.h"

#include "faturon/dao/dao_p.h"

namespace faturon::dao::detail {

// ---- rows -------------------------------------------------------------------------------------

size_t Linhas::adiciona()
{
    // The new row's index is the count before growing, and resize appends one Nulo cell per
    // column. With 3 columns and 6 cells, the call returns 2 and leaves 9 cells.
    const size_t i = quantas();
    m_celulas.resize(m_celulas.size() + size_t(m_colunas));
    return i;
}

// Texts are appended to the arena and never removed before limpa; the cell keeps the offset and
// the length. So "abc" added to a 10-byte arena gets inteiro 10 and tamanho 3.
void Linhas::defineTexto(Celula &c, std::string_view texto)
{
    c.tipo = Celula::Texto;
    c.inteiro = std::int64_t(m_textos.size());
    c.tamanho = std::uint32_t(texto.size());
    m_textos.append(texto);
}

// A text cell's offset only means something in its own Linhas, so texts are re-stored in this
// arena; other cells are copied whole.
void Linhas::copiaCelula(Celula &destino, const Celula &origem, const Linhas &deOnde)
{
    if (origem.tipo == Celula::Texto) {
        const std::string_view t = deOnde.texto(origem);
        if (&deOnde == this) {
            // The arena may move while appending to itself: copy through a temporary.
            const std::string copia(t);
            defineTexto(destino, copia);
        } else {
            defineTexto(destino, t);
        }
    } else {
        destino = origem;
    }
}

// ---- statements ---------------------------------------------------------------------------

Comando::Comando(Conexao *c, std::unique_ptr<Instrucao> i, QString chave)
    : m_con(c), m_inst(std::move(i)), m_chave(std::move(chave))
{
}

// The statement this Comando holds is given back or dropped first, so it is not lost. The
// moved-from unique_ptr is left empty, so the source's own devolve returns at once.
Comando &Comando::operator=(Comando &&o) noexcept
{
    if (this != &o) {
        devolve();
        m_con = o.m_con;
        m_inst = std::move(o.m_inst);
        m_chave = std::move(o.m_chave);
    }
    return *this;
}

Comando::~Comando() { devolve(); }

// An empty key marks a statement from preparaAvulso, which is destroyed. A cached one is reset,
// which clears its bindings, and is pooled under its SQL text for the next prepara.
void Comando::devolve()
{
    if (!m_inst)
        return;
    if (m_chave.isEmpty()) {
        m_inst.reset();
    } else {
        m_inst->reinicia();
        m_con->devolve(m_chave, std::move(m_inst));
    }
}

// The string_view points into u, so it is valid only during this call.
void Comando::ligaTexto(int i, const QString &v)
{
    const QByteArray u = v.toUtf8();
    ligaTexto(i, std::string_view(u.constData(), size_t(u.size())));
}

void Comando::liga(int i, const rt::Variant &v)
{
    switch (v.type()) {
    case rt::Variant::Empty:
    case rt::Variant::Null:
    case rt::Variant::Object:
        ligaNulo(i);
        break;
    case rt::Variant::Boolean:
        ligaInteiro(i, v.toBool() ? -1 : 0);
        break;
    case rt::Variant::Byte:
    case rt::Variant::Integer:
    case rt::Variant::Long:
        ligaInteiro(i, v.toLong());
        break;
    case rt::Variant::Currency: {
        const std::int64_t raw = v.toCurrency().raw();
        // Whole amounts are bound as integers and others as reals: a raw value of exactly k times
        // Scale binds the integer k.
        if (raw % rt::Currency::Scale == 0)
            ligaInteiro(i, raw / rt::Currency::Scale);
        else
            ligaReal(i, double(raw) / rt::Currency::Scale);
        break;
    }
    case rt::Variant::Single:
    case rt::Variant::Double:
        ligaReal(i, v.toDouble());
        break;
    case rt::Variant::Date:
        ligaReal(i, v.toDate().serial());
        break;
    case rt::Variant::String:
        ligaTexto(i, v.toString());
        break;
    }
}

void Comando::ligaCelula(int i, const Celula &c, const Linhas &origem)
{
    switch (c.tipo) {
    case Celula::Nulo: ligaNulo(i); break;
    case Celula::Inteiro: ligaInteiro(i, c.inteiro); break;
    case Celula::Real: ligaReal(i, c.real); break;
    case Celula::Texto: ligaTexto(i, origem.texto(c)); break;
    }
}

// Integers come back as 64-bit variants and texts are decoded from UTF-8; Nulo or any other kind
// gives Null.
rt::Variant Comando::valor(int col) const
{
    switch (tipo(col)) {
    case Celula::Inteiro: return rt::Variant(std::int64_t(inteiro(col)));
    case Celula::Real: return rt::Variant(real(col));
    case Celula::Texto: {
        const std::string_view t = texto(col);
        return rt::Variant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    default: return rt::Variant::null();
    }
}

void Comando::copia(Linhas &linhas, size_t linha, int primeira, int n, int destino) const
{
    // Row linha must already exist (see adiciona), and destino + n must not pass linhas.colunas();
    // texts go into linhas' own arena.
    for (int k = 0; k < n; ++k) {
        const int col = primeira + k;
        Celula &c = linhas.linha(linha)[destino + k];
        switch (tipo(col)) {
        case Celula::Inteiro: c.tipo = Celula::Inteiro; c.inteiro = inteiro(col); break;
        case Celula::Real: c.tipo = Celula::Real; c.real = real(col); break;
        case Celula::Texto: linhas.defineTexto(c, texto(col)); break;
        default: c.tipo = Celula::Nulo; break;
        }
    }
}

// ---- connection -----------------------------------------------------------------------------

Conexao::~Conexao() { esvaziaCache(); }

Comando Conexao::prepara(const QString &sql)
{
    // An idle instance of the same SQL text is reused, otherwise one is compiled. The key is the
    // SQL either way, so two Comandos for one text open at once end up as two pooled instances.
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->second.empty()) {
        std::unique_ptr<Instrucao> i = std::move(it->second.back());
        it->second.pop_back();
        return Comando(this, std::move(i), sql);
    }
    return Comando(this, compila(sql, true), sql);
}

Comando Conexao::preparaAvulso(const QString &sql)
{
    // The empty key makes the Comando drop the statement instead of pooling it.
    return Comando(this, compila(sql, false), QString());
}

void Conexao::devolve(const QString &chave, std::unique_ptr<Instrucao> i)
{
    // operator[] creates the list the first time a text is given back.
    m_cache[chave].push_back(std::move(i));
}

void Conexao::esvaziaCache() { m_cache.clear(); }

void Conexao::lanca(const DaoError &e) const { m_erros.lanca(e); }

void Conexao::lanca(int numero, const QString &argumento) const { m_erros.lanca(numero, argumento); }

QString Dialeto::ddlTabela(const QString &tabelaQualificada, const QStringList &colunas) const
{
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(tabelaQualificada, colunas.join(QStringLiteral(", ")));
}

// ---- quoting ------------------------------------------------------------------------------------

QString citaNome(const QString &nome)
{
    QString r = nome;
    // Embedded double quotes are doubled: a"b becomes "a""b".
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

QString citaTexto(const QString &texto)
{
    QString r = texto;
    // Embedded apostrophes are doubled: it's becomes 'it''s'.
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

QString nomeQualificado(const QString &esquema, const QString &tabela)
{
    return citaNome(esquema) + u'.' + citaNome(tabela);
}

} // namespace faturon::dao::detail
