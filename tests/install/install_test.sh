#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user and a host program would:
# the installed files name nothing of the build folder; the menu entries, MIME type, icons, man
# pages and pkg-config file are sound; examples/host builds against the installed library and
# renders a report over a small database; the installed faturon --demo --check and paginex run
# work with the build folder hidden (an empty folder mounted over it, where the system lets an
# unprivileged user do so).
# Usage: install_test.sh BUILD_DIR SOURCE_DIR SANITIZE(ON|OFF)
set -euo pipefail
falha() { echo "install test: $*" >&2; exit 1; }

# ---- With the build folder hidden: install_test.sh --hidden BUILD_DIR WORK_DIR ----
if [ "${1:-}" = --hidden ]; then
  build=$2 work=$3 prefix=$3/prefix
  if [ -n "${FATURON_MOUNT_OVER:-}" ]; then
    mount -t tmpfs tmpfs "$build"
    [ ! -e "$build/CMakeCache.txt" ] || falha "the build folder is still visible"
  fi
  cd "$work"
  unset FATURON_HOME
  export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_STATE_HOME=$work/home/state
  mkdir -p "$HOME"
  "$prefix/bin/faturon" --demo --check >"$work/check.txt" || { cat "$work/check.txt"; falha "faturon --demo --check failed"; }
  # CFOP.txt is imported into the stock database and removed from the program folder.
  for f in NFConfig.txt Faturon.html; do
    cmp -s "$prefix/share/faturon/$f" "$XDG_DATA_HOME/faturon-demo/$f" || falha "the demo folder lacks the shipped $f"
  done
  "$prefix/bin/paginex" run "$prefix/share/doc/faturon/examples/listing.json" --db "$work/produtos.sqlite" \
    --sql "SELECT * FROM produtos ORDER BY grupo, codigo" --out "$work/listagem.pdf" >/dev/null
  [ "$(head -c 5 "$work/listagem.pdf")" = "%PDF-" ] || falha "paginex run wrote no PDF"
  exit 0
fi

build=$(cd "$1" && pwd) source=$2 sanitize=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libpaginex.so.*.*' | head -n1)")
[ -f "$libdir/libpaginex_runtime.a" ] || falha "libpaginex is not installed"

# Nothing installed leads back to the build: no run path into it, no text naming it.
while IFS= read -r -d '' f; do
  if readelf -d "$f" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    falha "$f has a run path into the build folder"
  fi
done < <(find "$prefix" -type f -print0)
if grep -rIlF "$build" "$prefix"; then falha "the files above name the build folder"; fi

desktop-file-validate "$prefix"/share/applications/*.desktop
update-mime-database "$prefix/share/mime" >"$work/mime.txt" 2>&1 || { cat "$work/mime.txt"; falha "bad MIME type"; }
grep -q '^[0-9]*:application/x-paginex-qpg:\*\.qpg' "$prefix/share/mime/globs2" || falha "*.qpg has no MIME type"
grep -q 'application/x-paginex-qpg' "$prefix/share/applications/paginex-view.desktop" || falha "the viewer does not open page files"
for png in "$prefix"/share/icons/hicolor/*x*/*/*.png; do
  lado=${png#"$prefix"/share/icons/hicolor/}; lado=${lado%%x*}
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  [ $(( (w1 << 24) + (w2 << 16) + (w3 << 8) + w4 )) = "$lado" ] && [ $(( (h1 << 24) + (h2 << 16) + (h3 << 8) + h4 )) = "$lado" ] \
    || falha "$png is not ${lado}x$lado"
done
for cmd in faturon paginex; do
  pagina=$prefix/share/man/man1/$cmd.1.gz
  zcat "$pagina" | grep -q "^\.TH ${cmd^^} 1" || falha "$pagina is not a man page"
done
zcat "$prefix/share/man/man1/faturon.1.gz" | grep -q -- '--demo' || falha "faturon's man page lacks its options"
zcat "$prefix/share/man/man1/paginex.1.gz" | grep -q 'convert FILE.qpg' || falha "paginex's man page lacks its commands"

cflags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags paginex)
libs=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --libs paginex)
achou=
for opcao in $cflags; do
  if [ "${opcao#-I}" != "$opcao" ] && [ -f "${opcao#-I}/paginex/paginex.h" ]; then achou=1; fi
done
[ -n "$achou" ] || falha "pkg-config's include folders lack paginex/paginex.h: $cflags"
grep -q -- "-lpaginex -lpaginex_runtime" <<<"$libs" || falha "pkg-config's libraries: $libs"

# A host program: the CMake package, the public headers and the library, as installed.
flags=()
if [ "$sanitize" = ON ]; then
  flags=(-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined")
fi
cmake -S "$source/examples/host" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" "${flags[@]}" >/dev/null
cmake --build "$work/host" >/dev/null
sqlite3 "$work/produtos.sqlite" "CREATE TABLE produtos(grupo TEXT, codigo INTEGER, descricao TEXT, quantidade INTEGER, valor REAL);
  INSERT INTO produtos VALUES ('Ferragens', 1, 'Parafuso sextavado', 120, 0.35), ('Ferragens', 2, 'Porca M8', 300, 0.12),
                              ('Tintas', 3, 'Tinta acrílica branca', 4, 89.9);"
QT_QPA_PLATFORM=offscreen "$work/host/host" "$prefix/share/doc/faturon/examples/listing.json" "$work/produtos.sqlite" \
  "SELECT * FROM produtos ORDER BY grupo, codigo" --save "$work/listagem.qpg"
"$prefix/bin/paginex" dump "$work/listagem.qpg" >"$work/listagem.json"
for texto in '"Signature": "QPG002"' 'Parafuso sextavado' 'Porca M8' 'Tinta acrílica branca' 'Tintas'; do
  grep -qF "$texto" "$work/listagem.json" || falha "the host's pages lack $texto"
done

if unshare -rm true 2>/dev/null; then
  FATURON_MOUNT_OVER=1 unshare -rm bash "$0" --hidden "$build" "$work"
else
  echo "install test: no user namespaces here; the installed programs run with the build folder in place" >&2
  bash "$0" --hidden "$build" "$work"
fi
