"""What the recording generators share: sentence framing, angles as NMEA writes them, the UTC
fields of an epoch, the great-circle helpers that lay out a route, and writing a recording."""
import math

EARTH_RADIUS_M = 6371000.0
KNOTS_PER_MPS = 3600.0 / 1852.0


def checksum(body):
    value = 0
    for ch in body:
        value ^= ord(ch)
    return value


def sentence(body):
    return "$%s*%02X\r\n" % (body, checksum(body))


def nmea_angle(value, width, positive, negative):
    """Degrees as NMEA writes them, width digits of degrees then minutes to five decimals
    (ddmm.mmmmm for a latitude: width 2, dddmm.mmmmm for a longitude: width 3), and the
    hemisphere's letter."""
    hemisphere = positive if value >= 0 else negative
    value = abs(value)
    degrees = int(value)
    return "%0*d%08.5f" % (width, degrees, (value - degrees) * 60), hemisphere


def write_recording(path, lines):
    """The sentences as a receiver sends them, bytes for bytes."""
    with open(path, "wb") as f:
        f.write("".join(lines).encode("ascii"))


class Clock:
    """UTC fields of the epoch t seconds after a start (year, month, day, hour, minute, second);
    the date does not roll over, so a recording stays within its day."""

    def __init__(self, start):
        self.start = start

    def parts(self, t):
        y, mo, d, h, mi, s = self.start
        total = h * 3600 + mi * 60 + s + t
        return y, mo, d, total // 3600 % 24, total // 60 % 60, total % 60

    def hhmmss(self, t):
        _, _, _, h, mi, s = self.parts(t)
        return "%02d%02d%02d.00" % (h, mi, s)

    def ddmmyy(self, t):
        y, mo, d, _, _, _ = self.parts(t)
        return "%02d%02d%02d" % (d, mo, y % 100)


def distance_m(a, b):
    lat1, lon1, lat2, lon2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = (math.sin((lat2 - lat1) / 2) ** 2 +
         math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2)
    return 2 * EARTH_RADIUS_M * math.asin(math.sqrt(h))


def bearing_deg(a, b):
    lat1, lon1, lat2, lon2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    y = math.sin(lon2 - lon1) * math.cos(lat2)
    x = math.cos(lat1) * math.sin(lat2) - math.sin(lat1) * math.cos(lat2) * math.cos(lon2 - lon1)
    return math.degrees(math.atan2(y, x)) % 360.0
