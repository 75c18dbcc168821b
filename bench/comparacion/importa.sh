#!/bin/bash
# The import benchmarks (bench/importacion_bench.cpp) built against the core library of two builds and
# run alternately, round after round, each run a fresh process, on the same machine. Each side is built
# from its own tree's benchmark source, so that a call renamed between the builds still builds (an older
# tree: `git archive <commit> core bench | tar -x -C <folder>`).
# What it times is the whole import with its write, and each tree's own steps (a newer benchmark places
# the separators again on every run): not a measure of the same work. The work before the write, one
# driver for both builds on the same files, is mide.sh.
# Usage: importa.sh <old source tree> <old build folder> <new source tree> <new build folder> [rounds] [filter]
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
qt="$(pkg-config --cflags --libs Qt6Core)"
construye() { # tree build out
    g++ -std=c++20 -O2 -fPIC -I"$1/core" -I"$1/bench" "$1/bench/importacion_bench.cpp" "$2/libcore.a" \
        $qt -lcrypto -lbenchmark_main -lbenchmark -lpthread -o "$3"
}
construye "$1" "$2" "$tmp/viejo"
construye "$3" "$4" "$tmp/nuevo"
rondas=${5:-5}
filtro=${6:-ImportaClientes/32700}
for r in $(seq 1 "$rondas"); do
    for cual in viejo nuevo; do
        "$tmp/$cual" --benchmark_filter="$filtro" --benchmark_format=csv 2>/dev/null | grep -v '^name' | sed "s/^/$r,$cual,/"
    done
done
