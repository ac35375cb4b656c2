#!/usr/bin/env python3
"""A remote-configuration server for the tests, on 127.0.0.1 at a free port
(printed first): /good answers entries, /slow answers after 3 s, /500 fails,
/garbage is not JSON. It prints "PORT PID" and stops after a minute at most."""
import http.server
import json
import os
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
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
