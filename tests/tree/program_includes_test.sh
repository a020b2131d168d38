#!/usr/bin/env bash
# The program's folders include only downward, and of the layer only win16.h.
#
# Each folder may include its own headers and those of the folders beneath it, as the
# table below orders them; from the layer only "win16.h"; of the system only the C++
# standard library (headers named without an extension or a folder) and the two POSIX
# headers for stat() and access() that the file opening and the File Information box use
# on the path the user gave. Every #include line of every file in the program's folders
# is read, so a new file or folder is checked without anyone listing it; a folder that
# the table does not know is an error of its own.
#
# Usage: program_includes_test.sh <source folder>
set -uo pipefail
src=$1

declare -A beneath=(
  [app]="dialogs search print view wapi res"
  [dialogs]="view wapi res"
  [search]="view wapi res"
  [print]="view wapi res"
  [view]="wapi res"
  [wapi]="res"
  [res]=""
)
posix_allowed=" sys/stat.h unistd.h "
failed=0
checked=0

refuse() {
  echo "$1: $2"
  failed=$((failed + 1))
}

for folder in "${!beneath[@]}"; do
  [[ -d $src/$folder ]] || refuse "$folder" "the folder is gone; update the table"
done
for dir in app dialogs search print view wapi res; do
  [[ -d $src/$dir ]] || continue
  while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    top=${rel%%/*}
    if [[ -z ${beneath[$top]+set} ]]; then
      refuse "$rel" "a file in a folder the table does not know"
      continue
    fi
    while IFS= read -r line; do
      checked=$((checked + 1))
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        name=${BASH_REMATCH[1]}
        if [[ $name == win16.h ]]; then continue; fi
        if [[ $name != */* ]]; then
          refuse "$rel" "\"$name\": name a program header by its folder"
          continue
        fi
        target=${name%%/*}
        if [[ $target == "$top" || " ${beneath[$top]} " == *" $target "* ]]; then continue; fi
        if [[ -n ${beneath[$target]+set} ]]; then
          refuse "$rel" "\"$name\": $target/ is not beneath $top/"
        else
          refuse "$rel" "\"$name\": not a header of the program, nor win16.h"
        fi
      elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        name=${BASH_REMATCH[1]}
        if [[ $name != */* && $name != *.* ]]; then continue; fi
        if [[ $posix_allowed == *" $name "* ]]; then continue; fi
        refuse "$rel" "<$name>: neither the C++ standard library nor an allowed POSIX header"
      else
        refuse "$rel" "an #include this check cannot read: $line"
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$src/$dir" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
done
if [[ $checked -lt 1 ]]; then
  echo "no #include found in the program's folders under $src"
  exit 1
fi
echo "$checked include lines checked, $failed refused"
[[ $failed -eq 0 ]]
