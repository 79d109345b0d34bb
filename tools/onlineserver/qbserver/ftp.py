"""FTP over explicit TLS: control and data channels must both be protected, logins are the
per-action ones of FtpAccounts (no anonymous access), every login reads the whole FTP root and
writes only files directly inside "snowtracks/". Uploads land under a temporary name and are
renamed when complete, so a broken upload never replaces a good file."""

import errno
import logging
import os
import secrets
import sys

from pyftpdlib.authorizers import AuthenticationFailed
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

from .names import is_safe_name
from .reqlog import REDACTED

WRITABLE_FOLDER = "snowtracks"
READ_PERMS = "elr"
WRITE_PERMS = "w"
# Longest wait for a command on an idle control connection, and for progress on a transfer.
CONTROL_TIMEOUT_SECONDS = 120
DATA_TIMEOUT_SECONDS = 60
# Default size of the oversize hostile file: the game's default file cap plus one byte.
DEFAULT_OVERSIZE = 8 * 1024 * 1024 + 1
UPLOAD_PREFIX = ".upload-"


class AccountAuthorizer:
    """pyftpdlib's authorizer interface over the service's per-action logins."""

    def __init__(self, accounts, root):
        self.accounts = accounts
        self.root = os.path.realpath(root)
        self.writable = os.path.join(self.root, WRITABLE_FOLDER)

    def validate_authentication(self, username, password, handler):
        if not self.accounts.is_valid(username, password):
            raise AuthenticationFailed("Authentication failed.")

    def get_home_dir(self, username):
        return self.root

    def impersonate_user(self, username, password):
        pass

    def terminate_impersonation(self, username):
        pass

    def has_user(self, username):
        return self.accounts.exists(username)

    def has_perm(self, username, perm, path=None):
        if perm in READ_PERMS:
            return True
        if perm not in WRITE_PERMS or path is None:
            return False
        real = os.path.realpath(path)
        return os.path.dirname(real) == self.writable

    def get_perms(self, username):
        return READ_PERMS + WRITE_PERMS

    def get_msg_login(self, username):
        return "Login successful."

    def get_msg_quit(self, username):
        return "Goodbye."


class UploadTooLarge(OSError):
    def __init__(self):
        super().__init__(errno.EFBIG, "File too large")


class CappedFile:
    """A file being uploaded that refuses to grow past the service's file limit."""

    def __init__(self, f, limit):
        self._f = f
        self._left = limit

    name = property(lambda self: self._f.name)
    closed = property(lambda self: self._f.closed)

    def close(self):
        self._f.close()

    def write(self, data):
        if len(data) > self._left:
            raise UploadTooLarge()
        self._left -= len(data)
        return self._f.write(data)


class DataHandler(TLS_DTPHandler):
    """The data channel. The library's handler closes a TLS data connection that the client
    opens before it sends RETR or STOR (curl does so after EPSV): the half-set-up channel reads
    as "neither sending nor receiving", i.e. dead. While the handshake is pending it is alive."""

    timeout = DATA_TIMEOUT_SECONDS

    def readable(self):
        if self._ssl_accepting:
            return True
        if getattr(self.cmd_channel, "qb_stalled", False):
            return False  # a stalled upload: the data stays unread
        return super().readable()

    def enable_receiving(self, type, cmd):
        self.file_obj = CappedFile(self.file_obj, self.cmd_channel.max_upload)
        super().enable_receiving(type, cmd)

    def handle_error(self):
        err = sys.exc_info()[1]
        if isinstance(err, UploadTooLarge) or (err is not None and err.args
                                               and isinstance(err.args[0], UploadTooLarge)):
            self._resp = ("552 The file is larger than the service accepts.", logging.debug)
            self.close()  # unfinished: the partial upload is removed
            return
        super().handle_error()

    def handle_close(self):
        if not self.receive and not self._initialized:
            # The client gave up on a channel that never carried a transfer (its command was
            # refused): no "226" is owed, and one would put the client's replies out of step.
            self.close()
            return
        super().handle_close()

    def close(self):
        uploads = getattr(self.cmd_channel, "qb_uploads", None)
        if not self._closed and self.receive and self.file_obj is not None and uploads:
            temp = self.file_obj.name
            final = uploads.pop(temp, None)
            if final is not None:
                # Renamed before the library answers 226, so a client that reads the file
                # right after the answer finds it complete.
                self.file_obj.close()
                try:
                    if self.transfer_finished:
                        os.replace(temp, final)
                    else:
                        os.unlink(temp)
                except OSError:
                    pass
        super().close()


class ControlHandler(TLS_FTPHandler):
    tls_control_required = True
    tls_data_required = True
    dtp_handler = DataHandler
    timeout = CONTROL_TIMEOUT_SECONDS
    banner = "Quelby reference FTP service ready."
    permit_foreign_addresses = False
    # Set by make_server.
    request_log = None
    modes = None
    store = None
    max_upload = 0

    def __init__(self, conn, server, ioloop=None):
        self.qb_uploads = {}
        self.qb_pending = None
        self.qb_stalled = False
        super().__init__(conn, server, ioloop)

    # ---- the request log ----
    def pre_process_command(self, line, cmd, arg):
        logged = REDACTED if cmd == "PASS" else arg
        self.qb_pending = {"kind": "ftp", "command": cmd, "arg": logged,
                           "tls": self._ssl_established, "user": self.username or None}
        super().pre_process_command(line, cmd, arg)

    def respond(self, resp, logfun=logging.debug):
        if self.qb_pending is not None:
            entry, self.qb_pending = self.qb_pending, None
            try:
                entry["code"] = int(resp[:3])
            except ValueError:
                entry["code"] = None
            self.request_log.write(entry)
        super().respond(resp, logfun)

    def _mark(self, mode):
        if self.qb_pending is not None:
            self.qb_pending["mode"] = mode

    def _log_now(self):
        if self.qb_pending is not None:
            entry, self.qb_pending = self.qb_pending, None
            entry["code"] = None
            self.request_log.write(entry)

    # ---- transfers ----
    def ftp_RETR(self, file):
        mode, params = self.modes.ftp_mode("RETR")
        if mode == "stall":
            self._mark("stall")
            self._log_now()
            return None  # no answer, no data: the client's own time limits end it
        if mode == "oversize":
            self._mark("oversize")
            file = self._oversize_file(int(params.get("size", DEFAULT_OVERSIZE)))
        return super().ftp_RETR(file)

    def ftp_STOR(self, file, mode="w"):
        hostile, _ = self.modes.ftp_mode("STOR")
        if hostile == "stall":
            self._mark("stall")
            self.qb_stalled = True
            self.respond("150 File status okay. About to open data connection.")
            return None  # the data is never read and the transfer never confirmed
        name = os.path.basename(file)
        if mode != "w" or not is_safe_name(name):
            self.respond("553 File name not allowed.")
            return None
        temp = os.path.join(os.path.dirname(file), UPLOAD_PREFIX + secrets.token_hex(8))
        self.qb_uploads[temp] = file
        result = super().ftp_STOR(temp, mode)
        if result is None:
            self.qb_uploads.pop(temp, None)
        return result

    def ftp_APPE(self, file):
        self.respond("550 Appending is not allowed.")

    def ftp_STOU(self, line):
        self.respond("550 Unique names are not offered.")

    def _oversize_file(self, size):
        path = self.store.path("tmp", "oversize-%d.bin" % size)
        if not os.path.exists(path) or os.path.getsize(path) != size:
            with open(path, "wb") as f:
                f.truncate(size)
        return path


def make_server(address, cert_file, key_file, accounts, store, modes, request_log, max_upload):
    """An FTP server bound to address (not yet serving); uploads above max_upload bytes are
    refused."""
    handler = type("BoundControlHandler", (ControlHandler,), {})
    handler.certfile = cert_file
    handler.keyfile = key_file
    handler.ssl_context = None
    handler.authorizer = AccountAuthorizer(accounts, store.ftp_root)
    handler.request_log = request_log
    handler.modes = modes
    handler.store = store
    handler.max_upload = max_upload
    handler.passive_ports = None
    server = FTPServer(address, handler)
    server.max_cons = 64
    server.max_cons_per_ip = 0
    return server
