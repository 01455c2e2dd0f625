#!/usr/bin/env bash
# Host benchmarks. Prints figures; asserts nothing.
#   bench/host/run.sh [build-dir]      (default: build/host, configured by the Makefile)
# 1. save_db of 1, 10, 50 MB as a ratio against a plain flushed write (target <= 1.3x)
# 2. time from process start to the first page command (goal <= 1 s)
# 3. PSS of the host with its web processes (goal <= 300 MB)
# 4. large documents: main-loop stall during save_db of 5 and 60 MB, peak memory loading 60 MB
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/host}
build=$(cd "$build" && pwd)
host_bin=$build/quorvex-nis2
[ -x "$host_bin" ] || { echo "no host in $build: build it first" >&2; exit 1; }

work=$(mktemp -d /tmp/qzw-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "== save_db"
"$build/host_bench" "$work/save"

echo
echo "== start-up and memory (the application page, then the small test page of the e2e tests)"
cat > "$work/measure.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
work=$1
shift
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
unset XDG_DATA_HOME XDG_STATE_HOME
mkdir -p "$HOME"
descendants() {  # the pid and all its descendants
  local p=$1
  echo "$p"
  for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do descendants "$c"; done
}
pss_kb() {
  local total=0 kb
  for p in $(descendants "$1"); do
    kb=$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
    total=$((total + ${kb:-0}))
  done
  echo "$total"
}
for host_bin in "$@"; do
echo "-- $(basename "$host_bin")"
for compositing in "default" "WEBKIT_DISABLE_COMPOSITING_MODE=1"; do
  launch_ms=$(date +%s%3N)
  if [ "$compositing" = default ]; then
    "$host_bin" --report-startup 2>"$work/err" &
  else
    WEBKIT_DISABLE_COMPOSITING_MODE=1 "$host_bin" --report-startup 2>"$work/err" &
  fi
  pid=$!
  for _ in $(seq 1 200); do
    grep -qs 'qzw-startup' "$work/err" && break
    sleep 0.05
  done
  line=$(grep 'qzw-startup' "$work/err" || true)
  if [ -n "$line" ]; then
    first_ms=$(sed -n 's/.*epoch-ms=\([0-9]*\).*/\1/p' <<<"$line")
    echo "[$compositing] process start -> first page command: $((first_ms - launch_ms)) ms (goal <= 1000 ms)"
  else
    echo "[$compositing] the page sent no command within 10 s (is the application page built in?)"
  fi
  sleep 3
  kb=$(pss_kb "$pid")
  echo "[$compositing] PSS host + web processes: $((kb / 1024)) MB over $(descendants "$pid" | wc -l) processes (goal <= 300 MB)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
done
INNER
chmod +x "$work/measure.sh"
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$work/measure.sh" "$work" "$host_bin" "$build/quorvex-nis2-e2e"

echo
echo "== large documents (5 and 60 MB)"
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" node "$here/large-documents.mjs" "$build"
