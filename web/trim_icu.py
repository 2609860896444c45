#!/usr/bin/env python3
"""Writes ICU's data archive with only the items web/icu-keep.txt keeps (tools/web, the web build).

    trim_icu.py ICUPKG NATIVE_LIB_DIR KEEP_LIST IN.dat OUT.dat"""
import os
import re
import subprocess
import sys
import tempfile

icupkg, libdir, keep_list, src, out = sys.argv[1:6]
env = dict(os.environ, LD_LIBRARY_PATH=libdir)
keep = [re.compile(p) for p in (l.strip() for l in open(keep_list)) if p and not p.startswith("#")]
items = subprocess.run([icupkg, "-l", src], env=env, capture_output=True, text=True, check=True).stdout.split()
drop = [i for i in items if not any(k.search(i) for k in keep)]
with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
    f.write("\n".join(drop) + "\n")
try:
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run([icupkg, "-r", f.name, src, out], env=env, check=True, stdout=subprocess.DEVNULL)
finally:
    os.unlink(f.name)
print(f"icu: kept {len(items) - len(drop)} of {len(items)} items, {os.path.getsize(out)} bytes")
