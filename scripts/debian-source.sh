# Fetching Debian's own source packages (the main suite's, as the native build's libraries are
# built from) through apt with a source list of the project's own, kept in a work folder: the
# system's apt set-up is left as it is. Sourced by scripts/web-deps and scripts/windows-deps,
# after they set `work` (the work folder) and `deps_name` (the name their messages carry).

mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

apt_options=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list"
  -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "Dir::Cache=$work/apt/cache"
)

# Downloads the source package $1 into $work/download/$1 and prints its .dsc file's path.
download_source() {
  local package=$1
  if [[ ! -f $work/apt/sources.list ]]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
      > "$work/apt/sources.list"
  fi
  if [[ ! -f $work/apt/updated ]]; then
    apt-get "${apt_options[@]}" -qq update
    touch "$work/apt/updated"
  fi
  local download=$work/download/$package
  rm -rf "$download"
  mkdir -p "$download"
  (cd "$download" && apt-get "${apt_options[@]}" -qq source --download-only "$package") >&2
  ls "$download"/*.dsc
}

# Fetches and unpacks (with Debian's patches) the source package $1 into $work/src/$1.
fetch_source() {
  local package=$1
  if [[ -d $work/src/$package ]]; then return; fi
  local dsc
  dsc=$(download_source "$package")
  echo "$deps_name: $(basename "$dsc" .dsc)"
  dpkg-source --no-check -x "$dsc" "$work/src/$package" > /dev/null
}

# Fetches the source package $1 and unpacks only its upstream tarball into $work/src/$1, for a
# package whose Debian source does not unpack as a whole (a signature file the archive lacks).
fetch_upstream_tarball() {
  local package=$1
  if [[ -d $work/src/$package ]]; then return; fi
  local dsc
  dsc=$(download_source "$package")
  echo "$deps_name: $(basename "$dsc" .dsc) (upstream tarball)"
  local tarball
  tarball=$(ls "$(dirname "$dsc")"/*.orig.tar.* | grep -v '\.asc$' | head -n 1)
  mkdir -p "$work/src/$package"
  tar -xf "$tarball" -C "$work/src/$package" --strip-components=1
}
