#!/usr/bin/env python3
"""The end-to-end runs' own set-up of the client, on a virtual screen of the run's own:

- relative: the build folder given by a relative path (as a person types one): the client's work
  folder still finds its trees, and the login panel shows;
- errorbox: a build folder whose trees hold no pictures: the client shows its error box, the run's
  wait says so with the box's text (not that the client stalled), and once the client is ended by
  a signal, no process of its box is left.

    client_folder_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR relative|errorbox
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import (LOGIN_PANEL_FILL, LOGIN_PANEL_PIXEL, SKIP, TREES, own_display, start_client,  # noqa: E402
                        use_xdrive, wait_for, watch, work_folder, xdrive)

# What the client's box says when its UI pictures cannot be read.
UNREADABLE = "리소스 읽기에 실패하였습니다."
_PR_SET_CHILD_SUBREAPER = 36


def children(pid):
    """The process's children (of any of its threads)."""
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(child) for child in f.read().split()]
    except OSError:
        pass
    return found


def ends_within(pid, seconds):
    """Whether the process (this one's child, as the subreaper) ends within the wait; reaps it."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            return True
        time.sleep(0.1)
    return False


def end(client):
    """Ends the client as a run ends it: terminated, killed when it will not go."""
    watch(None)
    if client.poll() is None:
        client.terminate()
        try:
            client.wait(10)
        except subprocess.TimeoutExpired:
            client.kill()
            client.wait()


def relative(client_path, build):
    work = work_folder(client_path, os.path.relpath(build), "client_e2e_relative_")
    client = start_client(os.path.join(work, "client"), work)
    try:
        wait_for("login panel", lambda: xdrive("pixel", *LOGIN_PANEL_PIXEL) == LOGIN_PANEL_FILL, 180)
        print(f"PASS: given the build folder as {os.path.relpath(build)}, the client showed its login panel")
        return 0
    finally:
        end(client)
        shutil.rmtree(work, ignore_errors=True)


def errorbox(client_path):
    # A process whose parent ends comes to this one, so a box left behind is seen (and reaped).
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_CHILD_SUBREAPER, 1)
    empty = tempfile.mkdtemp(prefix="client_e2e_empty_build_")
    for tree in TREES:
        os.mkdir(os.path.join(empty, tree))
    work = work_folder(client_path, empty, "client_e2e_errorbox_")
    client = start_client(os.path.join(work, "client"), work)
    box = []
    try:
        try:
            wait_for("login panel", lambda: xdrive("pixel", *LOGIN_PANEL_PIXEL) == LOGIN_PANEL_FILL, 180)
            raise SystemExit("FAIL: the client showed its login panel without its pictures")
        except SystemExit as failed:
            said = str(failed)
            if "the client shows an error box" not in said or UNREADABLE not in said:
                raise SystemExit(f"FAIL: the wait did not say the client shows its error box: {said}")
        # The box on the screen is a process of the client's (SDL's box under X11); this wait
        # looks no more at what the client said.
        watch(client)
        wait_for("the box's process", lambda: children(client.pid), 30)
        box = children(client.pid)
        end(client)
        left = [pid for pid in box if not ends_within(pid, 10)]
        if left:
            raise SystemExit(f"FAIL: the client's box process {left} outlived the client")
        print(f"PASS: the wait said the client shows an error box ({UNREADABLE}), and its box went with it")
        return 0
    finally:
        end(client)
        for pid in box:
            try:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(empty, ignore_errors=True)


def main():
    if len(sys.argv) != 6 or sys.argv[5] not in ("relative", "errorbox"):
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display (DISPLAY is not set): run under xvfb-run or a desktop session")
        return SKIP
    use_xdrive(sys.argv[3])
    with own_display():
        if sys.argv[5] == "relative":
            return relative(sys.argv[1], sys.argv[4])
        return errorbox(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
