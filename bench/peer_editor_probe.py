#!/usr/bin/env python3
"""Drives one editor window on an X display and watches its pixels, for bench/peer_editor_side_by_side.sh.

Input goes through the XTEST extension (as xdotool sends it) and pictures are read with XGetImage on
rectangles of the screen, so a poll costs a few milliseconds and runs far more often than either editor
draws. Both editors' pictures are read the same way: every other pixel of every other row, each with its
three colour bytes; a viewport is read over the same share of its rectangle (VIEW_SHARE). Every step
prints one "name value" line on stdout; the shell script turns them into the table.
"""
import ctypes
import ctypes.util
import os
import struct
import subprocess
import sys
import time
import zlib

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = None
root = 0


def connect():
    global display, root
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("peer_editor_probe: cannot open the display " + os.environ.get("DISPLAY", "?"))
    root = x11.XDefaultRootWindow(display)


def grab_raw(rect):
    """The rectangle as the X server holds it: (bytes, bytes per line), 32 bits a pixel."""
    x, y, w, h = rect
    image = x11.XGetImage(display, root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        return b"", 0
    stride = image.contents.bytes_per_line
    raw = ctypes.string_at(image.contents.data, stride * h)
    x11.XFree(image.contents.data)
    x11.XFree(image)
    return raw, stride


def grab(rect):
    """The rectangle's pixels, every other pixel of every other row, each with its three colour bytes."""
    raw, stride = grab_raw(rect)
    if not raw:
        return b""
    h = rect[3]
    return b"".join(raw[row * stride + c:(row + 1) * stride:8] for row in range(0, h, 2) for c in range(3))


# The share of a viewport both editors' pictures are read over: its middle, clear of the toolbars along its
# top, the readouts along its bottom and the gizmos in its corners.
VIEW_SHARE = (0.1, 0.15, 0.8, 0.7)  # left, top, width, height, as parts of the viewport


def view_region(viewport):
    """The part of a viewport rectangle (x, y, w, h) the pictures are read over."""
    x, y, w, h = viewport
    left, top, width, height = VIEW_SHARE
    return (x + round(w * left), y + round(h * top), round(w * width), round(h * height))


def differing(a, b, threshold=24):
    """How many of the sampled bytes differ by more than the threshold."""
    if len(a) != len(b):
        return max(len(a), len(b))
    return sum(1 for p, q in zip(a, b) if abs(p - q) > threshold)


def same_picture(a, b):
    return differing(a, b) <= len(b) // 50  # within 2 %: blinking carets, a moving frame readout


def move(x, y):
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XFlush(display)


def button(number, down):
    xtst.XTestFakeButtonEvent(display, number, 1 if down else 0, 0)
    x11.XFlush(display)


def key(name, down):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(display, code, 1 if down else 0, 0)
    x11.XFlush(display)


def rect_arg(text):
    return tuple(int(v) for v in text.split(","))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def start(args):
    """start PIDFILE WATCH SETTLE VIEWPORT RECT... -- COMMAND: launches the editor and reports the time to its
    first full frame: the first poll in which the viewport's share and every rectangle already show what they
    show once the editor has settled (at least WATCH seconds after the launch and nothing changed for SETTLE
    seconds; a splash screen stays up for seconds, so stillness alone is no sign of the editor)."""
    split = args.index("--")
    pidfile, watch, settle = args[0], float(args[1]), float(args[2])
    rects, command = [rect_arg(r) for r in args[3:split]], args[split + 1:]
    rects[0] = view_region(rects[0])
    # The program's own output, kept where PEER_PROBE_OUTPUT names a file (it names the renderer it uses).
    output = open(os.environ["PEER_PROBE_OUTPUT"], "ab") if os.environ.get("PEER_PROBE_OUTPUT") else subprocess.DEVNULL
    t0 = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                               start_new_session=True)
    with open(pidfile, "w") as f:
        f.write(str(process.pid))
    samples = []
    stable_since = None
    deadline = t0 + 120.0
    while time.monotonic() < deadline and process.poll() is None:
        now = time.monotonic()
        shot = [grab(r) for r in rects]
        if samples and all(same_picture(a, b) for a, b in zip(shot, samples[-1][1])):
            stable_since = stable_since or samples[-1][0]
            if now - stable_since >= settle and now - t0 >= watch and any(len(set(s)) > 1 for s in shot):
                break
        else:
            stable_since = None
        samples.append((now, shot))
        time.sleep(0.02)
    if process.poll() is not None or not samples:
        print("startup_s nan")
        return
    final = samples[-1][1]
    first = next(t for t, shot in samples if all(same_picture(a, b) for a, b in zip(shot, final)))
    print(f"startup_s {first - t0:.3f}")


def idle(args):
    """idle PID SECONDS X Y [away]: the pointer rests at (X, Y); CPU use (100 = one core) and RSS over the time.
    With "away", another window (a small one of the probe's own at (X, Y)) takes the keyboard focus first, as
    when the user clicks into another program, and the figure is named idle_away_cpu_pct."""
    pid, seconds = int(args[0]), float(args[1])
    x, y = int(args[2]), int(args[3])
    away = len(args) > 4 and args[4] == "away"
    other = 0
    if away:
        other = x11.XCreateSimpleWindow(display, root, x - 20, y - 10, 40, 20, 0, 0, 0)
        x11.XMapRaised(display, other)
        x11.XSync(display, 0)
        time.sleep(0.2)
        x11.XSetInputFocus(display, other, 2, 0)  # RevertToParent, CurrentTime
        x11.XSync(display, 0)
    move(x, y)
    time.sleep(2.0)
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(pid), time.monotonic()
    print(f"idle{'_away' if away else ''}_cpu_pct {100.0 * (c1 - c0) / (t1 - t0):.1f}")
    if away:
        x11.XDestroyWindow(display, other)
        x11.XSync(display, 0)
    else:
        print(f"rss_mib {rss_mib(pid):.0f}")


def click(args):
    """click HOLD_MS NAME ROWRECT X Y [X Y ...]: clicks each point in turn (a scene-tree row), the button held
    HOLD_MS between its press and its release as a hand holds it, and reports the time from the press to the
    first poll showing the row as it is drawn once the click has settled, as NAME_median_ms and so on."""
    hold, name = float(args[0]) / 1000.0, args[1]
    row_rects = [rect_arg(r) for r in args[2].split(";")]
    points = [(int(args[i]), int(args[i + 1])) for i in range(3, len(args), 2)]
    times = []
    for index, (x, y) in enumerate(points):
        rect = row_rects[index % len(row_rects)]
        move(x, y)
        time.sleep(1.5)  # hover drawn and settled
        before = grab(rect)
        t0 = time.monotonic()
        button(1, True)
        samples = []
        while time.monotonic() - t0 < hold:
            samples.append((time.monotonic(), grab(rect)))
            time.sleep(0.002)
        button(1, False)
        while time.monotonic() - t0 < 3.0:
            samples.append((time.monotonic(), grab(rect)))
            time.sleep(0.002)
        final = samples[-1][1]
        if same_picture(before, final):
            print(f"{name}_{index}_ms nan")
            continue
        hit = next(t for t, shot in samples if same_picture(shot, final))
        times.append((hit - t0) * 1000.0)
        print(f"{name}_{index}_ms {times[-1]:.0f}")
    times.sort()
    if times:
        print(f"{name}_median_ms {times[len(times) // 2]:.0f}")
        print(f"{name}_min_ms {times[0]:.0f}")
        print(f"{name}_max_ms {times[-1]:.0f}")


def tap(args):
    """tap X Y HOLD_MS: a left click at (X, Y), held HOLD_MS, then a second for what it changes to be drawn."""
    move(int(args[0]), int(args[1]))
    time.sleep(1.0)
    button(1, True)
    time.sleep(float(args[2]) / 1000.0)
    button(1, False)
    time.sleep(1.0)


def hud_lines(path):
    try:
        with open(path) as f:
            return [float(v) for v in f.read().split()]
    except (OSError, ValueError):
        return []


def log_frames(path, start_epoch, end_epoch):
    """Frames and seconds of the "Frame stats" lines logged between the two times."""
    frames = seconds = 0.0
    try:
        with open(path, errors="replace") as f:
            for line in f:
                if "Frame stats (" not in line:
                    continue
                stamp = time.mktime(time.strptime(line[1:20], "%Y-%m-%d %H:%M:%S")) + float(line[20:24])
                window = float(line.split("Frame stats (")[1].split(" s)")[0])
                if stamp - window >= start_epoch - 0.05 and stamp <= end_epoch + 0.05:
                    frames += float(line.split("): ")[1].split(" frames")[0])
                    seconds += window
    except (OSError, ValueError, IndexError):
        pass
    return frames, seconds


def fly(args):
    """fly VIEWPORT X Y KEY:SECONDS... [log=PATH|hud=PATH]: right button held at (X, Y) while each key is held
    in turn. Counts the distinct pictures the viewport's share (VIEW_SHARE) showed after the first half second,
    and the frames the editor's own counter gives for the same time: our "Frame stats" log lines (PATH is the
    Engine.log), or the peer's Gallium HUD fps dump (PATH is its "fps" file; its first value after the start
    spans the idle time before it and is left out). Also the polls a second, to show they outrun both."""
    rect = view_region(rect_arg(args[0]))
    x, y = int(args[1]), int(args[2])
    counter = [a for a in args[3:] if "=" in a]
    legs = [(leg.split(":")[0], float(leg.split(":")[1])) for leg in args[3:] if "=" not in leg]
    move(x, y)
    time.sleep(1.0)
    button(3, True)
    time.sleep(0.2)
    start_time = time.monotonic()
    counting_from = start_time + 0.5
    start_epoch = time.time() + 0.5
    hud_before = None
    distinct = 0
    polls = 0
    last = None
    for name, seconds in legs:
        key(name, True)
        leg_end = time.monotonic() + seconds
        while time.monotonic() < leg_end:
            now = time.monotonic()
            shot = grab(rect)
            if now >= counting_from:
                polls += 1
                if hud_before is None and counter and counter[0].startswith("hud="):
                    hud_before = len(hud_lines(counter[0][4:]))
                if last is not None and shot != last:
                    distinct += 1
            last = shot
            time.sleep(0.003)
        key(name, False)
    end_time = time.monotonic()
    end_epoch = time.time()
    button(3, False)
    print(f"fly_distinct_fps {distinct / (end_time - counting_from):.2f}")
    print(f"fly_polls_per_s {polls / (end_time - counting_from):.0f}")
    if counter and counter[0].startswith("log="):
        time.sleep(1.5)  # the line that closes the last window
        frames, seconds = log_frames(counter[0][4:], start_epoch, end_epoch + 1.2)
        print(f"fly_counter_fps {frames / seconds:.2f}" if seconds > 0 else "fly_counter_fps nan")
    elif counter and counter[0].startswith("hud="):
        values = hud_lines(counter[0][4:])[(hud_before or 0) + 1:]
        print(f"fly_counter_fps {sum(values) / len(values):.2f}" if values else "fly_counter_fps nan")


def shot(args):
    """shot PATH [VIEWPORT]: the whole screen as a PNG, with the part of the viewport the pictures are read
    over outlined when the viewport is given: to check the points and rectangles against each editor's layout."""
    width = x11.XDisplayWidth(display, 0)
    height = x11.XDisplayHeight(display, 0)
    raw, stride = grab_raw((0, 0, width, height))
    if not raw:
        print("shot nan")
        return
    rgb = bytearray()
    for row in range(height):
        line = raw[row * stride:row * stride + width * 4]
        pixels = bytearray(width * 3)
        pixels[0::3], pixels[1::3], pixels[2::3] = line[2::4], line[1::4], line[0::4]
        rgb += b"\0" + pixels
    if len(args) > 1:
        x, y, w, h = view_region(rect_arg(args[1]))
        for px in range(x, x + w):
            for py in (y, y + h - 1):
                at = py * (width * 3 + 1) + 1 + px * 3
                rgb[at:at + 3] = b"\xff\x00\xff"
        for py in range(y, y + h):
            for px in (x, x + w - 1):
                at = py * (width * 3 + 1) + 1 + px * 3
                rgb[at:at + 3] = b"\xff\x00\xff"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(args[0], "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rgb), 6)) + chunk(b"IEND", b""))


def main():
    connect()
    steps = {"start": start, "idle": idle, "click": click, "tap": tap, "fly": fly, "shot": shot}
    if len(sys.argv) < 2 or sys.argv[1] not in steps:
        sys.exit("usage: peer_editor_probe.py start|idle|click|tap|fly|shot ...")
    steps[sys.argv[1]](sys.argv[2:])


if __name__ == "__main__":
    main()
