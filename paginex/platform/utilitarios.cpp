/*
 * Implements the shared helpers on top of Qt and POSIX calls. Each preference read or write opens
 * a fresh QSettings on the INI file, so nothing is cached between calls and every value travels as
 * text; numeric reads go through NumeroDoTexto. The temporary folder is made once per process by a
 * function-local static that first sweeps folders left by dead processes, and temporary files are
 * created inside it. Path helpers treat both "/" and "\" as separators through ultimoSeparador;
 * the text and colour helpers keep no state.
 */
#include "paginex/platform/utilitarios.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <iterator>

namespace pgx {

namespace {

bool ehSeparador(QChar c) { return c == u'/' || c == u'\\'; }

// Scans from the end, so the result is the last separator of either kind; −1 when there is none,
// which callers read as "no folder part".
qsizetype ultimoSeparador(const QString &caminho)
{
    for (qsizetype i = caminho.size() - 1; i >= 0; --i)
        if (ehSeparador(caminho[i]))
            return i;
    return -1;
}

// A plain ASCII test, independent of locale, applied to the Latin-1 bytes of the parsed text.
bool ehDigito(char c) { return c >= '0' && c <= '9'; }

} // namespace

// ---- Preferences ----

QString ArquivoDePreferencias(const QString &aplicacao)
{
    // The cleaned name serves as both folder and file name: "paginex" gives
    // <config>/paginex/paginex.ini, and a slash in the name becomes a space instead of opening a
    // subfolder.
    const QString nome = NomeValido(aplicacao);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + nome
        + u'/' + nome + QStringLiteral(".ini");
}

QString LePreferencia(const QString &aplicacao, const QString &secao, const QString &chave,
                      const QString &padrao)
{
    const QSettings store(ArquivoDePreferencias(aplicacao), QSettings::IniFormat);
    // A file that does not exist yet is not an error for QSettings, so this returns the default
    // only for a store that cannot be read or parsed.
    if (store.status() != QSettings::NoError)
        return padrao;
    // Joining section and key with "/" makes QSettings read the key from the INI [section] group.
    const QVariant valor = store.value(secao + u'/' + chave);
    if (!valor.isValid())
        return padrao;
    // An unquoted value with commas ("12,6") comes back as a list: it is still one text.
    if (valor.typeId() == QMetaType::QStringList)
        return valor.toStringList().join(u',');
    return valor.toString();
}

bool GravaPreferencia(const QString &aplicacao, const QString &secao, const QString &chave,
                      const QString &valor)
{
    QSettings store(ArquivoDePreferencias(aplicacao), QSettings::IniFormat);
    store.setValue(secao + u'/' + chave, valor);
    // Writing now makes the status below reflect this write; otherwise errors would surface only
    // when the object is destroyed, after the return.
    store.sync();
    return store.status() == QSettings::NoError;
}

std::int32_t NumeroDoTexto(const QString &texto, bool *ok)
{
    *ok = false;
    // Characters outside Latin-1 become "?", which fails the syntax check below, so such text is
    // never numeric.
    const QByteArray t = texto.trimmed().toLatin1();
    const char *p = t.constData();
    const char *const fim = p + t.size();

    // Numeric: an optional sign, digits with dots and commas, an optional exponent.
    bool negativo = false;
    if (p < fim && (*p == '+' || *p == '-'))
        negativo = *p++ == '-';
    // corpo starts after the sign, which is applied later to the parsed magnitude, since
    // from_chars does not accept a leading "+".
    const char *const corpo = p;
    bool temDigito = false;
    // Dots and commas may repeat and mix; the parse below decides how much of them counts.
    for (; p < fim && (ehDigito(*p) || *p == '.' || *p == ','); ++p)
        temDigito |= ehDigito(*p);
    if (!temDigito)
        return 0;
    if (p < fim && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < fim && (*p == '+' || *p == '-'))
            ++p;
        const char *const expoente = p;
        while (p < fim && ehDigito(*p))
            ++p;
        // An "e" with no digits after it, as in "12e" or "12e+", makes the text not numeric.
        if (p == expoente)
            return 0;
    }
    // Anything left over, such as "12abc" or an inner space, rejects the whole text.
    if (p != fim)
        return 0;

    // The value is what a "."-decimal reader takes from the start: "12,6" is 12.
    double valor = 0;
    // from_chars stops at the first character it cannot use: "12,6" gives 12, "1.2.3" gives 1.2,
    // and "1,5e3" stops at the comma, so its exponent is dropped.
    const auto lido = std::from_chars(corpo, fim, valor, std::chars_format::general);
    if (lido.ec == std::errc::result_out_of_range)
        return 0;
    // A body such as ",5" has digits but begins with a comma; from_chars rejects it, and it reads
    // as 0 while still counting as numeric.
    if (lido.ec != std::errc())
        valor = 0;
    // Example: 2.5 gives 2, 3.5 gives 4, −2.5 gives −2.
    const double inteiro = std::nearbyint(negativo ? -valor : valor); // halves to even
    // Checked on the double so the cast below cannot overflow: 2147483647.4 rounds to 2147483647
    // and passes, 2147483647.6 rounds up and fails.
    if (inteiro < -2147483648.0 || inteiro > 2147483647.0)
        return 0;
    *ok = true;
    return static_cast<std::int32_t>(inteiro);
}

std::int32_t LePreferenciaNumero(const QString &aplicacao, const QString &secao,
                                 const QString &chave, const QString &padrao)
{
    bool ok = false;
    const std::int32_t valor = NumeroDoTexto(LePreferencia(aplicacao, secao, chave, padrao), &ok);
    if (ok)
        return valor;
    // When the default text is not numeric either, ok stays false and the result is 0.
    return NumeroDoTexto(padrao, &ok);
}

// ---- Temporary files ----

QString PastaTemporaria()
{
    // The lambda runs once, on the first call; the folder lives until static destruction at exit,
    // when QTemporaryDir removes it.
    static const QTemporaryDir pasta = [] {
        const QString raiz = QDir::tempPath();
        // The sweep runs once per process, before this process's own folder exists.
        RemovePastasAbandonadas(raiz);
        return QTemporaryDir(raiz + QStringLiteral("/paginex-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    }();
    // Callers append a file name directly, hence the trailing "/"; empty tells them no folder
    // could be made.
    return pasta.isValid() ? pasta.path() + u'/' : QString();
}

int RemovePastasAbandonadas(const QString &pasta)
{
    // At most nine digits keeps toInt within int range.
    static const QRegularExpression nome(QStringLiteral("^paginex-([0-9]{1,9})-[A-Za-z0-9]{6}$"));
    int removidas = 0;
    const QDir raiz(pasta);
    for (const QString &entrada : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = nome.match(entrada);
        if (!m.hasMatch())
            continue;
        const QString caminho = raiz.filePath(entrada);
        struct stat info {};
        // lstat rather than stat, so an entry named like these folders but that is a symbolic link
        // is skipped instead of followed; folders of other users are skipped too.
        if (::lstat(QFile::encodeName(caminho).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        // A process that exists, or that belongs to another user, still owns its folder.
        const pid_t pid = pid_t(m.captured(1).toInt());
        // Signal 0 only probes: success means the process is alive, EPERM means it is alive under
        // another user, and any other error means it is gone. A reused process id also keeps the
        // folder.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno == EPERM)
            continue;
        if (QDir(caminho).removeRecursively())
            ++removidas;
    }
    return removidas;
}

QString ArquivoTemporario(const QString &prefixo)
{
    const QString pasta = PastaTemporaria();
    if (pasta.isEmpty())
        return {};
    // Only the first three characters of the prefix are used, cleaned by NomeValido; "report"
    // gives names that start with "rep" and end in ".tmp".
    QTemporaryFile arquivo(pasta + NomeValido(prefixo.left(3)) + QStringLiteral("XXXXXX.tmp"));
    // Auto-remove is off so the file outlives this object, which closes it on return; the name
    // stays valid for the caller.
    arquivo.setAutoRemove(false);
    if (!arquivo.open())
        return {};
    return arquivo.fileName();
}

// ---- Event loop and system queries ----

void ProcessaMensagens(bool espera)
{
    if (!QCoreApplication::instance())
        return;
    // With WaitForMoreEvents the loop blocks only when nothing is pending.
    QCoreApplication::processEvents(espera ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                           : QEventLoop::AllEvents);
}

std::int32_t LinhasDaRoda()
{
    // Without a GUI application object the fixed 3 is returned.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 3;
    const int linhas = QApplication::wheelScrollLines();
    return linhas > 0 ? linhas : 3;
}

std::int32_t CorDoSistema(std::int32_t cor)
{
    // Non-negative values are plain 0x00BBGGRR colours; only negative ones refer to a system
    // colour.
    if (cor >= 0)
        return cor;
    // The classic desktop scheme, 0x00BBGGRR, by system colour index.
    static constexpr std::int32_t cores[] = {
        0xC8D0D4, // 0 scroll bar
        0xA56E3A, // 1 desktop
        0x6A240A, // 2 active caption
        0x808080, // 3 inactive caption
        0xC8D0D4, // 4 menu
        0xFFFFFF, // 5 window
        0x000000, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0xFFFFFF, // 9 caption text
        0xC8D0D4, // 10 active border
        0xC8D0D4, // 11 inactive border
        0x808080, // 12 application workspace
        0x6A240A, // 13 highlight
        0xFFFFFF, // 14 highlight text
        0xC8D0D4, // 15 button face
        0x808080, // 16 button shadow
        0x808080, // 17 grey text
        0x000000, // 18 button text
        0xC8D0D4, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x404040, // 21 3-D dark shadow
        0xC8D0D4, // 22 3-D light
        0x000000, // 23 tooltip text
        0xE1FFFF, // 24 tooltip background
        0xB5B5B5, // 25 (reserved)
        0x800000, // 26 hot-tracked item
        0xF0CAA6, // 27 active caption gradient
        0xC0C0C0, // 28 inactive caption gradient
        0x6A240A, // 29 menu highlight
        0xC8D0D4, // 30 menu bar
    };
    // The mask drops the top byte, and with it the sign: 0x8000000F gives index 15.
    const std::uint32_t indice = static_cast<std::uint32_t>(cor) & 0xFFFFFFu;
    // An index past the 31 entries gives 0, black.
    return indice < std::size(cores) ? cores[indice] : 0;
}

QColor CorQt(std::int32_t cor)
{
    const std::int32_t c = CorDoSistema(cor);
    // The value is 0x00BBGGRR, so red is the low byte: 0x0000FF gives pure red.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool FormularioCarregado(const QWidget *janela)
{
    // Needs a widget application; with a core or GUI-only application object, or none, the answer
    // is false.
    if (!janela || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    // Only top-level widgets are searched, so a child widget gives false even while shown.
    return QApplication::topLevelWidgets().contains(const_cast<QWidget *>(janela));
}

// ---- File names ----

QString NomeValido(const QString &texto)
{
    QString nome = texto;
    for (QChar &c : nome) {
        switch (c.unicode()) {
        case u'/': case u'\\': case u':': case u'*': case u'?':
        case u'<': case u'>': case u'|': case u'"':
            c = u' ';
            break;
        default:
            break;
        }
    }
    return nome;
}

QString PastaDoCaminho(const QString &caminho)
{
    const qsizetype separador = ultimoSeparador(caminho);
    if (separador >= 0)
        return caminho.left(separador);
    // Without a separator the working folder stands in, its trailing "/" dropped to keep the rule
    // that folders have no trailing separator.
    QString atual = QDir::currentPath();
    if (atual.endsWith(u'/'))
        atual.chop(1);
    return atual;
}

QString NomeCompleto(const QString &caminho)
{
    if (caminho.isEmpty())
        return {};
    // Only the part after the last separator is cleaned; the folder part keeps its characters,
    // backslashes included: "dir\x:y" gives "dir/x y".
    return PastaDoCaminho(caminho) + u'/' + NomeValido(caminho.mid(ultimoSeparador(caminho) + 1));
}

QString ExtensaoDoArquivo(const QString &caminho)
{
    // The dot is searched in the whole path, so "a.b/c" gives ".b/c".
    const qsizetype ponto = caminho.lastIndexOf(u'.');
    return ponto < 0 ? QString() : caminho.mid(ponto);
}

QString NomeDoArquivo(const QString &caminho, bool semExtensao)
{
    const qsizetype separador = ultimoSeparador(caminho);
    if (separador < 0)
        return caminho;
    QString nome = caminho.mid(separador + 1);
    if (semExtensao) {
        // The first dot, not the last: "x/a.tar.gz" gives "a".
        const qsizetype ponto = nome.indexOf(u'.');
        if (ponto >= 0)
            nome.truncate(ponto);
    }
    return nome;
}

bool PodeAbrir(const QString &caminho)
{
    if (caminho.isEmpty())
        return false;
    QFile arquivo(caminho);
    // The file closes when arquivo leaves scope; success means only that a read-only open worked
    // at this moment.
    return arquivo.open(QIODevice::ReadOnly);
}

// ---- Texts ----

QString SubstituiTodos(const QString &texto, const QString &procura, const QString &troca,
                       ModoComparacao modo)
{
    if (procura.isEmpty())
        return texto;
    QString resultado = texto;
    return resultado.replace(procura, troca,
                             modo == cmpTexto ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString TrocaPorEspaco(const QString &texto, const QString &caracteres)
{
    QString resultado = texto;
    for (QChar &c : resultado)
        if (caracteres.contains(c))
            c = u' ';
    return resultado;
}

QString AteNulo(const QString &texto)
{
    const qsizetype nulo = texto.indexOf(QChar(0));
    return nulo < 0 ? texto : texto.left(nulo);
}

QString CampoDaVirgula(const QString &texto, int n)
{
    // Fields count from 1; zero and negative numbers have none.
    if (n < 1)
        return {};
    qsizetype inicio = 0;
    // Skips n − 1 commas: for "a,b,c" and n 2, the field starts after the comma at index 1 and
    // ends before the one at index 3, giving "b".
    for (int i = 1; i < n; ++i) {
        const qsizetype virgula = texto.indexOf(u',', inicio);
        if (virgula < 0)
            return {};
        inicio = virgula + 1;
    }
    const qsizetype fim = texto.indexOf(u',', inicio);
    // With no further comma the field runs to the end of the text, which mid takes for a length of
    // −1.
    return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

QStringList Divide(const QString &texto, const QString &delimitador)
{
    // An empty delimiter returns the text as a single piece instead of handing it to split.
    if (delimitador.isEmpty())
        return {texto};
    return texto.split(delimitador);
}

QString Junta(const QStringList &pecas, const QString &separador)
{
    return pecas.join(separador);
}

QString Inverte(const QString &texto)
{
    // Reverses characters, keeping each surrogate pair in its order.
    QString resultado;
    resultado.reserve(texto.size());
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        // A low surrogate preceded by a high one forms one character; both are copied in their
        // original order so the pair stays valid while the characters around it are reversed.
        if (i > 0 && texto[i].isLowSurrogate() && texto[i - 1].isHighSurrogate()) {
            resultado += texto[i - 1];
            resultado += texto[i];
            --i;
        } else {
            resultado += texto[i];
        }
    }
    return resultado;
}

int PosicaoFinal(const QString &texto, const QString &procura)
{
    if (procura.isEmpty())
        return 0;
    // lastIndexOf gives a 0-based index or −1, so adding 1 yields a 1-based position, and 0 when
    // absent.
    return int(texto.lastIndexOf(procura) + 1);
}

} // namespace pgx
