#!/usr/bin/env bash
# Window manners in a real window on a virtual X server (Xvfb), driven from the
# outside with xdotool as a desktop would drive it:
#   - the window loses its focus, and later it is unmapped (what minimising
#     does): each time the game's clock, its frame count and every sound stand
#     still until it comes back, and then it plays on;
#   - the size a player gave the window, and full screen, are there at the next
#     launch.
# The game's own log lines are the witness ("window: away/back at T s of play,
# frame N, H of S sounds held", "window: opens at W x H[, full screen]").
# Usage: window_manners.sh PROGRAM WORKDIR. Exits 77 (skipped) without Xvfb or xdotool.
set -u
prog=$1
work=$2
for tool in Xvfb xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (tools/setup installs xvfb, xdotool and x11-utils)"
    exit 77
  fi
done
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "FAIL: $*"
  [ -n "${log:-}" ] && [ -f "$log" ] && grep "window:" "$log"
  exit 1
}

# A server of its own on a free display number.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
game=
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy
prefs=$work/prefs.db
root=$(xwininfo -root | awk '/Window id/ {print $4}')

# Lines of the log matching PATTERN, and a wait until there are more than N.
count() { grep -c "$1" "$log"; }
wait_more() {
  for _ in $(seq 200); do
    [ "$(count "$1")" -gt "$2" ] && return 0
    sleep 0.1
  done
  fail "no new line matching \"$1\" in the log"
}
# "T s of play, frame N" and "H of S" of the last line matching PATTERN.
clock() { grep "$1" "$log" | tail -1 | sed 's/.* at \(.*\), [0-9]* of .*/\1/'; }
sounds() { grep "$1" "$log" | tail -1 | sed 's/.*, \([0-9]* of [0-9]*\) sounds held/\1/'; }

# First launch: the start-up scene with its music, in a window of a set size.
log=$work/first.log
"$prog" --prefs "$prefs" --window 1000x700 --seconds 600 >"$log" 2>&1 &
game=$!
wait_more "window: opens at 1000 x 700" 0
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Happy Teeth$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "the window did not open"
xdotool windowfocus --sync "$wid"
sleep 1

last=
for round in focus minimise focus; do
  away_lines=$(count "window: away")
  back_lines=$(count "window: back")
  case $round in
    focus) xdotool windowfocus --sync "$root" ;;  # another window takes the focus
    minimise) xdotool windowunmap --sync "$wid" ;;
  esac
  wait_more "window: away" "$away_lines"
  sleep 0.5  # time passes on the desktop while the game is away
  [ "$round" = minimise ] && xdotool windowmap --sync "$wid"
  xdotool windowfocus --sync "$wid"
  wait_more "window: back" "$back_lines"
  away=$(clock "window: away")
  back=$(clock "window: back")
  [ "$away" = "$back" ] || fail "$round: the clock ran while away ($away, then $back)"
  held=$(sounds "window: away")
  [ "${held%% of *}" = "${held##* of }" ] && [ "${held%% of *}" -ge 1 ] ||
    fail "$round: away with $held sounds held (the music must stand still)"
  [ "$(sounds "window: back" | cut -d' ' -f1)" = 0 ] || fail "$round: sounds still held after the return"
  if [ -n "$last" ]; then
    [ "${away##*frame }" -gt "${last##*frame }" ] || fail "$round: no frame ran after the last return"
  fi
  last=$back
  sleep 0.5
done

# The player makes the window smaller, then closes it.
xdotool windowsize --sync "$wid" 900 600
sleep 0.5
kill -TERM "$game"
wait "$game" || fail "the first launch did not end cleanly"
game=

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }

# Second launch: the size it was closed at.
log=$work/second.log
"$prog" --prefs "$prefs" --seconds 0.3 --screenshot "$work/second.png" >"$log" 2>&1 ||
  fail "the second launch failed"
grep -q "window: opens at 900 x 600$" "$log" || fail "the second launch forgot the size"
[ "$(png_size "$work/second.png")" = 900x600 ] ||
  fail "the second launch drew at $(png_size "$work/second.png")"

# A launch in full screen; the next one comes back in full screen.
"$prog" --prefs "$prefs" --fullscreen --seconds 0.3 >"$work/third.log" 2>&1 ||
  fail "the full-screen launch failed"
log=$work/fourth.log
"$prog" --prefs "$prefs" --seconds 0.3 >"$log" 2>&1 || fail "the fourth launch failed"
grep -q "window: opens at .*, full screen$" "$log" || fail "full screen was forgotten"
echo "window manners: focus, minimise, size and full screen as expected"
