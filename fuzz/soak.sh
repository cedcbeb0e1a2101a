#!/usr/bin/env bash
# A long headless autopilot game under the sanitizer build: RSS over time,
# sanitizer findings and the most pooled objects in play at once.
#   fuzz/soak.sh [GAME_SECONDS] [SAMPLE_EVERY_SECONDS]    (defaults 7200 and 30)
# Needs the debug build (cmake --preset debug && cmake --build --preset debug).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-7200}
every=${2:-30}
bin=build/debug/app/wingover
[ -x "$bin" ] || { echo "soak: build the debug preset first ($bin is missing)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The trace goes through awk, not to disk: two hours are 432,000 lines.
pool_summary() {
  awk '{
    if (match($0, /"pool":\{[^}]*\}/)) {
      n = split(substr($0, RSTART + 8, RLENGTH - 9), kv, ",")
      for (i = 1; i <= n; ++i) {
        split(kv[i], p, ":"); gsub(/"/, "", p[1])
        if (!(p[1] in most) || p[2] + 0 > most[p[1]]) most[p[1]] = p[2] + 0
      }
    }
    frames = NR
  } END {
    printf "frames: %d\n", frames
    if (length(most) == 0) print "pool: no pool in the trace"
    for (k in most) printf "pool in play at most: %s %d\n", k, most[k]
  }' > "$work/pool.txt"
}

start=$(date +%s)
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  "$bin" --headless --seed "${SOAK_SEED:-1}" --seconds "$seconds" --prefs "$work/prefs.db" \
  --trace >(pool_summary) 2> "$work/stderr.txt" &
pid=$!
echo "soak: $seconds s of game time, pid $pid; RSS every $every s of wall time"
echo "wall_s rss_kb"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' /proc/"$pid"/status 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss"
  sleep "$every"
done
status=0
wait "$pid" || status=$?
sleep 1  # let the trace reader finish
echo "exit status: $status after $(( $(date +%s) - start )) s"
cat "$work/pool.txt" 2>/dev/null || true
findings=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/stderr.txt" || true)
echo "sanitizer findings: $findings"
if [ "$findings" != 0 ]; then grep -E -A20 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/stderr.txt" | head -80; fi
[ "$status" = 0 ] && [ "$findings" = 0 ]
