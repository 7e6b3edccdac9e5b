// Files planted in the tables folder under the names a journal save and a correction
// use (the journal tables, their indexes and memo, the journal lock and redo files): a
// link to a file, a dangling link, a second hard link, a named pipe, a folder, a link to
// /dev/null, a real device node. Each save runs as another workstation would, in a
// process of its own with a bound: it never blocks, crashes or reports a journal saved;
// nothing outside the data set is read as the books or written; the books stay byte
// for byte as they were; and the user reads what stands there.
#include "app/dataset/planted_files.h"
#include "journal_fixture.h"

#include <QFileInfo>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace planted;

// A table with the lock-owner stamp of its records (KUNCI_OLEH, TGL_KUNCI, JAM_KUNCI)
// blanked: a correction locks the journal's header before anything else, and every
// record lock stamps who holds it, so a refused correction leaves that stamp, and
// nothing else, behind.
std::string without_lock_stamps(const std::string& dbf) {
    if (dbf.size() < 32) return dbf;
    const auto u8 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(dbf[i])); };
    const uint32_t records = u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24;
    const size_t headerLength = u8(8) | u8(9) << 8, recordLength = u8(10) | u8(11) << 8;
    std::vector<std::pair<size_t, size_t>> stamps;  // offset in the record, length
    size_t offset = 1;                              // after the deletion flag
    for (size_t p = 32; p + 32 <= headerLength && dbf[p] != '\r'; p += 32) {
        const std::string name(dbf.c_str() + p, strnlen(dbf.c_str() + p, 11));
        const size_t length = u8(p + 16) | (dbf[p + 11] == 'C' ? u8(p + 17) << 8 : 0u);
        if (name == "KUNCI_OLEH" || name == "TGL_KUNCI" || name == "JAM_KUNCI") stamps.push_back({offset, length});
        offset += length;
    }
    std::string out = dbf;
    for (uint32_t r = 0; r < records; ++r)
        for (const auto& [at, length] : stamps) {
            const size_t from = headerLength + size_t(r) * recordLength + at;
            if (from + length <= out.size()) out.replace(from, length, length, ' ');
        }
    return out;
}

class JournalPlantedTest : public PlantedFiles<JournalTest> {
protected:
    void SetUp() override {
        PlantedFiles<JournalTest>::SetUp();
        open();
        // The journal a correction works on, saved before anything is planted.
        JOURNALDRAFT d = draft("KOR-1");
        ASSERT_EQ(save(d, two(1000)), JOURNALSAVERESULT::SAVED);
        correctedId = lastId;
        correctedRecno = lastRecno;
        closeDataSet();
    }

    // The names a save reads and writes in the tables folder.
    std::vector<std::string> journalNames() const {
        std::vector<std::string> names = {"G_JURNAL.DU2", "G_JURNAL.CDX", "G_JURNEX.DU2",
                                          "G_JURNEX.CDX", "JURNAL.LCK",   "JURNAL.RDO"};
        for (const char* memo : {"G_JURNAL.FPT", "G_JURNEX.FPT"})
            if (QFileInfo::exists(QString::fromStdString(nativeDb(memo)))) names.push_back(memo);
        return names;
    }

    // A journal saved by a workstation that opens the data set first (the opening may
    // itself meet the plant and say so).
    bool saveNew(int n) {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        findAccounts();
        return save(draft("PLANT-" + std::to_string(n)), two(250)) == JOURNALSAVERESULT::SAVED;
    }

    // The journal saved in SetUp, its first debit corrected to 1,500.
    bool correct() {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        findAccounts();
        using S = journal::JournalLineServer;
        BASJURNALRINCIAN b;
        if (b.LOADJURNAL("G_JURNEX", correctedId) != 2) return false;
        for (uint32_t r = 1; r <= b.LASTREC(); ++r) {
            b.GOTO(r);
            if (b.num_at(r, S::DEBET) > rt::Decimal(0)) {
                b.put(S::DEBET, rt::Decimal(1500));
                b.put(S::DEBET_3, rt::Decimal(1500));
            } else {
                b.put(S::KREDIT, rt::Decimal(1500));
                b.put(S::KREDIT_3, rt::Decimal(1500));
            }
        }
        JOURNALDRAFT d = draft("KOR-1");
        d.newData = false;
        d.editRecno = correctedRecno;
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        return saver.SAVE(nullptr, d, b) == JOURNALSAVERESULT::SAVED;
    }

    // Whether a refusal must name the file: a second hard link to a table is a plain
    // file to a reader, so an opening may read through it; the save that would write
    // it is what refuses it, as it refuses every other kind.
    static bool named(Plant, const std::string&) { return true; }

    double correctedId = 0;
    uint32_t correctedRecno = 0;
};

// A save of a new journal with a plant under any of the journal's names: refused by
// name (at the opening or at the save), never saved through the plant.
TEST_F(JournalPlantedTest, ASaveRefusesEveryPlantByName) {
    static int n = 0;
    sweep(journalNames(), 500, "journal save", [this] { return saveNew(++n); }, named,
          [](const Run& run, Plant p, const std::string& name) {
              EXPECT_FALSE(run.result) << "saved with " << plant_name(p) << " at " << name;
          });
}

// A correction of a saved journal, the same way.
TEST_F(JournalPlantedTest, ACorrectionRefusesEveryPlantByName) {
    bookView = [](const std::string& name, const std::string& bytes) {
        return name == "G_JURNAL.DU2" ? without_lock_stamps(bytes) : bytes;
    };
    sweep(journalNames(), 600, "journal correction", [this] { return correct(); }, named,
          [](const Run& run, Plant p, const std::string& name) {
              EXPECT_FALSE(run.result) << "corrected with " << plant_name(p) << " at " << name;
          });
}

// Without a plant both go through (the sweeps above refuse for the plant alone).
TEST_F(JournalPlantedTest, WithoutAPlantTheSaveAndTheCorrectionGoThrough) {
    const Run saved = bounded([this] { return saveNew(0); });
    EXPECT_TRUE(saved.result) << saved.said;
    const Run corrected = bounded([this] { return correct(); });
    EXPECT_TRUE(corrected.result) << corrected.said;
}

}  // namespace
