#!/usr/bin/env bash
# The game in a real window on a 1366 x 768 X screen with a window manager, driven with
# xdotool: the first window fits the screen, the click that brings it to the front taps the
# veins, and its place and fullscreen come back at the next start. Each step waits for what it
# needs (the window manager running, the game's window framed and in front, a tap in the save)
# rather than for a fixed time, so a loaded machine only makes it slower.
# usage: window.sh DEEPVEINS DEEPVEINS-SAVE [SCREENSHOT.png]; exit 77 when the tools are missing.
set -euo pipefail
game=$1
savetool=$2
shot=${3:-}
for tool in Xvfb openbox xdotool xlogo xwininfo xprop xev; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  tail -n 20 "$work/game.log"
  exit 1
}
log="$work/data/deepveins.log"
# Runs COMMAND until it succeeds, failing with WHAT after 30 s (or at once if the game ended);
# a command may leave what it last saw in $seen for the message.
await() {  # WHAT COMMAND...
  local what=$1 end=$((SECONDS + 30))
  shift
  seen=
  until "$@"; do
    if [ -n "${gamepid:-}" ] && ! kill -0 "$gamepid" 2>/dev/null; then fail "the game ended; $what"; fi
    [ "$SECONDS" -lt "$end" ] || fail "$what${seen:+ (last seen: $seen)}"
    sleep 0.05
  done
}
count() { cat "$log" 2>/dev/null | grep -c -- "$1" || true; }  # lines of the game's log with this text
more_than() { [ "$(count "$1")" -gt "$2" ]; }                  # TEXT N: more than N such lines
# TEXT: the game's own view of its window, its last line on it since it started (one at the
# first frame, one at each change), has this text.
sees() {
  seen=$(awk '/ started: / {last = ""} /Window (in front|behind another|minimised)/ {last = $0} END {print last}' "$log" 2>/dev/null)
  [[ $seen == *"$1"* ]]
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
await "Xvfb gave no display number" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is running once it names itself on the root window.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
await "openbox did not start: $(cat "$work/openbox.log")" wm_running

export XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
# The window is looked for once the game has written its start line: until then windows of its
# own come and go (SDL's probe of OpenGL), and a search of the window tree that meets one as it
# goes ends in an X error. The window takes keys and clicks once the window manager has framed it
# and given it the focus, as it does to each new window.
find_window() { win=$(xdotool search --onlyvisible --pid "$gamepid" --name '^Deep Veins$' 2>/dev/null | head -n 1) && [ -n "$win" ]; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
in_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
start_game() {
  local starts
  starts=$(count ' started: ')
  "$game" --data-dir "$work/data" >>"$work/game.log" 2>&1 &
  gamepid=$!
  await "no start line in the log" more_than ' started: ' "$starts"
  await "no window of the game's on the screen" find_window
  await "the window manager did not frame the game's window" framed "$win"
  await "the game's window did not come to the front" in_front "$win"
  await "the game did not see its window in front" sees 'Window in front'
}
stop_game() {
  kill -TERM "$gamepid"
  wait "$gamepid" || true
  gamepid=
}
geometry() {  # "X Y W H" of the window's inside, on the screen
  xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
sized() {  # W H [X Y]: the window's inside is that size (at that place) now
  local gx gy gw gh
  read -r gx gy gw gh < <(geometry)
  seen="${gw}x${gh}+$gx+$gy"
  [ "$gw" = "$1" ] && [ "$gh" = "$2" ] && { [ $# -lt 4 ] || { [ "$gx" = "$3" ] && [ "$gy" = "$4" ]; }; }
}
saved_taps() { "$savetool" dump "$work/data/DataGame.data" 2>/dev/null | sed -n 's/^ *"TouchNumber": \([0-9.]*\).*/\1/p'; }
taps_saved() { local t; t=$(saved_taps); seen="$t taps"; [ "$t" = "$1" ] || [ "$t" = "$1.0" ]; }  # a tap is saved in its frame

# 1. The first window fits the screen: 90 % of 768 is 691 pixels high, portrait. It is the only
# one the window manager takes in: no window opens and vanishes before it. xev reports each
# window the window manager takes into a frame; a property set on the root shows it listening.
stdbuf -oL xev -root -event substructure -event property >"$work/xev.log" 2>&1 &
xevpid=$!
pids+=($xevpid)
xev_listening() { xprop -root -format DV_PROBE 8s -set DV_PROBE 1 && grep -q DV_PROBE "$work/xev.log"; }
await "xev does not report the root window's events" xev_listening
start_game
kill "$xevpid"
framed_windows=$(awk '/^ReparentNotify/ {getline; print $4}' "$work/xev.log" | sort -u | tr -d , | xargs)
[ "$(wc -w <<<"$framed_windows")" -eq 1 ] || fail "the window manager framed $framed_windows for one start, not one window"
read -r x y w h < <(geometry)
echo "first window: ${w}x${h} at $x,$y"
[ "$h" -eq 691 ] && [ "$w" -eq 389 ] || fail "first window ${w}x${h}, expected 389x691"
[ "$y" -ge 20 ] && [ $((y + h)) -le 768 ] || fail "title bar or bottom row off the screen (y $y)"
if [ -n "$shot" ] && command -v xwd >/dev/null && command -v pnmtopng >/dev/null; then
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
fi

# 2. Another window is in front; one click on the veins brings the game forward and taps.
xlogo -geometry 300x300+100+100 &
pids+=($!)
find_logo() { logo=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n 1) && [ -n "$logo" ]; }
await "no xlogo window" find_logo
await "the window manager did not frame xlogo" framed "$logo"
xdotool windowactivate --sync "$logo"
await "the game did not see it went behind another window" sees 'Window behind another'
! in_front "$win" || fail "the game is still in front"
# The veins stand 70 pixels from the left and 560 from the top of the 720 x 1280 screen.
xdotool mousemove --sync $((x + 70 * w / 720)) $((y + 560 * h / 1280)) click 1
await "the click did not bring the game forward" in_front "$win"
await "the click on the veins is not in the save" taps_saved 1

# 3. Fullscreen with F11; the place is written when the game closes.
xdotool key --window "$win" F11
await "F11 did not give the whole screen" sized 1366 768
stop_game
taps=$("$savetool" dump "$work/data/DataGame.data" | sed -n 's/^ *"TouchNumber": \([0-9.]*\).*/\1/p')
[ "$taps" = "1" ] || [ "$taps" = "1.0" ] || fail "the save holds $taps taps, expected 1"
conf="$XDG_CONFIG_HOME/deepveins/window.conf"
grep -qx 'fullscreen 1' "$conf" || fail "fullscreen not remembered: $(tr '\n' ' ' <"$conf")"
grep -qx 'width 389' "$conf" && grep -qx 'height 691' "$conf" || fail "the windowed size is not the one remembered"

# 4. The next start comes back fullscreen; Alt+Enter leaves it for the remembered window.
start_game
await "not fullscreen again" sized 1366 768
xdotool key --window "$win" alt+Return
await "not windowed again at ${w}x${h}+$x+$y" sized "$w" "$h" "$x" "$y"
stop_game
grep -qx 'fullscreen 0' "$conf" || fail "windowed not remembered"

# 5. Behind another window the game draws at most 10 frames a second, minimised none at all;
# read from the times of the log's lines.
start_game
xdotool windowactivate --sync "$logo"
await "the game did not see it went behind another window" sees 'Window behind another'
sleep 2  # two seconds behind another window
xdotool windowminimize --sync "$win"
await "the game did not see it was minimised" sees 'Window minimised'
sleep 2  # two seconds minimised
xdotool windowactivate --sync "$win"
await "the game did not see it came to the front" sees 'Window in front'
stop_game
drawn_at() {  # "SECONDS FRAMES" of the last line with this text
  grep "$1" "$log" | tail -n 1 | sed -E 's/^[0-9-]+T([0-9]+):([0-9]+):([0-9.]+)Z .*\(([0-9]+) frames drawn\)$/\1 \2 \3 \4/' |
    awk '{print $1 * 3600 + $2 * 60 + $3, $4}'
}
read -r t_behind f_behind < <(drawn_at "Window behind another")
read -r t_min f_min < <(drawn_at "Window minimised")
read -r t_front f_front < <(drawn_at "Window in front")
[ -n "$f_behind" ] && [ -n "$f_min" ] && [ -n "$f_front" ] || fail "no line for each of behind, minimised and in front"
seconds=$(awk -v a="$t_behind" -v b="$t_min" 'BEGIN {printf "%.2f", b - a}')
behind=$((f_min - f_behind))
echo "behind another window: $behind frames drawn in $seconds s; minimised: $((f_front - f_min))"
# Two frames of leeway for the changes of pace.
awk -v f="$behind" -v s="$seconds" 'BEGIN {exit !(f <= 10 * s + 2 && f >= s)}' ||
  fail "behind another window the game drew $behind frames in $seconds s"
[ "$f_front" -eq "$f_min" ] || fail "minimised, the game drew $((f_front - f_min)) frames"

# Music and sounds pause while the window is behind another or minimised, and go on in front.
[ "$(grep -c 'Sound paused while the window is in the background' "$log")" -ge 1 ] &&
  [ "$(grep -c 'Sound resumed' "$log")" -ge 1 ] || fail "sound not paused in the background and resumed in front"
# With mute in background off in window.conf, they play on.
grep -qx 'mute-in-background 1' "$conf" || fail "mute in background not written with the window's settings"
sed -i 's/^mute-in-background 1$/mute-in-background 0/' "$conf"
paused=$(grep -c 'Sound paused' "$log")
start_game
xdotool windowactivate --sync "$logo"
await "the game did not see it went behind another window" sees 'Window behind another'
stop_game
[ "$(grep -c 'Sound paused' "$log")" -eq "$paused" ] || fail "sound paused although mute in background is off"
grep -qx 'mute-in-background 0' "$conf" || fail "mute in background off not kept"

# 6. Each start and each quit has its line: version, renderer, sound driver, window, folder.
grep -Eq "Deep Veins [0-9.]+ started: renderer [a-z0-9]+, audio driver dummy, window 389x691, data folder $work/data\$" "$log" ||
  fail "no start line: $(grep started "$log" | head -n 1)"
[ "$(grep -c ' started: ' "$log")" -eq 4 ] && [ "$(grep -Ec ' quit after [0-9]+ frames \([0-9]+ drawn\)$' "$log")" -eq 4 ] ||
  fail "four starts and quits, but $(grep -c ' started: ' "$log") start and $(grep -c ' quit after ' "$log") quit lines"
# 7. A window of a taller shape lays the screen out for it: the rows still stand on its bottom
# edge, so a click 660 screen pixels over the bottom at the left lands on the veins (a
# 720 x 1280 screen between bars would put the ground there).
start_game
xdotool windowsize --sync "$win" 360 740
await "the window did not take 360x740" sized 360 740
read -r x y w h < <(geometry)
xdotool mousemove --sync $((x + 70 * w / 720)) $((y + h - 660 * w / 720)) click 1
await "a tall window's click on the veins is not in the save" taps_saved 2
stop_game
taps=$("$savetool" dump "$work/data/DataGame.data" | sed -n 's/^ *"TouchNumber": \([0-9.]*\).*/\1/p')
[ "$taps" = "2" ] || [ "$taps" = "2.0" ] || fail "a tall window's click on the veins: the save holds $taps taps, expected 2"

# 8. The settings panel's switches, pressed in the window: mute in background (off in
# window.conf since 5) and fullscreen; both are kept in window.conf at quit, not in the save.
start_game
read -r x y w h < <(geometry)
H=$((h * 720 / w))  # the screen's height for the window's shape (no bars: it is within range)
cy=$((H / 2 + 40))
click() {  # X Y of the 720-wide screen, Y from its bottom
  xdotool mousemove --sync $((x + $1 * w / 720)) $((y + h - $2 * w / 720)) click 1
  sleep 0.5
}
click 632 $((H - 116))   # the settings button
click 530 $((cy + 58))   # mute in background
click 530 $((cy - 406))  # fullscreen
await "the fullscreen switch did not give the whole screen" sized 1366 768
stop_game
grep -qx 'mute-in-background 1' "$conf" || fail "the mute in background switch not kept: $(tr '\n' ' ' <"$conf")"
grep -qx 'fullscreen 1' "$conf" || fail "the fullscreen switch not kept: $(tr '\n' ' ' <"$conf")"
"$savetool" dump "$work/data/DataGame.data" | grep -qi 'mute\|fullscreen' && fail "the save holds a window setting"

echo "window test passed"
