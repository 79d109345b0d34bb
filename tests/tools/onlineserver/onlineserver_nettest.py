"""Tests of the reference online service (tools/onlineserver): started as a process on
127.0.0.1 with ephemeral ports and a fresh test CA, spoken to over verified TLS with
xmlrpc.client, http.client and ftplib_TLS, and stopped with SIGTERM.

  /usr/bin/python3 -m unittest onlineserver_nettest      (from this folder)
"""

import base64
import ftplib
import http.client
import io
import json
import os
import select
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import xmlrpc.client

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER_DIR = os.environ.get("QB_ONLINESERVER_DIR",
                            os.path.join(HERE, "..", "..", "..", "tools", "onlineserver"))
sys.path.insert(0, SERVER_DIR)

import make_certs  # noqa: E402

PYTHON = "/usr/bin/python3"
SERVLET = "/quelby/servlet/RpcServlet"
KEY = "PLUMOX_VANTIC_GROWLER_HAVEN_TOQ_MIRA_92Z"
TAG = 1
GAME_VERSION = 12
MAX_FILE = 8 * 1024 * 1024


class ServerProcess:
    """One server process in its own folder; stop() ends it by its process id."""

    def __init__(self, root, certs, cert="server"):
        self.root = root
        self.store = os.path.join(root, "store")
        self.mode_file = os.path.join(root, "modes.json")
        os.makedirs(root, exist_ok=True)
        key_file = os.path.join(root, "session.key")
        with open(key_file, "w") as f:
            f.write(KEY + "\n")
        version_file = os.path.join(root, "qbvf")
        with open(version_file, "wb") as f:
            f.write(GAME_VERSION.to_bytes(4, "little"))
        started = time.monotonic()
        self.err = open(os.path.join(root, "server.err"), "wb")
        self.proc = subprocess.Popen(
            [PYTHON, os.path.join(SERVER_DIR, "qb_onlineserver.py"), "--store", self.store,
             "--cert", os.path.join(certs, cert + ".pem"),
             "--key", os.path.join(certs, cert + ".key"),
             "--session-key-file", key_file, "--mode-file", self.mode_file,
             "--version-file", version_file],
            stdout=subprocess.PIPE, stderr=self.err,
            env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        ready, _, _ = select.select([self.proc.stdout], [], [], 10.0)
        line = self.proc.stdout.readline() if ready else b""
        self.start_seconds = time.monotonic() - started
        if not line:
            self.stop()
            raise RuntimeError("server printed no ports")
        ports = json.loads(line)
        self.https_port, self.ftp_port = ports["https_port"], ports["ftp_port"]
        self.pid = ports["pid"]

    def set_modes(self, table):
        with open(self.mode_file, "w") as f:
            json.dump(table, f)

    def requests(self):
        with open(os.path.join(self.store, "requests.log")) as f:
            return [json.loads(line) for line in f]

    def stop(self, timeout=10.0):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait(5)
        self.proc.stdout.close()
        self.err.close()
        return self.proc.returncode


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def tls_context(cafile):
    ctx = ssl.create_default_context(cafile=cafile)
    ctx.check_hostname = True
    return ctx


class OnlineServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="qb_onlineserver_")
        cls.certs = os.path.join(cls.tmp, "certs")
        make_certs.make_all(cls.certs)
        cls.ca = os.path.join(cls.certs, "ca.pem")
        cls.ctx = tls_context(cls.ca)
        cls.server = ServerProcess(os.path.join(cls.tmp, "main"), cls.certs)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.server.set_modes({})

    # ---- helpers ----
    def proxy(self, host="127.0.0.1"):
        return xmlrpc.client.ServerProxy(
            "https://%s:%d%s" % (host, self.server.https_port, SERVLET), context=self.ctx)

    def call(self, method, *params, key=KEY):
        return getattr(self.proxy(), method)(key, TAG, *params)

    def post(self, body, timeout=10.0):
        """(status, headers, body bytes) of one raw POST."""
        conn = http.client.HTTPSConnection("127.0.0.1", self.server.https_port,
                                           context=self.ctx, timeout=timeout)
        try:
            conn.request("POST", SERVLET, body=body, headers={"Content-Type": "text/xml"})
            resp = conn.getresponse()
            return resp.status, dict(resp.getheaders()), resp.read()
        finally:
            conn.close()

    def raw_call(self, method, *params, timeout=10.0):
        return self.post(xmlrpc.client.dumps((KEY, TAG) + params, method).encode(), timeout)

    def ftp(self, login, password, timeout=10.0):
        f = ftplib.FTP_TLS(context=self.ctx, timeout=timeout)
        try:
            f.connect("127.0.0.1", self.server.ftp_port)
            f.login(login, password)
            f.prot_p()
        except BaseException:
            f.close()
            raise
        return f

    def assert_alive(self):
        self.assertEqual(self.call("Server.isAlive"), ["1"])

    @staticmethod
    def course_params(name, data, height=120, track="", replay="", best_time=5000):
        return (name, base64.b64encode(data).decode(), 1.5, 2.0, -3.25, 10.0, -20.0, 30.0,
                7, 3, "test7", "Rider One", best_time, track, replay, height, 900, 4, 2)

    # ---- start, TLS, session key, request log ----
    def test_starts_and_answers_alive_over_verified_tls(self):
        # How long the start took is shown, not asserted: a loaded machine makes it vary.
        print("server printed its ports after %.2f s" % self.server.start_seconds, file=sys.stderr)
        self.assertEqual(self.call("Server.isAlive"), ["1"])
        # The certificate names "localhost" too.
        self.assertEqual(getattr(self.proxy("localhost"), "Server.isAlive")(KEY, TAG), ["1"])

    def test_clients_with_another_ca_refuse_the_server(self):
        wrong = tls_context(os.path.join(self.certs, "other_ca.pem"))
        proxy = xmlrpc.client.ServerProxy(
            "https://127.0.0.1:%d%s" % (self.server.https_port, SERVLET), context=wrong)
        with self.assertRaises(ssl.SSLCertVerificationError):
            getattr(proxy, "Server.isAlive")(KEY, TAG)
        self.assert_alive()

    def test_untyped_key_is_a_text_and_a_wrong_key_a_fault(self):
        body = ("<?xml version=\"1.0\"?>\r\n<methodCall><methodName>Server.isAlive</methodName>"
                "\r\n<params><param><value>%s</value></param><param><value><i4>1</i4></value>"
                "</param></params></methodCall>\r\n" % KEY).encode()
        status, _, answer = self.post(body)
        self.assertEqual(status, 200)
        self.assertEqual(xmlrpc.client.loads(answer)[0][0], ["1"])
        with self.assertRaises(xmlrpc.client.Fault):
            self.call("Server.isAlive", key="WRONG_KEY")
        with self.assertRaises(xmlrpc.client.Fault):
            getattr(self.proxy(), "Server.isAlive")()

    def test_request_log_shows_headers_and_hides_key_and_passwords(self):
        _, login, password = self.call("Server.createFtpUser")
        self.call("Server.deleteFtpUser", login, password)
        with self.assertRaises(ftplib.error_perm):
            self.ftp(login, password)
        text = read_bytes(os.path.join(self.server.store, "requests.log")).decode()
        self.assertNotIn(KEY, text)
        self.assertNotIn(password, text)
        entries = self.server.requests()
        delete = [e for e in entries if e.get("method") == "Server.deleteFtpUser"][-1]
        self.assertEqual(delete["params"], [["string", "***"], ["int", TAG],
                                            ["string", login], ["string", "***"]])
        self.assertIn("Content-Type", [h[0] for h in delete["headers"]])
        self.assertEqual(delete["status"], 200)
        passes = [e for e in entries if e.get("kind") == "ftp" and e["command"] == "PASS"]
        self.assertTrue(passes and all(e["arg"] == "***" for e in passes))

    # ---- plain methods ----
    def test_versions_counts_and_actions(self):
        self.assertEqual(self.call("Server.getClientVersion"), [str(GAME_VERSION)])
        self.assertTrue(self.call("Server.getServerVersion")[0])
        count = self.call("Server.getRegisteredUserCount")
        self.assertTrue(count[1].isdigit())
        self.assertTrue(self.call("Server.getAvailableCourseCount")[1].isdigit())
        self.assertEqual(self.call("Server.logClientAction", 19), ["1"])
        self.assertEqual(self.call("Server.logClientAction", 20), ["1"])
        self.assertEqual(self.call("Server.logClientAction", 5), ["0"])
        actions = [json.loads(line)["action"] for line in
                   read_bytes(os.path.join(self.server.store, "actions.log")).splitlines()]
        self.assertEqual(actions[-2:], [19, 20])
        # A test may set the version the service offers between calls.
        with open(os.path.join(self.server.store, "config.json"), "w") as f:
            json.dump({"client_version": GAME_VERSION + 1}, f)
        try:
            self.assertEqual(self.call("Server.getClientVersion"), [str(GAME_VERSION + 1)])
        finally:
            os.unlink(os.path.join(self.server.store, "config.json"))

    # ---- courses ----
    def test_course_upload_list_and_download_round_trip(self):
        data = bytes(range(256)) * 40 + b"\x00\x00end"
        status, _, course_id = self.call("Server.putCourseFiles",
                                         *self.course_params("Round Trip_1700000000", data,
                                                             track="rt.trl", replay="rt.rpl"))
        self.assertEqual(status, "2")
        self.assertTrue(course_id.isdigit())
        answer = self.call("Server.getAvailableCourseFiles", "0", "heightdiff", -1)
        self.assertEqual(answer[0], "1")
        self.assertEqual((len(answer) - 1) % 22, 0)
        records = [answer[i:i + 22] for i in range(1, len(answer), 22)]
        record = [r for r in records if r[2] == "Round Trip_1700000000"][0]
        self.assertEqual(record[0], course_id)
        self.assertTrue(record[4].isdigit())  # birth day
        self.assertEqual(record[5:11], ["1.5", "2", "-3.25", "10", "-20", "30"])
        self.assertEqual(record[11:22], ["7", "3", "test7", "Rider One", "5000", "rt.trl",
                                         "rt.rpl", "120", "900", "4", "2"])
        self.assertTrue(all(isinstance(t, str) for t in answer))
        got = self.call("Server.getBinaryCourseFiles", "Round Trip_1700000000")
        self.assertEqual(base64.b64decode(got[3]), data)
        self.assertNotEqual(got[5], "1")
        self.assertEqual(self.call("Server.getBinaryCourseFiles", "No Such Course")[5], "1")
        # A second upload of the same name keeps the id.
        again = self.call("Server.putCourseFiles",
                          *self.course_params("Round Trip_1700000000", b"v2"))
        self.assertEqual(again[2], course_id)

    def test_unsafe_names_and_bad_files_never_reach_the_disk(self):
        cases = [("course_name", "../x"), ("course_name", "a/b"), ("course_name", "..\\x"),
                 ("course_name", "/etc/x"), ("course_name", "n" * 300),
                 ("course_name", "a\x01b"), ("track_filename", "../t.trl"),
                 ("replay_filename", "/etc/passwd")]
        before = sorted(os.listdir(os.path.join(self.server.store, "courses")))
        for field, name in cases:
            with self.subTest(field=field, name=name):
                params = list(self.course_params("Safe Name", b"data"))
                params[{"course_name": 0, "track_filename": 13, "replay_filename": 14}[field]] = name
                with self.assertRaises(xmlrpc.client.Fault):
                    self.call("Server.putCourseFiles", *params)
        for label, course_file in [("empty", ""), ("not base64", "@@@"),
                                   ("too large", base64.b64encode(b"x" * (MAX_FILE + 1)).decode())]:
            with self.subTest(course_file=label):
                params = list(self.course_params("Safe Name", b""))
                params[1] = course_file
                with self.assertRaises(xmlrpc.client.Fault):
                    self.call("Server.putCourseFiles", *params)
        self.assertEqual(sorted(os.listdir(os.path.join(self.server.store, "courses"))), before)
        with self.assertRaises(xmlrpc.client.Fault):
            self.call("Server.updateHighscore", "../x", "points", 0)
        self.assertFalse(os.path.exists(os.path.join(self.server.store, "x.json")))

    def test_freeride_update_keeps_the_better_result(self):
        name = "Free Ride_1700000001"
        first = self.call("Server.updateFreerideCourse",
                          *self.course_params(name, b"course", height=300))
        self.assertEqual(first[0], "3")
        worse = self.call("Server.updateFreerideCourse",
                          *self.course_params(name, b"course", height=100, best_time=1))
        self.assertEqual(worse[:5], ["2", "3", "Rider One", "5000", "300"])
        self.assertTrue(worse[5].isdigit())
        better = self.call("Server.updateFreerideCourse",
                           *self.course_params(name, b"course2", height=400))
        self.assertEqual(better[0], "3")
        self.assertEqual(better[4], "400")

    def test_highscores_come_back_so_that_the_client_restores_each_entry(self):
        # The client sends (first, second, name), reads (name, x, y) and inserts (name, y, x).
        sent = [(61000, 1200, "Alice"), (59000, 800, "Bob"), (70000, 1500, "Carol")]
        params = [len(sent)]
        for first, second, name in sent:
            params += [first, second, name]
        answer = self.call("Server.updateHighscore", "Scores_1700000002", "points", *params)
        self.assertEqual(len(answer) % 3, 0)
        restored = set()
        for k in range(0, len(answer) - 1, 3):
            name, x, y = answer[k], int(answer[k + 1]), int(answer[k + 2])
            restored.add((y, x, name))
        self.assertEqual(restored, set(sent))
        self.assertEqual(answer[0], "Carol")  # most points first
        # A later sync merges without repeating entries.
        answer = self.call("Server.updateHighscore", "Scores_1700000002", "millisec", 1,
                           50000, 10, "Dave")
        self.assertEqual(len(answer), 12)
        self.assertEqual(answer[0], "Dave")  # shortest time first
        with self.assertRaises(xmlrpc.client.Fault):  # count and entries disagree
            self.call("Server.updateHighscore", "Scores_1700000002", "points", 2, 1, 2, "x")

    # ---- FTP ----
    def test_ftp_login_stores_and_fetches_in_snowtracks_only(self):
        _, login, password = self.call("Server.createFtpUser")
        payload = os.urandom(200 * 1024)
        f = self.ftp(login, password)
        try:
            f.storbinary("STOR snowtracks/run1.trl", io.BytesIO(payload))
            f.storbinary("STOR snowtracks/empty.rpl", io.BytesIO(b""))
            got = io.BytesIO()
            f.retrbinary("RETR snowtracks/run1.trl", got.write)
            self.assertEqual(got.getvalue(), payload)
            for target in ["outside.trl", "snowtracks/../outside.trl", "/outside.trl",
                           "snowtracks/.hidden", "snowtracks/sub/x.trl"]:
                with self.subTest(target=target):
                    with self.assertRaises(ftplib.error_perm):
                        f.storbinary("STOR " + target, io.BytesIO(b"x"))
            with self.assertRaises(ftplib.error_perm):
                f.delete("snowtracks/run1.trl")
            with self.assertRaises(ftplib.error_perm):
                f.mkd("snowtracks/newdir")
            with self.assertRaises((ftplib.error_perm, ftplib.error_temp, ConnectionError)):
                f.storbinary("STOR snowtracks/huge.trl", io.BytesIO(b"h" * (MAX_FILE + 1)))
        finally:
            f.quit()
        ftp_root = os.path.join(self.server.store, "ftp")
        self.assertEqual(read_bytes(os.path.join(ftp_root, "snowtracks", "run1.trl")), payload)
        self.assertEqual(os.path.getsize(os.path.join(ftp_root, "snowtracks", "empty.rpl")), 0)
        self.assertEqual(sorted(os.listdir(ftp_root)), ["snowtracks"])
        self.assertFalse([n for n in os.listdir(os.path.join(ftp_root, "snowtracks"))
                          if n.startswith(".") or n == "huge.trl"])
        self.assertEqual(self.call("Server.deleteFtpUser", login, password), ["1"])
        with self.assertRaises(ftplib.error_perm):
            self.ftp(login, password)

    def test_ftp_refuses_plain_connections_and_unknown_logins(self):
        _, login, password = self.call("Server.createFtpUser")
        plain = ftplib.FTP(timeout=10)
        try:
            plain.connect("127.0.0.1", self.server.ftp_port)
            with self.assertRaises(ftplib.error_perm):
                plain.login(login, password)
        finally:
            plain.close()
        for user, pw in [("anonymous", "x@y"), (login, "wrong"), ("nobody", password)]:
            with self.subTest(user=user):
                with self.assertRaises(ftplib.error_perm):
                    self.ftp(user, pw)
        # Protected control channel but clear data channel: refused.
        f = ftplib.FTP_TLS(context=self.ctx, timeout=10)
        f.connect("127.0.0.1", self.server.ftp_port)
        f.login(login, password)
        try:
            with self.assertRaises(ftplib.error_perm):
                f.retrlines("LIST")
        finally:
            f.close()

    @unittest.skipUnless(shutil.which("curl"), "the curl program is not installed")
    def test_ftp_data_channel_works_with_curl(self):
        # The game's transfers use libcurl, which opens the TLS data connection before it sends
        # the transfer command.
        _, login, password = self.call("Server.createFtpUser")
        src = os.path.join(self.tmp, "curl_up.trl")
        with open(src, "wb") as f:
            f.write(os.urandom(150000))
        base = "ftp://127.0.0.1:%d/snowtracks/" % self.server.ftp_port
        common = ["curl", "-sS", "--ssl-reqd", "--cacert", self.ca, "--max-time", "20",
                  "-u", "%s:%s" % (login, password)]
        subprocess.run(common + ["-T", src, base + "curl_up.trl"], check=True)
        back = os.path.join(self.tmp, "curl_back.trl")
        subprocess.run(common + ["-o", back, base + "curl_up.trl"], check=True)
        self.assertEqual(read_bytes(back), read_bytes(src))
        # The update archive and its signature lie in the FTP root, which every login reads.
        ftp_root = os.path.join(self.server.store, "ftp")
        for name, data in [("beta_update.zip", b"PK\x03\x04 stand-in"), ("beta_update.zip.sig", b"s" * 64)]:
            with open(os.path.join(ftp_root, name), "wb") as f:
                f.write(data)
            try:
                got = subprocess.run(common + ["ftp://127.0.0.1:%d/./%s" % (self.server.ftp_port, name)],
                                     check=True, stdout=subprocess.PIPE).stdout
                self.assertEqual(got, data)
            finally:
                os.unlink(os.path.join(ftp_root, name))

    # ---- hostile modes ----
    def hostile(self, method, mode, *params, **extra):
        entry = dict(extra, mode=mode)
        self.server.set_modes({method: entry})
        return self.raw_call(method, *params)

    def test_hostile_modes_have_their_effect_and_the_server_survives(self):
        def loads(body):
            return xmlrpc.client.loads(body)[0][0]

        def check_fault(status, body):
            with self.assertRaises(xmlrpc.client.Fault):
                loads(body)

        def check_no_method_response(status, body):
            self.assertNotIn(b"<methodResponse>", body)

        def check_non_array(status, body):
            self.assertIsInstance(loads(body), str)

        def check_integer_element(status, body):
            self.assertIsInstance(loads(body)[0], int)

        def check_http_500(status, body):
            self.assertEqual(status, 500)
            self.assertEqual(loads(body), ["1"])

        def check_big_body(status, body):
            self.assertGreaterEqual(len(body), 17 * 1024 * 1024)
            self.assertIn(b"<methodResponse>", body[:200])

        def check_deep_nesting(status, body):
            self.assertEqual(body.count(b"<array>"), 200000)

        cases = [("fault", check_fault), ("no_method_response", check_no_method_response),
                 ("non_array", check_non_array), ("integer_element", check_integer_element),
                 ("http_500", check_http_500), ("big_body", check_big_body),
                 ("deep_nesting", check_deep_nesting)]
        for mode, check in cases:
            with self.subTest(mode=mode):
                status, _, body = self.hostile("Server.isAlive", mode)
                check(status, body)
                self.server.set_modes({})
                self.assert_alive()

    def test_answer_mode_sends_the_given_texts(self):
        self.server.set_modes({"Server.isAlive": {"mode": "answer", "texts": ["1 ", "", "01"]}})
        self.assertEqual(self.call("Server.isAlive"), ["1 ", "", "01"])
        self.server.set_modes({"Server.isAlive": {"mode": "answer", "texts": []}})
        self.assertEqual(self.call("Server.isAlive"), [])
        self.server.set_modes({})
        self.assert_alive()

    def test_hostile_stall_and_drip(self):
        self.server.set_modes({"Server.isAlive": "stall"})
        with self.assertRaises((socket.timeout, TimeoutError)):
            self.raw_call("Server.isAlive", timeout=1.5)
        self.server.set_modes({"Server.isAlive": "drip"})
        conn = http.client.HTTPSConnection("127.0.0.1", self.server.https_port, context=self.ctx,
                                           timeout=10)
        conn.request("POST", SERVLET, body=xmlrpc.client.dumps((KEY, TAG), "Server.isAlive"))
        resp = conn.getresponse()
        started = time.monotonic()
        self.assertEqual(len(resp.read(3)), 3)
        self.assertGreaterEqual(time.monotonic() - started, 1.5)
        conn.close()
        self.server.set_modes({})
        self.assert_alive()
        # "*" reaches every method without its own entry.
        self.server.set_modes({"*": "fault"})
        with self.assertRaises(xmlrpc.client.Fault):
            self.call("Server.getClientVersion")

    def test_hostile_course_answers(self):
        self.call("Server.putCourseFiles", *self.course_params("Hostile Base", b"qbc bytes"))
        names = ["../x", "a/b", "..\\x", "/etc/x", "n" * 300, "a\x00b"]
        for field, index in [("course_name", 2), ("track_filename", 16), ("replay_filename", 17)]:
            for name in names:
                with self.subTest(field=field, name=name[:12]):
                    status, _, body = self.hostile("Server.getAvailableCourseFiles", "bad_name",
                                                   "0", "heightdiff", -1, field=field, name=name)
                    self.assertEqual(status, 200)
                    if "\x00" in name:
                        self.assertIn(b"a\x00b", body)  # a raw NUL: no valid XML
                        continue
                    answer = xmlrpc.client.loads(body)[0][0]
                    self.assertTrue(all(answer[i + index] == name
                                        for i in range(1, len(answer), 22)))
        status, _, body = self.hostile("Server.getAvailableCourseFiles", "many_courses",
                                       "0", "heightdiff", -1, count=1001)
        self.assertEqual(len(xmlrpc.client.loads(body)[0][0]), 1 + 1001 * 22)
        status, _, body = self.hostile("Server.getBinaryCourseFiles", "status1_course",
                                       "Hostile Base")
        answer = xmlrpc.client.loads(body)[0][0]
        self.assertEqual((answer[5], base64.b64decode(answer[3])), ("1", b"qbc bytes"))
        status, _, body = self.hostile("Server.getBinaryCourseFiles", "empty_course",
                                       "Hostile Base")
        answer = xmlrpc.client.loads(body)[0][0]
        self.assertEqual(answer[3], "")
        self.assertNotEqual(answer[5], "1")
        for count in (1, 2, 700):
            with self.subTest(highscore_elements=count):
                _, _, body = self.hostile("Server.updateHighscore", "highscore_elements",
                                          "Hostile Base", "points", 0, count=count)
                self.assertEqual(len(xmlrpc.client.loads(body)[0][0]), count)
        self.server.set_modes({})
        self.assert_alive()

    def test_hostile_many_courses_default_is_100000_records(self):
        self.server.set_modes({"Server.getAvailableCourseFiles": "many_courses"})
        status, _, body = self.raw_call("Server.getAvailableCourseFiles", "0", "heightdiff", -1,
                                        timeout=120)
        self.assertEqual(status, 200)
        self.assertEqual(body.count(b"<value>"), 1 + 1 + 100000 * 22)  # array + status + records

    def test_hostile_ftp_transfers(self):
        _, login, password = self.call("Server.createFtpUser")
        f = self.ftp(login, password)
        f.storbinary("STOR snowtracks/small.trl", io.BytesIO(b"small"))
        f.quit()
        self.server.set_modes({"ftp.RETR": {"mode": "oversize"}})
        f = self.ftp(login, password)
        got = io.BytesIO()
        f.retrbinary("RETR snowtracks/small.trl", got.write)
        f.quit()
        self.assertEqual(len(got.getvalue()), MAX_FILE + 1)
        for command in ("RETR", "STOR"):
            with self.subTest(stall=command):
                self.server.set_modes({"ftp." + command: "stall"})
                f = self.ftp(login, password, timeout=2.0)
                with self.assertRaises((socket.timeout, TimeoutError)):
                    if command == "RETR":
                        f.retrbinary("RETR snowtracks/small.trl", lambda b: None)
                    else:
                        f.storbinary("STOR snowtracks/stalled.trl", io.BytesIO(b"x" * 1000))
                f.close()
        self.server.set_modes({})
        f = self.ftp(login, password)
        got = io.BytesIO()
        f.retrbinary("RETR snowtracks/small.trl", got.write)
        f.quit()
        self.assertEqual(got.getvalue(), b"small")
        self.assertFalse(os.path.exists(os.path.join(self.server.store, "ftp", "snowtracks",
                                                     "stalled.trl")))

    def test_a_damaged_mode_file_serves_normally(self):
        with open(self.server.mode_file, "w") as f:
            f.write("{not json")
        self.assert_alive()
        self.server.set_modes({"Server.isAlive": "no_such_mode"})
        self.assert_alive()


    # ---- advertising ----
    def ads_call(self, method, *params, identifier="ORBELLO-TEST"):
        return getattr(self.proxy(), method)(identifier, *params)

    def test_ads_connect_content_and_reports(self):
        ads = os.path.join(self.server.store, "ads")
        with open(os.path.join(ads, "flag.png"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\nstand-in")
        with open(os.path.join(ads, "content.json"), "w") as f:
            json.dump({"identifier": "ORBELLO-TEST", "content": [
                {"zone": 4, "media_code": 5121200, "id": 9001, "picture": "flag.png",
                 "MinSize": "1", "MaxSize": "0", "Deflection": "60", "MinTime": "2"},
                {"zone": 4, "media_code": 2041200, "id": 9002, "picture": "../requests.log"}]}, f)
        codes = [5121200, 2041200, 3041200, 4081200, 16010900, 1050100, 2040100, 2121200,
                 4080100, 16010900]
        self.assertEqual(self.ads_call("Ads.connect", 23, codes), ["0"])
        self.assertEqual(self.ads_call("Ads.connect", 23, codes, identifier="nobody"), ["-2"])
        self.assertEqual(self.ads_call("Ads.connect", 22, codes), ["-4"])
        answer = self.ads_call("Ads.getContent", 4, 5121200)
        self.assertEqual(answer[:2], ["0", "9001"])
        self.assertEqual(base64.b64decode(answer[2]), b"\x89PNG\r\n\x1a\nstand-in")
        self.assertEqual(answer[3:], ["1", "0", "60", "2"])
        self.assertEqual(self.ads_call("Ads.getContent", 4, 2041200), ["-8"])  # outside ads/
        self.assertEqual(self.ads_call("Ads.getContent", 1, 3041200), ["-8"])
        self.assertEqual(self.ads_call("Ads.reportImpressions", 2, 4, 52, "9001", 3, "1700000000",
                                       "Size=2&Deflection=0", 16, 54, "0", 1, "1700000005",
                                       "Size=100&Deflection=0"), ["0", "2"])
        self.assertEqual(self.ads_call("Ads.reportImpressions", 2, 4, 52), ["-4"])
        with open(os.path.join(ads, "impressions.jsonl")) as f:
            rows = [json.loads(line) for line in f]
        self.assertEqual([(r["zone"], r["cell_id"], r["duration"]) for r in rows[-2:]],
                         [(4, 52, 3), (16, 54, 1)])
        # The identifier is never written to the request log.
        with open(os.path.join(self.server.store, "requests.log")) as f:
            self.assertNotIn("ORBELLO-TEST", f.read())

    def test_ads_hostile_pictures(self):
        for kind, check in (("bad_signature", lambda p: not p.startswith(b"\x89PNG")),
                            ("huge_header", lambda p: p[16:24] == (10000).to_bytes(4, "big") * 2),
                            ("oversize", lambda p: len(p) > 5 * 1024 * 1024),
                            ("bad_property", lambda p: True)):
            self.server.set_modes({"Ads.getContent": {"mode": "ad_picture", "kind": kind}})
            answer = self.ads_call("Ads.getContent", 4, 5121200)
            self.assertEqual(answer[0], "0", kind)
            self.assertTrue(check(base64.b64decode(answer[2])), kind)
        self.assertEqual(answer[6], "soon")


class StopTest(unittest.TestCase):
    def test_sigterm_stops_the_server_and_leaves_no_process(self):
        tmp = tempfile.mkdtemp(prefix="qb_onlineserver_stop_")
        try:
            make_certs.make_all(os.path.join(tmp, "certs"))
            server = ServerProcess(os.path.join(tmp, "s"), os.path.join(tmp, "certs"))
            ports = json.loads(read_bytes(os.path.join(server.store, "ports.json")))
            self.assertEqual(ports["https_port"], server.https_port)
            self.assertEqual(server.stop(), 0)
            with self.assertRaises(ProcessLookupError):
                os.kill(server.pid, 0)
            for port in (server.https_port, server.ftp_port):
                with self.assertRaises(ConnectionRefusedError):
                    socket.create_connection(("127.0.0.1", port), timeout=2).close()
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
