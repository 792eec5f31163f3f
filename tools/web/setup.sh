#!/usr/bin/env bash
# Installs what the browser build and its tests need: emscripten, Chromium, the font subsetter, a
# deb-src copy of the apt sources (the libraries are built from Debian's own source packages) and
# the test driver's npm packages (from the lock file). Does nothing when all are there.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(emscripten chromium python3-fonttools dpkg-dev gperf ninja-build cmake pkg-config fontconfig
          fonts-dejavu-core fonts-noto-cjk nodejs)

exec 9>"${TMPDIR:-/tmp}/twofold-apt.lock"
flock 9

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source packages: the same mirrors as the binary ones, as deb-src.
src_list=/etc/apt/sources.list.d/twofold-deb-src.sources
updated=0
if [ ! -f "$src_list" ]; then
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  else
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$tmp"
    src_list=/etc/apt/sources.list.d/twofold-deb-src.list
  fi
  $sudo install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  $sudo apt-get update -qq
  updated=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ $updated -eq 1 ] || $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
exec 9>&-

if ! command -v npm >/dev/null; then
  flock "${TMPDIR:-/tmp}/twofold-apt.lock" $sudo apt-get install -y -qq --no-install-recommends npm
fi
# The test driver's packages, exactly as locked; its own browser download is skipped (the system
# Chromium is used).
if [ ! -d tools/web/node_modules ] || [ tools/web/package-lock.json -nt tools/web/node_modules/.package-lock.json ]; then
  (cd tools/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
