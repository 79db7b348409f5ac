/*
 * Maps a text number to one of the library's interface strings in a compiled-in table of UTF-16
 * literals, and tells whether the user's preferred interface language is Portuguese. A number
 * splits into a row, (number − 2000) / 10, and a column, the remainder, which is the language
 * index. The two-argument Texto adds the language to the base and forwards to the one-argument
 * form, so both share one bounds check. Nothing here holds mutable state.
 */
#include "paginex/platform/textos.h"

#include <QLocale>
#include <QStringList>

#include <iterator>

namespace pgx {

namespace {

constexpr int primeiraBase = 2000;
// Each base reserves ten numbers but only numLinguas of them hold texts; numbers whose remainder
// is 4 to 9 fall past the columns and give an empty text.
constexpr int passoBase = 10;
constexpr int numLinguas = 4;

// One row per base from 2000 to 2490 in steps of 10; columns by language index. Some texts end
// in a space on purpose: a page number follows them.
const char16_t *const tabela[][numLinguas] = {
    {u"Arquivo QPG|*.qpg:Arquivo HTML|*.htm;*.html:Arquivo JPEG|*.jpg;*.jpeg:Arquivo XLS|*.xls", u"QPG File|*.qpg:HTML File|*.htm;*.html:JPEG File|*.jpg;*.jpeg:XLS File|*.xls", u"Archivo QPG|*.qpg:Archivo HTML|*.htm;*.html:Archivo JPEG|*.jpg;*.jpeg:Archivo XLS|*.xls", u"Fichier QPG|*.qpg:Fichier HTML|*.htm;*.html:Fichier JPEG|*.jpg;*.jpeg:Fichier XLS|*.xls"}, // 2000
    {u"Página anterior", u"Previous Page", u"Página anterior", u"Página Antérieure"}, // 2010
    {u"Próxima página", u"Next Page", u"Próxima página", u"Prochaine Page"}, // 2020
    {u"Última página", u"Last Page", u"Última página", u"Dernière Page"}, // 2030
    {u"Primeira página", u"First Page", u"Primeira página", u"Première Page"}, // 2040
    {u"Imprimir", u"Print", u"Imprimir", u"Imprimer"}, // 2050
    {u"Cancelar", u"Cancel", u"Cancelar", u"Annuler"}, // 2060
    {u"Salvar em Arquivo", u"Save to File", u"Salvar en Archivo", u"Sauvegarder en Fichier"}, // 2070
    {u"Pg.", u"Fit", u"Pg.", u"Pg."}, // 2080
    {u"Zoom", u"Zoom", u"Zoom", u"Zoom"}, // 2090
    {u"Configurar Impressão", u"Print Setup", u"Disposición de la Impresión", u"Configuration D'Impression"}, // 2100
    {u"Páginas", u"Pages", u"Páginas", u"Pages"}, // 2110
    {u"Impressora", u"Printer", u"Impresora", u"Imprimante"}, // 2120
    {u"a", u"to", u"a", u"à"}, // 2130
    {u"Cópias:", u"Copies:", u"Cópias:", u"Copies:"}, // 2140
    {u"Cancela a Impressão", u"Cancel Print", u"Cancela la Impresión", u"Annuler Impression"}, // 2150
    {u"Imprimindo... Aguarde.", u"Printing... Please, Wait.", u"A Imprimir... Aguarde.", u"À Imprimer... Attendez."}, // 2160
    {u"Imprimindo... Página ", u"Printing... Page ", u"A Imprimir... Página ", u"À Imprimer... Page "}, // 2170
    {u"Todas", u"All", u"Todas", u"Toutes"}, // 2180
    {u"Tamanho do Papel", u"Paper Size", u"Tamaño del Papel", u"Format Papier"}, // 2190
    {u"Origem do Papel", u"Paper Bin", u"Compartimiento de Papel", u"Casier de Papier"}, // 2200
    {u"Seleção", u"Selection", u"Selección", u"Choix"}, // 2210
    {u"De", u"From", u"De", u"De"}, // 2220
    {u"Cor", u"Color", u"Color", u"Couleur"}, // 2230
    {u"Branco e Preto", u"Black and White", u"Blanco e Negro", u"Blanc e Noir"}, // 2240
    {u"Colorido", u"Color", u"Coloreado", u"Coloré"}, // 2250
    {u"Orientação", u"Orientation", u"Orientación", u"Orientation"}, // 2260
    {u"Retrato", u"Portrait", u"Retrato", u"Portrait"}, // 2270
    {u"Paisagem", u"Landscape", u"Paisaje", u"Paysage"}, // 2280
    {u"Resolução", u"Resolution", u"Resolución", u"Résolution"}, // 2290
    {u"Alta", u"High", u"Alta", u"Haut"}, // 2300
    {u"Normal", u"Normal", u"Normal", u"Normal"}, // 2310
    {u"Rascunho", u"Draft", u"Bosquejo", u"Ébauche"}, // 2320
    {u"Personalizada", u"Custom", u"Personalizada", u"Personnalisé"}, // 2330
    {u"Fechar", u"Close", u"Cerrar", u"Fermer"}, // 2340
    {u"Imprimir e Fechar", u"Print and Close", u"Imprimir e Cerrar", u"Imprimer e Fermer"}, // 2350
    {u"Pares", u"Even", u"Pares", u"Paires"}, // 2360
    {u"Ímpares", u"Odd", u"Ímpares", u"Impaires"}, // 2370
    {u"Tipo de Arquivo Padrão", u"Default File Type", u"Tipo de Archivo Patrón", u"Modèle Ordinaire D'Fichier"}, // 2380
    {u"Imagens", u"Images", u"Imagens", u"Pictures"}, // 2390
    {u"Gráficos", u"Graphics", u"Gráficos", u"Graphique"}, // 2400
    {u"Qualidade", u"Quality", u"Calidad", u"Qualité"}, // 2410
    {u"Opções", u"Options", u"Opciones", u"Options"}, // 2420
    {u"Tipo", u"Type", u"Tipo", u"Modèle"}, // 2430
    {u"Enviar e-mail", u"Send e-mail", u"Mandar e-mail", u"Envoyer e-mail"}, // 2440
    {u"Arquivo de e-mail", u"e-Mail file type", u"Archivo de e-mail", u"Fichier de e-mail"}, // 2450
    {u"Confirmar antes de enviar", u"Confirm before send", u"Confirmar antes de mandar", u"Confirmer avant envoyer"}, // 2460
    {u"Enviar e-mail?", u"Send e-mail?", u"¿Mandar e-mail?", u"Envoyer e-mail?"}, // 2470
    {u"Outros", u"Others", u"Otros", u"Autres"}, // 2480
    {u"Página Atual", u"Current Page", u"Página Actual", u"Courant Page"}, // 2490
};

// Counted from the table itself, so a row added at the end widens the valid range with no other
// change; with 50 rows, 2493 is the highest number that yields a text.
constexpr int numBases = int(std::size(tabela));

} // namespace

QString Texto(int numero)
{
    // Needed before the division: for numbers below 2000 the difference is negative and truncation
    // toward zero gives, for 1995, row 0 and remainder −5, which the upper-bound check below would
    // let through as a negative column.
    if (numero < primeiraBase)
        return {};
    // Example: 2172 gives row 17 and language 2, the Spanish "A Imprimir... Página " under base
    // 2170.
    const int linha = (numero - primeiraBase) / passoBase;
    const int lingua = (numero - primeiraBase) % passoBase;
    // Only upper bounds remain to check: 2504 gives row 50, past the last row, and 2015 gives
    // column 5; both return empty.
    if (linha >= numBases || lingua >= numLinguas)
        return {};
    // The literals are static and NUL-terminated, so fromUtf16 without a length reads up to the
    // terminator and builds a new QString from them.
    return QString::fromUtf16(tabela[linha][lingua]);
}

QString Texto(int base, int lingua)
{
    // Example: Texto(2010, 12) reads 2010, the Portuguese "Página anterior", instead of 2022.
    if (lingua < 0 || lingua >= numLinguas)
        lingua = linPortugues;
    // A base that is not a multiple of 10 is not corrected, so row and column come from the sum as
    // a whole.
    return Texto(base + lingua);
}

bool SistemaEmPortugues()
{
    // The interface languages follow LC_ALL, LC_MESSAGES and LANG, as message catalogues do.
    const QLocale sistema = QLocale::system();
    // The list is in order of preference; only its first entry is consulted, so Portuguese as a
    // second choice does not count.
    const QStringList linguas = sistema.uiLanguages();
    // An empty list falls back to the system locale's own language.
    const QLocale preferida = linguas.isEmpty() ? sistema : QLocale(linguas.first());
    // Only the language is compared, not the territory, so Brazilian and European Portuguese both
    // match.
    return preferida.language() == QLocale::Portuguese;
}

} // namespace pgx
