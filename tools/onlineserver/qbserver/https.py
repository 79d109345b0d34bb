"""The XML-RPC servlet over HTTPS: POST "/quelby/servlet/RpcServlet", one request per
connection, each on its own thread. The TLS handshake runs on that thread too, so a client
that connects and stays silent holds only its own thread."""

import socket
import ssl
import threading
import xmlrpc.client
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from .reqlog import REDACTED, describe

SERVLET_PATH = "/quelby/servlet/RpcServlet"
# Largest request body accepted (an 8 MiB course file is about 11 MiB in base64).
MAX_REQUEST_BYTES = 32 * 1024 * 1024
# How long a connection may take for its handshake and its request.
IO_TIMEOUT_SECONDS = 30
# How long a stalled or dripping answer may hold its thread at most.
MAX_HOSTILE_SECONDS = 600
# Sizes of the hostile bodies.
BIG_BODY_BYTES = 17 * 1024 * 1024
DEEP_NESTING = 200000
# Parameters written as "***" in the request log: (method, index) pairs after key and tag.
SECRET_PARAMS = {("Server.deleteFtpUser", 3)}


def response_body(result):
    return xmlrpc.client.dumps((result,), methodresponse=True, allow_none=False).encode("utf-8")


def fault_body(fault):
    return xmlrpc.client.dumps(fault, methodresponse=True).encode("utf-8")


def _wrap(inner):
    return (b"<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n" + inner +
            b"\n</param>\n</params>\n</methodResponse>\n")


def hostile_body(mode, mode_params, answer):
    """The body a transport-level hostile mode sends instead of the normal answer, or None."""
    if mode == "answer":
        return response_body([str(t) for t in mode_params.get("texts", [])])
    if mode == "no_method_response":
        return b"<?xml version=\"1.0\"?>\r\n<html><body>Service Unavailable</body></html>\r\n"
    if mode == "non_array":
        return response_body(answer[0] if answer else "1")
    if mode == "integer_element":
        values = list(answer) or ["1"]
        try:
            values[0] = int(values[0])
        except (TypeError, ValueError):
            values[0] = 1
        return response_body(values)
    if mode == "big_body":
        size = int(mode_params.get("size", BIG_BODY_BYTES))
        return _wrap(b"<value><array><data><value><string>" + b"A" * size +
                     b"</string></value></data></array></value>")
    if mode == "deep_nesting":
        depth = int(mode_params.get("depth", DEEP_NESTING))
        return _wrap(b"<value><array><data>" * depth + b"<value>1</value>" +
                     b"</data></array></value>" * depth)
    return None


class RpcServer(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, address, tls_context, service, modes, request_log, stop_event):
        self.tls_context = tls_context
        self.service = service
        self.modes = modes
        self.request_log = request_log
        self.stop_event = stop_event
        super().__init__(address, RpcHandler)

    def finish_request(self, request, client_address):
        request.settimeout(IO_TIMEOUT_SECONDS)
        try:
            tls = self.tls_context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as err:
            self.request_log.write({"kind": "tls", "error": str(err)[:200]})
            return
        try:
            RpcHandler(tls, client_address, self)
        finally:
            try:
                tls.close()
            except OSError:
                pass

    def handle_error(self, request, client_address):
        pass  # a client that went away mid-answer is not the service's fault


class RpcHandler(BaseHTTPRequestHandler):
    server_version = "QuelbyReference/1"
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass  # the request log replaces the per-request stderr line

    def do_POST(self):
        entry = {"kind": "rpc", "path": self.path,
                 "headers": [[k, v] for k, v in self.headers.items()]}
        if self.path != SERVLET_PATH:
            return self._plain(404, b"not found", entry)
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            return self._plain(411, b"length required", entry)
        if length < 0 or length > MAX_REQUEST_BYTES:
            return self._plain(413, b"request too large", entry)
        body = self.rfile.read(length)
        try:
            params, method = xmlrpc.client.loads(body)
        except Exception as err:  # any malformed request gets a fault, never a crash
            entry["error"] = "unparsable request: %s" % str(err)[:200]
            return self._send(200, fault_body(xmlrpc.client.Fault(-32700, "parse error")), entry)
        entry["method"] = method
        entry["params"] = self._logged_params(method, params)
        mode, mode_params = self.server.modes.rpc_mode(method)
        if mode:
            entry["mode"] = mode
        if mode == "fault":
            return self._send(200, fault_body(xmlrpc.client.Fault(4, "hostile fault")), entry)
        try:
            answer = self.server.service.call(method, params, mode, mode_params)
        except xmlrpc.client.Fault as fault:
            entry["fault"] = fault.faultString
            return self._send(200, fault_body(fault), entry)
        body = hostile_body(mode, mode_params, answer) or response_body(answer)
        if mode == "stall":
            entry["status"] = None
            self.server.request_log.write(entry)
            self.server.stop_event.wait(MAX_HOSTILE_SECONDS)
            self.close_connection = True
            return
        status = 500 if mode == "http_500" else 200
        self._send(status, body, entry, drip=(mode == "drip"))

    def do_GET(self):
        self._plain(405, b"POST only", {"kind": "rpc", "path": self.path,
                                         "headers": [[k, v] for k, v in self.headers.items()]})

    @staticmethod
    def _logged_params(method, params):
        logged = []
        for i, value in enumerate(params):
            if i == 0 or (method, i) in SECRET_PARAMS:
                logged.append([describe(value)[0], REDACTED])
            else:
                logged.append(describe(value))
        return logged

    def _plain(self, status, text, entry):
        self._send(status, text, entry, content_type="text/plain")

    def _send(self, status, body, entry, drip=False, content_type="text/xml"):
        entry["status"] = status
        self.server.request_log.write(entry)
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not drip:
                self.wfile.write(body)
                return
            self.wfile.flush()
            for i in range(min(len(body), MAX_HOSTILE_SECONDS)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                if self.server.stop_event.wait(1.0):
                    break
        except (OSError, socket.timeout):
            pass  # the client hung up; nothing to repair


def make_tls_context(cert_file, key_file):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert_file, key_file)
    return context


def start(address, tls_context, service, modes, request_log, stop_event):
    """Binds and serves on a daemon thread; returns the server (server_address holds the port)."""
    server = RpcServer(address, tls_context, service, modes, request_log, stop_event)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2},
                              name="https", daemon=True)
    thread.start()
    return server
