#!/usr/bin/env bash
# The shipped scripts played by the desktop's `vesk run` and by the same program built for
# node (build-web/node/vesk.js), each with a trace of every frame; prints for each whether the
# two traces are byte-identical, and where they first differ when not. It fails when the node
# program ends otherwise than the desktop's (an exit status of its own, a crash); traces that
# differ are reported, not failed: the C libraries' float functions may round a last bit apart.
#
#   web/test/traces.sh NATIVE_BUILD_DIR WEB_BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
NATIVE="${1:?the native build folder}/vesk"
NODE_JS="${2:?the web build folder}/node/vesk.js"
OUT="$2/test/traces"
rm -rf "$OUT" && mkdir -p "$OUT"
cd "$ROOT"
# name, scene, seconds, then the script's extra arguments: as tools/run plays them
RUNS=(
  "tour Playground 90"
  "range Playground 35"
  "drive Playground 92"
  "language Hub 2"
  "targets Playground 25"
  "airfield Airfield 24"
  "hud Playground 29"
  "hub Hub 43"
)
same=0 differ=0 failed=0
for r in "${RUNS[@]}"; do
  read -r name scene seconds <<<"$r"
  declare -A rc=()
  for side in native node; do
    rm -f "$OUT/$name-$side-prefs.json"
    args=(run "$scene" --script "assets/scripts/$name.json" --seconds "$seconds" --prefs "$OUT/$name-$side-prefs.json"
          --trace "$OUT/$name-$side.jsonl" --watch scene --watch time --watch Player:Transform.position)
    if [[ $side == native ]]; then
      "$NATIVE" "${args[@]}" >"$OUT/$name-$side.out" 2>&1 && rc[$side]=0 || rc[$side]=$?
    else
      node --no-experimental-fetch "$NODE_JS" "${args[@]}" >"$OUT/$name-$side.out" 2>&1 && rc[$side]=0 || rc[$side]=$?
    fi
  done
  if [[ "${rc[native]}" != "${rc[node]}" ]]; then
    echo "  $name: FAILED: the desktop program exited ${rc[native]}, the node program ${rc[node]} (see $OUT/$name-node.out)"
    failed=$((failed + 1))
    continue
  fi
  frames=$(wc -l <"$OUT/$name-native.jsonl")
  if cmp -s "$OUT/$name-native.jsonl" "$OUT/$name-node.jsonl" && cmp -s "$OUT/$name-native.out" "$OUT/$name-node.out"; then
    echo "  $name: $frames frames, trace and summary byte-identical"
    same=$((same + 1))
  else
    first=$( (cmp "$OUT/$name-native.jsonl" "$OUT/$name-node.jsonl" 2>/dev/null || true) | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "  $name: $frames frames, traces differ from line ${first:-?} (summary $(cmp -s "$OUT/$name-native.out" "$OUT/$name-node.out" && echo same || echo differs)); see $OUT/$name-*.jsonl"
    differ=$((differ + 1))
  fi
done
echo "traces: $same of ${#RUNS[@]} byte-identical"
echo "$((${#RUNS[@]} - failed)) passed, $failed failed"
((failed == 0))
