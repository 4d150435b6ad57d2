#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only those missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libjpeg-dev libfontconfig-dev libyaml-cpp-dev libstorm-dev libsqlite3-dev
  libx11-dev libxtst-dev libxres-dev libxi-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox x11-xkb-utils xdotool xterm
  fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev x11-utils imagemagick
  clang libclang-rt-dev clang-tidy lintian
  gcc-mingw-w64-x86-64 wine wine64
  sway mutter kwin-wayland xwayland dbus-daemon x11-xserver-utils qt6-wayland
  xdg-desktop-portal xdg-desktop-portal-gnome dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
  xdg-utils libglib2.0-bin libxi-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
