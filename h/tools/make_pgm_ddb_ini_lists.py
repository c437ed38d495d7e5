#!/usr/bin/env python3
"""Writes h/pgm_ddb_ini_lists.h from the setting listing pgm_common_ini.csv.

The setting lists keep their key names and descriptions only in the data
scrambler's text form. This tool is the one place that turns the plain
listing into that form; run it by hand after changing the listing and
commit both files. The build never runs it.

Scrambled text of some bytes: the bytes' count as 32-bit little-endian,
then the bytes as one zlib stream of the one-call compression at its default
level; that packed form read as a bit stream, least significant bit of each
byte first, six bits to a character (the first bit of a run is bit 0 of the
character's value, a last short run is filled with zero bits), each value
written as that character of the scrambler alphabet
(h/pgm_common_scramble_alphabet.h). An empty description stays empty.

Usage: make_pgm_ddb_ini_lists.py [--check]
  --check  only compare the header with what the listing gives; exit 1 when
           they differ.
"""

import csv
import hashlib
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.dirname(HERE)
LISTING = os.path.join(HERE, "pgm_common_ini.csv")
ALPHABET_HEADER = os.path.join(FOLDER, "pgm_common_scramble_alphabet.h")
OUTPUT = os.path.join(FOLDER, "pgm_ddb_ini_lists.h")

# The lists in the order in which they are built, with their row counts.
# The dummy text list has no index enumeration; the mail report reads it
# at a fixed row.
LISTS = [
    ("BOOLEAN", 10, "plain boolean, PGM_COMMON_INI::get_boolean"),
    ("ENCRYPTED_BOOLEAN", 6, "code-gated boolean, PGM_COMMON_INI::get_encrypted_boolean"),
    ("ENCRYPTED_TIMING_BOOLEAN", 6,
     "timed code-gated boolean, PGM_COMMON_INI::get_encrypted_timing_boolean"),
    ("INTEGER", 3, "plain integer, PGM_COMMON_INI::get_integer"),
    ("ENCRYPTED_INTEGER", 3, "code-gated integer, PGM_COMMON_INI::get_encrypted_integer"),
    ("STRING", 3, "plain text, PGM_COMMON_INI::get_string"),
    ("ENCRYPTED_STRING", 11, "code-gated text, PGM_COMMON_INI::get_encrypted_string"),
    ("DUMMY_STRING", 6, "reserved texts; row 4 holds the report-mail domain"),
    ("EMAIL_ADDR", 9, "report-mail addresses: each description a local part"),
]
WITHOUT_ENUM = {"DUMMY_STRING"}


def read_alphabet():
    text = open(ALPHABET_HEADER, encoding="ascii").read()
    alphabet = re.search(r'PGM_COMMON_SCRAMBLE_ALPHABET\[\]\s*=\s*"([^"]*)"', text).group(1)
    if len(alphabet) != 64 or len(set(alphabet)) != 64:
        sys.exit("the scrambler alphabet must hold 64 distinct characters")
    return alphabet


def scramble(text, alphabet):
    data = text.encode("utf-8")
    packed = struct.pack("<I", len(data)) + zlib.compress(data)
    out = []
    value = 0
    bits = 0
    for byte in packed:
        for bit in range(8):
            value |= ((byte >> bit) & 1) << bits
            bits += 1
            if bits == 6:
                out.append(alphabet[value])
                value = 0
                bits = 0
    if bits:
        out.append(alphabet[value])
    return "".join(out)


def read_listing():
    rows = {name: [] for name, _, _ in LISTS}
    with open(LISTING, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            if row["list"] not in rows:
                sys.exit("unknown list %s" % row["list"])
            rows[row["list"]].append(row)
    keys = set()
    checks = set()
    for name, count, _ in LISTS:
        if len(rows[name]) != count:
            sys.exit("%s needs %d rows, the listing has %d" % (name, count, len(rows[name])))
        for i, row in enumerate(rows[name]):
            if int(row["index"]) != i:
                sys.exit("%s rows must stand in index order" % name)
            if not row["key_name"]:
                sys.exit("%s row %d has no key name" % (name, i))
            # The settings store compares names without regard to case.
            if row["key_name"].upper() in keys:
                sys.exit("key name %s occurs twice" % row["key_name"])
            keys.add(row["key_name"].upper())
            check = int(row["check_value"], 16)
            if check in checks or not 0 <= check <= 0xFFFFFFFF:
                sys.exit("check value %s is not a distinct 32-bit number" % row["check_value"])
            checks.add(check)
            if (name in WITHOUT_ENUM) != (row["enumerator"] == ""):
                sys.exit("%s row %d: enumerator given where none belongs, or missing" % (name, i))
    return rows


def c_text(text):
    return '"%s"' % text


def make_header(rows, alphabet, digest):
    out = []
    add = out.append
    add("// Setting lists of the common library's typed settings: one list of")
    add("// PGM_COMMON_INI_STRUCT rows per kind of setting, indexed by that kind's")
    add("// enumeration, whose _MAX value is the row count. Key names and")
    add("// descriptions are stored in the data scrambler's text form; the check")
    add("// value of each row seeds the access code of a code-gated setting.")
    add("//")
    add("// Written by tools/make_pgm_ddb_ini_lists.py from tools/pgm_common_ini.csv,")
    add("// which holds the plain names; change the listing and run the tool again")
    add("// rather than editing this file.")
    add("#pragma once")
    add("")
    add('#include "pgm_ddb_records.h"')
    add("")
    add("// The setting kinds in the order of PGM_COMMON_INI_SUPPORTED_TYPE_MAP; a")
    add("// parameter that no setting gates names PGM_COMMON_INI_TYPE_MAX.")
    add("enum PGM_COMMON_INI_TYPE")
    add("{")
    for name, _, _ in LISTS:
        add("    PGM_COMMON_INI_TYPE_%s," % name)
    add("    PGM_COMMON_INI_TYPE_MAX")
    add("};")
    add("")
    for name, _, what in LISTS:
        if name in WITHOUT_ENUM:
            continue
        add("// %s" % what[0].upper() + what[1:] + ".")
        add("enum PGM_COMMON_INI_%s_ENUM" % name)
        add("{")
        for row in rows[name]:
            add("    PGM_COMMON_INI_%s_%s," % (name, row["enumerator"]))
        add("    PGM_COMMON_INI_%s_MAX" % name)
        add("};")
        add("")
    add("#pragma GCC visibility push(hidden)")
    add("")
    add('inline const std::string PGM_COMMON_INI_CSV_MD5 = "%s";' % digest)
    add("")
    for name, count, what in LISTS:
        size = str(count) if name in WITHOUT_ENUM else "PGM_COMMON_INI_%s_MAX" % name
        if name in WITHOUT_ENUM:
            add("// %s" % what[0].upper() + what[1:] + ".")
        add("inline const std::array<PGM_COMMON_INI_STRUCT, %s> PGM_COMMON_INI_%s_ENUM_LIST ="
            % (size, name))
        add("    pgm_ddb_ini_rows({")
        for row in rows[name]:
            key = scramble(row["key_name"], alphabet)
            desc = scramble(row["description"], alphabet) if row["description"] else ""
            add("        /* %2s */ {%s," % (row["index"], c_text(key)))
            add("                %su, %s," % (row["check_value"], c_text(row["owner_group"])))
            add("                %s}," % c_text(desc))
        add("    });")
        add("")
    add("inline const PGM_DDB_TYPE_MAP_ROW<PGM_COMMON_INI_STRUCT> PGM_COMMON_INI_SUPPORTED_TYPE_MAP[] = {")
    for name, _, _ in LISTS:
        add("    pgm_ddb_type_map_row(PGM_COMMON_INI_%s_ENUM_LIST)," % name)
    add("};")
    add("")
    add("#pragma GCC visibility pop")
    return "\n".join(out) + "\n"


def main():
    alphabet = read_alphabet()
    rows = read_listing()
    digest = hashlib.md5(open(LISTING, "rb").read()).hexdigest()
    header = make_header(rows, alphabet, digest)
    if "--check" in sys.argv[1:]:
        current = open(OUTPUT, encoding="ascii").read() if os.path.exists(OUTPUT) else ""
        if current != header:
            print("%s does not match the listing" % OUTPUT)
            return 1
        return 0
    with open(OUTPUT, "w", encoding="ascii") as f:
        f.write(header)
    return 0


if __name__ == "__main__":
    sys.exit(main())
