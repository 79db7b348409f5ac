#pragma once
// The logic of the save dialog: its in/out arguments, the file-filter text and how the
// arguments become what the dialog shows and back. The window lives in dialogosalvar.h.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

namespace pgx {

// One entry of a filter text "description|pattern;pattern:description|pattern".
struct EntradaFiltro {
    QString descricao;
    QString padroes; // as written: "*.htm;*.html"
};

// The entries of a filter text. "|" and ":" both end a piece and pieces pair up as
// description and patterns; a description left without patterns is dropped.
QList<EntradaFiltro> LeFiltro(const QString &filtro);
// The entry in the file dialog's syntax: "HTML File (*.htm *.html)".
QString FiltroQt(const EntradaFiltro &entrada);

// Flag bits of the save dialog.
enum : std::uint32_t {
    dlgSobrescrever = 0x2,     // ask before replacing an existing file
    dlgOcultaLeitura = 0x4,    // no read-only check box
    dlgRemovidos = 0x20 | 0x40 // hook and template bits, never passed on
};

// The arguments of `DialogoSalvar`, in and out.
struct ArgumentosSalvar {
    QString arquivo;        // in: proposed name (its folder is where the dialog opens); out: full name
    QString tituloArquivo;  // out: the chosen name without its folder
    bool confirmaSobrescrever = false;
    QString filtro;         // in: filter text; out: chosen description, NUL, its patterns
    int indiceFiltro = 0;   // in and out: chosen entry, from 1
    QWidget *dono = nullptr; // owner window, or none
    QString titulo;         // dialog title
    QString extensaoPadrao; // appended when the user types none ("qpg" or ".qpg")
    std::uint32_t flags = 0; // in and out
};

// What the dialog is shown with.
struct PedidoSalvar {
    QString pasta;
    QString nome;
    QStringList filtros;   // in the dialog's syntax
    int filtroInicial = -1; // index into `filtros`, -1 when there are none
    QString titulo;
    QString sufixo;        // default extension without the dot
    std::uint32_t flags = 0;
    QWidget *dono = nullptr;
};

PedidoSalvar PreparaPedido(const ArgumentosSalvar &argumentos);

// Whoever asks the user: the file dialog, or a test. Returns false on cancel; otherwise the full
// chosen name and the index of the chosen filter in `PedidoSalvar::filtros` (-1 for none).
class EscolhedorSalvar {
public:
    virtual ~EscolhedorSalvar() = default;
    virtual bool escolhe(const PedidoSalvar &pedido, QString *arquivo, int *filtro) = 0;
};

// Shows the request through `escolhedor` and fills the out arguments: on OK the name, title,
// flags, filter index and chosen entry; on cancel all of them empty or 0. True on OK.
bool DialogoSalvar(ArgumentosSalvar &argumentos, EscolhedorSalvar &escolhedor);

} // namespace pgx
