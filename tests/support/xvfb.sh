#!/usr/bin/env bash
# Starts or stops the one Xvfb that the gl and e2e tests share (a CTest fixture).
# usage: xvfb.sh start|stop DISPLAYNUMBER PIDFILE
set -u
cmd=$1; num=$2; pidfile=$3
case "$cmd" in
  start)
    if [ -f "$pidfile" ] && old=$(cat "$pidfile") && kill -0 "$old" 2>/dev/null; then
      kill "$old" 2>/dev/null
      # The old server leaves its display once it has ended.
      timeout 5 tail --pid="$old" -f /dev/null
    fi
    # A lock left by a server that no longer runs would make ours refuse to start.
    if [ -f "/tmp/.X${num}-lock" ] && ! kill -0 "$(tr -d ' ' < "/tmp/.X${num}-lock")" 2>/dev/null; then
      rm -f "/tmp/.X${num}-lock" "/tmp/.X11-unix/X${num}"
    fi
    # The server writes its display's number to descriptor 3 once it takes clients; a server that
    # dies first closes it unwritten.
    ready=$(mktemp -u "/tmp/qbtest-xvfb-ready.XXXXXX")
    mkfifo "$ready" || exit 1
    Xvfb ":${num}" -screen 0 1280x1024x24 -nolisten tcp +extension GLX +render -noreset -displayfd 3 \
      3>"$ready" >/dev/null 2>&1 &
    echo $! > "$pidfile"
    if read -r -t 10 _ < "$ready"; then rm -f "$ready"; exit 0; fi
    rm -f "$ready"
    if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then echo "Xvfb :${num} died at start" >&2; exit 1; fi
    echo "Xvfb :${num} did not come up" >&2; exit 1 ;;
  stop)
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile"; fi
    exit 0 ;;
esac
echo "usage: $0 start|stop DISPLAY PIDFILE" >&2; exit 2
