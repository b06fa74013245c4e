#!/usr/bin/env python3
"""A complete client of kq3's automation socket, in Python 3's standard library only.

    kq3 --headless --demo --control /tmp/kq3.sock &
    python3 kq3_client.py --socket /tmp/kq3.sock --shots /tmp/shots

or let it start the analyzer itself on a scratch root folder and end it again:

    python3 kq3_client.py --start build/release/bin/kq3 --shots /tmp/shots

It walks a first survey: waits for the main menu, lists the menu's picture buttons from
`controls`, opens the station list through the "AP LIST" picture, prints every access point with
its channel, level and protection, takes a screenshot of the list and of the band spectrum, saves
a snapshot of the spectrum (and answers the box that reports it), and goes back to the main menu. It exits 0 when every request was answered with "ok": true, 1
otherwise, 2 for a bad command line. The build's test suite runs it (example_client_test), so
it cannot fall behind the program.
"""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

# The command bar's commands (the numbers of the "command" request).
ID_SOFT_LEFT = 32779    # soft key 1, as the Left key
ID_MAIN_MENU = 32773    # "Main Menu"
ID_SOFT_UP = 32778      # soft key 2, as the Up key
ID_SNAPSHOT = 32775     # "Snapshot of Current Screen"
ID_SOFT_DOWN = 32774    # soft key 3, as the Down key
ID_VERSION = 32776      # the version message box
ID_SOFT_RIGHT = 32772   # soft key 4, as the Right key

# The screens' numbers, as `state` reports them in "screen".
SCREEN_SPLASH, SCREEN_MAIN, SCREEN_SPECTRUM, SCREEN_SPECTRUM_CH = 10, 20, 30, 40
SCREEN_STATIONS, SCREEN_MULTIPATH, SCREEN_DELAY_SPREAD, SCREEN_GEIGER = 50, 60, 70, 80
SCREEN_SECURITY, SCREEN_USAGE, SCREEN_UTILIZE, SCREEN_OPTIONS = 90, 110, 120, 130


class Kq3Error(Exception):
    """A request the analyzer answered with "ok": false, or a connection that ended."""


class Kq3Client:
    """One connection to the control socket: one JSON line out, one JSON line back."""

    def __init__(self, path, timeout=30.0):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(timeout)
        self._socket.connect(path)
        self._pending = b""

    def close(self):
        self._socket.close()

    def request(self, cmd, **fields):
        """Sends one request and returns its answer; raises Kq3Error on "ok": false."""
        line = json.dumps(dict(cmd=cmd, **fields)) + "\n"
        self._socket.sendall(line.encode("utf-8"))
        while b"\n" not in self._pending:
            chunk = self._socket.recv(65536)
            if not chunk:
                raise Kq3Error("the analyzer closed the connection")
            self._pending += chunk
        answer, self._pending = self._pending.split(b"\n", 1)
        reply = json.loads(answer)
        if not reply.get("ok"):
            raise Kq3Error(f"{cmd}: {reply.get('error', 'no reason given')}")
        return reply

    # Input, queued like a person's and handled in order.
    def tap(self, x, y):
        self.request("tap", x=x, y=y)

    def key(self, name):
        self.request("key", key=name)   # LEFT, UP, DOWN or RIGHT

    def command(self, command_id):
        self.request("command", id=command_id)

    def text(self, text):
        self.request("text", text=text)

    def idle(self, timeout_ms=5000):
        self.request("idle", timeout_ms=timeout_ms)

    # What the analyzer shows and knows.
    def state(self):
        return self.request("state")

    def screenshot(self, path, area="client"):
        return self.request("screenshot", path=os.path.abspath(path), area=area)

    def dialogs(self):
        return self.request("dialogs")["dialogs"]

    def answer(self, button):
        self.request("answer", button=button)

    def controls(self):
        return self.request("controls")["controls"]

    def control(self, control_id, select=None):
        if select is None:
            self.request("control", id=control_id)
        else:
            self.request("control", id=control_id, select=select)

    def quit(self):
        self.request("quit")

    # Helpers built on the requests above.
    def wait_for(self, condition, timeout=20.0, what="a condition"):
        """Polls `state` until condition(state) holds; the deadline only ends a broken run."""
        deadline = time.monotonic() + timeout
        while True:
            state = self.state()
            if condition(state):
                return state
            if time.monotonic() > deadline:
                raise Kq3Error(f"timed out waiting for {what}")
            time.sleep(0.05)

    def press(self, control):
        """Taps a control from `controls` at the centre of its rectangle."""
        left, top, right, bottom = control["rect"]
        self.tap((left + right) // 2, (top + bottom) // 2)
        self.idle()


def connect(path, timeout=15.0):
    """Connects once the socket answers (the analyzer may still be starting)."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return Kq3Client(path)
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def survey(client, shots):
    """The walk described at the top of this file; prints what it finds and returns how many
    picture buttons, access points and message boxes it met."""
    if client.state()["screen"] == SCREEN_SPLASH:
        client.tap(120, 135)    # a tap on the start-up picture opens the main menu
    client.wait_for(lambda s: s["screen"] == SCREEN_MAIN and not s["dialogs"], what="the main menu")
    pictures = [c for c in client.controls() if c["kind"] == "picture"]
    for c in pictures:
        print(f"picture {c['id']} {c['caption']!r} rect {c['rect']} opens screen {c['screen']}")
    ap_list = next(c for c in pictures if c["caption"] == "AP LIST")
    client.press(ap_list)
    state = client.wait_for(lambda s: s["screen"] == SCREEN_STATIONS and
                            any(r["kind"] == 1 for r in s["apTable"]), what="an access point")
    access_points = [r for r in state["apTable"] if r["kind"] == 1]
    for r in access_points:
        print(f"AP {r['mac']} ch {r['channel']:2} {r['rssi']:4} dBm "
              f"{r['protection'] or 'open':5} {r['ssid']!r}")
    if shots:
        print("picture", client.screenshot(os.path.join(shots, "stations.png"))["path"])
    client.key("LEFT")          # the station list's Left goes back to the main menu
    client.wait_for(lambda s: s["screen"] == SCREEN_MAIN, what="the main menu again")
    client.control(next(c["id"] for c in pictures if c["caption"] == "SPECTRUM"))
    client.wait_for(lambda s: s["screen"] == SCREEN_SPECTRUM, what="the band spectrum")
    client.idle()
    if shots:
        print("picture", client.screenshot(os.path.join(shots, "spectrum.png"))["path"])
    # The band spectrum's data into a snapshot file of the root folder; a box says where.
    client.command(ID_SNAPSHOT)
    boxes = client.wait_for(lambda s: s["dialogs"], what="the snapshot's box")["dialogs"]
    for box in boxes:
        print("box", repr(box["text"]))
        client.answer("OK")
    client.command(ID_MAIN_MENU)
    client.wait_for(lambda s: s["screen"] == SCREEN_MAIN, what="the main menu at the end")
    return len(pictures), len(access_points), len(boxes)


def main(argv):
    parser = argparse.ArgumentParser(description="Walks a first survey through kq3's automation socket.")
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--socket", help="the control socket of a running kq3 (--control PATH)")
    where.add_argument("--start", metavar="KQ3", help="start this kq3 headless on the virtual board, and end it")
    parser.add_argument("--shots", help="folder for the screenshots (created when missing)")
    parser.add_argument("--check", action="store_true",
                        help="exit 1 unless the walk met the five pictures, an access point and the snapshot's box")
    args = parser.parse_args(argv)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    scratch = None
    program = None
    path = args.socket
    try:
        if args.start:
            scratch = tempfile.mkdtemp(prefix="kq3-client-")
            path = os.path.join(scratch, "control.sock")
            program = subprocess.Popen([args.start, "--headless", "--demo", "--audio", "none",
                                        "--root", os.path.join(scratch, "root"), "--control", path])
        client = connect(path)
        try:
            met = survey(client, args.shots)
            if args.check and (met[0] != 5 or met[1] < 1 or met[2] != 1):
                raise Kq3Error(f"the walk met {met[0]} pictures, {met[1]} access points and {met[2]} boxes")
            if program is not None:
                client.quit()
        finally:
            client.close()
        if program is not None:
            code = program.wait(timeout=20)
            program = None
            if code != 0:
                print(f"kq3 ended with exit code {code}", file=sys.stderr)
                return 1
        return 0
    except (Kq3Error, OSError, StopIteration, subprocess.TimeoutExpired) as error:
        print(f"kq3_client: {error}", file=sys.stderr)
        return 1
    finally:
        if program is not None:
            program.kill()
            program.wait()
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
