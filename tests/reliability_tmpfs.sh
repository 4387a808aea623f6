#!/usr/bin/env bash
# The start-up's full-disk, read-only and kill cases with the real player, on small tmpfs mounts:
#   skin   a skin install killed half-way leaves skins/.installing-XXXXXX; the next start removes it
#   ro     a read-only install whose per-user folder cannot be made: the player runs from the
#          install folder, says once that nothing can be saved and why, and claims no copy (that
#          the close then adds no box of its own is main_window_test's: SIGTERM closes quietly)
#   umask  settings and list taken over from a read-only install follow the umask, not its 0444
#   full   a long argument handed over while the registry's disk is full: the second start says so
#          in its box and exits non-zero, and nothing reaches the running player
# The tag editor's full-disk and kill cases (a failed tag write leaves the song as it was, a killed
# one keeps its mode) are the tag dialog's own tests (dialogs_tag_test), not repeated here.
#
# Usage: reliability_tmpfs.sh <built install folder>. Needs root to mount; exits 77 (skipped)
# with the reason where it cannot mount.
set -uo pipefail

install=${1:?usage: reliability_tmpfs.sh <built install folder>}
[ -x "$install/velmora" ] || { echo "SKIP: no player at $install/velmora"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "SKIP: mounting a tmpfs needs root"; exit 77; }
work=$(mktemp -d /tmp/velmora-reliability-XXXXXX)
if ! mount -t tmpfs -o size=32m,mode=0755 tmpfs "$work" 2>/dev/null; then
    rmdir "$work"
    echo "SKIP: no tmpfs can be mounted here"
    exit 77
fi

players=()
mounts=("$work")
failures=0
cleanup() {
    for pid in "${players[@]}"; do kill -9 "$pid" 2>/dev/null; done
    wait 2>/dev/null
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null; done
    rmdir "$work" 2>/dev/null
}
trap cleanup EXIT

fail() {
    echo "FAIL [$case]: $*"
    failures=$((failures + 1))
}

# mount_tmpfs <folder> <size>
mount_tmpfs() {
    mkdir -p "$1" && mount -t tmpfs -o "size=$2,mode=0755" tmpfs "$1" && mounts+=("$1")
}

# A private environment per case: session, registry, data and home folders of its own.
use_case() {
    case=$1
    local base=$work/$case
    mkdir -p "$base/run" "$base/config" "$base/home"
    chmod 0700 "$base/run"
    export XDG_RUNTIME_DIR=$base/run XDG_CONFIG_HOME=$base/config HOME=$base/home XDG_CACHE_HOME=$base/home/.cache
    export XDG_DATA_HOME=$base/data
    export QT_QPA_PLATFORM=offscreen VELMORA_MESSAGES_TO_STDERR=1 VELMORA_AUDIO_SINK=fakesink VELMORA_NO_POWER_OFF=1
    unset DISPLAY WAYLAND_DISPLAY
}

# start <program> <stderr file> [argument]: the player's pid in $player once its main window is
# published in the session.
start() {
    local program=$1 errors=$2
    shift 2
    "$program" "$@" 2>"$errors" &
    player=$!
    players+=("$player")
    for _ in $(seq 300); do
        grep -qs "\"caption\":\"dispForm1\",\"pid\":$player}" "$XDG_RUNTIME_DIR"/velmora/windows/* && return 0
        kill -0 "$player" 2>/dev/null || break
        sleep 0.1
    done
    fail "the player did not show its window"
    return 1
}

# stop: SIGTERM closes the main window in order; its exit code in $stopped.
stop() {
    kill -TERM "$player"
    for _ in $(seq 300); do
        kill -0 "$player" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$player" 2>/dev/null && fail "the player did not close on SIGTERM"
    wait "$player"
    stopped=$?
}

# Sized from the build: a sanitized build's program is three times the plain one's.
copy_install() {
    mount_tmpfs "$1" "$(($(du -sm "$install" | cut -f1) + 80))m" && cp -a "$install/." "$1/"
}

# ---- a killed skin install ------------------------------------------------------------------
use_case skin
prog=$work/mnt-rw
copy_install "$prog"
# The archive is made with python3 where it is there (no package of the set-up brings it); the
# folder a kill leaves is made by hand otherwise.
left=""
if command -v python3 >/dev/null && python3 - "$work/big.wsz" <<'EOF'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    z.writestr("main.bmp", b"BM" + os.urandom(64 * 1024))
    for i in range(90):
        z.writestr("extra%02d.bmp" % i, os.urandom(128 * 1024))
EOF
then
    for delay in 0.05 0.075 0.1 0.125 0.15 0.175 0.2 0.225 0.25 0.275 0.3 0.35 0.4 0.5 0.6; do
        start "$prog/velmora" "$work/skin.err" || break
        "$prog/velmora" "$work/big.wsz" 2>/dev/null &
        second=$!
        sleep "$delay"
        kill -9 "$player"
        # A second start that had not handed over yet would become the player: it goes too.
        kill -9 "$second" 2>/dev/null
        wait "$player" "$second" 2>/dev/null
        left=$(ls -d "$prog"/skins/.installing-* 2>/dev/null | head -1)
        [ -n "$left" ] && echo "note [skin]: a kill $delay s into the hand-over left $(du -sh "$left" | cut -f1) in ${left##*/}" && break
        rm -f "$prog/skins/big.wsz"
    done
fi
if [ -z "$left" ]; then
    echo "note [skin]: no kill landed inside the install; the folder a kill leaves is made by hand"
    mkdir -p "$prog/skins/.installing-Ab12Cd/sub" && head -c 65536 /dev/urandom >"$prog/skins/.installing-Ab12Cd/main.bmp"
fi
if start "$prog/velmora" "$work/skin.err"; then
    ls -d "$prog"/skins/.installing-* >/dev/null 2>&1 && fail "the staging folder of a killed install is still there"
    stop
fi

# ---- a long argument on a full disk ---------------------------------------------------------
use_case full
mount_tmpfs "$XDG_CONFIG_HOME" 64k
if start "$prog/velmora" "$work/full.err"; then
    dd if=/dev/zero of="$XDG_CONFIG_HOME/filler" bs=4k 2>/dev/null  # fills the disk
    long=/music/$(printf 'x%.0s' $(seq 300)).mp3
    timeout 60 "$prog/velmora" "$long" 2>"$work/second.err"
    code=$?
    [ "$code" != 0 ] || fail "the second start ended with 0 though its argument was lost"
    grep -q "无法把参数交给正在运行的播放器" "$work/second.err" || fail "the second start said nothing: $(cat "$work/second.err")"
    stop
    grep -q "$long" "$prog/velmora.kpl" 2>/dev/null && fail "the argument arrived after all, yet the start failed"
fi

# ---- a read-only install whose per-user folder cannot be made ---------------------------------
use_case ro
ro=$work/mnt-ro
copy_install "$ro"
printf 'MA_L=7\r\n[Initialise]\r\n' >"$ro/setup.ini"
printf '<?/music/kept.mp3?>\r\n' >"$ro/velmora.kpl"
chmod 0444 "$ro/setup.ini" "$ro/velmora.kpl"
mount -o remount,ro "$ro"
mount_tmpfs "$XDG_DATA_HOME" 1m && mount -o remount,ro "$XDG_DATA_HOME"
if start "$ro/velmora" "$work/ro.err"; then
    stop
    [ "$stopped" = 0 ] || fail "the close ended with $stopped"
    said=$(grep -c "所有改动都不能保存" "$work/ro.err")
    [ "$said" = 1 ] || fail "the notice that nothing can be saved came $said times: $(cat "$work/ro.err")"
    grep -q "已复制" "$work/ro.err" && fail "the player says it copied what it could not"
    grep -q "<?/music/kept.mp3?>" "$ro/velmora.kpl" || fail "the stored list changed"
fi

# ---- the umask of what is taken over from a read-only install -------------------------------------
use_case umask
mount_tmpfs "$XDG_DATA_HOME" 32m
umask 022
if start "$ro/velmora" "$work/umask.err"; then
    stop
    for file in setup.ini velmora.kpl; do
        mode=$(stat -c %a "$XDG_DATA_HOME/velmora/$file" 2>/dev/null)
        [ "$mode" = 644 ] || fail "$file taken over with mode ${mode:-none}, not 644"
    done
    grep -q "<?/music/kept.mp3?>" "$XDG_DATA_HOME/velmora/velmora.kpl" || fail "the list was not taken over"
fi

[ "$failures" = 0 ] && echo "all cases passed"
exit $((failures > 0))
