#!/usr/bin/env bash
# Starts or stops the one Xvfb that the gl and e2e tests share (a CTest fixture).
# usage: xvfb.sh start|stop DISPLAYNUMBER PIDFILE
set -u
cmd=$1; num=$2; pidfile=$3
case "$cmd" in
  start)
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
      kill "$(cat "$pidfile")" 2>/dev/null; sleep 0.5 # time for the old server to leave its display
    fi
    # A lock left by a server that no longer runs would make ours refuse to start.
    if [ -f "/tmp/.X${num}-lock" ] && ! kill -0 "$(tr -d ' ' < "/tmp/.X${num}-lock")" 2>/dev/null; then
      rm -f "/tmp/.X${num}-lock" "/tmp/.X11-unix/X${num}"
    fi
    Xvfb ":${num}" -screen 0 1280x1024x24 -nolisten tcp +extension GLX +render -noreset \
      >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 1 100); do
      if [ -e "/tmp/.X11-unix/X${num}" ]; then exit 0; fi
      if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then echo "Xvfb :${num} died at start" >&2; exit 1; fi
      sleep 0.1 # the polling period
    done
    echo "Xvfb :${num} did not come up" >&2; exit 1 ;;
  stop)
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile"; fi
    exit 0 ;;
esac
echo "usage: $0 start|stop DISPLAY PIDFILE" >&2; exit 2
