#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages into one prefix:
#   tools/web/build-deps.sh [BUILD_DIR]        (default build/web; the prefix is BUILD_DIR/deps/prefix)
# Each library is rebuilt only when its source package's version (or this script) changes. The
# sources are fetched with `apt-get source` (tools/web/setup.sh adds the deb-src lists).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/web}")
deps=$build/deps
prefix=$deps/prefix
src=$deps/src
jobs=${TWOFOLD_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
mkdir -p "$prefix" "$src" "$deps/logs" "$deps/stamps"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig

# emcmake's try-run passes a flag that node 20 refuses, and emscripten's output needs the old fetch.
emulator=$deps/node-emulator
cat >"$emulator" <<'SH'
#!/bin/sh
for a; do shift; case "$a" in --experimental-wasm-*) ;; *) set -- "$@" "$a" ;; esac; done
exec node --no-experimental-fetch "$@"
SH
chmod +x "$emulator"

cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev)

# The unpacked, patched source tree of a source package; echoes its folder.
unpack() {
  local pkg=$1 dir="$src/$1"
  local version
  version=$(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2; exit}')
  [ -n "$version" ] || { echo "no source package $pkg (is deb-src in the apt lists? tools/web/setup.sh)" >&2; return 1; }
  if [ ! -f "$dir/.version" ] || [ "$(cat "$dir/.version")" != "$version" ]; then
    rm -rf "$dir" && mkdir -p "$src/dl"
    (cd "$src/dl" && apt-get source --download-only -qq "$pkg=$version" >apt.log 2>&1) || { cat "$src/dl/apt.log" >&2; return 1; }
    local dsc
    dsc=$(ls "$src/dl/${pkg}_${version#*:}.dsc")
    dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
    echo "$version" >"$dir/.version"
  fi
  echo "$dir"
}

# run NAME FUNCTION: builds one library unless its stamp says this version is in the prefix.
build_one() {
  local pkg=$1 fn=$2 dir log=$deps/logs/$1.log
  dir=$(unpack "$pkg")
  # The version and the recipe: the library's own function and the options every library builds with.
  local stamp
  stamp="$(cat "$dir/.version") $( (declare -f "$fn" cm; echo "${cmake_common[*]}") | sha1sum | cut -c1-12)"
  if [ -f "$deps/stamps/$pkg" ] && [ "$(cat "$deps/stamps/$pkg")" = "$stamp" ]; then return 0; fi
  echo "  building $pkg $(cat "$dir/.version")"
  if ! (cd "$dir" && "$fn" "$dir") >"$log" 2>&1; then
    echo "  $pkg failed; its log: $log" >&2
    tail -20 "$log" >&2
    return 1
  fi
  echo "$stamp" >"$deps/stamps/$pkg"
}

cm() {  # cm SOURCE_DIR [cmake options...]: configure, build and install one CMake project
  local dir=$1; shift
  rm -rf "$dir/_web"
  emcmake cmake -S "$dir" -B "$dir/_web" "${cmake_common[@]}" "$@"
  cmake --build "$dir/_web" -j"$jobs"
  cmake --install "$dir/_web"
}

b_zlib() {  # Debian's tree has no win32/ folder, which zlib's CMake file wants: its own configure
  CFLAGS="-O2" emconfigure ./configure --static --prefix="$prefix"
  emmake make -j"$jobs" libz.a
  emmake make install
}
b_ogg() { cm "$1" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF; }
b_opus() {
  : >"$1/opus_buildtype.cmake"  # left out of the release tarball that Debian packages
  cm "$1" -DOPUS_BUILD_PROGRAMS=OFF -DOPUS_BUILD_TESTING=OFF -DOPUS_STACK_PROTECTOR=OFF -DBUILD_TESTING=OFF
}
b_fmt() { cm "$1" -DFMT_TEST=OFF -DFMT_DOC=OFF; }
b_json() { cm "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON; }
b_box2d() { cm "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF; }
b_sdl2() { cm "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF; }
b_freetype() {
  cm "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}
b_vorbis() { cm "$1" -DBUILD_TESTING=OFF; }
b_flac() {
  cm "$1" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
    -DWITH_OGG=ON -DBUILD_CXXLIBS=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
}
b_spdlog() { cm "$1" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF; }
# PNG through the library's built-in decoder: no other picture format is in the content.
b_sdl2_image() {
  cm "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}
# Glyphs are drawn one at a time: no text shaping.
b_sdl2_ttf() { cm "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF; }
b_sndfile() {
  cm "$1" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
    -DINSTALL_MANPAGES=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF -DENABLE_PACKAGE_CONFIG=ON
}

# Independent libraries build side by side; each wave needs the ones before it.
wave() {
  local pids=() failed=0
  while [ $# -gt 0 ]; do build_one "$1" "$2" & pids+=($!); shift 2; done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return $failed
}
echo "Browser build libraries in $prefix"
wave zlib b_zlib libogg b_ogg opus b_opus fmtlib b_fmt nlohmann-json3 b_json box2d b_box2d libsdl2 b_sdl2
wave freetype b_freetype libvorbis b_vorbis flac b_flac spdlog b_spdlog libsdl2-image b_sdl2_image
wave libsdl2-ttf b_sdl2_ttf libsndfile b_sndfile
