#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  libsdl2-dev libx11-dev libxcb-damage0-dev libdbus-1-dev libimgui-dev
  libboost-context-dev
  nlohmann-json3-dev libfmt-dev libabsl-dev libxxhash-dev libsqlite3-dev libpng-dev libfreetype-dev
  zlib1g-dev libdeflate-dev libbz2-dev liblzma-dev libzstd-dev nettle-dev
  python3 npm
  libvulkan1 libegl-mesa0 libgl1-mesa-dri libgles2 libegl1
  xvfb x11-apps x11-utils imagemagick xdotool dbus-daemon
  wit
  sox
  ccache
)

missing=()
for p in "${packages[@]}"; do
  # A machine may carry its own Node.js with npm (not Debian's packages): the command is
  # what the build needs, and Debian's npm would conflict with that Node.js.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root: apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
