/*
 * Turns save arguments into a dialog request and carries the answer back. The filter text holds
 * description and pattern pieces separated by '|' or ':'; it is parsed into entries and shown as
 * Qt name filters. A chooser answers the request, and DialogoSalvar then writes the chosen path,
 * file title, filter and flags back into the arguments, or clears them on cancel.
 */
#include "paginex/platform/pedidosalvar.h"

#include "paginex/platform/utilitarios.h"

namespace pgx {

// Splits at each '|' or ':' and pairs the pieces in order: "Text|*.txt|All|*.*" gives (Text,
// *.txt) and (All, *.*). An unpaired last piece is dropped.
QList<EntradaFiltro> LeFiltro(const QString &filtro)
{
    QList<EntradaFiltro> entradas;
    QString pecas[2];
    int n = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= filtro.size(); ++i) {
        if (i < filtro.size() && filtro[i] != u'|' && filtro[i] != u':')
            continue;
        pecas[n++] = filtro.mid(inicio, i - inicio);
        inicio = i + 1;
        if (n == 2) {
            entradas.append({pecas[0], pecas[1]});
            n = 0;
        }
    }
    return entradas;
}

// Patterns separated by ';' are shown space-separated in parentheses: "Text" with "*.txt;*.log"
// gives "Text (*.txt *.log)". An empty pattern list becomes "*".
QString FiltroQt(const EntradaFiltro &entrada)
{
    QStringList padroes;
    for (const QString &p : entrada.padroes.split(u';', Qt::SkipEmptyParts))
        padroes.append(p.trimmed());
    if (padroes.isEmpty())
        padroes.append(QStringLiteral("*"));
    return entrada.descricao + QStringLiteral(" (") + padroes.join(u' ') + u')';
}

PedidoSalvar PreparaPedido(const ArgumentosSalvar &argumentos)
{
    PedidoSalvar pedido;
    // Drops the dlgRemovidos bits, always adds dlgOcultaLeitura, and adds dlgSobrescrever when
    // confirmation is asked.
    pedido.flags = (argumentos.flags & ~std::uint32_t(dlgRemovidos)) | dlgOcultaLeitura
        | (argumentos.confirmaSobrescrever ? dlgSobrescrever : 0u);
    pedido.pasta = PastaDoCaminho(argumentos.arquivo);
    pedido.nome = NomeValido(NomeDoArquivo(argumentos.arquivo));
    for (const EntradaFiltro &entrada : LeFiltro(argumentos.filtro))
        pedido.filtros.append(FiltroQt(entrada));
    if (!pedido.filtros.isEmpty()) {
        // indiceFiltro counts from 1; a value of 0 or one out of range selects the first filter.
        const int indice = argumentos.indiceFiltro - 1;
        pedido.filtroInicial = indice >= 0 && indice < pedido.filtros.size() ? indice : 0;
    }
    pedido.titulo = argumentos.titulo;
    pedido.sufixo = argumentos.extensaoPadrao.startsWith(u'.') ? argumentos.extensaoPadrao.mid(1)
                                                                : argumentos.extensaoPadrao;
    pedido.dono = argumentos.dono;
    return pedido;
}

bool DialogoSalvar(ArgumentosSalvar &argumentos, EscolhedorSalvar &escolhedor)
{
    const QList<EntradaFiltro> entradas = LeFiltro(argumentos.filtro);
    const PedidoSalvar pedido = PreparaPedido(argumentos);
    QString arquivo;
    int filtro = -1;
    if (!escolhedor.escolhe(pedido, &arquivo, &filtro) || arquivo.isEmpty()) {
        argumentos.arquivo.clear();
        argumentos.tituloArquivo.clear();
        argumentos.filtro.clear();
        argumentos.indiceFiltro = 0;
        argumentos.flags = 0;
        return false;
    }
    argumentos.arquivo = arquivo;
    argumentos.tituloArquivo = NomeDoArquivo(arquivo);
    argumentos.flags = pedido.flags;
    if (filtro >= 0 && filtro < entradas.size()) {
        argumentos.indiceFiltro = filtro + 1;
        // The chosen filter comes back as its description, a NUL character, then its patterns.
        argumentos.filtro = entradas[filtro].descricao + QChar(0) + entradas[filtro].padroes;
    } else {
        argumentos.indiceFiltro = 0;
        argumentos.filtro.clear();
    }
    return true;
}

} // namespace pgx
