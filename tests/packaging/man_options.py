#!/usr/bin/env python3
"""A program's --help and its manual page name the same options.

    man_options.py PROGRAM PAGE

Exit code 0 when they agree; otherwise the options only one of them names are printed."""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?:^|[ ,])(--?[a-z][a-z-]*)")


def from_help(program):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    text = subprocess.run([program, "--help"], capture_output=True, text=True, env=env, check=True).stdout
    found = set()
    for line in text.splitlines():
        if line.lstrip().startswith("-"):
            # The option and its argument, up to the gap before the explanation.
            found.update(OPTION.findall(line.strip().split("  ")[0]))
    return found


def from_page(page):
    lines = open(page, encoding="utf-8").read().replace("\\-", "-").splitlines()
    found, in_options = set(), False
    for previous, line in zip([""] + lines, lines):
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
        elif in_options and previous.startswith(".TP"):
            found.update(OPTION.findall(re.sub(r"\\f[BIRP]", "", line)))
    return found


def main():
    program, page = sys.argv[1:3]
    shown, documented = from_help(program), from_page(page)
    if not shown:
        print("%s --help names no options" % program)
        return 1
    if shown != documented:
        print("only in --help: %s" % " ".join(sorted(shown - documented)))
        print("only in %s: %s" % (os.path.basename(page), " ".join(sorted(documented - shown))))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
