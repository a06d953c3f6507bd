#!/bin/sh
# Under a virtual X server: the settings dialog driven by the keyboard alone. Tab to
# "Windowed", Space, Tab to the resolution list, Down twice, Enter: the record and the log
# say windowed at 1024x768.
#   run_dialog_keys.sh <work dir> <dialog_ui_run>
set -eu
work=$1 run=$2
mkdir -p "$work"
cd "$work"
rm -f run.txt qx_log.txt
"$run" > run.txt 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --name '^Havrenna Inivtation Demo$' | head -n 1)
timeout 20 xdotool windowfocus "$wid"
sleep 1
for key in Tab Tab space Tab Down Down Return; do
    xdotool key "$key"
    sleep 0.3
done
wait "$pid"
cat run.txt
grep -q 'record: fullscreen 0, 1024x768, depth 16, retrace 1, multisample 0, mipmapping 1, gamma 1' run.txt
grep -qx 'Video Mode:1024x768' qx_log.txt
grep -qx 'Windowed mode selected' qx_log.txt
echo "keyboard run checked"
