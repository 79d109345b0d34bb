#!/usr/bin/python3
"""Writes test certificates with the openssl program into a folder:

  ca.pem, ca.key               a test CA (for the client's CA file)
  server.pem, server.key       a server certificate for IP 127.0.0.1 and DNS "localhost", signed
                               by the test CA
  other_ca.pem, other_ca.key   a second, unrelated CA
  other_server.pem, .key       a certificate for the same names signed by the second CA (the
                               wrong-certificate case)
  wrong_host.pem, .key         a certificate for DNS "elsewhere.invalid" only, signed by the test CA
                               (the wrong-host-name case)

  /usr/bin/python3 make_certs.py FOLDER [--days N]

Nothing here is secret beyond the test: keys are made fresh for every folder and never kept in
the repository. Existing files are kept, so a local store keeps its CA between runs.
"""

import argparse
import os
import subprocess
import sys
import tempfile

LOCAL_NAMES = "IP:127.0.0.1,DNS:localhost"


def _openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def make_ca(folder, name, subject, days):
    cert, key = os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key")
    if not (os.path.exists(cert) and os.path.exists(key)):
        _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-keyout", key, "-out", cert, "-days", str(days), "-subj", subject,
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return cert, key


def make_server(folder, name, ca, alt_names, days):
    cert, key = os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key")
    if os.path.exists(cert) and os.path.exists(key):
        return cert, key
    with tempfile.TemporaryDirectory(dir=folder) as work:
        csr, ext = os.path.join(work, "req.csr"), os.path.join(work, "ext.cnf")
        with open(ext, "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=critical,digitalSignature,keyEncipherment\n"
                    "extendedKeyUsage=serverAuth\n" % alt_names)
        _openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", key, "-out", csr, "-subj", "/CN=" + name)
        _openssl("x509", "-req", "-in", csr, "-CA", ca[0], "-CAkey", ca[1], "-set_serial",
                 str(int.from_bytes(os.urandom(8), "big")), "-out", cert, "-days", str(days),
                 "-extfile", ext)
    return cert, key


def make_all(folder, days=30):
    os.makedirs(folder, exist_ok=True)
    ca = make_ca(folder, "ca", "/CN=Quelby Test CA", days)
    make_server(folder, "server", ca, LOCAL_NAMES, days)
    make_server(folder, "wrong_host", ca, "DNS:elsewhere.invalid", days)
    other = make_ca(folder, "other_ca", "/CN=Unrelated Test CA", days)
    make_server(folder, "other_server", other, LOCAL_NAMES, days)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("folder")
    p.add_argument("--days", type=int, default=30)
    args = p.parse_args()
    try:
        make_all(args.folder, args.days)
    except subprocess.CalledProcessError as err:
        sys.stderr.write("make_certs: openssl failed: %s\n" % err.stderr.decode(errors="replace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
