#!/usr/bin/env bash
# Sets up a data folder: setup-data.sh <built data folder> <root>.
# Drive C is <root>/c; the default data directory C:\Kev is <root>/c/kev. Existing files are kept.
set -euo pipefail
src=$1
root=$2
mkdir -p "$root/c/kev"
if [ ! -e "$root/c/kevw.ini" ]; then
  printf 'C:\\Kev\r\n1\r\n1\r\n1\r\n' > "$root/c/kevw.ini"
fi
for f in "$src"/*; do
  name=$(basename "$f")
  [ "$name" = stamp ] && continue
  [ -e "$root/c/kev/$name" ] || cp "$f" "$root/c/kev/$name"
done
