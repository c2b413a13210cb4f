#!/usr/bin/env python3
"""Prints the library's key and stored-name table as C++ data for engine/LibrarySettings.cpp.

Run once; the output is pasted into the source. The fixed seed keeps it reproducible,
and changing either value makes every archive written before unreadable."""
import random

ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789"
rng = random.Random(20240611)

key = "".join(rng.choice(ALPHABET) for _ in range(1024))

laterals = [f"XL0{d}" for d in range(6, 0, -1)] + ["XC00"] + [f"XR0{d}" for d in range(1, 7)]
codes = [f"Z0{z}_{x}_W0{w}" for z in range(3) for x in laterals for w in range(3)]
assert len(codes) == 117

names = set()
rows = []
for code in codes:
    while True:
        name = "".join(rng.choice(ALPHABET) for _ in range(11))
        if name not in names:
            names.add(name)
            break
    rows.append((name, code))

print("    constexpr char keyText[] =")
for i in range(0, 1024, 64):
    print(f'        "{key[i:i + 64]}"' + (";" if i + 64 == 1024 else ""))
print()
for name, code in rows:
    print(f'        {{ "{name}", "{code}" }},')
