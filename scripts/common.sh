# Shared by scripts/play, scripts/test and scripts/bench.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

qb_configure() { # build-dir build-type [extra cmake args...]
  local dir=$1 type=$2; shift 2
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

qb_configure_and_build() { # build-dir build-type [extra cmake args...]
  qb_configure "$@"
  cmake --build "$1" -j "$JOBS"
}
