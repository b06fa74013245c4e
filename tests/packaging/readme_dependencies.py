#!/usr/bin/env python3
"""The README's dependency table names exactly the Debian packages scripts/setup installs."""
import sys
from pathlib import Path

root = Path(sys.argv[1])
setup = (root / "scripts/setup").read_text()
listed = setup[setup.index("packages=(") : setup.index("\n)\n")].splitlines()[1:]
installed = {word for line in listed for word in line.split("#")[0].split()}

readme = (root / "README.md").read_text()
table = readme[readme.index("## Dependencies") :].split("\n## ")[0]
documented = set()
for row in table.splitlines():
    if row.startswith("| ") and not row.startswith("| package"):
        documented |= {name.strip() for name in row.split("|")[1].split(",")}

missing, extra = sorted(installed - documented), sorted(documented - installed)
for name in missing:
    print(f"README.md does not list {name}, which scripts/setup installs")
for name in extra:
    print(f"README.md lists {name}, which scripts/setup does not install")
sys.exit(1 if missing or extra else 0)
