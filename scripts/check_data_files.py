#!/usr/bin/env python3
"""Fails on a file or folder call of the program made outside the gate.

Every file and folder the program opens, makes, copies, renames, lists or removes goes
through one layer, `ownfile` (src/platform/runtime/own_file.h): it never follows a link,
never blocks on a pipe or a device, refuses anything but a plain file or folder and
gives what it makes the data set's own modes. This check reads the compiled objects of
the build, not the sources' spelling: every call an object makes to the C library's
file and folder calls (open, openat, creat, fopen, freopen, rename, unlink, rmdir,
mkdir, chmod, truncate, utimensat, mkstemp, link, symlink, opendir, ...), to
std::filesystem's operations, to the standard file streams, or to Qt's file, folder,
temporary-file, save-file and lock-file classes is a site (scripts/objcalls.py names
the source file, line and function of each). A site outside the gate's own files fails
unless it is in the one list of exceptions (scripts/file_call_exceptions.py), each
with its reason.

The objects of the test and benchmark programs are not read: they make their fixtures
as they like. A site the line tables cannot place in a source of the tree fails too.

Usage: check_data_files.py [--root DIR] [--build DIR]   (default: the source root and
its build folder, or $BUILD_DIR)
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import file_call_exceptions  # noqa: E402
import objcalls  # noqa: E402

LIBC = set("""open open64 __open_2 __open64_2 openat openat64 __openat_2 __openat64_2 creat creat64 fopen fopen64
freopen freopen64 opendir scandir scandirat nftw nftw64 ftw rename renameat renameat2 unlink unlinkat remove rmdir
mkdir mkdirat mkfifo mkfifoat mknod mknodat __xmknod __xmknodat chmod fchmodat lchmod chown lchown fchownat
truncate truncate64 utime utimes utimensat futimesat lutimes mkstemp mkstemp64 mkostemp mkostemp64 mkstemps
mkostemps mkdtemp tmpfile tmpfile64 tmpnam tempnam link linkat symlink symlinkat name_to_handle_at
open_by_handle_at syscall dlsym setxattr lsetxattr removexattr lremovexattr""".split())

FS_OPS = ("copy", "copy_file", "copy_symlink", "create_directory", "create_directories", "create_directory_symlink",
          "create_hard_link", "create_symlink", "remove", "remove_all", "rename", "resize_file", "permissions")
FS = re.compile(r"^std::filesystem::(?:__cxx11::)?(?:(" + "|".join(FS_OPS) + r")\(|last_write_time\([^,]*,|"
                r"(?:recursive_)?directory_iterator::(?:recursive_)?directory_iterator\(.)")
STREAM = re.compile(r"^std::(?:__cxx11::)?basic_(?:i|o)?fstream<.+?> >::(?:basic_(?:i|o)?fstream\(.|open\()|"
                    r"^std::basic_filebuf<.+?> >::open\(|^std::__basic_file<[^>]*>::(?:open|sys_open)\(")
QT = re.compile(r"^Q(?:File|Dir|TemporaryFile|TemporaryDir|SaveFile|LockFile|DirIterator|FileDevice|Resource|"
                r"FileSystemWatcher)::")
QT_HARMLESS = re.compile(
    r"^QFile::(?:exists|size|fileName|permissions|symLinkTarget|~QFile|encodeName|decodeName|staticMetaObject)\(|"
    r"^QFileDevice::(?:atEnd|close|error|flush|size|pos|seek|handle|unsetError|fileName|~QFileDevice|readData|"
    r"writeData|readLineData|errorString|isSequential|metaObject|qt_metacast|qt_metacall|permissions|fileTime)\(|"
    r"^QFileDevice::staticMetaObject|"
    r"^QDir::(?:absolutePath|filePath|absoluteFilePath|homePath|tempPath|currentPath|rootPath|operator\S*|~QDir|"
    r"QDir|exists|path|dirName|cleanPath|toNativeSeparators|fromNativeSeparators|separator|"
    r"isEmpty|relativeFilePath|canonicalPath|isAbsolute|isRelative|isRoot|setPath|setNameFilters|setFilter|"
    r"setSorting|nameFilters|filter|sorting|count|isReadable|home|root|temp|current|swap)\(|"
    r"^QTemporaryDir::(?:path|filePath|isValid|errorString)\(|^QResource::(?:QResource|~QResource|data|size|"
    r"isValid|uncompressedData|uncompressedSize|compressionAlgorithm)\(")
QT_NAMED = re.compile(r"^(?:QImage|QPixmap)::(?:save|load)\(|^QImageReader::(?:QImageReader\(Q|setFileName)|"
                      r"^QImageWriter::(?:QImageWriter\(Q|setFileName)|^QPdfWriter::QPdfWriter\(QString|"
                      r"^QPrinter::setOutputFileName|^QSettings::QSettings\(QString|^QTextDocumentWriter::")


def watched(d):
    """What kind of file call the demangled symbol is, or None."""
    if d in LIBC:
        return "the C library's " + d
    if FS.match(d):
        return "std::filesystem"
    if STREAM.match(d):
        return "a file stream"
    if QT.match(d) and not QT_HARMLESS.match(d):
        return "Qt's file classes"
    if QT_NAMED.match(d):
        return "a Qt call that opens a file by name"
    return None


def program_objects(build):
    """The objects of the program's libraries and executable: not of the tests or benchmarks."""
    out = []
    for o in objcalls.objects(build):
        rel = os.path.relpath(o, build).replace(os.sep, "/")
        if re.search(r"(?:^|/)(?:bench|fuzz)/|_tests\.dir/|(?:^|/)tests?/|_autogen/", rel):
            continue
        out.append(o)
    return out


def program_file(rel):
    return rel.startswith(("src/", "app/"))


def main():
    ap = argparse.ArgumentParser()
    root_default = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--root", default=root_default)
    ap.add_argument("--build", default=None)
    ap.add_argument("-j", type=int, default=None)
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    build = args.build or os.path.join(root, os.environ.get("BUILD_DIR", "build"))
    if not os.path.isdir(build):
        print(f"FAILED: no build folder {build}: build first (scripts/build.sh)")
        return 1
    objs = program_objects(build)
    if not objs:
        print(f"FAILED: no objects in {build}: build first (scripts/build.sh)")
        return 1
    sites, n = objcalls.scan(build, root, watched, jobs=args.j, objs=objs)
    failures, excepted = [], 0
    for kind, site in sites:
        if site.file and not program_file(site.file):
            continue
        if site.file in file_call_exceptions.GATE:
            continue
        if site.file and file_call_exceptions.allowed(site, "files"):
            excepted += 1
            continue
        failures.append(f"{site.where()}: calls {site.symbol} ({kind}) outside the gate")
    for f in sorted(set(failures)):
        print("FAILED: " + f)
    if failures:
        print(f"FAILED: {len(set(failures))} file or folder calls of the program go around the gate "
              "(src/platform/runtime/own_file.h); use ownfile:: or list an exception with its reason in "
              "scripts/file_call_exceptions.py.")
        return 1
    print(f"Every file and folder call of the program goes through the gate ({n} objects read, "
          f"{excepted} calls in the list of exceptions).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
