#pragma once
// Qt side of the record lists: a table model that reads the list's recordset in blocks of rows
// as the view shows them (a list over 100,000 rows opens without reading them all), and the
// list widget: the table view, the search panel, header clicks and the keys of ctk_ListaB.

#include "faturon/controls/lista.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace faturon {

class ModeloLista : public QAbstractTableModel {
public:
    explicit ModeloLista(ListaRegistros &lista, QObject *parent = nullptr);
    // After the recordset or the columns changed.
    void Recarrega();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int Bloco = 64;
    void carregaBloco(int inicio) const;

    ListaRegistros &m_lista;
    int m_linhas = 0;
    mutable int m_inicioBloco = -1;
    mutable std::vector<QString> m_bloco;     // Bloco rows × columns, display texts
};

class ListaRegistrosQt : public QWidget {
public:
    explicit ListaRegistrosQt(TipoLista tipo = TipoLista::Lista, QWidget *parent = nullptr);

    ListaRegistros &Lista() { return m_lista; }
    QTableView *Grid() const { return m_grid; }
    QLineEdit *TextoLocalizar() const { return m_texto; }
    void DefineBuscaRegistro(bool busca);
    void DefineNoHeader(bool semCabecalho);

    std::function<void()> DblClick;
    std::function<void()> Click;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void recarregado();
    void segueRegistro();
    void localiza(int botao);

    ListaRegistros m_lista;
    ModeloLista m_modelo;
    QTableView *m_grid;
    QWidget *m_painel;
    QComboBox *m_campos;
    QComboBox *m_tipoBusca;
    QLineEdit *m_texto;
    QLabel *m_ordem;
    QPushButton *m_limpaOrdem;
    bool m_seguindo = false;
};

} // namespace faturon
