#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test; does nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libbox2d-dev nlohmann-json3-dev
  libopenal-dev libsndfile1-dev libfontconfig-dev libspdlog-dev libfmt-dev libicu-dev
  fonts-dejavu-core fonts-noto-cjk python3-pil
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
)

# Several builds may start at once (worktrees, CI steps): one package install at a time.
exec 9>"${TMPDIR:-/tmp}/twofold-apt.lock"
flock 9

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
