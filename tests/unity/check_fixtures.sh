#!/usr/bin/env bash
# The unity-names check on its fixtures: every clash of FirstHelpers.cpp and SecondHelpers.cpp is
# named (and the namespace of the first that changes what the second's testing:: means), the names
# that may repeat in one translation unit are not, and a batch of one source holding no file-local
# type passes.
#   check_fixtures.sh <python3> <CheckUnityNames.py>
set -uo pipefail
python=$1 check=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
output=$("$python" "$check" --root "$here" "$here/clashing_batch.cxx" 2>&1)
if [ $? -ne 1 ]; then
  echo "the clashing batch did not fail"
  status=1
fi
for name in kLimit Record describe Names 'operator==' counter; do
  if ! grep -q "both define the file-local 'fixture::$name' and share clashing_batch.cxx" <<<"$output"; then
    echo "the clash of '$name' was not named"
    status=1
  fi
done
for name in expectNear fs Shade Tone kLight kDark kShade kShared externalHelper TEST; do
  if grep -q "'[a-z:]*$name'" <<<"$output"; then
    echo "'$name' may repeat in one translation unit but was named"
    status=1
  fi
done
if ! grep -q "FirstHelpers.cpp: 'Holder' holds the file-local type 'Record'" <<<"$output"; then
  echo "the class holding a file-local type was not named"
  status=1
fi
if ! grep -q "SecondHelpers.cpp names 'testing::' inside namespace fixture, which FirstHelpers.cpp" <<<"$output"; then
  echo "the namespace that changes what a later source's testing:: means was not named"
  status=1
fi
if grep -q "names 'std::'" <<<"$output"; then
  echo "std:: was named though no source opens a namespace of that name"
  status=1
fi
if ! "$python" "$check" "$here/solo_batch.cxx"; then
  echo "a batch of one source without a file-local field failed"
  status=1
fi
[ $status -eq 0 ] && echo "the unity-names check names every clash of its fixtures and only those"
[ $status -ne 0 ] && printf 'its output:\n%s\n' "$output"
exit $status
