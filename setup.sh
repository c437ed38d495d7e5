#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the peer checks need.
# Safe to run twice: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config mold lld
  qtbase5-dev libxerces-c-dev tcl8.6-dev libssl-dev zlib1g-dev libsafec-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openocd srecord zip unzip libxml2-utils python3-crcmod python3-aiosmtpd python3-pexpect python-is-python3 gdb-multiarch binutils xxd
  openssl coreutils fonts-dejavu-core pngcheck clang libclang-rt-14-dev perl python3
  flashrom sigrok-cli
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
