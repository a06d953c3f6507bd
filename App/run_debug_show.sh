#!/bin/sh
# The demo as a person runs it, under a virtual X server: `havrenna -d`, Enter on the settings
# dialog, a few seconds of the show, Escape. It must leave a log that begins with the banner;
# a show that started must leave the frame-rate file and end with status 0 (a missing piece of
# the program that stops it with a box, which Enter and Escape close, ends it with status 1).
#   run_debug_show.sh <work dir> <havrenna>
set -eu
work=$1 demo=$2
mkdir -p "$work"
cd "$work"
rm -f qx_log.txt FPS.txt run.txt
"$demo" -d > run.txt 2>&1 &
pid=$!
sleep 5
xdotool key Return
sleep 15
xdotool key Escape
sleep 3
# A box still open after the show's end waits for a key.
xdotool key Return || true
status=0
wait "$pid" || status=$?
cat run.txt
expected=1
if grep -q '^Loaded bsp is complete.$' qx_log.txt; then expected=0; fi
if [ "$status" -ne "$expected" ]; then
    echo "havrenna -d ended with status $status, expected $expected" >&2
    exit 1
fi
banner='Quenderos Demo Engine Cantaro  v2.5 - Initializing....'
if [ "$(head -n 1 qx_log.txt)" != "$banner" ]; then
    echo "qx_log.txt does not begin with the banner" >&2
    exit 1
fi
if grep -q '^Loaded bsp is complete.$' qx_log.txt; then
    test "$(wc -l < FPS.txt)" -eq 3
    grep -q ' Havrenna Invitation Demo$' FPS.txt
fi
echo "debug run checked"
