#!/usr/bin/env bash
# Writes deterministic stand-ins for the twenty payload files into this folder,
# each with exactly the size of the maker's real file. A file already present
# is left alone, so the real plug-ins dropped in here are used as they are.
#
#   <bundle>.vst3    PE32+ x86-64 DLL exporting GetPluginFactory, padded
#   <bundle>.uidesc  ASCII JSON, LF line ends, '}' as its last byte, padded
set -euo pipefail
dir=$(cd "$(dirname "$0")" && pwd)
cc=${MINGW_CC:-x86_64-w64-mingw32-gcc-posix}

# bundle folder name, library image size, editor description size
table=(
  "Quarnel 2|3796480|4741"
  "Nuvolet_2_DEMO|5067264|289232"
  "Kestrine_2_DEMO|6167040|370318"
  "Pelmora_1_2_DEMO|5433344|30920"
  "Tolmira_2_DEMO|7630848|64898"
  "Glent_1_2|4754944|21696"
  "Sarvolin_1_1|4745216|20939"
  "Moravell_1_1_DEMO|4902912|79287"
  "Zembrel_1_1_DEMO|8878080|314806"
  "Vusken_DEMO|5571584|302258"
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Repeats $1 endlessly and keeps the first $2 bytes.
pattern() ( set +o pipefail; yes "$1" | tr -d "\n" | head -c "$2" )

dll=""
for row in "${table[@]}"; do
  IFS='|' read -r name dll_size desc_size <<<"$row"

  out="$dir/$name.vst3"
  if [ ! -f "$out" ]; then
    if [ -z "$dll" ]; then
      dll="$tmp/stand-in.dll"
      "$cc" -shared -O2 -s -Wl,--no-insert-timestamp -o "$dll" "$dir/stand-in.c"
    fi
    part="$tmp/$name.vst3"
    cp "$dll" "$part"
    pad=$((dll_size - $(stat -c %s "$dll")))
    pattern "[$name library stand-in]" "$pad" >>"$part"
    mv "$part" "$out"     # rename: a parallel run never sees a half file
  fi

  out="$dir/$name.uidesc"
  if [ ! -f "$out" ]; then
    part="$tmp/$name.uidesc"
    head=$(printf '{\n  "name": "%s",\n  "stand_in": true,\n  "padding": "' "$name")
    pad=$((desc_size - ${#head} - 3))   # 3: the closing quote, LF and brace
    { printf '%s' "$head"; pattern "$name editor stand-in " "$pad"; printf '"\n}'; } >"$part"
    mv "$part" "$out"
  fi
done
