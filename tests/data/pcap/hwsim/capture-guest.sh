#!/bin/bash
# Runs inside the hwsim guest (see README.md beside it): access points of every band on
# mac80211_hwsim radios, a station sending datagrams through four of them, and a monitor
# interface that records each access point's channel to its own radiotap file in /tmp/work.
W=/tmp/work
log() { echo "GUEST: $*"; }
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT

ip link set lo up; mkdir -p /run/hostapd /run/netns
modprobe mac80211_hwsim radios=9 channels=2 || { log "no hwsim"; exit 1; }
for i in $(seq 50); do [ -e /sys/class/net/wlan8 ] && break; sleep 0.1; done
# The world domain allows no access point on 5 GHz; the US one does on 36-48 and 149-165.
iw reg set US; sleep 1; iw reg get | head -3

ap() {  # name iface lines...
  local name=$1 dev=$2; shift 2
  printf '%s\n' "interface=$dev" driver=nl80211 ctrl_interface=/run/hostapd beacon_int=100 "$@" > /tmp/$name.conf
  hostapd -t /tmp/$name.conf > $W/hostapd-$name.log 2>&1 &
  pids+=($!)
}
# 2.4 GHz: 802.11n on 6, 802.11ax on 11.
ap g-n-6 wlan0 ssid=lab-n-6 hw_mode=g channel=6 ieee80211n=1 "ht_capab=[SHORT-GI-20]"
ap g-ax-11 wlan1 ssid=lab-ax-11 hw_mode=g channel=11 ieee80211n=1 ieee80211ax=1
# 5 GHz: an 802.11a one on 44 (20 MHz, no HT), an 80 MHz VHT one on 36, an HT40 one on 149, an
# 80 MHz HE one on 157.
ap a-44 wlan2 ssid=lab-a-44 hw_mode=a channel=44
ap ac-36 wlan3 ssid=lab-ac-36 hw_mode=a channel=36 ieee80211n=1 ieee80211ac=1 \
  "ht_capab=[HT40+][SHORT-GI-20][SHORT-GI-40]" "vht_capab=[SHORT-GI-80]" vht_oper_chwidth=1 \
  vht_oper_centr_freq_seg0_idx=42
ap n-149 wlan4 ssid=lab-n-149 hw_mode=a channel=149 ieee80211n=1 "ht_capab=[HT40+][SHORT-GI-40]"
ap ax-157 wlan5 ssid=lab-ax-157 hw_mode=a channel=157 ieee80211n=1 ieee80211ac=1 ieee80211ax=1 \
  "ht_capab=[HT40+]" vht_oper_chwidth=1 vht_oper_centr_freq_seg0_idx=155 he_oper_chwidth=1 \
  he_oper_centr_freq_seg0_idx=155
# 6 GHz: HE only, SAE with hash-to-element and protected management frames, as the band requires.
# Under US this one does not start (the regulatory database gives 6 GHz NO-IR there), and its
# recording stays empty; capture-6ghz-guest.sh records 6 GHz under DE.
ap ax-6g-37 wlan6 ssid=lab-6g-37 hw_mode=a op_class=131 channel=37 ieee80211ax=1 wpa=2 wpa_key_mgmt=SAE rsn_pairwise=CCMP ieee80211w=2 sae_pwe=1 \
  sae_password=lab-sae-password
sleep 6
# Whether the 6 GHz access point's channel is allowed at all (it is, yet hostapd 2.10 does not start).
iw phy "$(cat /sys/class/net/wlan6/phy80211/name)" channels | grep -A1 '6135 MHz'
for f in $W/hostapd-*.log; do log "$(basename $f): $(grep -o 'AP-ENABLED\|Could not.*\|failed.*' $f | head -2 | tr '\n' ' ')"; done

# The station: wlan7's radio in a namespace of its own, so its datagrams cross the air.
ip netns add sta
iw phy "$(cat /sys/class/net/wlan7/phy80211/name)" set netns name sta
# A monitor on a radio of its own keeps the access points' channels untouched.
iw dev wlan8 interface add mon0 type monitor; ip link set mon0 up

record() {  # file seconds freq [width centre]
  local file=$1 secs=$2; shift 2
  iw dev mon0 set freq "$@" || { log "cannot tune $*"; return; }
  timeout $((secs + 3)) dumpcap -q -i mon0 -a duration:$secs -w $W/$file.pcap 2>$W/dumpcap-$file.err
  log "$file: $(iw dev mon0 info | grep -o 'channel.*') $(tshark -r $W/$file.pcap 2>/dev/null | wc -l) frames"
}
with_station() {  # ssid ap-iface subnet file seconds freq...
  local ssid=$1 dev=$2 net=$3 file=$4; shift 4
  ip addr add $net.1/24 dev $dev
  ip netns exec sta ip link set wlan7 up
  ip netns exec sta iw dev wlan7 connect "$ssid"
  for i in $(seq 100); do ip netns exec sta iw dev wlan7 link | grep -q "^Connected" && break; sleep 0.1; done
  ip netns exec sta ip addr add $net.2/24 dev wlan7
  ip netns exec sta iw dev wlan7 link | head -3
  # Unicast datagrams to the access point (the guest has no ping): the station's rate control
  # (minstrel_ht) sends them at HT or VHT rates; it has no HE ones.
  ip netns exec sta python3 -c "
import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for i in range(300):
    s.sendto(bytes(1200), ('$net.1', 9)); time.sleep(0.015)" &
  local p=$!
  record "$file" "$@"
  kill $p 2>/dev/null; wait $p 2>/dev/null
  ip netns exec sta iw dev wlan7 disconnect; ip netns exec sta ip addr flush dev wlan7
}
with_station lab-n-6 wlan0 10.0.6 n-6 4 2437
record ax-11 2 2462
record a-44 2 5220
with_station lab-ac-36 wlan3 10.0.36 ac-36 4 5180 80 5210
with_station lab-n-149 wlan4 10.0.149 n-149 4 5745 HT40+
with_station lab-ax-157 wlan5 10.0.157 ax-157 4 5785 80 5775
record 6g-37 2 6135
log "done"
