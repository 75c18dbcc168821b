#!/bin/bash
# Builds lecturas.cpp against the core library of two builds and runs both on the same files.
# Usage: compara.sh <old source tree> <old build folder> <new source tree> <new build folder> [old rule: b2eb824|otro]
# Prints the table side by side and, last, every file the old build stored right without a question
# that the new one stores otherwise without one (none is the goal).
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
qt="$(pkg-config --cflags --libs Qt6Core)"
construye() { # tree build out defines...
    local arbol=$1 build=$2 out=$3
    shift 3
    g++ -std=c++20 -O2 -fPIC "$@" -I"$arbol/core" "$aqui/lecturas.cpp" "$build/libcore.a" $qt -lcrypto -o "$out"
}
# How each tree tells the guessed lines: a count by line, a flag by line, or not at all.
api() {
    if grep -q 'QList<int> adivinadas' "$1/core/platform/textfile.h"; then echo -DCON_CUENTAS
    elif grep -q 'adivinadas' "$1/core/platform/textfile.h"; then echo -DCON_ADIVINADAS
    fi
}
regla=${5:-b2eb824}
if [ "$regla" = b2eb824 ]; then construye "$1" "$2" "$tmp/viejo" -DREGLA_B2EB824 $(api "$1"); else construye "$1" "$2" "$tmp/viejo" $(api "$1"); fi
construye "$3" "$4" "$tmp/nuevo" $(api "$3")
"$tmp/viejo" >"$tmp/v.tsv"
"$tmp/nuevo" >"$tmp/n.tsv"
printf '%-42s %s\n' "file" "old: right asks guessed ?   | new: right asks guessed ?"
paste "$tmp/v.tsv" "$tmp/n.tsv" | awk -F'\t' '{printf "%-42s      %s     %s    %3s   %3s  |      %s     %s    %3s   %3s\n", $1, $2, $3, $4, $5, $7, $8, $9, $10}'
echo "-- stored right without a question before, now otherwise without one:"
paste "$tmp/v.tsv" "$tmp/n.tsv" | awk -F'\t' '$2==1 && $3==0 && $7==0 && $8==0 {print; n++} END {print n+0, "file(s)"}'
echo "-- read right before, now otherwise (asked):"
paste "$tmp/v.tsv" "$tmp/n.tsv" | awk -F'\t' '$2==1 && $7==0 {print $1; n++} END {print n+0, "file(s)"}'
echo "-- wrong without a question before, now right or asked:"
paste "$tmp/v.tsv" "$tmp/n.tsv" | awk -F'\t' '$2==0 && $3==0 && ($7==1 || $8==1) {print $1; n++} END {print n+0, "file(s)"}'
