#include "ledger/period/journal_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

// Fixed-size images kept in chunks of 4 MiB, so that growing never copies what is in.
class JcArena {
public:
    explicit JcArena(size_t width) : width_(std::max<size_t>(1, width)), per_(std::max<size_t>(1, kChunk / width_)) {}
    uint8_t* add() {
        if (count_ % per_ == 0) chunks_.emplace_back(new uint8_t[per_ * width_]);
        uint8_t* p = chunks_.back().get() + (count_ % per_) * width_;
        ++count_;
        return p;
    }
    const uint8_t* at(size_t i) const { return chunks_[i / per_].get() + (i % per_) * width_; }
    size_t size() const { return count_; }

private:
    static constexpr size_t kChunk = size_t(4) << 20;
    size_t width_, per_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
};

// Notes of copied rows without their trailing blanks: in memory up to 16 MiB,
// the rest in a nameless work file in the report folder (gone when the copy ends).
class JcNotes {
public:
    explicit JcNotes(std::string folder) : folder_(std::move(folder)) {}
    ~JcNotes() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Keeps a note; its place (the length is the caller's).
    uint64_t add(const char* p, size_t n) {
        const uint64_t at = size_;
        size_ += n;
        if (n == 0) return at;
        if (at + n <= kMemory) {
            mem_.append(p, n);
            return at;
        }
        if (fd_ < 0) open();
        pending_.append(p, n);
        if (pending_.size() >= kWindow) flush();
        return at;
    }
    // A kept note; valid until the next get. Notes in the work file are read a window
    // of 1 MiB at a time (the copy asks for them in about the order they were kept).
    std::string_view get(uint64_t at, size_t n) {
        if (n == 0) return {};
        if (at + n <= mem_.size()) return std::string_view(mem_.data() + at, n);
        flush();
        const uint64_t off = at - mem_.size();
        if (off < winAt_ || off + n > winAt_ + win_.size()) {
            const uint64_t fileSize = size_ - mem_.size();
            win_.resize(size_t(std::min<uint64_t>(std::max<size_t>(n, kWindow), fileSize - off)));
            winAt_ = off;
            if (!tableio::preadAll(fd_, win_.data(), win_.size(), off_t(off)))
                throw DbfError(folder_, "The work file of the journal copy cannot be read: " + tableio::sysText(),
                               "File kerja salinan jurnal tidak dapat dibaca: " + tableio::sysText());
        }
        return std::string_view(win_.data() + (off - winAt_), n);
    }

private:
    // Writes the notes gathered for the work file.
    void flush() {
        if (pending_.empty()) return;
        if (!tableio::pwriteAll(fd_, pending_.data(), pending_.size(), off_t(written_)))
            throw DbfError(folder_, "The work file of the journal copy cannot be written: " + tableio::sysText(),
                           "File kerja salinan jurnal tidak dapat ditulis: " + tableio::sysText());
        written_ += pending_.size();
        pending_.clear();
    }
    void open() {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            std::string name = folder_ + "~KVNOTESXXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ >= 0) ::unlink(name.c_str());
        }
        if (fd_ < 0)
            throw DbfError(folder_, "The work file of the journal copy cannot be made: " + tableio::sysText(),
                           "File kerja salinan jurnal tidak dapat dibuat: " + tableio::sysText());
    }
    static constexpr uint64_t kMemory = uint64_t(16) << 20;
    static constexpr size_t kWindow = size_t(1) << 20;
    std::string folder_;
    std::string mem_;
    uint64_t size_ = 0;
    int fd_ = -1;
    std::string win_;
    uint64_t winAt_ = 0;
    std::string pending_;   // notes for the work file not written yet
    uint64_t written_ = 0;  // bytes of the work file written
};

// A copied row as kept between reading the books and writing the copy: the copy's
// record without its note (the delete flag and every other field in the copy's
// layout, the note's bytes taken out); the note is kept apart, without its blanks.
struct JcSlim {
    size_t length = 0;               // bytes of an image
    size_t noteAt = 0, noteLen = 0;  // the note's place in the copy's record (length 0: none)
    std::vector<JcCopy> copies;      // source -> image
    std::vector<uint8_t> blank;      // an image of blanks
    // A field of the copy in the image.
    JcField field(const DbfTable& copy, const char* name) const {
        JcField f = jc_field(copy, name);
        if (noteLen && f.offset > int(noteAt)) f.offset -= int(noteLen);
        return f;
    }
    // The copy's record from an image and its note.
    void record(const uint8_t* image, std::string_view note, uint8_t* rec) const {
        if (!noteLen) {
            std::memcpy(rec, image, length);
            return;
        }
        std::memcpy(rec, image, noteAt);
        std::memcpy(rec + noteAt, note.data(), std::min(note.size(), noteLen));
        if (note.size() < noteLen) std::memset(rec + noteAt + note.size(), ' ', noteLen - note.size());
        std::memcpy(rec + noteAt + noteLen, image + noteAt, length - noteAt);
    }
};

JcSlim jc_slim(const DbfTable& source, const DbfTable& copy) {
    JcSlim s;
    const int ni = copy.fieldIndex("CATATAN");
    if (ni >= 0) {
        s.noteAt = size_t(copy.fields()[size_t(ni)].offset);
        s.noteLen = size_t(copy.fields()[size_t(ni)].length);
    }
    s.length = size_t(copy.recordLength()) - s.noteLen;
    for (JcCopy c : jc_copies(source, copy)) {
        if (s.noteLen && c.to.offset == int(s.noteAt)) continue;
        if (s.noteLen && c.to.offset > int(s.noteAt)) c.to.offset -= int(s.noteLen);
        s.copies.push_back(c);
    }
    const std::vector<uint8_t>& b = copy.blankRecord();
    s.blank.assign(b.begin(), b.begin() + long(s.noteAt));
    s.blank.insert(s.blank.end(), b.begin() + long(s.noteAt + s.noteLen), b.end());
    return s;
}

// A header of the copy, in the order of the books' date tag.
struct JcHead {
    int32_t date;
    uint32_t image;  // its image in the headers' arena
    uint64_t id;
    int32_t division;
    uint64_t noteAt;
    uint16_t noteLen;
};

// A line of the copy: its image in the lines' arena and its note.
struct JcLine {
    uint64_t noteAt;
    uint16_t noteLen;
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

    // The books are read once: each header and line the copy takes is kept as the copy's
    // record without its note (a few dozen bytes), its note apart without its blanks.
    const JcSlim headSlim = jc_slim(H, *gh), lineSlim = jc_slim(L, *gl);
    const JcField hNote = jc_field(H, "CATATAN"), lNote = jc_field(L, "CATATAN");
    JcArena headImages(headSlim.length), lineImages(lineSlim.length);
    // The headers' and the lines' notes apart, each read back in about the order kept.
    JcNotes headNotesKept(in.folder), lineNotesKept(in.folder);
    std::vector<JcLine> lineNotesAt;
    bool kept = true;  // false once the notes' work file failed (the message in res)
    auto keep = [&](const JcSlim& slim, JcArena& arena, JcNotes& notes, const uint8_t* rec, JcField note, JcLine& at) {
        uint8_t* img = arena.add();
        std::memcpy(img, slim.blank.data(), slim.length);
        jc_copy(slim.copies, rec, img);
        at = {0, 0};
        if (note.offset >= 0) {
            const char* p = reinterpret_cast<const char*>(rec + note.offset);
            at.noteLen = uint16_t(std::min<size_t>(heldfield::trimmedLength(p, size_t(note.length)), 0xFFFF));
            try {
                at.noteAt = notes.add(p, at.noteLen);
            } catch (const DbfError& e) {
                res.errorEnglish = e.english();
                res.errorIndonesian = e.indonesian();
                kept = false;
            }
        }
        return kept;
    };

    // 1. The live headers from the bookkeeping start to the period end, by date.
    const JcField hId = jc_field(H, "ID"), hDiv = jc_field(H, "DIVISI_ID"), hDate = jc_field(H, "TANGGAL");
    const JcField hDel = jc_field(H, "TGL_HAPUS"), hVld = jc_field(H, "DBF_VLD");
    const size_t vldLen = std::strlen(DBF_VLD_MARK);
    std::vector<JcHead> heads;
    H.scanRecords(1, H.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(H.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (hDel.offset >= 0 && !jc_blank(rec + hDel.offset, hDel.length)) continue;
            if (hVld.offset >= 0 && std::memcmp(rec + hVld.offset, DBF_VLD_MARK, vldLen) != 0) continue;
            const uint64_t id = jc_whole(rec + hId.offset, hId.length);
            const int32_t date = jc_date(rec + hDate.offset);
            if (id == 0 || date == 0 || date < tb.start() || date > tb.to()) continue;
            JcLine at;
            if (!keep(headSlim, headImages, headNotesKept, rec, hNote, at)) return false;
            heads.push_back({date, uint32_t(headImages.size() - 1), id, int32_t(jc_signed(rec + hDiv.offset, hDiv.length)),
                             at.noteAt, at.noteLen});
        }
        return true;
    });
    if (!kept) return res;
    std::stable_sort(heads.begin(), heads.end(), [](const JcHead& a, const JcHead& b) { return a.date < b.date; });

    // 2. The live lines of those journals, by journal and record number.
    std::unordered_map<uint64_t, uint32_t> journalOf;
    journalOf.reserve(heads.size() + 1);
    for (uint32_t j = 0; j < heads.size(); ++j)
        if (!journalOf.emplace(heads[j].id, j).second) res.uniqueIds = false;
    for (const JcHead& h : heads) res.maxId = std::max(res.maxId, h.id);
    const JcField lJur = jc_field(L, "JURNAL_ID"), lDel = jc_field(L, "TGL_HAPUS"), lVld = jc_field(L, "DBF_VLD");
    std::vector<uint32_t> lineCount(heads.size() + 1, 0);
    std::vector<std::pair<uint32_t, uint32_t>> found;  // journal index, line kept
    L.scanRecords(1, L.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
        const size_t len = size_t(L.recordLength());
        for (uint32_t k = 0; k < n; ++k, rec += len) {
            if (rec[0] == '*') continue;
            if (lDel.offset >= 0 && !jc_blank(rec + lDel.offset, lDel.length)) continue;
            if (lVld.offset >= 0 && std::memcmp(rec + lVld.offset, DBF_VLD_MARK, vldLen) != 0) continue;
            auto it = journalOf.find(jc_whole(rec + lJur.offset, lJur.length));
            if (it == journalOf.end()) continue;
            JcLine at;
            if (!keep(lineSlim, lineImages, lineNotesKept, rec, lNote, at)) return false;
            found.push_back({it->second, uint32_t(lineNotesAt.size())});
            lineNotesAt.push_back(at);
            ++lineCount[it->second + 1];
        }
        return true;
    });
    if (!kept) return res;
    for (size_t j = 1; j < lineCount.size(); ++j) lineCount[j] += lineCount[j - 1];
    std::vector<uint32_t> byJournal(found.size());
    {
        std::vector<uint32_t> at(lineCount.begin(), lineCount.end() - 1);
        for (const auto& [j, r] : found) byJournal[at[j]++] = r;  // the books' order kept within a journal
    }
    found.clear();
    found.shrink_to_fit();

    // 3. The copy.
    const JcField gKontro = jc_field(*gh, "KONTRO"), gEx = jc_field(*gl, "PCOCTR_EX");
    // The fields the copy reads back, in the kept images.
    const JcField hNo = headSlim.field(*gh, "NO");
    const JcField lAcc = lineSlim.field(*gl, "PERKIR_ID"), lSl = lineSlim.field(*gl, "SUBLED_ID"),
                  lPc = lineSlim.field(*gl, "PCOCTR_ID");
    const JcField lDeb = lineSlim.field(*gl, "DEBET"), lVal = lineSlim.field(*gl, "NILAI"),
                  lVal3 = lineSlim.field(*gl, "NILAI_3");
    // The held notes: written beside the copies as the rows go in. The dates choose the
    // rows a report needs only while a journal's ID names one journal of the copy.
    std::unique_ptr<heldfield::Writer> headNotes, lineNotes;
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
    std::vector<JcLine> lineRowNotes;  // this journal's rows' notes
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
            const uint8_t* hs = headImages.at(h.image);
            const std::string_view headNote = headNotesKept.get(h.noteAt, h.noteLen);
            headSlim.record(hs, headNote, headRec.data());
            headRec[size_t(gKontro.offset)] = '1';
            const std::string_view number(reinterpret_cast<const char*>(hs + hNo.offset), size_t(hNo.length));
            const uint32_t headRecno = gh->appendRecord(headRec.data(), false);
            if (headNotes) headNotes->add(headRecno, h.date, headNote.data(), headNote.size());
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
                const uint8_t* s = lineImages.at(byJournal[k]);
                const JcLine& noteAt = lineNotesAt[byJournal[k]];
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
                    lineRowNotes.emplace_back();
                }
                std::vector<uint8_t>& rec = lineRecs[lineRows];
                lineSlim.record(s, lineSlim.noteLen ? lineNotesKept.get(noteAt.noteAt, noteAt.noteLen) : std::string_view(),
                                rec.data());
                lineRowNotes[lineRows] = noteAt;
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
                if (lineNotes) {
                    const std::string_view note = lineNotesKept.get(lineRowNotes[r].noteAt, lineRowNotes[r].noteLen);
                    lineNotes->add(recno, h.date, note.data(), note.size());
                }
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
