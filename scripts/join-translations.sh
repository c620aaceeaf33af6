#!/bin/sh
# Joins the persona lines of the other languages (data/dialogue/<code>.txt, one line of
# 40 '|'-separated lines each) into data/Translations.txt, one line per language in order.
set -eu
cd "$(dirname "$0")/../data"

codes="zh-Hans zh-Hant ja ko tl ru de hi es fr pt id"
bad=""
for code in $codes; do
  file="dialogue/$code.txt"
  if [ ! -f "$file" ]; then
    bad="$bad $code(missing)"
  elif [ "$(tr -d '\r' < "$file" | grep -c .)" -ne 1 ] ||
       [ "$(tr -d '\r\n' < "$file" | awk -F'|' '{ n = 0; for (i = 1; i <= NF; i++) if ($i != "") n++; print n }')" -ne 40 ]; then
    bad="$bad $code(not one line of 40 lines)"
  fi
done
if [ -n "$bad" ]; then
  echo "join-translations: not joined, fix:$bad" >&2
  exit 1
fi

temporary=Translations.txt.tmp
: > "$temporary"
for code in $codes; do
  tr -d '\r\n' < "dialogue/$code.txt" >> "$temporary"
  printf '\n' >> "$temporary"
done
mv "$temporary" Translations.txt
echo "join-translations: wrote data/Translations.txt"
