#!/bin/bash
# Runs inside the hwsim guest (see README.md beside it): three 6 GHz access points (HE, SAE with
# hash-to-element and protected management frames, as the band requires) and a monitor on a radio
# of its own recording channels 37 and 5 to radiotap files in /tmp/work.
W=/tmp/work
log() { echo "GUEST: $*"; }
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT

ip link set lo up; mkdir -p /run/hostapd
modprobe mac80211_hwsim radios=4 channels=2 || { log "no hwsim"; exit 1; }
for i in $(seq 50); do [ -e /sys/class/net/wlan3 ] && break; sleep 0.1; done
# This regulatory database gives the US domain's 6 GHz rule NO-IR, so no access point starts
# there ("Frequency 6135 (primary) not allowed for AP mode"); the DE domain allows 5945-6425 MHz.
iw reg set DE; sleep 1

ap() {  # name iface lines...
  local name=$1 dev=$2; shift 2
  printf '%s\n' "interface=$dev" driver=nl80211 ctrl_interface=/run/hostapd beacon_int=100 hw_mode=a \
    ieee80211ax=1 wpa=2 wpa_key_mgmt=SAE rsn_pairwise=CCMP ieee80211w=2 sae_pwe=1 \
    sae_password=lab-sae-password "$@" > /tmp/$name.conf
  hostapd -t /tmp/$name.conf > $W/hostapd-$name.log 2>&1 &
  pids+=($!)
}
ap 6g-37-20 wlan0 ssid=lab-6g-37-20 op_class=131 channel=37
ap 6g-37-80 wlan1 ssid=lab-6g-37-80 op_class=133 channel=37 he_oper_chwidth=1 he_oper_centr_freq_seg0_idx=39
ap 6g-5-20 wlan2 ssid=lab-6g-5-20 op_class=131 channel=5
sleep 6
for f in $W/hostapd-6g-*.log; do log "$(basename $f): $(grep -o 'AP-ENABLED\|Could not.*\|not allowed.*' $f | head -2 | tr '\n' ' ')"; done

iw dev wlan3 interface add mon0 type monitor; ip link set mon0 up
record() {  # file seconds freq
  local file=$1 secs=$2; shift 2
  iw dev mon0 set freq "$@" || { log "cannot tune $*"; return; }
  timeout $((secs + 3)) dumpcap -q -i mon0 -a duration:$secs -w $W/$file.pcap 2>$W/dumpcap-$file.err
  log "$file: $(iw dev mon0 info | grep -o 'channel.*') $(tshark -r $W/$file.pcap 2>/dev/null | wc -l) frames"
}
record 6g-37 2 6135
record 6g-5 2 5975
log "done"
