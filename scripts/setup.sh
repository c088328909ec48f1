#!/usr/bin/env bash
# Installs what is missing from Debian 12, then configures and builds Orvex.
# Usage: scripts/setup.sh [build directory]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

packages=(
  cmake ninja-build ccache pkg-config g++
  qtbase5-dev libqt5opengl5-dev libqt5svg5-dev qttools5-dev qttools5-dev-tools
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev libtbb-dev occt-misc
  libopenscenegraph-dev libdxflib-dev libmuparser-dev libfreetype-dev libutfcpp-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei fonts-hosny-amiri xdotool qttranslations5-l10n
  valgrind binutils
  locales
  python3-ezdxf openscad-testing-data librecad-data
  fonts-lyx
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests of reading and writing under locales whose decimal separator is
# not the point need de_DE.UTF-8 and fr_FR.UTF-8 (a comma) and ps_AF.UTF-8
# (the Arabic decimal separator). Debian lists ps_AF without its code set.
locales=()
for name in de_DE fr_FR ps_AF; do
  locale -a 2>/dev/null | grep -qix "$name\.utf-\?8" || locales+=("$name")
done
if ((${#locales[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  for name in "${locales[@]}"; do
    "${sudo[@]}" sed -i "s/^# *\($name\(\.UTF-8\)\? UTF-8\)/\1/" /etc/locale.gen
  done
  "${sudo[@]}" locale-gen
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs"
