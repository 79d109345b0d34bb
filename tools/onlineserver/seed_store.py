#!/usr/bin/python3
"""Puts the courses written by qb_onlineserver_seed into a service's store (course records,
course files and highscores). Seeding again replaces the seeded courses and merges their
highscores; everything else in the store stays.

  /usr/bin/python3 seed_store.py --store STORE --seed SEED_DIR
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from qbserver.rpc import COURSE_FIELDS  # noqa: E402
from qbserver.store import Store  # noqa: E402


def seed(store_dir, seed_dir):
    store = Store(store_dir)
    with open(os.path.join(seed_dir, "seed.json"), encoding="utf-8") as f:
        courses = json.load(f)
    for c in courses:
        with open(os.path.join(seed_dir, c["course_file"]), "rb") as f:
            data = f.read()
        record = {field: c[field] for field, _ in COURSE_FIELDS if field != "course_file"}
        record["uploader"] = 0
        store.put_course(record, data)
        store.merge_highscores(c["course_name"], c["unit"], c["highscores"])
    return len(courses)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--store", required=True)
    p.add_argument("--seed", required=True)
    args = p.parse_args()
    print("seed_store: %d courses in %s" % (seed(args.store, args.seed), args.store))
    return 0


if __name__ == "__main__":
    sys.exit(main())
