#!/usr/bin/env python3
"""Stand-in for the account and device services, for tests and the demo.

Python 3 standard library only. The host names, paths, parameter and header names
are read from the library's own sdk/account/requests/service_texts.h, so both sides speak
the same contract.

Commands
  standin.py start --dir DIR   make the test authority and certificates in DIR (once),
                               start the control server detached (own session, output
                               to DIR/control.log), wait until it answers, exit 0.
                               DIR/control.port holds its port, DIR/control.pid its PID.
  standin.py stop --dir DIR    stop the control server of DIR by its PID file.
  standin.py control --dir DIR run the control server in the foreground.
  standin.py serve --dir DIR [--port N] [--tls] [--behaviour JSON]
                               run one service instance in the foreground (demo);
                               prints its base address on the first line.

Files in DIR: ca.pem/ca.der (the test authority a test prefix trusts), server.pem/
server.key (certificate for "localhost", DNS SAN), and other-ca.* / other-server.*
(a second authority nobody trusts, for the refused-certificate case).

Control API (HTTP/1.1 on 127.0.0.1:<control.port>, JSON in and out)
  GET  /_health                  {"ok": true}
  POST /_spawn                   body: a behaviour (below), may be empty. Starts a
                                 fresh instance on a new loopback port and answers
                                 {"id": N, "port": P, "tls": bool, "base": "http://127.0.0.1:P"
                                 or "https://localhost:P", "hostport": "127.0.0.1:P" or
                                 "localhost:P"}
  GET  /_closed_port             {"port": P}, a loopback port nothing listens on
  GET  /_instances/N/stats       the counters below
  POST /_instances/N/reset       clears the counters
  POST /_instances/N/behaviour   replaces the behaviour (body: a behaviour)
  POST /_instances/N/tokens      issues an access token the instance accepts:
                                 {"access_token": "..."}
  POST /_instances/N/stop        stops the instance and frees its port

Behaviour (every member optional)
  "tls": false | true | "untrusted"  HTTPS with the test authority's certificate, or
                                 with the one of the untrusted authority
  "secret": ""                   key of the device requests' signature
  "accept_any_token": false      token check and profile accept tokens not issued here
  "token", "profile", "device", "session": {...}
                                 members merged into those answers (device and session
                                 into "data")
  "cookies": ["tavorn_sid=<random>; Path=/; HttpOnly"]
                                 Set-Cookie lines of every answer ([] for none)
  "login_auto": false            the login page navigates to the end-of-login address
                                 at once instead of waiting for its button
  "login_error": ""              the login page ends with this "error" value, no token
  "login_redirect": false        the login page answers with a 302 to the end-of-login
                                 address, as a page's server-side redirect would (a
                                 browser that runs no script still ends the login)
  "rules": [rule, ...]           checked in order before the normal answer; the first
                                 rule that matches and still has uses applies
Rule
  "path": "v1/token/check" | "*"  (no leading "/"), "method": "GET" (optional),
  "times": N (uses, default unlimited), then what to do, in this order:
  "delay_ms": N                  wait first (at most 120000)
  "drop": "close" | "reset"      close the connection without an answer (true = close)
  "redirects": N, "redirect_status": 302
                                 a chain of N redirects through /_hop/<k>/<path> that
                                 ends at the normal answer of the path; the first
                                 request counts under its path, the N after it
                                 under "_hop"
  "redirect_to": URL             one redirect to that address
  "status": N, "body": "text" | "json": {...}, "headers": {...}
                                 answer with these instead; a rule with only a delay
                                 goes on to the normal answer
  "body_bytes": N, "unsized": true, "gzip": true
                                 with "status" and "headers": a JSON object of exactly
                                 N bytes (at least 10) instead of "body"; "unsized"
                                 sends it without Content-Length, ended by closing
                                 the connection; "gzip" sends it compressed when the
                                 request accepts gzip
  "echo": true                   in "body", "redirect_to" and header values, each
                                 "{name}" becomes the request's first query or form
                                 value of that name
Counters (GET /_instances/N/stats)
  {"total": n, "connections": n, "counts": {"<path>": n, "_hop": n, ...},
   "signature_failures": n, "requests": [{"method", "path", "target" (as sent),
   "query": {k: [v]},
   "headers": {lower-case name: value}, "body", "cookies": {name: value},
   "signature_ok": bool | null, "canonical": bool (JSON bodies)}, ...]}
   (requests: the last 500)

Device requests (register, refresh) are refused with 401 unless the signature header
holds the prefix and the hex HMAC-SHA256 of the exact body, keyed with "secret".
Every JSON body is also rebuilt from its value by the library's text rules (top-level
keys sorted, nested objects in their own order, the escapes table, the number forms);
a request's "canonical" tells whether the body was exactly that.
"""

import argparse
import decimal
import gzip
import hashlib
import hmac
import http.server
import json
import math
import os
import re
import secrets
import signal
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
TEXTS_HEADER = os.path.join(HERE, "..", "..", "sdk", "account", "requests", "service_texts.h")


def load_texts(path=TEXTS_HEADER):
    """The service contract's fixed texts, keyed by their C++ names."""
    pattern = re.compile(r'inline constexpr std::string_view (k\w+) = "((?:[^"\\]|\\.)*)";')
    texts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = pattern.search(line)
            if m:
                texts[m.group(1)] = m.group(2).encode().decode("unicode_escape")
    return texts


T = load_texts()
DEVICE_PATHS = (T["kDeviceRegisterPath"], T["kDeviceRefreshPath"])
MAX_DELAY_MS = 120000
MAX_KEPT_REQUESTS = 500


# ---------------------------------------------------------------------------
# The library's JSON text rules, used to rebuild a signed body.

def _json_string(s):
    out = ['"']
    for ch in s:
        c = ord(ch)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif ch in "\b\t\n\f\r":
            out.append({"\b": "\\b", "\t": "\\t", "\n": "\\n", "\f": "\\f", "\r": "\\r"}[ch])
        elif c < 0x20:
            out.append("\\u%04x" % c)
        elif ch in "<>&" or c in (0x2028, 0x2029):
            out.append("\\u%04x" % c)
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def _json_float(x):
    """Shortest round-trip digits; exponent form below 1e-6 and from 1e21 on."""
    if not math.isfinite(x):
        raise ValueError("non-finite number")
    if x == 0:
        return "-0" if math.copysign(1, x) < 0 else "0"
    sign, digit_tuple, exp = decimal.Decimal(repr(x)).as_tuple()
    all_digits = "".join(map(str, digit_tuple))
    digits = all_digits.rstrip("0")
    exp += len(all_digits) - len(digits)
    # value = digits * 10**exp; point position counted from the left of digits
    point = len(digits) + exp
    lead = "-" if sign else ""
    a = abs(x)
    if a < 1e-6 or a >= 1e21:
        mant = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
        e = point - 1
        return lead + mant + ("e-%d" % -e if e < 0 else "e+%d" % e)
    if point <= 0:
        return lead + "0." + "0" * -point + digits
    if point >= len(digits):
        return lead + digits + "0" * (point - len(digits))
    return lead + digits[:point] + "." + digits[point:]


def canonical_json(value, sort=True):
    """Writes value as the library does. Top-level maps are sorted; nested objects
    keep the order they arrived in (records keep their field order)."""
    if value is None:
        return "null"
    if value is True:
        return "true"
    if value is False:
        return "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return _json_float(value)
    if isinstance(value, str):
        return _json_string(value)
    if isinstance(value, list):
        return "[" + ",".join(canonical_json(v, False) for v in value) + "]"
    if isinstance(value, dict):
        items = sorted(value.items()) if sort else list(value.items())
        return "{" + ",".join(_json_string(k) + ":" + canonical_json(v, False) for k, v in items) + "}"
    raise TypeError(type(value))


def is_canonical(text):
    """Whether the body is exactly what the library's JSON rules make of its value."""
    try:
        return canonical_json(json.loads(text)) == text
    except (ValueError, TypeError):
        return False


def signature_of(secret, body):
    """Hex HMAC-SHA256 of the body's bytes (text is taken as UTF-8)."""
    if isinstance(body, str):
        body = body.encode()
    return hmac.new(secret.encode(), body, hashlib.sha256).hexdigest()


# ---------------------------------------------------------------------------
# Certificates, made once per folder with the openssl command-line tool.

def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_authority(folder, prefix, name):
    ca_key, ca_pem = prefix + "ca.key", prefix + "ca.pem"
    srv_key, srv_csr, srv_pem = prefix + "server.key", prefix + "server.csr", prefix + "server.pem"
    ext = prefix + "server.ext"
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_pem,
             "-days", "30", "-subj", "/CN=" + name,
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    _openssl("x509", "-in", ca_pem, "-outform", "DER", "-out", prefix + "ca.der", cwd=folder)
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", srv_key, "-out", srv_csr,
             "-subj", "/CN=localhost", cwd=folder)
    with open(os.path.join(folder, ext), "w") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=DNS:localhost\n")
    _openssl("x509", "-req", "-in", srv_csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
             "-out", srv_pem, "-days", "29", "-sha256", "-extfile", ext, cwd=folder)


def ensure_certificates(folder):
    pem = os.path.join(folder, "server.pem")
    fresh = os.path.exists(pem) and time.time() - os.path.getmtime(pem) < 20 * 86400
    if fresh and os.path.exists(os.path.join(folder, "other-server.pem")):
        return
    make_authority(folder, "", "Tavorn Test Authority")
    make_authority(folder, "other-", "Untrusted Test Authority")


# ---------------------------------------------------------------------------
# One service instance.

def _now():
    return int(time.time())


class Instance:
    def __init__(self, ident, behaviour, cert_dir):
        self.id = ident
        self.lock = threading.Lock()
        self.cert_dir = cert_dir
        self.tokens = {}
        self.devices = set()
        self.session_cookie = "tavorn_sid=" + secrets.token_hex(8) + "; Path=/; HttpOnly"
        self.set_behaviour(behaviour)
        self.reset()
        tls = self.behaviour.get("tls", False)
        self.tls = bool(tls)
        ctx = None
        if tls:
            prefix = "other-" if tls == "untrusted" else ""
            ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            ctx.load_cert_chain(os.path.join(cert_dir, prefix + "server.pem"),
                                os.path.join(cert_dir, prefix + "server.key"))
        self.server = ServiceServer(("127.0.0.1", 0), self, ctx)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def base(self):
        return ("https://localhost:%d" if self.tls else "http://127.0.0.1:%d") % self.port

    @property
    def hostport(self):
        return ("localhost:%d" if self.tls else "127.0.0.1:%d") % self.port

    def describe(self):
        return {"id": self.id, "port": self.port, "tls": self.tls,
                "base": self.base, "hostport": self.hostport}

    def set_behaviour(self, behaviour):
        if not isinstance(behaviour, dict):
            raise ValueError("behaviour must be a JSON object")
        with self.lock:
            self.behaviour = behaviour
            self.uses = [0] * len(behaviour.get("rules", []))

    def reset(self):
        with self.lock:
            self.stats = {"total": 0, "connections": 0, "counts": {},
                          "signature_failures": 0, "requests": []}

    def snapshot(self):
        with self.lock:
            return json.loads(json.dumps(self.stats))

    def issue_token(self, overrides=None):
        token = "at-" + secrets.token_hex(12)
        with self.lock:
            self.tokens[token] = {"open_id": "oid-" + secrets.token_hex(6),
                                  "created": _now(), "overrides": overrides or {}}
        return token

    def count_connection(self):
        with self.lock:
            self.stats["connections"] += 1

    def record(self, entry, count_key):
        with self.lock:
            s = self.stats
            s["total"] += 1
            s["counts"][count_key] = s["counts"].get(count_key, 0) + 1
            if entry.get("signature_ok") is False:
                s["signature_failures"] += 1
            s["requests"].append(entry)
            del s["requests"][:-MAX_KEPT_REQUESTS]

    def take_rule(self, method, path, via_hop):
        with self.lock:
            for i, rule in enumerate(self.behaviour.get("rules", [])):
                if rule.get("path", "*") not in ("*", path):
                    continue
                if "method" in rule and rule["method"].upper() != method:
                    continue
                if via_hop and "redirects" in rule:
                    continue
                times = rule.get("times")
                if times is not None and self.uses[i] >= times:
                    continue
                self.uses[i] += 1
                return rule
        return None

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class ServiceServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, addr, instance, tls_context):
        self.instance = instance
        self.tls_context = tls_context
        super().__init__(addr, ServiceHandler)

    def handle_error(self, request, client_address):
        # A client that goes away is part of the tests; anything else is a fault here.
        err = sys.exc_info()[1]
        if not isinstance(err, (ConnectionError, TimeoutError, ssl.SSLError, socket.timeout)):
            super().handle_error(request, client_address)


class ServiceHandler(http.server.BaseHTTPRequestHandler):
    # Answers go out at once instead of waiting on delayed acknowledgements.
    disable_nagle_algorithm = True
    protocol_version = "HTTP/1.1"
    timeout = 60

    def log_message(self, fmt, *args):
        pass

    def setup(self):
        inst = self.server.instance
        inst.count_connection()
        ctx = self.server.tls_context
        if ctx is not None:
            self.request.settimeout(10)
            self.request = ctx.wrap_socket(self.request, server_side=True)
            self.connection = self.request
        super().setup()

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def do_PUT(self):
        self.serve("PUT")

    def do_HEAD(self):
        self.serve("HEAD")

    # -- answering -------------------------------------------------------

    def answer(self, status, body=b"", content_type="application/json", headers=None, sized=True):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        inst = self.server.instance
        cookies = inst.behaviour.get("cookies", [inst.session_cookie])
        for c in cookies:
            self.send_header("Set-Cookie", c)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        if body or status not in (204, 304):
            self.send_header("Content-Type", content_type)
        if sized:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def answer_json(self, status, value, headers=None):
        self.answer(status, json.dumps(value), "application/json", headers)

    def drop(self, how):
        self.close_connection = True
        try:
            if how == "reset":
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    # -- one request -----------------------------------------------------

    def serve(self, method):
        inst = self.server.instance
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path).lstrip("/")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        text = body.decode("utf-8", errors="replace")
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)

        via_hop = False
        hops_left = None
        m = re.match(r"_hop/(\d+)/(.*)$", path)
        if m:
            via_hop, hops_left, path = True, int(m.group(1)), m.group(2)

        cookies = {}
        for part in "; ".join(self.headers.get_all("Cookie") or []).split(";"):
            name, sep, value = part.strip().partition("=")
            if sep:
                cookies[name] = value
        entry = {"method": method, "path": path, "target": self.path, "query": query,
                 "headers": {k.lower(): v for k, v in self.headers.items()},
                 "body": text, "cookies": cookies, "signature_ok": None}

        if via_hop and hops_left > 0:
            inst.record(entry, "_hop")
            self.redirect(hops_left - 1, path, url.query, self.hop_status())
            return
        if path in DEVICE_PATHS:
            entry["signature_ok"] = self.signature_ok(body)
        if "json" in self.headers.get("Content-Type", ""):
            entry["canonical"] = is_canonical(text)
        inst.record(entry, "_hop" if via_hop else path)

        self.params = dict(query)
        if "form" in self.headers.get("Content-Type", ""):
            for k, v in urllib.parse.parse_qs(text, keep_blank_values=True).items():
                self.params.setdefault(k, v)
        rule = inst.take_rule(method, path, via_hop)
        if rule is not None and self.apply_rule(rule, path, url.query):
            return
        self.normal(method, path, query, text, entry)

    def hop_status(self):
        for rule in self.server.instance.behaviour.get("rules", []):
            if "redirects" in rule:
                return int(rule.get("redirect_status", 302))
        return 302

    def redirect(self, remaining, path, query, status):
        location = "%s/_hop/%d/%s" % (self.server.instance.base, remaining, path)
        if query:
            location += "?" + query
        self.answer(status, b"", "text/plain", {"Location": location})

    def apply_rule(self, rule, path, query):
        delay = min(int(rule.get("delay_ms", 0)), MAX_DELAY_MS)
        if delay > 0:
            time.sleep(delay / 1000.0)
        if rule.get("drop"):
            self.drop(rule["drop"] if rule["drop"] in ("close", "reset") else "close")
            return True
        if "redirects" in rule:
            n = int(rule["redirects"])
            status = int(rule.get("redirect_status", 302))
            if n > 0:
                self.redirect(n - 1, path, query, status)
                return True
        if rule.get("echo"):
            rule = self.echoed(rule)
        if "body_bytes" in rule:
            body = ('{"pad":"' + "x" * (max(int(rule["body_bytes"]), 10) - 10) + '"}').encode()
            headers = dict(rule.get("headers") or {})
            if rule.get("gzip") and "gzip" in self.headers.get("Accept-Encoding", ""):
                body = gzip.compress(body)
                headers["Content-Encoding"] = "gzip"
            self.answer(int(rule.get("status", 200)), body, "application/json", headers,
                        sized=not rule.get("unsized"))
            return True
        if "redirect_to" in rule:
            self.answer(int(rule.get("redirect_status", 302)), b"", "text/plain",
                        {"Location": rule["redirect_to"]})
            return True
        if "status" in rule or "body" in rule or "json" in rule:
            status = int(rule.get("status", 200))
            if "json" in rule:
                body, ctype = json.dumps(rule["json"]), "application/json"
            else:
                body, ctype = rule.get("body", ""), "application/json"
            self.answer(status, body, ctype, rule.get("headers"))
            return True
        return False

    def echoed(self, rule):
        """The rule with each "{name}" in its body, redirect and header values filled
        with the request's first query or form value of that name."""
        fill = lambda text: re.sub(r"\{(\w+)\}", lambda m: (self.params.get(m.group(1)) or [""])[0], text)
        out = dict(rule)
        for key in ("body", "redirect_to"):
            if key in out:
                out[key] = fill(out[key])
        out["headers"] = {k: fill(v) for k, v in (rule.get("headers") or {}).items()}
        return out

    def signature_ok(self, body):
        inst = self.server.instance
        given = self.headers.get(T["kSignatureHeader"], "")
        want = T["kSignaturePrefix"] + signature_of(inst.behaviour.get("secret", ""), body)
        return hmac.compare_digest(given.encode(), want.encode())


    # -- the six exchanges -------------------------------------------------

    def normal(self, method, path, query, text, entry):
        inst = self.server.instance
        b = inst.behaviour
        if path in DEVICE_PATHS and method == "POST":
            if not entry["signature_ok"]:
                self.answer_json(401, {"error": "invalid_signature"})
                return
            req = self.json_body(text)
            if req is None or not isinstance(req.get(T["kAppIdParam"]), int) \
                    or not isinstance(req.get(T["kDeviceDataParam"]), dict):
                self.answer_json(400, {"error": "invalid_request"})
                return
            if path == T["kDeviceRefreshPath"]:
                if not isinstance(req.get(T["kDeviceIdParam"]), str) or not req[T["kDeviceIdParam"]]:
                    self.answer_json(400, {"error": "invalid_request"})
                    return
            device_id = "dev-" + secrets.token_hex(8)
            with inst.lock:
                inst.devices.add(device_id)
            data = {"device_id": device_id, "next_refresh_time": _now() + 86400}
            data.update(b.get("device", {}))
            self.answer_json(200, {"data": data})
        elif path == T["kLoginPagePath"] and method in ("GET", "HEAD"):
            self.login_page(query)
        elif path == T["kTokenCheckPath"] and method == "GET":
            token = (query.get(T["kTokenCheckParam"]) or [""])[0]
            record = self.token_record(token)
            if record is None:
                self.answer_json(200, {"error": "error_token"})
            else:
                self.answer_json(200, record)
        elif path == T["kSessionExchangePath"] and method == "POST":
            req = self.json_body(text)
            if "application/json" not in self.headers.get("Content-Type", "") or req is None \
                    or not isinstance(req.get(T["kAppIdParam"]), int) \
                    or not isinstance(req.get(T["kExchangeCodeParam"]), str) \
                    or not req[T["kExchangeCodeParam"]] \
                    or not isinstance(req.get(T["kExchangeDeviceIdParam"]), str):
                self.answer_json(400, {"error": "invalid_request"})
                return
            data = {"tvx_session_token": "st-" + secrets.token_hex(12),
                    "game_auth_token": "ga-" + secrets.token_hex(12), "qmr_uid": 10001}
            data.update(b.get("session", {}))
            self.answer_json(200, {"data": data})
        elif path == T["kProfilePath"] and method == "GET":
            token = (query.get(T["kProfileTokenParam"]) or [""])[0]
            record = self.token_record(token)
            if record is None:
                self.answer_json(401, {"error": "auth_error"})
                return
            profile = {"uid": 10001, "open_id": record["open_id"], "gender": 1,
                       "main_active_platform": 1, "platform": 1, "nickname": "Player One",
                       "icon": inst.base + "/static/icon.png"}
            profile.update(b.get("profile", {}))
            self.answer_json(200, profile)
        elif path == "" and method == "GET":
            self.answer(200, "stand-in\n", "text/plain")
        else:
            self.answer_json(404, {"error": "not_found"})

    def json_body(self, text):
        try:
            value = json.loads(text)
        except ValueError:
            return None
        return value if isinstance(value, dict) else None

    def token_record(self, token):
        inst = self.server.instance
        with inst.lock:
            known = inst.tokens.get(token)
        if known is None:
            if not token or not inst.behaviour.get("accept_any_token"):
                return None
            known = {"open_id": "oid-any", "created": _now(), "overrides": {}}
        record = {"expiry_time": _now() + 30 * 86400, "open_id": known["open_id"],
                  "access_token": token, "main_active_platform": 1, "platform": 1,
                  "create_time": known["created"], "scope": ["profile", "session"],
                  "refresh_token": "rt-" + secrets.token_hex(12)}
        record.update(inst.behaviour.get("token", {}))
        record.update(known["overrides"])
        return record

    def login_page(self, query):
        inst = self.server.instance
        b = inst.behaviour
        needed = (T["kLoginPromptParam"], T["kLoginResponseTypeParam"], T["kLoginAppParam"],
                  T["kLoginPlatformParam"], T["kLoginDisplayParam"], T["kLoginClientParam"])
        missing = [n for n in needed if n not in query]
        if missing:
            self.answer(400, "missing: " + ", ".join(missing), "text/plain")
            return
        if b.get("login_error"):
            end = T["kEndOfLoginPrefix"] + "done?" + urllib.parse.urlencode(
                {T["kRedirectErrorParam"]: b["login_error"]})
        else:
            end = T["kEndOfLoginPrefix"] + "done?" + urllib.parse.urlencode(
                {T["kRedirectTokenParam"]: inst.issue_token()})
        if b.get("login_redirect"):
            self.answer(302, b"", "text/plain", {"Location": end})
            return
        auto = "location.replace(%s);" % json.dumps(end) if b.get("login_auto") else ""
        page = ("<!doctype html><html><head><meta charset=\"utf-8\"><title>Log in</title></head>"
                "<body style=\"font-family:sans-serif;text-align:center;padding-top:80px\">"
                "<h1>Stand-in login</h1>"
                "<button id=\"login\" onclick='location.href=%s'>Log in</button>"
                "<script>%s</script></body></html>") % (json.dumps(end).replace("'", "&#39;"), auto)
        self.answer(200, page, "text/html; charset=utf-8")


# ---------------------------------------------------------------------------
# The control server.

class Control:
    def __init__(self, cert_dir):
        self.cert_dir = cert_dir
        self.lock = threading.Lock()
        self.instances = {}
        self.next_id = 1

    def spawn(self, behaviour):
        with self.lock:
            ident = self.next_id
            self.next_id += 1
        inst = Instance(ident, behaviour, self.cert_dir)
        with self.lock:
            self.instances[ident] = inst
        return inst

    def get(self, ident):
        with self.lock:
            return self.instances.get(ident)

    def remove(self, ident):
        with self.lock:
            return self.instances.pop(ident, None)


class ControlHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 60

    def log_message(self, fmt, *args):
        pass

    def reply(self, status, value):
        body = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_json(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length > 0 else b""
        return json.loads(raw) if raw.strip() else {}

    def do_GET(self):
        self.route("GET")

    def do_POST(self):
        self.route("POST")

    def route(self, method):
        control = self.server.control
        path = urllib.parse.urlsplit(self.path).path
        try:
            if path == "/_health":
                self.reply(200, {"ok": True})
            elif path == "/_spawn" and method == "POST":
                self.reply(200, control.spawn(self.read_json()).describe())
            elif path == "/_closed_port":
                with socket.socket() as s:
                    s.bind(("127.0.0.1", 0))
                    port = s.getsockname()[1]
                self.reply(200, {"port": port})
            else:
                m = re.match(r"^/_instances/(\d+)/(\w+)$", path)
                inst = control.get(int(m.group(1))) if m else None
                if inst is None:
                    self.reply(404, {"error": "no such instance"})
                    return
                action = m.group(2)
                if action == "stats":
                    self.reply(200, inst.snapshot())
                elif action == "reset" and method == "POST":
                    inst.reset()
                    self.reply(200, {"ok": True})
                elif action == "behaviour" and method == "POST":
                    inst.set_behaviour(self.read_json())
                    self.reply(200, {"ok": True})
                elif action == "tokens" and method == "POST":
                    self.reply(200, {"access_token": inst.issue_token(self.read_json())})
                elif action == "stop" and method == "POST":
                    control.remove(inst.id)
                    inst.stop()
                    self.reply(200, {"ok": True})
                else:
                    self.reply(404, {"error": "unknown action"})
        except (ValueError, TypeError, KeyError, OSError, ssl.SSLError) as e:
            self.reply(400, {"error": str(e)})


class ControlServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, addr, control):
        self.control = control
        super().__init__(addr, ControlHandler)


def write_atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def run_control(folder):
    ensure_certificates(folder)
    server = ControlServer(("127.0.0.1", 0), Control(folder))
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    write_atomic(os.path.join(folder, "control.pid"), str(os.getpid()))
    write_atomic(os.path.join(folder, "control.port"), str(server.server_address[1]))
    print("control on 127.0.0.1:%d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.1)
    server.server_close()


def health(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
            s.sendall(b"GET /_health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            return s.recv(64).startswith(b"HTTP/1.1 200")
    except OSError:
        return False


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def read_int(path):
    try:
        with open(path) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def cmd_start(folder):
    os.makedirs(folder, exist_ok=True)
    ensure_certificates(folder)
    pid = read_int(os.path.join(folder, "control.pid"))
    port = read_int(os.path.join(folder, "control.port"))
    if pid and alive(pid) and port and health(port):
        print("control already running on port %d" % port)
        return 0
    for name in ("control.pid", "control.port"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass
    log = open(os.path.join(folder, "control.log"), "ab")
    child = subprocess.Popen([sys.executable, os.path.abspath(__file__), "control", "--dir", folder],
                             stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                             start_new_session=True, close_fds=True)
    log.close()
    for _ in range(200):  # at most about 20 s
        port = read_int(os.path.join(folder, "control.port"))
        if port and health(port):
            print("control running on port %d (pid %d)" % (port, child.pid))
            return 0
        if child.poll() is not None:
            break
        time.sleep(0.1)
    print("control server did not start; see %s" % os.path.join(folder, "control.log"), file=sys.stderr)
    return 1


def cmd_stop(folder):
    pid_file = os.path.join(folder, "control.pid")
    pid = read_int(pid_file)
    if not pid:
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass
    for _ in range(50):
        if not alive(pid):
            break
        time.sleep(0.1)
    else:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    for name in ("control.pid", "control.port"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass
    return 0


def cmd_serve(folder, port, tls, behaviour, port_file):
    os.makedirs(folder, exist_ok=True)
    ensure_certificates(folder)
    b = json.loads(behaviour) if behaviour else {}
    if tls:
        b["tls"] = True
    inst = Instance(1, b, folder)
    if port:
        inst.stop()
        inst.server = ServiceServer(("127.0.0.1", port), inst, inst.server.tls_context)
        inst.port = port
        inst.thread = threading.Thread(target=inst.server.serve_forever, daemon=True)
        inst.thread.start()
    print(inst.base, flush=True)
    if port_file:
        write_atomic(port_file, str(inst.port))
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    while not stop.wait(1):
        pass
    inst.stop()
    return 0


def main(argv):
    p = argparse.ArgumentParser(description="stand-in account and device services")
    p.add_argument("command", choices=["start", "stop", "control", "serve"])
    p.add_argument("--dir", required=True, help="folder for certificates, PID and port files")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--port-file", default="")
    p.add_argument("--tls", action="store_true")
    p.add_argument("--behaviour", default="")
    a = p.parse_args(argv)
    folder = os.path.abspath(a.dir)
    if a.command == "start":
        return cmd_start(folder)
    if a.command == "stop":
        return cmd_stop(folder)
    if a.command == "control":
        os.makedirs(folder, exist_ok=True)
        run_control(folder)
        return 0
    return cmd_serve(folder, a.port, a.tls, a.behaviour, a.port_file)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
