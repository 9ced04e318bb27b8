#!/usr/bin/env bash
# corvella.sh run|test: installs what is missing, builds, then starts the program or runs every test.
# Everything but the installing runs as the user who asked for it: started through sudo, the
# script hands itself over to the invoking user once the packages are in place, so that the
# build folder and the data folder belong to that user. Run by root itself (as CI does), it
# stays root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVELLA_BUILD:-$here/build}"
command="${1:-run}"
case "$command" in
  run | test) ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

packages=(cmake g++ make qt6-base-dev qt6-webengine-dev libsqlite3-dev libgl1-mesa-dev)
# A build that went through once with this list of packages skips the look at them.
stamp="$build/.packages"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "${packages[*]}" ]; then
  missing=()
  # One look for all of them; the statuses are read whole, since a pipe into grep -q could
  # break under pipefail.
  statuses=$'\n'"$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"
  for p in "${packages[@]}"; do
    [[ "$statuses" == *$'\n'"$p install ok installed"* ]] || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
      if ! command -v sudo >/dev/null; then
        echo "Corvella needs these packages, which are not installed: ${missing[*]}" >&2
        echo "There is no sudo here to install them: as root (su -), run" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        echo "then run this again." >&2
        exit 1
      fi
      echo "Installing ${missing[*]} needs the administrator's rights; sudo asks for your password." >&2
      as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq
    # env carries the setting through sudo, which would otherwise drop it.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
  write_stamp=1
fi

# Started through sudo by another user: the rest is that user's.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  user="$SUDO_USER"
  uid="$(id -u "$user")"
  group="$(id -gn "$user")"
  home="$(getent passwd "$user" | cut -d: -f6)"
  # A build folder that an earlier run under sudo left to root goes back to the user.
  if [ -d "$build" ] && [ "$(stat -c %u "$build")" -eq 0 ]; then
    chown -R "$user:$group" "$build"
  fi
  # The user's own environment, with what the desktop session needs; nothing of root's.
  envs=(HOME="$home" USER="$user" LOGNAME="$user" PATH="/usr/local/bin:/usr/bin:/bin")
  for v in DISPLAY XAUTHORITY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS LANG LC_ALL TERM CORVELLA_BUILD; do
    if [ -n "${!v:-}" ]; then
      envs+=("$v=${!v}")
    fi
  done
  if [ -d "/run/user/$uid" ]; then
    envs+=(XDG_RUNTIME_DIR="/run/user/$uid")
  fi
  if command -v runuser >/dev/null; then
    exec runuser -u "$user" -- env -i "${envs[@]}" bash "$here/scripts/corvella.sh" "$command"
  fi
  exec sudo -u "$user" env -i "${envs[@]}" bash "$here/scripts/corvella.sh" "$command"
fi

if [ -e "$build" ] && [ ! -w "$build" ]; then
  echo "The build folder $build belongs to $(stat -c %U "$build"), not to you (an earlier run under sudo" >&2
  echo "left it so). Give it back with: sudo chown -R $(id -un): '$build' -- or remove it; then run this again." >&2
  exit 1
fi

# Configured once: a later build configures again by itself when a CMakeLists.txt or the set
# of source files changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ "$command" = run ]; then
  # The program, its chart module and the supplied database; the tests and benchmarks are
  # built only by the test command.
  cmake --build "$build" -j"$(nproc)" --target corvella
else
  cmake --build "$build" -j"$(nproc)"
fi
if [ -n "${write_stamp:-}" ]; then
  echo "${packages[*]}" >"$stamp"
fi

case "$command" in
  test)
    cd "$build"
    # The tests' temporary files stay in the build folder, apart from other users' and runs'.
    export TMPDIR="$build/Testing/tmp"
    mkdir -p "$TMPDIR"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  run)
    # The supplied database goes into the data folder once, and says so; an existing one is
    # never replaced.
    home="${HOME:-$(getent passwd "$(id -un)" | cut -d: -f6)}"
    data="${XDG_DATA_HOME:-$home/.local/share}/Corvella"
    db="$data/Corvella.sqlite"
    if [ -L "$db" ] && [ ! -e "$db" ]; then
      echo "Corvella: $db is a link to $(readlink "$db"), which is not there; nothing was put in its place." >&2
    elif [ ! -e "$db" ]; then
      # A running Corvella holds the lock on the file beside its database (flock, as here): the
      # folder is its own, even with the database gone from it, since it keeps the records.
      lock="$db.lock"
      if [ -f "$lock" ] && [ ! -L "$lock" ]; then
        held=0
        flock -n -E 75 "$lock" true 2>/dev/null || held=$?
        if [ "$held" -eq 75 ]; then
          # The database may have been put there meanwhile (by the run command that started that
          # Corvella, or by Corvella writing its records back): that Corvella then says so itself.
          if [ -e "$db" ]; then
            exec "$build/corvella"
          fi
          echo "Corvella is already running on $data, with no database at $db;" >&2
          echo "nothing was put there. Go to that Corvella: it says where your records are." >&2
          exit 1
        fi
      fi
      # A log or journal left without its database would be taken up for the new file.
      for log in "$db-wal" "$db-journal"; do
        if [ -e "$log" ]; then
          echo "Corvella: no database is at $db," >&2
          echo "but $log is there, left by one that was removed; the supplied database is not put beside it." >&2
          echo "Put your database back in its place (or delete that file to start afresh with the sample" >&2
          echo "records), then run this again." >&2
          exit 1
        fi
      done
      mkdir -p "$data"
      # Copied beside it, then given its name only while the name is free: a file that appeared
      # there meanwhile is never replaced.
      copy="$(mktemp "$data/.Corvella.sqlite.XXXXXX")"
      cp "$build/Corvella.sqlite" "$copy"
      chmod --reference="$build/Corvella.sqlite" "$copy"
      mv -n "$copy" "$db" || true
      if [ -e "$copy" ]; then
        rm -f "$copy"
        echo "Corvella: a file appeared at $db meanwhile; it was left as it is." >&2
      else
        echo "Corvella: no database was at $db; the supplied one (with sample records) was put there."
      fi
    fi
    exec "$build/corvella"
    ;;
esac
