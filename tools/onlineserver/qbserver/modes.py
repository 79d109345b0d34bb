"""Hostile modes: the mode file (JSON, re-read on every request so a test can switch modes
between calls) names, per XML-RPC method or FTP command, how the service misbehaves.

  {"Server.isAlive": "fault",                        a mode by name
   "Server.getAvailableCourseFiles": {"mode": "bad_name", "field": "track_filename",
                                      "name": "../x"},  a mode with parameters
   "*": "http_500",                                  every method without its own entry
   "ftp.RETR": {"mode": "oversize", "size": 8388609},
   "ftp.STOR": "stall"}

XML-RPC modes:
  fault               a well-formed fault response
  no_method_response  a body without "<methodResponse>"
  non_array           the result is one text, not an array
  integer_element     the normal answer with element 0 as an integer
  http_500            HTTP status 500 with the normal, valid body
  stall               the request is read and never answered
  drip                the normal answer, one byte a second
  big_body            a valid body of 17 MiB ("size" to change it)
  deep_nesting        arrays nested 200 000 deep ("depth" to change it)
  many_courses        getAvailableCourseFiles with 100 000 records ("count" to change it)
  bad_name            course records (course list) carry "name" in "field" (course_name,
                      track_filename or replay_filename)
  status1_course      getBinaryCourseFiles answers status 1 (with a course file)
  empty_course        getBinaryCourseFiles answers an empty course file with a good status
  highscore_elements  updateHighscore answers "count" texts (1, 2, 700, ...)
  ad_picture          Ads.getContent serves a refused picture or property ("kind", see ads.py)
  answer              the call is served, then "texts" (a list) is sent as the answer, each
                      element as a text: any answer a client must cope with
FTP modes (keys "ftp.RETR", "ftp.STOR"):
  stall               the transfer is announced and never carried out
  oversize            RETR sends a file of "size" bytes, whatever was asked for
"""

import json
import sys

RPC_MODES = {
    "fault", "no_method_response", "non_array", "integer_element", "http_500", "stall", "drip",
    "big_body", "deep_nesting", "many_courses", "bad_name", "status1_course", "empty_course",
    "highscore_elements", "answer", "ad_picture",
}
FTP_MODES = {"stall", "oversize"}


class ModeFile:
    def __init__(self, path):
        self.path = path

    def _read(self):
        if not self.path:
            return {}
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except OSError:
            return {}  # no file: every method behaves
        if not data.strip():
            return {}
        try:
            value = json.loads(data.decode("utf-8"))
        except ValueError as err:
            print("onlineserver: mode file %s is damaged (%s); serving normally" % (self.path, err),
                  file=sys.stderr, flush=True)
            return {}
        return value if isinstance(value, dict) else {}

    def lookup(self, key, known, fallback_key=None):
        """(mode name, parameters) for key, or (None, {}) when it behaves."""
        table = self._read()
        entry = table.get(key)
        if entry is None and fallback_key is not None:
            entry = table.get(fallback_key)
        if isinstance(entry, str):
            entry = {"mode": entry}
        if not isinstance(entry, dict) or entry.get("mode") not in known:
            if entry is not None:
                print("onlineserver: unknown mode %r for %s; serving normally" % (entry, key),
                      file=sys.stderr, flush=True)
            return None, {}
        return entry["mode"], entry

    def rpc_mode(self, method):
        return self.lookup(method, RPC_MODES, "*")

    def ftp_mode(self, command):
        return self.lookup("ftp." + command, FTP_MODES)
