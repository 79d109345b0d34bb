# Shared by scripts/play, scripts/test and scripts/bench.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

qb_configure() { # build-dir build-type [extra cmake args...]
  local dir=$1 type=$2; shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

# The one build the README's commands share: scripts/play, scripts/test, scripts/bench and
# scripts/framerate configure this folder with these options, so the game a player starts is the
# game the tests ran against and no command compiles what another already did. The game's
# libraries are optimised at -O2 without debug information (RelWithDebInfo less -g); the test
# sources at -O1 (their assertion-heavy bodies take most of a clean build).
QB_BUILD_DIR="$ROOT/build"
qb_configure_game() {
  qb_configure "$QB_BUILD_DIR" RelWithDebInfo -DQB_WERROR=ON -DQB_DEBUG_INFO=OFF -DQB_EXTRAS=ON \
    -DQB_TEST_OPTIMIZE=-O1 -DQB_TEST_PER_CASE=OFF
}

qb_configure_and_build() { # build-dir build-type [extra cmake args...]
  qb_configure "$@"
  cmake --build "$1" -j "$JOBS"
}

qb_start_xvfb() { # WIDTHxHEIGHT: a private Xvfb on a free display (DISPLAY exported), ended on exit
  local size=${1:-1280x1024} ready
  ready=$(mktemp)
  # -displayfd lets the server pick a display nobody uses and say which once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp +extension GLX +render -noreset 3>"$ready" 2>/dev/null &
  QB_XVFB_PID=$!
  trap 'kill "$QB_XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 200); do
    if grep -q '^[0-9][0-9]*$' "$ready"; then
      export DISPLAY=":$(head -n 1 "$ready")"
      rm -f "$ready"
      return 0
    fi
    kill -0 "$QB_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$ready"
  echo "could not start Xvfb" >&2
  return 1
}
