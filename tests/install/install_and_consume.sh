#!/usr/bin/env bash
# Installs the built libraries into a temporary prefix, then configures, builds and runs a small
# program that finds them with find_package(Corvane) and with pkg-config, each time under the
# compiler's default language standard and with no other flags than the package gives.
set -euo pipefail
build_dir=$1 source_dir=$2 sanitize=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
flags=""
[ -n "$sanitize" ] && flags="-fsanitize=$sanitize"
cmake -S "$source_dir/tests/install/consumer" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/build/consumer"
pc="$work/prefix/lib/pkgconfig/corvane.pc"
[ -f "$pc" ] || pc=$(find "$work/prefix" -name corvane.pc | head -1)
# shellcheck disable=SC2046
g++ $flags "$source_dir/tests/install/consumer/main.cpp" -o "$work/pc-consumer" \
  $(pkg-config --cflags --libs "$pc")
"$work/pc-consumer"
