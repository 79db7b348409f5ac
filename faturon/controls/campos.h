#pragma once
// Field descriptors: each record a data form edits is mirrored in one descriptor per field
// (name, type code, size and the value being edited), and the display controls work on the
// descriptors, never on the recordset. Also the keyed collections of bindings that the
// display controls keep, and the conversion of edited text back to a field's type.

#include "faturon/controls/colecao.h"

#include <functional>
#include <memory>
#include <vector>

namespace faturon {

// Field type codes: the database engine's codes plus the library's own 200.
enum TipoCampo : int {
    TipoBoolean = 1,
    TipoByte = 2,
    TipoInteger = 3,
    TipoLong = 4,
    TipoCurrency = 5,
    TipoSingle = 6,
    TipoDouble = 7,
    TipoDate = 8,
    TipoBinary = 9,
    TipoText = 10,
    TipoLongBinary = 11,
    TipoMemo = 12,
    TipoGUID = 15,
    TipoBigInt = 16,
    TipoVarBinary = 17,
    TipoChar = 18,
    TipoNumeric = 19,
    TipoDecimal = 20,
    TipoFloat = 21,
    TipoTime = 22,
    TipoTimeStamp = 23,
    TipoHoraTexto = 200,   // time of day typed as text with ":"
};

// The field's value as text: "" for Null and Empty, regional format for numbers and dates.
QString TextoDoValor(const rt::Variant &valor);

// Converts edited text back to a value of the field's type; a failed conversion gives Null.
// Whole-number types keep their full range (a counter field above 32767 stays exact).
rt::Variant ConverteValor(const QString &texto, int tipo);

struct cls_Campo {
    QString Descricao;
    QString Nome;
    int Tipo = 0;            // 0 = take it from the recordset
    int Tamanho = 0;
    rt::Variant Valor = rt::Variant::null();
    bool Desconectado = false;
};

class cls_Campos : public Colecao<cls_Campo> {
public:
    Ponteiro Add(const QString &Descricao, const QString &Nome, int Tipo = 0, int Tamanho = 0,
                 const QString &Key = {}, const ChaveColecao &Before = {}, const ChaveColecao &After = {});
};

// What the record controller asks of every bound control.
class MembroRegistro {
public:
    virtual ~MembroRegistro() = default;
    virtual bool Houvealteracao() = 0;
    virtual void CarregaRegistro() = 0;
    // Record lists re-read their recordset; other controls have nothing to refresh.
    virtual bool EhListaRegistros() const { return false; }
    virtual void RefreshRecordset() {}
};

class cls_Registro : public Colecao<MembroRegistro> {
public:
    Ponteiro Add(Ponteiro Objeto, const QString &Key = {}, const ChaveColecao &Before = {},
                 const ChaveColecao &After = {})
    {
        return Inclui(std::move(Objeto), Key, Before, After);
    }
};

class ControleCaixa;

enum TipoEdicaoCaixa : int {
    EdicaoTexto = 0,
    EdicaoSomenteLeitura = 1,
    EdicaoMascara = 2,
    EdicaoComboTexto = 3,
    EdicaoComboValor = 4,
};

// Binding of one form control to a descriptor.
struct cls_Caixa {
    ControleCaixa *Controle = nullptr;
    ChaveColecao Campo;          // index or key in the bound descriptors
    int TipoEdicao = EdicaoTexto;
    ChaveColecao Proximo;        // binding focused by Enter; Empty or 0 = none
    QString Mascara;
    QString Formato;
    QString Marca;               // the text last shown in a masked box (the control's tag)
};

class cls_Caixas : public Colecao<cls_Caixa> {
public:
    Ponteiro Add(ControleCaixa *Controle, const ChaveColecao &Campo, int TipoEdicao = EdicaoTexto,
                 const ChaveColecao &Proximo = {}, const QString &Key = {},
                 const ChaveColecao &Before = {}, const ChaveColecao &After = {});
};

// Column binding of a field grid.
struct cls_Grade {
    ChaveColecao Campo;
    int TipoEdicao = 0;
    QString Formato;
    QString Mascara;
    int LinhasCampo = 1;
};

class cls_Grades : public Colecao<cls_Grade> {
public:
    Ponteiro Add(const ChaveColecao &Campo, int TipoEdicao = 0, const QString &Key = {},
                 const ChaveColecao &Before = {}, const ChaveColecao &After = {});
};

// Column binding of a record list.
struct cls_Lista {
    ChaveColecao Campo;
    int Largura = 0;
    int Alinhamento = 0;
    QString Formato;
    int Ordenacao = 0;
};

class cls_Listas : public Colecao<cls_Lista> {
public:
    Ponteiro Add(const ChaveColecao &Campo, int Largura = 0, int Alinhamento = 0, const QString &Key = {},
                 const ChaveColecao &Before = {}, const ChaveColecao &After = {});
};

// Descriptor host: a form fills its descriptors in `Load` when `Config` runs.
class ctk_Campos {
public:
    std::shared_ptr<cls_Campos> RegCampos();
    void setRegCampos(std::shared_ptr<cls_Campos> campos) { m_campos = std::move(campos); }
    void Config();

    std::function<void(cls_Campos &)> Load;

private:
    std::shared_ptr<cls_Campos> m_campos;
};

// Name, type and size of one recordset field, as a table definition gives them.
struct DefinicaoCampo {
    QString Nome;
    int Tipo = 0;
    int Tamanho = 0;
};

// One descriptor per field, in order, keyed and captioned by the field's name.
void CarregaCampos(const std::vector<DefinicaoCampo> &fields, cls_Campos &RegCampos);

} // namespace faturon
