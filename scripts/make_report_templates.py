#!/usr/bin/env python3
"""Writes the report definitions of the template folder resources/DU2Rep.

Every report the program lists or prints by file name gets one definition in the
print layer's format (src/platform/print/README.md) under that name: the data sets
it prints, their joins and columns, and the parameters the settings dialog hands
it. Reports print in the generic layout until real layouts exist.

Run from the repository root:  python3 scripts/make_report_templates.py
"""

import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "DU2Rep")

# ---- parameters (name, kind, default) as the settings dialog gives them

DIV = [("Divisi", "N", "0")]
DIVSET3 = [("Divisi ke-1", "N", "0"), ("Divisi ke-2", "N", "1"), ("Divisi ke-3", "N", "2")]
DIVSET4 = DIVSET3 + [("Divisi ke-4", "N", "3")]
TGL = [("Tanggal", "D", "")]
DARISD = [("Tanggal Dari", "D", ""), ("Tanggal SD", "D", "")]
SALDO = [("TampilSaldo", "L", "F")]
HIDE = [("Hide Printed", "L", "F")]

# ---- tables: (name, joins [(table, field, key)], columns [(field, caption, total)])

PERKIR_JOIN = ("GLPERKIR", "PERKIR_ID", "ID")
ACCOUNT_COLS = [("GLPERKIR.KODE", "Kode", False), ("GLPERKIR.NAMA", "Nama Perkiraan", False)]


def balances(extra_joins=(), extra_cols=(), table="GLPERSAL"):
    return (table, [PERKIR_JOIN] + list(extra_joins),
            ACCOUNT_COLS + list(extra_cols) + [
                ("SAL_AWAL", "Saldo Awal", True),
                ("TOT2_DEB", "Debet", True),
                ("TOT2_KRD", "Kredit", True),
                ("TAMBAH", "Tambahan", True),
                ("TOT_DEB", "Debet s/d", True),
                ("TOT_KRD", "Kredit s/d", True)])


SUBLED_JOIN = ("GLSUBLED", "SUBLED_ID", "ID")
SUBLED_COLS = [("GLSUBLED.KODE", "Sub Ledger", False), ("GLSUBLED.NAMA", "Nama Sub Ledger", False)]
JOURNAL_JOIN = ("GLJURNAL", "JURNAL_ID", "ID")
PCOCTR_JOIN = ("GLPCOCTR", "PCOCTR_ID", "ID")

LINES = ("GLJURNEX", [JOURNAL_JOIN, PERKIR_JOIN],
         [("GLJURNAL.TANGGAL", "Tanggal", False), ("GLJURNAL.NO", "Nomor", False)] + ACCOUNT_COLS +
         [("CATATAN", "Catatan", False), ("DEBET", "Debet", False), ("NILAI", "Nilai", False),
          ("NILAI_3", "Nilai (MU Dasar)", False)])
LINES_SUBLED = ("GLJURNEX", [JOURNAL_JOIN, PERKIR_JOIN, SUBLED_JOIN],
                [("GLJURNAL.TANGGAL", "Tanggal", False), ("GLJURNAL.NO", "Nomor", False)] + ACCOUNT_COLS +
                SUBLED_COLS + [("DEBET", "Debet", False), ("NILAI", "Nilai", False)])
LINES_PCOCTR = ("GLJURNEX", [JOURNAL_JOIN, PERKIR_JOIN, PCOCTR_JOIN],
                [("GLPCOCTR.KODE", "Centre", False), ("GLPCOCTR.NAMA", "Profit/Cost Centre", False),
                 ("GLJURNAL.TANGGAL", "Tanggal", False), ("GLJURNAL.NO", "Nomor", False)] + ACCOUNT_COLS +
                [("DEBET", "Debet", False), ("NILAI", "Nilai", False)])
JOURNALS = ("GLJURNAL", [], [("TANGGAL", "Tanggal", False), ("NO", "Nomor", False), ("CATATAN", "Catatan", False),
                             ("SISTEM", "Sistem", False)])
RATES = [("GLMAUANG", [], [("KODE", "Mata Uang", False), ("KURS", "Kurs", False)]),
         ("GLKURSMA", [("GLMAUANG", "MAUANG_ID", "ID")],
          [("GLMAUANG.KODE", "Mata Uang", False), ("BULAN", "Bulan", False), ("KURS", "Kurs", False)])]
ASSETS = [("GLAKTTTP", [], [("KODE", "Kode", False), ("NAMA", "Nama Aktiva", False), ("TGL_BELI", "Tgl Beli", False),
                            ("NILAI_BELI", "Nilai Beli", True), ("USIA_SUSUT", "Usia", False),
                            ("TGL_JUAL", "Tgl Jual", False), ("TGL_OUT", "Tgl Keluar", False)])]
CASHFLOW = [("GLARSKAS", [PERKIR_JOIN], ACCOUNT_COLS + [("DEBET", "Debet", True), ("KREDIT", "Kredit", True)])]
BUDGET = [("GLBUDGET", [PERKIR_JOIN], ACCOUNT_COLS + [("BLN_%02d" % m, "Bulan %d" % m, True) for m in range(1, 13)])]
OPENINGS = [("GLPERSAL", [PERKIR_JOIN], ACCOUNT_COLS + [("SAL_AWAL", "Saldo Awal", True),
                                                       ("SAL_AWAL_3", "Saldo Awal (MU Dasar)", True)])]
OPENINGS_SL = [("GLPERSAL", [PERKIR_JOIN, SUBLED_JOIN],
                ACCOUNT_COLS + SUBLED_COLS + [("SAL_AWAL", "Saldo Awal", True)])]


def months(n):
    return [("GLPERS%02d" % i, [PERKIR_JOIN], ACCOUNT_COLS + [("SAL_AWAL", "Saldo Awal", True),
                                                             ("TOT_DEB", "Debet s/d", True),
                                                             ("TOT_KRD", "Kredit s/d", True),
                                                             ("TAMBAH", "Tambahan", True)])
            for i in range(1, n + 1)]


REPORTS = {}


def add(names, tables, params, landscape=False, ext=".rpt"):
    for n in names:
        REPORTS[n + ext] = (tables, params, landscape)


# ---- the ledger reports of report processing ("01")
add(["01 LAPORAN JURNAL"], [JOURNALS, LINES], [("Tampil Khusus", "N", "0"), ("Tampil Nomor", "C", "")] + DIV + DARISD + HIDE)
add(["01 LAPORAN JURNAL PER PROFIT COST CENTRE", "01 LAPORAN JURNAL PER PROFIT COST CENTRE (SUB CATATAN)"],
    [LINES_PCOCTR], [("Tampil Khusus", "N", "0"), ("Tampil Nomor", "C", "")] + DIV + DARISD + HIDE, True)
add(["01 LAPORAN BUKU BESAR", "01 LAPORAN BUKU BESAR (SUB CATATAN)", "01 LAPORAN BUKU BESAR II",
     "01 LAPORAN BUKU BESAR II (SUB CATATAN)"], [LINES], DIV + [("Urutan", "N", "0")] + HIDE, True)
add(["01 LAPORAN SUB LEDGER", "01 LAPORAN SUB LEDGER (SUB CATATAN)", "01 LAPORAN SUB LEDGER II",
     "01 LAPORAN SUB LEDGER II (SUB CATATAN)"], [LINES_SUBLED], DIV + HIDE, True)
add(["01 LAPORAN NERACA SALDO", "01 LAPORAN NERACA SALDO II"], [balances()], DIV + HIDE, True)
add(["01 LAPORAN NERACA SALDO (SUB LEDGER)", "01 LAPORAN NERACA SALDO (SUB LEDGER) II"],
    [balances([SUBLED_JOIN], SUBLED_COLS)], DIV + HIDE, True)
add(["01 LAPORAN KURS MATA UANG"], RATES, DIV + HIDE)
add(["01 LAPORAN PROFIT COST CENTRE", "01 LAPORAN PROFIT COST CENTRE II", "01 LAPORAN PROFIT COST CENTRE PER BULAN"],
    [LINES_PCOCTR], DIV + HIDE, True)
add(["01 LAPORAN REALISASI BUDGET"], BUDGET, DIV + HIDE, True)
add(["01 LAPORAN ARUS KAS"], CASHFLOW, DIV + HIDE)
add(["01 LAPORAN LABA RUGI", "01 LAPORAN LABA RUGI II", "01 LAPORAN LABA RUGI FISKAL",
     "01 LAPORAN LABA RUGI FISKAL (FINAL)", "01 LAPORAN NERACA II"], [balances()], DIV + SALDO + HIDE, True)
add(["01 LAPORAN NERACA", "01 LAPORAN NERACA (INCLUDE SUB LEDGER)"], [balances()],
    DIV + SALDO + [("PisahHalaman", "L", "F")] + HIDE, True)
add(["01 LAPORAN LABA RUGI SELURUH DIVISI", "01 LAPORAN NERACA SELURUH DIVISI"], [balances()], DIVSET3 + HIDE, True)
add(["01 LAPORAN LABA RUGI SELURUH DIVISI LANDSCAPE", "01 LAPORAN NERACA SELURUH DIVISI LANDSCAPE"], [balances()],
    DIVSET4 + HIDE, True)
add(["01 LAPORAN AKTIVA TETAP"], ASSETS, DIV + [("Tampil Khusus", "N", "1")] + HIDE, True)

# ---- the comparisons ("12" to "15")
for n, code in ((2, "12"), (3, "13"), (6, "14"), (12, "15")):
    add(["%s LAPORAN LABA RUGI %d BULAN" % (code, n), "%s LAPORAN NERACA %d BULAN" % (code, n)], months(n), DIV, True)

# ---- the other families: their data sets are written by their own windows; a
# definition without tables prints every data set of the folder.
add(["08 LAPORAN AKTIVA TETAP"], ASSETS, DIV, True)
add(["02 DAFTAR KARYAWAN", "03 LAPORAN PPH PASAL 21 RINCI PER BULAN",
     "03 LAPORAN PPH PASAL 21 RINCI PER BULAN (TANPA LEMBUR)", "03 LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR)",
     "03 LAPORAN PPH PASAL 21 RINCI PER BULAN (+THR) (TANPA LEMBUR)", "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN",
     "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (TANPA LEMBUR)",
     "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR)",
     "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (+THR) (TANPA LEMBUR)"], [], DIV, True)
add(["03 LAPORAN PPH PASAL 21", "03 LAPORAN PPH PASAL 21 (TANPA LEMBUR)", "03 LAPORAN PPH PASAL 21 (TER)",
     "03 LAPORAN PPH PASAL 21 (TANPA LEMBUR) (TER)", "03 LAPORAN PPH PASAL 21 TAHUNAN",
     "03 LAPORAN PPH PASAL 21 TAHUNAN (TANPA LEMBUR)", "04 LAPORAN PPH PASAL 21 THR"], [], DIV + TGL, True)
add(["05 FORMULIR 1721 (2014)", "05 FORMULIR 1721 - IV (2014)", "05 FORMULIR 1721 - A1 (2014)",
     "05 SPT MASA PPH 21", "05 SSP PPH 21", "05 SPT 1721 A1", "06 DAFTAR BUKTI POTONG PPH 23", "06 SPT MASA PPH 23",
     "06 SSP PPH 23", "07 SSP PPH 25", "09 DAFTAR BUKTI POTONG PPH 4", "09 SPT MASA PPH 4", "09 SSP PPH 4",
     "10 SSP PPH 4 FINAL"], [], TGL)
add(["05 FORMULIR 1721 - I (2014)", "05 FORMULIR 1721 - II (2014)", "05 FORMULIR 1721 - VI (2014)",
     "05 DAFTAR BUKTI POTONG PPH 21", "05 DAFTAR PERUBAHAN PEGAWAI TETAP"], [], [])
add(["FORM INFO KARYAWAN"], [], DIV + DARISD)
add(["FORM JAMSOSTEK 1B", "FORM JAMSOSTEK 2A", "FORM JAMSOSTEK 2A (ADA JPK)", "FORM BUKTI POTONG 21",
     "FORM BUKTI POTONG 23", "FORM BUKTI POTONG 4"], [], TGL)
add(["FORM JAMSOSTEK 2", "FORM JAMSOSTEK 2 (ADA JPK)"], [], TGL + [("Setoran", "N", "0"), ("SetoranText", "C", "")])
add(["FORM BPJS"], [], TGL)
add(["DAFTAR SALDO AWAL PERKIRAAN"], OPENINGS, DIV)
add(["DAFTAR SALDO AWAL SUB LEDGER"], OPENINGS_SL, DIV)
# The bank account with its book balance, then its reconciliation rows of the month.
BANKREC = [("GLPERBAN", [], [("KODE_PER", "Kode", False), ("NAMA", "Bank", False), ("SAL_AKHIR", "Saldo Buku", False)]),
           ("GLBANREK", [("GLPERBAN", "PERKIR_ID", "ID")],
            [("ACC_TGL", "Tgl Buku", False), ("BANK_TGL", "Tgl Bank", False), ("CATATAN", "Catatan", False),
             ("DEBET", "Debet", True), ("KREDIT", "Kredit", True)])]
add(["Form Bank Rekonsiliasi"], BANKREC, [])

# ---- forms: sections with a master table and its linked tables
FORMS = {
    "Form Jurnal.rp3": ("Voucher Jurnal", [("GLJURNAL", [("GLJURNAL", "GLJURNEX"), ("GLJURNEX", "")])]),
    "Form Arus Kas.rp3": ("Arus Kas", [("GLARSKAS", [("GLARSKAS", "")])]),
}


def esc(v):
    out = []
    for ch in v:
        if ch in "%|\r\n\0":
            out.append("%%%02X" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def title_of(name):
    base = name[:name.rfind(".")]
    if len(base) > 3 and base[:2].isdigit() and base[2] == " ":
        base = base[3:]
    return base


def summary(title):
    return ["[Summary]", "ApplicationName=Kavrel", "ReportTitle=" + esc(title), "ReportSubject=", "ReportAuthor=",
            "KeywordsInReport=", "ReportComments=Generic layout", "ReportTemplate="]


def report_text(name, tables, params, landscape):
    lines = ["KAVREL REPORT DEFINITION 1"] + summary(title_of(name))
    lines += ["[Page]", "Orientation=" + ("Landscape" if landscape else "Portrait"),
              "TopMargin=360", "LeftMargin=288", "RightMargin=288", "BottomMargin=360"]
    for tname, joins, cols in tables:
        lines.append("[Table %s]" % tname)
        lines.append("Location=%s.DBF" % tname)
        for jt, jf, jk in joins:
            lines.append("Join=%s|%s|%s" % (jt, jf, jk))
        for field, caption, total in cols:
            lines.append("Column=%s|%s%s" % (field, esc(caption), "|Total" if total else ""))
    if params:
        lines.append("[Parameters]")
        for pname, kind, value in params:
            lines.append("Parameter=%s|%s|%s" % (esc(pname), kind, esc(value)))
    return "\r\n".join(lines) + "\r\n"


def form_text(title, sections):
    lines = ["KAVREL REPORT DEFINITION 1"] + summary(title)
    lines += ["[Page]", "Orientation=Portrait", "TopMargin=360", "LeftMargin=288", "RightMargin=288",
              "BottomMargin=360"]
    for k, (master, tables) in enumerate(sections, 1):
        lines.append("[Section %d]" % k)
        lines.append("Master=" + master)
        for tname, links in tables:
            lines.append("Table=%s|%s|%s.DBF|%s.CDX" % (tname, links, tname, tname))
    return "\r\n".join(lines) + "\r\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    wanted = set()
    for name, (tables, params, landscape) in sorted(REPORTS.items()):
        wanted.add(name)
        with open(os.path.join(OUT, name), "w", encoding="cp1252", newline="") as f:
            f.write(report_text(name, tables, params, landscape))
    for name, (title, sections) in sorted(FORMS.items()):
        wanted.add(name)
        with open(os.path.join(OUT, name), "w", encoding="cp1252", newline="") as f:
            f.write(form_text(title, sections))
    for old in os.listdir(OUT):
        if old not in wanted:
            os.remove(os.path.join(OUT, old))
    print("%d definitions in %s" % (len(wanted), os.path.normpath(OUT)), file=sys.stderr)


if __name__ == "__main__":
    main()
