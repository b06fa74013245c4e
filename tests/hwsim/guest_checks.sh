#!/bin/bash
# The checks that run inside the hwsim guest (run_hwsim_vm boots it), as root in a chroot of the
# host's root: seven simulated radios, five hostapd access points, kq3-radio and the headless
# analyzer on a monitor interface. Each check prints one line, "PASS name: what was seen" or
# "FAIL name: ...", to the console and to WORK/results; the host side judges them.
#
#   usage: guest_checks.sh BIN_DIR WORK_DIR
B=$1 W=$2
HERE=$(dirname "$(readlink -f "$0")")
R=$W/results; : > "$R"
pass() { local name=$1; shift; echo "PASS $name: $*" | tee -a "$R"; }
fail() { local name=$1; shift; echo "FAIL $name: $*" | tee -a "$R"; }
uptime_s() { cut -d' ' -f1 /proc/uptime; }
since() { awk -v a="$1" -v b="$(uptime_s)" 'BEGIN { printf "%.1f", b - a }'; }
children=()
trap 'for p in "${children[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null' EXIT
echo "GUEST: $(nproc) CPUs, $(uname -r), hostapd $(hostapd -v 2>&1 | awk '/^hostapd/{print $2}'), iw $(iw --version | awk '{print $3}')"
ip link set lo up; mkdir -p /run/hostapd

# ---- the radios ------------------------------------------------------------------------------------
# wlan0-4: access points; wlan5: mon0, the monitor interface kq3-radio captures; wlan6 stays managed
# for kq3-radio to put in monitor mode itself. channels=2 makes hwsim a channel-context driver:
# with the default of 1, a monitor interface also hears channel 1 whatever it is tuned to.
t=$(uptime_s)
if modprobe mac80211_hwsim radios=7 channels=2 2> "$W/modprobe.err" && sleep 0.5 && [ -e /sys/class/net/wlan6 ]; then
  pass radios "mac80211_hwsim: $(ls /sys/class/ieee80211 | wc -l) phys, $(ls /sys/class/net | grep -c '^wlan') wlan interfaces ($(since "$t") s)"
else
  fail radios "mac80211_hwsim radios=7 channels=2: $(cat "$W/modprobe.err") $(ls /sys/class/net | tr '\n' ' ')"
  echo "GUEST-DONE"; exit 1
fi

# The access points, one file each; analyzer_client.py reads the same files to know what the
# station list must show.
ap_conf() {  # name interface channel ssid lines...
  local name=$1 dev=$2 ch=$3 ssid=$4; shift 4
  printf '%s\n' "interface=$dev" driver=nl80211 ctrl_interface=/run/hostapd "ssid=$ssid" hw_mode=g \
    "channel=$ch" beacon_int=100 "$@" > "$W/ap-$name.conf"
}
ap_conf open wlan0 1 lab-open
ap_conf owe wlan1 3 lab-owe wpa=2 wpa_key_mgmt=OWE rsn_pairwise=CCMP ieee80211w=2
ap_conf wpa2 wlan2 6 lab-wpa2 wpa=2 wpa_key_mgmt=WPA-PSK rsn_pairwise=CCMP wpa_passphrase=lab-passphrase
ap_conf hidden wlan3 9 lab-hidden ignore_broadcast_ssid=1 wpa=2 wpa_key_mgmt=WPA-PSK rsn_pairwise=CCMP \
  wpa_passphrase=lab-passphrase
ap_conf sae wlan4 11 lab-sae wpa=2 wpa_key_mgmt=SAE rsn_pairwise=CCMP ieee80211w=2 sae_password=lab-sae-password
declare -A ap_pid=()
t=$(uptime_s)
for ap in open owe wpa2 hidden sae; do
  hostapd -t "$W/ap-$ap.conf" > "$W/hostapd-$ap.log" 2>&1 &
  ap_pid[$ap]=$!; children+=($!)
done
enabled=() ok=1
for ap in open owe wpa2 hidden sae; do
  for i in $(seq 150); do grep -q AP-ENABLED "$W/hostapd-$ap.log" && break; sleep 0.1; done
  if grep -q AP-ENABLED "$W/hostapd-$ap.log"; then enabled+=("$ap"); else
    ok=0; fail access-points "hostapd $ap: $(grep -v '^$' "$W/hostapd-$ap.log" | tail -3 | tr '\n' ' ')"; fi
done
[ $ok = 1 ] && pass access-points "${enabled[*]} enabled after $(since "$t") s"

iw dev wlan5 interface add mon0 type monitor && ip link set mon0 up
# nl80211 itself: the monitor takes each channel asked for (the world domain allows 1-14 to listen).
ok=1 said=
for ch in 1 11 14 6; do
  if out=$(iw dev mon0 set channel $ch 2>&1); then
    got=$(iw dev mon0 info | grep -o 'channel [0-9]*')
    [ "$got" = "channel $ch" ] || { ok=0; said+="$ch read back as '$got'; "; }
  else
    ok=0; said+="$ch: $out; "
  fi
done
[ $ok = 1 ] && pass iw-tunes-monitor "iw dev mon0 set channel 1, 11, 14, 6: each read back" \
            || fail iw-tunes-monitor "$said"

# ---- kq3-radio and the analyzer ----------------------------------------------------------------
# start_pair TAG IFACE: kq3-radio on IFACE with its line at /tmp/board-TAG, and kq3 --headless on
# it with its control socket at /tmp/control-TAG. stop_pair ends both.
start_pair() {
  local tag=$1 dev=$2
  "$B/kq3-radio" --interface "$dev" --link /tmp/board-$tag > "$W/kq3-radio-$tag.out" 2> "$W/kq3-radio-$tag.err" &
  radio_pid=$!; children+=($radio_pid)
  for i in $(seq 100); do [ -L /tmp/board-$tag ] && break; sleep 0.1; done
  "$B/kq3" --headless --audio none --root /tmp/root-$tag --control /tmp/control-$tag --port /tmp/board-$tag \
    > "$W/kq3-$tag.out" 2> "$W/kq3-$tag.err" &
  kq3_pid=$!; children+=($kq3_pid)
}
stop_pair() {
  kill "$kq3_pid" "$radio_pid" 2>/dev/null
  wait "$kq3_pid" "$radio_pid" 2>/dev/null
}
client() { python3 "$HERE/analyzer_client.py" "$W" "$@"; }

# -- the survey on mon0: stations, hops, one channel, the interface deleted and made again --------
t=$(uptime_s)
start_pair survey mon0
client survey /tmp/control-survey
stop_pair
if grep -q 'cannot set' "$W/kq3-radio-survey.err"; then
  fail no-tuning-warning "$(grep -m1 'cannot set' "$W/kq3-radio-survey.err")"
else
  pass no-tuning-warning "kq3-radio said nothing about tuning; its last line: $(tail -1 "$W/kq3-radio-survey.err")"
fi
echo "GUEST: the survey took $(since "$t") s"

# -- a managed interface that kq3-radio makes a monitor interface for itself, and a regulatory ------
# -- domain that changes under its scan (analyzer_client.py sets US there) -------------------------
t=$(uptime_s)
start_pair rfmon wlan6
client rfmon /tmp/control-rfmon
stop_pair
echo "GUEST: the rfmon run took $(since "$t") s"

# -- a regulatory domain without channels 12 to 14 from the start, and an access point that stops ---
t=$(uptime_s)
iw reg set US
for i in $(seq 50); do iw reg get | grep -q 'country US' && break; sleep 0.1; done
if out=$(iw dev mon0 set channel 12 2>&1); then
  fail us-iw-refuses "channel 12 still accepted: $(iw reg get | grep -m1 country)"
else
  pass us-iw-refuses "iw dev mon0 set channel 12: $out"
fi
iw dev mon0 set channel 6
start_pair us mon0
echo "${ap_pid[open]}" > "$W/open-ap.pid"   # the client stops this access point
client us /tmp/control-us
stop_pair
refusals=$(grep -c 'are not allowed' "$W/kq3-radio-us.err")
line=$(grep -m1 'are not allowed' "$W/kq3-radio-us.err")
if [ "$refusals" = 1 ] && [[ "$line" == *"12, 13, 14"* ]] && ! grep -q 'cannot set' "$W/kq3-radio-us.err"; then
  pass us-refusal-said-once "$line"
else
  fail us-refusal-said-once "$refusals lines: $(grep -E 'are not allowed|cannot set' "$W/kq3-radio-us.err" | head -3 | tr '\n' ' ')"
fi
echo "GUEST: the US run took $(since "$t") s"
echo "GUEST-DONE: $(grep -c '^PASS' "$R") passed, $(grep -c '^FAIL' "$R") failed at $(uptime_s) s"
