#!/usr/bin/env python3
"""The real client started from a folder other than its own, as a player might from a terminal:
its logs go to LOG/ of that working folder; the loading screen, which counts the resource tree
under DATA_PELAGORN/ of the working folder, finds nothing there, logs how many files it found
where, and shows the fatal box with only the button that ends the program; that button ends the
client with exit code 1.

    start_elsewhere_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR
"""
import glob
import os
import shutil
import sys
import tempfile

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import SKIP, act_until, own_display, start_client, use_xdrive, wait_for, watch, xdrive  # noqa: E402

# The message box (740x480 placeholder) is centred on the 1920x1080 screen; its quit button
# (160x56) stands centred at y 420 of the box.
QUIT_BUTTON = ((1920 - 740) // 2 + 740 // 2, (1080 - 480) // 2 + 420 + 56 // 2)
MISSING = "resource files missing. [0 of 2607 under ./DATA_PELAGORN/]"


def error_log(work):
    text = ""
    for path in glob.glob(os.path.join(work, "LOG", "ERROR_PG_*.LOG")):
        with open(path, encoding="cp949", errors="replace") as f:
            text += f.read()
    return text


def main(client_path, xdrive_path):
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display (DISPLAY is not set): run under xvfb-run or a desktop session")
        return SKIP
    use_xdrive(xdrive_path)
    with own_display():
        return run(client_path)


def run(client_path):
    work = tempfile.mkdtemp(prefix="client_e2e_elsewhere_")
    client = start_client(client_path, work)
    try:
        # A client that ends first has said all it will: the wait ends with it.
        wait_for("the missing resource tree in the working folder's error log",
                 lambda: MISSING in error_log(work) or client.poll() is not None, 180, lambda: error_log(work))
        if MISSING not in error_log(work):
            raise SystemExit(f"FAIL: the client ended with exit code {client.returncode} before it logged the "
                             f"missing resource tree; its error log:\n{error_log(work)}")
        if not glob.glob(os.path.join(work, "LOG", "SYSTEM_PG_*.LOG")):
            raise SystemExit("FAIL: no system log in the working folder")
        act_until(lambda: xdrive("click", *QUIT_BUTTON), "the client ended by the box's button",
                  lambda: client.poll() is not None, 60, lambda: error_log(work))
        if client.returncode != 1:
            raise SystemExit(f"FAIL: the client ended with exit code {client.returncode}, not 1")
        print("PASS: started elsewhere, it logged the missing tree under the working folder, showed the "
              "fatal box, and its button ended it with exit code 1")
        return 0
    finally:
        watch(None)
        if client.poll() is None:
            client.kill()
            client.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[3]))
