#!/usr/bin/env python3
"""Checks that an exception can be unwound through every function of the built programs.

When a C++ exception is thrown, the unwinder finds the frame information of each
function on the stack through the search table of `.eh_frame_hdr`: the entries sorted
by start address, searched by halves, the entry found being the last one that starts at
or before the address. An entry of no length (the empty cold part the compiler may split
off a function) that starts where a real function starts and is sorted after it hides
that function: an exception thrown there finds no frame information and ends the
program ("terminate called after throwing ..."), although a handler waits for it. Which
entry comes last depends only on how the objects were laid out by the linker, so the
same source throws well in one build and ends the program in another.

This script reads the search table of each file given (or of every executable and
shared library in a build folder), repeats the unwinder's search for an address inside
every function, and names each function whose frame information the search misses.

Usage: check_unwind.py [BUILD_DIR | FILE ...]
Exit status 0 when every function is found, 1 otherwise.
"""
import os
import struct
import sys

DW_EH_PE_omit = 0xFF
DW_EH_PE_absptr = 0x00
DW_EH_PE_uleb128 = 0x01
DW_EH_PE_udata2 = 0x02
DW_EH_PE_udata4 = 0x03
DW_EH_PE_udata8 = 0x04
DW_EH_PE_sleb128 = 0x09
DW_EH_PE_sdata2 = 0x0A
DW_EH_PE_sdata4 = 0x0B
DW_EH_PE_sdata8 = 0x0C
DW_EH_PE_pcrel = 0x10
# The fixed-size pointer formats and how they are read.
FIXED_FORMATS = {DW_EH_PE_absptr: "<Q", DW_EH_PE_udata8: "<Q", DW_EH_PE_sdata8: "<q", DW_EH_PE_udata4: "<I",
                 DW_EH_PE_sdata4: "<i", DW_EH_PE_udata2: "<H", DW_EH_PE_sdata2: "<h"}
DW_EH_PE_datarel = 0x30


class Elf:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:4] != b"\x7fELF" or d[4] != 2 or d[5] != 1:
            raise ValueError("not a little-endian 64-bit ELF file")
        shoff, = struct.unpack_from("<Q", d, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", d, 0x3A)
        sections = []
        for i in range(shnum):
            name, stype, flags, addr, off, size = struct.unpack_from("<IIQQQQ", d, shoff + i * shentsize)
            sections.append((name, stype, addr, off, size))
        strtab_off = sections[shstrndx][3]
        self.sections = {}
        for name, stype, addr, off, size in sections:
            end = d.index(b"\0", strtab_off + name)
            self.sections[d[strtab_off + name:end].decode()] = (stype, addr, off, size)

    def offset_of(self, addr):
        for stype, saddr, off, size in self.sections.values():
            if stype != 8 and saddr and saddr <= addr < saddr + size:  # not NOBITS
                return off + addr - saddr
        raise ValueError(f"address {addr:#x} lies in no section")


def read_leb(d, pos, signed=False):
    """A LEB128 number at `pos`: its value and the position after it."""
    result = shift = 0
    while True:
        b = d[pos]
        pos += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            if signed and b & 0x40:
                result -= 1 << shift
            return result, pos


def read_uleb(d, pos):
    return read_leb(d, pos)


def read_sleb(d, pos):
    return read_leb(d, pos, signed=True)


def read_encoded(d, pos, enc, pc, datarel=0):
    """(value, next position) of a pointer encoded as `enc` at file offset `pos`,
    whose address is `pc`."""
    fmt = enc & 0x0F
    if fmt in FIXED_FORMATS:
        v, = struct.unpack_from(FIXED_FORMATS[fmt], d, pos)
        n = struct.calcsize(FIXED_FORMATS[fmt])
    elif fmt in (DW_EH_PE_uleb128, DW_EH_PE_sleb128):
        v, p = (read_uleb if fmt == DW_EH_PE_uleb128 else read_sleb)(d, pos)
        n = p - pos
    else:
        raise ValueError(f"pointer encoding {enc:#x} not understood")
    app = enc & 0x70
    if app == DW_EH_PE_pcrel:
        v += pc
    elif app == DW_EH_PE_datarel:
        v += datarel
    elif app != 0:
        raise ValueError(f"pointer encoding {enc:#x} not understood")
    return v & 0xFFFFFFFFFFFFFFFF, pos + n


def fde_range(elf, fde_addr, cie_encodings):
    """The number of bytes the FDE at `fde_addr` covers."""
    d = elf.data
    pos = elf.offset_of(fde_addr)
    length, = struct.unpack_from("<I", d, pos)
    body = pos + 4
    if length == 0xFFFFFFFF:
        body = pos + 12
    cie_ptr, = struct.unpack_from("<I", d, body)
    cie_addr = fde_addr + (body - pos) - cie_ptr
    enc = cie_encodings.get(cie_addr)
    if enc is None:
        enc = cie_encodings[cie_addr] = cie_fde_encoding(elf, cie_addr)
    begin_pos = body + 4
    begin_size = struct.calcsize(FIXED_FORMATS.get(enc & 0x0F, "<Q"))
    rng, _ = read_encoded(d, begin_pos + begin_size, enc & 0x0F, 0)
    return rng


def cie_fde_encoding(elf, cie_addr):
    d = elf.data
    pos = elf.offset_of(cie_addr)
    length, = struct.unpack_from("<I", d, pos)
    pos += 4 if length != 0xFFFFFFFF else 12
    pos += 4  # CIE id
    version = d[pos]
    pos += 1
    end = d.index(b"\0", pos)
    aug = d[pos:end].decode()
    pos = end + 1
    if "eh" in aug:
        pos += 8
    _, pos = read_uleb(d, pos)  # code alignment
    _, pos = read_sleb(d, pos)  # data alignment
    if version == 1:
        pos += 1
    else:
        _, pos = read_uleb(d, pos)
    enc = DW_EH_PE_absptr
    if aug.startswith("z"):
        _, pos = read_uleb(d, pos)
        for c in aug[1:]:
            if c == "R":
                enc = d[pos]
                pos += 1
            elif c == "P":
                penc = d[pos]
                _, pos = read_encoded(d, pos + 1, penc & 0x0F, 0)
            elif c == "L":
                pos += 1
            elif c in "SB":
                pass
            else:
                break
    return enc


def all_fdes(elf):
    """[(start, bytes covered)] of every FDE of `.eh_frame`, in the section's order."""
    _, addr, off, size = elf.sections[".eh_frame"]
    d = elf.data
    out, encodings = [], {}
    pos = off
    while pos + 4 <= off + size:
        length, = struct.unpack_from("<I", d, pos)
        if length == 0:
            break
        body = pos + 4
        if length == 0xFFFFFFFF:
            length, = struct.unpack_from("<Q", d, pos + 4)
            body = pos + 12
        cie_ptr, = struct.unpack_from("<I", d, body)
        if cie_ptr != 0:
            cie_addr = addr + (body - off) - cie_ptr
            enc = encodings.get(cie_addr)
            if enc is None:
                enc = encodings[cie_addr] = cie_fde_encoding(elf, cie_addr)
            at = body + 4
            start, nxt = read_encoded(d, at, enc, addr + (at - off))
            rng, _ = read_encoded(d, nxt, enc & 0x0F, 0)
            out.append((start, rng))
        pos = body + length
    return out


def hidden_functions(path):
    """[(start, bytes)] of the functions whose frame information the unwinder's
    search of `path` misses, and the number of functions looked at."""
    elf = Elf(path)
    if ".eh_frame_hdr" not in elf.sections or ".eh_frame" not in elf.sections:
        return [], 0
    _, hdr_addr, hdr_off, _ = elf.sections[".eh_frame_hdr"]
    d = elf.data
    version, ptr_enc, count_enc, table_enc = d[hdr_off:hdr_off + 4]
    if version != 1 or table_enc == DW_EH_PE_omit or count_enc == DW_EH_PE_omit:
        return [], 0
    pos = hdr_off + 4
    _, pos = read_encoded(d, pos, ptr_enc, hdr_addr + (pos - hdr_off), hdr_addr)
    count, pos = read_encoded(d, pos, count_enc, hdr_addr + (pos - hdr_off), hdr_addr)
    if table_enc != (DW_EH_PE_datarel | DW_EH_PE_sdata4):
        raise ValueError(f"search table encoding {table_enc:#x} not understood")
    raw = struct.unpack_from(f"<{2 * count}i", d, pos)
    starts = [hdr_addr + raw[2 * i] for i in range(count)]
    fdes = [hdr_addr + raw[2 * i + 1] for i in range(count)]
    encodings = {}

    def search(pc):
        # The unwinder's search (libgcc's unwind-dw2-fde-dip.c): the entry whose
        # start is at or before pc and whose next entry starts after it, taken when
        # it covers pc.
        lo, hi = 0, count
        while lo < hi:
            mid = (lo + hi) // 2
            if pc < starts[mid]:
                hi = mid
            elif mid + 1 < count and pc >= starts[mid + 1]:
                lo = mid + 1
            else:
                return pc < starts[mid] + fde_range(elf, fdes[mid], encodings)
        return False

    functions = [(s, n) for s, n in all_fdes(elf) if n > 0]
    return [(s, n) for s, n in functions if not search(s)], len(functions)


def symbol_at(path, addr):
    """The function's name at `addr`, where the tools can tell it."""
    import subprocess
    try:
        out = subprocess.run(["addr2line", "-f", "-C", "-e", path, hex(addr)], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=60).stdout.split("\n")
        return out[0] if out and out[0] != "??" else "?"
    except (OSError, subprocess.SubprocessError):
        return "?"


def built_files(build):
    for entry in sorted(os.listdir(build)):
        path = os.path.join(build, entry)
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        if not (os.access(path, os.X_OK) or ".so" in entry):
            continue
        with open(path, "rb") as f:
            if f.read(4) != b"\x7fELF":
                continue
        yield path


def main(argv):
    args = argv[1:] or ["build"]
    files = []
    for a in args:
        files.extend(built_files(a) if os.path.isdir(a) else [a])
    problems = 0
    for path in files:
        try:
            hidden, count = hidden_functions(path)
        except (ValueError, IndexError, struct.error) as e:
            print(f"{path}: cannot be read ({e})")
            problems += 1
            continue
        for start, n in hidden:
            print(f"{path}: an exception thrown in {symbol_at(path, start)} ({n} bytes at {start:#x}) ends "
                  "the program: the unwinder's search table does not lead to its frame information")
        problems += len(hidden)
    print(f"unwind check: {len(files)} files, {problems} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
