#!/bin/sh
# Builds the QPG reader fuzzer with clang (libFuzzer + AddressSanitizer + UBSan) and runs it on
# the kept corpus. Usage: run.sh [SECONDS] [BUILD_DIR]   (default 60 s, /tmp/qpg-fuzz)
# New inputs that reach new code land in BUILD_DIR/novos; merge the useful ones into corpus/
# with:  BUILD_DIR/fuzz_qpgreader -merge=1 corpus BUILD_DIR/novos
set -eu
segundos=${1:-60}
saida=${2:-/tmp/qpg-fuzz}
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../../../.." && pwd)
command -v clang++ >/dev/null || { echo "clang++ is needed for libFuzzer" >&2; exit 1; }
mkdir -p "$saida/novos"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$raiz" $(pkg-config --cflags Qt6Core) -fPIC \
  "$aqui/fuzz_qpgreader.cpp" "$raiz/paginex/pages/qpgreader.cpp" "$raiz/paginex/pages/qpgdump.cpp" \
  "$raiz/runtime/cp1252.cpp" \
  $(pkg-config --libs Qt6Core) -o "$saida/fuzz_qpgreader"
"$saida/fuzz_qpgreader" -max_total_time="$segundos" -max_len=4096 -timeout=10 \
  "$saida/novos" "$aqui/corpus"
