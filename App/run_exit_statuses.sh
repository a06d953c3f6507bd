#!/bin/sh
# Under a virtual X server: how `havrenna` ends, as a launcher sees it. Each row starts the
# demo with its switches, plays the viewer's keys on the settings dialog (and on the error
# box that follows a failure), and checks the exit status: 1 for a failure that ended the
# program, 0 for "Exit" in the dialog.
#   run_exit_statuses.sh <work dir> <havrenna>
set -eu
work=$1 demo=$2
mkdir -p "$work"
cd "$work"

failed=0
# row <expected status> <dialog keys> <answer an error box: yes|no> <switches...>
row() {
    expected=$1 keys=$2 box=$3
    shift 3
    rm -f run.txt
    timeout 240 "$demo" "$@" > run.txt 2>&1 &
    pid=$!
    wid=$(timeout 60 xdotool search --sync --name '^Havrenna Inivtation Demo$' | head -n 1)
    timeout 20 xdotool windowfocus "$wid" || true
    sleep 1
    for key in $keys; do
        xdotool key "$key"
        sleep 0.3
    done
    if [ "$box" = yes ]; then
        boxwid=$(timeout 180 xdotool search --sync --name '^Error$' | head -n 1)
        sleep 0.5
        timeout 20 xdotool windowfocus "$boxwid" || true
        xdotool key --window "$boxwid" Return || true
        xdotool key Return || true
    fi
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "havrenna $* ended with status $status, expected $expected" >&2
        cat run.txt >&2
        failed=1
    else
        echo "havrenna $*: status $status as expected"
    fi
}

row 1 Return yes -bmissing.bsp
row 1 Return yes -cmissing.path
row 0 "Tab space" no

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "exit statuses checked"
