// The journal exchange windows over the demo data set: the review window's lists,
// ticks and processing (nothing ticked, one number twice, new before existing), the
// export and archive import commands of the journal list end to end, the CSV import
// refusing a file with a bad line and writing a sound one, and screenshots.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "shell/menurights.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/edit/dateedit.h"
#include "app/dataset/planted_files.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_exchange.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalimport.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/globals.h"

namespace {

class ImportWindowTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
    }
    void TearDown() override {
        review.reset();
        list.reset();
        QApplication::processEvents();
        JournalTest::TearDown();
    }
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        useractive_set(1);
        for (const auto& [code, a] : IMPORTMASTERS::LOAD().accounts) codes[a.id] = code;
    }
    void openList() {
        list = make_window<WINJURNALENTRI>(nullptr);
        list->SHOW();
    }
    uint32_t add(const std::string& no, int day = 5, int month = 3) {
        JOURNALDRAFT d = draft(no, day, month);
        d.divisi = 0;
        EXPECT_EQ(save(d, two(500)), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    IMPORTJOURNAL journal(const std::string& no, double amount = 250, int day = 12, int month = 3) {
        IMPORTJOURNAL j;
        j.record = ++records;
        j.no = no;
        j.tanggal = Date::fromYmd(2024, month, day);
        j.catatan = "Imported " + no;
        for (int side = 0; side < 2; ++side) {
            IMPORTLINE l;
            l.perkirKd = codes[static_cast<long long>(plain[side])];
            l.mauangKd = "IDR";
            l.debet = side == 0;
            l.nilai = l.nilai3 = rt::Decimal::from_double(amount);
            j.lines.push_back(l);
        }
        return j;
    }
    // The review window over the journals, shown without its modal loop.
    void showReview(std::vector<IMPORTJOURNAL> journals) {
        IMPORTCONTEXT ctx = IMPORTCONTEXT::CURRENT();
        ctx.headerAlias = "G_JURNAL";
        ctx.linesAlias = "G_JURNEX";
        const IMPORTSORTED sorted = IMPORTSORT(journals, IMPORTMASTERS::LOAD(), ctx);
        review = make_window<WINJURNALIMPORT>(nullptr, std::move(journals), sorted, ctx, false);
        review->SHOW();
        QApplication::processEvents();
    }
    int liveNumbered(const std::string& no) {
        int n = 0;
        for (const JOURNALHEADERROW& h : headersNumbered(no)) n += h.valid && !h.deleted;
        return n;
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Runs `act` on the next modal window once the command shows it; closes any left.
    static void whenModal(std::function<void()> act) {
        QTimer::singleShot(0, std::move(act));
        auto* watchdog = new QTimer;
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, [watchdog] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
            watchdog->deleteLater();
        });
        watchdog->start(15000);
    }

    std::unique_ptr<WINJURNALENTRI> list;
    std::unique_ptr<WINJURNALIMPORT> review;
    std::map<long long, std::string> codes;
    uint32_t records = 0;
};

TEST_F(ImportWindowTest, ReviewListsTicksNewJournalsAndSaysHowManyLieOutside) {
    openMarch();
    add("JV01");
    std::vector<IMPORTJOURNAL> in = {journal("NEW02"), journal("NEW01"), journal("JV01"), journal("BAD01"),
                                     journal("APR01", 250, 2, 4)};
    in[3].lines[0].mauangKd = "EUR";
    showReview(in);
    EXPECT_EQ(review->OBIMPORTBARU->LASTREC(), 2u);
    EXPECT_EQ(review->OBIMPORTTIMPA->LASTREC(), 1u);
    EXPECT_EQ(review->OBIMPORTREJECT->LASTREC(), 1u);
    EXPECT_EQ(review->ODCBBROWSER1->CHECKBOXESSELECTEDCOUNT(), 2u);
    EXPECT_EQ(review->ODCBBROWSER2->CHECKBOXESSELECTEDCOUNT(), 0u);
    EXPECT_EQ(review->OBIMPORTREJECT->num_at(1, 1), rt::Decimal(4));
    EXPECT_EQ(grid::str(review->OBIMPORTREJECT->value_at(1, 9)), "Mata uang belum ada");
    EXPECT_NE(review->ODCOTHERMONTH->CAPTION().find("1 jurnal di luar bulan aktif"), std::string::npos);
    shot(*review, "winjurnalimport.png");
}

TEST_F(ImportWindowTest, NothingTickedIsRefusedAndOneNumberIsWrittenOnce) {
    openMarch();
    const uint32_t target = add("JV01");
    showReview({journal("NEW01", 100), journal("new01", 200), journal("JV01", 300)});
    review->ODCBBROWSER1->UNCHECKALL();
    review->BUTTONPROSES();
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Silahkan pilih perkiraannya dulu !");
    EXPECT_EQ(liveNumbered("NEW01"), 0);
    // Both new ones and the replacement ticked: one NEW01, the existing one replaced.
    review->ODCBBROWSER1->CHECKALL();
    review->ODCBBROWSER2->CHECKALL();
    EXPECT_TRUE(review->BUTTONPROSESEX());
    EXPECT_EQ(review->written, 2);
    EXPECT_EQ(review->passedOver, 1);
    EXPECT_EQ(liveNumbered("NEW01"), 1);
    const JOURNALHEADERROW h = JOURNALREADHEADER("G_JURNAL", target);
    EXPECT_EQ(h.catatan, "Imported JV01");
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", h.id)[0].nilai3, rt::Decimal(300));
}

TEST_F(ImportWindowTest, ExportAndImportThroughTheListsCommands) {
    openMarch();
    add("JV01", 5);
    add("JV02", 6);
    openList();
    const std::string target = dir.filePath("exchange").toStdString();
    std::filesystem::create_directories(target);
    rec.pick({target});
    whenModal([] {
        ASSERT_NE(journal_export_window(), nullptr);
        EXPECT_EQ(journal_export_window()->ODCTANGGAL1->VALUE().date(), Date::fromYmd(2024, 3, 1));
        shot(*journal_export_window(), "winjurnalexport.png");
        journal_export_window()->BUTTONOK();
    });
    JOURNALEXPORTCOMMAND(*list);
    ASSERT_TRUE(std::filesystem::exists(target + "/EXPJURN.ZIP"));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().caption, "Berhasil...");

    // Back into the same data set: both journals are existing ones; replace JV02.
    rec.clear();
    rec.pick({target});
    bool listed = false;
    whenModal([&] {
        WINJURNALIMPORT* w = journal_import_window();
        ASSERT_NE(w, nullptr);
        listed = w->OBIMPORTTIMPA->LASTREC() == 2 && w->OBIMPORTBARU->LASTREC() == 0;
        w->ODCBBROWSER2->CHECKALL();
        w->BUTTONPROSES();
    });
    JOURNALIMPORTCOMMAND(*list);
    EXPECT_TRUE(listed);
    // The backup came first, under the per-user data folder, and was named.
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.front().caption, "Info");
    EXPECT_NE(rec.boxes.front().text.find("JN"), std::string::npos);
    EXPECT_EQ(liveNumbered("JV01"), 1);
    EXPECT_EQ(liveNumbered("JV02"), 1);
}

// A user who may enter journals but has neither the export right (6) nor the import
// right (7): the list's menu greys the three commands and choosing one does nothing;
// the commands themselves refuse with the rights message before asking anything.
TEST_F(ImportWindowTest, ExportAndImportNeedTheirRightsFromTheMenuAndTheCommands) {
    openMarch();
    add("JV01", 5);
    openList();
    std::string rights(65, '1');
    rights[6 - 1] = '0';
    rights[7 - 1] = '0';
    USERRIGHTSSET(rights);
    const std::string target = dir.filePath("exchange").toStdString();
    std::filesystem::create_directories(target);

    for (int id : {638, 639, 640}) {
        rec.clear();
        rec.pick({target});
        MENU::set_track_answer_for_tests(&id);
        list->BUTTONMENU();
        MENU::set_track_answer_for_tests(nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(rec.boxes.empty()) << id << ": " << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        EXPECT_TRUE(rec.pickers.empty()) << id;
    }

    const std::vector<std::pair<const char*, std::function<void(WINJURNALENTRI&)>>> commands = {
        {"export", JOURNALEXPORTCOMMAND},
        {"import", JOURNALIMPORTCOMMAND},
        {"import CSV", JOURNALIMPORTCSVCOMMAND},
    };
    for (const auto& [name, run] : commands) {
        rec.clear();
        rec.pick({target});
        run(*list);
        ASSERT_EQ(rec.boxes.size(), 1u) << name;
        EXPECT_NE(rec.boxes[0].text.find("tidak punya hak"), std::string::npos) << name << ": " << rec.boxes[0].text;
        EXPECT_TRUE(rec.pickers.empty()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(target + "/EXPJURN.ZIP"));

    // With the rights back the menu's export reaches the command (its folder picker).
    USERRIGHTSSET(std::string(65, '1'));
    rec.clear();
    rec.pick({});
    int exportId = 638;
    MENU::set_track_answer_for_tests(&exportId);
    list->BUTTONMENU();
    MENU::set_track_answer_for_tests(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(rec.pickers.size(), 1u);
}

TEST_F(ImportWindowTest, CsvWithABadLineImportsNothingAndASoundFileIsReviewed) {
    openMarch();
    openList();
    const std::string a = codes[static_cast<long long>(plain[0])], b = codes[static_cast<long long>(plain[1])];
    const std::string path = dir.filePath("jurnal.csv").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out << "0;CSV01;20240310;Sewa;" << a << ";;IDR;0;100;100\r\n"
            << "0;CSV01;20240310;Sewa;" << b << ";;IDR;1;100;100\r\n"
            << "0;CSV02;20240310;Sewa;" << b << ";;EUR;1;100;100\r\n";
    }
    rec.pick({path});
    JOURNALIMPORTCSVCOMMAND(*list);
    ASSERT_GE(rec.boxes.size(), 2u) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(rec.boxes.back().text, "Baris 3: Invalid Record (CUR) : 0;CSV02;20240310;Sewa;" + b + ";;EUR;1;100;100\r\n");
    EXPECT_EQ(liveNumbered("CSV01"), 0);

    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "0;CSV01;20240310;Sewa;" << a << ";;IDR;0;100;100\r\n"
            << "0;csv01;20240310;Sewa;" << b << ";;IDR;1;100;100\r\n";
    }
    rec.clear();
    rec.pick({path});
    whenModal([] {
        WINJURNALIMPORT* w = journal_import_window();
        ASSERT_NE(w, nullptr);
        w->BUTTONPROSES();
    });
    JOURNALIMPORTCSVCOMMAND(*list);
    EXPECT_EQ(liveNumbered("CSV01"), 1);
}

// A CSV file naming a journal number longer than the number field: the whole file
// is refused with the lines named, and nothing is written.
TEST_F(ImportWindowTest, CsvWithANumberLongerThanTheFieldIsRefusedNamedAndNothingWritten) {
    openMarch();
    openList();
    const std::string a = codes[static_cast<long long>(plain[0])], b = codes[static_cast<long long>(plain[1])];
    const std::string path = dir.filePath("panjang.csv").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out << "0;CSV01;20240310;Sewa;" << a << ";;IDR;0;100;100\r\n"
            << "0;CSV01;20240310;Sewa;" << b << ";;IDR;1;100;100\r\n"
            << "0;JU-2401-001;20240310;Gaji;" << a << ";;IDR;0;100;100\r\n"
            << "0;JU-2401-001;20240310;Gaji;" << b << ";;IDR;1;100;100\r\n";
    }
    const uint32_t headers = WorkAreas::global().find("G_JURNAL")->lastRec();
    rec.pick({path});
    JOURNALIMPORTCSVCOMMAND(*list);
    ASSERT_FALSE(rec.boxes.empty());
    const std::string why = "(No jurnal kosong atau terlalu panjang): Invalid Record (NO) : 0;JU-2401-001;";
    EXPECT_NE(rec.boxes.back().text.find("Baris 3 " + why), std::string::npos) << rec.boxes.back().text;
    EXPECT_NE(rec.boxes.back().text.find("Baris 4 " + why), std::string::npos) << rec.boxes.back().text;
    EXPECT_EQ(WorkAreas::global().find("G_JURNAL")->lastRec(), headers);
    EXPECT_EQ(liveNumbered("CSV01"), 0);
    EXPECT_TRUE(headersNumbered("JU-2401-00").empty());
}

// An exchange archive whose header file holds a wider number field with numbers
// longer than ours: those journals are rejected, named whole with the reason, and
// only the sound journal is written.
TEST_F(ImportWindowTest, ArchiveWithNumbersLongerThanTheFieldRejectsThemNamedAndWritesTheRest) {
    openMarch();
    for (const char* no : {"JV01", "JV02", "JV03"}) add(no, 5);
    const std::string staging = JOURNALEXCHANGEFOLDER("EXPGL");
    const JOURNALEXPORTRESULT ex = JOURNALEXPORTWRITE("G_JURNAL", "G_JURNEX", AKTIFBOM(), AKTIFEOM(), staging);
    ASSERT_TRUE(ex.ok) << ex.message;
    // The header file again with NO 12 wide: JV01 and JV02 get 11-character numbers.
    const std::string edited = dir.filePath("edited").toStdString();
    std::filesystem::create_directories(edited);
    ASSERT_TRUE(kvzip::extract_all(ex.archive, edited).ok);
    {
        const std::string head = edited + "/GLJURNAL.DU2";
        std::vector<FieldSpec> fields;
        std::vector<std::vector<FieldValue>> rows;
        {
            WorkAreas local;
            WorkArea& in = local.open(head, "XIN", {OpenMode::Exclusive, false});
            fields = in.table().structure();
            for (uint32_t r = 1; r <= in.lastRec(); ++r) {
                in.goTo(r);
                std::vector<FieldValue> row;
                for (int f = 1; f <= in.fieldCount(); ++f) row.push_back(in.fieldGet(f));
                rows.push_back(row);
            }
        }
        for (FieldSpec& f : fields)
            if (f.name == "NO") f.length = 12;
        DbfTable::create(head, fields);
        WorkAreas local;
        WorkArea& out = local.open(head, "XOUT", {OpenMode::Exclusive, false});
        const int noPos = out.fieldPos("NO");
        for (const auto& row : rows) {
            out.append();
            for (int f = 1; f <= static_cast<int>(row.size()); ++f) out.fieldPut(f, row[size_t(f - 1)]);
            const std::string no = rt::rtrim(out.getString(noPos));
            if (no != "JV03") out.fieldPut(noPos, FieldValue(std::string(no == "JV01" ? "JU-2401-001" : "JU-2401-002")));
        }
        out.commit(true);
    }
    std::vector<kvzip::Source> files;
    for (const std::string& e : JOURNALARCHIVEENTRIES()) files.push_back({e, edited + "/" + e});
    const std::string target = dir.filePath("target").toStdString();
    std::filesystem::create_directories(target);
    ASSERT_TRUE(kvzip::compress(target + "/EXPJURN.ZIP", files).ok);
    // The receiving data set has none of the three.
    for (const char* no : {"JV01", "JV02", "JV03"})
        ASSERT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", headersNumbered(no)[0].recno, AKTIFBOM(), AKTIFEOM(),
                                false),
                  JOURNALDELETERESULT::DELETED);
    openList();
    rec.clear();
    rec.pick({target});
    std::vector<std::string> rejected, reasons;
    uint32_t offered = 0;
    whenModal([&] {
        WINJURNALIMPORT* w = journal_import_window();
        ASSERT_NE(w, nullptr);
        BASJURNALIMPORT& r = *w->OBIMPORTREJECT;
        for (uint32_t i = 1; i <= r.LASTREC(); ++i) {
            rejected.push_back(rt::rtrim(grid::str(r.value_at(i, r.FIELDPOS("NO")))));
            reasons.push_back(rt::rtrim(grid::str(r.value_at(i, r.FIELDPOS("ALASAN")))));
        }
        offered = w->OBIMPORTBARU->LASTREC();
        shot(*w, "winjurnalimport_long_numbers.png");
        w->BUTTONPROSES();
    });
    JOURNALIMPORTCOMMAND(*list);
    EXPECT_EQ(rejected, (std::vector<std::string>{"JU-2401-001", "JU-2401-002"}));
    EXPECT_EQ(reasons, (std::vector<std::string>(2, "No jurnal kosong atau terlalu panjang")));
    EXPECT_EQ(offered, 1u);
    EXPECT_EQ(liveNumbered("JV03"), 1);
    EXPECT_TRUE(headersNumbered("JU-2401-00").empty());
}

}  // namespace

// ---------------------------------------------------------------- planted folders

namespace {

namespace fs = std::filesystem;
using planted::FolderPlant;

// The archive import with a folder planted in place of the data set's (the company
// folder, the year folder, DU2DB) or of the folder the import unpacks into, each case a
// workstation of its own (this binary run again, with a bound): nothing outside is read
// or written (an outside folder, another company's books, the user's folder the archive
// comes from), the import is refused naming the folder in the user's language, and the
// journals are as they were.
class PlantedImportTest : public planted::PlantedFiles<ImportWindowTest> {
protected:
    void SetUp() override {
        PlantedFiles<ImportWindowTest>::SetUp();
        if (childproc::role("KV_PI_OUT")) return;  // the workstation's own run: its folders come from the test
        // The stamp of who locked a row last (the import locks the journal it replaces
        // before its save is refused) is no change of the books.
        bookView = [](const std::string&, const std::string& bytes) { return without_lock_stamps(bytes); };
        otherCompany = dir.filePath("KVDATA/PT Lain").toStdString();
        fs::create_directories(otherCompany);
        fs::copy(nativeData(), otherCompany + "/2024", fs::copy_options::recursive);
        source = outside + "/exchange";
        fs::create_directories(source);
        unpackInto = kv::user_data_folder() + "/Temp";
        fs::create_directories(unpackInto);
        // The archive the user imports: two journals of March exported from the books.
        const Run made = workstation("export", 2, FolderPlant::OUTSIDE, "", "", "");
        ASSERT_TRUE(made.ended);
        ASSERT_TRUE(made.result) << made.said;
        ASSERT_TRUE(fs::exists(source + "/EXPJURN.ZIP"));
    }
    // A table's structure and rows, its header's first bytes (its date and counters) and
    // the lock stamp fields of every row left out.
    static std::string without_lock_stamps(const std::string& bytes) {
        if (bytes.size() < 32) return bytes;
        const size_t headerLength = uint8_t(bytes[8]) | size_t(uint8_t(bytes[9])) << 8;
        const size_t recordLength = uint8_t(bytes[10]) | size_t(uint8_t(bytes[11])) << 8;
        std::string out = bytes;
        std::vector<std::pair<size_t, size_t>> stamps;
        size_t at = 1;  // after the deletion mark
        for (size_t f = 32; f + 32 <= headerLength && bytes[f] != '\r'; f += 32) {
            const std::string name = bytes.substr(f, 11).c_str();
            // A character field's length beyond 255 goes on in the decimals byte.
            const size_t length = uint8_t(bytes[f + 16]) | (bytes[f + 11] == 'C' ? size_t(uint8_t(bytes[f + 17])) << 8 : 0);
            if (name == "KUNCI_OLEH" || name == "TGL_KUNCI" || name == "JAM_KUNCI") stamps.push_back({at, length});
            at += length;
        }
        for (size_t r = headerLength; recordLength > 0 && r + recordLength <= out.size(); r += recordLength)
            for (const auto& [from, length] : stamps) out.replace(r + from, length, length, ' ');
        return out.substr(32);
    }
    std::map<std::string, std::string> elsewhere() const {
        auto out = planted::tree(outside);
        for (const auto& [k, v] : planted::tree(otherCompany)) out["PT Lain/" + k] = v;
        return out;
    }
    // Runs `what` ("export": two journals exported into the source folder; "import": the
    // command over the journal list, both journals ticked for replacement) as a
    // workstation of its own, bounded; `moment` ("first": after the opening; "review":
    // once the review window shows; "": never) is when it puts the plant at `folder`.
    Run workstation(const std::string& what, int language, FolderPlant p, const std::string& moment,
                    const std::string& folder, const std::string& into) {
        const std::string out = dir.filePath("workstation.txt").toStdString();
        ::unlink(out.c_str());
        const pid_t pid = childproc::spawn("PlantedImportTest.ChildWorkstation",
                                           {{"KV_PI_OUT", out},
                                            {"KV_PI_WHAT", what},
                                            {"KV_PI_DATA", data},
                                            {"KV_PI_USER", kv::user_data_folder()},
                                            {"KV_PI_CACHE", dir.filePath("cache").toStdString()},
                                            {"KV_PI_OUTSIDE", outside},
                                            {"KV_PI_SOURCE", source},
                                            {"KV_PI_TARGET", dir.filePath("exported").toStdString()},
                                            {"KV_PI_LANGUAGE", std::to_string(language)},
                                            {"KV_PI_PLANT", std::to_string(int(p))},
                                            {"KV_PI_MOMENT", moment},
                                            {"KV_PI_FOLDER", folder},
                                            {"KV_PI_INTO", into}});
        Run run;
        if (pid <= 0) return run;
        int status = 0;
        childproc::wait_status(pid, status, 120);
        run.ended = WIFEXITED(status);
        run.crashed = WIFSIGNALED(status);
        const std::string said = planted::read_file(out);
        run.result = said.rfind("RESULT 1\n", 0) == 0;
        run.said = said.size() > 9 ? said.substr(9) : std::string();
        return run;
    }
    void expect_refused(const Run& run, const std::string& what, const std::string& folder, int language) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(run.ended) << "blocked or killed";
        EXPECT_FALSE(run.crashed);
        EXPECT_FALSE(run.result) << run.said;
        EXPECT_NE(run.said.find(ownfile::not_plain_folder_text(folder, language == 2)), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("Call stack"), std::string::npos) << run.said;
        EXPECT_FALSE(made_through_link());
        summary << what << " -> " << run.said.substr(run.said.size() > 220 ? run.said.size() - 220 : 0) << "\n";
    }
    // The names of the tables that differ from `before`.
    std::vector<std::string> changed(const std::map<std::string, std::string>& before) const {
        std::vector<std::string> out;
        const auto now = books();
        for (const auto& [name, bytes] : now) {
            const auto it = before.find(name);
            if (it == before.end() || it->second != bytes) out.push_back(name);
        }
        for (const auto& [name, bytes] : before)
            if (!now.count(name)) out.push_back(name + " (gone)");
        return out;
    }

    std::string otherCompany, source, unpackInto;
};

// The workstation of the test below, with its folders, its task and its plant from the
// environment; writes "RESULT <0|1>" and every box's text into KV_PI_OUT.
TEST_F(PlantedImportTest, ChildWorkstation) {
    const char* outPath = childproc::role("KV_PI_OUT");
    if (!outPath) KV_HELPER_SKIP("runs as the importing workstation only");
    auto env = [](const char* name) { return std::string(std::getenv(name) ? std::getenv(name) : ""); };
    data = env("KV_PI_DATA");
    DIR_CURRENT_SET(data);
    kv::set_user_folders(env("KV_PI_USER"), env("KV_PI_CACHE"));
    outside = env("KV_PI_OUTSIDE");
    source = env("KV_PI_SOURCE");
    const std::string what = env("KV_PI_WHAT"), moment = env("KV_PI_MOMENT"), folder = env("KV_PI_FOLDER"),
                      into = env("KV_PI_INTO");
    const auto plant = FolderPlant(std::atoi(env("KV_PI_PLANT").c_str()));
    bool result = false;
    try {
        openMarch();
        LANGUAGESET(std::atoi(env("KV_PI_LANGUAGE").c_str()));
        if (what == "export") {
            add("JV01", 5);
            add("JV02", 6);
            const std::string staging = JOURNALEXCHANGEFOLDER("EXPGL");
            const JOURNALEXPORTRESULT r = JOURNALEXPORTWRITE("G_JURNAL", "G_JURNEX", Date::fromYmd(2024, 3, 1),
                                                             Date::fromYmd(2024, 3, 31), staging);
            std::string message;
            result = r.ok && JOURNALEXPORTCOPY(r.archive, source, message);
        } else if (what == "export command") {
            // The list's export command into a folder the user picks, the month's dates.
            const std::string target = env("KV_PI_TARGET");
            fs::create_directories(target);
            openList();
            if (moment == "first") plant_folder(plant, folder, into);
            rec.pick({target});
            whenModal([] {
                if (journal_export_window()) journal_export_window()->BUTTONOK();
            });
            JOURNALEXPORTCOMMAND(*list);
            QApplication::processEvents();
            result = fs::exists(target + "/EXPJURN.ZIP");
        } else {
            openList();
            if (moment == "first") plant_folder(plant, folder, into);
            rec.pick({source});
            whenModal([&] {
                WINJURNALIMPORT* w = journal_import_window();
                if (!w) return;
                if (moment == "review") plant_folder(plant, folder, into);
                w->ODCBBROWSER2->CHECKALL();
                w->BUTTONPROSES();
                result = w->failed == 0 && w->written == 2;
            });
            JOURNALIMPORTCOMMAND(*list);
            QApplication::processEvents();
        }
    } catch (const std::exception& e) {
        rec.boxes.emplace_back();
        rec.boxes.back().text = std::string("uncaught: ") + e.what();
    }
    std::ofstream out(outPath, std::ios::binary);
    out << "RESULT " << (result ? 1 : 0) << "\n";
    for (const auto& b : rec.boxes) out << b.text << "\n";
}

TEST_F(PlantedImportTest, TheImportNeverGoesThroughAPlantedFolder) {
    const std::string companyNative = dir.filePath("KVDATA/PT Maju").toStdString();
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"the company folder", companyNative}, {"the year folder", nativeData()}, {"DU2DB", nativeDb()}};
    const auto booksBefore = books();
    int n = 0;
    for (const auto& [name, path] : folders)
        for (const char* moment : {"first", "review"})
            for (FolderPlant p : planted::folder_kinds(nativeData())) {
                const int language = 1 + (n++ % 2);
                const std::string into = name == "the company folder" ? otherCompany
                                         : name == "the year folder"  ? otherCompany + "/2024"
                                                                      : otherCompany + "/2024/DU2DB";
                const auto before = elsewhere();
                const Run run = workstation("import", language, p, moment, path, into);
                const std::string what = std::string("import, ") + planted::folder_plant_name(p) + " at " + name +
                                         (std::string(moment) == "review" ? " once the review shows" : " before the command");
                expect_refused(run, what, path, language);
                EXPECT_EQ(elsewhere(), before) << what;
                struct stat st {};
                if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unplant_folder(path);
                EXPECT_EQ(changed(booksBefore), std::vector<std::string>()) << what;
            }
    // The folder the archive is unpacked into planted: refused by its name before
    // anything is unpacked (into another company's tables above all).
    for (FolderPlant p : planted::folder_kinds(nativeData())) {
        const int language = 1 + (n++ % 2);
        plant_folder(p, unpackInto, otherCompany + "/2024/DU2DB");
        const auto before = elsewhere();
        const Run run = workstation("import", language, p, "", "", "");
        const std::string what = std::string("import, ") + planted::folder_plant_name(p) + " at the unpack folder";
        expect_refused(run, what, unpackInto, language);
        EXPECT_EQ(elsewhere(), before) << what;
        EXPECT_EQ(changed(booksBefore), std::vector<std::string>()) << what;
        unplant_folder(unpackInto);
    }
    // The folders back, the import goes through.
    const Run last = workstation("import", 2, FolderPlant::OUTSIDE, "", "", "");
    EXPECT_TRUE(last.result) << last.said;
    std::cout << summary.str();
}

// The export's work folder (in the user's own data folder) planted, then the data set's
// folders: the export refuses the folder by its name, and nothing behind it is read
// into the archive, emptied or written (another company's tables folder above all).
TEST_F(PlantedImportTest, TheExportNeverGoesThroughAPlantedFolder) {
    const std::string staging = kv::user_data_folder() + "/EXPGL";
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(staging)));
    const auto booksBefore = books();
    int n = 0;
    for (FolderPlant p : planted::folder_kinds(nativeData())) {
        const int language = 1 + (n++ % 2);
        plant_folder(p, staging, otherCompany + "/2024/DU2DB");
        const auto before = elsewhere();
        const Run run = workstation("export command", language, p, "", "", "");
        const std::string what = std::string("export, ") + planted::folder_plant_name(p) + " at its work folder";
        expect_refused(run, what, staging, language);
        EXPECT_EQ(elsewhere(), before) << what;
        EXPECT_EQ(changed(booksBefore), std::vector<std::string>()) << what;
        unplant_folder(staging);
    }
    // The data set's own folders planted after the opening: no table is copied into the
    // archive through them.
    const std::string companyNative = dir.filePath("KVDATA/PT Maju").toStdString();
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"the company folder", companyNative}, {"the year folder", nativeData()}, {"DU2DB", nativeDb()}};
    for (const auto& [name, path] : folders)
        for (FolderPlant p : planted::folder_kinds(nativeData())) {
            const int language = 1 + (n++ % 2);
            const std::string into = name == "the company folder" ? otherCompany
                                     : name == "the year folder"  ? otherCompany + "/2024"
                                                                  : otherCompany + "/2024/DU2DB";
            const auto before = elsewhere();
            const Run run = workstation("export command", language, p, "first", path, into);
            const std::string what = std::string("export, ") + planted::folder_plant_name(p) + " at " + name;
            expect_refused(run, what, path, language);
            EXPECT_EQ(elsewhere(), before) << what;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unplant_folder(path);
            EXPECT_EQ(changed(booksBefore), std::vector<std::string>()) << what;
        }
    const Run last = workstation("export command", 2, FolderPlant::OUTSIDE, "", "", "");
    EXPECT_TRUE(last.result) << last.said;
    std::cout << summary.str();
}

}  // namespace
