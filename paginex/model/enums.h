#pragma once
// Enumerations of the report interface. Names and values are part of the interface: hosts
// pass them as plain numbers through late binding, and report forms store them as numbers.

#include <cstdint>

namespace pgx {

enum TSecao : std::int32_t {
    secNone = 0,
    secTitulo = 1,
    secCabecalho = 2,
    secCabecalhoGrupo = 3,
    secDetalhe = 4,
    secRodapeGrupo = 5,
    secTotal = 6,
    secRodape = 7,
    secSumario = 8,
};

// Paper sizes: the platform's paper codes.
enum TPaginas : std::int32_t {
    pagCarta = 1,
    pagCartaPequeno = 2,
    pagTabloide = 3,
    pagRazao = 4,
    pagOficio = 5,
    pagIndice = 6,
    pagExecutivo = 7,
    pagA3 = 8,
    pagA4 = 9,
    pagA4Small = 10,
    pagA5 = 11,
    pagB4 = 12,
    pagB5 = 13,
    pagFolio = 14,
    pagQuarto = 15,
    pag10x14 = 16,
    pag11x17 = 17,
    pagNota = 18,
    pagEnvelope9 = 19,
    pagEnvelope10 = 20,
    pagEnvelope11 = 21,
    pagEnvelope12 = 22,
    pagEnvelope14 = 23,
    pagFolhaC = 24,
    pagFolhaD = 25,
    pagFolhaE = 26,
    pagEnvelopeDL = 27,
    pagEnvelopeC5 = 28,
    pagEnvelopeC3 = 29,
    pagEnvelopeC4 = 30,
    pagEnvelopeC6 = 31,
    pagEnvelopeC65 = 32,
    pagEnvelopeB4 = 33,
    pagEnvelopeB5 = 34,
    pagEnvelopeB6 = 35,
    pagEnvelopeItaliano = 36,
    pagEnvelopeMonarch = 37,
    pagEnvelopePessoal = 38,
    pagFanfoldUS = 39,
    pagFanfoldPadrao = 40,
    pagFanfoldOficio = 41,
    pagUsuario = 256,
};

enum TOrientacao : std::int32_t { oriRetrato = 1, oriPaisagem = 2 };

enum TScala : std::int32_t {
    scmTwips = 1,
    scmPontos = 2,
    scmPixels = 3,
    scmCaracteres = 4,
    scmPolegadas = 5,
    scmMilimetros = 6,
    scmCentimetros = 7,
};

enum TTipoColuna : std::int32_t { tpcHorizontal = 0, tpcvertical = 1 };

enum TDuplex : std::int32_t { dpxPadrao = 0, dpxSimples = 1, dpxHorizontal = 2, dpxVertical = 3 };

enum TCores : std::int32_t { corPadrao = 0, corMonocromatico = 1, corColorido = 2 };

// Paper bins: the platform's bin codes.
enum TOrigemPapel : std::int32_t {
    orpSuperior = 1,
    orpInferior = 2,
    orpMeio = 3,
    orpManual = 4,
    orpEnvelope = 5,
    orpEnvelopeManual = 6,
    orpPadrao = 7,
    orpTracionador = 8,
    orpSaidaMenor = 9,
    orpSaidaMaior = 10,
    orpMaiorCapacidade = 11,
    orpCartucho = 14,
};

// Print quality: the platform's quality classes (a positive value elsewhere means dpi).
enum TResolucao : std::int32_t { resPadrao = 0, resRascundo = -1, resBaixa = -2, resMedia = -3, resAlta = -4 };

enum TTipoCampo : std::int32_t {
    tipoTexto = 0,
    tipoMoeda = 1,
    tipoData = 2,
    tipoHora = 3,
    tipoNatural = 4,
    tipoInteiro = 5,
    tipoDecimal = 6,
    tipoMemo = 7,
    tipoBooleano = 8,
};

enum TTipoAcumulador : std::int32_t { tacDesligado = 0, tacAutomatico = 1, tacGeral = 2, tacGrupo = 3 };

// A bit set of edges: 1 top, 2 left, 4 right, 8 bottom.
enum TTipoBorda : std::int32_t {
    brdNenhuma = 0,
    brdTopo = 1,
    brdEsquerda = 2,
    brdTopEsq = 3,
    brdDireita = 4,
    brdTopDir = 5,
    brdVertical = 6,
    brdTopEsqDir = 7,
    brdBase = 8,
    brdHorizontal = 9,
    brdEsqBase = 10,
    brdTopEsqBase = 11,
    brdDirBase = 12,
    brdTopDirBase = 13,
    brdEsqDirBase = 14,
    brdRetangulo = 15,
};

enum TEstiloBorda : std::int32_t { esbSolido = 0, esbTraco = 1, esbPonto = 2, esbTracoPonto = 4 };

enum TAlinhamentoVertical : std::int32_t { alvTopo = 0, alvCentro = 1, alvBase = 2 };

// Whether a number is a value of the enumeration: report forms are read through these, so a
// damaged file cannot carry a kind that indexes past a table.
constexpr bool ValorValido(TSecao v) { return v >= secNone && v <= secSumario; }
// Codes beyond the named ones are the platform's other paper sizes.
constexpr bool ValorValido(TPaginas v) { return v >= pagCarta; }
constexpr bool ValorValido(TOrientacao v) { return v == oriRetrato || v == oriPaisagem; }
constexpr bool ValorValido(TScala v) { return v >= scmTwips && v <= scmCentimetros; }
constexpr bool ValorValido(TTipoColuna v) { return v == tpcHorizontal || v == tpcvertical; }
constexpr bool ValorValido(TDuplex v) { return v >= dpxPadrao && v <= dpxVertical; }
constexpr bool ValorValido(TCores v) { return v >= corPadrao && v <= corColorido; }
// Bins beyond the named ones are the printer driver's own codes.
constexpr bool ValorValido(TOrigemPapel v) { return v >= orpSuperior; }
// A positive value is a resolution in dots per inch.
constexpr bool ValorValido(TResolucao v) { return v >= resAlta; }
constexpr bool ValorValido(TTipoCampo v) { return v >= tipoTexto && v <= tipoBooleano; }
constexpr bool ValorValido(TTipoAcumulador v) { return v >= tacDesligado && v <= tacGrupo; }
constexpr bool ValorValido(TTipoBorda v) { return v >= brdNenhuma && v <= brdRetangulo; }
constexpr bool ValorValido(TEstiloBorda v) { return v == esbSolido || v == esbTraco || v == esbPonto || v == esbTracoPonto; }
constexpr bool ValorValido(TAlinhamentoVertical v) { return v >= alvTopo && v <= alvBase; }

// Colours are 0x00BBGGRR values; 0x800000nn names a system colour.
using Cor = std::uint32_t;

// Report error numbers: the object-error base plus an offset, as the signed value `Erro` carries.
constexpr std::int32_t kErroBase = std::int32_t(0x80040000u);
constexpr std::int32_t ErroSemImpressora = kErroBase + 1001;
constexpr std::int32_t ErroSemRegistros = kErroBase + 1002;
constexpr std::int32_t ErroSemDetalhe = kErroBase + 1003;
constexpr std::int32_t ErroGrupos = kErroBase + 1004;
constexpr std::int32_t ErroSomenteAvanco = kErroBase + 1005;
constexpr std::int32_t ErroAlturaPagina = kErroBase + 1006;
constexpr std::int32_t ErroEmAndamento = kErroBase + 1007;

} // namespace pgx
