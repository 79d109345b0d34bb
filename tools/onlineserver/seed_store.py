#!/usr/bin/python3
"""Puts the courses written by qb_onlineserver_seed into a service's store (course records,
course files and highscores). Seeding again replaces the seeded courses and merges their
highscores; everything else in the store stays. With --ads, the advertising content is taken
from the game's generated advertising seed (Media/ads/seed.txt and its pictures), served under
other content ids with "MinTime" 2, and --ads-identifier is the identifier the service accepts.

  /usr/bin/python3 seed_store.py --store STORE [--seed SEED_DIR] [--ads MEDIA_ADS --ads-identifier ID]
"""

import argparse
import json
import os
import shutil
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


# Served content ids lie apart from the game's own seed, so a served picture shows in the logs.
SERVED_ID_OFFSET = 500000
SERVED_MIN_TIME = "2"


def seed_ads(store_dir, ads_dir, identifier):
    target = os.path.join(store_dir, "ads")
    os.makedirs(target, exist_ok=True)
    content = []
    with open(os.path.join(ads_dir, "seed.txt"), encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#") or len(fields) != 8:
                continue
            zone, media_code, content_id, picture = fields[:4]
            if "/" in picture or picture.startswith("."):
                continue
            shutil.copyfile(os.path.join(ads_dir, picture), os.path.join(target, picture))
            content.append({"zone": int(zone), "media_code": int(media_code),
                            "id": int(content_id) + SERVED_ID_OFFSET, "picture": picture,
                            "MinSize": fields[4], "MaxSize": fields[5], "Deflection": fields[6],
                            "MinTime": SERVED_MIN_TIME})
    with open(os.path.join(target, "content.json"), "w", encoding="ascii") as f:
        json.dump({"identifier": identifier, "content": content}, f, indent=1)
    return len(content)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--store", required=True)
    p.add_argument("--seed", default="", help="the courses written by qb_onlineserver_seed")
    p.add_argument("--ads", default="", help="the game's advertising seed folder (Media/ads)")
    p.add_argument("--ads-identifier", default="")
    args = p.parse_args()
    if args.seed:
        print("seed_store: %d courses in %s" % (seed(args.store, args.seed), args.store))
    if args.ads:
        print("seed_store: %d advertising contents" % seed_ads(args.store, args.ads, args.ads_identifier))
    return 0


if __name__ == "__main__":
    sys.exit(main())
