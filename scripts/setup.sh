#!/bin/sh
# Installs what building and testing Vellomar needs on Debian 12, where it is missing.
set -eu

packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
libcanberra-dev sound-theme-freedesktop libgtest-dev libbenchmark-dev clang-format
fonts-dejavu-core xvfb xauth trayer xdotool x11-utils imagemagick dbus systemd libglib2.0-bin python3 python3-dbusmock desktop-file-utils"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
