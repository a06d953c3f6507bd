#!/bin/sh
# Under a virtual X server: the dialog appears with its picture, Enter starts the show, the
# dialog's window is gone before the show's window opens.
#   run_dialog_ui.sh <work dir> <dialog_ui_run> <x11_screenshot>
set -eu
work=$1 run=$2 shot=$3
mkdir -p "$work"
cd "$work"
rm -f run.txt dialog.png show.png
"$run" > run.txt 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --name '^Havrenna Inivtation Demo$' | head -n 1)
sleep 2
"$shot" 'Havrenna Inivtation Demo' dialog.png dialog
timeout 20 xdotool windowfocus "$wid"
sleep 0.5
xdotool key Return
timeout 60 xdotool search --sync --name '^Havrenna Invitation Demo$' > /dev/null
if xdotool search --name '^Havrenna Inivtation Demo$' > /dev/null; then
    echo "the dialog's window is still open beside the show's" >&2
    exit 1
fi
"$shot" 'Havrenna Invitation Demo' show.png show
wait "$pid"
cat run.txt
grep -q 'record: fullscreen 1, 640x480, depth 16, retrace 1, multisample 0, mipmapping 1, gamma 1' run.txt
grep -q 'show window closed' run.txt
