#!/usr/bin/env python3
"""The window's stored size on a real X server: fitted onto the screen.

Starts the built QV_KelvoTest under Xvfb with a Settings.ini of its own and
checks, for each case, that the window is on screen within seconds and
inside the screen, that Esc ends the program, and what the exit writes back:

- sizes no screen can show (Height and Width 2147483647);
- a window wider and higher than the screen;
- a window saved on a large screen, started on an 800x600 one;
- a size stored at normal density, and the default size, at
  QT_SCALE_FACTOR=2;
- the default size, installed, with XDG_STATE_HOME naming a file: the sheet
  column keeps its width, and standard error says once, at start, that no
  process log is written.

    x11_window_test.py PATH/TO/QV_KelvoTest
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11_keys_test as x11  # noqa: E402  (the shared Xvfb helpers)

MAIN_TITLE = "Kelvo Tester"
ON_SCREEN_S = 10.0  # a window that hangs never shows within this
EXIT_S = 10.0


def fail(message):
    raise AssertionError(message)


def geometry(env, wid):
    result = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                            text=True, timeout=20)
    values = dict(line.split("=", 1) for line in result.stdout.split())
    return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def main_form(path):
    """The [MainForm] keys of a settings file."""
    keys, section = {}, None
    with open(path, encoding="utf-8") as settings:
        for line in settings:
            line = line.strip()
            if line.startswith("["):
                section = line.strip("[]").lower()
            elif section == "mainform" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = int(value)
    return keys


def installed_program(built, root):
    """The programs as an install lays them out: bin/ with lib/kelvo-tester beside it."""
    source = os.path.dirname(os.path.abspath(built))
    bin_folder = os.path.join(root, "usr", "bin")
    lib_folder = os.path.join(root, "usr", "lib", "kelvo-tester")
    os.makedirs(bin_folder)
    os.makedirs(lib_folder)
    for name in ("QV_KelvoTest", "arcue"):
        shutil.copy2(os.path.join(source, name), bin_folder)
    shutil.copy2(os.path.join(source, "libMACDll.so"), lib_folder)
    return os.path.join(bin_folder, "QV_KelvoTest")


def run_case(built, root, log, case):
    folder = os.path.join(root, case["name"])
    os.mkdir(folder)
    screen_w, screen_h = case.get("screen", (1280, 1024))
    children = []
    try:
        xvfb, display = x11.start_xvfb(log, "%dx%dx24" % (screen_w, screen_h))
        children.append(xvfb)
        env = x11.environment(folder, display)
        env.update(case.get("env", {}))
        if case.get("installed"):
            program = installed_program(built, folder)
            settings = os.path.join(env["XDG_CONFIG_HOME"], "kelvo-tester", "Settings.ini")
        else:
            program = x11.program_folder(built, folder)
            settings = os.path.join(os.path.dirname(program), "Settings.ini")
        if "state_home_file" in case:
            env["XDG_STATE_HOME"] = os.path.join(folder, "state-is-a-file")
            with open(env["XDG_STATE_HOME"], "w") as blocker:
                blocker.write("x")
        if case.get("settings"):
            os.makedirs(os.path.dirname(settings), exist_ok=True)
            with open(settings, "w") as ini:
                ini.write(case["settings"])
        errors_path = os.path.join(folder, "stderr.txt")
        with open(errors_path, "w") as errors:
            started = time.monotonic()
            app = subprocess.Popen([program], env=env, stdout=log, stderr=errors, start_new_session=True)
            children.append(app)
            wid = x11.wait_for(lambda: x11.xdotool(env, "search", "--onlyvisible", "--name", MAIN_TITLE),
                               "the main window", ON_SCREEN_S)[0]
            shown = time.monotonic() - started
            x11.wait_for(lambda: geometry(env, wid)[2] > 1, "the window's size")
            time.sleep(0.5)  # the first layout
            x, y, w, h = geometry(env, wid)
            if x < 0 or y < 0 or x + w > screen_w or y + h > screen_h:
                fail("%s: the window at %d,%d %dx%d leaves the %dx%d screen" % (case["name"], x, y, w, h, screen_w,
                                                                                 screen_h))
            x11.xdotool(env, "windowfocus", "--sync", wid)
            x11.xdotool(env, "key", "Escape")
            try:
                app.wait(EXIT_S)
            except subprocess.TimeoutExpired:
                fail("%s: Esc did not end the program" % case["name"])
        stored = main_form(settings)
        scale = int(case.get("env", {}).get("QT_SCALE_FACTOR", "1"))
        if not case.get("settings") and (w, h) != (550 * scale, 420 * scale):
            fail("%s: the default window is %dx%d, not 550x420 at scale %d" % (case["name"], w, h, scale))
        if stored["Width"] * scale != w or stored["Height"] * scale != h:
            fail("%s: shown %dx%d, written back %dx%d" % (case["name"], w, h, stored["Width"], stored["Height"]))
        if stored.get("CUEPathColWidht", 0) < 150:
            fail("%s: the sheet column is %s px wide" % (case["name"], stored.get("CUEPathColWidht")))
        with open(errors_path) as errors:
            said = [line for line in errors.read().splitlines() if "kelvo-tester" in line]
        expected = case.get("says", [])
        if len(said) != len(expected) or any(part not in line for part, line in zip(expected, said)):
            fail("%s: standard error said %r, not %r once each" % (case["name"], said, expected))
        print("ok: %s: on screen after %.1f s at %d,%d %dx%d, written back %dx%d, sheet column %d px" %
              (case["name"], shown, x, y, w, h, stored["Width"], stored["Height"], stored["CUEPathColWidht"]))
    finally:
        for child in reversed(children):
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGTERM)
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(child.pid, signal.SIGKILL)
                    child.wait()


CASES = [
    {"name": "sizes-no-screen-shows",
     "settings": "[MainForm]\nHeight=2147483647\nWidth=2147483647\nGridHeight=2147483647\n"},
    {"name": "larger-than-the-screen", "settings": "[MainForm]\nHeight=3000\nWidth=5000\n"},
    {"name": "saved-on-a-large-screen", "screen": (800, 600), "settings": "[MainForm]\nHeight=1040\nWidth=1900\n"},
    {"name": "scale-factor-2", "env": {"QT_SCALE_FACTOR": "2"}, "settings": "[MainForm]\nHeight=760\nWidth=1150\n"},
    {"name": "default-size-scale-factor-2", "env": {"QT_SCALE_FACTOR": "2"}},
    {"name": "default-size-installed", "installed": True, "state_home_file": True,
     "says": ["QV_KelvoTest: No process log is written: "]},
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("FAIL: %s is missing (scripts/setup installs it)" % tool)
            sys.exit(1)
    root = tempfile.mkdtemp(prefix="kelvo-x11-window-")
    log_path = os.path.join(root, "output.log")
    ok = False
    try:
        with open(log_path, "w") as log:
            for case in CASES:
                run_case(sys.argv[1], root, log, case)
        ok = True
    except AssertionError as error:
        print("FAIL:", error)
        with open(log_path) as log:
            sys.stdout.write(log.read())
    finally:
        shutil.rmtree(root, ignore_errors=True)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
