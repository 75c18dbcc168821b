#!/usr/bin/env bash
# Sets up a data folder: setup-data.sh <built data folder> <root>.
# Drive C is <root>/c; the default data directory C:\Kev is <root>/c/kev. What the operator and the
# programs own is never touched (kevw.ini, CL4$.DAT, empresa.txt, every data file): a delivered file is
# copied only when the folder has none. The delivered read-only files, the dictionary and the help
# files, are refreshed when the built copy differs, so that a rebuilt one reaches an existing folder.
# Names are matched without regard to case, as the programs match them.
set -euo pipefail
src=$1
root=$2
kev=$root/c/kev
# A new root holds customer data: it starts closed to every other user (a shared one is opened to the
# operators' group as the README says); an existing root keeps its mode.
if [ ! -e "$root" ]; then
  mkdir -p "$root"
  chmod 0700 "$root"
fi
mkdir -p "$kev"

# The file of a folder whose name is $2 in any case; empty when there is none.
existente() {
  find "$1" -mindepth 1 -maxdepth 1 -iname "$(printf '%s' "$2" | sed 's/[][*?\\]/\\&/g')" -print -quit
}

# Writes $1 over $2 at once (a temporary file renamed over it): a station reading it meanwhile sees
# the old file or the new one, never half of one.
reemplaza() {
  local tmp
  tmp=$(mktemp "$(dirname "$2")/.entrega.XXXXXX")
  cp "$1" "$tmp"
  if [ -e "$2" ]; then chmod --reference="$2" "$tmp"; else chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$tmp"; fi
  mv -f "$tmp" "$2"
}

if [ -z "$(existente "$root/c" kevw.ini)" ]; then
  printf 'C:\\Kev\r\n1\r\n1\r\n1\r\n' > "$root/c/kevw.ini"
fi
for f in "$src"/*; do
  name=$(basename "$f")
  [ "$name" = stamp ] && continue
  dest=$(existente "$kev" "$name")
  if [ -z "$dest" ]; then
    reemplaza "$f" "$kev/$name"
    continue
  fi
  case "${name,,}" in
    dicterus.dat | ayuda.*)
      cmp -s "$f" "$dest" || reemplaza "$f" "$dest"
      ;;
  esac
done
