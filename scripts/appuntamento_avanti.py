#!/usr/bin/env python3
"""Writes a fresh appointment file into the data folder given as last argument:
slot 1 is due a day and three hours from now (or the number of hours given
before the folder), every other slot is empty, so the monitor shows its
clock, due time and time left and starts nothing.
    appuntamento_avanti.py [hours] folder"""
import datetime
import os
import struct
import sys

RECORD = 1164  # bytes of the header and of each slot
RECORDS = 367  # header, slot 0 and slots 1 to 365

folder = sys.argv[-1]
hours = float(sys.argv[1]) if len(sys.argv) > 2 else 27.0
os.makedirs(folder, exist_ok=True)
due = datetime.datetime.now() + datetime.timedelta(hours=hours)
ole = (due - datetime.datetime(1899, 12, 30)).total_seconds() / 86400.0
table = bytearray(RECORD * RECORDS)
# Slot 1 is the third record: hours, minutes, seconds, date, due time, active.
struct.pack_into("<hhhddhhh", table, 2 * RECORD, due.hour, due.minute, due.second,
                 float(int(ole)), ole, -1, 0, 0)
with open(os.path.join(folder, "Tempallo.dat"), "wb") as f:
    f.write(table)
