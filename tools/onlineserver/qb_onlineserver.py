#!/usr/bin/python3
"""Reference online service of the game, for tests and local play.

Serves the XML-RPC servlet over HTTPS ("/quelby/servlet/RpcServlet") and FTP over explicit TLS,
both bound to 127.0.0.1 only. Run it with Debian's interpreter (/usr/bin/python3), which sees
Debian's pyftpdlib and pyOpenSSL.

  /usr/bin/python3 qb_onlineserver.py --store DIR --cert server.pem --key server.key
      --session-key-file KEYFILE [--mode-file modes.json] [--https-port 0] [--ftp-port 0]
      [--version-file qbvf] [--request-log FILE] [--max-file BYTES]

Start and stop from a test: start it with ports 0 (the default), read the first line of its
standard output, one JSON object {"https_port": N, "ftp_port": M, "pid": P} (also written to
DIR/ports.json), and end it with SIGTERM to that pid; it then closes both servers and exits 0.
The mode file (see qbserver/modes.py) is re-read on every request; the request log (default
DIR/requests.log) gets one JSON line per request and per FTP command, secrets as "***".
make_certs.py writes the test CA and server certificates this program needs.
"""

import argparse
import json
import logging
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from qbserver import ftp, https  # noqa: E402
from qbserver.accounts import FtpAccounts  # noqa: E402
from qbserver.modes import ModeFile  # noqa: E402
from qbserver.reqlog import RequestLog  # noqa: E402
from qbserver.rpc import Service  # noqa: E402
from qbserver.store import Store, read_version_file, write_json  # noqa: E402

HOST = "127.0.0.1"
# The game's default cap for a course, track or replay file.
DEFAULT_MAX_FILE = 8 * 1024 * 1024


def parse_args(argv):
    p = argparse.ArgumentParser(description="Reference online service (HTTPS XML-RPC + FTPS).")
    p.add_argument("--store", required=True, help="folder of the service's data (created)")
    p.add_argument("--cert", required=True, help="server certificate chain (PEM)")
    p.add_argument("--key", required=True, help="server private key (PEM)")
    p.add_argument("--session-key-file", required=True,
                   help="file whose first line is the session key the clients must send")
    p.add_argument("--mode-file", default="", help="hostile-mode table (JSON), re-read per request")
    p.add_argument("--https-port", type=int, default=0, help="0: an ephemeral port")
    p.add_argument("--ftp-port", type=int, default=0, help="0: an ephemeral port")
    p.add_argument("--version-file", default="",
                   help="the game's version file; its value is the client version unless the "
                        "store's config.json sets client_version")
    p.add_argument("--request-log", default="", help="default: STORE/requests.log")
    p.add_argument("--max-file", type=int, default=DEFAULT_MAX_FILE,
                   help="largest course file or FTP upload accepted, in bytes")
    return p.parse_args(argv)


def read_session_key(path):
    with open(path, "r", encoding="utf-8") as f:
        key = f.readline().strip()
    if not key:
        raise SystemExit("onlineserver: the session key file is empty")
    return key


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)

    version = read_version_file(args.version_file) if args.version_file else 0
    store = Store(args.store, default_client_version=version)
    request_log = RequestLog(args.request_log or store.path("requests.log"))
    modes = ModeFile(args.mode_file)
    accounts = FtpAccounts()
    service = Service(store, accounts, read_session_key(args.session_key_file), args.max_file)
    stop = threading.Event()

    tls = https.make_tls_context(args.cert, args.key)
    rpc_server = https.start((HOST, args.https_port), tls, service, modes, request_log, stop)
    ftp_server = ftp.make_server((HOST, args.ftp_port), args.cert, args.key, accounts, store,
                                 modes, request_log, args.max_file)

    ports = {"https_port": rpc_server.server_address[1], "ftp_port": ftp_server.address[1],
             "pid": os.getpid()}
    write_json(store.path("ports.json"), ports)

    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    print(json.dumps(ports), flush=True)

    # The FTP server's event loop runs on this thread, one poll at a time, so that a stop
    # request ends it between two polls rather than from another thread.
    while not stop.is_set():
        ftp_server.serve_forever(timeout=0.2, blocking=False, handle_exit=False)
    rpc_server.shutdown()
    rpc_server.server_close()
    ftp_server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
