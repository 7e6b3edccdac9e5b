// A data set holding another account's file (a table, an index, the tables folder
// itself, with rights this account lacks: 0600 or 0000 of another owner, a 0700 folder
// of another owner), opened by a workstation of this account: in a process dropped to
// another account, since the tests run as root and root reads everything. The opening,
// its start repair and Create Indexes name the file as it is on disk, say that this
// account has no right to read it and what to do, in the user's language; they call it
// neither damaged nor read-only, offer no repair, change nothing of the data set and do
// not end the program.
#include "dataset_fixture.h"
#include "planted_files.h"

#include "app/opendataset.h"
#include "app/startrepair.h"
#include "common/other_account.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbbackup.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbrepair.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace planted;
namespace fs = std::filesystem;

class OtherAccountTest : public PlantedFiles<DataSetTest> {
protected:
    void SetUp() override {
        PlantedFiles<DataSetTest>::SetUp();
        account = otheraccount::nobody();
        if (!account.refused.empty()) GTEST_SKIP() << account.refused;
        open_once();
        // The data set, the program's and the user's folders: this account's own.
        otheraccount::hand_over(dir.path().toStdString(), account);
    }

    // Another account's file or folder of the data set, and what the refusal says of it.
    struct Case {
        std::string what;
        std::string path;
        unsigned mode;
        bool folder;
    };
    std::vector<Case> cases() const {
        return {
            {"a table 0600 of another owner", nativeDb("G_PERKIR.DU2"), 0600, false},
            {"a table 0000 of another owner", nativeDb("G_JURNAL.DU2"), 0000, false},
            {"the tables folder 0700 of another owner", nativeDb(), 0700, true},
            {"an index 0600 of another owner", nativeDb("G_PERKIR.CDX"), 0600, false},
        };
    }
    static std::string named(const Case& c, bool english) {
        if (english) return (c.folder ? "has no right to open the folder " : "has no right to read the file ") + c.path + " ";
        return (c.folder ? "tidak berhak membuka folder " : "tidak berhak membaca file ") + c.path + " ";
    }

    // The tables folder as root sees it: every name with its owner, mode and bytes.
    std::map<std::string, std::string> tables() const {
        std::map<std::string, std::string> out;
        out["."] = otheraccount::owner_and_mode(nativeDb());
        for (const auto& e : fs::directory_iterator(nativeDb()))
            out[e.path().filename().string()] =
                otheraccount::owner_and_mode(e.path().string()) + " " + read_file(e.path().string());
        return out;
    }

    // The operation as a workstation of the other account, in a process of its own.
    Run as_other(const std::function<bool()>& op) {
        return bounded([&] {
            if (!otheraccount::become(account)) {
                rec.boxes.push_back({});
                rec.boxes.back().text = "cannot become the account";
                return false;
            }
            return op();
        });
    }

    void expect_told(const Run& run, const Case& c, bool english) {
        EXPECT_TRUE(run.ended) << "blocked or killed";
        EXPECT_FALSE(run.crashed);
        EXPECT_NE(run.said.find(named(c, english)), std::string::npos) << run.said;
        EXPECT_NE(run.said.find(english ? "Ask whoever manages the data folder" : "Mintalah pengelola folder data"),
                  std::string::npos)
            << run.said;
        for (const char* wrong : {"damaged or missing", "rusak atau tidak ada", "read-only", "Repair this data",
                                  "Perbaiki data ini", "program end", "Call stack", "Missing file"})
            EXPECT_EQ(run.said.find(wrong), std::string::npos) << wrong << " in: " << run.said;
    }

    otheraccount::Account account;
};

// The opening (its start repair first of all): the data set is not opened, the file is
// named with what to do, no repair offered, nothing changed, the program goes on.
TEST_F(OtherAccountTest, TheOpeningNamesAnotherAccountsFileAndOpensNothing) {
    for (const Case& c : cases())
        for (const bool english : {true, false}) {
            SCOPED_TRACE(c.what + (english ? ", English" : ", Indonesian"));
            LANGUAGESET(english ? 2 : 1);
            otheraccount::make_foreign(c.path, c.mode);
            const auto before = tables();
            rec.clear();
            const Run run = as_other([this] { return OPENDATASETFOLDER(nullptr, data, false); });
            expect_told(run, c, english);
            EXPECT_FALSE(run.result) << "opened";
            EXPECT_EQ(tables(), before);
            summary << c.what << (english ? "" : " (id)") << " -> " << run.said.substr(0, 200) << "\n";
            otheraccount::hand_over(c.path, account);
            ::chmod(c.path.c_str(), c.folder ? 0755 : 0644);
        }
    std::cout << summary.str();
}

// The start repair's look at the tables: another account's file is no damage (nothing
// to repair), and is named among the files this account may not read.
TEST_F(OtherAccountTest, TheStartRepairCountsAnotherAccountsFileAsNoDamage) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        otheraccount::make_foreign(c.path, c.mode);
        rec.clear();
        const Run run = as_other([this] {
            const auto damage = DATASETDAMAGEFIND(nativeDb());
            for (const DATASETDAMAGE& d : damage) {
                rec.boxes.push_back({});
                rec.boxes.back().text = "damaged or missing: " + d.file + ": " + d.why;
            }
            const auto noRight = DATASETNORIGHTFIND(nativeDb());
            for (const std::string& t : noRight) {
                rec.boxes.push_back({});
                rec.boxes.back().text = t;
            }
            return damage.empty() && noRight.size() == 1;
        });
        expect_told(run, c, true);
        EXPECT_TRUE(run.result) << run.said;
        otheraccount::hand_over(c.path, account);
        ::chmod(c.path.c_str(), c.folder ? 0755 : 0644);
    }
}

// The repair's check and repair of the tables folder, and the backup's look at the
// tables: another account's table or index is neither damaged nor missing nor repaired,
// and is named; nothing changes.
TEST_F(OtherAccountTest, TheRepairAndTheBackupNameAnotherAccountsFileAndRepairNothing) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        otheraccount::make_foreign(c.path, c.mode);
        const auto before = tables();
        rec.clear();
        const Run run = as_other([this] {
            const DBREPAIRRESULT r = DBREPAIRFOLDER(nativeDb(), nativeData() + "/DU2Back", true, {}, 0);
            const auto said = [this](const std::string& t) {
                rec.boxes.push_back({});
                rec.boxes.back().text = t;
            };
            if (!r.error.empty()) said(r.error);
            for (const DBTABLEREPAIR& t : r.tables)
                if (t.state != DBREPAIRSTATE::OK) said(t.file + ": " + t.SUMMARY());
            // The backup's look at the tables before it packs them.
            const auto unfit = DBBACKUPTABLESCHECK(nativeDb(), true, false);
            for (const std::string& u : unfit) said("backup: " + u);
            return !r.REPAIRED() && unfit.size() == 1;
        });
        expect_told(run, c, true);
        EXPECT_TRUE(run.result) << run.said;
        for (const char* wrong : {"Damaged:", "Repaired:", "Missing:", ": missing", ": damaged"})
            EXPECT_EQ(run.said.find(wrong), std::string::npos) << wrong << " in: " << run.said;
        EXPECT_EQ(tables(), before);
        summary << "repair, " << c.what << " -> " << run.said.substr(0, 200) << "\n";
        otheraccount::hand_over(c.path, account);
        ::chmod(c.path.c_str(), c.folder ? 0755 : 0644);
    }
    std::cout << summary.str();
}

// Create Indexes over an open data set whose file became another account's meanwhile:
// that table or index is not built over nor removed, the build says which file and
// why, leaves no marker or work file, and the program goes on.
TEST_F(OtherAccountTest, CreateIndexesLeavesAnotherAccountsFileAsItStands) {
    const std::string said = dir.filePath("said.txt").toStdString();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        rec.clear();
        ::unlink(said.c_str());
        childws::ChildWorkstation child([&](childws::ChildLink& link) {
            if (!otheraccount::become(account) || !OPENDATASETFOLDER(nullptr, data, false)) return 2;
            link.say('o');
            if (link.hear() != 'g') return 3;
            rec.clear();
            WorkAreas::global().closeAll();
            if (!NEEDEXCLUSIVE(nullptr)) return 4;
            try {
                INDEXES_CREATE(nullptr, true, true, true);
            } catch (const std::exception& e) {
                rec.boxes.push_back({});
                rec.boxes.back().text = std::string("uncaught: ") + e.what();
            }
            std::ofstream out(said, std::ios::binary);
            for (const auto& b : rec.boxes) out << b.text << "\n";
            return 0;
        });
        ASSERT_EQ(child.hear(60000), 'o') << "the data set did not open";
        otheraccount::make_foreign(c.path, c.mode);
        const std::string foreign = otheraccount::owner_and_mode(c.path) + (c.folder ? "" : read_file(c.path));
        child.tell('g');
        Run run;
        run.result = child.wait(90000) == 0;
        run.ended = true;
        run.said = read_file(said);
        expect_told(run, c, true);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(otheraccount::owner_and_mode(c.path) + (c.folder ? "" : read_file(c.path)), foreign);
        otheraccount::hand_over(c.path, account);
        ::chmod(c.path.c_str(), c.folder ? 0755 : 0644);
        const QStringList left =
            QDir(QString::fromStdString(nativeDb())).entryList({"*.IDXTMP", "FILEIDX.VLD"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
        summary << "Create Indexes, " << c.what << " -> " << run.said.substr(0, 200) << "\n";
    }
    std::cout << summary.str();
}

}  // namespace
