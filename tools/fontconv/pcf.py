"""Reads X11 PCF bitmap fonts (optionally gzip-compressed) into glyph cells.

Only what the converter needs is decoded: the properties, the metrics, the bitmaps, the encodings
and the accelerators (for the font's ascent and descent). Every read is bounds-checked, so a
damaged file ends in a PcfError rather than in wrong glyphs.
"""

import gzip
import struct

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_GLYPH_PAD_MASK = 3
PCF_BYTE_MASK = 1 << 2  # set: most significant byte first
PCF_BIT_MASK = 1 << 3  # set: most significant bit first
PCF_COMPRESSED_METRICS = 0x100

NO_GLYPH = 0xFFFF


class PcfError(Exception):
    pass


class Reader:
    """A cursor over one table of the file, in the table's own byte order."""

    def __init__(self, data, offset, size):
        # Writers round the last table's size up past the end of the file; reads stay inside both.
        end = min(offset + size, len(data))
        if offset < 0 or end - offset < 4:
            raise PcfError("table outside the file")
        self.data = data
        self.pos = offset
        self.end = end
        (self.format,) = struct.unpack_from("<I", data, offset)
        self.pos += 4
        self.order = ">" if self.format & PCF_BYTE_MASK else "<"

    def take(self, fmt):
        fmt = self.order + fmt
        n = struct.calcsize(fmt)
        if self.pos + n > self.end:
            raise PcfError("table truncated")
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += n
        return values if len(values) > 1 else values[0]

    def bytes(self, n):
        if n < 0 or self.pos + n > self.end:
            raise PcfError("table truncated")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk


class Metric:
    def __init__(self, left, right, advance, ascent, descent):
        self.left = left  # left side bearing: first ink column relative to the origin
        self.right = right  # right side bearing: one past the last ink column
        self.advance = advance
        self.ascent = ascent  # ink rows above the baseline
        self.descent = descent  # ink rows below it


class Glyph:
    """One character: its metric and its ink as rows of booleans (ascent + descent rows of
    right - left columns)."""

    def __init__(self, metric, rows):
        self.metric = metric
        self.rows = rows


class PcfFont:
    def __init__(self, properties, ascent, descent, glyphs):
        self.properties = properties
        self.ascent = ascent
        self.descent = descent
        self.glyphs = glyphs  # code point -> Glyph


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    return parse(data)


def parse(data):
    if data[:4] != b"\x01fcp" or len(data) < 8:
        raise PcfError("not a PCF file")
    (count,) = struct.unpack_from("<I", data, 4)
    if 8 + count * 16 > len(data):
        raise PcfError("table of contents truncated")
    tables = {}
    for i in range(count):
        kind, _fmt, size, offset = struct.unpack_from("<IIII", data, 8 + i * 16)
        tables[kind] = (offset, size)

    def table(kind):
        if kind not in tables:
            raise PcfError("missing table %d" % kind)
        return Reader(data, *tables[kind])

    properties = read_properties(table(PCF_PROPERTIES))
    accel_kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in tables else PCF_ACCELERATORS
    ascent, descent = read_accelerators(table(accel_kind))
    metrics = read_metrics(table(PCF_METRICS))
    bitmaps = read_bitmaps(table(PCF_BITMAPS), metrics)
    encoding = read_encodings(table(PCF_BDF_ENCODINGS))
    glyphs = {}
    for code, index in encoding.items():
        if index >= len(metrics):
            raise PcfError("encoding names a glyph that does not exist")
        glyphs[code] = Glyph(metrics[index], bitmaps[index])
    return PcfFont(properties, ascent, descent, glyphs)


def read_properties(r):
    count = r.take("i")
    entries = [r.take("ibi") for _ in range(count)]
    if count & 3:
        r.bytes(4 - (count & 3))
    size = r.take("i")
    strings = r.bytes(size)

    def string_at(offset):
        end = strings.find(b"\0", offset)
        if offset < 0 or end < 0:
            raise PcfError("property string outside the table")
        return strings[offset:end].decode("latin-1")

    props = {}
    for name_offset, is_string, value in entries:
        props[string_at(name_offset)] = string_at(value) if is_string else value
    return props


def read_accelerators(r):
    r.bytes(8)  # the flags
    ascent = r.take("i")
    descent = r.take("i")
    return ascent, descent


def read_metric(r, compressed):
    if compressed:
        left, right, advance, ascent, descent = (v - 0x80 for v in r.take("BBBBB"))
    else:
        left, right, advance, ascent, descent, _attributes = r.take("hhhhhH")
    return Metric(left, right, advance, ascent, descent)


def read_metrics(r):
    compressed = bool(r.format & PCF_COMPRESSED_METRICS)
    count = r.take("h" if compressed else "i")
    return [read_metric(r, compressed) for _ in range(count)]


def read_bitmaps(r, metrics):
    count = r.take("i")
    if count != len(metrics):
        raise PcfError("bitmap and metric counts differ")
    offsets = [r.take("i") for _ in range(count)]
    sizes = [r.take("i") for _ in range(4)]
    pad = 1 << (r.format & PCF_GLYPH_PAD_MASK)
    blob = r.bytes(sizes[r.format & PCF_GLYPH_PAD_MASK])
    msb_first = bool(r.format & PCF_BIT_MASK)
    glyphs = []
    for metric, offset in zip(metrics, offsets):
        width = metric.right - metric.left
        height = metric.ascent + metric.descent
        row_bytes = ((width + 7) // 8 + pad - 1) // pad * pad
        if width < 0 or height < 0 or offset < 0 or offset + row_bytes * height > len(blob):
            raise PcfError("glyph bitmap outside the table")
        rows = []
        for y in range(height):
            row = blob[offset + y * row_bytes:offset + (y + 1) * row_bytes]
            bits = []
            for x in range(width):
                byte = row[x // 8]
                bit = 7 - x % 8 if msb_first else x % 8
                bits.append(bool(byte >> bit & 1))
            rows.append(bits)
        glyphs.append(rows)
    return glyphs


def read_encodings(r):
    min2, max2, min1, max1, _default = r.take("hhhhh")
    span2 = max2 - min2 + 1
    encoding = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = r.take("H")
            if index != NO_GLYPH:
                encoding[b1 << 8 | b2] = index
    if span2 <= 0:
        raise PcfError("empty encoding")
    return encoding
