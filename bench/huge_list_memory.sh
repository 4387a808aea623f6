#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the player given a 200 MB .m3u, as the start argument and as a
# second start's hand-over, and what it settles at. Usage: bash bench/huge_list_memory.sh [build]
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'kill $(cat "$work"/pids 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
python3 - "$work/big.m3u" <<'PY'
import sys
line = b"/m/" + b"a" * 191 + b".mp3\r\n"   # 200 bytes a line, 1,000,000 lines
with open(sys.argv[1], "wb") as f:
    block = line * 1000
    for _ in range(1000): f.write(block)
PY
status() { awk -v k="$2:" '$1==k {print int($2/1024)}' /proc/"$1"/status; }
# Waits until the process has used no CPU for two seconds (the load and the save are done).
settle() {
    local last=-1 now
    for _ in $(seq 1 120); do
        now=$(awk '{print $14+$15}' /proc/"$1"/stat)
        [ "$now" = "$last" ] && return 0
        last=$now; sleep 2
    done
}
run() {  # $1: "argument" or "hand-over"
    rm -rf "$work/inst" "$work/home"; cp -r "$build/velmora" "$work/inst"; mkdir -p "$work/home/run"; chmod 700 "$work/home/run"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
           XDG_RUNTIME_DIR="$work/home/run" QT_QPA_PLATFORM=offscreen VELMORA_AUDIO_SINK=fakesink
    if [ "$1" = argument ]; then
        "$work/inst/velmora" "$work/big.m3u" >/dev/null 2>&1 & pid=$!
    else
        "$work/inst/velmora" >/dev/null 2>&1 & pid=$!
        sleep 3; settle $pid
        "$work/inst/velmora" "$work/big.m3u" >/dev/null 2>&1 || true
    fi
    echo $pid > "$work/pids"
    sleep 2; settle $pid
    printf '%-10s peak %4d MB  settled %4d MB\n' "$1" "$(status $pid VmHWM)" "$(status $pid VmRSS)"
    kill $pid; wait $pid 2>/dev/null || true
}
run argument
run hand-over
