"""A private desktop for driving a Windows program as a person would.

An Xvfb display of its own with openbox (so windows get a real title bar), a
fresh Wine prefix on it, real pointer moves, clicks and key presses through
xdotool (XTEST), screenshots, and what Windows itself shows, read by the
helper WizardProbe.exe that runs in the same prefix.

Everything started here ends in Desktop.close(): the prefix's wineserver, the
window manager and the X server.
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time


class ScenarioError(AssertionError):
    pass


def wait_until(what, poll, timeout=30.0, interval=0.2, explain=None):
    """Calls poll() until it returns something true and returns that.

    Raises ScenarioError naming `what`, and what explain() says of the last
    state, when it has not come within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = poll()
        if value:
            return value
        if time.monotonic() > deadline:
            detail = f": {explain()}" if explain else ""
            raise ScenarioError(f"timed out waiting for {what}{detail}")
        time.sleep(interval)


class Image:
    """An RGB screenshot held as raw bytes."""

    def __init__(self, ppm):
        # Binary PPM (P6): magic, width, height, maximum, one blank, pixels.
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[pos + 1:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def colours(self, x, y, w, h):
        """How often each colour occurs in the rectangle."""
        counts = {}
        for row in range(y, y + h):
            for col in range(x, x + w):
                p = self.pixel(col, row)
                counts[p] = counts.get(p, 0) + 1
        return counts


class Desktop:
    def __init__(self, workdir):
        self.workdir = workdir
        self.env = dict(os.environ)
        self._xvfb = None
        self._wm = None
        self.prefix = None
        self._children = []

    # --- life cycle -------------------------------------------------------

    def open(self):
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise ScenarioError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display

        self._wm = subprocess.Popen(["openbox"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("openbox to manage the display",
                   lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                   check=False).stdout)

        self.prefix = tempfile.mkdtemp(prefix="tessavin-scenarios.", dir=self.workdir)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.run(["wineboot", "-i"], timeout=180)
        self.run(["wineserver", "-w"], timeout=120)

    def close(self):
        for child in self._children:
            if child.poll() is None:
                child.kill()
        if self.prefix:
            self.stop_wine()
            shutil.rmtree(self.prefix, ignore_errors=True)
        for proc in (self._wm, self._xvfb):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

    def stop_wine(self):
        """Ends every Windows process of the prefix and its wineserver."""
        self.run(["wineserver", "-k"], check=False, timeout=60)
        self.run(["wineserver", "-w"], check=False, timeout=60)
        for child in self._children:
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        self._children = []

    # --- processes --------------------------------------------------------

    def run(self, args, check=True, timeout=60, env=None, **kwargs):
        result = subprocess.run(args, env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, errors="replace", timeout=timeout, **kwargs)
        if check and result.returncode != 0:
            raise ScenarioError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
        return result

    def start(self, args, env=None, **kwargs):
        """Starts a process that Desktop ends at the latest in stop_wine()."""
        child = subprocess.Popen(args, env=env or self.env, **kwargs)
        self._children.append(child)
        return child

    def unix_path(self, windows_path):
        """Where a path on drive C: of the prefix lies on the host."""
        drive, rest = windows_path[:2], windows_path[2:]
        if drive.upper() != "C:":
            raise ValueError(windows_path)
        parts = [p for p in rest.replace("/", "\\").split("\\") if p]
        return os.path.join(self.prefix, "drive_c", *parts)

    # --- the real input devices -------------------------------------------

    # A hand starts slowly and speeds up: the pointer passes through these
    # shares of the way. The first steps stay on the control under it, which
    # then sees the pointer arrive and leave as it would with a real mouse.
    GLIDE = (0.01, 0.03, 0.06, 0.1, 0.2, 0.35, 0.55, 0.8, 1.0)

    def pointer(self):
        fields = dict(f.split("=") for f in self.run(["xdotool", "getmouselocation", "--shell"]).stdout.split())
        return int(fields["X"]), int(fields["Y"])

    def glide(self, x, y):
        """xdotool commands that move the pointer to (x, y) along a path."""
        x0, y0 = self.pointer()
        steps = []
        for share in self.GLIDE:
            steps += ["mousemove", str(round(x0 + share * (x - x0))), str(round(y0 + share * (y - y0))),
                      "sleep", "0.02"]
        return steps

    def click_centre(self, window):
        """A click at the centre of a window's screen rectangle as Windows
        gives it: Wine's screen coordinates are the X root's."""
        self.click_at(window["x"] + window["w"] // 2, window["y"] + window["h"] // 2)

    def move_pointer(self, x, y):
        self.run(["xdotool", *self.glide(x, y)])

    def click_at(self, x, y, clicks=1):
        # One connection: the server takes the moves before the click.
        self.run(["xdotool", *self.glide(x, y), "click", "--repeat", str(clicks), "--delay", "80", "1"])

    def key(self, *names):
        for name in names:
            self.run(["xdotool", "key", name])

    def find_x_window(self, title):
        """The X window ids whose name is exactly `title`."""
        out = self.run(["xdotool", "search", "--name", f"^{title}$"], check=False).stdout
        return [int(w) for w in out.split()]

    def x_geometry(self, window):
        """Absolute position and size of an X window, as xwininfo gives them."""
        info = {}
        for line in self.run(["xwininfo", "-id", str(window)]).stdout.splitlines():
            if ":" in line:
                name, _, value = line.strip().partition(":")
                info[name.strip()] = value.strip()
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                int(info["Width"]), int(info["Height"]))

    def x_parent(self, window):
        for line in self.run(["xwininfo", "-tree", "-id", str(window)]).stdout.splitlines():
            if "Parent window id:" in line:
                return int(line.split(":")[1].split()[0], 16)
        raise ScenarioError(f"no parent of X window {window}")

    def x_frame(self, window):
        """The window manager's frame around a top-level X window: the
        outermost ancestor below the root."""
        root = int(self.run(["xwininfo", "-root"]).stdout.split("Window id:")[1].split()[0], 16)
        frame = window
        while True:
            parent = self.x_parent(frame)
            if parent == root:
                return frame
            frame = parent

    # --- what is on screen --------------------------------------------------

    def screenshot(self):
        shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60, check=True)
        return Image(shot.stdout)

    def save_screenshot(self, path, crop=None):
        """Saves the screen, or the rectangle crop = (x, y, w, h) of it, as PNG."""
        args = ["import", "-window", "root"]
        if crop:
            args += ["-crop", "{2}x{3}+{0}+{1}".format(*crop), "+repage"]
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        self.run(args + ["-strip", path])


class Probe:
    """WizardProbe.exe run with wine in the desktop's prefix."""

    def __init__(self, desktop, exe):
        self.desktop = desktop
        self.exe = exe

    def lines(self, *args):
        result = self.desktop.run(["wine", self.exe, *args], timeout=60, check=False)
        if result.returncode != 0:
            raise ScenarioError(f"wine {self.exe} {' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
        return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]

    def windows(self):
        return self.lines("windows")

    def hold(self, windows_path):
        """Starts a process that keeps the file open without delete sharing;
        closing its standard input lets the file go."""
        holder = self.desktop.start(["wine", self.exe, "hold", windows_path],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        answer = json.loads(holder.stdout.readline() or "{}")
        if not answer.get("held"):
            raise ScenarioError(f"could not hold {windows_path}: {answer}")
        return holder


def release(holder):
    holder.stdin.close()
    holder.wait(30)


def install_signal_handlers():
    """Turns the signals that end a test run into SystemExit, so that the
    clean-up in finally blocks runs."""
    def leave(signum, _frame):
        raise SystemExit(128 + signum)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, leave)
