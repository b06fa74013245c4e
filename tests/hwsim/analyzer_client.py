#!/usr/bin/env python3
"""Drives the headless analyzer over its control socket inside the hwsim guest and checks what it
shows against what hostapd and nl80211 say. Each check prints one "PASS name: ..." or
"FAIL name: ..." line (and appends it to WORK/results).

    analyzer_client.py WORK survey|rfmon|us CONTROL_SOCKET
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import time

WORK, RUN, CONTROL = sys.argv[1], sys.argv[2], sys.argv[3]
RESULTS = open(os.path.join(WORK, "results"), "a")

STARTUP_SCREEN, MAIN_MENU_SCREEN, STATIONS_SCREEN = 10, 20, 50
AP_LIST_CONTROL = 136
# Every channel report ages the station list; every 30th sweeps out what was not heard since the
# sweep before. Hopping reports a channel every 300 ms.
AGE_SWEEP_REPORTS, HOP_SECONDS = 30, 0.3


def say(ok, name, text):
    line = f"{'PASS' if ok else 'FAIL'} {name}: {text}"
    print(line, flush=True)
    RESULTS.write(line + "\n")
    RESULTS.flush()


def plain_mac(text):
    return re.sub(r"[^0-9a-f]", "", text.lower())


def configured_access_points():
    """What each hostapd was told: BSSID, SSID as beaconed, channel, protection as listed."""
    aps = {}
    for name in os.listdir(WORK):
        m = re.fullmatch(r"ap-(\w+)\.conf", name)
        if not m:
            continue
        conf = dict(line.split("=", 1) for line in open(os.path.join(WORK, name)).read().split())
        mac = open(f"/sys/class/net/{conf['interface']}/address").read().strip()
        keys = conf.get("wpa_key_mgmt", "")
        protection = "WPA3" if keys in ("SAE", "OWE") else "WPA2" if keys == "WPA-PSK" else ""
        ssid = "" if conf.get("ignore_broadcast_ssid", "0") != "0" else conf["ssid"]
        aps[plain_mac(mac)] = dict(name=m.group(1), ssid=ssid, channel=int(conf["channel"]), protection=protection)
    return aps


def iw_devices():
    """{interface: (phy, type, channel or None)} from `iw dev`."""
    out = subprocess.run(["iw", "dev"], capture_output=True, text=True).stdout
    devices, phy, dev = {}, None, None
    for line in out.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0].startswith("phy#"):
            phy = int(words[0][4:])
        elif words[0] == "Interface":
            dev = words[1]
            devices[dev] = [phy, None, None]
        elif dev and words[0] == "type":
            devices[dev][1] = words[1]
        elif dev and words[0] == "channel":
            devices[dev][2] = int(words[1])
    return {d: tuple(v) for d, v in devices.items()}


def iw_channel(dev):
    return iw_devices().get(dev, (None, None, None))[2]


def radio_said(text):
    return text in open(os.path.join(WORK, f"kq3-radio-{RUN}.err")).read()


class Analyzer:
    def __init__(self, path):
        end = time.monotonic() + 60
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.settimeout(30)
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > end:
                    raise RuntimeError("kq3's control socket never answered")
                time.sleep(0.1)
        self.buffer = b""

    def ask(self, cmd, **fields):
        self.sock.sendall((json.dumps(dict(cmd=cmd, **fields)) + "\n").encode())
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise RuntimeError("the analyzer closed its control socket")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        answer = json.loads(line)
        if not answer.get("ok"):
            raise RuntimeError(f"{cmd}: {answer.get('error')}")
        return answer

    def state(self):
        return self.ask("state")

    def wait(self, condition, seconds, what):
        end = time.monotonic() + seconds
        while True:
            st = self.state()
            if condition(st):
                return st
            if time.monotonic() > end:
                raise RuntimeError(f"no {what} within {seconds} s")
            time.sleep(0.1)

    def tap(self, x, y):
        self.ask("tap", x=x, y=y)
        self.ask("idle")

    def open_ap_list(self):
        st = self.wait(lambda s: s["receiver"]["firmwareVersion"].startswith("kq3-radio"), 60, "handshake")
        self.wait(lambda s: s["screen"] == STARTUP_SCREEN and not s["dialogs"], 30, "start-up picture")
        self.tap(120, 60)
        self.wait(lambda s: s["screen"] == MAIN_MENU_SCREEN, 30, "main menu")
        self.ask("control", id=AP_LIST_CONTROL)
        self.ask("idle")
        self.wait(lambda s: s["screen"] == STATIONS_SCREEN, 30, "station list")
        return st

    def tap_channel(self, channel):
        # The channel boxes along the station list's top: 17 pixels a channel, 22 < y < 44.
        self.tap(17 * channel - 8, 33)


def listed(st):
    return {plain_mac(a["mac"]): a for a in st["apTable"]}


def wait_for_stations(an, want, seconds, dev, at_least=9):
    """Samples the monitor's channel while the survey fills the list, for `at_least` seconds (two
    rounds of hops) and until every access point in `want` is listed or `seconds` have passed;
    returns the last state and the channels seen."""
    hops, start = set(), time.monotonic()
    while True:
        hops.add(iw_channel(dev))
        st = an.state()
        elapsed = time.monotonic() - start
        if (want <= set(listed(st)) and elapsed > at_least) or elapsed > seconds:
            break
        time.sleep(0.1)
    hops.discard(None)
    return st, hops


def compare_stations(st, aps):
    rows, wrong = listed(st), []
    for mac, ap in aps.items():
        row = rows.get(mac)
        if row is None:
            wrong.append(f"{ap['name']} ({mac}) missing")
            continue
        got = dict(ssid=row["ssid"], channel=row["channel"], protection=row["protection"])
        expected = {k: ap[k] for k in got}
        if got != expected:
            wrong.append(f"{ap['name']}: listed {got}, configured {expected}")
    extra = [f"{mac} {rows[mac]['ssid']!r}" for mac in rows if mac not in aps]
    if extra:
        wrong.append(f"not configured: {extra}")
    return wrong


def one_channel(an, aps, channel, dev):
    want = {ap["ssid"] for ap in aps.values() if ap["channel"] == channel}
    an.tap_channel(channel)
    time.sleep(1.0)  # frames heard before the retune drain from the line
    before = an.state()["receiver"]["beaconFrames"]
    names, tuned, start = set(), set(), time.monotonic()
    while time.monotonic() - start < 2.5:
        st = an.state()
        names.add(st["receiver"]["beaconSsid"])
        tuned.add(iw_channel(dev))
        time.sleep(0.05)
    beacons = st["receiver"]["beaconFrames"] - before
    ok = names == want and tuned == {channel} and beacons >= 10 and st["receiver"]["tunedChannel"] == channel
    say(ok, f"one-channel-{channel}", f"{dev} on {sorted(tuned)}, analyzer on {st['receiver']['tunedChannel']}, "
        f"{beacons} beacons in 2.5 s from {sorted(names)} (want only {sorted(want)})")


def beacons(an):
    return an.state()["receiver"]["beaconFrames"]


def interface_away_and_back(an):
    """mon0 deleted while capturing, then made again on the same radio: the board's line goes
    with it (the analyzer's boardConnected turns false) and comes back."""
    subprocess.run(["iw", "dev", "mon0", "del"], check=True)
    gone_at = time.monotonic()
    st = an.state()
    while (not radio_said("mon0 is gone") or st["receiver"]["boardConnected"]) and time.monotonic() - gone_at < 10:
        time.sleep(0.1)
        st = an.state()
    said, connected, noticed = radio_said("mon0 is gone"), st["receiver"]["boardConnected"], time.monotonic() - gone_at
    first = beacons(an)
    time.sleep(2.0)
    quiet = beacons(an) - first
    say(said and not connected and quiet == 0, "interface-gone",
        f"kq3-radio said so: {said}; the analyzer's boardConnected {connected} after {noticed:.1f} s; "
        f"beacons counted in the 2 s after: {quiet}")
    subprocess.run(["iw", "dev", "wlan5", "interface", "add", "mon0", "type", "monitor"], check=True)
    subprocess.run(["ip", "link", "set", "mon0", "up"], check=True)
    back_at = time.monotonic()
    st = an.state()
    while not (radio_said("mon0 is back") and st["receiver"]["boardConnected"]) and time.monotonic() - back_at < 15:
        time.sleep(0.1)
        st = an.state()
    reconnected = time.monotonic() - back_at
    time.sleep(1.0)  # the analyzer asks for its mode and channel again
    first = beacons(an)
    tuned = set()
    end = time.monotonic() + 4
    while time.monotonic() < end:
        tuned.add(iw_channel("mon0"))
        time.sleep(0.1)
    heard = beacons(an) - first
    st = an.state()
    ok = (radio_said("mon0 is back") and st["receiver"]["boardConnected"] and heard >= 10 and tuned == {11}
          and st["receiver"]["tunedChannel"] == 11)
    say(ok, "interface-back", f"kq3-radio said so and the analyzer had its board again {reconnected:.1f} s after; "
        f"then {heard} beacons in 4 s, mon0 on {sorted(c for c in tuned if c)}, analyzer on {st['receiver']['tunedChannel']}")


def survey(an, aps):
    st = an.open_ap_list()
    say(True, "handshake", f"firmware {st['receiver']['firmwareVersion']!r}, serial {st['receiver']['serialNumber']!r}")
    start = time.monotonic()
    st, hops = wait_for_stations(an, set(aps), 30, "mon0")
    json.dump(st, open(os.path.join(WORK, "state-survey.json"), "w"), indent=1)
    say(len(hops) >= 12, "survey-hops", f"iw dev mon0 showed channels {sorted(hops)}")
    wrong = compare_stations(st, aps)
    say(not wrong, "stations", "; ".join(wrong) if wrong else
        f"all {len(aps)} access points as configured, within {time.monotonic() - start:.1f} s of AP LIST")
    one_channel(an, aps, 6, "mon0")
    one_channel(an, aps, 11, "mon0")
    interface_away_and_back(an)


def rfmon(an, aps):
    an.open_ap_list()
    phy = iw_devices()["wlan6"][0]
    st, _ = wait_for_stations(an, set(aps), 30, "wlan6")
    made = {d: v for d, v in iw_devices().items() if v[0] == phy and v[1] == "monitor"}
    hops = set()
    end = time.monotonic() + 3
    while made and time.monotonic() < end:
        hops.add(iw_channel(next(iter(made))))
        time.sleep(0.1)
    hops.discard(None)
    say(len(made) == 1 and len(hops) >= 5, "rfmon-monitor",
        f"monitor interfaces on wlan6's phy: {sorted(made)}, hopping through {sorted(hops)}")
    wrong = compare_stations(st, aps)
    say(not wrong, "rfmon-stations", "; ".join(wrong) if wrong else f"all {len(aps)} access points as configured")
    if made:
        regulatory_change(next(iter(made)))


def regulatory_change(dev):
    """The domain changes under a running scan (as when a country is learnt): each channel it
    disables is refused once, in the kernel's words, and left out from then on."""
    subprocess.run(["iw", "reg", "set", "US"], check=True)
    end = time.monotonic() + 5
    while "country US" not in subprocess.run(["iw", "reg", "get"], capture_output=True, text=True).stdout:
        if time.monotonic() > end:
            break
        time.sleep(0.1)
    changed = time.monotonic()
    hops_before, hops_after = set(), set()
    while time.monotonic() - changed < 9:  # two rounds of hops
        (hops_before if time.monotonic() - changed < 4.5 else hops_after).add(iw_channel(dev))
        time.sleep(0.1)
    hops_after.discard(None)
    err = open(os.path.join(WORK, f"kq3-radio-{RUN}.err")).read()
    refusals = [line for line in err.splitlines() if "cannot set" in line]
    want = [f"kq3-radio: warning: cannot set {dev} to channel {c}: Channel is disabled; channel {c} is left out from now on"
            for c in (12, 13, 14)]
    say(refusals == want and hops_after and max(hops_after) <= 11, "regulatory-change",
        f"kq3-radio said {refusals}; {dev} then hopped through {sorted(hops_after)}")


def regulatory_us(an, aps):
    an.open_ap_list()
    open_ap = next(mac for mac, ap in aps.items() if ap["name"] == "open")
    st, hops = wait_for_stations(an, set(aps), 30, "mon0")
    if open_ap not in listed(st):
        say(False, "ap-ages-out", "lab-open was never listed")
    os.kill(int(open(os.path.join(WORK, "open-ap.pid")).read()), signal.SIGTERM)
    stopped = time.monotonic()
    # Gone at the second sweep after its last beacon at the latest; the margin is for the guest.
    limit = 2 * AGE_SWEEP_REPORTS * HOP_SECONDS + 4
    while time.monotonic() - stopped < limit:
        hops.add(iw_channel("mon0"))
        st = an.state()
        if open_ap not in listed(st):
            break
        time.sleep(0.1)
    aged = time.monotonic() - stopped
    rest = set(aps) - {open_ap}
    kept = rest <= set(listed(st))
    say(open_ap not in listed(st) and kept, "ap-ages-out",
        f"lab-open gone {aged:.1f} s after hostapd stopped (limit {limit:.0f} s); the other "
        f"{len(rest)} still listed: {kept}")
    hops.discard(None)
    say(hops and max(hops) <= 11 and len(hops) >= 8, "us-hops-allowed-only",
        f"iw dev mon0 showed channels {sorted(hops)}")
    an.tap_channel(12)
    time.sleep(1.5)
    st = an.state()
    where, tuned = iw_channel("mon0"), st["receiver"]["tunedChannel"]
    said = radio_said("channel 12 is not allowed")
    say(said and tuned == where and tuned != 12, "us-asked-refused",
        f"kq3-radio said so: {said}; mon0 on {where}, the analyzer told {tuned}")


def main():
    aps = configured_access_points()
    an = Analyzer(CONTROL)
    try:
        {"survey": survey, "rfmon": rfmon, "us": regulatory_us}[RUN](an, aps)
        json.dump(an.state(), open(os.path.join(WORK, f"state-{RUN}-end.json"), "w"), indent=1)
        an.ask("quit")
    except Exception as e:  # the checks not reached have no line: the host side counts them missing
        print(f"GUEST: {RUN}: {e}", flush=True)
        try:
            json.dump(an.state(), open(os.path.join(WORK, f"state-{RUN}-failed.json"), "w"), indent=1)
        except Exception:
            pass
        sys.exit(1)


if __name__ == "__main__":
    main()
