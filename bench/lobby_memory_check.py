#!/usr/bin/env python3
"""The lobby's resident memory against its budget: the shell benchmark loads the whole placeholder
tree as the client does, enters the lobby with its four decks' games and reads the process's
resident memory and the texture pixels it gave the GL driver. Fails when the memory is over the
texture pixels plus 150 MB. The figure is memory, not time: the benchmark's time targets are not
judged here.

    lobby_memory_check.py SHELL_BENCH
"""
import json
import os
import subprocess
import sys

SKIP = 77  # ctest's SKIP_RETURN_CODE: no display to draw on


def main():
    if not os.environ.get("DISPLAY"):
        print("SKIPPED: no display")
        return SKIP
    run = subprocess.run(
        [sys.argv[1], "--benchmark_filter=^BM_(LoadPlaceholderTree|EnterLobby|LobbyMemory)/",
         "--benchmark_format=json"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=240)
    if run.returncode != 0:
        print(run.stderr)
        raise SystemExit(f"FAIL: the benchmark ended with exit code {run.returncode}")
    rows = {row["name"]: row for row in json.loads(run.stdout)["benchmarks"]}
    for name, row in rows.items():
        if row.get("error_occurred"):
            raise SystemExit(f"FAIL: {name}: {row.get('error_message')}")
    memory = rows.get("BM_LobbyMemory/iterations:1")
    if memory is None:
        raise SystemExit("FAIL: no lobby memory figure in: " + ", ".join(rows))
    figures = ", ".join(f"{key} {memory[key]:.1f}" for key in (
        "rss_mb", "textures_mb", "budget_mb", "rss_over_budget_mb", "program_heap_mb",
        "outside_heap_mb"))
    if memory["rss_mb"] > memory["budget_mb"]:
        raise SystemExit(f"FAIL: the lobby's resident memory is over its budget: {figures}")
    print(f"PASS: {figures}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
