#!/usr/bin/env python3
"""Runs one journey of the built program under its own X server.

    run.py --program build/velquist --artifacts DIR NAME

Exit code 0 when the journey passes; otherwise the failure is printed, and the screenshots taken
on the way are kept in DIR/NAME for a look."""

import argparse
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from journey import JourneyFailure, Session  # noqa: E402
import main_window  # noqa: E402
import options_tools  # noqa: E402
import presentation  # noqa: E402
import single_copy  # noqa: E402
import installed  # noqa: E402
import update  # noqa: E402
import find  # noqa: E402
import starter  # noqa: E402
import million  # noqa: E402

JOURNEYS = {}
for module in (main_window, options_tools, update, presentation, single_copy, installed, find, starter, million):
    JOURNEYS.update(module.JOURNEYS)
# Runnable by name but not listed, so CTest does not run them against the build.
UNLISTED = dict(installed.PACKAGE_JOURNEYS)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--list", action="store_true", help="print the journeys' names")
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()
    if args.list:
        print("\n".join(sorted(JOURNEYS)))
        return 0
    journey = JOURNEYS.get(args.name) or UNLISTED.get(args.name)
    if journey is None:
        print("no journey %r; there are: %s" % (args.name, ", ".join(sorted(JOURNEYS))), file=sys.stderr)
        return 2
    session = Session(args.program, args.name, args.artifacts)
    try:
        journey(session)
    except JourneyFailure as failure:
        print("JOURNEY %s FAILED: %s" % (args.name, failure), file=sys.stderr)
        print("screenshots and the program's output: %s" % session.artifacts, file=sys.stderr)
        return 1
    except Exception:  # a fault of the journey itself, reported as such
        traceback.print_exc()
        print("JOURNEY %s broke; screenshots: %s" % (args.name, session.artifacts), file=sys.stderr)
        return 1
    finally:
        session.close()
    print("journey %s passed" % args.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
