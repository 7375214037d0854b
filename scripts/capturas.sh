#!/usr/bin/env bash
# Writes a picture of every screen (and of each further page of its tabs), in
# the standard look and in every skin, into a folder for a person to look at:
#   scripts/capturas.sh [folder]        (default: build/capturas)
# It builds and runs the screen-fit test with CLIP_CAPTURAS set; the test's
# own verdict is printed at the end, the pictures are written either way.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
pasta="$(realpath -m "${1:-$build/capturas}")"
cmake --build "$build" --target tst_telas >/dev/null || exit 1
rm -rf "$pasta"
mkdir -p "$pasta" "$build/fblock/capturas"
cd "$build/tests"
CLIP_CAPTURAS="$pasta" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
  FIREBIRD_LOCK="$build/fblock/capturas" ./tst_telas -silent
resultado=$?
echo "$(ls "$pasta" | wc -l) pictures in $pasta"
exit $resultado
