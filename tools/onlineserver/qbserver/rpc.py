"""The methods of the servlet. Every answer is an array of texts; the first two parameters of
every call are the session key (text) and the client tag (integer)."""

import base64
import binascii
import hmac
import time
from xmlrpc.client import Fault

from .ads import AdService
from .names import is_safe_name

FAULT_BAD_KEY = 1
FAULT_BAD_PARAMS = 2
FAULT_UNKNOWN_METHOD = 3

# Longest free text of a course record (the game's course reader keeps the same bound).
MAX_TEXT = 256
# Most highscore entries one updateHighscore may carry.
MAX_HIGHSCORE_PARAMS = 1000
# Status texts of the answers.
STATUS_OK = "1"
STATUS_REFUSED = "0"
STATUS_STORED = "2"           # putCourseFiles: stored
STATUS_SERVICE_BETTER = "2"   # updateFreerideCourse: the service's result stands
STATUS_CLIENT_BETTER = "3"    # updateFreerideCourse: the client's result was taken over
STATUS_DOWNLOAD_FAILED = "1"  # getBinaryCourseFiles: unknown course
STATUS_DOWNLOAD_OK = "0"
ACTION_DOWNLOADED = 19
ACTION_UPLOADED = 20
DEFAULT_SERVER_VERSION = "Quelby Reference Service 1"

# The 19 fields of an uploaded course record, in wire order, with their kinds.
COURSE_FIELDS = [
    ("course_name", "name"), ("course_file", "base64"),
    ("first_x", "real"), ("first_y", "real"), ("first_z", "real"),
    ("last_x", "real"), ("last_y", "real"), ("last_z", "real"),
    ("course_type", "int"), ("rating", "int"), ("terrain_name", "text"),
    ("best_playername", "text"), ("best_time", "int"), ("track_filename", "optname"),
    ("replay_filename", "optname"), ("height_diff", "int"), ("course_length", "int"),
    ("total_runs", "int"), ("rev_num", "int"),
]
RECORD_ELEMENTS = 22


def _bad(text):
    return Fault(FAULT_BAD_PARAMS, text)


def as_int(value, what):
    """An integer parameter: <i4>/<int>, or an untyped text of a decimal integer."""
    if isinstance(value, bool):
        raise _bad("%s: not an integer" % what)
    if isinstance(value, int):
        return value
    if isinstance(value, float):
        return int(value)
    if isinstance(value, str):
        try:
            return int(value.strip())
        except ValueError:
            pass
    raise _bad("%s: not an integer" % what)


def as_real(value, what):
    if isinstance(value, bool):
        raise _bad("%s: not a number" % what)
    if isinstance(value, (int, float)):
        return float(value)
    if isinstance(value, str):
        try:
            return float(value.strip())
        except ValueError:
            pass
    raise _bad("%s: not a number" % what)


def as_text(value, what, limit=MAX_TEXT):
    if not isinstance(value, str) or len(value) > limit or "\x00" in value:
        raise _bad("%s: not a text of at most %d characters" % (what, limit))
    return value


def as_name(value, what, optional=False):
    if optional and value == "":
        return ""
    if not is_safe_name(value):
        raise _bad("%s: not an acceptable name" % what)
    return value


def format_real(value):
    return ("%d" % value) if float(value).is_integer() else repr(float(value))


class Service:
    def __init__(self, store, accounts, session_key, max_file):
        self.store = store
        self.accounts = accounts
        self.session_key = session_key
        self.max_file = max_file
        self.ads = AdService(store)
        self.methods = {
            "Server.isAlive": self.is_alive,
            "Server.getServerVersion": self.get_server_version,
            "Server.getClientVersion": self.get_client_version,
            "Server.getReleaseVersion": self.get_client_version,
            "Server.getServerTime": self.get_server_time,
            "Server.getRegisteredUserCount": self.get_registered_user_count,
            "Server.getAvailableCourseCount": self.get_available_course_count,
            "Server.existsCourseName": self.exists_course_name,
            "Server.messageOfTheDay": self.message_of_the_day,
            "Server.createFtpUser": self.create_ftp_user,
            "Server.deleteFtpUser": self.delete_ftp_user,
            "Server.logClientAction": self.log_client_action,
            "Server.putCourseFiles": self.put_course_files,
            "Server.updateFreerideCourse": self.update_freeride_course,
            "Server.getAvailableCourseFiles": self.get_available_course_files,
            "Server.getBinaryCourseFiles": self.get_binary_course_files,
            "Server.updateHighscore": self.update_highscore,
        }

    def call(self, method, params, mode=None, mode_params=None):
        """The answer (a list of texts, or for a few hostile modes a list of other values) of
        one call; raises Fault for a wrong session key, unknown method or bad parameters."""
        if method in ("Ads.connect", "Ads.getContent", "Ads.reportImpressions"):
            # The advertising service's calls carry its identifier, not the session key.
            return self.ads.call(method, list(params), mode, mode_params or {})
        if len(params) < 2 or not isinstance(params[0], str) \
                or not hmac.compare_digest(params[0].encode("utf-8", "replace"),
                                           self.session_key.encode("utf-8")):
            raise Fault(FAULT_BAD_KEY, "invalid session key")
        client_tag = as_int(params[1], "client tag")
        handler = self.methods.get(method)
        if handler is None:
            raise Fault(FAULT_UNKNOWN_METHOD, "unknown method")
        return handler(client_tag, list(params[2:]), mode, mode_params or {})

    @staticmethod
    def _expect(args, count, method):
        if len(args) != count:
            raise _bad("%s takes %d parameters after key and tag" % (method, count))

    # ---- status and counts ----
    def is_alive(self, tag, args, mode, mp):
        return ["1"]

    def get_server_version(self, tag, args, mode, mp):
        return [str(self.store.config().get("server_version", DEFAULT_SERVER_VERSION))]

    def get_client_version(self, tag, args, mode, mp):
        return [str(self.store.client_version())]

    def get_server_time(self, tag, args, mode, mp):
        return [str(int(time.time()))]

    def get_registered_user_count(self, tag, args, mode, mp):
        return [STATUS_OK, str(self.store.config().get("registered_users", 1))]

    def get_available_course_count(self, tag, args, mode, mp):
        return [STATUS_OK, str(len(self.store.courses()))]

    def exists_course_name(self, tag, args, mode, mp):
        self._expect(args, 1, "existsCourseName")
        name = as_text(args[0], "course name")
        return [STATUS_OK if self.store.find_course(name) else STATUS_REFUSED]

    def message_of_the_day(self, tag, args, mode, mp):
        motd = self.store.config().get("motd", ["Welcome", "to the reference service", ""])
        motd = [str(t) for t in motd][:3] + [""] * 3
        return [STATUS_OK] + motd[:3]

    # ---- FTP logins and actions ----
    def create_ftp_user(self, tag, args, mode, mp):
        login, password = self.accounts.create()
        return [STATUS_OK, login, password]

    def delete_ftp_user(self, tag, args, mode, mp):
        self._expect(args, 2, "deleteFtpUser")
        ok = self.accounts.delete(args[0], args[1])
        return [STATUS_OK if ok else STATUS_REFUSED]

    def log_client_action(self, tag, args, mode, mp):
        self._expect(args, 1, "logClientAction")
        action = as_int(args[0], "action")
        if action not in (ACTION_DOWNLOADED, ACTION_UPLOADED):
            return [STATUS_REFUSED]
        self.store.record_action(action, tag)
        return [STATUS_OK]

    # ---- courses ----
    def _read_record(self, args, method):
        self._expect(args, len(COURSE_FIELDS), method)
        record = {}
        course_file = None
        for (field, kind), value in zip(COURSE_FIELDS, args):
            if kind == "name":
                record[field] = as_name(value, field)
            elif kind == "optname":
                record[field] = as_name(value, field, optional=True)
            elif kind == "text":
                record[field] = as_text(value, field)
            elif kind == "int":
                record[field] = as_int(value, field)
            elif kind == "real":
                record[field] = as_real(value, field)
            else:
                course_file = self._decode_course_file(value)
        return record, course_file

    def _decode_course_file(self, value):
        if not isinstance(value, str) or len(value) > (self.max_file * 4) // 3 + 8:
            raise _bad("course file: not a base64 text within the size limit")
        try:
            data = base64.b64decode("".join(value.split()), validate=True)
        except (binascii.Error, ValueError):
            raise _bad("course file: not base64")
        if not data or len(data) > self.max_file:
            raise _bad("course file: empty or larger than %d bytes" % self.max_file)
        return data

    def put_course_files(self, tag, args, mode, mp):
        record, course_file = self._read_record(args, "putCourseFiles")
        record["uploader"] = tag
        stored = self.store.put_course(record, course_file)
        return [STATUS_STORED, stored["course_name"], str(stored["course_id"])]

    def update_freeride_course(self, tag, args, mode, mp):
        record, course_file = self._read_record(args, "updateFreerideCourse")
        stored = self.store.find_course(record["course_name"])
        if stored is not None and stored.get("height_diff", 0) > record["height_diff"]:
            # A free ride is better the more height it covers: the service's result stands.
            stored["total_runs"] = stored.get("total_runs", 0) + 1
            stored = self.store.put_course(stored, None)
            status = STATUS_SERVICE_BETTER
        else:
            if stored is not None:
                record["total_runs"] = max(record["total_runs"], stored.get("total_runs", 0) + 1)
            record["uploader"] = tag
            stored = self.store.put_course(record, course_file)
            status = STATUS_CLIENT_BETTER
        return [status, str(stored.get("rating", 0)), stored.get("best_playername", ""),
                str(stored.get("best_time", 0)), str(stored.get("height_diff", 0)),
                str(stored.get("total_runs", 0))]

    def _record_texts(self, r):
        return [
            str(r["course_id"]), str(r.get("uploader", 0)), r["course_name"],
            r["course_name"] + ".qbc",
            str(r["birth_day"]) if "birth_day" in r else "NULL",
            format_real(r.get("first_x", 0)), format_real(r.get("first_y", 0)),
            format_real(r.get("first_z", 0)), format_real(r.get("last_x", 0)),
            format_real(r.get("last_y", 0)), format_real(r.get("last_z", 0)),
            str(r.get("course_type", 0)), str(r.get("rating", 0)), r.get("terrain_name", ""),
            r.get("best_playername", ""), str(r.get("best_time", 0)),
            r.get("track_filename", ""), r.get("replay_filename", ""),
            str(r.get("height_diff", 0)), str(r.get("course_length", 0)),
            str(r.get("total_runs", 0)), str(r.get("rev_num", 0)),
        ]

    def get_available_course_files(self, tag, args, mode, mp):
        # The game asks with ("0", "heightdiff", -1): every course, largest height first.
        courses = sorted(self.store.courses(), key=lambda r: -r.get("height_diff", 0))
        rows = [self._record_texts(r) for r in courses]
        if mode == "many_courses":
            count = int(mp.get("count", 100000))
            template = rows[0] if rows else self._record_texts(
                {"course_id": 1, "course_name": "Phantom Ridge", "birth_day": 0})
            rows = []
            for i in range(count):
                row = list(template)
                row[0] = str(i + 1)
                rows.append(row)
        elif mode == "bad_name":
            index = {"course_name": 2, "track_filename": 16, "replay_filename": 17}.get(
                mp.get("field", "course_name"), 2)
            if not rows:
                rows = [self._record_texts({"course_id": 1, "course_name": "Phantom Ridge",
                                            "birth_day": 0})]
            for row in rows:
                row[index] = str(mp.get("name", "../x"))
        answer = [STATUS_OK]
        for row in rows:
            answer.extend(row)
        return answer

    def get_binary_course_files(self, tag, args, mode, mp):
        self._expect(args, 1, "getBinaryCourseFiles")
        name = args[0]
        record = self.store.find_course(name) if is_safe_name(name) else None
        data = self.store.course_file(record) if record else None
        if mode == "empty_course":
            return [STATUS_OK, name if isinstance(name, str) else "", "", "", "", STATUS_DOWNLOAD_OK]
        if data is None:
            return [STATUS_REFUSED, "", "", "", "", STATUS_DOWNLOAD_FAILED]
        encoded = base64.b64encode(data).decode("ascii")
        status = STATUS_DOWNLOAD_FAILED if mode == "status1_course" else STATUS_DOWNLOAD_OK
        return [STATUS_OK, record["course_name"], str(record["course_id"]), encoded,
                str(len(data)), status]

    # ---- highscores ----
    def update_highscore(self, tag, args, mode, mp):
        if len(args) < 3:
            raise _bad("updateHighscore takes a course name, a unit and a count")
        name = as_name(args[0], "course name")
        unit = as_text(args[1], "unit")
        if unit not in ("points", "millisec"):
            raise _bad("unit: points or millisec")
        count = as_int(args[2], "count")
        if count < 0 or count > MAX_HIGHSCORE_PARAMS or len(args) != 3 + 3 * count:
            raise _bad("count does not match the entries sent")
        received = []
        for k in range(count):
            first, second, player = args[3 + 3 * k: 6 + 3 * k]
            # Sent as (first, second, name): the game's (time in milliseconds, points, name).
            received.append([as_text(player, "player name"), as_int(first, "first value"),
                             as_int(second, "second value")])
        merged = self.store.merge_highscores(name, unit, received)
        if mode == "highscore_elements":
            return ["1"] * int(mp.get("count", 1))
        answer = []
        for player, millisec, points in merged:
            # The game reads (name, x, y) and inserts (name, y, x): send (name, second, first).
            answer.extend([player, str(points), str(millisec)])
        return answer
