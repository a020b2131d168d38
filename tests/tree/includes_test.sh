#!/usr/bin/env bash
# Every folder includes only downward.
#
# The program: each folder may include its own headers and those of the folders beneath
# it, as the first table orders them; from the layer only "win16.h"; of the system only
# the C++ standard library (headers named without an extension or a folder) and the two
# POSIX headers for stat() and access() that the file opening and the File Information
# box use on the path the user gave.
#
# The layer: kernel <- gdi <- user <- commdlg, help, shell, each folder using only those
# before it (the second table), any of the public headers in win16/include, and nothing
# of the program. Only host/ includes SDL2 and Xlib, only print/ includes CUPS.
#
# No header includes itself through others. Every #include line of every file is read, so
# a new file is checked without anyone listing it; a folder that the tables do not know
# is an error of its own.
#
# Usage: includes_test.sh <source folder>
set -uo pipefail
src=$1

declare -A program=(
  [app]="dialogs search print view wapi res"
  [dialogs]="view wapi res"
  [search]="view wapi res"
  [print]="view wapi res"
  [view]="wapi res"
  [wapi]="res"
  [res]=""
)
declare -A layer=(
  [include]=""
  [kernel]=""
  [host]="kernel"
  [gdi]="kernel"
  [user]="gdi kernel"
  [print]="gdi kernel"
  [commdlg]="print user gdi kernel"
  [help]="user gdi kernel"
  [shell]="user gdi kernel"
  [entry]=""
  [testing]="user gdi kernel"
)
posix_allowed=" sys/stat.h unistd.h "
failed=0
checked=0

refuse() {
  echo "$1: $2"
  failed=$((failed + 1))
}

# Every include of a header of the tree, as "includer included" pairs for the search for
# cycles at the end (tsort reports any).
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
edge() {
  local file=$1 name=$2 base=$3 to
  for to in "$(dirname "$file")/$name" "$base/$name" "$src/win16/include/$name"; do
    if [[ -f $to ]]; then
      echo "${file#"$src"/} $(realpath --relative-to="$src" "$to")" >>"$edges"
      return
    fi
  done
}

# check <half: program|layer> <folder of the half> <table name>
check() {
  local half=$1 base=$2
  local -n table=$3
  local folder file rel top line name target
  for folder in "${!table[@]}"; do
    [[ -d $base/$folder ]] || refuse "$half $folder/" "the folder is gone; update the table"
  done
  while IFS= read -r -d '' file; do
    rel=${file#"$base"/}
    top=${rel%%/*}
    if [[ $rel != */* ]]; then
      top=.
    fi
    if [[ -z ${table[$top]+set} ]]; then
      refuse "${file#"$src"/}" "a file in a folder the table does not know"
      continue
    fi
    while IFS= read -r line; do
      checked=$((checked + 1))
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        name=${BASH_REMATCH[1]}
        edge "$file" "$name" "$base"
        [[ $name == win16.h ]] && continue
        [[ $half == layer && $name == win16/* ]] && continue
        if [[ $name != */* ]]; then
          # A header beside the file, named without its folder.
          [[ -f $(dirname "$file")/$name ]] && continue
          refuse "${file#"$src"/}" "\"$name\": no such header beside the file"
          continue
        fi
        target=${name%%/*}
        if [[ $target == "$top" || " ${table[$top]} " == *" $target "* ]]; then continue; fi
        if [[ -n ${table[$target]+set} ]]; then
          refuse "${file#"$src"/}" "\"$name\": $target/ is not beneath $top/"
        else
          refuse "${file#"$src"/}" "\"$name\": not a header of the $half"
        fi
      elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        name=${BASH_REMATCH[1]}
        if [[ $half == program ]]; then
          [[ $name != */* && $name != *.* ]] && continue
          [[ $posix_allowed == *" $name "* ]] && continue
          refuse "${file#"$src"/}" "<$name>: neither the C++ standard library nor an allowed POSIX header"
        elif [[ ($name == SDL* || $name == X11/*) && $top != host ]]; then
          refuse "${file#"$src"/}" "<$name>: only the host includes SDL2 and Xlib"
        elif [[ $name == cups/* && $top != print ]]; then
          refuse "${file#"$src"/}" "<$name>: only the printing code includes CUPS"
        fi
      elif [[ $half == layer && $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]+FT_[A-Z_]+_H ]]; then
        continue  # FreeType names its headers through macros of ft2build.h
      else
        refuse "${file#"$src"/}" "an #include this check cannot read: $line"
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "${@:4}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
}

program_dirs=()
for d in app dialogs search print view wapi res; do [[ -d $src/$d ]] && program_dirs+=("$src/$d"); done
check program "$src" program "${program_dirs[@]}"
check layer "$src/win16" layer "$src/win16"
# No header includes itself through others, within a folder or across: the tables keep
# folders apart, this keeps the files of one folder apart.
if ! loops=$(tsort "$edges" 2>&1 >/dev/null) || [[ -n $loops ]]; then
  refuse "include cycle" "$loops"
fi
if [[ $checked -lt 1 ]]; then
  echo "no #include found under $src"
  exit 1
fi
echo "$checked include lines checked, $failed refused"
[[ $failed -eq 0 ]]
