#!/bin/sh
# The programs as a system holds them after `make install` (mode "install", into a scratch
# DESTDIR with the prefix /usr) or after unpacking the Debian package (mode "package", built
# here with CPack and unpacked with dpkg -x): the exact file list, the desktop entry, the
# icons' sizes, manual pages groff reads without a warning, and the installed programs run
# from an empty folder with nothing of the build folder on their path.
#   check_installed_tree.sh install|package <build dir> <scratch dir> <version> <file list> [run_debug_show.sh]
set -eu
mode=$1 build=$2 scratch=$3 version=$4 expected=$5 debug_show=${6:-}
rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/work"
root=$scratch/root
fail() {
    echo "$mode: $*" >&2
    exit 1
}

case $mode in
install)
    DESTDIR="$root" cmake --install "$build" --prefix /usr > "$scratch/install.log" || fail "cmake --install failed"
    ;;
package)
    (cd "$build" && cpack -G DEB -B "$scratch/out") > "$scratch/cpack.log" 2>&1 || {
        cat "$scratch/cpack.log" >&2
        fail "cpack failed"
    }
    deb=$scratch/out/havrenna_${version}_amd64.deb
    test -f "$deb" || fail "no havrenna_${version}_amd64.deb: $(ls "$scratch/out")"
    test "$(dpkg-deb --field "$deb" Package)" = havrenna || fail "wrong Package field"
    test "$(dpkg-deb --field "$deb" Version)" = "$version" || fail "wrong Version field"
    test "$(dpkg-deb --field "$deb" Architecture)" = amd64 || fail "wrong Architecture field"
    # The dependencies come from the programs' own libraries.
    depends=$(dpkg-deb --field "$deb" Depends)
    for library in libc6 libsdl2-2.0-0 libegl1 libpng16-16 libmpg123-0; do
        echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
    done
    dpkg -x "$deb" "$root"
    for program in havrenna havrenna-capture; do
        if readelf -S "$root/usr/bin/$program" | grep -q '\.debug_info'; then fail "$program is not stripped"; fi
    done
    ;;
*)
    fail "unknown mode"
    ;;
esac

(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | LC_ALL=C sort) > "$scratch/files.txt"
LC_ALL=C sort "$expected" > "$scratch/expected.txt"
diff -u "$scratch/expected.txt" "$scratch/files.txt" || fail "the installed files differ from $expected"

desktop-file-validate "$root/usr/share/applications/havrenna.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=havrenna' "$root/usr/share/applications/havrenna.desktop" || fail "the desktop entry does not start havrenna"

# Each icon is an RGBA PNG of its folder's size (width and height are bytes 16 to 23).
for icon in "$root"/usr/share/icons/hicolor/*/apps/havrenna.png; do
    side=$(basename "$(dirname "$(dirname "$icon")")")
    side=${side%x*}
    set -- $(od -An -tu1 -j16 -N10 "$icon")
    width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 )) height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
    test "$width" -eq "$side" && test "$height" -eq "$side" && test "${10}" -eq 6 ||
        fail "$icon is ${width}x${height} (colour type ${10}), not ${side}x${side} RGBA"
done

# The manual pages: no groff warning, the switches of --help and the README's sections.
for page in havrenna havrenna-capture; do
    file=$root/usr/share/man/man1/$page.1.gz
    warnings=$(zcat "$file" | groff -man -Tutf8 -ww -z 2>&1)
    test -z "$warnings" || fail "$page.1: $warnings"
    zcat "$file" | groff -man -Tutf8 -P-cbou 2> /dev/null > "$scratch/$page.txt"
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
        grep -q "^$heading\$" "$scratch/$page.txt" || fail "$page.1 has no $heading"
    done
    grep -q -- "--version" "$scratch/$page.txt" || fail "$page.1 does not list --version"
done
grep -q "^KEYS\$" "$scratch/havrenna.txt" || fail "havrenna.1 has no KEYS"
grep -q "Escape" "$scratch/havrenna.txt" || fail "havrenna.1 does not name the Escape key"
grep -q -- "--effect NAME" "$scratch/havrenna-capture.txt" || fail "havrenna-capture.1 does not list --effect"

# The installed programs, from an empty folder, with only the installed ones on the path.
cd "$scratch/work"
run() { env -u DISPLAY -u WAYLAND_DISPLAY PATH="$root/usr/bin:/usr/bin:/bin" SDL_AUDIODRIVER=dummy "$@"; }
test "$(run havrenna --version)" = "havrenna $version" || fail "havrenna --version: $(run havrenna --version)"
test "$(run havrenna-capture --version)" = "havrenna-capture $version" || fail "havrenna-capture --version"
run havrenna-capture --at 100 --png still.png --size 160x120 > capture.out 2> capture.err ||
    fail "havrenna-capture --at 100 failed: $(cat capture.err)"
test "$(cat capture.out)" = still.png || fail "havrenna-capture did not name its still"
test "$(od -An -c -j1 -N3 still.png | tr -d ' ')" = PNG || fail "still.png is not a PNG"
rm capture.out capture.err still.png
test -z "$(ls -A)" || fail "the capture left files it was not asked for: $(ls -A)"

# The installed demo plays under a virtual X server with its settings dialog, from its own
# data alone (skipped where xvfb-run or xdotool is missing).
if [ -n "$debug_show" ] && command -v xvfb-run > /dev/null && command -v xdotool > /dev/null; then
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x768x24" \
        "$debug_show" "$scratch/show" "$root/usr/bin/havrenna" > "$scratch/show.log" 2>&1 ||
        { cat "$scratch/show.log" >&2; fail "the installed havrenna did not play"; }
    grep -q '^Loaded bsp is complete.$' "$scratch/show/qx_log.txt" || fail "the installed havrenna did not load its show"
fi
echo "$mode tree checked"
