#!/usr/bin/env bash
# Writes data/beep_popup.wav, the short sound played when a popup is blocked:
# 0.15 s of a 880 Hz tone that fades in and out, 8-bit mono at 8000 Hz.
# The result is committed; run this only to make it again.
set -euo pipefail
cd "$(dirname "$0")/.."

rate=8000
count=1200

# A 32-bit and a 16-bit little-endian number as printf escapes.
le32() { printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
le16() { printf '\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)); }

samples=$(LC_ALL=C awk -v n="$count" -v rate="$rate" 'BEGIN {
  pi = atan2(0, -1)
  for (i = 0; i < n; i++) {
    fade = i < 200 ? i / 200 : (i > n - 400 ? (n - i) / 400 : 1)
    v = int(128 + 90 * fade * sin(2 * pi * 880 * i / rate))
    printf "\\%03o", v
  }
}')

{
  printf 'RIFF'; printf "$(le32 $((36 + count)))"; printf 'WAVE'
  printf 'fmt '; printf "$(le32 16)"; printf "$(le16 1)"; printf "$(le16 1)"
  printf "$(le32 "$rate")"; printf "$(le32 "$rate")"; printf "$(le16 1)"; printf "$(le16 8)"
  printf 'data'; printf "$(le32 "$count")"
  printf "$samples"
} > data/beep_popup.wav
