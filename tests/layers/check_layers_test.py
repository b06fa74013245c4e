#!/usr/bin/env python3
"""scripts/check-layers on small trees: one include each, and whether it is told as pointing the
wrong way. Run as: check_layers_test.py SCRIPT"""
import pathlib
import subprocess
import sys
import tempfile

# (what it is, the including file, the include, the wrong-way line expected or None)
CASES = [
    ("a tool uses the board library", "tools/boardsim/engine/board_engine.h", "boardkit/wire/message_types.h", None),
    ("a tool uses the log reader", "tools/kq3log/log_walk.cpp", "logreader/log_reader.h", None),
    ("a tool uses the analyzer's logic", "tools/radio/board/radio_board.h", "model/board_mode.h", None),
    ("a part of a tool uses its own", "tools/kq3log/db/db_command.cpp", "kq3log/commands.h", None),
    ("a tool reaches into another", "tools/kq3snap/main.cpp", "boardsim/scene/scenario.h",
     "tools/kq3snap/ includes the insides of tools/boardsim/"),
    ("a tool library includes a tool", "tools/boardkit/line/board_runner.cpp", "radio/board/radio_board.h",
     "the tool library boardkit/ includes tools/radio/"),
    ("one tool library includes another", "tools/logreader/log_reader.cpp", "boardkit/wire/message_types.h",
     "the tool library logreader/ includes tools/boardkit/"),
    ("a tool includes the application shell", "tools/companion/main.cpp", "app/main_frame.h",
     "tools/companion/ includes src/app/"),
    ("the analyzer includes a tool", "src/model/dispatcher.cpp", "boardkit/wire/message_types.h",
     "src/ includes tools/boardkit/"),
]
# Every folder the cases name exists, so that each include names a real folder.
FOLDERS = ["src/app", "src/model", "tools/boardkit", "tools/logreader", "tools/boardsim", "tools/kq3log",
           "tools/kq3snap", "tools/radio", "tools/companion"]


def run(script: str, case) -> tuple:
    what, source, header, _ = case
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name in FOLDERS:
            (root / name).mkdir(parents=True)
        path = root / source
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(f'#include "{header}"\n')
        result = subprocess.run([sys.executable, script, str(root / "src"), str(root / "tools")],
                                capture_output=True, text=True)
        lines = [line for line in result.stdout.splitlines() if "points down" not in line]
        return result.returncode, [line.replace(str(root) + "/", "") for line in lines]


def main() -> int:
    script = sys.argv[1]
    failures = 0
    for case in CASES:
        what, source, header, expected = case
        code, lines = run(script, case)
        want = [f"{source}:1: {expected}"] if expected else []
        if lines != want or code != (1 if expected else 0):
            failures += 1
            print(f"FAIL {what}: exit {code}, printed {lines}, expected {want}")
        else:
            print(f"ok   {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
