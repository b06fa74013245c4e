#!/usr/bin/env python3
"""Writes the small sweep files the radio source tests read (run from this folder)."""


def level(k):
    # A quiet floor with some texture, never near the peaks below.
    return -70.0 + (k * 7 % 10) * 0.5


def hackrf_lines(stamp, peak_hz, peak_db):
    # hackrf_sweep -f 2400:2500 -w 500000: per 20 MHz step two tunings, each printing a 5 MHz
    # block and the one 10 MHz above it, so the blocks of one sweep come out of frequency order.
    lines = []
    for step in range(2400, 2500, 20):
        for first in (step, step + 5):
            for low in (first, first + 10):
                values = []
                for k in range(10):
                    bin_low = low * 1_000_000 + k * 500_000
                    values.append(peak_db if bin_low == peak_hz else level(low + k))
                lines.append(f"{stamp}, {low * 1_000_000}, {(low + 5) * 1_000_000}, 500000.00, 40, "
                             + ", ".join(f"{v:.2f}" for v in values))
    return lines


def rtl_power_lines(stamp, peak_hz, peak_db):
    # rtl_power -f 2400M:2500M:100k: 2.5 MHz hops in order, each with one level more than its span.
    lines = []
    for hop in range(40):
        low = 2_400_000_000 + hop * 2_500_000
        values = [peak_db if low + k * 100_000 == peak_hz else level(hop + k) for k in range(26)]
        lines.append(f"{stamp}, {low}, {low + 2_500_000}, 100000.00, 48, " + ", ".join(f"{v:.2f}" for v in values))
    return lines


def write(name, lines, end="\n"):
    with open(name, "w") as f:
        f.write("\n".join(lines) + end)


first = hackrf_lines("2026-12-18, 23:40:01.120407", 2_412_000_000, -31.25)
second = hackrf_lines("2026-12-18, 23:40:01.184220", 2_437_000_000, -22.50)
write("hackrf_sweep.csv", first + second)

# The same two sweeps with a stray line between them, then a third sweep cut short by a killed
# program: it stops in its 2420 MHz block, in the middle of the levels, without a line end.
third = hackrf_lines("2026-12-18, 23:40:01.248033", 2_462_000_000, -12.00)
cut = third[:4] + [third[4][: len(third[4]) // 2]]
write("hackrf_damaged.csv", first + ["hackrf_sweep: Couldn't transfer any bytes for one second."] + second + cut, end="")

write("rtl_power.csv", rtl_power_lines("2026-12-18, 23:41:07", 2_462_000_000, -18.00)
      + rtl_power_lines("2026-12-18, 23:41:08", 2_422_000_000, -25.00))

# Only 2400 to 2450 MHz: channels 1 to 7 covered, the band not.
write("hackrf_half_band.csv", [l for l in second if int(l.split(", ")[2]) < 2_450_000_000])
