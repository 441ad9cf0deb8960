#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail

packages=(
  build-essential
  cmake
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libsdl2-dev
  libpng-dev
  xvfb
  xauth
  libfreetype-dev
  fonts-dejavu-core
  clang
  clang-tidy
  python3
  libclang-rt-14-dev
  libimgui-dev
  libsdl2-mixer-dev
  libavformat-dev
  libavcodec-dev
  libswscale-dev
  libavutil-dev
  libx11-dev
  libxtst-dev
  libxfixes-dev
  libasio-dev
)
# Installed without their recommendations, which would pull a large sound
# font and a synthesiser's desktop front end.
packages_no_recommends=(
  fluidsynth
  timgm6mb-soundfont
)

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_no_recommends < <(missing_of "${packages_no_recommends[@]}")

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_no_recommends[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]} ${missing_no_recommends[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing_no_recommends[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing_no_recommends[@]}"
fi
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq "${missing[@]}"
fi
