#!/usr/bin/env bash
# Starts corvane-gallery on a free port of 127.0.0.1, drives it in headless Chromium
# (gallery.test.mjs), then stops it.
#   run_gallery_test.sh <corvane-gallery> <screenshot.png>
set -euo pipefail
gallery=$1
screenshot=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "playwright-core is not installed in $here (./dev test installs it)" >&2
  exit 1
fi
output=$(mktemp)
"$gallery" --port 0 >"$output" 2>&1 &
pid=$!
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$output"
}
trap stop EXIT
address=""
for _ in $(seq 1 300); do
  address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$output" || true)
  [ -n "$address" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$output" >&2; exit 1; }
  sleep 0.1
done
[ -n "$address" ] || { echo "the gallery printed no address" >&2; cat "$output" >&2; exit 1; }
mkdir -p "$(dirname "$screenshot")"
status=0
node "$here/gallery.test.mjs" "$address" "$screenshot" || status=$?
kill -TERM "$pid" 2>/dev/null || true
gallery_status=0
wait "$pid" || gallery_status=$?
trap - EXIT
if [ "$gallery_status" -ne 0 ]; then
  echo "the gallery ended with status $gallery_status:" >&2
  cat "$output" >&2
  status=1
fi
rm -f "$output"
exit "$status"
