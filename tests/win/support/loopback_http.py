#!/usr/bin/env python3
"""A loopback HTTP(S) server whose every answer is described by the request's query.

  status=N      status code (200)
  body=TEXT     the body, or gen=N for N bytes of the pattern that PatternBytes() makes
  length=N      Content-Length sent (the body's length); length=none sends none and closes
  delay=MS      wait before the headers
  stall=S       after the headers, wait S seconds and close without a body
  cut=N         send only the first N bytes of the body, then close
  trickle=MS    send the body in pieces of piece=N bytes (1), MS milliseconds apart; with
                then=N, the pieces after the first are N bytes
  redirect=URL  answer 302 (or status=N) with this Location
  hops=N        answer 302 (or status=N) with a Location of this same URL with hops=N-1; at 0
                the rest of the query answers; loop=1 instead answers with a Location of this
                very URL, for ever
  raw=TEXT      send these bytes alone, no status line or headers, and close
  endless=1     a status line, then header lines without end (until the client goes)
  type=T        the Content-Type (text/plain)
  encoding=E    Content-Encoding E; with E gzip the body is sent gzip-compressed
  chunked=1     the body in chunks of 4096 bytes; with cut=N the body stops after N bytes,
                which may lie inside a chunk
  etag=V        sends ETag V, and answers 304 without a body to an If-None-Match of V
  modified=V    sends Last-Modified V, and answers 304 to an If-Modified-Since of V

Every answer's bytes and every request are counted, except those of the paths below:
/counts answers "REQUESTS BYTES OPEN" so far (OPEN: the requests still being answered), for a test to see that nothing more comes after a
download was given up; /last-request answers the request line and header lines of the last
request counted, as they came.

The path /release-silent makes the silent port accept every connection from then on and
close it at once; /silent-accepted answers how many it has accepted from clients other
than the server's own.

Listens on 127.0.0.1 only: a plain port, a TLS port with a self-signed certificate made by
openssl at start, a port that was free a moment ago, so connecting to it is refused, a
silent port whose queue of connections is full, so connecting to it never completes, and a
tunnel port that acts as a proxy which answers every CONNECT with 200 and then closes, and a
late port, silent until /open-late, from when it answers as the plain port does (a connection
asked for before then completes at the client's next try, about a second after its first).
The plain port's number is also served on [::1] where that is free (HTTP6, else 0).
Writes "HTTP HTTPS CLOSED SILENT TUNNEL LATE HTTP6" ports into --port-file once listening, and the TLS port's
certificate beside it (--port-file with .cert.pem). Ends by itself after --lifetime
seconds; whoever starts it stops it by its process id.
"""
import argparse
import functools
import gzip
import os
import select
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlencode, urlsplit

PATTERN_LINE = b"*WorldTime pattern + 1 EU\r\n"

# No single wait of ours outlasts this, so a forgotten client never holds the server.
MAX_WAIT_S = 120


@functools.lru_cache(maxsize=4)   # made once: a benchmark then times the transfer, not this
def pattern_bytes(n):
    # A line the list accepts, then bytes that change from one 16384-byte chunk to the next,
    # so a chunk stored twice or out of order shows; the same formula lives in the tests.
    return (PATTERN_LINE + bytes(((i * 31) + (i // 16384) * 7 + (i // 251)) & 0xFF
                                 for i in range(len(PATTERN_LINE), n)))[:n]


counts_lock = threading.Lock()
counts = {"requests": 0, "bytes": 0, "open": 0}


def count(what, n):
    with counts_lock:
        counts[what] += n


class CountingWriter:
    """The handler's output, every byte counted as it goes out. Once the client has closed
    or shut its end, nothing more goes out: a write to a closed connection can still
    succeed once, before the client's reset arrives."""

    def __init__(self, raw, connection):
        self.raw = raw
        self.connection = connection

    def client_gone(self):
        if isinstance(self.connection, ssl.SSLSocket):
            return False
        readable, _, _ = select.select([self.connection], [], [], 0)
        if not readable:
            return False
        try:
            return self.connection.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def write(self, data):
        if self.client_gone():
            raise BrokenPipeError("the client has gone")
        written = self.raw.write(data)
        self.raw.flush()
        count("bytes", len(data))
        return written

    def flush(self):
        self.raw.flush()


CONTROL_PATHS = ("/release-silent", "/silent-accepted", "/counts", "/last-request", "/open-late")
last_request = [b""]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = urlsplit(self.path).path
        if path in CONTROL_PATHS:
            if path == "/release-silent":
                release_silent.set()
            if path == "/open-late":
                open_late.set()
            if path == "/counts":
                with counts_lock:
                    answer = ("%d %d %d" % (counts["requests"], counts["bytes"], counts["open"])).encode()
            elif path == "/last-request":
                answer = last_request[0]
            else:
                answer = str(silent_accepted[0]).encode()
            self.send_response_only(200)
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)
            return
        count("requests", 1)
        count("open", 1)
        last_request[0] = "".join([self.requestline + "\r\n"] + ["%s: %s\r\n" % kv for kv in self.headers.items()]).encode("latin-1")
        self.wfile = CountingWriter(self.wfile, self.connection)
        query = {k: v[0] for k, v in parse_qs(urlsplit(self.path).query, keep_blank_values=True, encoding="latin-1").items()}
        self.close_connection = True
        try:
            if "raw" in query:
                self.wfile.write(query["raw"].encode("latin-1"))
                return
            if "endless" in query:
                self.endless_headers()
                return
            self.answer(path, query)
        except OSError:
            pass  # the client gave up, as a bounded download does
        finally:
            self.wfile = self.wfile.raw
            count("open", -1)

    def endless_headers(self):
        self.wfile.write(b"HTTP/1.1 200 OK\r\n")
        deadline = time.monotonic() + MAX_WAIT_S
        line = 0
        while time.monotonic() <= deadline:
            self.wfile.write(b"".join(b"X-Filler-%d: %s\r\n" % (line + k, b"y" * 60) for k in range(100)))
            line += 100

    def redirect_target(self, path, query):
        if "loop" in query:
            return self.path
        if int(query.get("hops", "0")) > 0:
            rest = dict(query, hops=str(int(query["hops"]) - 1))
            return path + "?" + urlencode(rest, encoding="latin-1")
        return query.get("redirect")

    def unchanged(self, query):
        # The list as the client has it, by either validator it sent.
        return (("etag" in query and self.headers.get("If-None-Match") == query["etag"]) or
                ("modified" in query and self.headers.get("If-Modified-Since") == query["modified"]))

    def pause(self, seconds):
        # A wait that ends when the client goes, so that a connection counts as open only
        # while the client holds it.
        deadline = time.monotonic() + min(seconds, MAX_WAIT_S)
        while time.monotonic() < deadline:
            if self.wfile.client_gone():
                raise BrokenPipeError("the client has gone")
            time.sleep(min(0.05, max(0, deadline - time.monotonic())))

    def answer(self, path, query):
        if "delay" in query:
            self.pause(int(query["delay"]) / 1000.0)
        if self.unchanged(query):
            self.send_response_only(304)
            for name, key in (("ETag", "etag"), ("Last-Modified", "modified")):
                if key in query:
                    self.send_header(name, query[key])
            self.send_header("Connection", "close")
            self.end_headers()
            return
        if "gen" in query:
            body = pattern_bytes(int(query["gen"]))
        else:
            body = query.get("body", "").encode("latin-1")
        if query.get("hops") == "0":   # the hops' own status is done with
            query = {k: v for k, v in query.items() if k not in ("hops", "status")}
        location = self.redirect_target(path, query)
        status = int(query.get("status", "302" if location is not None else "200"))
        if query.get("encoding") == "gzip":
            body = gzip.compress(body)
        chunked = "chunked" in query
        self.send_response_only(status)
        if location is not None:
            self.send_header("Location", location)
        length = query.get("length", str(len(body)))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif length != "none":
            self.send_header("Content-Length", length)
        self.send_header("Content-Type", query.get("type", "text/plain"))
        if "encoding" in query:
            self.send_header("Content-Encoding", query["encoding"])
        for name, key in (("ETag", "etag"), ("Last-Modified", "modified")):
            if key in query:
                self.send_header(name, query[key])
        self.send_header("Connection", "close")
        self.end_headers()
        if "stall" in query:
            self.pause(float(query["stall"]))
            return
        if chunked:
            self.send_chunked(body, int(query.get("cut", len(body) + 1)))
            return
        if "cut" in query:
            body = body[: int(query["cut"])]
        if "trickle" in query:
            piece = int(query.get("piece", "1"))
            later = int(query.get("then", str(piece)))
            gap = int(query["trickle"]) / 1000.0
            deadline = time.monotonic() + MAX_WAIT_S
            at = 0
            while at < len(body) and time.monotonic() <= deadline:
                self.wfile.write(body[at : at + piece])
                self.wfile.flush()
                at += piece
                piece = later
                time.sleep(gap)
        else:
            self.wfile.write(body)

    def send_chunked(self, body, cut):
        # The chunks as framed; a cut ends the output within the framing after cut body bytes.
        at = 0
        while at < len(body):
            piece = body[at : at + 4096]
            if at + len(piece) > cut:
                self.wfile.write(b"%x\r\n" % len(piece) + piece[: cut - at])
                return
            self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            at += len(piece)
        if cut >= len(body):
            self.wfile.write(b"0\r\n\r\n")


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=DNS:127.0.0.1,IP:127.0.0.1", "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


release_silent = threading.Event()
silent_accepted = [0]


def accept_when_released(listener, own_ports):
    release_silent.wait()
    while True:
        connection, peer = listener.accept()
        if peer[1] not in own_ports:
            silent_accepted[0] += 1
        connection.close()


def full_queue():
    # Nobody accepts, and the one place in the queue is taken: the kernel drops every
    # further connection request unanswered, and the client waits for its own time-out.
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(2):
        filler = socket.socket()
        filler.setblocking(False)
        try:
            filler.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(filler)
    return listener, port, fillers


def silent_port():
    listener, port, fillers = full_queue()
    own_ports = {filler.getsockname()[1] for filler in fillers}
    threading.Thread(target=accept_when_released, args=(listener, own_ports), daemon=True).start()
    return port, [listener] + fillers


open_late = threading.Event()


def serve_when_opened(listener, own_ports, server):
    open_late.wait()
    while True:
        connection, peer = listener.accept()
        if peer[1] in own_ports:
            connection.close()
        else:
            server.process_request(connection, peer)


def late_port(server):
    listener, port, fillers = full_queue()
    own_ports = {filler.getsockname()[1] for filler in fillers}
    threading.Thread(target=serve_when_opened, args=(listener, own_ports, server), daemon=True).start()
    return port, [listener] + fillers


def closing_tunnels(listener):
    while True:
        connection, _ = listener.accept()
        try:
            connection.settimeout(10)
            asked = b""
            while b"\r\n\r\n" not in asked:
                piece = connection.recv(4096)
                if not piece:
                    break
                asked += piece
            connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        except OSError:
            pass
        connection.close()


def tunnel_port():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    threading.Thread(target=closing_tunnels, args=(listener,), daemon=True).start()
    return listener.getsockname()[1], listener


class ThreadingHTTPServer6(ThreadingHTTPServer):
    address_family = socket.AF_INET6


def plain_on_ipv6(port):
    # The plain port's number on [::1] too, for a client that connects there.
    try:
        server = ThreadingHTTPServer6(("::1", port), Handler)
    except OSError:
        return 0
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args()

    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    plain.daemon_threads = True
    secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure.daemon_threads = True
    with tempfile.TemporaryDirectory() as folder:
        cert, key = make_certificate(folder)
        # For a test that trusts it for a moment: the certificate alone, never the key.
        with open(cert) as source, open(args.port_file + ".cert.pem", "w") as copy:
            copy.write(source.read())
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()

    silent, held = silent_port()
    tunnel, tunnel_listener = tunnel_port()
    late, late_held = late_port(plain)
    http6 = plain_on_ipv6(plain.server_address[1])
    temp = args.port_file + ".new"
    with open(temp, "w") as f:
        f.write("%d %d %d %d %d %d %d\n" % (plain.server_address[1], secure.server_address[1], closed_port(), silent,
                                             tunnel, late, http6))
    os.replace(temp, args.port_file)
    time.sleep(args.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
