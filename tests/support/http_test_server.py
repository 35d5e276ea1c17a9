#!/usr/bin/env python3
"""A loopback HTTP server, and proxy, for the HTTP connection's tests: a Linux program, so that
the Windows tests reach it from Wine as the Linux tests do. Its first line is
"listening on http://127.0.0.1:PORT", or "cannot listen: WHY". --port 80 listens there (for a
proxy named without a port); --tls speaks https with a certificate it makes, for another name
and signed by itself: one that only a client that accepts any certificate takes."""
import argparse
import http.server
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time


def numbered(size):
    """The probe's Numbered(): "0,1,2,..." cut at `size`, so that pieces out of order show."""
    parts, length, i = [], 0, 0
    while length < size:
        text = f"{i},"
        parts.append(text)
        length += len(text)
        i += 1
    return "".join(parts)[:size].encode()


ANSWER = numbered(3 << 20)
FILE = numbered(2 << 20)
last_request = {"text": b""}
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def remember(self, body=b""):
        lines = [f"{self.command} {self.path}"]
        lines += [f"{name}: {value}" for name, value in self.headers.items()]
        lines.append(f"body {len(body)} {body[:40]!r}")
        with lock:
            last_request["text"] = "\n".join(lines).encode()

    def answer(self, status, body=b"", headers=(), reason=None):
        self.send_response(status, reason)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        # In pieces, as a server writes a large answer.
        for start in range(0, len(body), 64 * 1024):
            self.wfile.write(body[start:start + 64 * 1024])
            self.wfile.flush()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.remember(body)
        if self.path == "/soap":
            self.answer(200, ANSWER, [("Content-Type", "text/xml")])
        else:
            self.answer(404, b"no such action")

    def do_GET(self):
        if self.path != "/last":
            self.remember()
        path = self.path
        if path.startswith("http://"):  # asked as a proxy
            if "auth" in path and "Proxy-Authorization" not in self.headers:
                self.answer(407, b"", [("Proxy-Authenticate", 'Basic realm="xamu"')])
                return
            text = f"proxied {path} {self.headers.get('Proxy-Authorization', '-')}"
            self.answer(200, text.encode())
        elif path.startswith("/status/"):
            status = int(path[len("/status/"):])
            self.answer(status, f"why {status}".encode())
        elif path == "/silent":
            time.sleep(6)
            self.answer(200, b"late")
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for _ in range(16):
                time.sleep(0.2)
                self.wfile.write(b"64\r\n" + b"x" * 100 + b"\r\n")
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/file":
            self.answer(200, FILE, [("Content-Type", "application/octet-stream")])
        elif path == "/port":
            self.answer(200, str(self.client_address[1]).encode())
        elif path == "/last":
            with lock:
                self.answer(200, last_request["text"])
        elif path == "/auth":
            given = self.headers.get("Authorization")
            if given is None:
                self.answer(401, b"", [("WWW-Authenticate", 'Basic realm="xamu"')])
            else:
                self.answer(200, given.encode())
        elif path == "/short":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif path == "/drop":  # the connection closed without a byte of answer
            self.close_connection = True
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif path == "/redirect":
            self.answer(302, b"moved", [("Location", "/status/200")])
        else:
            self.answer(404, b"not here")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up in the middle is what some tests do


def untrusted_context(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=xamu.invalid", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", action="store_true")
    arguments = parser.parse_args()
    try:
        server = Server(("127.0.0.1", arguments.port), Handler)
    except OSError as e:
        print(f"cannot listen: {e}", flush=True)
        return 1
    scheme = "http"
    if arguments.tls:
        with tempfile.TemporaryDirectory() as folder:
            server.socket = untrusted_context(folder).wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print(f"listening on {scheme}://127.0.0.1:{server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
