#!/usr/bin/env python3
"""Writes the banded report definitions of the payroll and tax documents in
resources/DU2Rep: the withholding slips, the payment forms (SSP), the monthly
returns, the annual forms, the social-security forms, the employee card and the
payroll and tax lists (src/platform/print/README.md describes the format).

Every fixed text of a form or list is looked up in the one bilingual caption
table of the print layer (src/platform/print/report_captions.cpp) and written as
lang('Indonesian', 'English'), so a report printed in English has no Indonesian
label left. A text missing from the table stops the script.

These definitions are generated: edit this script (or the caption table), run it and
commit what it writes. With --check it writes nothing and fails, naming them, when a
definition in resources/DU2Rep differs from what it would write (the CTest test
PayrollTemplatesGenerated runs that check).

Run from the repository root:  python3 scripts/make_payroll_templates.py [--check] [NAME...]
"""

import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "resources", "DU2Rep")
CAPTIONS = os.path.join(ROOT, "src", "platform", "print", "report_captions.cpp")


def read_captions():
    text = open(CAPTIONS, encoding="utf-8").read()
    text = re.sub(r'"\s*\n\s*"', "", text)  # adjacent literals are one text
    pairs = re.findall(r'\{"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)"\}', text)
    exact, folded = {}, {}
    for ind, eng in pairs:
        exact.setdefault(ind, eng)
        folded.setdefault(ind.upper(), eng)
    return exact, folded


CAP = read_captions()
MISSING = set()


def lookup(ind):
    exact, folded = CAP
    if ind in exact:
        return exact[ind]
    return folded.get(ind.upper())


def english(ind):
    """The English of a text as the print layer's table gives it (report_caption)."""
    hit = lookup(ind)
    if hit is None:
        m = re.match(r"^(.*) (\d+)$", ind)
        if m and lookup(m.group(1)) is not None:
            return lookup(m.group(1)) + " " + m.group(2)
        MISSING.add(ind)
        return ind
    return hit


def q(s):
    return "'" + s.replace("'", "''") + "'"


def LX(ind):
    """A fixed text in the report language as an expression."""
    return "lang(%s, %s)" % (q(ind), q(english(ind)))


# "orang" after a count of employees: one person, more persons in English.
PERSONS = "lang(%s, if(count() = 1, %s, %s))" % (q("orang"), q("person"), q(english("orang")))


def L(ind):
    """A fixed text in the report language, from the caption table."""
    eng = english(ind)
    if eng == ind:
        return ind
    return "{=lang(%s, %s)}" % (q(ind), q(eng))


def esc(v):
    out = []
    for ch in v:
        if ch in "%|\r\n\0":
            out.append("%%%02X" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


# ---- value templates

def amt(expr, dec=0):
    return "{=amount(%s, %d)}" % (expr, dec)


def amt0(expr, dec=0):
    """An amount, blank when it is zero."""
    return "{=if(%s = 0, '', amount(%s, %d))}" % (expr, expr, dec)


def npwp(ref):
    return "{=npwp(%s)}" % ref


def txt(ref):
    return "{=trim(%s)}" % ref


def longdate(ref):
    return "{=longdate(%s)}" % ref


HEAD = "GLKONTRO"


# ---- a definition

class Definition:
    def __init__(self, name, title, source, tables, params=(), landscape=False, form=False, forms_per_page=1,
                 margins=(43, 57, 57, 43), header=True, captions=True, font=None, filter_=None):
        self.name = name
        self.title = title
        self.source = source
        self.tables = tables  # [(name, [(join table, field, key)])]
        self.params = list(params)
        self.landscape = landscape
        self.form = form
        self.forms_per_page = forms_per_page
        self.margins = margins
        self.header = header
        self.captions = captions
        self.font = font
        self.filter = filter_
        self.sort = []
        self.columns = []  # (name, ind caption, value, kind, width, extra lines)
        self.groups = []  # (name, by, new page, continued)
        self.printed_title = None  # a form's title as it prints it, naming its PDF file
        self.bands = []  # (kind, [lines])

    def column(self, name, caption, value=None, kind="Text", width=None, **extra):
        self.columns.append((name, caption, value, kind, width, extra))

    def group(self, name, by, new_page=None, continued=None):
        """continued: the line naming the group under the heading of a page it goes on
        to; every group of a list has one (a form has none)."""
        if not self.form and not continued:
            raise SystemExit("%s: the list's group %s has no line naming it on a page it goes on to"
                             % (self.name, name))
        self.groups.append((name, by, new_page, continued))

    def band(self, kind, lines, print_=None, height=None):
        self.bands.append((kind, lines, print_, height))

    def text(self):
        top, left, right, bottom = self.margins
        lines = ["KAVREL REPORT DEFINITION 1", "[Summary]", "ApplicationName=Kavrel", "ReportTitle=" + esc(self.title.upper()),
                 "ReportSubject=", "ReportAuthor=", "KeywordsInReport=", "ReportComments=Payroll and tax layout",
                 "ReportTemplate="]
        lines += ["[Page]", "Orientation=" + ("Landscape" if self.landscape else "Portrait"),
                  "TopMargin=%d" % top, "LeftMargin=%d" % left, "RightMargin=%d" % right,
                  "BottomMargin=%d" % bottom, "Paper=A4"]
        if self.forms_per_page != 1:
            lines.append("FormsPerPage=%d" % self.forms_per_page)
        for tname, joins in self.tables:
            lines.append("[Table %s]" % tname)
            lines.append("Location=%s.DBF" % tname)
            for jt, jf, jk in joins:
                lines.append("Join=%s|%s|%s" % (jt, jf, jk))
        if self.params:
            lines.append("[Parameters]")
            for pname, kind, value in self.params:
                lines.append("Parameter=%s|%s|%s" % (esc(pname), kind, esc(value)))
        lines.append("[Report]")
        lines.append("Source=" + self.source)
        if self.printed_title:
            lines.append("Title=" + esc(self.printed_title))
        if self.filter:
            lines.append("Filter=" + esc(self.filter))
        for s in self.sort:
            lines.append("Sort=" + esc(s))
        if self.font:
            lines.append("FontPoints=%s" % self.font[0])
            lines.append("MinFontPoints=%s" % self.font[1])
        if self.form:
            lines.append("Form=Yes")
            lines.append("Header=None")
            lines.append("Captions=No")
        else:
            lines.append("Header=" + ("Standard" if self.header else "None"))
            lines.append("Captions=" + ("Yes" if self.captions else "No"))
        for name, caption, value, kind, width, extra in self.columns:
            lines.append("[Column %s]" % name)
            lines.append("Caption=%s|%s" % (esc(caption), esc(english(caption))))
            if value:
                lines.append("Value=" + esc(value))
            lines.append("Kind=" + kind)
            if width:
                lines.append("Width=%d" % width)
            for k, v in extra.items():
                lines.append("%s=%s" % (k.capitalize(), esc(str(v))))
        for name, by, new_page, continued in self.groups:
            lines.append("[Group %s]" % name)
            lines.append("By=" + esc(by))
            if new_page:
                lines.append("NewPage=" + esc(new_page))
            if continued:
                lines.append("Continued=" + esc(continued))
        for kind, entries, print_, height in self.bands:
            lines.append("[Band %s]" % kind)
            if print_:
                lines.append("Print=" + esc(print_))
            if height:
                lines.append("Height=%s" % height)
            for e in entries:
                lines.append(e)
        return "\r\n".join(lines) + "\r\n"


def item(x, y, w, h, flags, template):
    return "Item=%s|%s|%s|%s|%s|%s" % (fmt(x), fmt(y), fmt(w), fmt(h), flags, esc(template))


def fmt(v):
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return s
    return str(v)


def cells(flags, **values):
    return "Cells=" + flags + "".join("|%s=%s" % (k, esc(v)) for k, v in values.items())


def text_line(flags, template):
    return "Text=%s|%s" % (flags, esc(template))


def when(expr=""):
    return "When=" + esc(expr)


# ---- pieces shared by the forms (millimetres inside the margins; A4 body 190 mm wide)

W = 190


def form_code_title(form_code):
    """The title a tax form prints in its code box ("FORMULIR 1721 - A1"): the name of the
    PDF file it is offered under where the list's name for it is not printed on it."""
    return L("FORMULIR") + " " + form_code


def form_top(doc_title, form_code, y=0, subtitle=None):
    """The head of a tax form: the tax office block, the form's title and its code."""
    out = [
        item(0, y, 45, 18, "Box", ""),
        item(1, y + 2, 43, 5, "Small Centre Bold", L("KEMENTERIAN KEUANGAN RI")),
        item(1, y + 7, 43, 5, "Small Centre Bold", L("DIREKTORAT JENDERAL PAJAK")),
        item(45, y, 110, 18, "Box", ""),
        # Three lines of the longest titles fit when no subtitle is under them.
        item(46, y + 2, 108, 10 if subtitle else 15, "Bold Centre Wrap", L(doc_title)),
        item(155, y, 35, 18, "Box", ""),
        item(156, y + 2, 33, 5, "Small Centre", L("FORMULIR")),
        item(156, y + 8, 33, 6, "Bold Centre Large", form_code),
    ]
    if subtitle:
        out.append(item(46, y + 12, 108, 5, "Small Centre", L(subtitle)))
    return out


def section_head(y, letter, caption):
    return [item(0, y, W, 6, "Box Bold", "%s. %s" % (letter, L(caption)))]


# The advance of a character of the forms' 8-point body font, in millimetres.
CHAR_MM = 0.6 * 8 * 25.4 / 72


def field_row(y, number, caption, value, label_w=58, x=0, w=W, flags=""):
    """A label, its colon and its value. The label ends where the colon stands: it must
    fit there in both languages, or the script stops naming it."""
    lead = ("%s. " % number) if number else ""
    longest = max(len(lead + caption), len(lead + english(caption)))
    if 2 + longest * CHAR_MM > label_w + 1e-6:
        raise SystemExit("make_payroll_templates: the label \"%s\" / \"%s\" needs %.1f mm before its colon, "
                         "the layout gives %s" % (lead + caption, lead + english(caption), 2 + longest * CHAR_MM,
                                                  label_w))
    return [item(x + 2, y, label_w, 5, "", lead + L(caption)),
            item(x + label_w, y, 3, 5, "", ":"),
            item(x + label_w + 3, y, w - label_w - 3, 5, flags, value)]


def signer(y, date_expr, caption="Pemotong Pajak", x=120):
    """Place, date, the signer's capacity, a space for the signature, name and position."""
    return [
        item(x, y, W - x, 5, "Centre", "{=trim({GLKONTRO.TTD_DAERAH})}, " + date_expr),
        item(x, y + 5, W - x, 5, "Centre", L(caption)),
        item(x, y + 24, W - x, 5, "Centre Bold", "( {=trim({GLKONTRO.TTD})} )"),
        item(x, y + 29, W - x, 5, "Centre Small", "{=trim({GLKONTRO.TTD_JAB})}"),
    ]


def withholder(y, letter="C", caption="IDENTITAS PEMOTONG", date_expr=None):
    out = section_head(y, letter, caption)
    out += field_row(y + 8, 1, "NPWP", npwp("{GLKONTRO.NPWP}"), label_w=40, w=110)
    out += field_row(y + 14, 2, "Nama", txt("{GLKONTRO.ATASNAMA}"), label_w=40, w=110)
    out += field_row(y + 20, 3, "Alamat", txt("{GLKONTRO.ALAMAT}"), label_w=40, w=110)
    out += signer(y + 8, date_expr or longdate("{GLKONTRO.UTK_TGL_2}"))
    return out


# ---- the withholding slips

KINDS21 = ["Upah Pegawai Tidak Tetap atau Tenaga Kerja Lepas",
           "Imbalan Distributor MLM",
           "Imbalan Petugas Dinas Luar Asuransi",
           "Imbalan kepada Penjaja Barang Dagangan",
           "Imbalan Kepada Tenaga Ahli",
           "Honorarium atau Imbalan kepada Anggota Dewan Komisaris atau Dewan Pengawas yang tidak merangkap "
           "sebagai Pegawai Tetap",
           "Jasa Produksi, Tantiem, Bonus atau Imbalan Lain kepada Mantan Pegawai",
           "Penarikan Dana Pensiun oleh Pegawai",
           "Imbalan kepada Peserta Kegiatan",
           "Imbalan kepada Bukan Pegawai yang bersifat berkesinambungan",
           "Imbalan kepada Bukan Pegawai yang tidak bersifat berkesinambungan",
           "Penghasilan kepada Pegawai atau Pemberi Jasa sebagai Wajib Pajak Luar Negeri"]

KINDS23 = ["Dividen", "Bunga", "Royalti", "Hadiah dan penghargaan",
           "Sewa dan Penghasilan lain sehubungan dengan penggunaan harta",
           "Jasa Teknik", "Jasa Manajemen", "Jasa Konsultan"]

KINDS4 = ["Bunga Deposito/Tabungan Dalam Negeri", "Bunga Deposito/Tabungan Luar Negeri",
          "Diskonto Sertifikat Bank Indonesia", "Jasa Giro", "Transaksi Penjualan Saham Pendiri",
          "Transaksi Penjualan Saham Bukan Saham Pendiri", "Bunga/Diskonto Obligasi", "Hadiah Undian",
          "Persewaan Tanah/Bangunan (Penyewa Pemotong Pajak)",
          "Persewaan Tanah/Bangunan (Pribadi/Badan Setor Sendiri PPh)",
          "Jasa Konstruksi - Perencana Konstruksi - Pengguna Jasa Pemotong PPh",
          "Jasa Konstruksi - Perencana Konstruksi - Penyedia Jasa Setor Sendiri PPh",
          "Jasa Konstruksi - Pelaksana Konstruksi - Pengguna Jasa Pemotong PPh",
          "Jasa Konstruksi - Pelaksana Konstruksi - Penyedia Jasa Setor Sendiri PPh",
          "Jasa Konstruksi - Pengawas Konstruksi - Pengguna Jasa Pemotong PPh",
          "Jasa Konstruksi - Pengawas Konstruksi - Penyedia Jasa Setor Sendiri PPh",
          "Wajib Pajak Yang Melakukan Pengalihan Hak Atas Tanah/Bangunan",
          "Bunga Simpanan yang Dibayarkan oleh Koperasi kepada Anggota Wajib Pajak Pribadi",
          "Transaksi Derivatif Berupa Kontrak Berjangka Yang Diperdagangkan di Bursa",
          "Dividen yang Diterima/Diperoleh Wajib Pajak Pribadi Dalam Negeri"]

# The final-tax income kinds: number, heading, first and last income row.
KIND4_GROUPS = [(1, "Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro", 1, 4),
                (2, "Transaksi Penjualan Saham", 5, 6),
                (3, "Bunga/Diskonto Obligasi", 7, 7),
                (4, "Hadiah Undian", 8, 8),
                (5, "Persewaan Tanah dan/atau Bangunan", 9, 10),
                (6, "Jasa Konstruksi", 11, 16),
                (7, "Wajib Pajak yang Melakukan Pengalihan Hak atas Tanah/Bangunan", 17, 17),
                (8, "Bunga Simpanan yang Dibayarkan oleh Koperasi kepada Anggota WP Orang Pribadi", 18, 18),
                (9, "Transaksi Derivatif Berupa Kontrak Berjangka yang Diperdagangkan di Bursa", 19, 19),
                (10, "Dividen yang Diterima/Diperoleh Wajib Pajak Orang Pribadi Dalam Negeri", 20, 20),
                (11, "Penghasilan Tertentu Lainnya", 21, 23)]


def nn(i):
    return "%02d" % i


def own_kind(field, default):
    """An income row the company names itself (the settings' text), or when it has not
    named it, the kind of income the row is for."""
    ref = "{GLKONTRO.%s}" % field
    return "{=if(empty(trim(%s)), %s, trim(%s))}" % (ref, LX(default), ref)


OWN23 = "Jasa Lain"
OWN4 = "Penghasilan Tertentu Lainnya"


def slip_table_head(y, gross_caption, base_caption):
    """The heading row of a slip's income table; the column positions it returns."""
    cols = [(0, 8), (8, 72), (80, 30), (110, 30), (140, 18), (158, 32)]
    heads = ["No.", "Jenis Penghasilan", gross_caption, base_caption, "Tarif (%)", "PPh Dipotong (Rp)"]
    out = []
    for (x, w), h in zip(cols, heads):
        out.append(item(x, y, w, 10, "Box Small Bold Centre Wrap", L(h) if h != "No." else "No."))
    return cols, out


def slip_rows(y, cols, rows, h=9, tall=()):
    """Income rows: (number shown, caption template, gross expr or None, base expr, rate expr, tax expr).
    A row whose number is in `tall` is 3 mm higher: its caption wraps to three lines."""
    out = []
    yy = y
    for k, (no, caption, gross, base, rate, tax) in enumerate(rows):
        if k > 0:
            yy += h + (3 if rows[k - 1][0] in tall else 0)
        values = [str(no), caption, amt0(gross) if gross else "", amt0(base), "{=if(%s = 0, '', amount(%s, 2))}" % (base, rate),
                  amt0(tax)]
        flags = ["Box Small Centre", "Box Small Wrap", "Box Small Right", "Box Small Right", "Box Small Right",
                 "Box Small Right"]
        for (x, w), v, f in zip(cols, values, flags):
            out.append(item(x, yy, w, h + (3 if no in tall else 0), f, v))
    return out


def slip_total_row(y, cols, gross_sum, base_sum, tax_sum, h=7):
    out = [item(0, y, cols[2][0], h, "Box Bold Right", L("JUMLAH"))]
    out.append(item(cols[2][0], y, cols[2][1], h, "Box Bold Right", amt(gross_sum) if gross_sum else ""))
    out.append(item(cols[3][0], y, cols[3][1], h, "Box Bold Right", amt(base_sum)))
    out.append(item(cols[4][0], y, cols[4][1], h, "Box", ""))
    out.append(item(cols[5][0], y, cols[5][1], h, "Box Bold Right", amt(tax_sum)))
    return out


def words_box(y, ref, total, h=12, nothing_due=False):
    """The amount in words: the data set's Indonesian words, in an English report the
    words of the same total in English. With nothing_due, a total below zero is no sum to
    pay: the box says that nothing is due for the month and how much is over; a total of
    zero says that nothing is due ("Nihil"), never "Nol rupiah"."""
    text = "lang(trim(%s), words(%s) + ' rupiah')" % (ref, total)
    if nothing_due:
        # nothing to pay: a month over (a refund) and a month of no tax alike say "Nihil"
        text = "if((%s) < 0, %s + ' ' + amount(0 - (%s), 0) + ' ' + %s, if((%s) = 0, %s, %s))" % (
            total, LX("Nihil: tidak ada pajak yang harus disetor untuk masa ini; lebih bayar Rp"), total,
            LX("dikompensasikan ke masa pajak berikutnya."), total,
            LX("Nihil: tidak ada pajak yang harus disetor untuk masa ini."), text)
    return [item(0, y, 28, h, "Box Small Bold", L("Terbilang") + " :"),
            item(28, y, W - 28, h, "Box Small Wrap", "{=%s}" % text)]


def slip_header(y, number_ref, date_ref):
    return [item(0, y, 95, 6, "Box", L("NOMOR") + " : {=trim(%s)}" % number_ref),
            item(95, y, 95, 6, "Box", L("TANGGAL") + " : " + longdate(date_ref))]


def payee(y, with_nik):
    out = section_head(y, "A", "IDENTITAS PENERIMA PENGHASILAN YANG DIPOTONG")
    yy = y + 8
    out += field_row(yy, 1, "NPWP", "{=if(empty(trim({NPWP})), '-', npwp({NPWP}))}")
    yy += 6
    n = 2
    if with_nik:
        out += field_row(yy, n, "NIK/NO. PASPOR", txt("{NOKTP}"))
        yy += 6
        n += 1
    out += field_row(yy, n, "NAMA", txt("{NAMA}"), flags="Bold")
    out += field_row(yy + 6, n + 1, "ALAMAT", txt("{ALAMAT}"))
    return out, yy + 12


def slip21(name="FORM BUKTI POTONG 21.rpt", title="Form Bukti Potong 21", params=(("Tanggal", "D", ""),)):
    d = Definition(name, title, "GLPOTP21", [("GLPOTP21", [])], list(params), form=True)
    e = form_top("BUKTI PEMOTONGAN PPh PASAL 21 (TIDAK FINAL) ATAU PPh PASAL 26", "1721 - VI")
    if name.startswith("05 FORMULIR"):
        d.printed_title = form_code_title("1721 - VI")
    e += slip_header(20, "{NO}", "{TANGGAL}")
    p, y = payee(29, True)
    e += p
    e += section_head(y + 1, "B", "PPh PASAL 21 DAN/ATAU PASAL 26 YANG DIPOTONG")
    cols, head = slip_table_head(y + 8, "Jumlah Penghasilan Bruto (Rp)", "Dasar Pengenaan Pajak (Rp)")
    e += head
    rows = [(i, L(KINDS21[i - 1]), "{BRUTO_%s}" % nn(i), "{HASIL_%s}" % nn(i), "{TARIF_%s}" % nn(i),
             "{PAJAK_%s}" % nn(i)) for i in range(1, 13)]
    # row 6's caption (the board members' fees) wraps to three lines
    e += slip_rows(y + 18, cols, rows, tall=(6,))
    ty = y + 18 + 12 * 9 + 3
    e += slip_total_row(ty, cols, "+".join("{BRUTO_%s}" % nn(i) for i in range(1, 13)),
                        "+".join("{HASIL_%s}" % nn(i) for i in range(1, 13)),
                        "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13)))
    e += [item(0, ty + 8, W, 5, "Small", "{=if(empty(trim({NPWP})), %s, '')}" % LX(
        "Penerima penghasilan tidak memiliki NPWP: PPh dipotong dengan tarif lebih tinggi 20%"))]
    e += words_box(ty + 14, "{TERBILANG}", "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13)))
    e += withholder(ty + 29, date_expr=longdate("{TANGGAL}"))
    d.band("Detail", e)
    return d


def slip23():
    d = Definition("FORM BUKTI POTONG 23.rpt", "Form Bukti Potong 23", "GLPOTP23",
                   [("GLPOTP23", []), ("GLKONTRO", [])], [("Tanggal", "D", "")], form=True)
    d.tables = [("GLPOTP23", [])]
    e = form_top("BUKTI PEMOTONGAN PPh PASAL 23", "PPh 23")
    e += slip_header(20, "{NO}", "{TANGGAL}")
    p, y = payee(29, False)
    e += p
    e += section_head(y + 1, "B", "PPh PASAL 23 YANG DIPOTONG")
    cols, head = slip_table_head(y + 8, "Jumlah Penghasilan Bruto (Rp)", "Jumlah Penghasilan Bruto (Rp)")
    # PPh 23 has no separate base: the gross is the base. One amount column, twice as wide.
    cols = [(0, 8), (8, 94), (102, 0), (102, 38), (140, 18), (158, 32)]
    head = [item(0, y + 8, 8, 10, "Box Small Bold Centre", "No."),
            item(8, y + 8, 94, 10, "Box Small Bold Centre Wrap", L("Jenis Penghasilan")),
            item(102, y + 8, 38, 10, "Box Small Bold Centre Wrap", L("Jumlah Penghasilan Bruto (Rp)")),
            item(140, y + 8, 18, 10, "Box Small Bold Centre Wrap", L("Tarif (%)")),
            item(158, y + 8, 32, 10, "Box Small Bold Centre Wrap", L("PPh Dipotong (Rp)"))]
    e += head
    captions = [L(k) for k in KINDS23] + [own_kind("SSP_23_%s" % nn(i), OWN23) for i in range(9, 13)]
    out = []
    for i in range(1, 13):
        yy = y + 18 + (i - 1) * 8
        out += [item(0, yy, 8, 8, "Box Small Centre", str(i)),
                item(8, yy, 94, 8, "Box Small Wrap", captions[i - 1]),
                item(102, yy, 38, 8, "Box Small Right", amt0("{HASIL_%s}" % nn(i))),
                item(140, yy, 18, 8, "Box Small Right",
                     "{=if({HASIL_%s} = 0, '', amount({TARIF_%s}, 2))}" % (nn(i), nn(i))),
                item(158, yy, 32, 8, "Box Small Right", amt0("{PAJAK_%s}" % nn(i)))]
    e += out
    ty = y + 18 + 12 * 8
    e += [item(0, ty, 102, 7, "Box Bold Right", L("JUMLAH")),
          item(102, ty, 38, 7, "Box Bold Right", amt("+".join("{HASIL_%s}" % nn(i) for i in range(1, 13)))),
          item(140, ty, 18, 7, "Box", ""),
          item(158, ty, 32, 7, "Box Bold Right", amt("+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13))))]
    e += [item(0, ty + 8, W, 5, "Small",
               "{=if(empty(trim({NPWP})) and not {NON_PLUS}, %s, '')}" % LX(
                   "Penerima penghasilan tidak memiliki NPWP: PPh dipotong dengan tarif lebih tinggi 100%"))]
    e += words_box(ty + 14, "{TERBILANG}", "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13)))
    e += withholder(ty + 29, date_expr=longdate("{TANGGAL}"))
    d.band("Detail", e)
    return d


def slip4():
    d = Definition("FORM BUKTI POTONG 4.rpt", "Form Bukti Potong 4", "GLPOTP04", [("GLPOTP04", [])],
                   [("Tanggal", "D", "")], form=True)
    e = form_top("BUKTI PEMOTONGAN/PEMUNGUTAN PPh FINAL PASAL 4 AYAT (2)", "PPh 4(2)")
    e += slip_header(20, "{NO}", "{TANGGAL}")
    p, y = payee(29, False)
    e += p
    e += section_head(y + 1, "B", "PPh FINAL PASAL 4 AYAT (2) YANG DIPOTONG/DIPUNGUT")
    hy = y + 8
    e += [item(0, hy, 8, 10, "Box Small Bold Centre", "No."),
          item(8, hy, 94, 10, "Box Small Bold Centre Wrap", L("Jenis Penghasilan")),
          item(102, hy, 38, 10, "Box Small Bold Centre Wrap", L("Jumlah Penghasilan Bruto (Rp)")),
          item(140, hy, 18, 10, "Box Small Bold Centre Wrap", L("Tarif (%)")),
          item(158, hy, 32, 10, "Box Small Bold Centre Wrap", L("PPh Dipotong (Rp)"))]
    # The slip's kind is the first kind with an income row above 0 (as the slip list
    # tells it); its heading and rows print in the same place whatever the kind.
    ry = hy + 10
    lower = []
    for kind, caption, first, last in KIND4_GROUPS:
        has = "(" + " or ".join("{HASIL_%s} > 0" % nn(r) for r in range(first, last + 1)) + ")"
        cond = has if not lower else "%s and not (%s)" % (has, " or ".join(lower))
        lower.append(has)
        e.append(when(cond))
        e += [item(0, ry, 8, 7, "Box Small Bold Centre", nn(kind)),
              item(8, ry, 182, 7, "Box Small Bold", L(caption))]
        for k, r in enumerate(range(first, last + 1)):
            yy = ry + 7 + k * 8
            cap = L(KINDS4[r - 1]) if r <= 20 else own_kind("SSP_04_%s" % nn(r), OWN4)
            e += [item(0, yy, 8, 8, "Box Small Centre", ""),
                  item(8, yy, 94, 8, "Box Small Wrap", cap),
                  item(102, yy, 38, 8, "Box Small Right", amt0("{HASIL_%s}" % nn(r))),
                  item(140, yy, 18, 8, "Box Small Right",
                       "{=if({HASIL_%s} = 0, '', amount({TARIF_%s}, 2))}" % (nn(r), nn(r))),
                  item(158, yy, 32, 8, "Box Small Right", amt0("{PAJAK_%s}" % nn(r)))]
    e.append(when())
    ty = ry + 7 + 6 * 8 + 2  # below the six rows of the longest kind
    total_h = "+".join("{HASIL_%s}" % nn(i) for i in range(1, 24))
    total_p = "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 24))
    e += [item(0, ty, 102, 7, "Box Bold Right", L("JUMLAH")),
          item(102, ty, 38, 7, "Box Bold Right", amt(total_h)),
          item(140, ty, 18, 7, "Box", ""),
          item(158, ty, 32, 7, "Box Bold Right", amt(total_p))]
    e += [item(0, ty + 8, 28, 5, "Small", L("Catatan") + " :"), item(28, ty + 8, W - 28, 5, "Small", txt("{CATATAN}"))]
    e += words_box(ty + 14, "{TERBILANG}", total_p)
    e += withholder(ty + 29, date_expr=longdate("{TANGGAL}"))
    d.band("Detail", e)
    return d


# ---- the annual slip of an employee (1721-A1)

def a1(name, title):
    d = Definition(name, title, "GLGAJTHN", [("GLGAJTHN", [("GLKARYAW", "KARYAW_ID", "ID")])],
                   [("Tanggal", "D", "")], form=True, margins=(36, 57, 57, 36))
    e = form_top("BUKTI PEMOTONGAN PAJAK PENGHASILAN PASAL 21 BAGI PEGAWAI TETAP ATAU PENERIMA PENSIUN ATAU "
                 "TUNJANGAN HARI TUA/JAMINAN HARI TUA BERKALA", "1721 - A1")
    d.printed_title = form_code_title("1721 - A1")
    e += [item(0, 20, 95, 6, "Box", L("MASA PEROLEHAN PENGHASILAN") + " : {=right('0' + str({BLN_AWAL}), 2)} - "
                                     "{=right('0' + str({BLN_AKHIR}), 2)} {=str({GLKONTRO.AKT_TAHUN})}"),
          item(95, 20, 95, 6, "Box", L("Masa Kerja") + " : {=str({BLN_AKHIR} - {BLN_AWAL} + 1)} " + L("bulan"))]
    e += field_row(28, None, "NPWP PEMOTONG", npwp("{GLKONTRO.NPWP}"), label_w=40)
    e += field_row(33, None, "NAMA PEMOTONG", txt("{GLKONTRO.ATASNAMA}"), label_w=40)
    y = 40
    e += section_head(y, "A", "IDENTITAS PENERIMA PENGHASILAN YANG DIPOTONG")
    half = 95
    left = [(1, "NPWP", "{=if(empty(trim({GLKARYAW.NPWP})), '-', npwp({GLKARYAW.NPWP}))}"),
            (2, "NIK/NO. PASPOR", txt("{GLKARYAW.NOKTP}")),
            (3, "NAMA", txt("{GLKARYAW.NAMA}")),
            (4, "ALAMAT", txt("{GLKARYAW.ALAMAT}"))]
    right = [(5, "JENIS KELAMIN", "{=if({GLKARYAW.JENIS_KEL} = 1, "
                                  "%s, %s)}" % (LX("Perempuan"), LX("Laki-laki"))),
             (6, "STATUS/JUMLAH TANGGUNGAN", txt("{GLKARYAW.STS_PJK_C}")),
             (7, "NAMA JABATAN", txt("{GLKARYAW.JABATAN}")),
             (8, "KARYAWAN ASING", "{=if({GLKARYAW.WNA}, %s, %s)}" % (LX("Ya"), LX("Tidak")))]
    for k, (n, c, v) in enumerate(left):
        e += field_row(y + 8 + k * 6, n, c, v, label_w=35, w=half)
    for k, (n, c, v) in enumerate(right):
        e += field_row(y + 8 + k * 6, n, c, v, label_w=48, x=half, w=half)
    y += 34
    e += section_head(y, "B", "RINCIAN PENGHASILAN DAN PENGHITUNGAN PPh PASAL 21")
    e += [item(2, y + 7, 120, 5, "Small", L("KODE OBJEK PAJAK") + " : 21-100-01")]
    premi = "({JKK}+{JKM}+{JPK}+{BPJS_1})"
    gaji = "if({GLKONTRO.F1721A1_GP}, {GAJI_POKOK}-{TOTAL_POT}, {GAJI_POKOK})"
    bonus = "({BONUS}+{THR})"
    # The allowances the settings mark as paid in kind are line 6; the other allowances
    # and the overtime take what the year's gross holds beyond the lines of their own,
    # so line 8 is always the sum of lines 1 to 7.
    natura = "(" + "+".join("if(mid({GLKONTRO.TUNJ_NATUR}, %d, 1) = '1', {TUNJ_%s}, 0)" % (i, nn(i))
                            for i in range(1, 6)) + ")"
    other = "({BRUTO}-(%s)-%s-%s-%s)" % (gaji, premi, natura, bonus)
    lines = [
        (None, "PENGHASILAN BRUTO :", None),
        (1, "GAJI/PENSIUN ATAU THT/JHT", gaji),
        (2, "TUNJANGAN PPh", "0"),
        (3, "TUNJANGAN LAINNYA, UANG LEMBUR DAN SEBAGAINYA", other),
        (4, "HONORARIUM DAN IMBALAN LAIN SEJENISNYA", "0"),
        (5, "PREMI ASURANSI YANG DIBAYAR PEMBERI KERJA", premi),
        (6, "PENERIMAAN DALAM BENTUK NATURA DAN KENIKMATAN LAINNYA YANG DIKENAKAN PEMOTONGAN PPh PASAL 21", natura),
        (7, "TANTIEM, BONUS, GRATIFIKASI, JASA PRODUKSI DAN THR", bonus),
        (8, "JUMLAH PENGHASILAN BRUTO (1 S.D. 7)", "{BRUTO}"),
        (None, "PENGURANGAN :", None),
        (9, "BIAYA JABATAN/BIAYA PENSIUN", "{BJAB_MASA}"),
        (10, "IURAN PENSIUN ATAU IURAN THT/JHT", "({JHT_2}+{JP_2})"),
        (11, "JUMLAH PENGURANGAN (9 S.D. 10)", "({BJAB_MASA}+{JHT_2}+{JP_2})"),
        (None, "PENGHITUNGAN PPh PASAL 21 :", None),
        (12, "JUMLAH PENGHASILAN NETO (8 - 11)", "{NETTO}"),
        (13, "PENGHASILAN NETO MASA SEBELUMNYA", "0"),
        # The year's net, or before the year ends (the employee still working) the net
        # annualised; the tax owed for the period is then the year's tax spread over it.
        (14, "JUMLAH PENGHASILAN NETO UNTUK PENGHITUNGAN PPh PASAL 21 (SETAHUN/DISETAHUNKAN)", "{NETO_SETHN}"),
        (15, "PENGHASILAN TIDAK KENA PAJAK (PTKP)", "{PTKP_SETHN}"),
        (16, "PENGHASILAN KENA PAJAK SETAHUN/DISETAHUNKAN (14 - 15)", "{PKP_SETHN}"),
        (17, "PPh PASAL 21 ATAS PENGHASILAN KENA PAJAK SETAHUN/DISETAHUNKAN", "{PPH_SETHN}"),
        (18, "PPh PASAL 21 YANG TELAH DIPOTONG MASA SEBELUMNYA", "0"),
        (19, "PPh PASAL 21 TERUTANG", "{PPH_TERUT}"),
        (20, "PPh PASAL 21 DAN PPh PASAL 26 YANG TELAH DIPOTONG DAN DILUNASI", "{PPH_DIPOT}"),
    ]
    yy = y + 13
    e += [item(0, yy, 150, 6, "Box Small Bold Centre", L("URAIAN")),
          item(150, yy, 40, 6, "Box Small Bold Centre", L("JUMLAH (Rp)"))]
    yy += 6
    for n, c, v in lines:
        if n is None:
            e += [item(0, yy, W, 5.5, "Box Small Bold", L(c))]
        else:
            bold = "Bold " if n in (8, 11, 12, 19, 20) else ""
            e += [item(0, yy, 10, 5.5, "Box Small Centre", str(n)),
                  item(10, yy, 140, 5.5, "Box Small " + bold, L(c)),
                  item(150, yy, 40, 5.5, "Box Small Right " + bold, amt(v))]
        yy += 5.5
    e += withholder(yy + 3, date_expr=longdate("{GLKONTRO.UTK_TGL_2}"))
    d.band("Detail", e)
    return d


# ---- the payment forms (SSP)

def ssp(name, title, table, amount, code_map, words="{TERBILANG}", month_expr=None):
    """One payment form per row of a one-row data set: the payer, the tax account and kind,
    the period, the amount and the amount in words."""
    d = Definition(name, title, table, [(table, [])], [("Tanggal", "D", "")], form=True)
    e = form_top("SURAT SETORAN PAJAK", "SSP", subtitle="(SSP)")
    e += [item(0, 20, W, 5, "Small Centre", L("LEMBAR KE-1 : UNTUK WAJIB PAJAK"))]
    y = 27
    e += field_row(y, None, "NPWP", npwp("{GLKONTRO.NPWP}"), label_w=50, flags="Bold")
    e += field_row(y + 6, None, "NAMA WP", txt("{GLKONTRO.ATASNAMA}"), label_w=50)
    e += field_row(y + 12, None, "ALAMAT", txt("{GLKONTRO.ALAMAT}"), label_w=50)
    e += [item(0, y - 1, W, 19, "Box", "")]
    y += 21
    code, kind, kind_caption = code_map
    e += field_row(y, None, "Kode Akun Pajak", code, label_w=50, flags="Bold")
    e += field_row(y + 6, None, "Kode Jenis Setoran", kind, label_w=50, flags="Bold")
    e += field_row(y + 12, None, "Uraian Pembayaran", L(kind_caption), label_w=50)
    e += [item(0, y - 1, W, 19, "Box", "")]
    y += 21
    e += [item(2, y, 48, 5, "", L("Masa Pajak")), item(50, y, 3, 5, "", ":"),
          item(53, y, 60, 5, "Bold", month_expr or "{=monthname({GLKONTRO.AKT_BULAN})}"),
          item(115, y, 30, 5, "", L("Tahun Pajak")), item(145, y, 3, 5, "", ":"),
          item(148, y, 40, 5, "Bold", "{=str({GLKONTRO.AKT_TAHUN})}"),
          item(0, y - 1, W, 7, "Box", "")]
    y += 9
    # A month whose withholding falls short of what the year's settlement gives back has
    # nothing to pay: the slip says so, with the amount over that later months set off,
    # and never shows a payment of a negative sum.
    e += [item(0, y, 50, 10, "Box Bold", L("Jumlah Pembayaran") + " (Rp)"),
          item(50, y, 140, 10, "Box Bold Large Right", amt("max(%s, 0)" % amount))]
    e += words_box(y + 11, words, amount, h=14, nothing_due=True)
    y += 30
    e += [item(0, y, 95, 5, "Small Centre", L("Diterima oleh Kantor Penerima Pembayaran")),
          item(0, y + 5, 95, 5, "Small Centre", L("Tanggal") + " : ................"),
          item(0, y + 24, 95, 5, "Small Centre", "( .............................. )"),
          item(0, y - 1, 95, 36, "Box", ""),
          item(95, y - 1, 95, 36, "Box", "")]
    e += signer(y, longdate("{GLKONTRO.UTK_TGL_2}"), caption="Wajib Pajak/Penyetor", x=95)
    d.band("Detail", e)
    return d


# ---- the monthly returns as lists of income kinds

def return_list(name, title, table, rows, words, extra=None, code=None, heading="SURAT PEMBERITAHUAN (SPT) MASA",
                due=None):
    """A monthly return: one line per income kind with its count of payees, gross and tax,
    and the total due with its words. rows: (number, caption template, count, gross, tax)."""
    d = Definition(name, title, table, [(table, [])], [("Tanggal", "D", "")], form=True)
    e = form_top(heading, code or title.upper().replace("SPT MASA ", ""))
    if name.startswith("05 FORMULIR"):
        d.printed_title = form_code_title(code)
    e += [item(0, 20, 95, 6, "Box", L("Masa Pajak") + " : {=monthname({GLKONTRO.AKT_BULAN})} {=str({GLKONTRO.AKT_TAHUN})}")]
    e += [item(95, 20, 95, 6, "Box", "NPWP : " + npwp("{GLKONTRO.NPWP}"))]
    e += field_row(28, None, "NAMA WP", txt("{GLKONTRO.ATASNAMA}"), label_w=40)
    e += field_row(33, None, "ALAMAT", txt("{GLKONTRO.ALAMAT}"), label_w=40)
    y = 41
    cols = [(0, 10), (10, 96), (106, 20), (126, 34), (160, 30)]
    heads = ["No.", "Jenis Penghasilan", "Jumlah Penerima", "Jumlah Penghasilan Bruto (Rp)", "PPh Dipotong (Rp)"]
    for (x, w), h in zip(cols, heads):
        e.append(item(x, y, w, 10, "Box Small Bold Centre Wrap", L(h) if h != "No." else h))
    y += 10
    rh = 7
    for k, (no, cap, count, gross, tax) in enumerate(rows):
        yy = y + k * rh
        vals = [no, cap, "{=if(%s = 0, '', str(%s))}" % (count, count) if count else "", amt0(gross), amt0(tax)]
        fl = ["Box Small Centre", "Box Small Wrap", "Box Small Right", "Box Small Right", "Box Small Right"]
        for (x, w), v, f in zip(cols, vals, fl):
            e.append(item(x, yy, w, rh, f, v))
    y += len(rows) * rh
    gross_sum = "+".join(r[3] for r in rows)
    tax_sum = "+".join(r[4] for r in rows)
    count_sum = "+".join(r[2] for r in rows if r[2])
    e += [item(0, y, 106, 7, "Box Bold Right", L("JUMLAH")),
          item(106, y, 20, 7, "Box Bold Right", "{=str(%s)}" % count_sum),
          item(126, y, 34, 7, "Box Bold Right", amt(gross_sum)),
          item(160, y, 30, 7, "Box Bold Right", amt(tax_sum))]
    y += 8
    if extra:
        for cap, expr in extra:
            e += [item(0, y, 160, 6, "Box Small", L(cap)), item(160, y, 30, 6, "Box Small Right", expr)]
            y += 6
    e += words_box(y + 1, words, due or tax_sum)
    e += signer(y + 16, longdate("{GLKONTRO.UTK_TGL_2}"), caption="Pemotong Pajak")
    d.band("Detail", e)
    return d


def spt21(name="05 SPT MASA PPH 21.rpt", title="SPT Masa PPh 21", code=None, heading="SURAT PEMBERITAHUAN (SPT) MASA"):
    rows = [("A", L("Pegawai Tetap dan Penerima Pensiun"), "{JMLORG_A}", "{HASIL_A}", "{PAJAK_A}"),
            ("B", L("Pegawai Negeri Sipil dan Penerima Pensiun"), "{JMLORG_B}", "{HASIL_B}", "{PAJAK_B}")]
    rows += [(nn(i), L(KINDS21[i - 1]), "{JMLORG_%s}" % nn(i), "{HASIL_%s}" % nn(i), "{PAJAK_%s}" % nn(i))
             for i in range(1, 13)]
    extra = [("Jumlah Bukti Pemotongan", "{=str({BUKTI_POT})}"),
             ("PPh Pasal 21 yang sudah disetor", amt("{PPH_SETOR}")),
             ("Ada perubahan pegawai", "{=if({UBAH_KARY}, %s, %s)}" % (LX("Ya"), LX("Tidak")))]
    due = "({PAJAK_A}+{PAJAK_B}+" + "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13)) + "-{PPH_SETOR})"
    return return_list(name, title, "GLPPHP21", rows, "{TERBILANG}", extra, code=code, heading=heading, due=due)


def spt23():
    caps = [L(k) for k in KINDS23] + [own_kind("SSP_23_%s" % nn(i), OWN23) for i in range(9, 13)]
    rows = [(nn(i), caps[i - 1], "{JMLORG_A%s}" % nn(i), "{HASIL_A%s}" % nn(i), "{PAJAK_A%s}" % nn(i))
            for i in range(1, 13)]
    extra = [("Jumlah Bukti Pemotongan", "{=str({BUKTI_A23})}")]
    return return_list("06 SPT MASA PPH 23.rpt", "SPT Masa PPh 23", "GLPPHP23", rows, "{TERB_A23}", extra)


def spt4():
    rows = []
    for i in range(1, 24):
        cap = L(KINDS4[i - 1]) if i <= 20 else own_kind("SSP_04_%s" % nn(i), OWN4)
        rows.append((nn(i), cap, "{JMLORG_%s}" % nn(i), "{HASIL_%s}" % nn(i), "{PAJAK_%s}" % nn(i)))
    extra = [("Jumlah Bukti Pemotongan", "{=str({BUKTI_4})}")]
    return return_list("09 SPT MASA PPH 4.rpt", "SPT Masa PPh 4", "GLPPHP04", rows, "{TERBILANG}", extra)


# ---- the lists of slips

def slip_list(name, title, table, kinds, has_bruto, params=(), period=True):
    d = Definition(name, title, table, [(table, [])], list(params), landscape=True, font=("8", "6.5"))
    if period:
        d.band("PageHeader", [period_line()])
    d.sort = ["{TANGGAL}", "{NO}"]
    n = kinds
    gross = "+".join("{%s_%s}" % ("BRUTO" if has_bruto else "HASIL", nn(i)) for i in range(1, n + 1))
    base = "+".join("{HASIL_%s}" % nn(i) for i in range(1, n + 1))
    tax = "+".join("{PAJAK_%s}" % nn(i) for i in range(1, n + 1))
    d.column("NO", "Nomor", width=16)
    d.column("TANGGAL", "Tanggal", kind="Date")
    d.column("NPWP", "NPWP", value="if(empty(trim({NPWP})), '-', npwp({NPWP}))", width=20)
    d.column("NAMA", "Nama", width=28)
    d.column("BRUTO", "Jumlah Bruto", value=gross, kind="Amount", decimals=0)
    if has_bruto:
        d.column("DPP", "Dasar Pengenaan Pajak", value=base, kind="Amount", decimals=0)
    d.column("PAJAK", "PPh Dipotong", value=tax, kind="Amount", decimals=0)
    if has_bruto:
        total = [cells("Bold RuleAbove", NO=LX("JUMLAH"), BRUTO="sum(%s)" % gross, DPP="sum(%s)" % base,
                       PAJAK="sum(%s)" % tax)]
    else:
        total = [cells("Bold RuleAbove", NO=LX("JUMLAH"), BRUTO="sum(%s)" % gross, PAJAK="sum(%s)" % tax)]
    d.band("ReportFooter", total)
    return d


def list_1721_i():
    """Attachment I: the month's PPh 21 of each employee."""
    d = Definition("05 FORMULIR 1721 - I (2014).rpt", "Formulir 1721 - I (2014)", "GLGAJTHN",
                   [("GLGAJTHN", [("GLKARYAW", "KARYAW_ID", "ID")])], [], landscape=True)
    d.sort = ["{GLKARYAW.NIK}"]
    # The employees paid or taxed in the month (not one who left before it).
    d.filter = "{NOW_GROSS} <> 0 or {NOW_PPH21} <> 0"
    d.column("NO", "No.", value="count()", kind="Number", width=4)
    d.column("NPWP", "NPWP", value="if(empty(trim({GLKARYAW.NPWP})), '-', npwp({GLKARYAW.NPWP}))", width=20)
    d.column("NIK", "NIK/NO. PASPOR", value="{GLKARYAW.NOKTP}", width=18)
    d.column("NAMA", "Nama", value="{GLKARYAW.NAMA}", width=28)
    d.column("STATUS", "Status Pajak", value="{GLKARYAW.STS_PJK_C}", width=6)
    d.column("BRUTO", "Jumlah Penghasilan Bruto (Rp)", value="{NOW_GROSS}", kind="Amount", decimals=0)
    d.column("PAJAK", "PPh Dipotong (Rp)", value="{NOW_PPH21}", kind="Amount", decimals=0)
    d.band("PageHeader", [text_line("Bold Centre", L("DAFTAR PEMOTONGAN PPh PASAL 21 BAGI PEGAWAI TETAP DAN "
                                                        "PENERIMA PENSIUN ATAU THT/JHT BULANAN")),
                          text_line("", "NPWP " + L("Pemotong") + " : " + npwp("{GLKONTRO.NPWP}") + "    " +
                                    L("Masa Pajak") + " : {=monthname({GLKONTRO.AKT_BULAN})} "
                                                      "{=str({GLKONTRO.AKT_TAHUN})}")])
    d.band("ReportFooter", [cells("Bold RuleAbove", NAMA=LX("JUMLAH"), BRUTO="sum({NOW_GROSS})",
                                  PAJAK="sum({NOW_PPH21})")])
    return d


def list_1721_ii():
    """Attachment II: the slips of the month (PPh 21 not final)."""
    d = slip_list("05 FORMULIR 1721 - II (2014).rpt", "Formulir 1721 - II (2014)", "GLPOTP21", 12, True, period=False)
    d.band("PageHeader", [text_line("Bold Centre", L("DAFTAR BUKTI PEMOTONGAN PPh PASAL 21 (TIDAK FINAL) DAN/ATAU "
                                                        "PASAL 26")),
                          text_line("", "NPWP " + L("Pemotong") + " : " + npwp("{GLKONTRO.NPWP}") + "    " +
                                    L("Masa Pajak") + " : {=monthname({GLKONTRO.AKT_BULAN})} "
                                                      "{=str({GLKONTRO.AKT_TAHUN})}")])
    return d


def list_1721_iv():
    """Attachment IV: the payment of the month's PPh 21."""
    due = "({PAJAK_A}+{PAJAK_B}+" + "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13)) + "-{PPH_SETOR})"
    d = Definition("05 FORMULIR 1721 - IV (2014).rpt", "Formulir 1721 - IV (2014)", "GLPPHP21", [("GLPPHP21", [])],
                   [("Tanggal", "D", "")])
    d.column("NO", "No.", value="count()", kind="Number", width=4)
    d.column("AKUN", "Kode Akun Pajak", value="'411121'", width=12)
    d.column("JENIS", "Kode Jenis Setoran", value="'100'", width=10)
    d.column("MASA", "Masa Pajak", value="monthname({GLKONTRO.AKT_BULAN}) + ' ' + str({GLKONTRO.AKT_TAHUN})",
             width=18)
    d.column("JUMLAH", "Jumlah Pembayaran", value=due, kind="Amount", decimals=0)
    d.band("PageHeader", [text_line("Bold Centre", L("DAFTAR SURAT SETORAN PAJAK PPh PASAL 21 DAN/ATAU PASAL 26")),
                          text_line("", "NPWP " + L("Pemotong") + " : " + npwp("{GLKONTRO.NPWP}") + "    " +
                                    txt("{GLKONTRO.ATASNAMA}"))])
    d.band("ReportFooter", [cells("Bold RuleAbove", MASA=LX("JUMLAH"), JUMLAH="sum(%s)" % due),
                            text_line("Small", L("Terbilang") + " : {=lang(trim({TERBILANG}), words(sum(%s)) + "
                                                                 "' rupiah')}" % due)])
    return d


# ---- the social-security forms

def bpjs_list(name, title, heading, columns, filter_=None):
    """A social-security form: the company's registration block and one line per employee
    the form is about, with totals."""
    d = Definition(name, title, "GLKARYAW", [("GLKARYAW", [("GLKARCAP", "ID", "KARYAW_ID")])],
                   [("Tanggal", "D", "")], landscape=True, header=False)
    d.sort = ["{NIK}"]
    for c in columns:
        d.column(*c[:2], **c[2])
    head = [item(0, 0, 277, 7, "Bold Centre Large", L(heading)),
            item(0, 8, 277, 5, "Centre", "{=trim({GLKONTRO.UTK_LAP_C})}"),
            item(0, 15, 40, 5, "", L("Nama Perusahaan")), item(40, 15, 120, 5, "Bold", ": " + txt("{GLKONTRO.ATASNAMA}")),
            item(0, 20, 40, 5, "", L("Alamat")), item(40, 20, 120, 5, "", ": " + txt("{GLKONTRO.ALAMAT}")),
            item(165, 15, 40, 5, "", L("Nomor Pendaftaran")), item(205, 15, 72, 5, "Bold", ": " + txt("{GLKONTRO.NPP}")),
            item(165, 20, 40, 5, "", "NPWP"), item(205, 20, 72, 5, "", ": " + npwp("{GLKONTRO.NPWP}")),
            item(240, 0, 37, 5, "Small Right", L("Halaman") + " {Page} " + L("dari") + " {Pages}")]
    d.band("PageHeader", head)
    return d


def money_col(name, caption, value=None, width=14):
    extra = {"decimals": 0}
    if value:
        extra["value"] = value
    return (name, caption, dict(kind="Amount", width=width, **extra))


def jamsostek_1b():
    cols = [("NO", "No.", dict(value="count()", kind="Number", width=4)),
            ("NOKPJ", "No KPJ", dict(width=14)),
            ("NIK", "No. Karyawan", dict(width=10)),
            ("NAMA", "Nama", dict(width=26)),
            ("TGL_LAHIR", "Tgl Lahir", dict(kind="Date")),
            ("TGL_MASUK", "Tgl Masuk", dict(kind="Date")),
            ("TGL_KELUAR", "Tgl Keluar", dict(kind="Date")),
            ("ALS_KELUAR", "Alasan Keluar", dict(width=24, wrap="Yes")),
            money_col("BASIC_ASTP", "Upah Terakhir", "{GLKARCAP.BASIC_ASTL}"),
            money_col("BASIC_JPC", "Upah Dasar JP", "{GLKARCAP.BASIC_JPC}")]
    d = bpjs_list("FORM JAMSOSTEK 1B.rpt", "Form Jamsostek 1b",
                  "FORMULIR 1b - LAPORAN TENAGA KERJA YANG KELUAR (BPJS KETENAGAKERJAAN)", cols)
    d.band("ReportFooter", [cells("Bold RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " + PERSONS, BASIC_ASTP="sum({GLKARCAP.BASIC_ASTL})",
                                  BASIC_JPC="sum({GLKARCAP.BASIC_JPC})")] + signature_block())
    return d


# ---- the payroll lists

def division_filter(d, field):
    """The report setting "Divisi": a division chosen shows its employees only; the
    company (0) or the combination (-1) shows them all."""
    own = "({?Divisi} <= 0 or %s = {?Divisi})" % field
    d.filter = "(%s) and %s" % (d.filter, own) if d.filter else own


def continued(name_expr):
    """The line naming a group on a page it goes on to, as the ledgers name theirs."""
    return "{=%s + ' ' + %s}" % (name_expr, LX("(lanjutan)"))


def division_group(d, field="{DIVISI_ID}", joined="GLDIVISI"):
    """Rows grouped by division when the data set has several (the company's setting)
    and the report shows them all; the chosen division named over its rows (and, as
    continued, on a page its rows go on to)."""
    division_filter(d, field)
    shown = "{GLKONTRO.MULTI_DIV} or {?Divisi} > 0"
    d.group("DIVISI", "if({GLKONTRO.MULTI_DIV}, %s, 0)" % field,
            continued="{=if(%s, %s + ' : ' + trim({%s.NAMA}) + ' ' + %s, '')}" % (shown, LX("Divisi"), joined,
                                                                              LX("(lanjutan)")))
    d.band("GroupHeader DIVISI", [text_line("Bold", L("Divisi") + " : {=trim({%s.NAMA})}" % joined)],
           print_="{GLKONTRO.MULTI_DIV} or {?Divisi} > 0")


def amount_col(d, name, caption, value=None, width=13):
    d.column(name, caption, value=value or "{%s}" % name, kind="Amount", width=width, decimals=0)


def employee_list():
    d = Definition("02 DAFTAR KARYAWAN.rpt", "Daftar Karyawan", "GLKARYAW",
                   [("GLKARYAW", [("GLDIVISI", "DIVISI_ID", "ID")])], [("Divisi", "N", "0")], landscape=True)
    d.sort = ["{NIK}"]
    division_group(d)
    d.column("NIK", "No. Karyawan", width=10)
    d.column("NAMA", "Nama", width=26)
    d.column("DEPARTEMEN", "Departemen", width=16)
    d.column("JABATAN", "Jabatan", width=16)
    d.column("TGL_MASUK", "Tgl Masuk", kind="Date")
    d.column("TGL_KELUAR", "Tgl Keluar", kind="Date")
    d.column("NPWP", "NPWP", value="npwp({NPWP})", width=20)
    d.column("STS_PJK_C", "Status Pajak", width=6)
    amount_col(d, "GAJI_POKOK", "Gaji Pokok")
    amount_col(d, "TOTAL_TUNJ", "Tunjangan")
    amount_col(d, "TOTAL_POT", "Potongan")
    sums = dict(GAJI_POKOK="sum({GAJI_POKOK})", TOTAL_TUNJ="sum({TOTAL_TUNJ})", TOTAL_POT="sum({TOTAL_POT})")
    d.band("GroupFooter DIVISI", [cells("Bold RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " +
                                        PERSONS, **sums)], print_="{GLKONTRO.MULTI_DIV}")
    d.band("ReportFooter", [cells("Bold DoubleBelow RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " +
                                  PERSONS, **sums)])
    return d


def period_line(year_to_date=False):
    """The tax period under the title: the active month, or the year up to it."""
    if year_to_date:
        return text_line("Bold", L("Tahun Pajak") + " {=str({GLKONTRO.AKT_TAHUN})} : {=monthname(1)} - "
                                 "{=monthname({GLKONTRO.AKT_BULAN})}")
    return text_line("Bold", L("Masa Pajak") + " : {=monthname({GLKONTRO.AKT_BULAN})} {=str({GLKONTRO.AKT_TAHUN})}")


# The months an employee worked in (joined by the month's end, not left before its
# first day), as the payroll tells them; a month's row of an employee who did not work
# in it holds no pay and only counts when it carries tax (a leaver's December
# settlement).
def worked_in_month(month):
    ym = "({GLKONTRO.AKT_TAHUN} * 100 + %s)" % month
    return ("((empty({GLKARYAW.TGL_MASUK}) or year({GLKARYAW.TGL_MASUK}) * 100 + month({GLKARYAW.TGL_MASUK}) <= %s) "
            "and (empty({GLKARYAW.TGL_KELUAR}) or year({GLKARYAW.TGL_KELUAR}) * 100 + month({GLKARYAW.TGL_KELUAR}) "
            ">= %s))" % (ym, ym))


# The effective-rate category of a tax status code: TK/0, TK/1, K/0 are A; TK/2, TK/3,
# K/1, K/2 are B; K/3 is C; any other code has none.
TER_CATEGORY = ("if({STS_PAJAK} = 1 or {STS_PAJAK} = 6 or {STS_PAJAK} = 2, 'A', "
                "if({STS_PAJAK} = 7 or {STS_PAJAK} = 8 or {STS_PAJAK} = 3 or {STS_PAJAK} = 4, 'B', "
                "if({STS_PAJAK} = 5, 'C', '')))")


def pph21_list(name, title, table, lembur=True, thr=False, per="month", params=(("Divisi", "N", "0"),), ter=False):
    """The PPh 21 reports: the month's line per employee (per month in the detailed ones),
    totals per division, per employee or per month as the report is, and the report's
    total. The one by effective rates shows each employee's rate category and rate."""
    d = Definition(name, title, table, [(table, [("GLKARYAW", "KARYAW_ID", "ID"), ("GLDIVISI", "GLKARYAW.DIVISI_ID", "ID")])],
                   list(params), landscape=True, font=("7.5", "6"))
    if per in ("employee", "total"):
        division_filter(d, "{GLKARYAW.DIVISI_ID}")
    if per == "employee":  # detailed per month: the months of each employee, then the employee's total
        d.group("KARYAWAN", "{GLKARYAW.NIK}",
                continued=continued("trim({GLKARYAW.NIK}) + '  ' + trim({GLKARYAW.NAMA})"))
        d.sort = ["{BULAN}"]
        d.band("PageHeader", [period_line(True)])
        d.band("GroupHeader KARYAWAN", [text_line("Bold", "{=trim({GLKARYAW.NIK})}  {=trim({GLKARYAW.NAMA})}")])
    elif per == "total":  # totals per month
        d.group("BULAN", "{BULAN}", continued=continued(LX("Bulan") + " + ' : ' + monthname({BULAN})"))
        d.sort = ["{GLKARYAW.NIK}"]
        d.filter = "(%s) and ({PPH_21_SET} <> 0 or %s)" % (d.filter, worked_in_month("{BULAN}"))
        d.band("PageHeader", [period_line(True)])
        d.band("GroupHeader BULAN", [text_line("Bold", L("Bulan") + " : {=monthname({BULAN})}")])
    elif per == "division":  # the year
        division_group(d, "{GLKARYAW.DIVISI_ID}")
        d.sort = ["{GLKARYAW.NIK}"]
        d.band("PageHeader", [period_line(True)])
    else:  # the active month: GLGAJIAN holds the year's months up to it
        division_group(d, "{GLKARYAW.DIVISI_ID}")
        d.sort = ["{GLKARYAW.NIK}"]
        d.filter = "({BULAN} = {GLKONTRO.AKT_BULAN}) and " + d.filter
        d.band("PageHeader", [period_line()])
    d.column("NIK", "No. Karyawan", value="{GLKARYAW.NIK}", width=9)
    d.column("NAMA", "Nama", value="{GLKARYAW.NAMA}", width=20)
    if per in ("employee", "total"):
        d.column("BULAN", "Bulan", value="monthname({BULAN})", width=9)
    if ter:
        d.column("STATUS", "Status Pajak", value="{GLKARYAW.STS_PJK_C}", width=6)
        d.column("KATEGORI", "Kategori TER", value=TER_CATEGORY, width=8, align="Centre")
    money = [("GAJI_POKOK", "Gaji Pokok"), ("TOTAL_TUNJ", "Tunjangan")]
    if lembur:
        money.append(("LEMBUR", "Lembur"))
    money.append(("BONUS", "Bonus"))
    if thr and table == "GLGAJIAN":  # the holiday allowance paid in the month and its tax
        money += [("THR_NOW", "THR"), ("PPH_21_THR", "PPh 21 THR")]
    elif thr:
        money.append(("THR", "THR"))
    if table == "GLGAJIAN" and ter:
        # The rate: the month's tax on the month's gross with the holiday allowance paid in
        # it; blank where the month settles the year (December, the month of leaving).
        settles = ("({BULAN} = 12 or (not empty({GLKARYAW.TGL_KELUAR}) and year({GLKARYAW.TGL_KELUAR}) * 100 + "
                   "month({GLKARYAW.TGL_KELUAR}) <= {GLKONTRO.AKT_TAHUN} * 100 + {BULAN}))")
        base = "({GAJI_KOTOR} + {THR_NOW})"
        rate = "if(%s or %s = 0, '', amount(({PPH_21} + {PPH_21_THR}) * 100 / %s, 2))" % (settles, base, base)
        money += [("TOTAL_POT", "Potongan"), ("GAJI_KOTOR", "Bruto")]
        tail = [("PPH_21", "PPh 21"), ("GAJI_NET", "Gaji Bersih")]
    elif table == "GLGAJIAN":
        money += [("TOTAL_POT", "Potongan"), ("GAJI_KOTOR", "Bruto"), ("B_JABATAN", "Biaya Jabatan"),
                  ("JHT_2", "JHT"), ("JP_2", "JP"), ("PTKP", "PTKP"), ("PKP", "PKP"), ("PPH_21", "PPh 21"),
                  ("GAJI_NET", "Gaji Bersih")]
        tail = []
    elif table == "GLGAJTH2":
        money += [("TOTAL_POT", "Potongan"), ("JKK", "JKK"), ("JKM", "JKM"), ("BPJS_1", "BPJS Kesehatan"),
                  ("B_JABATAN", "Biaya Jabatan"), ("PTKP", "PTKP"), ("PKP", "PKP"), ("PPH_21_SET", "PPh 21 Dipotong")]
        tail = []
    else:  # the year
        return year_columns(d, money)
    for f, c in money:
        amount_col(d, f, c, width=12)
    if table == "GLGAJIAN" and ter:
        d.column("TARIF", "Tarif (%)", value=rate, width=7, align="Right")
    for f, c in tail:
        amount_col(d, f, c, width=12)
    money += tail
    sums = {f: "sum({%s})" % f for f, _ in money}
    if per == "employee":
        d.band("GroupFooter KARYAWAN", [cells("Bold RuleAbove", NAMA=LX("JUMLAH"), **sums)])
    elif per == "total":
        d.band("GroupFooter BULAN", [cells("Bold RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + monthname({BULAN})",
                                           **sums)])
    else:
        d.band("GroupFooter DIVISI", [cells("Bold RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " +
                                            PERSONS, **sums)], print_="{GLKONTRO.MULTI_DIV}")
    d.band("ReportFooter", [cells("Bold RuleAbove DoubleBelow", NAMA=LX("JUMLAH"), **sums)])
    return d


# The months of the year up to the active one settle the year's tax where the active
# month is December or the employee left by its end; before that the months' tax is
# withheld at the monthly rates and their difference from the year's tax is no shortfall.
YEAR_SETTLES = ("({GLKONTRO.AKT_BULAN} = 12 or (not empty({GLKARYAW.TGL_KELUAR}) and year({GLKARYAW.TGL_KELUAR}) * 100 "
                "+ month({GLKARYAW.TGL_KELUAR}) <= {GLKONTRO.AKT_TAHUN} * 100 + {GLKONTRO.AKT_BULAN}))")


def year_columns(d, income):
    """The year to date as the annual slip computes it, one scale per column group: the
    period's income, gross, occupational cost, contributions and net as they were; the
    net annualised (for a year not yet settled), the PTKP, the taxable income and the
    tax of the year; the share of that tax owed for the period, the tax withheld in it
    and, where the period settles the year, what is under- or over-withheld."""
    d.column("MASA", "Masa", value="right('0' + str({BLN_AWAL}), 2) + '-' + right('0' + str({BLN_AKHIR}), 2)",
             width=6, align="Centre")
    cols = [(f, c, "{%s}" % f) for f, c in income]
    cols += [("PREMI", "Premi Asuransi", "{JKK} + {JKM} + {JPK} + {BPJS_1}"),
             ("BRUTO", "Bruto", "{BRUTO}"),
             ("BJAB_MASA", "Biaya Jabatan", "{BJAB_MASA}"),
             ("IURAN", "Iuran JHT/JP", "{JHT_2} + {JP_2}"),
             ("NETTO", "Neto", "{NETTO}"),
             ("NETO_SETHN", "Neto Setahun", "{NETO_SETHN}"),
             ("PTKP_SETHN", "PTKP", "{PTKP_SETHN}"),
             ("PKP_SETHN", "PKP", "{PKP_SETHN}"),
             ("PPH_SETHN", "PPh 21 Setahun", "{PPH_SETHN}"),
             ("PPH_TERUT", "PPh 21 Terutang", "{PPH_TERUT}"),
             ("PPH_DIPOT", "PPh 21 Dipotong", "{PPH_DIPOT}")]
    for f, c, v in cols:
        amount_col(d, f, c, value=v, width={"BJAB_MASA": 12, "IURAN": 13}.get(f, 11))
    under = "if(%s, {PPH_TERUT} - {PPH_DIPOT}, 0)" % YEAR_SETTLES
    d.column("KURANG", "PPh 21 Kurang/Lebih", value="if(%s, amount({PPH_TERUT} - {PPH_DIPOT}, 0), '')" % YEAR_SETTLES,
             width=13, align="Right")
    sums = {f: "sum(%s)" % v for f, _, v in cols}
    sums["KURANG"] = "if(sum(if(%s, 1, 0)) = 0, '', amount(sum(%s), 0))" % (YEAR_SETTLES, under)
    d.band("GroupFooter DIVISI", [cells("Bold RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " +
                                        PERSONS, **sums)], print_="{GLKONTRO.MULTI_DIV}")
    d.band("ReportFooter", [cells("Bold RuleAbove DoubleBelow", NAMA=LX("JUMLAH"), **sums)])
    return d


def pph21_lists():
    out = []
    div_tgl = (("Divisi", "N", "0"), ("Tanggal", "D", ""))
    div = (("Divisi", "N", "0"),)
    for suffix, lembur in (("", True), (" (TANPA LEMBUR)", False)):
        for ter in ("", " (TER)"):
            name = "03 LAPORAN PPH PASAL 21%s%s.rpt" % (suffix, ter)
            out.append(pph21_list(name, "Laporan PPh Pasal 21" + suffix.title() + ter, "GLGAJIAN", lembur=lembur,
                                  params=div_tgl, ter=bool(ter)))
        out.append(pph21_list("03 LAPORAN PPH PASAL 21 TAHUNAN%s.rpt" % suffix,
                              "Laporan PPh Pasal 21 Tahunan" + suffix.title(), "GLGAJTHN", lembur=lembur, thr=True,
                              per="division", params=div_tgl))
        for thr in ("", " (+THR)"):
            out.append(pph21_list("03 LAPORAN PPH PASAL 21 RINCI PER BULAN%s%s.rpt" % (thr, suffix),
                                  "Laporan PPh Pasal 21 Rinci per Bulan", "GLGAJIAN", lembur=lembur,
                                  thr=bool(thr), per="employee", params=div))
            out.append(pph21_list("03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN%s%s.rpt" % (thr, suffix),
                                  "Laporan PPh Pasal 21 Rinci Total per Bulan", "GLGAJTH2", lembur=lembur,
                                  thr=bool(thr), per="total", params=div))
    return out


def thr_list():
    d = Definition("04 LAPORAN PPH PASAL 21 THR.rpt", "Laporan PPh Pasal 21 THR", "GLGAJTHR",
                   [("GLGAJTHR", [("GLKARYAW", "KARYAW_ID", "ID"), ("GLDIVISI", "GLKARYAW.DIVISI_ID", "ID")])],
                   [("Divisi", "N", "0"), ("Tanggal", "D", "")], landscape=True)
    d.sort = ["{GLKARYAW.NIK}"]
    d.band("PageHeader", [period_line()])
    division_group(d, "{GLKARYAW.DIVISI_ID}")
    d.column("NIK", "No. Karyawan", value="{GLKARYAW.NIK}", width=10)
    d.column("NAMA", "Nama", value="{GLKARYAW.NAMA}", width=24)
    d.column("BULAN", "Bulan", value="monthname({BULAN})", width=10)
    d.column("MASA_KERJA", "Masa Kerja (Bulan)", value="{MASA_KERJA}", kind="Number", width=10)
    money = [("THR", "THR"), ("B_JABATAN", "Biaya Jabatan"), ("PKP", "PKP"), ("PPH_21", "PPh 21")]
    for f, c in money:
        amount_col(d, f, c)
    d.column("PPH_21_MAN", "PPh 21 Manual", value="{PPH_21_MAN}", kind="Amount", width=13, decimals=0, zero="")
    sums = {f: "sum({%s})" % f for f, _ in money}
    d.band("GroupFooter DIVISI", [cells("Bold RuleAbove", NAMA=LX("JUMLAH"), **sums)], print_="{GLKONTRO.MULTI_DIV}")
    # No total under a month without holiday allowances ("no records" says it).
    d.band("ReportFooter", [when("count() > 0"), cells("Bold RuleAbove DoubleBelow", NAMA=LX("JUMLAH"), **sums)])
    return d


def changes_list():
    d = Definition("05 DAFTAR PERUBAHAN PEGAWAI TETAP.rpt", "Daftar Perubahan Pegawai Tetap", "GLKARYAW",
                   [("GLKARYAW", [])], [], landscape=False)
    d.sort = ["{NIK}"]
    d.band("PageHeader", [period_line()])
    # Only the employees who joined, left or got a tax number in the month of the return.
    month = "year(%s) * 100 + month(%s)"
    active = "({GLKONTRO.AKT_TAHUN} * 100 + {GLKONTRO.AKT_BULAN})"
    previous = "if({GLKONTRO.AKT_BULAN} = 1, ({GLKONTRO.AKT_TAHUN} - 1) * 100 + 12, %s - 1)" % active
    d.filter = ("(not empty({TGL_MASUK}) and %s = %s) or (not empty({NPWP_TGL}) and %s = %s) or "
                "(not empty({TGL_KELUAR}) and %s = %s)" % (month % ("{TGL_MASUK}", "{TGL_MASUK}"), active,
                                                           month % ("{NPWP_TGL}", "{NPWP_TGL}"), active,
                                                           month % ("{TGL_KELUAR}", "{TGL_KELUAR}"), previous))
    d.column("NIK", "No. Karyawan", width=10)
    d.column("NAMA", "Nama", width=22)
    d.column("NPWP", "NPWP", value="npwp({NPWP})", width=20)
    d.column("NPWP_TGL", "Tgl NPWP", kind="Date")
    d.column("TGL_MASUK", "Tgl Masuk", kind="Date")
    d.column("TGL_KELUAR", "Tgl Keluar", kind="Date")
    d.column("ALS_KELUAR", "Alasan Keluar", width=24, wrap="Yes")
    d.band("ReportFooter", [cells("Bold RuleAbove", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " +
                                  PERSONS)])
    return d


def info_card():
    d = Definition("FORM INFO KARYAWAN.rpt", "Form Info Karyawan", "GLKARYAW",
                   [("GLKARYAW", [("GLDIVISI", "DIVISI_ID", "ID")])],
                   [("Divisi", "N", "0"), ("Tanggal Dari", "D", ""), ("Tanggal SD", "D", "")], form=True)
    e = [item(0, 0, W, 8, "Bold Centre Large", L("KARTU INFORMASI KARYAWAN")),
         item(0, 9, W, 5, "Centre", txt("{GLKONTRO.ATASNAMA}")),
         item(0, 16, W, 0.5, "RuleBelow", "")]
    rows = [("No. Karyawan", txt("{NIK}")), ("Nama", txt("{NAMA}")), ("Alamat", txt("{ALAMAT}")),
            ("No KTP", txt("{NOKTP}")), ("NPWP", "{=if(empty(trim({NPWP})), '-', npwp({NPWP}))}"),
            ("Tgl NPWP", "{=if(empty({NPWP_TGL}), '-', longdate({NPWP_TGL}))}"),
            ("No KPJ", txt("{NOKPJ}")), ("Tgl Lahir", longdate("{TGL_LAHIR}")),
            ("Jenis Kelamin", "{=if({JENIS_KEL} = 1, %s, %s)}" % (
                LX("Perempuan"), LX("Laki-laki"))),
            ("Status Pajak", txt("{STS_PJK_C}")),
            ("Divisi", txt("{GLDIVISI.NAMA}")), ("Departemen", txt("{DEPARTEMEN}")), ("Jabatan", txt("{JABATAN}")),
            ("Tgl Masuk", longdate("{TGL_MASUK}")),
            ("Tgl Keluar", "{=if(empty({TGL_KELUAR}), '-', longdate({TGL_KELUAR}))}"),
            ("Alasan Keluar", txt("{ALS_KELUAR}"))]
    y = 20
    for cap, v in rows:
        e += field_row(y, None, cap, v, label_w=45)
        y += 6
    y += 3
    e += [item(0, y, W, 6, "Box Bold", L("Gaji") + " / " + L("Upah"))]
    y += 8
    money = [("Gaji Pokok", "{GAJI_POKOK}"), ("Tunjangan", "{TOTAL_TUNJ}"), ("Potongan", "{TOTAL_POT}"),
             ("Upah", "{BASIC_AST}"), ("Upah BPJS", "{BASIC_BPJ}")]
    for cap, v in money:
        e += [item(2, y, 60, 5, "", L(cap)), item(62, y, 3, 5, "", ":"), item(65, y, 40, 5, "Right", amt(v))]
        y += 6
    e += [item(0, y + 4, W, 5, "Small Right", L("Dicetak") + " " + longdate("printdate()"))]
    d.band("Detail", e)
    return d


def contribution(*parts):
    """The month's contributions as the payroll computes them (GLKARCAP)."""
    return " + ".join("{GLKARCAP.%s}" % p for p in parts)


def jamsostek_2(name, jpk, setoran):
    """Form 2 (the month's contributions, with last month's wage beside this month's) and
    form 2a (the employees of the active month): per employee the wage, the JP wage base
    after its cap and the contributions at the company's rates."""
    two = setoran
    cols = [("NO", "No.", dict(value="count()", kind="Number", width=4)),
            ("NOKPJ", "No KPJ", dict(width=13)),
            ("NIK", "No. Karyawan", dict(width=9)),
            ("NAMA", "Nama", dict(width=22))]
    if two:
        cols.append(money_col("BASIC_ASTP", "Upah Sebelumnya", width=12))
    cols += [money_col("BASIC_AST", "Upah", width=12),
             money_col("JKK", "JKK", contribution("JKK"), width=10),
             money_col("JKM", "JKM", contribution("JKM"), width=10),
             money_col("JHT", "JHT", contribution("JHT"), width=11)]
    if jpk:
        cols.append(money_col("JPK", "JPK", contribution("JPK"), width=10))
    cols += [money_col("BASIC_JPC", "Upah Dasar JP", "{GLKARCAP.BASIC_JPC}", width=12),
             money_col("JP", "JP", contribution("JP"), width=10)]
    total_parts = ["JKK", "JKM", "JHT"] + (["JPK"] if jpk else []) + ["JP"]
    exprs = {c[0]: c[2]["value"] for c in cols if "value" in c[2]}
    total = " + ".join(exprs[p] for p in total_parts)
    cols.append(money_col("IURAN", "Jumlah Iuran", total, width=13))
    heading = ("FORMULIR 2 - RINCIAN IURAN BPJS KETENAGAKERJAAN" if two else
               "FORMULIR 2a - RINCIAN IURAN TENAGA KERJA BPJS KETENAGAKERJAAN")
    d = bpjs_list(name, "Form Jamsostek 2" + ("" if two else "a"), heading, cols)
    if setoran:
        d.params += [("Setoran", "N", "0"), ("SetoranText", "C", "")]
    sums = {c[0]: "sum(%s)" % (c[2].get("value") or "{%s}" % c[0]) for c in cols if c[2].get("kind") == "Amount"}
    foot = [cells("Bold RuleAbove DoubleBelow", NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " + PERSONS,
                  **sums)]
    if setoran:
        channel = "if({?Setoran} = 0, 'Bank Bukopin', if({?Setoran} = 1, %s, %s))" % (LX("Kantor Jamsostek"),
                                                                                      LX("Lain-lain"))
        foot.append(text_line("Bold", L("Jumlah Pembayaran") + " : {=amount(sum(%s), 0)}" % total))
        foot.append(text_line("", L("Setor Melalui") + " : {=%s}" % channel))
        foot.append(text_line("", "{=if(empty(trim({?SetoranText})), '', %s + ' : ' + trim({?SetoranText}))}"
                                  % LX("Catatan Setoran")))
    foot += signature_block()
    d.band("ReportFooter", foot)
    return d


def signature_block():
    return [item(180, 8, 97, 5, "Centre", "{=trim({GLKONTRO.TTD_DAERAH})}, " + longdate("{GLKONTRO.UTK_TGL_2}")),
            item(180, 13, 97, 5, "Centre", L("Pimpinan Perusahaan")),
            item(180, 32, 97, 5, "Centre Bold", "( {=trim({GLKONTRO.TTD})} )"),
            item(180, 37, 97, 5, "Centre Small", "{=trim({GLKONTRO.TTD_JAB})}")]


def bpjs_health():
    cols = [("NO", "No.", dict(value="count()", kind="Number", width=4)),
            ("NOKTP", "No KTP", dict(width=18)),
            ("NIK", "No. Karyawan", dict(width=9)),
            ("NAMA", "Nama", dict(width=24)),
            ("TGL_LAHIR", "Tgl Lahir", dict(kind="Date")),
            money_col("BASIC_BPJ", "Upah BPJS", width=12),
            money_col("BASIC_BPC", "Upah Dasar Iuran", "{GLKARCAP.BASIC_BPC}", width=12),
            money_col("IURAN_1", "Iuran Perusahaan", contribution("BPJS_1"), width=12),
            money_col("IURAN_2", "Iuran Karyawan", contribution("BPJS_2"), width=12),
            money_col("IURAN", "Jumlah Iuran", contribution("BPJS_1", "BPJS_2"), width=13)]
    d = bpjs_list("FORM BPJS.rpt", "Form BPJS", "RINCIAN IURAN BPJS KESEHATAN", cols)
    sums = {c[0]: "sum(%s)" % (c[2].get("value") or "{%s}" % c[0]) for c in cols if c[2].get("kind") == "Amount"}
    d.band("ReportFooter", [cells("Bold RuleAbove DoubleBelow",
                                  NAMA=LX("JUMLAH") + " + ' ' + str(count()) + ' ' + " + PERSONS, **sums)] +
           signature_block())
    return d


def main():
    docs = [slip21(), slip23(), slip4(),
            a1("05 FORMULIR 1721 - A1 (2014).rpt", "Formulir 1721 - A1 (2014)"),
            a1("05 SPT 1721 A1.rpt", "SPT 1721 A1"),
            ssp("05 SSP PPH 21.rpt", "SSP PPh 21", "GLPPHP21",
                "({PAJAK_A}+{PAJAK_B}+" + "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 13)) + "-{PPH_SETOR})",
                ("411121", "100", "Masa PPh Pasal 21")),
            ssp("06 SSP PPH 23.rpt", "SSP PPh 23", "GLPPHP23",
                "(" + "+".join("{PAJAK_A%s}" % nn(i) for i in range(1, 13)) + ")",
                ("411124", "100", "Masa PPh Pasal 23"), words="{TERB_A23}"),
            ssp("07 SSP PPH 25.rpt", "SSP PPh 25", "GLPPHP25", "{SSP_25}", ("411125", "100", "Masa PPh Pasal 25")),
            ssp("09 SSP PPH 4.rpt", "SSP PPh 4", "GLPPHP04",
                "(" + "+".join("{PAJAK_%s}" % nn(i) for i in range(1, 24)) + ")",
                ("411128", "402", "PPh Final Pasal 4 Ayat (2)")),
            ssp("10 SSP PPH 4 FINAL.rpt", "SSP PPh 4 Final", "GLPPHP4F", "{SSP_4}",
                ("411128", "420", "PPh Final Pasal 4 Ayat (2) 1% Peredaran Bruto")),
            spt21(), spt23(), spt4(),
            spt21("05 FORMULIR 1721 (2014).rpt", "Formulir 1721 (2014)", code="1721",
                  heading="SPT MASA PAJAK PENGHASILAN PASAL 21 DAN/ATAU PASAL 26"),
            list_1721_i(), list_1721_ii(), list_1721_iv(),
            slip21("05 FORMULIR 1721 - VI (2014).rpt", "Formulir 1721 - VI (2014)", params=()),
            slip_list("05 DAFTAR BUKTI POTONG PPH 21.rpt", "Daftar Bukti Potong PPh 21", "GLPOTP21", 12, True),
            slip_list("06 DAFTAR BUKTI POTONG PPH 23.rpt", "Daftar Bukti Potong PPh 23", "GLPOTP23", 12, False,
                      [("Tanggal", "D", "")]),
            slip_list("09 DAFTAR BUKTI POTONG PPH 4.rpt", "Daftar Bukti Potong PPh 4", "GLPOTP04", 23, False,
                      [("Tanggal", "D", "")]),
            jamsostek_1b(), jamsostek_2("FORM JAMSOSTEK 2.rpt", False, True),
            jamsostek_2("FORM JAMSOSTEK 2 (ADA JPK).rpt", True, True), jamsostek_2("FORM JAMSOSTEK 2A.rpt", False, False),
            jamsostek_2("FORM JAMSOSTEK 2A (ADA JPK).rpt", True, False), bpjs_health(), employee_list(), thr_list(), changes_list(), info_card()] + pph21_lists()
    args = sys.argv[1:]
    check = "--check" in args
    only = set(a for a in args if a != "--check")
    texts = {}
    for d in docs:
        if only and d.name not in only:
            continue
        texts[d.name] = d.text()
    if MISSING:
        print("Texts missing from the caption table (%s):" % CAPTIONS, file=sys.stderr)
        for m in sorted(MISSING):
            print('    {"%s", ""},' % m, file=sys.stderr)
        sys.exit(1)
    if check:
        differ = []
        for name, text in sorted(texts.items()):
            try:
                with open(os.path.join(OUT, name), encoding="cp1252", newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                differ.append(name)
        for name in differ:
            print("differs from what the script writes: resources/DU2Rep/%s" % name, file=sys.stderr)
        print("%d generated definitions checked, %d differ" % (len(texts), len(differ)), file=sys.stderr)
        sys.exit(1 if differ else 0)
    for name, text in texts.items():
        with open(os.path.join(OUT, name), "w", encoding="cp1252", newline="") as f:
            f.write(text)
    print("%d definitions in %s" % (len(texts), os.path.normpath(OUT)), file=sys.stderr)


if __name__ == "__main__":
    main()
