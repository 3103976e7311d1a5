#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the forecast service on 127.0.0.1, for the end-to-end tests.

Answers GET /weatherapi/locationforecast/2.0/compact?lat=..&lon=.. with a compact forecast of
hourly steps from the current hour on, all with one symbol and temperature, fresh for an hour.
Every request is logged to LOG, one line each ("GET <path> <User-Agent>"), so a test can tell
whether one was made. Requests for the latitude given with --slow-lat are answered after
--slow-seconds. The port it listens on is written to PORTFILE.

    forecast_server.py PORTFILE LOG [--symbol clearsky_night] [--temperature 17.4]
"""

import argparse
import datetime
import email.utils
import http.server
import json
import threading
import time
import os
import urllib.parse


def forecast(symbol, temperature):
    now = datetime.datetime.now(datetime.timezone.utc).replace(minute=0, second=0, microsecond=0)
    steps = []
    for hour in range(-1, 90):
        t = now + datetime.timedelta(hours=hour)
        steps.append({
            "time": t.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "data": {
                "instant": {"details": {"air_temperature": temperature, "wind_speed": 2.0}},
                "next_1_hours": {"summary": {"symbol_code": symbol}, "details": {"precipitation_amount": 0.0}},
            },
        })
    return {"type": "Feature", "properties": {"meta": {"updated_at": steps[0]["time"]}, "timeseries": steps}}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("portfile")
    p.add_argument("log")
    p.add_argument("--symbol", default="clearsky_night")
    p.add_argument("--temperature", type=float, default=17.4)
    p.add_argument("--slow-lat", default="")
    p.add_argument("--slow-seconds", type=float, default=4.0)
    args = p.parse_args()
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            with lock, open(args.log, "a", encoding="utf-8") as log:
                log.write(f"GET {self.path} {self.headers.get('User-Agent', '-')}\n")
            if url.path != "/weatherapi/locationforecast/2.0/compact":
                self.send_error(404)
                return
            query = urllib.parse.parse_qs(url.query)
            if args.slow_lat and query.get("lat", [""])[0] == args.slow_lat:
                time.sleep(args.slow_seconds)
            body = json.dumps(forecast(args.symbol, args.temperature)).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Expires", email.utils.formatdate(time.time() + 3600, usegmt=True))
            self.send_header("Last-Modified", email.utils.formatdate(time.time() - 60, usegmt=True))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(args.portfile + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.portfile + ".tmp", args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
