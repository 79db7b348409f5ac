#pragma once
// PgxFile: the page store of one report run. The engine hands every visible element of a page to
// it as an item (text, line, shape, picture) in twips; the items go to an append-only scratch file
// as fixed 91-byte records, texts and picture names to a string heap, so memory stays flat
// whatever the report's length. The preview, the printer output and the saves read pages back
// from here. A save writes pages to QPGFileName: a QPG page file, or an export kind that another
// module registers (HTML, JPEG, XLS).

#include "paginex/pages/arquivoanexo.h"
#include "paginex/pages/pgxitem.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace pgx {

class PgxFile;

// A surface that stored pages are drawn on: the printer, the preview's page, an export picture.
class PgxDispositivo {
public:
    virtual ~PgxDispositivo() = default;
    // A printer draws only the items whose Imprimir is true.
    virtual bool ehImpressora() const { return false; }
    // Draws one item. `texto` is the text of a text item, placeholders already expanded, or the
    // file name of a picture item; empty for lines and shapes.
    virtual void desenha(const PgxItem &item, const QString &texto, const PgxFile &pagina) = 0;
    // The box in twips that an auto-sized text takes when drawn here; by default its own box.
    virtual QRect medeAutoTamanho(const PgxItem &item, const QString &texto, const PgxFile &pagina);
};

// The kinds of file a save can write, chosen from the target's extension.
enum class TipoSaida { Qpg, Html, Jpeg, Xls };

// One kind of save. OpenText creates it, the page calls go to it, CloseText / KillText end it.
class PgxSaida {
public:
    virtual ~PgxSaida() = default;
    // `erro` receives a readable reason when a step fails.
    virtual bool abre(PgxFile &arquivo, qint32 paginaIni, qint32 paginaFin, QString &erro) = 0;
    virtual void novaPagina(qint32 pagina) = 0;
    virtual bool salvaPagina(qint32 pagina, qint32 paginaFinal, QString &erro) = 0;
    virtual bool fecha(QString &erro) = 0;
    // Abandons the save; the target as it was before the save stays untouched.
    virtual bool cancela() = 0;
};

class PgxFile {
public:
    PgxFile();
    ~PgxFile();
    PgxFile(const PgxFile &) = delete;
    PgxFile &operator=(const PgxFile &) = delete;

    // Public members, set by the engine and the preview before the operations that use them.
    double MLeft = 0, MTop = 0, MRight = 0, MBottom = 0;
    QString QPGFileName;
    bool SaveToFile = false;
    QString PrinterDeviceName;
    int LinguaInterface = 0;
    bool HTMLUnico = false;
    QString Titulo;
    bool ModoSilencioso = false;

    // --- building pages ---
    void NewPage(qint32 PageNumber);
    // Returns 0; 1 when the string heap is full (the text is then stored empty).
    int InsertText(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height, const QFont &Font,
                   qint32 ForeColor, qint32 Alignment, qint32 VertAlign, bool WordWrap, bool AutoSize,
                   const QString &Text, bool Formula, qint32 Border, qint32 BorderStyle,
                   qint32 BorderColor, qint16 BorderWidth, qint32 BackColor, qint16 Angle, bool Imprimir);
    int InsertLine(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height, qint32 DrawStyle,
                   qint16 DrawWidth, qint32 DrawMode, qint32 ForeColor, bool Imprimir);
    int InsertShape(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height, qint32 DrawStyle,
                    qint16 DrawWidth, qint32 DrawMode, qint32 ForeColor, qint32 Shape,
                    qint32 FillColor, qint32 FillStyle, bool Imprimir);
    // A new empty file in the private temporary folder, deleted together with the store.
    QString NewTmpFileName();
    int InsertPicture(qint32 CurrentX, qint32 CurrentY, qint32 Width, qint32 Height, bool Stretch,
                      const QString &FileName, bool Imprimir);

    // --- reading pages ---
    qint32 LastPage() const { return static_cast<qint32>(m_indice.size()) - 2; }
    qint32 RecordCount(qint32 PageNumber) const;
    // Offers every item of the page in record order; stops early when `f` returns false.
    // Returns the number of items read.
    qint32 LePagina(qint32 PageNumber, const std::function<bool(const PgxItem &)> &f) const;
    // A text item's text or a picture item's file name, read from the heap.
    QString TextoDoItem(const PgxItem &item) const;
    // The same into `destino`, reusing its storage; false (and empty) when it cannot be read.
    bool LeTexto(const PgxItem &item, QString &destino) const;
    // The font name under a 1-based index; empty when there is none.
    QString NomeDaFonte(int indice) const;
    const QStringList &Fontes() const { return m_fontes; }
    // Draws the page (see PgxDispositivo). False when the page does not exist.
    bool PrintPage(PgxDispositivo &Device, qint32 PageNumber, bool ForceToPrint);
    // The text as shown on output page `pagina`: a leading "=" removed, placeholders replaced.
    QString ExpandPlaceholders(const QString &texto, qint32 pagina) const;
    double TwipsPorPixelX() const { return m_tppX; }
    double TwipsPorPixelY() const { return m_tppY; }

    // --- the paper recorded for the QPG header ---
    void SetPaper(qint32 PaperSize, double PaperWidth, double PaperHeight, double MarginLeft,
                  double MarginTop, double MarginRight, double MarginBottom, bool FullPaper,
                  bool UserPaper, qint32 Orientation);
    struct Papel {
        qint32 PaperSize = 0;
        double PaperWidth = 0, PaperHeight = 0;
        double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
        bool FullPaper = false, UserPaper = false;
        qint32 Orientation = 1;
    };
    const Papel &papel() const { return m_papel; }
    // The scratch surface that measures auto-sized texts of a save and paints export images.
    void setPictureExport(PgxDispositivo *surface) { m_pictureExport = surface; }
    PgxDispositivo *pictureExport() const { return m_pictureExport; }

    // --- saving ---
    // Starts a save of pages PageIni..PageFin to QPGFileName (".qpg" is appended to an unknown
    // extension). The target is written under a temporary name and replaced only by CloseText,
    // so a cancelled or failed save leaves the user's earlier file as it was. False on failure,
    // with UltimoErro() and, unless ModoSilencioso, AvisoErro.
    bool OpenText(qint32 PageIni, qint32 PageFin);
    // Where page PageNumber starts; SavePageText records it too when the caller skips this.
    void NewPageText(qint32 PageNumber);
    bool SavePageText(qint32 PageNumber, qint32 EndPage);
    // Completes the file and puts it in place; pages never saved are left empty. True on success.
    bool CloseText();
    // Abandons the save; the earlier target file stays. True when nothing went wrong.
    bool KillText();
    // The files the last save wrote, joined with "|", the main file first.
    QString ExportFileList() const { return m_exportados.join(QLatin1Char('|')); }
    // The reason of the last failed save step.
    QString UltimoErro() const { return m_ultimoErro; }
    // For export kinds that write more than one file.
    void adicionaArquivoExportado(const QString &nome) { m_exportados << nome; }
    // For an export kind that writes its main file under another name than the one asked for.
    void defineArquivoPrincipal(const QString &nome) { m_exportados[0] = nome; }
    // Characters of the last save that had no Windows-1252 byte and were written as "?".
    qint64 CaracteresSubstituidos() const { return m_substituidos; }
    void contaSubstituidos(qint64 n) { m_substituidos += n; }

    // The "file" options of the QPG save; read from the preferences by OpenText unless fixed here.
    struct OpcoesQpg {
        bool unicode = true;
        bool imagens = true;
    };
    void fixaOpcoesQpg(const OpcoesQpg &o) { m_opcoesFixas = o; m_temOpcoesFixas = true; }
    OpcoesQpg opcoesQpg() const;

    // Makes the save of one export kind; registered by the module that writes it.
    using FabricaSaida = std::function<std::unique_ptr<PgxSaida>()>;
    static void registraSaida(TipoSaida tipo, FabricaSaida fabrica);
    // The kind a target name gives, and the name the save will use.
    static TipoSaida tipoDoAlvo(QString &nomeAlvo);

    // Shown when OpenText fails and ModoSilencioso is false; by default a critical message box
    // when the program has windows.
    std::function<void(const QString &)> AvisoErro;
    // The clock of [Hoje], [Agora], [Data] and [Hora]; tests fix it.
    std::function<QDateTime()> Relogio;

    // Discards every page and temporary file and starts an empty store.
    void Clear();
    // Temporary files that the store deletes when discarded.
    const QStringList &arquivosTemporarios() const { return m_temporarios; }

private:
    void cria();
    void descarta();
    qint32 anexaTexto(const QString &texto, qint32 &posicao);
    void anexaItem(PgxItem &item);
    struct FonteItem {
        std::int16_t indice = 0, tamanho = 0, negrito = 0, italico = 0, riscado = 0, sublinhado = 0;
    };
    const FonteItem &fonte(const QFont &f);
    void falhaSalvar(const QString &erro);

    ArquivoAnexo m_itens;           // 91-byte item records, numbered from 1
    ArquivoAnexo m_heap;            // UTF-16LE texts and picture names, positions from 1
    std::vector<qint32> m_indice;   // page -> first item record; [0] unused
    qint32 m_proximoItem = 1;
    QStringList m_fontes;
    QHash<QString, int> m_indiceFontes;
    // The last font handed in: a report passes the same few font objects over and over.
    QFont m_ultimaFonte;
    FonteItem m_ultimaFonteItem;
    QStringList m_temporarios;
    bool m_heapCheio = false;
    double m_tppX = 15, m_tppY = 15;
    Papel m_papel;
    PgxDispositivo *m_pictureExport = nullptr;

    std::unique_ptr<PgxSaida> m_saida;
    QStringList m_exportados;
    QString m_ultimoErro;
    qint64 m_substituidos = 0;
    OpcoesQpg m_opcoesFixas;
    bool m_temOpcoesFixas = false;
};

} // namespace pgx
