/*
 * Prepares a data set on disk for a closing and reads the table files back to judge the result.
 * SetUp sets the global switches, the active period and the rates while the data set is closed.
 * The helpers that add rows or change the period need that closed state too, so a test calls them
 * first and openShared after them. The readers open the files in work areas of their own, so they
 * show what is stored and not what the program holds in memory.
 */
#pragma once

// A demo data set with March 2024 active, opened the way the shell holds it, and the
// books' image: every live row of every table (the users table aside), field by
// field, the times of day left out.

#include "app/dataset/dataset_fixture.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "app/opendataset.h"
#include "db/access/tablesets.h"
#include "db/maintenance/dbindexes.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "ledger/period/close/period_change.h"
#include "ledger/period/close/year_end.h"
#include "payroll/month_snapshot.h"
#include "platform/tables/posix_io.h"
#include "reports/report_run_writers.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/paths.h"

using BooksImage = std::map<std::string, std::vector<std::string>>;

// journals() fills these members by position, so a change of their order here must be made there
// too. The lines follow the row order of the line table.
struct StoredJournal {
    double id;
    std::string no;
    Date date;
    bool system;
    std::vector<std::string> lines;  // "JURN_NO|JURN_TGL|PERKIR_ID|DEBET|NILAI"
};

class ClosingTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        useractive_set(1);
        USERRIGHTSSET(std::string(65, '1'));
        WININDEXESFACTORYSET({});
        REPORTRUN_INSTALLWRITERS();
        closing::YEARENDSWITCHSET(&SELECTFOLDERDATA);
        payroll::MONTHSNAPSHOTINSTALL();
        DIR_WORKSTATION_SET(windows_path(dir.filePath("ws").toStdString()));
        // Both write straight to the table files, before a test opens the data set. A year-end
        // test calls setPeriod again with December.
        setPeriod(3, 2024);
        addRates();
    }
    // A rate for every foreign currency and month of the year (the period change
    // wants them complete).
    void addRates() {
        WorkArea* m = kvset::open(nativeDb("G_MAUANG.DU2"), "RATEM", true, true);
        WorkArea* k = kvset::open(nativeDb("G_KURSMA.DU2"), "RATEK", true, false);
        ASSERT_TRUE(m && k);
        std::vector<double> ids;
        // ID 1 gets no rate; the journals of addJournals are booked in it. skip() still visits
        // deleted rows, hence the check.
        for (m->goTop(); !m->eof(); m->skip())
            if (!m->deleted() && kvset::num(*m, "ID") != 1) ids.push_back(kvset::num(*m, "ID"));
        for (double id : ids)
            for (int month = 1; month <= 12; ++month) {
                k->append(false);
                k->fieldPut("MAUANG_ID", id);
                k->fieldPut("BULAN", double(month));
                // The rate tells the month: 15003 for March, 15004 for April, the same for each
                // currency.
                k->fieldPut("KURS", 15000.0 + month);
                if (k->fieldPos("DBF_VLD") > 0) k->fieldPut("DBF_VLD", std::string("KVOK"));
                k->commit(true);
            }
        kvset::close("RATEM");
        kvset::close("RATEK");
    }
    void TearDown() override {
        // These are global and would act on the next test in the same process. SetUp sets neither
        // of the two watches: a test that sets one can leave it to be removed here.
        tableio::writeWatch = nullptr;
        closing::PERIODCHANGEWATCH({});
        closing::YEARENDSWITCHSET({});
        USERRIGHTSSET("");
        DataSetTest::TearDown();
    }
    // Writes the active period into the control record of the closed data set.
    void setPeriod(int month, int year) {
        WorkAreas areas;
        WorkArea& k = areas.open(nativeDb("G_KONTRO.DU2"), "K");
        k.goTop();
        k.lockRecord();
        k.fieldPut("AKT_BULAN", double(month));
        k.fieldPut("AKT_TAHUN", double(year));
        k.commit(true);
    }
    // The data set opened as the shell has it: shared use, the tables open.
    void openShared() {
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << testing::PrintToString(boxTexts());
        ASSERT_TRUE(DBKONTROOPEN(true));
        DBKONTROGET().LOADDATA();
        // Emptied after the opening, so what rec holds later comes from the test's own steps.
        rec.clear();
    }
    static std::string text(const FieldValue& v) {
        std::ostringstream o;
        // Whole numbers come out bare: 500.0 gives 500, so expected texts carry no decimals. A
        // true gives T, and a value of a type not listed gives an empty text.
        if (auto* s = std::get_if<std::string>(&v)) o << *s;
        else if (auto* d = std::get_if<double>(&v)) o << *d;
        else if (auto* b = std::get_if<bool>(&v)) o << (*b ? "T" : "F");
        else if (auto* t = std::get_if<Date>(&v)) o << t->dtos();
        return o.str();
    }
    // The live rows of one table, read from the files.
    std::vector<std::string> rows(const std::string& table, const std::string& folder = "") {
        std::vector<std::string> out;
        WorkAreas areas;
        WorkArea& a = areas.open((folder.empty() ? nativeDb() : folder) + "/" + table + ".DU2", "IMG",
                                 {OpenMode::Shared, true});
        for (a.goTop(); !a.eof(); a.skip()) {
            if (a.deleted()) continue;
            std::string row;
            for (int i = 1; i <= a.fieldCount(); ++i) {
                // Two images of equal books taken at different times would differ in these fields.
                // They are known by the first four characters of the name alone.
                if (a.field(i).name.rfind("JAM_", 0) == 0) continue;
                row += text(a.fieldGet(i)) + "|";
            }
            out.push_back(row);
        }
        return out;
    }
    BooksImage image(const std::string& folder = "") {
        BooksImage img;
        const std::string db = folder.empty() ? nativeDb() : folder;
        // directory_iterator would throw on a missing folder; the empty image lets a test ask for
        // a data set that does not exist yet.
        if (!std::filesystem::exists(db)) return img;
        for (const auto& e : std::filesystem::directory_iterator(db)) {
            const std::string name = e.path().filename().string();
            // The length is tested first because size() - 4 would wrap on a shorter name.
            // G_JURNAL.DU2 passes and is stored as G_JURNAL.
            if (name.size() < 5 || name.rfind("G_", 0) != 0 || name.substr(name.size() - 4) != ".DU2") continue;
            const std::string table = name.substr(0, name.size() - 4);
            if (table == "G_SECURI") continue;
            img[table] = rows(table, db);
        }
        return img;
    }
    // Appends a row to a table of the closed data set (its index kept up to date).
    void addRow(const char* table, const std::vector<std::pair<const char*, FieldValue>>& values) {
        addRowIn(nativeDb(), table, values);
    }
    void addRowIn(const std::string& folder, const char* table,
                  const std::vector<std::pair<const char*, FieldValue>>& values) {
        WorkArea* a = kvset::open(folder + "/" + table + ".DU2", "ADDROW", true, false);
        ASSERT_TRUE(a);
        a->append(false);
        for (const auto& [f, v] : values) a->fieldPut(f, v);
        if (a->fieldPos("DBF_VLD") > 0) a->fieldPut("DBF_VLD", std::string("KVOK"));
        a->commit(true);
        kvset::close("ADDROW");
    }
    // The IDs of the first live account whose code starts with the digit.
    double accountStarting(char digit) {
        WorkAreas areas;
        WorkArea& p = areas.open(nativeDb("G_PERKIR.DU2"), "P", {OpenMode::Shared, true});
        // An account needs an ID above 0, which leaves 0 free to mean that none was found;
        // addJournals tests for that.
        for (p.goTop(); !p.eof(); p.skip())
            if (!p.deleted() && kvset::trimmed(p, "KODE").rfind(std::string(1, digit), 0) == 0 &&
                kvset::num(p, "ID") > 0)
                return kvset::num(p, "ID");
        return 0;
    }
    // A monthly recurring journal on the 15th (cash against an expense), and a user
    // journal of 10 March.
    void addJournals() {
        const double cash = accountStarting('1'), cost = accountStarting('6');
        ASSERT_GT(cash, 0);
        ASSERT_GT(cost, 0);
        // TANGGAL is a day of the month here, the number 15, while in G_JURNAL it is a full date.
        addRow("G_JURREK", {{"ID", 1.0}, {"DIVISI_ID", 0.0}, {"NO", std::string("SEWA")}, {"TANGGAL", 15.0},
                            {"JUDUL", std::string("Sewa")}, {"CATATAN", std::string("Sewa kantor")},
                            {"AUTO_JURN", true}, {"AUTO_JURN2", 1.0}, {"AUTO_JURN3", 12.0}});
        // Debit and credit carry the same 500, so the journal balances.
        addRow("G_JURREX", {{"JURREK_ID", 1.0}, {"PERKIR_ID", cost}, {"DEBET", true}, {"MAUANG_ID", 1.0},
                            {"NILAI", 500.0}, {"NILAI_3", 500.0}});
        addRow("G_JURREX", {{"JURREK_ID", 1.0}, {"PERKIR_ID", cash}, {"DEBET", false}, {"MAUANG_ID", 1.0},
                            {"NILAI", 500.0}, {"NILAI_3", 500.0}});
        addRow("G_JURNAL", {{"ID", 900.0}, {"NO", std::string("USER1")}, {"TANGGAL", Date::fromYmd(2024, 3, 10)},
                            {"SISTEM", false}});
        // Number and date of the journal are repeated in its lines, and journals() reports the
        // copies found in the lines.
        addRow("G_JURNEX", {{"JURNAL_ID", 900.0}, {"PERKIR_ID", cost}, {"DEBET", true}, {"MAUANG_ID", 1.0},
                            {"NILAI", 70.0}, {"NILAI_3", 70.0}, {"JURN_NO", std::string("USER1")},
                            {"JURN_TGL", Date::fromYmd(2024, 3, 10)}});
        addRow("G_JURNEX", {{"JURNAL_ID", 900.0}, {"PERKIR_ID", cash}, {"DEBET", false}, {"MAUANG_ID", 1.0},
                            {"NILAI", 70.0}, {"NILAI_3", 70.0}, {"JURN_NO", std::string("USER1")},
                            {"JURN_TGL", Date::fromYmd(2024, 3, 10)}});
        WorkAreas areas;
        WorkArea& t = areas.open(nativeDb("G_TABLID.DU2"), "T");
        // Journal 900 was given its ID by hand. The last ID is raised to match, so that the next
        // one handed out does not meet it again; a higher value stays. Record 8 is reached by its
        // number, not by a search.
        t.goTo(8);
        t.lockRecord();
        if (kvset::num(t, "LAST_ID") < 900) t.fieldPut("LAST_ID", 900.0);
        t.commit(true);
    }
    // The live journals of the books in ID order.
    std::vector<StoredJournal> journals() {
        WorkAreas areas;
        WorkArea& h = areas.open(nativeDb("G_JURNAL.DU2"), "H", {OpenMode::Shared, true});
        WorkArea& l = areas.open(nativeDb("G_JURNEX.DU2"), "L", {OpenMode::Shared, true});
        // The map gives the ID order whatever the order of the rows. The heads are read in full
        // first, because a line is kept only when its journal is already in the map.
        std::map<double, StoredJournal> out;
        // A row can be gone in two ways: marked deleted, or still there with a date in TGL_HAPUS.
        for (h.goTop(); !h.eof(); h.skip())
            if (!h.deleted() && kvset::date(h, "TGL_HAPUS").empty())
                out[kvset::num(h, "ID")] = {kvset::num(h, "ID"), kvset::trimmed(h, "NO"), kvset::date(h, "TANGGAL"),
                                            kvset::logical(h, "SISTEM"), {}};
        for (l.goTop(); !l.eof(); l.skip()) {
            if (l.deleted() || !kvset::date(l, "TGL_HAPUS").empty()) continue;
            auto it = out.find(kvset::num(l, "JURNAL_ID"));
            if (it == out.end()) continue;
            // The debit line of USER1 reads USER1|20240310|, then the account's ID, then |T|70.
            it->second.lines.push_back(kvset::trimmed(l, "JURN_NO") + "|" + kvset::date(l, "JURN_TGL").dtos() + "|" +
                                       text(l.fieldGet("PERKIR_ID")) + "|" + text(l.fieldGet("DEBET")) + "|" +
                                       text(l.fieldGet("NILAI")));
        }
        std::vector<StoredJournal> v;
        for (auto& [id, j] : out) v.push_back(j);
        return v;
    }
    // Reads the control record from the file, so it can differ from the one loaded in
    // DBKONTROGET(). A number comes as text: month 4 is "4".
    std::string kontro(const char* field, const std::string& folder = "") {
        WorkAreas areas;
        WorkArea& k = areas.open((folder.empty() ? nativeDb() : folder) + "/G_KONTRO.DU2", "K", {OpenMode::Shared, true});
        k.goTop();
        return text(k.fieldGet(field));
    }
    bool exists(const std::string& nativeFile) const { return std::filesystem::exists(nativeFile); }
    std::string back(const std::string& name) const { return native_path(RET_DIR_BACK()) + "/" + name; }
    std::string marker() const { return native_path(RET_FILE_SYSTEMFAILED()); }
};
