#!/usr/bin/env bash
# corvella.sh run|test: installs what is missing, builds, then starts the program or runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVELLA_BUILD:-$here/build}"

packages=(cmake g++ make qt6-base-dev qt6-webengine-dev libsqlite3-dev libgl1-mesa-dev)
missing=()
for p in "${packages[@]}"; do
  # The status is read whole: a pipe into grep -q could break under pipefail.
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [[ "$status" == *"install ok installed"* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  # env carries the setting through sudo, which would otherwise drop it.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

case "${1:-run}" in
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  run)
    # The program runs as the user who asked for it: under sudo, the invoking user.
    me="$(id -un)"
    user="$me"
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
      user="$SUDO_USER"
    fi
    home="$(getent passwd "$user" | cut -d: -f6)"
    if [ "$user" = "$me" ]; then
      data="${XDG_DATA_HOME:-$home/.local/share}/Corvella"
    else
      data="$home/.local/share/Corvella"
    fi
    # The supplied database goes into the data folder once; an existing one is never replaced.
    if [ ! -f "$data/Corvella.sqlite" ]; then
      if [ "$user" = "$me" ]; then
        mkdir -p "$data"
        cp "$build/Corvella.sqlite" "$data/Corvella.sqlite"
      else
        # Every folder made here (~/.local and ~/.local/share included) belongs to the user.
        group="$(id -gn "$user")"
        dirs=()
        d="$data"
        while [ ! -d "$d" ]; do
          dirs=("$d" "${dirs[@]}")
          d="$(dirname "$d")"
        done
        for d in "${dirs[@]}"; do
          install -d -o "$user" -g "$group" -m 755 "$d"
        done
        install -o "$user" -g "$group" -m 644 "$build/Corvella.sqlite" "$data/Corvella.sqlite"
      fi
    fi
    if [ "$user" = "$me" ]; then
      exec "$build/corvella"
    fi
    # The user's own environment, with what the desktop session needs; nothing of root's.
    uid="$(id -u "$user")"
    envs=(HOME="$home" USER="$user" LOGNAME="$user" PATH="/usr/local/bin:/usr/bin:/bin")
    for v in DISPLAY XAUTHORITY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS LANG LC_ALL; do
      if [ -n "${!v:-}" ]; then
        envs+=("$v=${!v}")
      fi
    done
    if [ -d "/run/user/$uid" ]; then
      envs+=(XDG_RUNTIME_DIR="/run/user/$uid")
    fi
    if command -v runuser >/dev/null; then
      exec runuser -u "$user" -- env "${envs[@]}" "$build/corvella"
    fi
    exec sudo -u "$user" env "${envs[@]}" "$build/corvella"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
