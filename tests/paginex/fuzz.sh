#!/bin/sh
# Fuzzes the report library past its readers: the whole library is built with clang for
# libFuzzer, AddressSanitizer and UBSan, then one target runs on its kept corpus.
#   qpgpdf      any bytes as a page file, loaded, drawn and written as a PDF (pages/fuzz/corpus)
#   formulario  any bytes as a report form, read and run over 3 records (model/fuzz/corpus)
# Usage: fuzz.sh TARGET [SECONDS] [BUILD_DIR]   (default 60 s, /tmp/paginex-fuzz)
# New inputs that reach new code land in BUILD_DIR/novos-TARGET; merge the useful ones into the
# corpus with:  BUILD_DIR/fuzz_TARGET -merge=1 CORPUS BUILD_DIR/novos-TARGET
set -eu
alvo=${1:?"usage: fuzz.sh qpgpdf|formulario [SECONDS] [BUILD_DIR]"}
segundos=${2:-60}
saida=${3:-/tmp/paginex-fuzz}
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
case $alvo in
  qpgpdf) fonte=$aqui/pages/fuzz/fuzz_qpgpdf.cpp; corpus=$aqui/pages/fuzz/corpus; tamanho=8192; extra= ;;
  formulario) fonte=$aqui/model/fuzz/fuzz_formulario.cpp; corpus=$aqui/model/fuzz/corpus; tamanho=16384
    extra=-dict=$aqui/model/fuzz/formulario.dict ;;
  *) echo "unknown target: $alvo" >&2; exit 2 ;;
esac
command -v clang++ >/dev/null || { echo "clang++ is needed for libFuzzer" >&2; exit 1; }
sanitizadores="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$raiz" -B "$saida/lib" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizadores" -DCMAKE_C_FLAGS="$sanitizadores" \
  -DFATURON_BUILD_TESTS=OFF -DFATURON_BUILD_BENCH=OFF >/dev/null
cmake --build "$saida/lib" --target paginex_archive paginex_tool -j2
mkdir -p "$saida/novos-$alvo"
# The targets use internal classes: the library's static archive, linked whole (the engine and
# the preview register themselves from static initialisers).
# shellcheck disable=SC2046,SC2086
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer $sanitizadores -fPIC -I"$raiz" \
  $(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets) "$fonte" \
  "$saida/lib/paginex/tool/libpaginex_tool.a" \
  -Wl,--whole-archive "$saida/lib/paginex/libpaginex_archive.a" -Wl,--no-whole-archive \
  "$saida/lib/runtime/libpaginex_runtime.a" -lsqlite3 -lcups -lz $(pkg-config --libs xlsxwriter) \
  $(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport) -o "$saida/fuzz_$alvo"
LSAN_OPTIONS=suppressions=$aqui/lsan.supp "$saida/fuzz_$alvo" -max_total_time="$segundos" -max_len="$tamanho" -timeout=10 -rss_limit_mb=4096 $extra \
  "$saida/novos-$alvo" "$corpus"
