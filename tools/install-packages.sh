#!/bin/sh
# Installs the Debian packages named on the command line that are not installed yet:
# directly as root, through sudo otherwise, after one apt-get update; without root or sudo
# it says what to run as root instead. Does nothing when every package is present.
set -e
missing=""
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  # A bare Debian has no sudo: say what root can run instead, then run make again.
  # Each command stands on a line of its own, so that it can be copied whole.
  echo "Installing packages needs root, and sudo is not installed. Either run:" >&2
  echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends$missing'" >&2
  echo "or install sudo and add yourself to the sudo group, then log in again:" >&2
  echo "  su -c 'apt-get install sudo && adduser $(id -un) sudo'" >&2
  echo "Then run make again." >&2
  exit 1
fi
echo "Installing:$missing"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
