/*
 * Exports the journals of a date range as a zip of table files, and loads such a set of extracted
 * files back into memory. The export works in a staging folder that is emptied first: tables are
 * copied or written there, the line table gets its index, and the packing comes last, so a cancel
 * or an earlier error returns before anything is packed. Lines carry the local IDs together with
 * the codes behind them, because an ID has meaning just within its own data set. The reader
 * therefore hands on the codes and leaves their lookup to the import checks.
 */
#include "ledger/journal/journal_exchange.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/settings_tables.h"
#include "ledger/journal/journal_area.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/paths.h"

namespace fs = std::filesystem;

namespace {

std::string jx_pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

// The order here is the column order of the exported tables. The line names serve twice, for the
// structure and for copying each row, so a name added to the array reaches both steps.
const char* const kJxHeaderFields[] = {"ID", "DIVISI_ID", "NO", "TANGGAL", "CATATAN", "MANSLSKURS"};
const char* const kJxLineFields[] = {"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID", "MAUANG_ID",
                                     "DEBET",     "NILAI",     "NILAI_3",   "CATATAN",   "BANK_REKON"};

// Takes type, length and decimals from the open table, so values go out in the width the source
// stores them. When the area lacks the field, the fallback still gives the export its column, and
// jx_put then finds no source and leaves it as appended.
FieldSpec jx_spec(WorkArea& a, const char* name, const FieldSpec& fallback) {
    const int pos = a.fieldPos(name);
    if (pos <= 0) return fallback;
    const DbfField& f = a.field(pos);
    return {name, f.type, f.length, f.decimals};
}

// ID -> code of the live rows of a master table (the account's in its shown form).
std::map<long long, std::string> jx_codes(const char* alias, bool account) {
    std::map<long long, std::string> out;
    // A master table that is not open gives an empty map: the export goes on and the codes of that
    // kind come out blank.
    WorkArea* a = kvset::area(alias);
    if (!a) return out;
    JOURNALAREAKEEP keep(*a);
    // Walks by record number, so the order set on the area plays no part. Should two live rows
    // share an ID, the later record wins.
    for (uint32_t r = 1; r <= a->lastRec(); ++r) {
        a->goTo(r);
        if (!JOURNALROWLIVE(*a)) continue;
        // The ID arrives as a floating point number; rounding it gives an exact map key, and
        // jx_code rounds the same way, so 16.9999999 and 17 meet at 17.
        const long long id = std::llround(kvset::num(*a, "ID"));
        const std::string code = kvset::str(*a, "KODE");
        out[id] = account ? PERKIR_KODE(rt::alltrim(code)) : rt::rtrim(code);
    }
    return out;
}

// One field copied between areas; numbers exactly.
void jx_put(WorkArea& src, int from, WorkArea& dst, const std::string& name) {
    // A position of 0 or less means the field is missing on that side; the target then keeps what
    // the append gave it, and the row is still written.
    const int to = dst.fieldPos(name);
    if (from <= 0 || to <= 0) return;
    // Amounts pass as decimals and not through a double, which could not hold every decimal
    // fraction exactly. Any other pairing of types goes through the general field value.
    if (src.field(from).type == 'N' && dst.field(to).type == 'N')
        dst.putDecimal(to, src.getDecimal(from));
    else
        dst.fieldPut(to, src.fieldGet(from));
}

// An ID without a live master row gives empty text, and so does 0 on a line that names no sub
// ledger or centre, as long as no master row has that ID.
std::string jx_code(const std::map<long long, std::string>& codes, double id) {
    const auto it = codes.find(std::llround(id));
    return it == codes.end() ? std::string() : it->second;
}

// Copies a file of the tables folder (found without regard to case) byte for byte.
bool jx_copy_table(const std::string& name, const std::string& targetFolder) {
    // The copy gets the name that was asked for, not the spelling found on disk. The packing step
    // builds its paths from those same names, so a copy kept as "g_kontro.du2" would be missed on
    // a file system that tells case apart.
    const std::string folder = native_path(kvset::tables_folder());
    const std::string found = kv::find_entry_nocase(folder, name);
    if (found.empty()) return false;
    // Through the gate: a link or device standing under a table's name is not packed.
    return ownfile::copy_file((fs::path(folder) / found).string(), (fs::path(targetFolder) / name).string());
}

// Empties the exchange's work folder, made where missing. Through the gate: a link, a
// file or a device under its name is refused (ELOOP), never followed, so nothing behind
// one (another company's tables) is emptied or written.
bool jx_empty_folder(const std::string& folder) {
    // The export reads errno straight after a false return to choose its message, so nothing that
    // may change errno belongs between a failing call and the return.
    if (!ownfile::make_folders(folder) || !ownfile::is_folder(folder)) return false;
    std::vector<std::string> names;
    if (!ownfile::list(folder, names)) return false;
    // The first entry that cannot be removed ends the work; entries before it are gone by then.
    for (const std::string& n : names)
        if (!ownfile::remove_entry((fs::path(folder) / n).string())) return false;
    return true;
}

}  // namespace

// Built at the first call and returned by reference from then on. The names are the entry names in
// the zip and also the file names in the staging folder, so the export has to create its tables
// under exactly these spellings.
const std::vector<std::string>& JOURNALARCHIVEENTRIES() {
    static const std::vector<std::string> names = {"G_KONTRO.DU2", "G_MAUANG.DU2", "GLJURNAL.DU2", "GLJURNEX.DU2",
                                                   "GLJURNEX.CDX"};
    return names;
}

std::string JOURNALEXCHANGEFOLDER(const std::string& name) {
    const std::string p = (fs::path(kv::user_data_folder()) / name).string();
    // A plain folder, made where missing; a link or anything else there: "" (ELOOP).
    if (!ownfile::make_folders(p) || !ownfile::is_folder(p)) return {};
    return p;
}

// `ok` is set as the last step, once the zip is made. A cancel returns with `cancelled` set and an
// empty message, so the caller has to look at it before reporting a failure; the counts may
// already be above 0 by then.
JOURNALEXPORTRESULT JOURNALEXPORTWRITE(const std::string& headerAlias, const std::string& linesAlias, const Date& from,
                                       const Date& to, const std::string& staging,
                                       const std::function<bool(double)>& progress) {
    JOURNALEXPORTRESULT res;
    WorkArea* h = kvset::area(headerAlias);
    WorkArea* l = kvset::area(linesAlias);
    if (!h || !l) {
        res.message = jx_pick("Tabel jurnal belum dibuka !", "The journal tables are not open !");
        return res;
    }
    if (!jx_empty_folder(staging)) {
        res.message = ownfile::refused(errno)
                          ? ownfile::not_plain_folder_text(staging, kv::english())
                          : jx_pick("Folder export tidak bisa dikosongkan: ", "The export folder cannot be emptied: ") + staging;
        return res;
    }
    // The control record has to be there, since the reader takes VERSI from it and gives up
    // without the file. The currency table is packed alongside.
    if (!jx_copy_table("G_KONTRO.DU2", staging) || !jx_copy_table("G_MAUANG.DU2", staging)) {
        // A folder of the data set exchanged for a link, a file or a device: that is why.
        const std::string refused = ownfile::refused_folder(native_path(kvset::tables_folder()));
        res.message = !refused.empty() ? ownfile::not_plain_folder_text(refused, kv::english())
                                       : jx_pick("G_KONTRO.DU2 / G_MAUANG.DU2 tidak bisa dicopy !",
                                                 "G_KONTRO.DU2 / G_MAUANG.DU2 could not be copied !");
        return res;
    }
    // The structures: the fields as the open tables define them.
    std::vector<FieldSpec> hs, ls;
    // The fallbacks differ: a header field the table lacks becomes a logical of length 1, a
    // missing line field a character column of length 1.
    for (const char* f : kJxHeaderFields) hs.push_back(jx_spec(*h, f, {f, 'L', 1, 0}));
    for (const char* f : kJxLineFields) ls.push_back(jx_spec(*l, f, {f, 'C', 1, 0}));
    // Has a fixed width instead of that of KODE, because the account map holds the codes in their
    // shown form and not as stored.
    ls.push_back({"PERKIR_KD", 'C', 6, 0});
    auto codeSpec = [](const char* alias, const char* name, int width) {
        WorkArea* a = kvset::area(alias);
        return a ? jx_spec(*a, "KODE", {name, 'C', width, 0}) : FieldSpec{name, 'C', width, 0};
    };
    FieldSpec s = codeSpec("G_SUBLED", "SUBLED_KD", 5), p = codeSpec("G_PCOCTR", "PCOCTR_KD", 5),
              m = codeSpec("G_MAUANG", "MAUANG_KD", 3);
    // jx_spec returns the name it looked up, which is KODE for all three. Without setting the
    // names again, the line table would get three columns called KODE and the code columns filled
    // below would not exist.
    s.name = "SUBLED_KD";
    p.name = "PCOCTR_KD";
    m.name = "MAUANG_KD";
    ls.push_back(s);
    ls.push_back(p);
    ls.push_back(m);

    // Loaded once before the loop, so a line costs four map lookups and no search in the master
    // tables.
    const auto accounts = jx_codes("G_PERKIR", true), subledgers = jx_codes("G_SUBLED", false),
               centres = jx_codes("G_PCOCTR", false), currencies = jx_codes("G_MAUANG", false);
    const std::string headPath = (fs::path(staging) / "GLJURNAL.DU2").string();
    const std::string linePath = (fs::path(staging) / "GLJURNEX.DU2").string();
    const std::string cdxPath = (fs::path(staging) / "GLJURNEX.CDX").string();
    try {
        DbfTable::create(headPath, hs);
        DbfTable::create(linePath, ls);
        // The new tables live in a registry of their own, which is closed as a whole below without
        // touching the areas of the data set.
        WorkAreas local;
        WorkArea& oh = local.open(headPath, "XJURNAL", {OpenMode::Exclusive, false});
        WorkArea& ol = local.open(linePath, "XJURNEX", {OpenMode::Exclusive, false});
        JOURNALAREAKEEP keepH(*h);
        JOURNALAREAKEEP keepL(*l);
        {
            // VOSETORDER names no area, so the alias has to be selected around it; the braces keep
            // that selection as short as possible.
            ALIASSELECT sel(headerAlias);
            VOSETORDER("TANGGAL");
        }
        // A soft seek: when no journal is dated `from`, the area stands on the next later date
        // instead of at the end.
        h->seek(FieldValue(from), true);
        const int hId = h->fieldPos("ID"), hSis = h->fieldPos("SISTEM"), hDate = h->fieldPos("TANGGAL");
        const int lJur = l->fieldPos("JURNAL_ID"), lAcc = l->fieldPos("PERKIR_ID"), lVal = l->fieldPos("NILAI"),
                  lVal3 = l->fieldPos("NILAI_3");
        {
            ALIASSELECT sel(linesAlias);
            VOSETORDER("JURNAL_ID");
        }
        while (!h->eof()) {
            const Date date = h->getDate(hDate);
            // Rows come in date order, so the first date past `to` ends the scan. In any other
            // order this break would lose journals.
            if (date > to) break;
            // A table without a SISTEM field gives position 0, and then no journal counts as a
            // system journal.
            if (date >= from && JOURNALROWLIVE(*h) && !(hSis > 0 && h->getLogical(hSis))) {
                const double id = h->getNumber(hId);
                // Asked before the header is appended, so a cancel does not leave this journal
                // half written. The ones before it stay in the staging tables, which are not
                // packed.
                if (progress && !progress(id)) {
                    res.cancelled = true;
                    break;
                }
                oh.append();
                for (const FieldSpec& f : hs) jx_put(*h, h->fieldPos(f.name), oh, f.name);
                ++res.journals;
                l->seek(FieldValue(id));
                // Needs the JURNAL_ID order set above, which keeps the lines of a journal
                // together. A journal without lines skips this loop and is exported as a header
                // alone.
                while (!l->eof() && l->getNumber(lJur) == id) {
                    // Both amounts must be 0 for a line to drop out: NILAI 0 with NILAI_3 150 is
                    // kept, as an exchange-difference journal may hold such a line.
                    const bool zero = l->getDecimal(lVal).is_zero() && l->getDecimal(lVal3).is_zero();
                    if (JOURNALROWLIVE(*l) && l->getNumber(lAcc) > 0 && !zero) {
                        ol.append();
                        for (const char* f : kJxLineFields) jx_put(*l, l->fieldPos(f), ol, f);
                        ol.fieldPut("PERKIR_KD", FieldValue(jx_code(accounts, l->getNumber(lAcc))));
                        ol.fieldPut("SUBLED_KD", FieldValue(jx_code(subledgers, l->getNumber(l->fieldPos("SUBLED_ID")))));
                        ol.fieldPut("PCOCTR_KD", FieldValue(jx_code(centres, l->getNumber(l->fieldPos("PCOCTR_ID")))));
                        ol.fieldPut("MAUANG_KD", FieldValue(jx_code(currencies, l->getNumber(l->fieldPos("MAUANG_ID")))));
                        ++res.lines;
                    }
                    l->skip(1);
                }
            }
            h->skip(1);
        }
        // Both tables are written out and closed before the line table is opened again, which asks
        // for exclusive use.
        oh.commit(true);
        ol.commit(true);
        local.closeAll();
        if (res.cancelled) return res;
        auto table = DbfTable::open(linePath, {OpenMode::Exclusive, false});
        // The index is built in one go over the finished table. The structural flag tells a reader
        // of the table that a CDX goes with it; it has to be set before the packing, which takes
        // the files as they are on disk.
        CdxIndex::createFile(*table, cdxPath, {{"JURNAL_ID", "JURNAL_ID", "", false, false}});
        table->setStructuralIndex(true);
        table->close();
    } catch (const std::exception& e) {
        res.message = jx_pick("Export gagal: ", "The export failed: ") + FAILURETEXT(e);
        return res;
    }
    std::vector<kvzip::Source> files;
    for (const std::string& name : JOURNALARCHIVEENTRIES()) files.push_back({name, (fs::path(staging) / name).string()});
    // The zip lies in the staging folder itself, so the next export deletes it; JOURNALEXPORTCOPY
    // has to take it out before that. The path is filled in before packing, so a name here is no
    // proof of success.
    res.archive = (fs::path(staging) / JOURNALARCHIVENAME).string();
    const kvzip::Result z = kvzip::compress(res.archive, files);
    if (!z.ok) {
        res.message = jx_pick("File zip tidak bisa dibuat: ", "The zip file could not be made: ") + z.error;
        return res;
    }
    res.ok = true;
    return res;
}

// Copies under a temporary name in the target folder, flushes it to disk and renames it last.
// Staying in one folder keeps the rename on one file system. Flushing first matters: otherwise a
// power cut could leave the final name on a file whose contents were not yet stored.
bool JOURNALEXPORTCOPY(const std::string& archive, const std::string& folder, std::string& message) {
    const fs::path target = fs::path(folder) / JOURNALARCHIVENAME;
    const fs::path temp = fs::path(folder) / (std::string(JOURNALARCHIVENAME) + ".TMP");
    std::error_code ec;
    fs::copy_file(archive, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec && !kvzip::sync_file(temp.string())) ec = std::make_error_code(std::errc::io_error);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        // A separate error code, so that removing the temporary file does not overwrite the reason
        // shown in the message.
        std::error_code rm;
        fs::remove(temp, rm);
        message = jx_pick("File tidak bisa dicopy ke ", "The file could not be copied to ") + target.string() + "\r\n" +
                  ec.message();
        return false;
    }
    // Flushes the folder too, since the rename is a change to the folder and not to the file.
    kvzip::sync_folder(folder);
    return true;
}

namespace {

// Opens an extracted entry (found without regard to case) read-only.
WorkArea* jx_open(WorkAreas& reg, const std::string& folder, const std::string& name, const std::string& alias) {
    // A missing entry gives nullptr, which the reader reports as incomplete; an exception while
    // opening is reported as damaged.
    const std::string found = kv::find_entry_nocase(folder, name);
    if (found.empty()) return nullptr;
    return &reg.open((fs::path(folder) / found).string(), alias, {OpenMode::Shared, true});
}

}  // namespace

// Clears `out` first and fills it as it goes, so after a false return it may hold part of the
// journals and should be dropped.
bool JOURNALARCHIVEREAD(const std::string& folder, JOURNALARCHIVE& out, std::string& message) {
    out = {};
    try {
        WorkAreas reg;
        WorkArea* k = jx_open(reg, folder, "G_KONTRO.DU2", "I_KONTRO");
        WorkArea* jh = k ? jx_open(reg, folder, "GLJURNAL.DU2", "I_JURNAL") : nullptr;
        WorkArea* jl = jh ? jx_open(reg, folder, "GLJURNEX.DU2", "I_JURNEX") : nullptr;
        if (!k || !jh || !jl) {
            message = jx_pick("File export tidak lengkap !", "The export file is incomplete !");
            return false;
        }
        k->setOrder(nullptr);
        k->goTop();
        const int versi = k->fieldPos("VERSI");
        // The clamp comes before the cast because a negative number does not fit an unsigned type:
        // -3 reads as 0. An empty table or a missing VERSI also gives 0, which the version check
        // then compares like any other number.
        out.versi = !k->eof() && versi > 0 ? static_cast<uint32_t>(std::llround(std::max(0.0, k->getNumber(versi)))) : 0;
        jh->setOrder(nullptr);
        jl->setOrder(nullptr);
        const int hId = jh->fieldPos("ID"), hDiv = jh->fieldPos("DIVISI_ID"), hNo = jh->fieldPos("NO"),
                  hDate = jh->fieldPos("TANGGAL"), hNote = jh->fieldPos("CATATAN"), hMan = jh->fieldPos("MANSLSKURS");
        // Without these three fields a journal cannot be identified or dated. The other header
        // fields may be missing and then read as division 0, an empty note and FALSE.
        if (hId <= 0 || hNo <= 0 || hDate <= 0) {
            message = jx_pick("File export tidak lengkap !", "The export file is incomplete !");
            return false;
        }
        // Holds positions in out.journals and not pointers, because the vector moves its elements
        // when it grows.
        std::map<double, size_t> byId;
        for (uint32_t r = 1; r <= jh->lastRec(); ++r) {
            jh->goTo(r);
            if (jh->deleted()) continue;
            IMPORTJOURNAL j;
            j.record = r;
            j.divisi = hDiv > 0 ? jh->getNumber(hDiv) : 0;
            j.no = rt::rtrim(jh->getString(hNo));
            j.tanggal = jh->getDate(hDate);
            j.catatan = hNote > 0 ? rt::rtrim(jh->getString(hNote)) : std::string();
            j.manSlsKurs = hMan > 0 && jh->getLogical(hMan);
            // A second header with one ID takes no lines (the first one has them).
            const double id = jh->getNumber(hId);
            if (!byId.count(id)) byId[id] = out.journals.size();
            out.journals.push_back(std::move(j));
        }
        const int lJur = jl->fieldPos("JURNAL_ID"), lDeb = jl->fieldPos("DEBET"), lVal = jl->fieldPos("NILAI"),
                  lVal3 = jl->fieldPos("NILAI_3"), lNote = jl->fieldPos("CATATAN"), lBank = jl->fieldPos("BANK_REKON"),
                  lAcc = jl->fieldPos("PERKIR_KD"), lSub = jl->fieldPos("SUBLED_KD"), lPc = jl->fieldPos("PCOCTR_KD"),
                  lCur = jl->fieldPos("MAUANG_KD");
        // Sub ledger, centre, line note and bank date are not asked for here, as a line can do
        // without them; each reads as empty when its column is missing.
        if (lJur <= 0 || lDeb <= 0 || lVal <= 0 || lVal3 <= 0 || lAcc <= 0 || lCur <= 0) {
            message = jx_pick("File export tidak lengkap !", "The export file is incomplete !");
            return false;
        }
        for (uint32_t r = 1; r <= jl->lastRec(); ++r) {
            jl->goTo(r);
            if (jl->deleted()) continue;
            const auto it = byId.find(jl->getNumber(lJur));
            // The header was deleted or is not in the file, so the line has no journal to join.
            if (it == byId.end()) continue;
            IMPORTLINE l;
            l.debet = jl->getLogical(lDeb);
            l.nilai = jl->getDecimal(lVal);
            l.nilai3 = jl->getDecimal(lVal3);
            l.catatan = lNote > 0 ? rt::rtrim(jl->getString(lNote)) : std::string();
            l.bankRekon = lBank > 0 ? jl->getDate(lBank) : Date();
            // Codes are kept with their padding, since IMPORTCODEKEY trims them at lookup. The ID
            // columns of the master tables are not read at all.
            l.perkirKd = jl->getString(lAcc);
            l.subledKd = lSub > 0 ? jl->getString(lSub) : std::string();
            l.pcoctrKd = lPc > 0 ? jl->getString(lPc) : std::string();
            l.mauangKd = jl->getString(lCur);
            out.journals[it->second].lines.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        message = jx_pick("File export rusak: ", "The export file is damaged: ") + FAILURETEXT(e);
        return false;
    }
    return true;
}

// Asks for equality, so an older archive is refused as well as a newer one. With 41 against 42 the
// message ends in a second line "41 <> 42".
std::string JOURNALARCHIVEVERSIONCHECK(uint32_t archiveVersion, uint32_t dataVersion) {
    if (archiveVersion == dataVersion) return {};
    return jx_pick("Versi Data Import tidak cocok dengan Versi Data saat ini !",
                   "Import Data Version does not match to Current Data Version !") +
           "\r\n" + std::to_string(archiveVersion) + " <> " + std::to_string(dataVersion);
}
