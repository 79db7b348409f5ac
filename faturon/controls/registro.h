#pragma once
// ctk_Registro: the record controller of the maintenance forms. It performs the toolbar's record
// commands (new, save, delete, cancel, the four moves, load) on a recordset the host owns and
// passes to every call, copies the current record into the field descriptors and back, asks
// the registered display controls (field grids, text-box binders, record lists) to show the
// descriptors, and raises events before and after saving, deleting and repositioning so that
// the host can validate, cancel or react. Its place on the form is a status icon and message
// (ExibicaoRegistro); registro_qt.h draws it.
//
// Leaving a changed record (new record, a move, the host's tab change) never saves nor drops
// the changes silently: the user chooses to save them, drop them or stay on the record.

#include "faturon/controls/campos.h"
#include "faturon/dao/dao_recordset.h"

#include <functional>
#include <memory>

namespace faturon {

// Status codes: the toolbar's command numbers; any other code shows "Edição".
enum StatusRegistro : int {
    StatusEdicao = 0,
    StatusNovo = 1,
    StatusGravando = 2,
    StatusEliminando = 3,
    StatusCancelando = 4,
    StatusPrimeiro = 6,
    StatusAnterior = 7,
    StatusProximo = 8,
    StatusUltimo = 9,
};

struct AparenciaStatus {
    QString mensagem;
    QString icone;   // key in the status image list
};
AparenciaStatus AparenciaDoStatus(int codigo);

// The controller's place on the form.
class ExibicaoRegistro {
public:
    virtual ~ExibicaoRegistro() = default;
    // Shows the message and icon at once and lets them be seen before a long operation; an
    // empty message with an empty icon clears the display, an unknown icon is left out.
    virtual void MostraStatus(const QString &mensagem, const QString &icone) = 0;
    // The host form's hourglass pointer while a command works.
    virtual void Ampulheta(bool ligada) { (void)ligada; }
};

class ctk_Registro {
public:
    // The descriptors (usually the form's ctk_Campos collection) and the registered controls.
    std::shared_ptr<cls_Campos> RegCampos;
    std::shared_ptr<cls_Registro> RegRegistro() const { return m_registro; }

    // Whether the record was changed: the controller's own flag or-ed with the flag of every
    // registered control that is not a record list (which also commits edits still sitting in
    // a focused box). The result is kept until a load or a save clears it.
    bool Houvealteracao();
    void DefineHouvealteracao(bool alterado) { m_alterado = alterado; }

    void DefineExibicao(ExibicaoRegistro *exibicao) { m_exibicao = exibicao; }
    int Status() const { return m_status; }
    const QString &Mensagem() const { return m_mensagem; }

    // Every command does nothing when given a recordset that is not open.
    // Raises Load, takes the type and size of descriptors of type 0 from the recordset, clears
    // the message and starts a new record when the recordset has none.
    void Config(dao::Recordset &uRds);
    void CarregaRegistro(dao::Recordset &uRds);
    void NovoRegistro(dao::Recordset &uRds);
    // True when the record was written or nothing had changed. A save that the database refuses
    // keeps the edited values on the form, the record new or the same record, and changed.
    bool GravaRegistro(dao::Recordset &uRds);
    void EliminaRegistro(dao::Recordset &uRds);
    void CancelaRegistro(dao::Recordset &uRds);
    // Botao: 6 first, 7 previous, 8 next, 9 last.
    void MovimentaRegistro(dao::Recordset &uRds, int Botao);
    // Settles pending changes before a command leaves the record: the user saves them, drops them
    // or stays. True when the command must be abandoned (stay, or the save failed).
    bool CancelaComando(dao::Recordset &uRds);

    // The host registers its display controls and sets the descriptors.
    std::function<void(cls_Registro &, std::shared_ptr<cls_Campos> &)> Load;
    std::function<void(bool &Cancel)> BeforeSave;
    // The record is already written: a Cancel set here does not undo the save, which is still
    // reported as done.
    std::function<void(bool &Cancel)> AfterSave;
    std::function<void()> AfterReposition;
    // During a load: the descriptors hold the record, the controls do not show it yet.
    std::function<void()> BeforeReposition;
    std::function<void()> AfterDelete;
    std::function<void(bool &Cancel)> BeforeDelete;
    // The error number of a failed save, delete or load; −1 when the host cancelled a save or a
    // delete.
    std::function<void(int &ErrCode)> AccessError;

private:
    void mostraStatus(int codigo);
    void limpaStatus();
    void exibeValores();
    void atualizaListas();
    void erroAcesso(int numero);
    void escreveDescritores(dao::Recordset &uRds);

    std::shared_ptr<cls_Registro> m_registro = std::make_shared<cls_Registro>();
    ExibicaoRegistro *m_exibicao = nullptr;
    bool m_alterado = false;
    int m_status = StatusEdicao;
    QString m_mensagem;
};

// The close question of a window with a record controller: when the record has unsaved changes
// and the user answers No to "O registro atual ainda não foi gravado. Deseja fechar mesmo
// assim?", sets `Cancel` and returns false; otherwise returns true.
bool ConfirmaFechamento(ctk_Registro &Registro, bool &Cancel);

} // namespace faturon
