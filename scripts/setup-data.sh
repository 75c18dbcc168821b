#!/usr/bin/env bash
# Sets up a data folder: setup-data.sh <built data folder> <root>.
# Drive C is <root>/c; the default data directory C:\Kev is <root>/c/kev. What the operator and the
# programs own is never touched (kevw.ini, CL4$.DAT, empresa.txt, every data file): a delivered file is
# copied only when the folder has none. The delivered read-only files, the dictionary and the help
# files, are refreshed when the built copy differs, so that a rebuilt one reaches an existing folder.
# Names are matched without regard to case, as the programs match them. scripts/run.sh runs it at every
# start: on a folder that is set up it starts two programs only (find and md5sum).
set -euo pipefail
src=$1
root=$2
kev=$root/c/kev
# A new root holds customer data: it starts closed to every other user (a shared one is opened to the
# operators' group as the README says); an existing root keeps its mode.
if [ ! -e "$root" ]; then
  mkdir -p "$root"
  chmod 0700 "$root"
elif [ -n "$(find "$root" -maxdepth 0 -perm /o=rwx)" ]; then
  # Left as it is (it may be opened on purpose), but said: a root made by an older set-up, or by a
  # program run before it, may be open to everybody.
  echo "Note: $root is open to every user of this machine; it holds the customers' data: close it with" >&2
  echo "    chmod -R o-rwx '$root'    (see the README, Data folder)." >&2
fi
[ -d "$kev" ] || mkdir -p "$kev"

# The entries of a folder by their names in lower case (the first of a name in two cases wins, as the
# programs find it): declare -A lista; entradas lista <folder>.
entradas() {
  local -n _lista=$1
  local e n
  for e in "$2"/* "$2"/.[!.]* "$2"/..?*; do
    [ -e "$e" ] || [ -L "$e" ] || continue
    n=${e##*/}
    n=${n,,}
    [ -n "${_lista[$n]:-}" ] || _lista[$n]=$e
  done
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

declare -A en_c=() en_kev=()
entradas en_c "$root/c"
entradas en_kev "$kev"
if [ -z "${en_c[kevw.ini]:-}" ]; then
  printf 'C:\\Kev\r\n1\r\n1\r\n1\r\n' > "$root/c/kevw.ini"
fi
# The delivered read-only files already in the folder, compared with their built copies in one go.
comparar=()
for f in "$src"/*; do
  name=${f##*/}
  [ "$name" = stamp ] && continue
  dest=${en_kev[${name,,}]:-}
  if [ -z "$dest" ]; then
    reemplaza "$f" "$kev/$name"
    continue
  fi
  case "${name,,}" in
    dicterus.dat | ayuda.*) comparar+=("$f" "$dest") ;;
  esac
done
if [ ${#comparar[@]} -gt 0 ]; then
  sumas=()
  while read -r suma _; do sumas+=("${suma#\\}"); done < <(md5sum -- "${comparar[@]}") # a "\" leads an escaped name
  for ((i = 0; i < ${#comparar[@]}; i += 2)); do
    [ "${sumas[i]}" = "${sumas[i + 1]}" ] || reemplaza "${comparar[i]}" "${comparar[i + 1]}"
  done
fi
