#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time on a scratch copy
# of its seed corpus. Usage: scripts/fuzz.sh [seconds per target, default 30]
# Exits non-zero if a fuzzer finds a crash; its input is kept under
# build/fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=${1:-30}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi

bash scripts/bootstrap.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# libFuzzer adds what it finds to the first corpus folder, so it only ever
# gets a copy: the committed seeds stay as make_corpus.py writes them.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
for name in log_loader int_text; do
  fuzzer="build/fuzz/fuzz/${name}_fuzz"
  corpus="$scratch/$name"
  artifacts="build/fuzz/artifacts/$name"
  log="build/fuzz/${name}_fuzz.log"
  cp -r "fuzz/corpus/$name" "$corpus"
  mkdir -p "$artifacts"
  echo "-- ${name}_fuzz for ${seconds}s"
  if "$fuzzer" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" >"$log" 2>&1 && grep -qE '^Done [0-9]+ runs' "$log"; then
    echo "   $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1); corpus grew to $(ls "$corpus" | wc -l) inputs"
    passed=$((passed + 1))
  else
    echo "   FAILED: last lines of $log:"
    tail -n 40 "$log" | sed 's/^/   | /'
    failed=$((failed + 1))
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
