#!/bin/sh
# --help, -h and --version of the demo and the capture tool, where no display can be opened:
# each row runs one command line and checks its exit status, its standard output and its
# standard error. Help and version go to standard output with status 0; any other unknown
# switch still gives the usage on standard error with status 2.
#   check_help_and_version.sh <havrenna> <capture> <version>
set -u
havrenna=$1 capture=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# row <program> <status> <stdout: grep -E pattern per line, "|"-separated, or "-" for empty> <stderr: pattern or "-" for empty> <args...>
row() {
    program=$1 expected=$2 out_patterns=$3 err_pattern=$4
    shift 4
    name=$(basename "$program")
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" "$@" > "$work/out" 2> "$work/err"
    status=$?
    problem=""
    [ "$status" -eq "$expected" ] || problem="status $status, expected $expected"
    if [ "$out_patterns" = - ]; then
        [ ! -s "$work/out" ] || problem="$problem; standard output not empty"
    else
        old_ifs=$IFS
        IFS='|'
        for pattern in $out_patterns; do
            grep -qE -- "$pattern" "$work/out" || problem="$problem; no line matches /$pattern/"
        done
        IFS=$old_ifs
    fi
    if [ "$err_pattern" = - ]; then
        [ ! -s "$work/err" ] || problem="$problem; standard error not empty"
    else
        grep -qE -- "$err_pattern" "$work/err" || problem="$problem; standard error lacks /$err_pattern/"
    fi
    if [ -n "$problem" ]; then
        echo "$name $*: $problem" >&2
        sed 's/^/  out: /' "$work/out" >&2
        sed 's/^/  err: /' "$work/err" >&2
        failed=1
    fi
}

usage='Usage: havrenna \[-b<WorldMapName>\] \[-m<Mp3File>\] \[-t<TechnoFile>\] \[-c<CameraFile>\] \[-y<ButterflyFile>\] \[-d<for debug>\]$'
switches="^$usage|^  -b<file> +[a-z]|^  -m<file> +[a-z]|^  -t<file> +[a-z]|^  -c<file> +[a-z]|^  -y<file> +[a-z]|^  -d +debug|^  -h, --help +show|^  --version +show"
row "$havrenna" 0 "$switches" - --help
row "$havrenna" 0 "$switches" - -h
row "$havrenna" 0 "$switches" - -d -bmuseum.bsp --help
row "$havrenna" 0 "^havrenna $version\$" - --version
# The usage box, with no display to show it on, prints its caption and text on standard error.
row "$havrenna" 2 - "^\[Error\] $usage" --helpme
row "$havrenna" 2 - "^\[Error\] $usage" -help

capture_switches="^Usage: capture |^  --effect NAME +show|^  --program FILE +show|^  --warmup SECONDS +draw|^  --frames DIR +write|^  --video FILE +write|^  --fps N +frames|^  --from SECONDS +start|^  --to SECONDS +end|^  --at SECONDS|^  --png FILE|^  --size WxH|^  -h, --help +show|^  --version +show"
row "$capture" 0 "$capture_switches" - --help
row "$capture" 0 "$capture_switches" - -h
row "$capture" 0 "$capture_switches" - --at 3 --help
row "$capture" 0 "^capture $version\$" - --version
row "$capture" 2 - "unexpected argument --helpme" --helpme
row "$capture" 2 - "^Usage: capture " --at 3

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "help and version checked"
