#!/bin/bash
# Runs prepara.cpp built against two builds' core libraries alternately, each run a fresh process, on
# the same 32,700-line files (Windows-1252 and UTF-8) and on 50 MB of random bytes (refused: no text);
# prints the medians of the time before the write and of the peak memory, and their ratios new/old.
# Usage: mide.sh <old source tree> <old build folder> <new source tree> <new build folder> [runs] [files: w utf8 binario]
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
qt="$(pkg-config --cflags --libs Qt6Core)"
# How each tree's grid hands its lines over: with what was guessed in them, as a separate list, or not at all.
api() {
    if grep -q 'RenglonesCortados cortados()' "$1/core/imports/grilla.h"; then echo -DCON_CORTADOS
    elif grep -q 'adivinadosCortados' "$1/core/imports/grilla.h"; then echo -DCON_ADIVINADAS
    fi
}
g++ -std=c++20 -O2 -fPIC $(api "$1") -I"$1/core" "$aqui/prepara.cpp" "$2/libcore.a" $qt -lcrypto -o "$tmp/viejo"
g++ -std=c++20 -O2 -fPIC $(api "$3") -I"$3/core" "$aqui/prepara.cpp" "$4/libcore.a" $qt -lcrypto -o "$tmp/nuevo"
veces=${5:-21}
mediana() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for cod in ${6:-w utf8 binario}; do
    "$tmp/nuevo" --escribe "$cod" "$tmp/$cod.txt"
    : >"$tmp/v" ; : >"$tmp/n"
    "$tmp/viejo" "$tmp/$cod.txt" >/dev/null; "$tmp/nuevo" "$tmp/$cod.txt" >/dev/null # the file in the page cache
    for ((i = 0; i < veces; i++)); do
        "$tmp/viejo" "$tmp/$cod.txt" >>"$tmp/v"
        "$tmp/nuevo" "$tmp/$cod.txt" >>"$tmp/n"
    done
    tv=$(cut -f1 "$tmp/v" | mediana); tn=$(cut -f1 "$tmp/n" | mediana)
    mv=$(cut -f2 "$tmp/v" | mediana); mn=$(cut -f2 "$tmp/n" | mediana)
    echo "$cod: before the write old ${tv} ms, new ${tn} ms, ratio $(awk -v a="$tn" -v b="$tv" 'BEGIN{printf "%.3f", a/b}');" \
         "peak old ${mv} KB, new ${mn} KB, ratio $(awk -v a="$mn" -v b="$mv" 'BEGIN{printf "%.3f", a/b}') ($veces runs each, alternated)"
    echo "  old check/records: $(head -1 "$tmp/v" | cut -f3-)  new: $(head -1 "$tmp/n" | cut -f3-)"
done
