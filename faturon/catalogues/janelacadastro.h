#pragma once
// JanelaCadastro: the shape every catalogue window shares. A record toolbar on top; a tab strip
// whose tab "Índice" lists the table's records (a read-only copy of the record set, rebuilt when
// the list asked for it and the tab is shown again, or by Ctrl+R there) and whose record tab
// edits one record in a field grid; the record controller's status beside the tabs. Commands
// come from the toolbar and from Ctrl with a letter (N new, G save, E delete, X cancel, R
// refresh, P/A/O/U first/previous/next/last); the characters '"', "'" and "|" are dropped
// anywhere in the window. Leaving the index positions the record set on the listed record;
// leaving the record tab settles its changes (save, drop or stay); closing with unsaved changes
// asks first. Maximizing fills the desktop's work area. A table that cannot be opened leaves the
// window with an error label and disabled tabs.
//
// A concrete window is its table, its columns and its validations:
//
//   class frm_Estados : public JanelaCadastro {
//   public:
//       explicit frm_Estados(QWidget *pai = nullptr)
//           : JanelaCadastro(QStringLiteral("frm_Estados"), QStringLiteral("Alíquotas de ICMS por Estado"), pai)
//       {
//           DefineTamanhoMinimo({5010, 3405});   // twips
//           Registro().BeforeSave = [this](bool &Cancel) { Cancel = !valida(); };
//       }
//   protected:
//       dao::Recordset AbreTabela() override
//       {
//           dao::Recordset rs = dbEstoque.OpenRecordset(QStringLiteral("Estados"), dao::dbOpenTable);
//           rs.SetIndex(QStringLiteral("PrimaryKey"));
//           return rs;
//       }
//       void MontaGrade(cls_Grades &g) override { g.Add(QStringLiteral("Sigla")); g.Add(QStringLiteral("Nome")); }
//       void MontaLista(cls_Listas &l) override { l.Add(QStringLiteral("Sigla"), 4); l.Add(QStringLiteral("Nome"), 30); }
//   };
//
//   auto *janela = new frm_Estados(ordem);   // owned by the order window, modeless
//   janela->Abre();
//   janela->show();
//
// Descriptors default to one per field of the record set, captioned by the field name
// (MontaCampos changes that). A window with text boxes instead of the grid overrides
// MontaRegistro and RegistraControles; a window with more tabs adds them with AdicionaPasta and
// gives their editing icons in IconesEdicao; ExecutaComando is the place to leave out commands.

#include "faturon/controls/campos.h"
#include "faturon/controls/ctk_grade.h"
#include "faturon/controls/registro.h"
#include "faturon/dao/dao_recordset.h"

#include <QWidget>

#include <memory>

class QLabel;
class QTabWidget;

namespace faturon {

class BarraFerramentasQt;
class ListaRegistrosQt;
class VisaoGradeQt;
class ctk_RegistroQt;

class JanelaCadastro : public QWidget {
public:
    JanelaCadastro(const QString &nome, const QString &titulo, QWidget *parent = nullptr);
    ~JanelaCadastro() override;

    // Opens the table and configures the controls (the window's Form_Load); call it once, after
    // construction.
    void Abre();

    void AjustaBarra();
    // 1 new, 2 save, 3 delete, 4 cancel, 5 refresh, 6–9 first, previous, next, last.
    virtual void ExecutaComando(int Botao);

    // Tab pages from 1 ("Índice").
    QWidget *Frame(int i) const;
    int PastaAtual() const;

    BarraFerramentasQt *Ferramentas;
    QTabWidget *Pastas;
    ListaRegistrosQt *Lista;
    QLabel *lbl_Erro;
    ctk_RegistroQt *StatusRegistro;
    VisaoGradeQt *VisaoGrade = nullptr;   // the record tab's grid, when the window uses one

    ctk_Registro &Registro();
    ctk_Grade &Grade() { return *m_grade; }
    ctk_Campos Campos;
    dao::Recordset &RecordSet() { return m_rs; }
    const dao::Recordset &RecordSetLista() const { return m_rsLista; }

protected:
    // The record set being edited (table-type with its PrimaryKey index, or an updatable query);
    // raises when it cannot be opened.
    virtual dao::Recordset AbreTabela() = 0;
    virtual void MontaLista(cls_Listas &listas) = 0;
    virtual void MontaGrade(cls_Grades &grades) { (void)grades; }
    virtual void MontaCampos(cls_Campos &campos);
    // Builds the record tab's contents in `frame` (default: the field grid).
    virtual void MontaRegistro(QWidget *frame);
    // Registers the display controls with the controller (default: the grid and the list).
    virtual void RegistraControles(cls_Registro &registro);
    // Configures the record tab's display once the descriptors are built (default: the grid).
    virtual void ConfiguraRegistro();
    // The index's record set was rebuilt (it stands on its first record).
    virtual void ListaReconstruida() {}
    // Positions the record set on the list's current record (default: a seek on the primary key
    // of a table record set, a find on the key fields of a query).
    virtual void Posiciona(dao::Recordset &rs, const dao::Recordset &lista);
    // The key fields used by Posiciona (default: the primary key of the table the record set reads).
    virtual QStringList CamposChave() const;
    // Whether leaving an empty index starts a new record; false refuses the tab change.
    virtual bool NovoComIndiceVazio() const { return true; }
    // The editing icons of a tab (mask: 1 new, 2 save, 4 delete, 8 cancel; −1 all); none on tab 1.
    virtual int IconesEdicao(int pasta) const { return pasta == 1 ? 0 : -1; }
    // Leaving tab `pasta` (2 on) settles what it edits; false keeps the user on it (default: the
    // record controller's pending changes, CancelaComando).
    virtual bool SaiDaPasta(int pasta);
    // The controller reported an access error (default: on the record tab the grid takes the focus).
    virtual void ErroAcesso(int &codigo);

    // Adds a tab after the record tab; returns its number.
    int AdicionaPasta(QWidget *frame, const QString &titulo);
    void DefineTamanhoMinimo(QSize twips);

    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool abreRecordset();
    void constroiLista();
    bool antesDaTroca(int pastaAtual);
    void depoisDaTroca(int pasta);
    void ativa();
    void fecha();

    std::shared_ptr<ctk_Grade> m_grade = std::make_shared<ctk_Grade>();
    dao::Recordset m_rs;
    dao::Recordset m_rsLista;
    bool m_reconstroiLista = false;
    bool m_aberta = false;
    int m_pasta = 0;          // 0-based, the tab shown
    bool m_trocando = false;  // a refused tab change is being undone
    bool m_fechada = false;
};

} // namespace faturon
