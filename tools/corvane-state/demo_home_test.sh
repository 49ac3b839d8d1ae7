#!/usr/bin/env bash
# Runs corvane-demo over a home of its own, then shows and resets the engine's state there with
# corvane-state, as a QA tester would on a test build.
set -euo pipefail
demo=$1 tool=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$demo" --home "$home" --days 4 >/dev/null
# The demo also picks an application icon, which the platform keeps in a store of its own.
ambiguous=$("$tool" --home "$home" 2>&1 || true)
grep -q 'several stores.*com.example.notesplus.alternate-icon' <<<"$ambiguous"
tool() { "$tool" --domain com.example.notesplus "$@"; }
shown=$(tool --home "$home")
echo "$shown"
grep -q '^store: .*/Library/Preferences/com.example.notesplus.plist$' <<<"$shown"
grep -Eq '^launch count +daroravu_appLanchCount +[1-9][0-9]*$' <<<"$shown"
grep -Eq '^user score +daroravu_userScore +[1-9][0-9]*$' <<<"$shown"
grep -Eq '^App Store identifier +daroravu_appStoreAppId +1588347219$' <<<"$shown"
tool --home "$home" set-score 7 >/dev/null
grep -Eq '^user score +daroravu_userScore +7$' <<<"$(tool --home "$home")"
tool --home "$home" reset >/dev/null
after=$(tool --home "$home")
echo "$after"
grep -Eq '^launch count +daroravu_appLanchCount +0$' <<<"$after"
grep -Eq '^last review request +daroravu_lastReviewShown +never$' <<<"$after"
# The demo's own keys in the same store survive the reset.
"$demo" --home "$home" --store-run 2 | grep -q 'demo_favouriteColour = .*teal'
