#!/usr/bin/python3
"""Reads the version record of every shipped Windows binary with pefile.

   check_versions.py VERSION COPYRIGHT FILE_OR_FOLDER...

The program's own binaries (Frostwick.exe, its modules, setup and uninstall)
must each have a record naming the version, the publisher, the copyright
with its year and a description of their own; the uninstaller's may not call
it setup. The others' records are listed as they are (Debian builds the GCC
runtime without one). Exits 1 with the reasons when one of the program's own
falls short. Run with Debian's python3 (python3-pefile)."""
import os
import re
import sys

import pefile

OWN = {
    "frostwick.exe": "Frostwick",
    "libfrostwick_download.dll": "Frostwick page download",
    "libfrostwick_media.dll": "Frostwick song player",
    "uninstall.exe": "Frostwick Uninstall",
}


def strings(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for entry in info:
            if getattr(entry, "Key", b"") == b"StringFileInfo":
                for table in entry.StringTable:
                    found.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return found


def binaries(paths):
    for path in paths:
        if os.path.isdir(path):
            for folder, _, files in os.walk(path):
                for name in sorted(files):
                    if name.lower().endswith((".exe", ".dll")):
                        yield os.path.join(folder, name)
        else:
            yield path


def main(version, copyright, paths):
    faults = []
    year = re.search(r"\b(19|20)\d\d\b", copyright)
    for path in binaries(paths):
        name = os.path.basename(path).lower()
        record = strings(path)
        wanted = OWN.get(name)
        if name.startswith("frostwick-") and name.endswith("-setup.exe"):
            wanted = "Frostwick Setup"
        summary = "%s: %s %s, %s" % (os.path.basename(path), record.get("FileDescription"),
                                      record.get("FileVersion"), record.get("LegalCopyright"))
        print(summary)
        if wanted is None:
            continue
        checks = [
            (record.get("FileDescription") == wanted, "FileDescription %r, not %r" % (record.get("FileDescription"), wanted)),
            (record.get("FileVersion") == version, "FileVersion %r, not %r" % (record.get("FileVersion"), version)),
            (record.get("ProductVersion") == version, "ProductVersion %r" % record.get("ProductVersion")),
            (record.get("ProductName") == "Frostwick", "ProductName %r" % record.get("ProductName")),
            (record.get("CompanyName") == "The Brindlecove", "CompanyName %r" % record.get("CompanyName")),
            (bool(year) and record.get("LegalCopyright") == copyright,
             "LegalCopyright %r, not %r with its year" % (record.get("LegalCopyright"), copyright)),
        ]
        faults += ["%s: %s" % (os.path.basename(path), why) for ok, why in checks if not ok]
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
