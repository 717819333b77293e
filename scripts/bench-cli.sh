#!/usr/bin/env bash
# The console program against a bare loop of what a crash-safe renamer
# cannot avoid (bench/bare_loop.c) and against the renamers people script
# that keep no undo record (file-rename, mmv, detox: whichever are
# installed; installed here with apt-get where this user may).
#
#   scripts/bench-cli.sh [files…]     default 1000 10000 100000
#   RUNS=n                            rounds at 100,000 files (default 5)
#
# A round runs the program and the bare loop one after the other, each
# going first in every other round. A smaller size runs more rounds,
# RUNS × √(100,000 / files): a run of a few tens of milliseconds is decided
# by a single slow flush, so its median needs more of them. The peers run
# in the first RUNS rounds.
#
# Builds the optimised program (preset bench), makes its own empty files
# 報告書_000001.txt … in one folder under the build folder (on disk, not
# tmpfs), and prints for each size the median wall time, time a file and
# peak RSS of rename (names through --from), list, restore --all and
# restore --from, beside the bare loop's, and the peers' renames.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
runs=${RUNS:-5}

missing=()
command -v file-rename >/dev/null || missing+=(rename)
command -v mmv >/dev/null || missing+=(mmv)
command -v detox >/dev/null || missing+=(detox)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null 2>&1 ||
        echo "bench-cli: could not install ${missing[*]}; going on without" >&2
fi
[ -x /usr/bin/time ] || { echo "bench-cli: needs /usr/bin/time (package time)" >&2; exit 1; }

cmake --preset bench >/dev/null
cmake --build --preset bench -j 2 --target dovetailmoss-cli dtm_bare_loop >/dev/null
cli=$root/build/bench/cli/dovetailmoss-cli
bare=$root/build/bench/bench/dtm_bare_loop
work=$root/build/bench/cli-bench
results=$work/results.txt
rm -rf "$work"
mkdir -p "$work"
: >"$results"
: >"$work/costs"

peers=()
for peer in file-rename mmv detox; do command -v "$peer" >/dev/null && peers+=("$peer"); done

# A folder of n fresh files, the working folder of the next runs.
fresh() {
    cd "$work"
    rm -rf run
    mkdir -p run/files
    "$bare" make "$work/run/files/" "$1"
    cd run
    sync
}

# timed N TOOL COMMAND cmd…: one run, its wall time and peak RSS noted.
timed() {
    local n=$1 tool=$2 what=$3
    shift 3
    local start end
    start=$(date +%s%N)
    if ! /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"; then
        echo "bench-cli: $tool $what failed:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    end=$(date +%s%N)
    echo "$n $tool $what $(((end - start) / 1000)) $(tail -n 1 "$work/rss")" >>"$results"
}

# The names of the files in run/files whose names start with prefix, one a line.
names() { find files -maxdepth 1 -name "$1*" >"$2"; }

program_round() {
    fresh "$1"
    names 報告書 ../old.txt
    timed "$1" program rename "$cli" rename --from ../old.txt
    timed "$1" program list "$cli" list
    timed "$1" program restore-all "$cli" restore --all
    "$cli" rename --from ../old.txt >/dev/null
    names dovetailmoss ../new.txt
    timed "$1" program restore-from "$cli" restore --from ../new.txt
}

bare_round() {
    fresh "$1"
    timed "$1" bare rename "$bare" rename dovetailmoss_rename.txt "$work/run/files/" "$1"
    timed "$1" bare list "$bare" list dovetailmoss_rename.txt
    timed "$1" bare restore-all "$bare" restore dovetailmoss_rename.txt
    "$bare" rename dovetailmoss_rename.txt "$work/run/files/" "$1"
    names dovetailmoss ../new.txt
    timed "$1" bare restore-from "$bare" restore dovetailmoss_rename.txt ../new.txt
}

for n in "${sizes[@]}"; do
    rounds=$(python3 -c "import math; print(max($runs, round($runs * math.sqrt(100000 / $n))))")
    for ((r = 1; r <= rounds; ++r)); do
        echo "bench-cli: $n files, round $r of $rounds" >&2
        if ((r % 2)); then
            program_round "$n"
            bare_round "$n"
        else
            bare_round "$n"
            program_round "$n"
        fi
        ((r <= runs)) || continue
        for peer in "${peers[@]}"; do
            fresh "$n"
            case $peer in
            file-rename) timed "$n" file-rename rename sh -c 'file-rename "s/報告書_/x_/" <../old.txt' ;;
            mmv) timed "$n" mmv rename mmv 'files/報告書_*' 'files/x_#1' ;;
            detox) timed "$n" detox rename detox -r files ;;
            esac
        done
    done
    # What the calls a pass makes beyond the bare loop's cost in such a folder.
    fresh "$n"
    echo "| $n | $("$bare" costs "$work/run/files/" "$n") |" >>"$work/costs"
done
cd "$root"
rm -rf "$work/run"

echo
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores; medians of $runs rounds at 100,000 files, RUNS × √(100,000 / files) at fewer"
python3 - "$results" <<'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    n, tool, what, us, rss = line.split()
    runs.setdefault((int(n), tool, what), []).append((int(us), int(rss)))
def median(key):
    got = runs.get(key)
    if not got:
        return None
    return statistics.median(u for u, _ in got) / 1e6, statistics.median(r for _, r in got) / 1024
def cell(m, n):
    return f"{m[0]:.3f} s, {m[0] * 1e6 / n:.0f} µs, {m[1]:.0f} MB"
# Each round runs the program and the bare loop a few seconds apart: the
# median of the rounds' own ratios is less moved by the machine's drift
# between rounds than the ratio of the two medians.
def round_ratio(n, what):
    p, b = runs[(n, "program", what)], runs[(n, "bare", what)]
    return statistics.median(pu / bu for (pu, _), (bu, _) in zip(p, b))
print("| files | command | dovetailmoss-cli | bare loop | ratio | median of the rounds' ratios |")
print("|---|---|---|---|---|---|")
sizes = sorted({k[0] for k in runs})
for n in sizes:
    for what in ("rename", "list", "restore-all", "restore-from"):
        p, b = median((n, "program", what)), median((n, "bare", what))
        if p and b:
            print(f"| {n:,} | {what} | {cell(p, n)} | {cell(b, n)} | {p[0] / b[0]:.2f} | {round_ratio(n, what):.2f} |")
print()
print("| files | rename by | time, per file, peak RSS | / bare loop | / dovetailmoss-cli |")
print("|---|---|---|---|---|")
for n in sizes:
    b, p = median((n, "bare", "rename")), median((n, "program", "rename"))
    for tool in ("file-rename", "mmv", "detox"):
        m = median((n, tool, "rename"))
        if m:
            print(f"| {n:,} | {tool} | {cell(m, n)} | {m[0] / b[0]:.2f} | {m[0] / p[0]:.2f} |")
EOF
echo
echo "| files in the folder | one call |"
echo "|---|---|"
cat "$work/costs"
