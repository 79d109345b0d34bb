#!/usr/bin/env bash
# Keeps the runtime tree's Media/ as the build generated it: tests read it, never write it.
# "link" makes LINKTREE (build/Media, the "../Media" of the tests' working directory) a tree
# of real folders with one link per media file, so that what the engine writes there (its
# playlist, through a temporary file and a rename) replaces a link, not the file.
# "snapshot" refreshes that tree and records a checksum of every media file before the tests,
# "check" compares after them and names what changed (a CTest fixture around every test).
# usage: media_guard.sh link MEDIADIR LINKTREE | snapshot MEDIADIR STATEFILE LINKTREE |
#        check MEDIADIR STATEFILE
set -u
cmd=$1; media=$2; state=${3:-}
listing() {
  if [ -d "$media" ]; then
    (cd "$media" && find . \( -type f -o -type l \) -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
  fi
}
linktree() {
  local tree=$1
  rm -rf "$tree"
  mkdir -p "$tree"
  [ -d "$media" ] || return 0
  (cd "$media" && find . -mindepth 1 -type d) | while IFS= read -r d; do mkdir -p "$tree/$d"; done
  (cd "$media" && find . \( -type f -o -type l \)) | while IFS= read -r f; do ln -s "$media/${f#./}" "$tree/$f"; done
}
case "$cmd" in
  link)
    linktree "$3"
    exit 0 ;;
  snapshot)
    linktree "$4"
    listing > "$state"
    exit 0 ;;
  check)
    if [ ! -f "$state" ]; then echo "media_guard: no snapshot at $state" >&2; exit 1; fi
    now=$(mktemp)
    listing > "$now"
    if ! diff "$state" "$now" > "$now.diff"; then
      echo "media_guard: the tests changed $media:" >&2
      cat "$now.diff" >&2
      rm -f "$now" "$now.diff"
      exit 1
    fi
    rm -f "$now" "$now.diff"
    echo "media_guard: $media unchanged"
    exit 0 ;;
esac
echo "usage: $0 snapshot|check MEDIADIR STATEFILE" >&2; exit 2
