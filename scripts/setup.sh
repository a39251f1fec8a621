#!/usr/bin/env bash
# Prepares a Debian machine for building and testing the installer:
# installs every package the build and the tests use (skipping those already
# present) and builds a static wxWidgets 3.2 for MSW from Debian's own source
# package into a cache outside the work tree, reused while its key matches.
#
# Prints the wxMSW prefix on its last line of stdout as WX_PREFIX=<path>.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
log() { printf 'setup: %s\n' "$*" >&2; }

packages=(
  # cross and host toolchains
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++ make cmake ninja-build pkg-config dpkg-dev
  # tests
  googletest libbenchmark-dev clang libclang-rt-14-dev valgrind
  libzmq3-dev libsodium-dev
  # running the Windows program, and driving it from outside (python3)
  wine wine64 xvfb xauth xdotool x11-utils imagemagick openbox python3
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# --- wxWidgets 3.2 for MSW -------------------------------------------------
# Only base and core are configured; everything the program does not use is
# left out. Debian's source ships no libpng/zlib/jpeg/tiff/expat/regex, so
# those are switched off too.
wx_options=(
  --host=x86_64-w64-mingw32 --build=x86_64-linux-gnu
  --with-msw --disable-shared --enable-unicode
  --enable-stl --enable-std_containers --enable-std_string --enable-compat30
  --without-libpng --without-libjpeg --without-libtiff --without-zlib
  --without-expat --without-regex --without-liblzma --without-opengl
  --disable-html --disable-xrc --disable-aui --disable-webview --disable-stc
  --disable-richtext --disable-propgrid --disable-ribbon --disable-mediactrl
  --disable-sound --disable-webrequest --disable-svg
  --disable-zipstream --disable-fs_zip --disable-tarstream
  --disable-compat28 --disable-tests
)

cache_root=${TESSAVIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tessavin}
mkdir -p "$cache_root"

# The deb-src entry that apt-get source needs.
ensure_deb_src() {
  if apt-get source --print-uris wxwidgets3.2 >/dev/null 2>&1; then return; fi
  log "adding a deb-src entry for Debian's main archive"
  local f=/etc/apt/sources.list.d/tessavin-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$f" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee /etc/apt/sources.list.d/tessavin-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
}

ensure_deb_src
wx_version=$(apt-cache showsrc wxwidgets3.2 | awk '/^Version:/ {print $2}' | sort -V | tail -n1)
compiler_id=$(x86_64-w64-mingw32-g++-posix -dumpversion)
key=$(printf '%s\n' "$wx_version" "$compiler_id" "${wx_options[@]}" | sha256sum | cut -c1-12)
prefix="$cache_root/wxmsw-${wx_version//[:+~]/_}-$key"

if [ -f "$prefix/.complete" ]; then
  log "wxMSW $wx_version found in $prefix"
else
  log "building wxMSW $wx_version into $prefix (once; takes several minutes)"
  work=$(mktemp -d "$cache_root/build.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get source --download-only wxwidgets3.2 >&2 && dpkg-source -x --skip-patches ./*.dsc src >&2) \
    || (cd "$work" && apt-get source wxwidgets3.2 >&2 && mv "$(find . -maxdepth 1 -type d -name 'wxwidgets3.2-*' | head -n1)" src)
  mkdir -p "$work/build"
  (cd "$work/build" &&
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    CXXFLAGS="-O2" CFLAGS="-O2" \
    ../src/configure --prefix="$prefix" "${wx_options[@]}" >"$work/configure.log" 2>&1 ||
      { tail -n 40 "$work/configure.log" >&2; exit 1; }
    make -j"$(nproc)" >"$work/make.log" 2>&1 || { tail -n 60 "$work/make.log" >&2; exit 1; }
    make install >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; })
  touch "$prefix/.complete"
  log "wxMSW ready"
fi
echo "WX_PREFIX=$prefix"
