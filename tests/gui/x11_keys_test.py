#!/usr/bin/env python3
"""One key press, one action, under a real X server.

Starts Xvfb on a free display and the built QV_KelvoTest from a temporary
program folder (with a temporary HOME and XDG folders, so no real settings
are touched), presses F2, Ctrl+O and F5 with xdotool and checks that each
opens exactly one window, that Esc closes it, and that no second one follows.

    x11_keys_test.py PATH/TO/QV_KelvoTest
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Kelvo Tester"
SETTLE_S = 1.5  # how long a closed dialog must stay closed
WAIT_S = 30.0  # a loaded machine (sanitizers, parallel tests) starts windows slowly


def fail(message):
    raise AssertionError(message)


def xdotool_output(env, *args):
    """What xdotool prints, in the C.UTF-8 locale whatever the caller's (window names in UTF-8)."""
    env = {**{k: v for k, v in env.items() if k != "LANGUAGE"}, "LC_ALL": "C.UTF-8"}
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, encoding="utf-8", timeout=20).stdout


def xdotool(env, *args):
    return xdotool_output(env, *args).split()


def visible_windows(env, pid):
    return set(xdotool(env, "search", "--onlyvisible", "--pid", str(pid)))


def window_name(env, wid):
    return xdotool_output(env, "getwindowname", wid).strip()


def wait_for(predicate, what, timeout=WAIT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def start_xvfb(log, screen="1280x1024x24"):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-screen", "0", screen],
        pass_fds=(write_fd,), stdout=log, stderr=log, start_new_session=True)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not report a display")
    return xvfb, ":" + number


def program_folder(built, root):
    """A copy of the program with the files its start-up check wants."""
    folder = os.path.join(root, "program")
    os.mkdir(folder)
    source = os.path.dirname(os.path.abspath(built))
    for name in ("QV_KelvoTest", "arcue", "libMACDll.so"):
        if not os.path.isfile(os.path.join(source, name)):
            fail("%s is not built in %s" % (name, source))
        shutil.copy2(os.path.join(source, name), folder)
    return os.path.join(folder, "QV_KelvoTest")


def album_without_image(root):
    """A folder whose one sheet names a missing image: an unticked row."""
    folder = os.path.join(root, "music", "album")
    os.makedirs(folder)
    with open(os.path.join(folder, "album.cue"), "w", newline="") as cue:
        cue.write('FILE "gone.flac" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n')
    return os.path.dirname(folder)


def environment(root, display):
    env = {key: value for key, value in os.environ.items() if not key.startswith(("QT_", "XDG_"))}
    home = os.path.join(root, "home")
    runtime = os.path.join(root, "runtime")
    os.mkdir(home)
    os.mkdir(runtime, 0o700)
    env.update(DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", KELVO_AR_OFFLINE="1",
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return env


def press_once(env, pid, main, keys, title):
    """Presses keys in the main window: one window titled title opens, Esc
    closes it, and none follows."""
    xdotool(env, "windowfocus", "--sync", main)
    xdotool(env, "key", "--clearmodifiers", keys)
    opened = wait_for(lambda: visible_windows(env, pid) - {main}, "a window after " + keys)
    time.sleep(SETTLE_S)
    opened = visible_windows(env, pid) - {main}
    if len(opened) != 1:
        fail("%s opened %d windows: %s" % (keys, len(opened), [window_name(env, w) for w in opened]))
    dialog = opened.pop()
    name = window_name(env, dialog)
    if title not in name:
        fail("%s opened %r, not %r" % (keys, name, title))
    xdotool(env, "windowfocus", "--sync", dialog)
    xdotool(env, "key", "Escape")
    wait_for(lambda: dialog not in visible_windows(env, pid), "%r to close" % name)
    time.sleep(SETTLE_S)
    again = visible_windows(env, pid) - {main}
    if again:
        fail("after %r closed, %s opened %s again" % (name, keys, [window_name(env, w) for w in again]))
    print("ok: %s opens one %r" % (keys, name))


def run(built, root, log):
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            fail(tool + " is missing (scripts/setup installs it)")
    children = []
    try:
        xvfb, display = start_xvfb(log)
        children.append(xvfb)
        env = environment(root, display)
        program = subprocess.Popen([program_folder(built, root), album_without_image(root)], env=env, stdout=log,
                                   stderr=log, start_new_session=True)
        children.append(program)
        xdotool(env, "mousemove", "0", "0")  # no tooltips over the window
        main = wait_for(lambda: xdotool(env, "search", "--onlyvisible", "--name", MAIN_TITLE), "the main window")[0]
        press_once(env, program.pid, main, "F2", "Settings")
        press_once(env, program.pid, main, "ctrl+o", "")
        press_once(env, program.pid, main, "F5", "Error!")
        if program.poll() is not None:
            fail("the program ended early")
    finally:
        for child in reversed(children):
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGTERM)
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(child.pid, signal.SIGKILL)
                    child.wait()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = tempfile.mkdtemp(prefix="kelvo-x11-")
    log_path = os.path.join(root, "output.log")
    ok = False
    try:
        with open(log_path, "w") as log:
            run(sys.argv[1], root, log)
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
