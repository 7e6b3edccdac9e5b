"""The one list of the program's file, folder and lock calls made outside the gate.

Every file and folder call of the program's own code (src/, app/) goes through the
gate (`ownfile`, src/platform/runtime/own_file.h), and every lock call through the
bounded wait (src/platform/runtime/lock_wait.cpp), except the call sites below: folders
the user chooses, the workstation's own folders outside any data set, and the system's
own files. scripts/check_data_files.py and scripts/check_blocking_locks.py read the
compiled objects and fail on any other call.

Each entry: (source file, a part of the name of the function the call is written in
("" for any function of the file), "files" or "locks", the reason).
"""

GATE = ("src/platform/runtime/own_file.cpp", "src/platform/runtime/own_file.h")
LOCK_WAIT = ("src/platform/runtime/lock_wait.cpp",)

EXCEPTIONS = [
    # Folders and files the user chooses.
    ("src/gui/window/exportdb.cpp", "", "files",
     "writes an export into the folder the user chose, never into a data folder"),
    ("src/gui/list/lvexport.cpp", "lv_write_xlsx", "files", "writes the spreadsheet file the user chose"),
    ("src/app/globalkeys.cpp", "SAVESCREENTOJPG", "files", "saves the screen picture under the name the user chose"),
    ("src/gui/window/errordialog.cpp", "BUTTONCOPYERROR", "files",
     "copies the error log to the drive the user put in"),
    ("src/platform/print/pdf_file.cpp", "PdfFile", "files", "writes the PDF file the user chose to print to"),
    ("src/platform/print/report_layout.cpp", "write_pdf", "files", "writes the PDF file the user chose to print to"),
    ("src/platform/print/printer_system.cpp", "setup_dialog", "files",
     "names the print-to-file output the user chose in the printer dialog"),
    ("src/ledger/journal/journal_csv.cpp", "JOURNALCSVLOAD", "files", "reads the CSV file the user chose to import"),
    ("src/ledger/journal/journal_exchange.cpp", "JOURNALEXPORTCOPY", "files",
     "copies the journal archive into the folder the user chose"),
    # The workstation's own folders, outside every data set.
    ("src/app/opendataset.cpp", "CHECKAPPDIR", "files",
     "makes the workstation folder in the user's cache folder, not a data set"),
    ("src/util/zipfiles.cpp", "DATASETSAFETYBACKUP", "files",
     "makes the levels of the safety backup's folder in the user's own data folder, not a data set"),
    ("src/online/sendmail.cpp", "", "files", "the mail's attachments in the workstation's mail folder, not a data set"),
    ("src/reports/repdb_stage.cpp", "", "files",
     "the report data's stage in the workstation's report folder (Rep_DB in its cache), not a data set"),
    ("src/payroll/repdb_karyaw.cpp", "rk_owner_only", "files",
     "narrows a payroll report table in the workstation's report folder to its owner"),
    ("src/reports/crpexi.cpp", "CRPECONVERT", "files", "converts a report file of the program's report folder"),
    ("src/platform/print/report_data.cpp", "", "files",
     "finds report files in the program's report folder; the print's nameless work file in the user's cache"),
    ("src/platform/print/report_held.cpp", "complete_held_fields", "files",
     "lists the report files of the program's report folder"),
    ("src/platform/print/template_def.cpp", "", "files", "the print templates of the program's report folder"),
    ("src/reports/rp3.cpp", "RP3SETUP", "files", "writes the report dictionary in the workstation folder"),
    ("src/reports/rp3design.cpp", "APLIKASI_RP3DESIGNER", "files",
     "writes the report designer's dictionary in the workstation folder"),
    ("src/gui/window/helpmenu.cpp", "help_tutorial_file", "files", "finds a tutorial film in the program's help folder"),
    ("src/ledger/journal/template_save.cpp", "tp_erase", "files",
     "removes a journal template file of the workstation's template folder"),
    ("src/app/mapdrives.cpp", "MAPDRIVELIST", "files", "removes the workstation's empty drive-map file"),
    ("src/app/windbinit.cpp", "CHECKDB", "files", "the folder-list check's lock file in the folder list the user keeps"),
    ("src/platform/settings/registry.cpp", "", "files",
     "the workstation's settings store in the user's configuration folder"),
    ("src/platform/sys/fileio.cpp", "", "files",
     "the handle calls of the platform layer, for files the user names (no data set's file opens through them)"),
    ("src/platform/gui/picture.cpp", "", "files", "lists the pictures built into the program (Qt resources)"),
    ("src/gui/button/fixedbitmap.cpp", "", "files", "reads a button's picture from the program's own pictures"),
    ("src/gui/button/pictures.cpp", "", "files", "reads a picture from the program's own pictures"),
    # The system's own files.
    ("src/util/mounts.cpp", "read_table", "files", "reads the mount table of the process (/proc/self/mountinfo)"),
    ("src/ledger/period/journal_copy.cpp", "copyJournals", "files",
     "reads the process's own peak memory (/proc/self/status) for the copy's phases when asked to show them"),
    ("src/ledger/period/journal_copy.cpp", "JcCopyRun::run", "files",
     "reads the process's own peak memory (/proc/self/status) for the copy's phases when asked to show them"),
    ("src/util/errorlog.cpp", "crash_handler", "files",
     "the crash note in the user's log folder, written from a signal handler (async-signal-safe open only)"),
    ("src/util/shares.cpp", "", "files", "reads the system's list of mounted shares"),
    ("src/platform/sys/hostinfo.cpp", "", "files", "reads the system's description of its drives (/sys)"),
    ("src/gui/edit/keypads.cpp", "POSTINIT", "files", "looks up a function of the X keyboard library, not a file"),
    # Lock calls that ask once and never wait: the waits are the bounded wait's.
    ("src/platform/sys/sharelock.cpp", "", "locks", "asks for a lock once without waiting (F_OFD_SETLK)"),
    ("src/platform/tables/posix_io.h", "", "locks", "asks for a table's lock once without waiting (F_OFD_SETLK)"),
]


def allowed(site, what):
    """The reason a site may call outside the gate, or None."""
    for file, function, kind, reason in EXCEPTIONS:
        if kind == what and site.file == file and (not function or function in site.function):
            return reason
    return None
