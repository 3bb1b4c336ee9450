#!/usr/bin/env bash
# Installs what building and testing the terminal needs on Debian, when it is
# missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-serialport-dev qt6-translations-l10n fonts-liberation2 locales "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
