"""Per-action FTP logins: "Server.createFtpUser" issues a random login and password that stay
valid until "Server.deleteFtpUser" is called with them, or until they expire."""

import hmac
import secrets
import threading
import time

# A login left behind by a client that never deleted it stops working after this long.
LOGIN_LIFETIME_SECONDS = 10 * 60


class FtpAccounts:
    def __init__(self, lifetime=LOGIN_LIFETIME_SECONDS):
        self.lifetime = lifetime
        self._lock = threading.Lock()
        self._accounts = {}  # login -> (password, expiry on the monotonic clock)

    def create(self):
        login = "qb" + secrets.token_hex(6)
        password = secrets.token_urlsafe(18)
        with self._lock:
            self._accounts[login] = (password, time.monotonic() + self.lifetime)
        return login, password

    def delete(self, login, password):
        """True when the pair was valid and is now gone."""
        with self._lock:
            if self._valid_locked(login, password):
                del self._accounts[login]
                return True
            return False

    def is_valid(self, login, password):
        with self._lock:
            return self._valid_locked(login, password)

    def exists(self, login):
        with self._lock:
            return self._live_locked(login) is not None

    def _live_locked(self, login):
        entry = self._accounts.get(login)
        if entry is None:
            return None
        if time.monotonic() >= entry[1]:
            del self._accounts[login]
            return None
        return entry

    def _valid_locked(self, login, password):
        if not isinstance(login, str) or not isinstance(password, str):
            return False
        entry = self._live_locked(login)
        return entry is not None and hmac.compare_digest(entry[0].encode(), password.encode())
