#!/usr/bin/env python3
"""The installer wizard as a person meets it.

Starts the real TessavinInstaller.exe under Wine on a private Xvfb with a
window manager, in a fresh prefix, and drives it with the real pointer and
keyboard (xdotool): every control is clicked at the centre of the place its
page gives it (a check box also on its square, where a person aims),
relative to the window's client origin as X reports it. After
each step the runner checks what Windows shows (WizardProbe.exe: controls,
texts, ticks, focus, message boxes), the screen's pixels where colour matters,
and what is on drive C: and in the registry.

    run_scenarios.py --exe TessavinInstaller.exe --probe WizardProbe.exe \\
        --payload payload/ [--out DIR] [--screenshots DIR] [--only NAME ...]

Screenshots of the pages go to --screenshots (default OUT/screenshots).
Exit code 0 when every scenario passed.
"""

import argparse
import contextlib
import os
import re
import shutil
import sys
import tempfile
import time
import traceback
import urllib.parse
from collections import namedtuple

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Probe, ScenarioError, install_signal_handlers, release, wait_until  # noqa: E402

TITLE = "Tessavin Installation Wizard Installation Wizard"
UNINSTALL_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"
VST3_FOLDER = r"C:\Program Files\Common Files\VST3"

# Catalogue indices in the order of installation, and of the boxes on the
# choice page from top to bottom with their y.
INSTALL_ORDER = [0, 4, 9, 8, 7, 5, 6, 1, 2, 3]
BOX_Y = {6: 140, 5: 165, 0: 190, 9: 295, 8: 320, 7: 345, 4: 370, 1: 395, 2: 420, 3: 445}
BOX_ORDER = list(BOX_Y)

WHITE = (255, 255, 255)
LIGHT_YELLOW = (255, 236, 128)
RED = (255, 0, 0)
BLUE = (0, 64, 192)

# ---------------------------------------------------------------------------
# The pages as they must appear: each control in creation order, which is
# also the order of the panel's child windows. Static texts fit themselves
# to their text, so only their position is fixed; w and h None = not checked.
# A text of None means any non-empty text; a compiled pattern must match.

C = namedtuple("C", "kind text id x y w h check", defaults=(None, None, None))

INTRO = ("This is the Tessavin plugin installation wizard. "
         "It will guide through the installation process.")
WARNING = "You must agree to the license terms to proceed."
CHOOSE = "Confirm which plugins you want to install. They can be individually uninstalled at any time."
ADVICE = ("Before continuing, please shut down any audio-related programs before proceeding. "
          "They will sometimes interfere with the installation.")
SERVICE_LINE = re.compile(r"We also run the Lexiwell Dictionary \((\S+)\)\.")
SERVICE_TEXT = ("It's a great source for perfect rhymes, half rhymes, assonant rhymes, and multi-rhymes. "
                "Results are readable, and multi-word searches scan over a million phrases.")


def welcome_page(licence, agreed, warning):
    page = [C("text", "Welcome!", 6004, 20, 10),
            C("text", INTRO, 6004, 20, 50),
            C("edit", licence, 6004, 20, 90, 504, 350)]
    if warning:
        page.append(C("text", WARNING, 6004, 40, 455))
    return page + [C("check", "I agree.", 6003, 360, 455, 100, 20, int(agreed)),
                   C("button", "Cancel", 5999, 100, 490, 100, 30),
                   C("button", "Next", 6000, 360, 490, 100, 30)]


def choice_page(catalogue, ticked):
    def box(i):
        return C("check", catalogue[i]["boxText"], i, 40, BOX_Y[i], 440, 20, int(i in ticked))
    return ([C("text", CHOOSE, 6004, 20, 30),
             C("button", "Toggle select all", 6001, 40, 70, 150, 30),
             C("text", "Free Plugins", 6004, 20, 110)]
            + [box(i) for i in (6, 5, 0)]
            + [C("text", "Free Time-Unlimited Demo Plugins", 6004, 20, 225),
               C("text", None, 6004, 20, 250)]
            + [box(i) for i in (9, 8, 7, 4, 1, 2, 3)]
            + [C("button", "Back", 5999, 100, 490, 100, 30),
               C("button", "Next", 6000, 360, 490, 100, 30)])


CONFIRM_PAGE = [C("text", ADVICE, 6004, 20, 50),
                C("text", "Confirm installation.", 6004, 20, 100),
                C("button", "Back", 5999, 100, 490, 100, 30),
                C("button", "Install", 6000, 360, 490, 100, 30)]

FINISH_PAGE = [C("text", "Thank You!", 6004, 20, 10),
               C("text", "The installation has been completed.", 6004, 20, 50),
               C("text", "The Lexiwell Dictionary", 6004, 20, 130),
               C("text", SERVICE_LINE, 6004, 20, 170),
               C("text", SERVICE_TEXT, 6004, 20, 200),
               C("button", "Open Lexiwell in web browser", 6002, 115, 270, 310, 30),
               C("button", "Back", 5999, 100, 490, 100, 30),
               C("button", "Close", 6000, 360, 490, 100, 30)]


def kind_of(row):
    cls = row["class"].lower()
    if cls == "static":
        return "text"
    if cls == "button":
        return "check" if row["check"] >= 0 else "button"
    if cls.startswith("richedit") or cls == "edit":
        return "edit"
    return cls


def normal(text):
    return " ".join(text.split())


def text_matches(expected, actual, kind):
    if expected is None:
        return bool(actual.strip())
    if kind == "edit":
        # Every line break and empty line, as the rich-edit box gives them.
        actual = actual.replace("\r\n", "\n").replace("\r", "\n")
    elif kind == "text":
        # Wrapping breaks lines at spaces.
        actual = normal(actual)
        if isinstance(expected, str):
            expected = normal(expected)
    if isinstance(expected, re.Pattern):
        return expected.fullmatch(actual) is not None
    return expected == actual


def page_differences(expected, controls):
    """What differs between the page expected and the controls shown."""
    found = [(kind_of(c), normal(c["text"])[:40], c["id"], c["px"], c["py"]) for c in controls]
    if len(expected) != len(controls):
        return [f"{len(controls)} controls instead of {len(expected)}: {found}"]
    problems = []
    for n, (want, got) in enumerate(zip(expected, controls)):
        where = f"control {n + 1} ({normal(got['text'])[:40]!r})"
        if kind_of(got) != want.kind or got["id"] != want.id:
            problems.append(f"{where}: {kind_of(got)} {got['id']} instead of {want.kind} {want.id}")
        if not text_matches(want.text, got["text"], want.kind):
            problems.append(f"{where}: text is not {str(want.text)[:60]!r}")
        if (got["px"], got["py"]) != (want.x, want.y):
            problems.append(f"{where}: at ({got['px']}, {got['py']}) instead of ({want.x}, {want.y})")
        if want.w is not None and (got["w"], got["h"]) != (want.w, want.h):
            problems.append(f"{where}: {got['w']}x{got['h']} instead of {want.w}x{want.h}")
        if want.check is not None and got["check"] != want.check:
            problems.append(f"{where}: tick {got['check']} instead of {want.check}")
    return problems


class View:
    """What Windows shows at one moment: the wizard window, the controls on
    its panel (with panel coordinates px, py), and the other top-level
    windows of the wizard's process (its message boxes; the process is
    `pid` when its window has gone)."""

    def __init__(self, rows, pid=None):
        tops = [r for r in rows if r["kind"] == "window"]
        wizards = [t for t in tops if t["text"] == TITLE]
        if len(wizards) > 1:
            raise ScenarioError(f"{len(wizards)} wizard windows")
        self.window = wizards[0] if wizards else None
        self.controls = []
        pid = self.window["pid"] if self.window else pid
        self.dialogs = [t for t in tops if t["pid"] == pid and t is not self.window]
        for t in self.dialogs:
            t["children"] = [r for r in rows if r["kind"] == "control" and r["top"] == t["hwnd"]]
        if not self.window:
            return
        children = [r for r in rows if r["kind"] == "control" and r["parent"] == self.window["hwnd"]]
        if len(children) != 1 or children[0]["text"] != "panel":
            raise ScenarioError(f"the window holds {[c['text'] for c in children]}, not one panel")
        self.panel = children[0]
        for r in rows:
            if r["kind"] == "control" and r["parent"] == self.panel["hwnd"]:
                r["px"], r["py"] = r["x"] - self.window["clientX"], r["y"] - self.window["clientY"]
                self.controls.append(r)

    def control(self, text):
        hits = [c for c in self.controls if c["text"] == text]
        if len(hits) != 1:
            raise ScenarioError(f"{len(hits)} controls named {text!r} on the page")
        return hits[0]

    def box(self, index):
        return next(c for c in self.controls if c["id"] == index and kind_of(c) == "check")

    def focused(self):
        return next((c for c in self.controls if c["hwnd"] == self.window["focus"]), None)


def dialog_text(dialog):
    return "\n".join(c["text"] for c in dialog["children"] if c["class"].lower() == "static")


def dialog_buttons(dialog):
    """A message box's buttons by their text without the '&' marks."""
    return {c["text"].replace("&", ""): c for c in dialog["children"] if c["class"].lower() == "button"}


# ---------------------------------------------------------------------------

class Machine:
    """Drive C: and the registry of the prefix, as the installation leaves them."""

    def __init__(self, desktop, probe, payload):
        self.desktop = desktop
        rows = probe.lines("catalogue")
        self.catalogue = rows[:10]
        self.batch_file0 = rows[10]["batchFile0"]
        self.licence = rows[10]["licence"]
        self.payload = payload

    def batch_file(self, n):
        return self.batch_file0.replace("temp_tessavin_0.bat", f"temp_tessavin_{n}.bat")

    def clean(self):
        """No bundles, no batch files, no registry entries of ours."""
        shutil.rmtree(self.desktop.unix_path(VST3_FOLDER), ignore_errors=True)
        folder = os.path.dirname(self.desktop.unix_path(self.batch_file(0)))
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            if name.startswith("temp_tessavin_"):
                os.remove(os.path.join(folder, name))
        script = self.desktop.unix_path(r"C:\clean-registry.bat")
        with open(script, "w") as out:
            for entry in self.catalogue:
                out.write(f'reg delete "{entry["registryKey"]}" /f >nul 2>&1\r\n')
        self.desktop.run(["wine", "cmd", "/c", r"C:\clean-registry.bat"], check=False)
        os.remove(script)

    def bundles(self):
        folder = self.desktop.unix_path(VST3_FOLDER)
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def files_under(self, path):
        found = {}
        for root, _dirs, files in os.walk(path):
            for name in files:
                full = os.path.join(root, name)
                with open(full, "rb") as f:
                    found[os.path.relpath(full, path)] = f.read()
        return found

    def batch_files(self):
        folder = os.path.dirname(self.desktop.unix_path(self.batch_file(0)))
        found = {}
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            m = re.fullmatch(r"temp_tessavin_(\d+)\.bat", name)
            if m:
                with open(os.path.join(folder, name), "rb") as f:
                    found[int(m.group(1))] = f.read().decode("latin-1")
        return found

    def registry(self):
        """Our keys under the uninstall key: name -> {value: data}."""
        out = self.desktop.run(["wine", "reg", "query", UNINSTALL_KEY, "/s"], check=False).stdout
        keys, current = {}, None
        for line in out.splitlines():
            line = line.rstrip("\r")
            if line.startswith("HKEY_"):
                name = line[len(UNINSTALL_KEY) + 1:]
                current = keys.setdefault(name, {}) if name.startswith("Tessavin") else None
            elif current is not None and line.startswith("    "):
                fields = line[4:].split("    ", 2)
                if len(fields) == 3 and fields[1] == "REG_SZ":
                    current[fields[0]] = fields[2]
        return keys

    def expected_bundle(self, entry):
        def payload(extension):
            with open(os.path.join(self.payload, entry["bundleName"] + extension), "rb") as f:
                return f.read()
        return {
            os.path.join("Contents", "x86_64-win", entry["bundleName"] + ".vst3"): payload(".vst3"),
            os.path.join("Contents", "Resources", "editor.uidesc"): payload(".uidesc"),
            "uninstall.bat": entry["uninstallScript"].encode("ascii"),
        }

    def expect_nothing_installed(self):
        check(not os.path.exists(self.desktop.unix_path(VST3_FOLDER)), "the VST3 folder exists")
        check(self.batch_files() == {}, f"batch files written: {sorted(self.batch_files())}")
        check(self.registry() == {}, f"registry entries made: {sorted(self.registry())}")

    def expect_bundles(self, indices):
        """Exactly these plug-ins' bundles, each holding exactly its files."""
        names = sorted(self.catalogue[i]["bundleName"] + ".vst3" for i in indices)
        check(self.bundles() == names, f"bundles {self.bundles()} instead of {names}")
        for i in indices:
            entry = self.catalogue[i]
            have = self.files_under(self.desktop.unix_path(entry["bundlePath"]))
            want = self.expected_bundle(entry)
            check(sorted(have) == sorted(want), f"{entry['bundleName']} holds {sorted(have)}")
            for name, data in want.items():
                check(have[name] == data, f"{entry['bundleName']}: {name} differs from what was embedded")

    def expect_batch_files(self, sequence):
        """Batch files 0, 1, ... register these entries, and no others exist."""
        have = self.batch_files()
        check(sorted(have) == list(range(len(sequence))),
              f"batch files {sorted(have)} instead of 0 to {len(sequence) - 1}")
        for n, i in enumerate(sequence):
            check(have[n] == self.catalogue[i]["registrationCommand"],
                  f"batch file {n} does not register {self.catalogue[i]['registryName']}")

    def expect_registered(self, indices):
        def values(entry):
            return {"DisplayName": entry["registryName"], "InstallLocation": entry["bundlePath"],
                    "UninstallString": '"' + entry["uninstallScriptPath"] + '"', "Publisher": "Tessavin"}
        want = {self.catalogue[i]["registryName"]: values(self.catalogue[i]) for i in indices}
        # The batch files run on their own after the installation.
        have = {}

        def complete():
            have.clear()
            have.update(self.registry())
            return all(len(have.get(name, {})) == 4 for name in want)
        wait_until("the registration batch files", complete, timeout=90, interval=0.5,
                   explain=lambda: sorted(have))
        check(have == want, f"registry holds {sorted(have)}; wanted {sorted(want)}")


def check(condition, message):
    if not condition:
        raise ScenarioError(message)


# ---------------------------------------------------------------------------

class Wizard:
    """One run of the installer, driven through the real X input devices."""

    def __init__(self, run, env=None):
        self.run = run
        self.desktop = run.desktop
        self.process = self.desktop.start(["wine", run.exe], env=env,
                                          stdout=run.log, stderr=run.log)
        windows = wait_until("the wizard's X window", lambda: self.desktop.find_x_window(TITLE), timeout=60)
        check(len(windows) == 1, f"{len(windows)} X windows titled {TITLE!r}")
        self.xid = windows[0]
        self.pid = None
        self.pid = self.look_for("the wizard's first page", lambda view: view.controls).window["pid"]
        self.locate()
        check(self.size == (560, 580), f"the window is {self.size}, not 560x580")

    def locate(self):
        """Reads the client origin through X. The X window of a decorated
        Wine window is its client area, which the panel fills: panel
        coordinates are relative to its origin. Windows must agree (once
        the window manager has placed the window)."""
        seen = {}

        def agreed():
            x, y, w, h = seen["x"] = self.desktop.x_geometry(self.xid)
            view = self.look()
            win = view.window
            seen["windows"] = (win["clientX"], win["clientY"], win["clientW"], win["clientH"])
            seen["panel"] = (view.panel["w"], view.panel["h"])
            self.size = (win["w"], win["h"])
            return seen["windows"] == (x, y, w, h) and seen["panel"] == (w, h)
        wait_until("X and Windows to agree on the client area", agreed, timeout=15,
                   explain=lambda: f"X {seen['x']}, Windows {seen['windows']}, panel {seen['panel']}")
        self.origin = seen["x"][:2]

    def look(self):
        return View(self.run.probe.windows(), self.pid)

    # --- input --------------------------------------------------------------

    def click_panel(self, x, y):
        self.desktop.click_at(self.origin[0] + x, self.origin[1] + y)

    def click(self, control):
        """A click at the centre of the control's place on the panel."""
        self.click_panel(control["px"] + control["w"] // 2, control["py"] + control["h"] // 2)

    def click_square(self, box):
        """A click on a check box's square, where a person aims: Wine draws
        it 13 px wide at the box's left edge, centred in its height."""
        self.click_panel(box["px"] + 6, box["py"] + box["h"] // 2)

    def click_place(self, spec):
        """A click at the centre of where the page puts the control `spec`."""
        self.click_panel(spec.x + spec.w // 2, spec.y + spec.h // 2)

    # --- waiting for what shows ---------------------------------------------

    def wait_page(self, expected, what):
        last = []

        def shown():
            view = self.look()
            if not view.window:
                last[:] = ["the wizard window is gone"]
                return None
            last[:] = page_differences(expected, view.controls)
            return view if not last and not view.dialogs else None
        return wait_until(what, shown, explain=lambda: "; ".join(last))

    def look_for(self, what, shows, timeout=30):
        """Waits for a view of which shows(view) holds, and returns it."""
        def seen():
            view = self.look()
            return view if shows(view) else None
        return wait_until(what, seen, timeout=timeout)

    def wait_dialog(self, what, timeout=30):
        return self.look_for(what, lambda view: view.dialogs, timeout).dialogs

    def wait_exit(self, what, timeout=30):
        """Waits for the program to end, seeing no message box meanwhile."""
        def ended():
            view = self.look()
            check(not view.dialogs, f"{what}: a message box appeared: "
                                    f"{[dialog_text(d) for d in view.dialogs]}")
            return self.process.poll() is not None
        wait_until(what, ended, timeout=timeout)
        check(not self.desktop.find_x_window(TITLE), "the wizard's X window is still there")
        return self.process.returncode

    # --- the window manager's frame ------------------------------------------

    def frame(self):
        return self.desktop.x_geometry(self.desktop.x_frame(self.xid))

    def double_click_title_bar(self):
        fx, fy, fw, _ = self.frame()
        self.desktop.click_at(fx + fw // 2, fy + (self.origin[1] - fy) // 2, clicks=2)

    def click_close_box(self):
        """The close button at the right end of openbox's title bar."""
        fx, fy, fw, _ = self.frame()
        title_height = self.origin[1] - fy
        self.desktop.click_at(fx + fw - title_height // 2 - 2, fy + title_height // 2)

    def expect_colours(self, view, colours):
        """With the pointer away from the window, so that no button shows
        its hover state, waits until each named button is mostly in its
        colour. (Wine's theme draws a plain button white as well: the white
        ones rule out any other colour, not the theme's own.)"""
        self.desktop.move_pointer(1279, 1023)
        shares = {}

        def shown():
            image = self.desktop.screenshot()
            for text, colour in colours.items():
                shares[text] = colour_share(image, self, view.control(text), colour)
            return all(share > 0.6 for share in shares.values())
        wait_until(f"the buttons' colours {colours}", shown, timeout=15,
                   explain=lambda: {text: f"{share:.0%}" for text, share in shares.items()})

    def shoot(self, name, dialog=None):
        """Saves the window with its frame, and the message box `dialog`
        (found through X by its title) when given, under `name`.png."""
        frames = [self.frame()]
        if dialog:
            # Windows may report the box a moment before X has its window.
            windows = wait_until(f"an X window titled {dialog['text']!r}",
                                 lambda: self.desktop.find_x_window(dialog["text"]), timeout=15)
            frames += [self.desktop.x_geometry(self.desktop.x_frame(w)) for w in windows]
        else:
            self.desktop.move_pointer(1279, 1023)
        left, top = min(f[0] for f in frames), min(f[1] for f in frames)
        right, bottom = max(f[0] + f[2] for f in frames), max(f[1] + f[3] for f in frames)
        path = os.path.join(self.run.screenshots, name + ".png")
        self.desktop.save_screenshot(path, crop=(left, top, right - left, bottom - top))
        return path


# --- pixels ------------------------------------------------------------------

def colour_share(image, wizard, control, colour, inset=4):
    """The share of the control's inner rectangle in exactly `colour`."""
    x = wizard.origin[0] + control["px"] + inset
    y = wizard.origin[1] + control["py"] + inset
    w, h = control["w"] - 2 * inset, control["h"] - 2 * inset
    counts = image.colours(x, y, w, h)
    return counts.get(colour, 0) / (w * h)


def wait_pixels(wizard, rect, colour, enough, what):
    """Waits until the number of pixels in `colour` within the panel
    rectangle `rect` satisfies enough(count)."""
    x, y, w, h = rect
    counts = []

    def shown():
        image = wizard.desktop.screenshot()
        counts[:] = [image.colours(wizard.origin[0] + x, wizard.origin[1] + y, w, h).get(colour, 0)]
        return enough(counts[0])
    wait_until(what, shown, timeout=15, explain=lambda: f"{counts[0]} pixels in {colour}")


# ---------------------------------------------------------------------------

class Run:
    def __init__(self, args):
        self.exe = os.path.abspath(args.exe)
        self.out = os.path.abspath(args.out)
        self.screenshots = os.path.abspath(args.screenshots or os.path.join(self.out, "screenshots"))
        os.makedirs(self.out, exist_ok=True)
        for name in os.listdir(self.out):
            if name.startswith("failed-"):
                os.remove(os.path.join(self.out, name))
        os.makedirs(self.screenshots, exist_ok=True)
        self.log = open(os.path.join(self.out, "wine.log"), "w")
        self.desktop = Desktop(self.out)
        self.payload = os.path.abspath(args.payload)
        self.probe_exe = os.path.abspath(args.probe)

    def open(self):
        self.desktop.open()
        self.probe = Probe(self.desktop, self.probe_exe)
        self.machine = Machine(self.desktop, self.probe, self.payload)
        self.catalogue = self.machine.catalogue

    def welcome(self, agreed=False, warning=False):
        return welcome_page(self.machine.licence, agreed, warning)

    def choice(self, ticked):
        return choice_page(self.catalogue, set(ticked))

    def to_choice_page(self, wizard):
        """Ticks "I agree." and presses "Next" on the first page."""
        view = wizard.wait_page(self.welcome(), "the welcome page")
        wizard.click(view.control("I agree."))
        view = wizard.wait_page(self.welcome(agreed=True), "the tick in \"I agree.\"")
        wizard.click(view.control("Next"))
        return wizard.wait_page(self.choice(range(10)), "the choice page")

    def to_finish_page_with_nothing(self, wizard):
        """Walks to the closing page with no plug-in chosen."""
        view = self.to_choice_page(wizard)
        wizard.click(view.control("Toggle select all"))
        view = wizard.wait_page(self.choice([]), "all boxes unticked")
        wizard.click(view.control("Next"))
        view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
        wizard.click(view.control("Install"))
        view = wizard.wait_page(FINISH_PAGE, "the closing page")
        self.machine.expect_nothing_installed()
        return view

    def close_with_button(self, wizard, view):
        wizard.click(view.control("Close"))
        check(wizard.wait_exit("the end after \"Close\"") == 0, "exit code is not 0")


SCENARIOS = []


def scenario(function):
    SCENARIOS.append(function)
    return function


@scenario
def first_show_warning_back_and_cancel(run):
    """Page 1 unticked without warning; "Next" unticked brings the red warning
    and keeps the page; a click on the square of "I agree." ticks it, one on
    its words unticks it, and one on the square ticks it again; "Next" then
    leads to page 2 with all ten ticked; "Back"
    shows page 1 ticked without warning; untick and "Next" warns again;
    "Cancel" ends the program and nothing is installed."""
    wizard = Wizard(run)
    view = wizard.wait_page(run.welcome(), "the first page, unticked, without warning")
    warning_place = (40, 455, 310, 20)
    wizard.expect_colours(view, {"Cancel": WHITE, "Next": WHITE})
    wait_pixels(wizard, warning_place, RED, lambda n: n == 0, "no red where the warning would be")
    wizard.shoot("page1-welcome")

    wizard.click(view.control("Next"))
    view = wizard.wait_page(run.welcome(warning=True), "the red warning")
    wizard.expect_colours(view, {"Cancel": WHITE, "Next": WHITE})
    wait_pixels(wizard, warning_place, RED, lambda n: n > 50, "the warning's red text")
    wizard.shoot("page1-warning")

    # The warning leaves "I agree." all its clicks: on its square and on its words.
    for place, agreed in (("square", True), ("words", False), ("square", True)):
        box = view.control("I agree.")
        if place == "square":
            wizard.click_square(box)
        else:
            wizard.click(box)
        view = wizard.wait_page(run.welcome(agreed=agreed, warning=True), f"a click on the {place} of \"I agree.\"")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(run.choice(range(10)), "page 2 with all ten boxes ticked")

    wizard.click(view.control("Back"))
    view = wizard.wait_page(run.welcome(agreed=True), "page 1 ticked, without warning")
    wait_pixels(wizard, warning_place, RED, lambda n: n == 0, "the warning's red to leave the screen")

    wizard.click(view.control("I agree."))
    view = wizard.wait_page(run.welcome(agreed=False), "the tick taken out")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(run.welcome(warning=True), "the warning again")

    wizard.click(view.control("Cancel"))
    check(wizard.wait_exit("the end after \"Cancel\"") == 0, "exit code is not 0")
    run.machine.expect_nothing_installed()


@scenario
def chosen_plugins_are_installed(run):
    """Ticks left with "Back" are lost; "Toggle select all" follows the
    stored flag of entry 0, not its box; after it twice and some boxes
    unticked, "Install" writes exactly those bundles, batch files and
    registry entries, in installation order."""
    wizard = Wizard(run)
    view = run.to_choice_page(wizard)
    wizard.expect_colours(view, {"Back": WHITE, "Next": WHITE})
    wait_pixels(wizard, (40, 70, 150, 30), BLUE, lambda n: n > 20, "the blue text of \"Toggle select all\"")
    wizard.shoot("page2-choice")

    wizard.click(view.box(5))
    view = wizard.wait_page(run.choice(set(range(10)) - {5}), "box 5 unticked")
    wizard.click(view.control("Back"))
    view = wizard.wait_page(run.welcome(agreed=True), "the welcome page")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(run.choice(range(10)), "the choice page with the unticked box forgotten")

    wizard.click(view.box(0))
    view = wizard.wait_page(run.choice(set(range(10)) - {0}), "box 0 unticked")
    before = {c["hwnd"] for c in view.controls}
    wizard.click(view.control("Toggle select all"))
    view = wizard.wait_page(run.choice([]), "all ten boxes unticked, as entry 0's flag was still set")
    check(before.isdisjoint(c["hwnd"] for c in view.controls), "the page was not built anew")
    wizard.click(view.control("Toggle select all"))
    view = wizard.wait_page(run.choice(range(10)), "all ten boxes ticked again")

    unticked = [6, 4, 2]
    chosen = [i for i in range(10) if i not in unticked]
    for n, i in enumerate(unticked):
        # At the box's place on the page, which the table gives.
        wizard.click_place(next(c for c in run.choice([]) if c.kind == "check" and c.id == i))
        view = wizard.wait_page(run.choice(set(range(10)) - set(unticked[:n + 1])), f"box {i} unticked")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
    wizard.click(view.control("Back"))
    view = wizard.wait_page(run.choice(chosen), "the choice page with the ticks that \"Next\" stored")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
    wizard.expect_colours(view, {"Install": LIGHT_YELLOW, "Back": WHITE})
    wizard.shoot("page3-confirm")
    run.machine.expect_nothing_installed()

    wizard.click(view.control("Install"))
    view = wizard.wait_page(FINISH_PAGE, "the closing page")
    wizard.expect_colours(view, {"Open Lexiwell in web browser": WHITE, "Back": WHITE, "Close": WHITE})
    wizard.shoot("page4-finish")
    in_order = [i for i in INSTALL_ORDER if i in chosen]
    run.machine.expect_bundles(chosen)
    run.machine.expect_batch_files(in_order)
    run.machine.expect_registered(chosen)
    run.close_with_button(wizard, view)


@scenario
def install_again_after_back(run):
    """All ten installed; "Back" on the closing page and "Install" again
    rewrite every bundle and register them again with batch files 10 to 19;
    "Close" ends the program with exit code 0."""
    wizard = Wizard(run)
    view = run.to_choice_page(wizard)
    wizard.click(view.control("Next"))
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
    wizard.click(view.control("Install"))
    view = wizard.wait_page(FINISH_PAGE, "the closing page")
    run.machine.expect_bundles(range(10))
    run.machine.expect_batch_files(INSTALL_ORDER)

    # Changes that a second installation must undo.
    stray = os.path.join(run.desktop.unix_path(run.catalogue[5]["bundlePath"]), "stray.txt")
    with open(stray, "w") as f:
        f.write("not ours")
    editor = os.path.join(run.desktop.unix_path(run.catalogue[0]["bundlePath"]), "Contents", "Resources",
                          "editor.uidesc")
    with open(editor, "w") as f:
        f.write("changed")

    wizard.click(view.control("Back"))
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page again")
    wizard.click(view.control("Install"))
    view = wizard.wait_page(FINISH_PAGE, "the closing page again")
    run.machine.expect_bundles(range(10))
    run.machine.expect_batch_files(INSTALL_ORDER + INSTALL_ORDER)
    run.machine.expect_registered(range(10))
    run.close_with_button(wizard, view)


@scenario
def title_bar_close_box_on_every_page(run):
    """The window manager's close box ends the program on any page, with no
    question; "Install" with no plug-in chosen installs nothing."""
    def on_page_1(wizard):
        wizard.wait_page(run.welcome(), "the welcome page")

    def on_page_2(wizard):
        run.to_choice_page(wizard)

    def on_page_3(wizard):
        wizard.click(run.to_choice_page(wizard).control("Next"))
        wizard.wait_page(CONFIRM_PAGE, "the confirmation page")

    for page, walk in enumerate([on_page_1, on_page_2, on_page_3, run.to_finish_page_with_nothing], 1):
        wizard = Wizard(run)
        walk(wizard)
        wizard.click_close_box()
        check(wizard.wait_exit(f"the end after the close box on page {page}") == 0,
              f"exit code is not 0 after the close box on page {page}")
        run.machine.expect_nothing_installed()


@scenario
def maximised_window_keeps_the_page_in_place(run):
    """Maximised with a double click on its title bar, the window's panel
    fills the larger client area and the page keeps its controls in their
    places, where they work; a second double click gives back 560 x 580."""
    wizard = Wizard(run)
    run.to_choice_page(wizard)
    normal_geometry = run.desktop.x_geometry(wizard.xid)
    wizard.double_click_title_bar()
    wait_until("the window to be maximised", lambda: run.desktop.x_geometry(wizard.xid)[2] > 1000)
    wizard.locate()
    view = wizard.wait_page(run.choice(range(10)), "the choice page in the maximised window")
    wizard.click(view.control("Toggle select all"))
    view = wizard.wait_page(run.choice([]), "all boxes unticked in the maximised window")

    wizard.double_click_title_bar()
    wait_until("the window to be restored", lambda: run.desktop.x_geometry(wizard.xid)[2:] == normal_geometry[2:])
    wizard.locate()
    check(wizard.size == (560, 580), f"the restored window is {wizard.size}")
    view = wizard.wait_page(run.choice([]), "the choice page in the restored window")
    wizard.click_close_box()
    check(wizard.wait_exit("the end after the close box") == 0, "exit code is not 0")
    run.machine.expect_nothing_installed()


@scenario
def keyboard(run):
    """Tab moves through each page's controls in creation order; Space ticks
    the focused box and presses the focused button."""
    wizard = Wizard(run)

    def name(control):
        return "none" if control is None else control["text"].splitlines()[0]

    def tab_cycle(order, what):
        """Tab goes round the page's controls in this order, and Shift+Tab
        back; returns the view with the focus where it started."""
        seen = []
        for _ in range(len(order) + 1):
            wizard.desktop.key("Tab")
            seen.append(name(wizard.look().focused()))
        # The first press may come from outside the page's controls.
        start = order.index(seen[1]) if seen[1] in order else 0
        want = [order[(start + k) % len(order)] for k in range(len(order))]
        check(seen[1:] == want, f"{what}: Tab visits {seen} instead of the order {order}")
        # Shift+Tab goes the same way back, from the last one reached.
        for k in range(1, len(order) + 1):
            wizard.desktop.key("shift+Tab")
            back = name(wizard.look().focused())
            expected = order[(start - 1 - k) % len(order)]
            check(back == expected, f"{what}: Shift+Tab reaches {back!r} instead of {expected!r}")
        return wizard.look()

    def focus_on(text):
        for _ in range(20):
            if name(wizard.look().focused()) == text:
                return
            wizard.desktop.key("Tab")
        raise ScenarioError(f"Tab never reaches {text!r}")

    view = wizard.wait_page(run.welcome(), "the welcome page")
    licence_first_line = run.machine.licence.splitlines()[0]
    # The licence box has the focus first; typing into it changes nothing.
    check(name(view.focused()) == licence_first_line, f"the focus starts on {name(view.focused())!r}")
    wizard.desktop.key("x", "y", "BackSpace", "Delete", "Return", "ctrl+x", "ctrl+v")
    wizard.desktop.key("Tab")
    wait_until("Tab after the typing", lambda: name(wizard.look().focused()) == "I agree.")
    wizard.wait_page(run.welcome(), "the licence unchanged after the typing")
    wizard.desktop.key("shift+Tab")
    tab_cycle([licence_first_line, "I agree.", "Cancel", "Next"], "page 1")
    focus_on("I agree.")
    wizard.desktop.key("space")
    wizard.wait_page(run.welcome(agreed=True), "Space ticking \"I agree.\"")
    focus_on("Next")
    wizard.desktop.key("space")
    wizard.wait_page(run.choice(range(10)), "the choice page after Space on \"Next\"")

    boxes = [run.catalogue[i]["boxText"] for i in BOX_ORDER]
    tab_cycle(["Toggle select all"] + boxes + ["Back", "Next"], "page 2")
    focus_on(run.catalogue[5]["boxText"])
    wizard.desktop.key("space")
    wizard.wait_page(run.choice(set(range(10)) - {5}), "Space unticking a box")
    focus_on("Toggle select all")
    wizard.desktop.key("space")
    wizard.wait_page(run.choice([]), "Space on \"Toggle select all\"")
    focus_on(run.catalogue[7]["boxText"])
    wizard.desktop.key("space")
    wizard.wait_page(run.choice([7]), "Space ticking a box")
    focus_on("Next")
    wizard.desktop.key("space")
    wizard.wait_page(CONFIRM_PAGE, "the confirmation page after Space on \"Next\"")

    tab_cycle(["Back", "Install"], "page 3")
    focus_on("Install")
    wizard.desktop.key("space")
    wizard.wait_page(FINISH_PAGE, "the closing page after Space on \"Install\"")
    run.machine.expect_bundles([7])
    run.machine.expect_batch_files([7])

    tab_cycle(["Open Lexiwell in web browser", "Back", "Close"], "page 4")
    focus_on("Close")
    wizard.desktop.key("space")
    check(wizard.wait_exit("the end after Space on \"Close\"") == 0, "exit code is not 0")
    run.machine.expect_registered([7])


@contextlib.contextmanager
def browser_stand_in(run):
    """A recording stand-in for the host's xdg-open, to which Wine's
    winebrowser hands web addresses; gives (environment, log path)."""
    with tempfile.TemporaryDirectory(prefix="browser.", dir=run.out) as folder:
        log = os.path.join(folder, "opened.log")
        script = os.path.join(folder, "xdg-open")
        with open(script, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{log}"\n')
        os.chmod(script, 0o755)
        yield dict(run.desktop.env, PATH=folder + os.pathsep + run.desktop.env["PATH"]), log


def opened(log):
    if not os.path.exists(log):
        return []
    with open(log) as f:
        return f.read().splitlines()


def same_address(opened_address, address):
    """Wine's browser hand-over gives an address in its canonical form, with
    the slash of the root path."""
    def canonical(url):
        parts = urllib.parse.urlsplit(url)
        return parts._replace(path=parts.path or "/")
    return canonical(opened_address) == canonical(address)


def service_address(view):
    return SERVICE_LINE.fullmatch(normal(view.controls[3]["text"])).group(1)


@scenario
def web_link_opens_the_browser(run):
    """Each press of the link button has the browser open the address shown,
    once, and the wizard stays on the closing page."""
    with browser_stand_in(run) as (env, log):
        wizard = Wizard(run, env=env)
        view = run.to_finish_page_with_nothing(wizard)
        address = service_address(view)
        presses = 3
        for n in range(1, presses + 1):
            wizard.click(view.control("Open Lexiwell in web browser"))
            wait_until(f"the browser to open the address for press {n}", lambda: len(opened(log)) >= n,
                       explain=lambda: opened(log))
            view = wizard.wait_page(FINISH_PAGE, "the closing page after the link")
        run.close_with_button(wizard, view)
        # Every process of the prefix has ended: no late browser start is left.
        run.desktop.run(["wineserver", "-w"], timeout=60)
        asked = opened(log)
        check(len(asked) == presses and all(same_address(a, address) for a in asked),
              f"the browser was asked for {asked}, not {presses} times for {address}")


@contextlib.contextmanager
def no_program_for_web_addresses(run):
    """Takes the prefix's http and https classes away, so that the shell
    refuses web addresses, and gives them back afterwards."""
    saved = []
    try:
        for scheme in ("http", "https"):
            key, path = rf"HKEY_LOCAL_MACHINE\Software\Classes\{scheme}", rf"C:\{scheme}-class.reg"
            run.desktop.run(["wine", "reg", "export", key, path, "/y"])
            saved.append(path)
            run.desktop.run(["wine", "reg", "delete", key, "/f"])
        yield
    finally:
        for path in saved:
            run.desktop.run(["wine", "reg", "import", path], check=False)


@scenario
def web_link_without_a_browser(run):
    """With no program for web addresses, each press brings the error box
    naming the address in double quotes; the closing page stays."""
    with browser_stand_in(run) as (env, log), no_program_for_web_addresses(run):
        wizard = Wizard(run, env=env)
        view = run.to_finish_page_with_nothing(wizard)
        address = service_address(view)
        for n in range(1, 3):
            wizard.click(view.control("Open Lexiwell in web browser"))
            dialogs = wizard.wait_dialog(f"the error box after press {n}")
            check(len(dialogs) == 1, f"{len(dialogs)} boxes after press {n}")
            text = dialog_text(dialogs[0])
            check(f'Could not open URL "{address}"' in text, f"the box says {text!r}")
            view = wizard.look()
            check(not page_differences(FINISH_PAGE, view.controls), "the closing page changed under the box")
            if n == 1:
                wizard.shoot("page4-link-error", dialogs[0])
            buttons = dialog_buttons(dialogs[0])
            check("OK" in buttons, f"the box offers {sorted(buttons)}")
            wizard.desktop.click_centre(buttons["OK"])
            view = wizard.wait_page(FINISH_PAGE, "the closing page after the box")
        run.close_with_button(wizard, view)
        check(opened(log) == [], f"a browser was started for {opened(log)}")


@scenario
def install_error_keeps_the_confirmation_page(run):
    """A file of the third chosen bundle held open without delete sharing
    stops the installation there: the toolkit's box lets the user go on, the
    confirmation page stays, and "Install" completes once the file is free."""
    chosen = [i for i in range(10) if i != 4]
    in_order = [i for i in INSTALL_ORDER if i in chosen]
    third, last = run.catalogue[in_order[2]], run.catalogue[in_order[-1]]
    holder = run.probe.hold(third["bundlePath"] + r"\Contents\x86_64-win\old.dll")
    kept = os.path.join(run.desktop.unix_path(last["bundlePath"]), "old-preset.txt")
    os.makedirs(os.path.dirname(kept))
    with open(kept, "w") as f:
        f.write("keep")

    wizard = Wizard(run)
    view = run.to_choice_page(wizard)
    wizard.click(view.box(4))
    view = wizard.wait_page(run.choice(chosen), "box 4 unticked")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
    wizard.click(view.control("Install"))

    dialogs = wizard.wait_dialog("the toolkit's error box", timeout=60)
    check(len(dialogs) == 1, f"{len(dialogs)} boxes")
    box = dialogs[0]
    check("unhandled exception" in dialog_text(box).lower(), f"the box says {dialog_text(box)!r}")
    buttons = dialog_buttons(box)
    check(sorted(buttons) == ["Abort", "Ignore", "Retry"], f"the box offers {sorted(buttons)}")
    view = wizard.look()
    check(not page_differences(CONFIRM_PAGE, view.controls), "the confirmation page changed under the box")
    wizard.shoot("page3-install-error", box)
    wizard.desktop.click_centre(buttons["Ignore"])
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page after going on")

    # The two before it complete, it has no script, the rest untouched.
    for i in in_order[:2]:
        check(run.machine.files_under(run.desktop.unix_path(run.catalogue[i]["bundlePath"]))
              == run.machine.expected_bundle(run.catalogue[i]), f"bundle {i} is not complete")
    run.machine.expect_batch_files(in_order[:2])
    check(not os.path.exists(run.desktop.unix_path(third["uninstallScriptPath"])), "the third has a script")
    check(run.machine.files_under(run.desktop.unix_path(last["bundlePath"])) == {"old-preset.txt": b"keep"},
          "the last chosen bundle was touched")
    check(len(run.machine.bundles()) == 4, f"bundles after the error: {run.machine.bundles()}")

    # "Back" and "Install" still do their work.
    wizard.click(view.control("Back"))
    view = wizard.wait_page(run.choice(chosen), "the choice page")
    wizard.click(view.control("Next"))
    view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
    release(holder)
    wizard.click(view.control("Install"))
    view = wizard.wait_page(FINISH_PAGE, "the closing page")
    run.machine.expect_bundles(chosen)
    run.machine.expect_batch_files(in_order[:2] + in_order)
    run.machine.expect_registered(chosen)
    run.close_with_button(wizard, view)



@scenario
def install_error_box_can_end_the_program(run):
    """The toolkit's box after an installation error also lets the user end
    the program: "Retry" ends it normally, "Abort" (as often as the toolkit
    asks) ends it with an error that names the bundle; nothing is installed
    when the first bundle is the one that cannot be removed."""
    first = run.catalogue[INSTALL_ORDER[0]]
    for answer, exit_code in (("Retry", 0), ("Abort", 255)):
        run.desktop.stop_wine()
        run.machine.clean()
        run.probe.hold(first["bundlePath"] + r"\Contents\x86_64-win\old.dll")
        wizard = Wizard(run)
        view = run.to_choice_page(wizard)
        wizard.click(view.control("Next"))
        view = wizard.wait_page(CONFIRM_PAGE, "the confirmation page")
        wizard.click(view.control("Install"))
        texts = []

        def answered():
            """Answers the box on screen; true once the program has ended."""
            if wizard.process.poll() is not None:
                return True
            view = wizard.look()
            if view.dialogs:
                box = view.dialogs[0]
                buttons = dialog_buttons(box)
                texts.append(dialog_text(box))
                check(len(texts) <= 3, f"{answer}: box after box: {texts}")
                # The toolkit's last word, as the program ends, has "OK" only.
                wizard.desktop.click_centre(buttons.get(answer) or buttons["OK"])
                wait_until(f"{answer}: the box to go", lambda: wizard.process.poll() is not None or
                           box["hwnd"] not in {d["hwnd"] for d in wizard.look().dialogs})
            return False
        wait_until(f"{answer}: the program to end", answered, timeout=90)
        check(wizard.process.returncode == exit_code,
              f"{answer}: exit code {wizard.process.returncode} instead of {exit_code}")
        check("unhandled exception" in texts[0].lower(), f"{answer}: the first box says {texts[0]!r}")
        if answer == "Abort":
            check(first["bundlePath"] in texts[-1], f"the last box does not name the bundle: {texts[-1]!r}")
        else:
            check(len(texts) == 1, f"Retry: more boxes followed: {texts[1:]}")
        check(run.machine.batch_files() == {}, f"{answer}: batch files written")
        check(not os.path.exists(run.desktop.unix_path(first["uninstallScriptPath"])), f"{answer}: a script")

# ---------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--payload", required=True)
    parser.add_argument("--out", default="scenarios-out")
    parser.add_argument("--screenshots")
    parser.add_argument("--only", nargs="*", default=[], help="scenario names to run")
    args = parser.parse_args()
    install_signal_handlers()

    chosen = [s for s in SCENARIOS if not args.only or s.__name__ in args.only]
    unknown = set(args.only) - {s.__name__ for s in SCENARIOS}
    if unknown:
        parser.error(f"no scenario named {', '.join(sorted(unknown))}")

    run = Run(args)
    failed = []
    began = time.monotonic()
    try:
        run.open()
        for function in chosen:
            start = time.monotonic()
            run.desktop.stop_wine()
            run.machine.clean()
            try:
                function(run)
                print(f"PASS {function.__name__} ({time.monotonic() - start:.1f} s)", flush=True)
            except Exception as error:  # a failed scenario must not stop the others
                failed.append(function.__name__)
                shot = os.path.join(run.out, f"failed-{function.__name__}.png")
                try:
                    run.desktop.save_screenshot(shot)
                except Exception:
                    shot = "(no screenshot)"
                detail = str(error) if isinstance(error, ScenarioError) else traceback.format_exc()
                print(f"FAIL {function.__name__}: {detail}\n     screen: {shot}", flush=True)
    finally:
        run.desktop.close()
        run.log.close()
    print(f"{len(chosen) - len(failed)} of {len(chosen)} scenarios passed in {time.monotonic() - began:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
