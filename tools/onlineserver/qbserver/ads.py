"""The advertising service's three methods. Content comes from the store's "ads/content.json":

  {"identifier": "...",            optional; when set, calls with another identifier fail
   "content": [{"zone": 4, "media_code": 5121200, "id": 9001, "picture": "flag.png",
                "MinSize": "0", "MaxSize": "0", "Deflection": "180.0", "MinTime": "2"}]}

pictures relative to "ads/". Accepted impressions are appended to "ads/impressions.jsonl" (one
JSON object per impression). The first parameter of every call is the identifier; results are the
advertising layer's codes as texts ("0" success, "-2" connection refused, "-8" no content).

Hostile mode (key "Ads.getContent"):
  ad_picture    content whose picture is "kind": "bad_signature" (not PNG or JPEG),
                "huge_header" (a PNG header of 10000 x 10000) or "oversize" (5 MiB), or whose
                "MinTime" is "bad_property" (not a number)
"""

import base64
import hmac
import json
import os
import struct
import threading
import zlib
from xmlrpc.client import Fault

APPLICATION = 23
MEDIA_CODE_COUNT = 10
MAX_BATCH = 100
RESULT_OK = "0"
RESULT_CONNECT = "-2"
RESULT_PARAMS = "-4"
RESULT_NO_CONTENT = "-8"
PROPERTIES = ("MinSize", "MaxSize", "Deflection", "MinTime")
FAULT_BAD_PARAMS = 2


def _int(value, what):
    if isinstance(value, bool) or not isinstance(value, (int, str)):
        raise Fault(FAULT_BAD_PARAMS, "%s: not an integer" % what)
    try:
        return int(value)
    except ValueError:
        raise Fault(FAULT_BAD_PARAMS, "%s: not an integer" % what)


def png_header(width, height):
    """The signature and IHDR chunk of a PNG of that size (no image data)."""
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    chunk = b"IHDR" + ihdr
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(ihdr)) + chunk + \
        struct.pack(">I", zlib.crc32(chunk) & 0xffffffff)


class AdService:
    def __init__(self, store):
        self.store = store
        self._lock = threading.Lock()
        os.makedirs(store.path("ads"), exist_ok=True)

    def _table(self):
        try:
            with open(self.store.path("ads", "content.json"), "rb") as f:
                value = json.loads(f.read().decode("utf-8"))
        except (OSError, ValueError):
            return {}
        return value if isinstance(value, dict) else {}

    def call(self, method, params, mode, mp):
        table = self._table()
        if not params or not isinstance(params[0], str):
            raise Fault(FAULT_BAD_PARAMS, "the identifier comes first")
        wanted = str(table.get("identifier", ""))
        if wanted and not hmac.compare_digest(params[0].encode("utf-8", "replace"), wanted.encode("utf-8")):
            return [RESULT_CONNECT]
        args = list(params[1:])
        if method == "Ads.connect":
            return self.connect(args)
        if method == "Ads.getContent":
            return self.get_content(table, args, mode, mp)
        return self.report(args)

    def connect(self, args):
        if len(args) != 2 or _int(args[0], "application") != APPLICATION \
                or not isinstance(args[1], list) or len(args[1]) != MEDIA_CODE_COUNT:
            return [RESULT_PARAMS]
        return [RESULT_OK]

    def get_content(self, table, args, mode, mp):
        if len(args) != 2:
            return [RESULT_PARAMS]
        zone, media_code = _int(args[0], "zone"), _int(args[1], "media code")
        if mode == "ad_picture":
            return self._hostile_content(mp.get("kind", "bad_signature"))
        for entry in table.get("content", []):
            if not isinstance(entry, dict) or entry.get("zone") != zone \
                    or entry.get("media_code") != media_code:
                continue
            name = str(entry.get("picture", ""))
            if not name or "/" in name or name.startswith("."):
                continue
            try:
                with open(self.store.path("ads", name), "rb") as f:
                    picture = f.read()
            except OSError:
                continue
            return [RESULT_OK, str(int(entry.get("id", 0))), base64.b64encode(picture).decode("ascii")] + \
                [str(entry.get(p, "0")) for p in PROPERTIES]
        return [RESULT_NO_CONTENT]

    @staticmethod
    def _hostile_content(kind):
        properties = ["0", "0", "180.0", "0"]
        if kind == "huge_header":
            picture = png_header(10000, 10000)
        elif kind == "oversize":
            picture = png_header(64, 64) + b"\0" * (5 * 1024 * 1024)
        elif kind == "bad_property":
            picture = png_header(64, 64)
            properties[3] = "soon"
        else:
            picture = b"GIF89a" + b"\0" * 64
        return [RESULT_OK, "666", base64.b64encode(picture).decode("ascii")] + properties

    def report(self, args):
        if not args:
            return [RESULT_PARAMS]
        count = _int(args[0], "count")
        if count < 1 or count > MAX_BATCH or len(args) != 1 + 6 * count:
            return [RESULT_PARAMS]
        rows = []
        for k in range(count):
            zone, cell, content, duration, stamp, text = args[1 + 6 * k: 7 + 6 * k]
            if not isinstance(text, str) or len(text) > 256:
                return [RESULT_PARAMS]
            rows.append({"zone": _int(zone, "zone"), "cell_id": _int(cell, "cell id"),
                         "content_id": _int(content, "content id"),
                         "duration": _int(duration, "duration"),
                         "time_stamp": _int(stamp, "time stamp"), "text": text})
        with self._lock, open(self.store.path("ads", "impressions.jsonl"), "a", encoding="ascii") as f:
            for row in rows:
                f.write(json.dumps(row) + "\n")
        return [RESULT_OK, str(count)]
