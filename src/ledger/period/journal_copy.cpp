#include "ledger/period/journal_copy.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "db/access/dbcommon.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/held_field.h"
#include "platform/tables/posix_io.h"
#include "util/calendar.h"

namespace period {

namespace {

struct JcField {
    int offset = -1;
    int length = 0;
};

JcField jc_field(const DbfTable& t, const char* name) {
    const int i = t.fieldIndex(name);
    if (i < 0) return {};
    const DbfField& f = t.fields()[size_t(i)];
    return {f.offset, f.length};
}

bool jc_blank(const uint8_t* p, int len) {
    for (int i = 0; i < len; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    return true;
}

uint64_t jc_whole(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    uint64_t v = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + uint64_t(p[i] - '0');
    return v;
}

int64_t jc_signed(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    const bool neg = i < len && p[i] == '-';
    if (neg) ++i;
    const int64_t v = int64_t(jc_whole(p + i, len - i));
    return neg ? -v : v;
}

int64_t jc_units(const uint8_t* p, int len) {
    const auto d = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(p), size_t(len)));
    return d ? d->units() : 0;
}

int32_t jc_date(const uint8_t* p) {
    int32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return 0;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

bool jc_true(uint8_t c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

// The fields copied from the books, with the source and target offsets.
struct JcCopy {
    JcField from, to;
};

std::vector<FieldSpec> jc_structure(const DbfTable& source, const std::vector<const char*>& names, const FieldSpec& extra) {
    std::vector<FieldSpec> out;
    for (const char* n : names) {
        const int i = source.fieldIndex(n);
        if (i < 0) continue;
        const DbfField& f = source.fields()[size_t(i)];
        out.push_back({f.name, f.type, f.length, f.decimals});
    }
    out.push_back(extra);
    return out;
}

// Takes the field out of the structure and answers how it is held apart (nullopt
// when the structure has no such field).
std::optional<heldfield::Layout> jc_hold(std::vector<FieldSpec>& structure, const char* name) {
    for (size_t k = 0; k < structure.size(); ++k) {
        if (structure[k].name != name) continue;
        heldfield::Layout l;
        l.field = structure[k];
        l.after = k == 0 ? std::string() : structure[k - 1].name;
        l.dateKey = "GLJURNAL.TANGGAL";
        structure.erase(structure.begin() + long(k));
        return l;
    }
    return std::nullopt;
}

std::vector<JcCopy> jc_copies(const DbfTable& from, const DbfTable& to) {
    std::vector<JcCopy> out;
    for (const DbfField& f : to.fields()) {
        const JcField s = jc_field(from, f.name.c_str());
        if (s.offset >= 0) out.push_back({s, {f.offset, std::min(f.length, s.length)}});
    }
    return out;
}

void jc_copy(const std::vector<JcCopy>& copies, const uint8_t* src, uint8_t* dst) {
    for (const JcCopy& c : copies) std::memcpy(dst + c.to.offset, src + c.from.offset, size_t(c.to.length));
}

// Records of a table visited out of order: blocks of consecutive records, each read
// with one read of the file into one of a fixed number of slots (block b goes to slot
// b mod slots). The memory is the slots' (at most `bytes`), never the table's, and a
// walk whose order stays near the file's order reads each block about once.
class JcRecords {
public:
    JcRecords(DbfTable& t, size_t bytes) : t_(t), len_(size_t(t.recordLength())), count_(t.recordCount()) {
        per_ = uint32_t(std::max<size_t>(1, (size_t(64) << 10) / len_));
        const size_t blocks = (size_t(count_) + per_ - 1) / per_;
        slots_ = std::max<size_t>(1, std::min(blocks, bytes / (size_t(per_) * len_)));
        tags_.assign(slots_, UINT32_MAX);
        data_.reset(new uint8_t[slots_ * per_ * len_]);
    }
    const uint8_t* get(uint32_t recno) {
        const uint32_t b = (recno - 1) / per_;
        const size_t s = b % slots_;
        uint8_t* p = data_.get() + s * per_ * len_;
        if (tags_[s] != b) {
            const uint32_t first = b * per_ + 1;
            const uint32_t n = std::min<uint32_t>(per_, count_ - first + 1);
            const uint64_t off = uint64_t(t_.headerLength()) + uint64_t(first - 1) * len_;
            if (!tableio::preadAll(t_.fd(), p, size_t(n) * len_, off_t(off)))
                for (uint32_t r = 0; r < n; ++r) t_.readRecord(first + r, p + size_t(r) * len_);  // not all on file yet
            tags_[s] = b;
        }
        return p + size_t(recno - first(b)) * len_;
    }

private:
    uint32_t first(uint32_t b) const { return b * per_ + 1; }
    DbfTable& t_;
    size_t len_;
    uint32_t count_;
    uint32_t per_ = 1;
    size_t slots_ = 1;
    std::vector<uint32_t> tags_;
    std::unique_ptr<uint8_t[]> data_;
};

// A header of the copy, in the order of the books' date tag.
struct JcHead {
    int32_t date;
    uint32_t recno;
    uint64_t id;
    int32_t division;
};

}  // namespace

std::string refusalMessage(const CopyRefusal& r, bool english) {
    const std::string date = RETDATESTRING(r.date, 12);
    if (english)
        return "#Acc Profit (Loss) Previous Period or Profit (Loss) Current Period cannot be used manually !\n"
               "Journal No: " + r.number + "  Date: " + date;
    return "Perkiraan Laba (Rugi) Periode Sebelumnya or Laba (Rugi) Periode Berjalan tidak boleh dipakai secara manual !\n"
           "No Jurnal : " + r.number + "  Tanggal : " + date;
}

JournalCopyResult copyJournals(const JournalCopyInput& in, TrialBalance& tb, std::vector<InventoryEntry>& openingList,
                               std::vector<InventoryEntry>& closingList, const CopyProgress& progress) {
    JournalCopyResult res;
    DbfTable& H = *in.headers;
    DbfTable& L = *in.lines;
    const std::string headPath = in.folder + "GLJURNAL.DBF", linePath = in.folder + "GLJURNEX.DBF";
    const std::vector<const char*> headNames = {"ID", "DIVISI_ID", "NO", "TANGGAL", "CATATAN", "SISTEM"};
    const std::vector<const char*> lineNames = {"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID", "DEBET",
                                                "MAUANG_ID", "NILAI", "NILAI_3", "CATATAN"};
    std::unique_ptr<DbfTable> gh, gl;
    // Held notes: the layout of each copy's note field (its place in the whole copy).
    std::optional<heldfield::Layout> headHeld, lineHeld;
    try {
        heldfield::remove(headPath);
        heldfield::remove(linePath);
        std::vector<FieldSpec> hs = jc_structure(H, headNames, {"KONTRO", 'N', 1, 0});
        std::vector<FieldSpec> ls = jc_structure(L, lineNames, {"PCOCTR_EX", 'L', 1, 0});
        if (in.holdNotes) {
            headHeld = jc_hold(hs, "CATATAN");
            lineHeld = jc_hold(ls, "CATATAN");
        }
        DbfTable::create(headPath, hs);
        DbfTable::create(linePath, ls);
        gh = DbfTable::open(headPath, {OpenMode::Exclusive, false});
        gl = DbfTable::open(linePath, {OpenMode::Exclusive, false});
    } catch (const DbfError& e) {
        res.errorEnglish = e.what();
        res.errorIndonesian = e.what();
        return res;
    }

    // 1. The live headers from the bookkeeping start to the period end, by date.
    const JcField hId = jc_field(H, "ID"), hDiv = jc_field(H, "DIVISI_ID"), hDate = jc_field(H, "TANGGAL");
    const JcField hDel = jc_field(H, "TGL_HAPUS"), hVld = jc_field(H, "DBF_VLD"), hNo = jc_field(H, "NO");
    const size_t vldLen = std::strlen(DBF_VLD_MARK);
    std::vector<JcHead> heads;
    H.scanRecords(1, H.recordCount(), [&](uint32_t first, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(H.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (hDel.offset >= 0 && !jc_blank(rec + hDel.offset, hDel.length)) continue;
            if (hVld.offset >= 0 && std::memcmp(rec + hVld.offset, DBF_VLD_MARK, vldLen) != 0) continue;
            const uint64_t id = jc_whole(rec + hId.offset, hId.length);
            const int32_t date = jc_date(rec + hDate.offset);
            if (id == 0 || date == 0 || date < tb.start() || date > tb.to()) continue;
            heads.push_back({date, first + k, id, int32_t(jc_signed(rec + hDiv.offset, hDiv.length))});
        }
        return true;
    });
    std::stable_sort(heads.begin(), heads.end(), [](const JcHead& a, const JcHead& b) { return a.date < b.date; });

    // 2. The live lines of those journals, by journal and record number.
    std::unordered_map<uint64_t, uint32_t> journalOf;
    journalOf.reserve(heads.size() + 1);
    for (uint32_t j = 0; j < heads.size(); ++j)
        if (!journalOf.emplace(heads[j].id, j).second) res.uniqueIds = false;
    for (const JcHead& h : heads) res.maxId = std::max(res.maxId, h.id);
    const JcField lJur = jc_field(L, "JURNAL_ID"), lDel = jc_field(L, "TGL_HAPUS"), lVld = jc_field(L, "DBF_VLD");
    std::vector<uint32_t> lineCount(heads.size() + 1, 0);
    std::vector<std::pair<uint32_t, uint32_t>> found;  // journal index, record number
    L.scanRecords(1, L.recordCount(), [&](uint32_t first, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(L.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (lDel.offset >= 0 && !jc_blank(rec + lDel.offset, lDel.length)) continue;
            if (lVld.offset >= 0 && std::memcmp(rec + lVld.offset, DBF_VLD_MARK, vldLen) != 0) continue;
            auto it = journalOf.find(jc_whole(rec + lJur.offset, lJur.length));
            if (it == journalOf.end()) continue;
            found.push_back({it->second, first + k});
            ++lineCount[it->second + 1];
        }
        return true;
    });
    for (size_t j = 1; j < lineCount.size(); ++j) lineCount[j] += lineCount[j - 1];
    std::vector<uint32_t> byJournal(found.size());
    {
        std::vector<uint32_t> at(lineCount.begin(), lineCount.end() - 1);
        for (const auto& [j, r] : found) byJournal[at[j]++] = r;  // record order kept within a journal
    }
    found.clear();
    found.shrink_to_fit();

    // 3. The copy.
    const auto headCopies = jc_copies(H, *gh), lineCopies = jc_copies(L, *gl);
    const JcField gKontro = jc_field(*gh, "KONTRO"), gEx = jc_field(*gl, "PCOCTR_EX");
    const JcField lAcc = jc_field(L, "PERKIR_ID"), lSl = jc_field(L, "SUBLED_ID"), lPc = jc_field(L, "PCOCTR_ID");
    const JcField lDeb = jc_field(L, "DEBET"), lVal = jc_field(L, "NILAI"), lVal3 = jc_field(L, "NILAI_3");
    // The records in the copy's order through bounded blocks of the files: the headers
    // and lines of a month are usually near each other in the books.
    JcRecords headSource(H, size_t(16) << 20), lineSource(L, size_t(64) << 20);
    // The held notes: written beside the copies as the rows go in. The dates choose the
    // rows a report needs only while a journal's ID names one journal of the copy.
    std::unique_ptr<heldfield::Writer> headNotes, lineNotes;
    const JcField hNote = jc_field(H, "CATATAN"), lNote = jc_field(L, "CATATAN");
    try {
        if (headHeld && hNote.offset >= 0) {
            headHeld->datesChoose = res.uniqueIds;
            headNotes = std::make_unique<heldfield::Writer>(headPath, *headHeld);
        }
        if (lineHeld && lNote.offset >= 0) {
            lineHeld->datesChoose = res.uniqueIds;
            lineNotes = std::make_unique<heldfield::Writer>(linePath, *lineHeld);
        }
    } catch (const DbfError& e) {
        res.errorEnglish = e.english();
        res.errorIndonesian = e.indonesian();
        return res;
    }
    std::vector<std::string> lineNoteTexts;  // this journal's rows' notes (buffers reused)
    std::vector<uint8_t> headRec = gh->blankRecord();
    const std::vector<uint8_t>& lineBlank = gl->blankRecord();
    std::vector<std::vector<uint8_t>> lineRecs;  // this journal's rows (buffers reused)
    size_t lineRows = 0;
    std::vector<CashLine> cashLines;
    auto isCash = [&](uint32_t account) {
        auto a = in.accounts.find(account);
        return a != in.accounts.end() && a->second.cash;
    };
    struct Collected {
        uint32_t account, pcoctr;
        bool debit;
        rt::Decimal amount, amount3;
        long buffered;  // index of the copied row in this journal's rows, -1 when refused
    };
    std::vector<Collected> collected;
    std::vector<uint32_t> met;
    std::vector<InventoryEntry> openCand, closeCand;
    uint32_t nextRecno = 1;
    bool ok = true;
    gh->beginBatch();
    gl->beginBatch();
    try {
        for (size_t j = 0; j < heads.size() && ok; ++j) {
            const JcHead& h = heads[j];
            if (progress && (j % 256 == 0) && !progress(j, heads.size(), Date::fromYmd(h.date / 10000, h.date / 100 % 100, h.date % 100), h.id)) {
                res.cancelled = true;
                ok = false;
                break;
            }
            const uint8_t* hs = headSource.get(h.recno);
            std::memcpy(headRec.data(), gh->blankRecord().data(), headRec.size());
            jc_copy(headCopies, hs, headRec.data());
            headRec[size_t(gKontro.offset)] = '1';
            const std::string_view number(reinterpret_cast<const char*>(hs + hNo.offset), size_t(hNo.length));
            const uint32_t headRecno = gh->appendRecord(headRec.data(), false);
            if (headNotes)
                headNotes->add(headRecno, h.date, reinterpret_cast<const char*>(hs + hNote.offset), size_t(hNote.length));
            ++res.journals;
            const bool inPeriod = h.date >= tb.from();
            bool cashJournal = false;
            cashLines.clear();

            const bool marking = in.periodicInventory && h.date >= tb.from();
            collected.clear();
            met.clear();
            openCand.clear();
            closeCand.clear();
            lineRows = 0;
            tb.setJournal(h.id);
            for (uint32_t k = lineCount[j]; k < lineCount[j + 1]; ++k) {
                const uint8_t* s = lineSource.get(byJournal[k]);
                const uint32_t account = uint32_t(jc_whole(s + lAcc.offset, lAcc.length));
                const bool debit = jc_true(s[lDeb.offset]);
                const int64_t units = jc_units(s + lVal.offset, lVal.length);
                const int64_t units3 = jc_units(s + lVal3.offset, lVal3.length);
                if (marking) {
                    auto a = in.accounts.find(account);
                    if (a != in.accounts.end() && a->second.inventory &&
                        std::find(met.begin(), met.end(), account) == met.end()) {
                        met.push_back(account);
                        openCand.push_back({h.division, a->second.openingCost, 0, true, {}, {}, 0});
                        closeCand.push_back({h.division, a->second.closingCost, 0, false, {}, {}, 0});
                    }
                    collected.push_back({account, uint32_t(jc_whole(s + lPc.offset, lPc.length)), debit,
                                         rt::Decimal::from_units(units), rt::Decimal::from_units(units3), -1});
                }
                if (account == in.profitCurrent || account == in.profitPrevious) {
                    std::string no(number);
                    while (!no.empty() && no.back() == ' ') no.pop_back();
                    while (!no.empty() && no.front() == ' ') no.erase(no.begin());
                    res.refusals.push_back({no, Date::fromYmd(h.date / 10000, h.date / 100 % 100, h.date % 100), account});
                    continue;
                }
                if (lineRows == lineRecs.size()) {
                    lineRecs.push_back(lineBlank);
                    lineNoteTexts.emplace_back();
                }
                std::vector<uint8_t>& rec = lineRecs[lineRows];
                std::memcpy(rec.data(), lineBlank.data(), rec.size());
                jc_copy(lineCopies, s, rec.data());
                if (lineNotes) {
                    const char* note = reinterpret_cast<const char*>(s + lNote.offset);
                    lineNoteTexts[lineRows].assign(note, heldfield::trimmedLength(note, size_t(lNote.length)));
                }
                rec[size_t(gEx.offset)] = collected.empty() ? 'T' : 'F';
                if (!collected.empty()) collected.back().buffered = long(lineRows);
                ++lineRows;
                if (inPeriod) {
                    const bool cash = isCash(account);
                    cashJournal = cashJournal || cash;
                    cashLines.push_back({account, debit, rt::Decimal::from_units(units), rt::Decimal::from_units(units3)});
                }
                TbLine line;
                line.account = account;
                line.division = h.division;
                line.subledger = uint32_t(jc_whole(s + lSl.offset, lSl.length));
                line.date = h.date;
                line.debit = debit;
                line.units = units;
                line.units3 = units3;
                if (!tb.post(line) && tb.failed()) {
                    ok = false;
                    res.errorEnglish = tb.errorEnglish();
                    res.errorIndonesian = tb.errorIndonesian();
                    break;
                }
            }
            if (marking) {
                auto setKept = [&](long b) {
                    if (b >= 0) lineRecs[size_t(b)][size_t(gEx.offset)] = 'T';
                };
                for (const Collected& c : collected) {
                    if (met.empty()) {
                        setKept(c.buffered);
                        continue;
                    }
                    if (c.buffered < 0) continue;  // refused: no row
                    auto fill = [&](std::vector<InventoryEntry>& cands) {
                        for (InventoryEntry& e : cands)
                            if (e.costAccount == c.account) {
                                e.pcoctr = c.pcoctr;
                                e.debit = c.debit;
                                e.amount = c.amount;
                                e.amount3 = c.amount3;
                                e.lineRecno = nextRecno + uint32_t(c.buffered);
                                return true;
                            }
                        return false;
                    };
                    if (!fill(openCand) && !fill(closeCand)) setKept(c.buffered);
                }
                auto same = [](const InventoryEntry& a, const InventoryEntry& b) {
                    return a.division == b.division && a.costAccount == b.costAccount && a.pcoctr == b.pcoctr;
                };
                for (const InventoryEntry& e : openCand)
                    if (std::none_of(openingList.begin(), openingList.end(), [&](const InventoryEntry& x) { return same(x, e); }))
                        openingList.push_back(e);
                for (const InventoryEntry& e : closeCand) {
                    auto it = std::find_if(closingList.begin(), closingList.end(),
                                           [&](const InventoryEntry& x) { return same(x, e); });
                    if (it == closingList.end()) {
                        closingList.push_back(e);
                    } else {
                        it->debit = e.debit;
                        it->amount = e.amount;
                        it->amount3 = e.amount3;
                        it->lineRecno = e.lineRecno;
                    }
                }
            }
            for (size_t r = 0; r < lineRows; ++r) {
                const uint32_t recno = gl->appendRecord(lineRecs[r].data(), false);
                if (lineNotes) lineNotes->add(recno, h.date, lineNoteTexts[r].data(), lineNoteTexts[r].size());
            }
            nextRecno += uint32_t(lineRows);
            res.lines += lineRows;
            if (cashJournal) res.cashJournals.push_back({h.id, h.division, cashLines});
        }
        gh->endBatch(false);
        gl->endBatch(false);
        gh->commit();
        gl->commit();
        // 4. The indexes of the copy, built over the rows at once.
        CdxIndex::createFile(*gh, CdxIndex::structuralPath(headPath), {{"ID", "ID", {}}, {"TANGGAL", "TANGGAL", {}}});
        CdxIndex::createFile(*gl, CdxIndex::structuralPath(linePath),
                             {{"JURNAL_ID", "JURNAL_ID", {}}, {"PERKIR_ID", "PERKIR_ID", {}},
                              {"SUBLED_ID", "SUBLED_ID", {}}, {"PCOCTR_ID", "PCOCTR_ID", {}}});
        // The notes' files once the copies are complete (a run stopped before leaves none).
        if (ok && headNotes) headNotes->finish(gh->generation());
        if (ok && lineNotes) lineNotes->finish(gl->generation());
        gh->close();
        gl->close();
    } catch (const DbfError& e) {
        res.errorEnglish = e.english();
        res.errorIndonesian = e.indonesian();
        return res;
    } catch (const std::exception& e) {
        res.errorEnglish = e.what();
        res.errorIndonesian = e.what();
        return res;
    }
    res.ok = ok;
    return res;
}

}  // namespace period
