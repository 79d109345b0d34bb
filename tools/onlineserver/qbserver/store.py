"""The service's store: a folder of JSON records and files, each written through a temporary
file and a rename so that a stopped server never leaves half a record behind.

Layout:
  config.json               client_version, server_version, registered_users, motd (all optional)
  courses/<id>.json         one course record (the 19 uploaded fields, birth day, uploader)
  courses/<id>.qbc          its course file
  highscores/<name>.json    the highscore list of a course name
  ftp/                      the FTP root: beta_update.zip(.sig) and snowtracks/
  actions.log               one JSON line per logClientAction call
  ports.json                the ports of the running server
"""

import json
import os
import tempfile
import threading
import time

from .names import is_safe_name

# Most highscore entries kept per course (the game keeps 100 per course, too).
MAX_HIGHSCORES = 100


def write_atomic(path, data):
    """Writes bytes to path through a temporary file in the same folder and a rename."""
    folder = os.path.dirname(path) or "."
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def write_json(path, value):
    write_atomic(path, (json.dumps(value, indent=1, sort_keys=True) + "\n").encode("utf-8"))


def read_json(path, default):
    """The JSON value of path, or default when it is missing or damaged."""
    try:
        with open(path, "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError):
        return default


def read_version_file(path):
    """The game's version file: a 4-byte little-endian integer; 0 when missing or damaged
    (the game itself resets a missing version to 0)."""
    try:
        with open(path, "rb") as f:
            data = f.read(5)
    except OSError:
        return 0
    if len(data) != 4:
        return 0
    return int.from_bytes(data, "little", signed=True)


class Store:
    """Courses, highscores, configuration and the FTP root of the service. Thread-safe: the
    HTTPS server answers every request on its own thread."""

    def __init__(self, root, default_client_version=0):
        self.root = os.path.abspath(root)
        self.default_client_version = default_client_version
        self._lock = threading.Lock()
        for sub in ("courses", "highscores", "ftp", os.path.join("ftp", "snowtracks"), "tmp"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)

    # ---- paths ----
    def path(self, *parts):
        return os.path.join(self.root, *parts)

    @property
    def ftp_root(self):
        return self.path("ftp")

    # ---- configuration (re-read on every call, so a test may change it between calls) ----
    def config(self):
        value = read_json(self.path("config.json"), {})
        return value if isinstance(value, dict) else {}

    def set_config(self, **values):
        with self._lock:
            cfg = self.config()
            cfg.update(values)
            write_json(self.path("config.json"), cfg)

    def client_version(self):
        value = self.config().get("client_version", self.default_client_version)
        return value if isinstance(value, int) else self.default_client_version

    # ---- courses ----
    def _course_ids(self):
        ids = []
        for entry in os.listdir(self.path("courses")):
            stem, ext = os.path.splitext(entry)
            if ext == ".json" and stem.isdigit():
                ids.append(int(stem))
        return sorted(ids)

    def _load_course(self, course_id):
        record = read_json(self.path("courses", "%d.json" % course_id), None)
        if not isinstance(record, dict) or not is_safe_name(record.get("course_name", "")):
            return None
        return record

    def courses(self):
        """Every stored course record, oldest id first."""
        with self._lock:
            return [r for r in (self._load_course(i) for i in self._course_ids()) if r is not None]

    def find_course(self, name):
        for record in self.courses():
            if record["course_name"] == name:
                return record
        return None

    def course_file(self, record):
        try:
            with open(self.path("courses", "%d.qbc" % record["course_id"]), "rb") as f:
                return f.read()
        except OSError:
            return None

    def put_course(self, record, course_file):
        """Stores the record and its file. A course of the same name keeps its id and birth day;
        a new one gets the next id. Returns the stored record."""
        if not is_safe_name(record.get("course_name", "")):
            raise ValueError("unsafe course name")
        with self._lock:
            existing = None
            for i in self._course_ids():
                r = self._load_course(i)
                if r is not None and r["course_name"] == record["course_name"]:
                    existing = r
                    break
            stored = dict(record)
            if existing is not None:
                stored["course_id"] = existing["course_id"]
                stored["birth_day"] = existing.get("birth_day", int(time.time()))
            else:
                ids = self._course_ids()
                stored["course_id"] = (ids[-1] + 1) if ids else 1
                stored["birth_day"] = int(time.time())
            if course_file is not None:
                write_atomic(self.path("courses", "%d.qbc" % stored["course_id"]), course_file)
            write_json(self.path("courses", "%d.json" % stored["course_id"]), stored)
            return stored

    # ---- highscores: entries [name, millisec, points] ----
    def highscores(self, course_name):
        value = read_json(self.path("highscores", course_name + ".json"), [])
        return [e for e in value if _valid_entry(e)] if isinstance(value, list) else []

    def merge_highscores(self, course_name, unit, received):
        """Merges received entries into the stored list (exact repeats dropped), ranks them by
        the unit ("points": most points first; "millisec": shortest time first) and keeps the
        best MAX_HIGHSCORES. Returns the merged list."""
        if not is_safe_name(course_name):
            raise ValueError("unsafe course name")
        with self._lock:
            merged = []
            for entry in self.highscores(course_name) + [list(e) for e in received]:
                if entry not in merged:
                    merged.append(entry)
            if unit == "millisec":
                merged.sort(key=lambda e: (e[1] <= 0, e[1], -e[2]))
            else:
                merged.sort(key=lambda e: (-e[2], e[1]))
            merged = merged[:MAX_HIGHSCORES]
            write_json(self.path("highscores", course_name + ".json"), merged)
            return merged

    # ---- logged client actions ----
    def record_action(self, action, client_tag):
        line = json.dumps({"time": time.time(), "action": action, "client_tag": client_tag})
        with self._lock, open(self.path("actions.log"), "a", encoding="utf-8") as f:
            f.write(line + "\n")


def _valid_entry(entry):
    return (isinstance(entry, list) and len(entry) == 3 and isinstance(entry[0], str)
            and isinstance(entry[1], int) and isinstance(entry[2], int))
