#!/usr/bin/env bash
# Configures the tree as packagers do, without the tests and the demo, and checks that what it
# would install still offers Corvane::testing and the loopback library it serves on, so that a
# host's tests find them in a distribution's package.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work/build" -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_DEMO=OFF \
  >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
exports=$(find "$work/build/CMakeFiles/Export" -name CorvaneTargets.cmake)
for target in Corvane::corvane Corvane::testing Corvane::testing_loopback_https; do
  if ! grep -q "add_library($target " "$exports"; then
    echo "the packagers' install does not offer $target" >&2
    exit 1
  fi
done
echo "the packagers' install offers Corvane::corvane, Corvane::testing and its loopback library"
