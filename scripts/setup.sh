#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds the tree.
#   scripts/setup.sh [BUILD_DIR [extra cmake arguments...]]
# BUILD_DIR defaults to build/. Safe to run again: with everything installed
# and built it takes a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # tool chain
  g++ cmake ninja-build pkg-config
  # engine: packs, images, cipher, documents, resource names
  zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev libssl-dev
  libtinyxml-dev librapidxml-dev libsimpleini-dev libpcre2-dev
  # window, fonts, sound, HTML panes, emotion images
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-wqy-zenhei fonts-noto-cjk
  libsndfile1-dev liblitehtml-dev libgif-dev
  # asset generator: the spoken play names
  espeak-ng
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev xvfb xauth xfonts-base libx11-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${1:-build}
shift || true
if [ ! -f "$build_dir/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$build_dir" -j "$(nproc)"
