#!/usr/bin/env python3
"""Builds the reference database skylex.db from public facts.

Countries come from Debian's iso-codes (ISO 3166-1; the official name, where
there is one, is the full name; the zh_CN catalogue of the same package gives
the Chinese name), regions and ICAO address blocks from this folder's CSV
files. SAC codes and sensors have no public source, so their tables ship
empty. The tables and views are those the skylex loaders query.

The database is written under a temporary name and moved into place, so a
failed run never leaves a half-built file behind.
"""

import argparse
import csv
import gettext
import json
import os
import re
import sqlite3
import sys

SCHEMA = """
CREATE TABLE region (
    code TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL
);
CREATE TABLE country (
    iso_code_2 TEXT PRIMARY KEY NOT NULL,
    iso_code_3 TEXT NOT NULL,
    name TEXT NOT NULL,
    full_name TEXT NOT NULL,
    chinese_name TEXT NOT NULL
);
CREATE TABLE icao_addr_block (
    addr INTEGER PRIMARY KEY NOT NULL,
    mask INTEGER NOT NULL,
    iso_code_2 TEXT NOT NULL REFERENCES country (iso_code_2)
);
CREATE TABLE sac (
    sac_code INTEGER NOT NULL,
    region_code TEXT REFERENCES region (code),
    country_code TEXT REFERENCES country (iso_code_2)
);
CREATE TABLE sensor (
    name TEXT NOT NULL,
    type TEXT,
    sac INTEGER NOT NULL,
    sic INTEGER NOT NULL,
    country_code TEXT REFERENCES country (iso_code_2),
    manufacturer TEXT,
    model TEXT,
    description TEXT
);
CREATE VIEW country_view AS
    SELECT iso_code_2, iso_code_3, name, full_name, chinese_name FROM country;
CREATE VIEW icao_addr_country_view AS
    SELECT addr, mask, iso_code_2 FROM icao_addr_block;
CREATE VIEW sac_view AS
    SELECT sac_code, region_code, country_code FROM sac;
CREATE VIEW sensor_view AS
    SELECT name, type, sac, sic, country_code, manufacturer, model, description FROM sensor;
"""


def fail(message):
    sys.exit("make_skylex_db: " + message)


def read_csv(path):
    """Rows of a CSV file whose lines starting with '#' are comments."""
    with open(path, newline="", encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return list(csv.DictReader(lines))


def load_countries(iso_json, zh_catalogue):
    with open(iso_json, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    chinese = None
    if zh_catalogue:
        with open(zh_catalogue, "rb") as f:
            chinese = gettext.GNUTranslations(f)
    countries = []
    for entry in entries:
        iso2, iso3, name = entry["alpha_2"], entry["alpha_3"], entry["name"]
        if not re.fullmatch(r"[A-Z]{2}", iso2) or not re.fullmatch(r"[A-Z]{3}", iso3):
            fail("odd ISO codes %r %r" % (iso2, iso3))
        full_name = entry.get("official_name", name)
        zh = chinese.gettext(name) if chinese else ""
        if zh == name:  # no translation in the catalogue
            zh = ""
        countries.append((iso2, iso3, name, full_name, zh))
    return sorted(countries)


def load_blocks(path, known_codes):
    blocks = []
    for row in read_csv(path):
        start, end, mask = (int(row[k], 16) for k in ("start", "end", "mask"))
        iso2 = row["iso2"]
        # A block is an aligned power-of-two range: the mask's ones are the
        # leading bits of a 24-bit address.
        if mask > 0xFFFFFF or (0xFFFFFF & ~mask) & ((0xFFFFFF & ~mask) + 1):
            fail("mask %06X is not a prefix mask" % mask)
        if start & mask != start or end != start | (0xFFFFFF & ~mask):
            fail("block %06X-%06X does not fit mask %06X" % (start, end, mask))
        if iso2 not in known_codes:
            fail("block %06X: no country %r" % (start, iso2))
        blocks.append((start, end, mask, iso2))
    blocks.sort()
    for (s1, e1, _, c1), (s2, _, _, c2) in zip(blocks, blocks[1:]):
        if s2 <= e1:
            fail("blocks of %s and %s overlap at %06X" % (c1, c2, s2))
    return [(start, mask, iso2) for start, _, mask, iso2 in blocks]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--iso3166", required=True, help="iso-codes iso_3166-1.json")
    parser.add_argument("--zh-catalogue", help="iso-codes zh_CN iso_3166-1.mo (optional)")
    parser.add_argument("--regions", required=True, help="regions CSV (code,name)")
    parser.add_argument("--blocks", required=True, help="ICAO address blocks CSV")
    parser.add_argument("--output", required=True, help="database to write")
    args = parser.parse_args()

    countries = load_countries(args.iso3166, args.zh_catalogue)
    regions = sorted((row["code"], row["name"]) for row in read_csv(args.regions))
    blocks = load_blocks(args.blocks, {c[0] for c in countries})

    temporary = args.output + ".tmp"
    if os.path.exists(temporary):
        os.remove(temporary)
    db = sqlite3.connect(temporary)
    with db:
        db.executescript(SCHEMA)
        db.executemany("INSERT INTO region VALUES (?, ?)", regions)
        db.executemany("INSERT INTO country VALUES (?, ?, ?, ?, ?)", countries)
        db.executemany("INSERT INTO icao_addr_block VALUES (?, ?, ?)", blocks)
    db.close()
    os.replace(temporary, args.output)


if __name__ == "__main__":
    main()
