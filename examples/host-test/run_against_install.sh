#!/usr/bin/env bash
# Installs the built package into a temporary prefix, then builds and runs the host test above
# against it, as an application team would.
set -euo pipefail
build_dir=$1 source_dir=$2 sanitize=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
flags=""
[ -n "$sanitize" ] && flags="-fsanitize=$sanitize"
cmake -S "$source_dir/examples/host-test" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/notes_review_prompt_test"
