#!/usr/bin/env python3
"""Runs the screen-mode test program on an X server of its own (one mode,
1280x1024) and compares the window, captured from outside, with what the
program saw of itself: saveScreen, readPixel and the mouse.

    screen_mode_test.py <program> <case>

Cases: fullscreen-missing, start-missing, fullscreen-desktop (under a window
manager), resized (no window manager, the window resized from outside),
samples-0, samples-2, samples-4 (fills with multisampling). Exit 77 = skipped:
no display, or no window manager where the case needs one.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from captured_frame import parse_ppm  # noqa: E402  (the tests' shared helper)

WINDOW_MANAGER = "openbox"
TITLE = "Screen Mode Test"

# case: (KRV_SCREEN_TEST, samples, needs a window manager, expected window size, mode missing)
CASES = {
    "fullscreen-missing": ("switch:1024:768", 0, True, (1024, 768), True),
    "start-missing": ("start:640:480", 0, True, (640, 480), True),
    "fullscreen-desktop": ("switch:1280:1024", 0, True, (1280, 1024), False),
    "resized": ("window:640:480", 0, False, (800, 600), False),
    "samples-0": ("window:640:480", 0, False, (640, 480), False),
    "samples-2": ("window:640:480", 2, False, (640, 480), False),
    "samples-4": ("window:640:480", 4, False, (640, 480), False),
}

BLACK, BLUE, RED, GREEN, WHITE = (0, 0, 0), (0, 0, 255), (255, 0, 0), (0, 255, 0), (255, 255, 255)


def fail(message, folder=None):
    print("FAIL:", message)
    if folder is not None:
        log = os.path.join(folder, "ErrorLog.txt")
        if os.path.exists(log):
            print("--- ErrorLog.txt")
            print(open(log, encoding="latin-1").read())
    sys.exit(1)


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def start_server(environment):
    """An X server on a free display; its process and DISPLAY value."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        fail("Xvfb did not start")
    environment["DISPLAY"] = ":" + number.decode().strip()
    return server


def x(environment, *command):
    return subprocess.run(command, env=environment, capture_output=True, check=False).stdout


def colour_of(value):
    """0x00BBGGRR to (r, g, b)."""
    return (value & 255, (value >> 8) & 255, (value >> 16) & 255)


def check_fills(shown, frame, window):
    """The fills of the frame, whole to their edge pixels; beyond the frame, black."""
    (width, height), (window_width, window_height) = frame, window

    def expect(px, py, colour):
        if shown.pixel(px, py) != colour:
            fail(f"pixel ({px}, {py}) of the window is {shown.pixel(px, py)}, expected {colour}")

    for px in range(window_width):
        expect(px, 0, RED if px < 100 else BLUE if px < width else BLACK)
    for py in range(window_height):
        expect(0, py, RED if py < 100 else BLUE if py < height else BLACK)
    for px in range(200, 235):
        for py in (102, 103, 119, 120):
            inside = 201 <= px < 234 and 103 <= py < 120
            expect(px, py, WHITE if inside else BLUE)
    for py in range(102, 121):
        for px in (200, 201, 233, 234):
            inside = 201 <= px < 234 and 103 <= py < 120
            expect(px, py, WHITE if inside else BLUE)
    expect(width - 1, height - 1, GREEN)
    expect(width - 100, height - 100, GREEN)
    expect(width - 101, height - 101, BLUE)


def main():
    program, case = sys.argv[1], sys.argv[2]
    if not os.environ.get("DISPLAY"):
        print("no display: skipped")
        return 77
    test, samples, needs_manager, size, missing = CASES[case]
    if needs_manager and shutil.which(WINDOW_MANAGER) is None:
        print(f"no window manager ({WINDOW_MANAGER}): skipped")
        return 77

    folder = tempfile.mkdtemp()
    environment = dict(os.environ, TMPDIR=folder, KRV_SCREEN_TEST=test, KRV_SCREEN_SAMPLES=str(samples),
                       SDL_AUDIODRIVER="dummy")
    server = start_server(environment)
    processes = []
    try:
        if needs_manager:
            processes.append(subprocess.Popen([WINDOW_MANAGER, "--sm-disable"], env=environment, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))
            time.sleep(0.5)
        game = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        processes.append(game)
        log = os.path.join(folder, "ErrorLog.txt")
        if not wait_for(lambda: os.path.exists(log) and "ready" in open(log, encoding="latin-1").read(), 20):
            fail("the program did not get ready", folder)
        window = x(environment, "xdotool", "search", "--sync", "--name", f"^{TITLE}$").split()
        if not window:
            fail("no window titled " + TITLE, folder)
        window = window[0].decode()
        if case == "resized":
            x(environment, "xdotool", "windowsize", "--sync", window, str(size[0]), str(size[1]))
        # The window manager settles the window in its own time.
        geometry = f"Geometry: {size[0]}x{size[1]}".encode()
        wait_for(lambda: geometry in x(environment, "xdotool", "getwindowgeometry", window), 10)
        time.sleep(1.0)  # frames shown at the window's size

        x(environment, "xdotool", "mousemove", "--window", window, "50", "30")
        time.sleep(0.5)
        shown = x(environment, "import", "-window", window, "-depth", "8", "ppm:-")
        if not shown:
            fail("the window could not be captured", folder)
        shown = parse_ppm(shown)
        width, height = shown.width, shown.height
        x(environment, "xdotool", "windowfocus", "--sync", window)
        x(environment, "xdotool", "key", "s")
        if not wait_for(lambda: game.poll() is not None, 20):
            fail("the program did not end on S", folder)
        if game.returncode != 0:
            fail(f"exit status {game.returncode}: {game.stderr.read().decode(errors='replace')}", folder)

        if (width, height) != size:
            fail(f"the window shows {width}x{height}, expected {size[0]}x{size[1]}", folder)
        log_text = open(log, encoding="latin-1").read()
        if ("No Fullscreen Mode available" in log_text) != missing:
            fail("the log " + ("lacks" if missing else "has") + " \"No Fullscreen Mode available\"", folder)

        seen = open(os.path.join(folder, "seen.txt"), encoding="ascii").read().split("\n")
        mouse = seen[0].split()
        saw = seen[1].split()
        if (int(saw[1]), int(saw[2])) != size:
            fail(f"the runtime draws {saw[1]}x{saw[2]} into a window of {width}x{height}", folder)
        # The picture: what is seen is what saveScreen saved, pixel for pixel.
        saved = subprocess.run(["convert", os.path.join(folder, "screen.bmp"), "-depth", "8", "ppm:-"],
                               capture_output=True, check=True).stdout
        saved = parse_ppm(saved)
        if (saved.width, saved.height) != (width, height):
            fail(f"saveScreen wrote {saved.width}x{saved.height}, the window is {width}x{height}", folder)
        for py in range(height):
            if saved.row(py) != shown.row(py):
                px = next(i for i in range(width) if saved.pixel(i, py) != shown.pixel(i, py))
                fail(f"saveScreen and the window differ at ({px}, {py}): {saved.pixel(px, py)} and {shown.pixel(px, py)}",
                     folder)
        # readPixel of every pixel it read.
        for line in seen[2:]:
            if not line:
                continue
            _, px, py, value = line.split()
            px, py, value = int(px), int(py), int(value)
            if colour_of(value) != shown.pixel(px, py):
                fail(f"readPixel({px}, {py}) is {colour_of(value)}, the window shows {shown.pixel(px, py)}", folder)
        # The mouse, put at (50, 30) of the window, is read there.
        if (int(mouse[1]), int(mouse[2])) != (50, 30):
            fail(f"the mouse at (50, 30) of the window reads as ({mouse[1]}, {mouse[2]})", folder)
        if shown.pixel(50, 30) != RED:
            fail(f"the pixel under the mouse is {shown.pixel(50, 30)}, not the red square", folder)
        frame = tuple(int(n) for n in test.split(":")[1:])
        check_fills(shown, frame, size)
        print(f"ok: {case}")
        return 0
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.kill()
            p.wait()
        server.kill()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
