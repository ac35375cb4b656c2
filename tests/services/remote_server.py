#!/usr/bin/env python3
"""A remote-configuration server for the tests, on 127.0.0.1 at a free port
(printed first): /good answers entries, /slow answers after 3 s, /500 fails,
/garbage is not JSON. POST /collect refuses its first batch with a 503 and
keeps the lines of the others, which GET /collected counts. It prints "PORT PID" and stops after a minute at most."""
import http.server
import json
import os
import threading
import time


collected = []
posts = [0]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        posts[0] += 1
        if posts[0] > 1:
            collected.extend(json.loads(body))
        self.send_response(503 if posts[0] == 1 else 200)
        self.end_headers()

    def do_GET(self):
        if self.path == "/collected":
            body = json.dumps({"lines": len(collected), "posts": posts[0]}).encode()
            self.send_response(200)
            self.end_headers()
            self.wfile.write(body)
            return
        if self.path == "/500":
            self.send_response(500)
            self.end_headers()
            self.wfile.write(b"server error")
            return
        if self.path == "/slow":
            time.sleep(3)
        body = b"{{{ not json"
        if self.path in ("/good", "/slow"):
            body = json.dumps({"entries": {"SDK_adTimerInter": "45", "SDKMultipleOpenAds": "true",
                                           "SDKmaxWaitToShowOpenAd": 5}}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except BrokenPipeError:
            pass

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], os.getpid(), flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
time.sleep(60)
