#!/usr/bin/env python3
"""Reads the application manifest and the version record back out of a built
Windows program.

   check_resources.py PROGRAM.exe

Walks the PE file's resource section itself (no Windows tools on Linux), so
it sees what Windows will see: every RT_MANIFEST resource, the text of the
one Windows applies at start, the copyright Explorer shows, and the
terminal-server-aware flag. Exits 1 with
the reasons when the manifest is missing, doubled or says other than the
program needs, or the copyright is missing or has no year."""
import re
import struct
import sys
import xml.etree.ElementTree as ET

RT_VERSION = 16
RT_MANIFEST = 24
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPAT = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
SETTINGS_2019 = "http://schemas.microsoft.com/SMI/2019/WindowsSettings"
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = optional + optional_size
    found = []
    for i in range(count):
        _, size, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        found.append((rva, max(size, raw_size), raw))
    return resource_rva, found


def at_rva(found, rva):
    for start, size, raw in found:
        if start <= rva < start + size:
            return raw + rva - start
    raise ValueError("address %#x is in no section" % rva)


def entries(data, base, offset):
    names, ids = struct.unpack_from("<12xHH", data, base + offset)
    for i in range(names + ids):
        key, value = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        yield key, value


def resources(data, wanted):
    """(name id, language, bytes) for every resource of the type wanted."""
    resource_rva, found = sections(data)
    if not resource_rva:
        return []
    base = at_rva(found, resource_rva)
    result = []
    for type_id, type_dir in entries(data, base, 0):
        if type_id != wanted:
            continue
        for name_id, name_dir in entries(data, base, type_dir & 0x7FFFFFFF):
            for language, leaf in entries(data, base, name_dir & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = at_rva(found, rva)
                result.append((name_id, language, data[start:start + size]))
    return result


def problems(text):
    root = ET.fromstring(text)
    faults = []

    def find(path):
        return root.findall(path, {"v1": ASM_V1, "v3": ASM_V3, "c": COMPAT,
                                   "s5": SETTINGS_2005, "s16": SETTINGS_2016, "s19": SETTINGS_2019})

    levels = [e.get("level") for e in find(".//v3:requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        faults.append("execution level %s, not asInvoker" % levels)
    systems = [e.get("Id") for e in find("./c:compatibility/c:application/c:supportedOS")]
    if WINDOWS_10_AND_11 not in systems:
        faults.append("Windows 10 and 11 not among the supported systems %s" % systems)
    awareness = [e.text for e in find("./v3:application/v3:windowsSettings/s16:dpiAwareness")]
    if awareness != ["PerMonitorV2"]:
        faults.append("DPI awareness %s, not PerMonitorV2 as Qt sets it" % awareness)
    aware = [e.text for e in find("./v3:application/v3:windowsSettings/s5:dpiAware")]
    if aware != ["true/pm"]:
        faults.append("older systems' DPI awareness %s, not per monitor" % aware)
    controls = [e.get("version") for e in find("./v1:dependency/v1:dependentAssembly/v1:assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if controls != ["6.0.0.0"]:
        faults.append("common controls %s, not 6.0.0.0" % controls)
    if find(".//s19:activeCodePage"):
        faults.append("an active code page is set; Schools.txt is read in the ANSI code page")
    return faults


def copyright_of(version_records):
    """The LegalCopyright string of the version record, or None."""
    for _, _, record in version_records:
        text = record.decode("utf-16-le", "replace")
        key = text.find("LegalCopyright\0")
        if key >= 0:
            value = text[key + len("LegalCopyright\0"):].lstrip("\0")
            return value[:value.find("\0")]
    return None


TERMINAL_SERVER_AWARE = 0x8000


def dll_characteristics(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<H", data, pe + 24 + 70)[0]


def main(program):
    with open(program, "rb") as f:
        data = f.read()
    if not dll_characteristics(data) & TERMINAL_SERVER_AWARE:
        print("%s: not marked terminal-server aware (link with --tsaware)" % program)
        return 1
    copyright = copyright_of(resources(data, RT_VERSION))
    if not copyright or not re.fullmatch(r"Copyright \(c\) (19|20)\d\d(-(19|20)\d\d)? The Brindlecove", copyright):
        print("%s: the version record's LegalCopyright is %r" % (program, copyright))
        return 1
    found = resources(data, RT_MANIFEST)
    if len(found) != 1:
        print("%s: %d RT_MANIFEST resources, expected exactly one: %s"
              % (program, len(found), [(n, l) for n, l, _ in found]))
        return 1
    name_id, language, text = found[0]
    faults = [] if name_id == 1 else ["the manifest is resource %d; Windows applies only 1 to a program" % name_id]
    faults += problems(text)
    for fault in faults:
        print("%s: %s" % (program, fault))
    if not faults:
        print("%s: one manifest (resource 1, language %#x), as expected; %s" % (program, language, copyright))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
