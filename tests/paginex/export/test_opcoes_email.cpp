// The options dialog driven by keys, its values read by the exports; the e-mail hand-over; the
// convert command for every kind and for bad targets.
#include "relatorio_teste.h"

#include "paginex/export/email.h"
#include "paginex/export/preferencias.h"
#include "paginex/pages/carregaqpg.h"
#include "paginex/platform/utilitarios.h"
#include "paginex/preview/comandos.h"
#include "paginex/preview/frm_opcoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>

using namespace pgx;

namespace {

void Envia(QWidget *w, int tecla, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Gives the widget focus first so the keys reach it. Only Space carries a text (" "); every other
// key is sent with an empty text.
void Tecla(QWidget *w, Qt::Key tecla)
{
    w->setFocus();
    Envia(w, tecla, tecla == Qt::Key_Space ? QStringLiteral(" ") : QString());
}

// Selects the whole line edit first, so the typed characters replace the current text. Each
// character becomes a key code: a digit maps to Key_0 plus its value, and a letter is upper-cased
// and offset from Key_A. For example 'l' becomes 'L', which is Key_A + 11.
void Digita(QComboBox *c, const QString &texto)
{
    c->lineEdit()->selectAll();
    for (const QChar ch : texto)
        Envia(c->lineEdit(), ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.toUpper().unicode() - u'A'), ch);
}

// Every read uses the "paginex" store, with "-" as the last argument; none of the expected values
// in this file is "-".
QString Pref(const char *secao, const char *chave)
{
    return LePreferencia(QStringLiteral("paginex"), QString::fromLatin1(secao), QString::fromLatin1(chave), QStringLiteral("-"));
}

} // namespace

// An empty store shows the defaults; keys change every kind of control; Ok stores them, the
// exports read them; Cancel stores nothing.
TEST(Opcoes, IdaEVoltaPorTeclas)
{
    Preferencias pref;
    {
        // This inner scope closes the dialog before the stored values are checked below.
        frm_Opcoes d;
        // Shown so that its widgets can take focus and receive the keys.
        d.show();
        for (QCheckBox *c : {d.chk_QPGImagens, d.chk_QPGUnicode, d.chk_HTMNoTable, d.chk_HTMImagens, d.chk_XLSImagens,
                             d.chk_EmailConfirma, d.chk_Fechar})
            EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(d.chk_HTMGraficos->isChecked());
        EXPECT_EQ(d.cmb_JPGQualidade->currentText(), QStringLiteral("Normal"));
        EXPECT_EQ(d.cmb_HTMQualidade->currentText(), QStringLiteral("Normal"));
        EXPECT_TRUE(d.opt_EmailTipo[0]->isChecked());
        EXPECT_EQ(d.cmb_Padrao[0]->currentData().toString(), QStringLiteral("qpg"));
        EXPECT_EQ(d.cmb_Padrao[1]->currentData().toString(), QStringLiteral("qpg"));
        EXPECT_EQ(d.chk_Fechar->text(), QStringLiteral("Imprimir e Fechar"));

        // Each key here maps to one row of the table below. Space turns graphics on (html/graphics
        // 1) and unicode and xls images off (0). Down moves html/filetype to 1. The second mail
        // option gives email/client "MSO".
        Tecla(d.chk_HTMGraficos, Qt::Key_Space);
        Tecla(d.chk_QPGUnicode, Qt::Key_Space);
        Tecla(d.chk_XLSImagens, Qt::Key_Space);
        Tecla(d.cmb_HTMTipo, Qt::Key_Down);
        Tecla(d.cmb_Padrao[0], Qt::Key_Down);      // HTML
        Tecla(d.cmb_Padrao[1], Qt::Key_End);       // XLS
        Tecla(d.opt_EmailTipo[1], Qt::Key_Space);
        // "150" is stored as 100, the same value that "Alta" stores on the next line.
        Digita(d.cmb_JPGQualidade, QStringLiteral("150"));
        Digita(d.cmb_HTMQualidade, QStringLiteral("Alta"));
        Tecla(d.cmd_Ok, Qt::Key_Space);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The values expected after Ok. Controls left untouched keep their defaults, such as
    // file/images 1 and preview/autoclose 1.
    const struct {
        const char *secao, *chave, *valor;
    } gravados[] = {
        {"html", "graphics", "1"}, {"file", "unicode", "0"},  {"xls", "images", "0"},    {"html", "filetype", "1"},
        {"preview", "filetype", "htm"}, {"email", "filetype", "xls"}, {"email", "client", "MSO"},
        {"jpeg", "quality", "100"}, {"html", "quality", "100"}, {"file", "images", "1"}, {"preview", "autoclose", "1"},
    };
    for (const auto &g : gravados)
        EXPECT_EQ(Pref(g.secao, g.chave), QString::fromLatin1(g.valor)) << g.secao << "/" << g.chave;

    // The exports follow: the HTML page has its background picture and the 4.01 type line.
    QTemporaryDir pasta;
    PgxFile f;
    MontaRelatorio(f, CriaFigura(pasta.path()));
    f.ModoSilencioso = true;
    QString erro;
    ASSERT_TRUE(SalvaPaginas(f, pasta.filePath(QStringLiteral("r.htm")), erro)) << erro.toStdString();
    // The export names its pages after the target, so "r.htm" yields "r_1.htm" for page 1.
    const QString pagina = QString::fromUtf8(Conteudo(pasta.filePath(QStringLiteral("r_1.htm"))));
    EXPECT_TRUE(pagina.contains(QStringLiteral("url(r_fundo1.jpg)")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("HTML 4.01 Transitional")));

    // Typed qualities: 0 -> 1, text -> 90, 75 shown as a third entry; Esc stores nothing.
    const struct {
        const char *digitado, *gravado;
    } qualidades[] = {{"0", "1"}, {"muito", "90"}, {"75", "75"}};
    for (const auto &q : qualidades) {
        frm_Opcoes d;
        d.show();
        Digita(d.cmb_JPGQualidade, QString::fromLatin1(q.digitado));
        Tecla(d.cmd_Ok, Qt::Key_Space);
        EXPECT_EQ(Pref("jpeg", "quality"), QString::fromLatin1(q.gravado));
    }
    // The loop left 75 stored, so the list shows "Normal", "Alta" and 75 as a third entry, with 75
    // selected.
    frm_Opcoes d;
    d.show();
    EXPECT_EQ(d.cmb_JPGQualidade->count(), 3);
    EXPECT_EQ(d.cmb_JPGQualidade->currentText(), QStringLiteral("75"));
    Tecla(d.chk_QPGImagens, Qt::Key_Space);
    Digita(d.cmb_JPGQualidade, QStringLiteral("20"));
    // Escape goes to the dialog itself and rejects it. Both the images toggle and the typed "20"
    // are then discarded.
    Envia(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(Pref("jpeg", "quality"), QStringLiteral("75"));
    EXPECT_EQ(Pref("file", "images"), QStringLiteral("1"));
}

TEST(Opcoes, QualidadeDaLista)
{
    const struct {
        int indice;
        const char *texto;
        int qualidade;
    } casos[] = {{0, "Normal", 90}, {1, "Alta", 100}, {-1, "", 90}, {-1, "150", 100}, {-1, "0", 1}, {-1, "x", 90}, {2, "75", 75}};
    for (const auto &c : casos)
        EXPECT_EQ(QualidadeDaLista(c.indice, QString::fromLatin1(c.texto)), c.qualidade) << c.texto;
}

// The mail program gets the subject and every file as arguments (no shell); a missing program
// or one that finds no mail client gives a message in the report's language.
TEST(Email, EntregaAoProgramaDeEmail)
{
    QTemporaryDir pasta;
    const QString registro = pasta.filePath(QStringLiteral("args"));
    const QString programa = pasta.filePath(QStringLiteral("mail"));
    QFile script(programa);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes each argument it gets on its own line into `registro`, then exits with
    // $CODIGO, or 0 when it is unset.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit ${CODIGO:-0}\n")
                     .arg(registro).toUtf8());
    script.close();
    // Owner-only rights, including execute, so the file can be run as the mail program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The name holds shell characters such as $( ), ; and quotes. The test expects them to arrive
    // in the record unchanged.
    const QString anexo = PastaParaEmail() + QStringLiteral("Vendas $(rm -rf x); 'a'.qpg");
    ASSERT_TRUE(anexo.startsWith(PastaTemporaria()));
    // The folder that holds the attachments must not be readable by group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(anexo).absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    QString erro;
    ASSERT_TRUE(EnviaEmail({anexo, QStringLiteral("/tmp/b.htm")}, QStringLiteral("Relatório de Vendas"), 0, erro, programa));
    EXPECT_EQ(QString::fromUtf8(Conteudo(registro)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Relatório de Vendas"),
                           QStringLiteral("--attach"), anexo, QStringLiteral("--attach"), QStringLiteral("/tmp/b.htm")}));

    EXPECT_FALSE(EnviaEmail({anexo}, QStringLiteral("x"), 0, erro, pasta.filePath(QStringLiteral("nenhum"))));
    EXPECT_EQ(erro, QStringLiteral("Nenhum programa de e-mail está configurado para enviar o relatório."));
    // Makes the script exit with 3. The call then fails with the no-client message. The variable
    // is removed afterwards so later runs exit with 0.
    qputenv("CODIGO", "3");
    EXPECT_FALSE(EnviaEmail({anexo}, QStringLiteral("x"), 1, erro, programa));
    qunsetenv("CODIGO");
    EXPECT_EQ(erro, QStringLiteral("No e-mail program is set up to send the report."));
}

// convert writes every kind, whatever the case of the extension; bad targets get a clear error
// and leave nothing behind.
TEST(Convert, TodosOsTiposEDestinosInvalidos)
{
    Preferencias pref;
    QTemporaryDir pasta;
    const QString qpg = QStringLiteral(AMOSTRA_QPG);
    const struct {
        const char *alvo;
        int codigo;
        // The expected codes: 0 when the file is written, 2 for an extension convert does not
        // know, and 1 for a folder that does not exist. Written names keep the extension's case.
        // ".xls" becomes ".xlsx", "htm"/"html" write pages such as "_1" or "_cab", and JPEG writes
        // "_2" for page 2.
        const char *escrito;   // a file that must exist afterwards, or the error's words
    } casos[] = {
        {"a.html", 0, "a_cab.html"}, {"b.HTM", 0, "b_1.HTM"}, {"c.xls", 0, "c.xlsx"}, {"d.XLSX", 0, "d.XLSX"},
        {"e.Jpeg", 0, "e_2.Jpeg"},   {"f.pdf", 0, "f.pdf"},  {"g.qpg", 0, "g.qpg"},
        {"h.txt", 2, "the output must end in"}, {"falta/i.html", 1, "does not exist"},
        {"pasta.html/j.jpg", 1, "does not exist"},
    };
    // After these two calls "pasta.html" does not exist, so the last case's parent folder is
    // missing.
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.html"));
    QDir(pasta.path()).rmdir(QStringLiteral("pasta.html"));
    for (const auto &c : casos) {
        QString mensagens;
        QTextStream err(&mensagens);
        const int codigo = ComandoConvert({qpg, pasta.filePath(QString::fromLatin1(c.alvo))}, err);
        // The stream buffers its output, so it is flushed before `mensagens` is read.
        err.flush();
        EXPECT_EQ(codigo, c.codigo) << c.alvo << ": " << mensagens.toStdString();
        if (c.codigo == 0)
            EXPECT_TRUE(QFile::exists(pasta.filePath(QString::fromLatin1(c.escrito)))) << c.alvo;
        else
            EXPECT_TRUE(mensagens.contains(QString::fromLatin1(c.escrito))) << c.alvo << ": " << mensagens.toStdString();
    }
    // No case may leave a name starting with '.' in the folder, whether it succeeded or failed.
    for (const QString &nome : Arquivos(pasta.path()))
        EXPECT_FALSE(nome.startsWith(u'.')) << nome.toStdString();
}
