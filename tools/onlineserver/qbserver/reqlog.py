"""The request log: one JSON line per XML-RPC request and per FTP command, for tests to assert
on. Secrets (the session key, FTP passwords) are written as "***"."""

import json
import threading
import time

REDACTED = "***"
# Longest text value written as it is; longer ones (base64 course files) are cut.
MAX_LOGGED_TEXT = 200


def describe(value):
    """[kind, value] of an XML-RPC value as the log shows it."""
    if isinstance(value, bool):
        return ["boolean", value]
    if isinstance(value, int):
        return ["int", value]
    if isinstance(value, float):
        return ["double", value]
    if isinstance(value, str):
        if len(value) > MAX_LOGGED_TEXT:
            return ["string", value[:MAX_LOGGED_TEXT] + "...(%d characters)" % len(value)]
        return ["string", value]
    if isinstance(value, (list, tuple)):
        return ["array", len(value)]
    if isinstance(value, dict):
        return ["struct", len(value)]
    return [type(value).__name__, str(value)[:MAX_LOGGED_TEXT]]


class RequestLog:
    def __init__(self, path):
        self.path = path
        self._lock = threading.Lock()

    def write(self, entry):
        entry = dict(entry)
        entry.setdefault("time", round(time.time(), 3))
        line = json.dumps(entry, ensure_ascii=True)
        with self._lock, open(self.path, "a", encoding="ascii") as f:
            f.write(line + "\n")
