#!/usr/bin/env bash
# corvella.sh run|test: installs what is missing, builds, then starts the program or runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVELLA_BUILD:-$here/build}"

packages=(cmake g++ make qt6-base-dev libsqlite3-dev libgl1-mesa-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

case "${1:-run}" in
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  run)
    # The user's data folder; under sudo, the invoking user's.
    user="${SUDO_USER:-$(id -un)}"
    home="$(getent passwd "$user" | cut -d: -f6)"
    data="${XDG_DATA_HOME:-$home/.local/share}/Corvella"
    if [ ! -f "$data/Corvella.sqlite" ]; then
      mkdir -p "$data"
      cp "$build/Corvella.sqlite" "$data/Corvella.sqlite"
      [ "$user" != "$(id -un)" ] && chown -R "$user" "$data"
    fi
    if [ "$user" != "$(id -un)" ]; then
      exec sudo -u "$user" -E HOME="$home" "$build/corvella"
    fi
    exec "$build/corvella"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
