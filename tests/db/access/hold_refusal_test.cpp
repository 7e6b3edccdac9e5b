// A lookup or a move that another workstation's hold refuses is no "not found": inside
// a window action it passes up to the action's guard, which says it once, and the
// action goes no further (no row added on what it could not read); outside one, and in
// a destructor while another exception unwinds, the wrappers answer as they always did.

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <fstream>
#include <functional>
#include <sstream>

#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/dbserver.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf_error.h"
#include "util/errorlog.h"
#include "util/hold_refusal.h"

namespace {

const char* kLive = "!Empty(FIELDGET(1))";

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HoldRefusalTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_MAUANG.DU2", {{"ID", 'N', 2, 0}, {"KODE", 'C', 5, 0}, {"DBF_VLD", 'C', 4, 0}});
        ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, false));
        for (auto [id, kode] : {std::pair{1.0, "IDR"}, {2.0, "USD"}, {3.0, "EUR"}}) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", id);
            VOFIELDPUT("KODE", std::string(kode));
        }
        WorkAreas::global().closeAll();
        make_index(nativeFile("G_MAUANG.DU2"), {{"ID", "ID", kLive}, {"KODE", "KODE", kLive}});
        ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
        ASSERT_TRUE(VOSETORDER("KODE"));
        ASSERT_TRUE(VOGOTO(2, false));
        server_ = std::make_unique<DBSERVER>(folder_ + "G_MAUANG.DU2", true);
        server_->SETORDER("KODE");
        server_->GOTOP();
        language_ = LANGUAGEGET();
    }
    void TearDown() override {
        tableRefusalSeam = 0;
        server_.reset();
        LANGUAGESET(language_);
        AccessTest::TearDown();
    }
    // The action as the program delivers a key that starts it.
    bool deliver(const std::function<void()>& action) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        return DELIVERGUARDED(&receiver_, &key, [&] {
            action();
            return true;
        });
    }
    // What a clerk's "add a row unless the code is there" does with the lookup's answer.
    void add_unless_found(const std::function<bool()>& lookup) {
        ALIASSELECT sel("G_MAUANG");
        if (lookup()) return;
        ASSERT_TRUE(VOAPPEND(nullptr, true, true));
        VOFIELDPUT("ID", 9.0);
        VOFIELDPUT("KODE", std::string("NEW"));
        VOCOMMITDB();
    }
    WorkArea& area() { return *WorkAreas::global().find("G_MAUANG"); }

    QObject receiver_;
    std::unique_ptr<DBSERVER> server_;
    uint16_t language_ = 1;
};

struct Lookup {
    const char* name;
    std::function<bool()> call;  // TRUE: found / moved
};

// Each wrapper as a clerk's action calls it, on the table's KODE order (no "JPY" in it).
std::vector<Lookup> lookups(DBSERVER& server) {
    return {
        {"VOSEEK", [] { return VOSEEK(FieldValue(std::string("JPY")), false, false); }},
        {"VOSEEK soft", [] { return VOSEEK(FieldValue(std::string("JPY")), true, false); }},
        {"VOSEEK2 last", [] { return VOSEEK2(FieldValue(std::string("JPY")), false, false, true); }},
        {"VOGOTOP", [] { return VOGOTOP() && !CURRENTAREA()->eof(); }},
        {"VOGOBOTTOM", [] { return VOGOBOTTOM() && !CURRENTAREA()->eof(); }},
        {"VOSKIP", [] { return VOSKIP(1) && !CURRENTAREA()->eof(); }},
        {"DBSERVER::SEEK", [&server] { return server.SEEK(FieldValue(std::string("JPY"))); }},
        {"DBSERVER::GOTOP", [&server] { return server.GOTOP() && !server.EOF_(); }},
        {"DBSERVER::GOBOTTOM", [&server] { return server.GOBOTTOM() && !server.EOF_(); }},
        {"DBSERVER::SKIP", [&server] { return server.SKIP(1) && !server.EOF_(); }},
    };
}

TEST_F(HoldRefusalTest, InsideAnActionTheHoldPassesUpOnceAndNothingIsAdded) {
    for (const Lookup& l : lookups(*server_))
        for (uint16_t lang : {uint16_t(1), uint16_t(2)}) {
            SCOPED_TRACE(std::string(l.name) + (lang == 2 ? " en" : " id"));
            LANGUAGESET(lang);
            boxes_.clear();
            const std::string books = slurp(nativeFile("G_MAUANG.DU2"));
            bool ranOn = false;
            const bool delivered = deliver([&] {
                tableRefusalSeam = 1;
                add_unless_found(l.call);
                ranOn = true;
            });
            EXPECT_EQ(tableRefusalSeam.load(), 0) << "the tables were never asked";
            tableRefusalSeam = 0;
            EXPECT_FALSE(delivered);
            EXPECT_FALSE(ranOn) << "the action went on after the refusal";
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_EQ(boxes_.boxes[0].kind, kv::BoxKind::Error);
            const std::string& said = boxes_.boxes[0].text;
            EXPECT_NE(said.find(lang == 2 ? "Another workstation" : "Workstation lain"), std::string::npos) << said;
            EXPECT_NE(said.find("G_MAUANG"), std::string::npos) << said;
            EXPECT_EQ(slurp(nativeFile("G_MAUANG.DU2")), books);
            EXPECT_EQ(area().lastRec(), 3u);
            EXPECT_EQ(area().recno(), 2u) << "the area stands where the action found it";
            EXPECT_EQ(area().orderName(), "KODE");
        }
    // The tables answering, the same action adds its row.
    boxes_.clear();
    EXPECT_TRUE(deliver([&] { add_unless_found(lookups(*server_)[0].call); }));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(area().lastRec(), 4u);
}

TEST_F(HoldRefusalTest, OutsideAnActionAndInAnEventThatStartsNoneTheLookupAnswersAsBefore) {
    for (const Lookup& l : lookups(*server_)) {
        SCOPED_TRACE(l.name);
        // Called by the program's own code outside an action (start-up, a worker, a test).
        {
            ALIASSELECT sel("G_MAUANG");
            tableRefusalSeam = 1;
            bool found = true;
            EXPECT_NO_THROW(found = l.call());
            EXPECT_EQ(tableRefusalSeam.load(), 0);
            EXPECT_FALSE(found);
        }
        // A repaint delivered while an action runs: no action of its own, nothing passes up.
        bool found = true, inner = false;
        const bool delivered = deliver([&] {
            QEvent paint(QEvent::Paint);
            inner = DELIVERGUARDED(&receiver_, &paint, [&] {
                ALIASSELECT sel("G_MAUANG");
                tableRefusalSeam = 1;
                found = l.call();
                return true;
            });
        });
        tableRefusalSeam = 0;
        EXPECT_TRUE(delivered);
        EXPECT_TRUE(inner);
        EXPECT_FALSE(found);
        EXPECT_FALSE(HOLDREFUSALANSWERED()) << "the scope ends with its event";
        ALIASSELECT sel("G_MAUANG");
        VOGOTO(2, false);
    }
    EXPECT_EQ(area().lastRec(), 3u);
}

TEST_F(HoldRefusalTest, ALookupInADestructorWhileTheRefusalUnwindsAnswersWithoutEndingTheProgram) {
    struct PutBack {
        ~PutBack() {
            ALIASSELECT sel("G_MAUANG");
            moved = VOGOTOP();
        }
        bool& moved;
    };
    LANGUAGESET(1);
    bool moved = true, ranOn = false;
    const bool delivered = deliver([&] {
        PutBack back{moved};
        tableRefusalSeam = 2;  // the lookup and the destructor's move both refused
        add_unless_found(lookups(*server_)[0].call);
        ranOn = true;
    });
    EXPECT_EQ(tableRefusalSeam.load(), 0);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(ranOn);
    EXPECT_FALSE(moved);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes.back().text.find("Workstation lain"), std::string::npos) << boxes_.boxes.back().text;
    EXPECT_EQ(area().lastRec(), 3u);
}

TEST_F(HoldRefusalTest, ACommitRefusedInsideAnActionAbandonsTheActionAndItsChange) {
    const std::string books = slurp(nativeFile("G_MAUANG.DU2"));
    bool committed = true;
    const bool delivered = deliver([&] {
        ALIASSELECT sel("G_MAUANG");
        ASSERT_TRUE(VOGOTO(1, false));
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        VOFIELDPUT("KODE", std::string("HALF"));
        tableRefusalSeam = 1;
        committed = VOCOMMITDB();
    });
    EXPECT_EQ(tableRefusalSeam.load(), 0) << "the tables were never asked";
    tableRefusalSeam = 0;
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(committed) << "the action went on after the refusal";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("G_MAUANG"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_FALSE(area().changePending());
    EXPECT_EQ(slurp(nativeFile("G_MAUANG.DU2")), books);
    // Outside an action the commit answers as before: the refusal said, FALSE, the change
    // left to its caller.
    boxes_.clear();
    ALIASSELECT sel("G_MAUANG");
    ASSERT_TRUE(VOGOTO(1, false));
    ASSERT_TRUE(CURRENTAREA()->lockRecord());
    VOFIELDPUT("KODE", std::string("ZAR"));
    tableRefusalSeam = 1;
    bool answered = true;
    EXPECT_NO_THROW(answered = VOCOMMITDB());
    EXPECT_EQ(tableRefusalSeam.load(), 0);
    tableRefusalSeam = 0;
    EXPECT_FALSE(answered);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    area().discard();
}

TEST(HoldRefusalKinds, OnlyAnotherWorkstationsHoldIsOne) {
    EXPECT_TRUE(ISHOLDREFUSAL(std::make_exception_ptr(heldTableError("/d/G_X.DU2", 20000))));
    CdxRepairFailure held;
    held.cause = CdxRepairFailure::Cause::Held;
    EXPECT_TRUE(ISHOLDREFUSAL(std::make_exception_ptr(CdxRefused("/d/G_X.CDX", true, held, false))));
    // A half-written index is refused for what it is, not for a holder.
    EXPECT_FALSE(ISHOLDREFUSAL(std::make_exception_ptr(CdxRefused("/d/G_X.CDX", true, held, true))));
    EXPECT_FALSE(ISHOLDREFUSAL(std::make_exception_ptr(DbfError("/d/G_X.DU2", "bad field", "field salah"))));
    EXPECT_FALSE(ISHOLDREFUSAL(std::make_exception_ptr(std::runtime_error("other"))));
    EXPECT_FALSE(ISHOLDREFUSAL(nullptr));
}

// What a handler outside the access layer says of the failure it caught: the engine's
// refusal as the engine says it, in the language set (a hold naming the file, a damaged
// index), and any other failure in its own words.
TEST(FailureText, SaysTheEnginesRefusalInTheLanguageSet) {
    const uint16_t language = LANGUAGEGET();
    struct Case {
        const char* name;
        std::exception_ptr ex;
        const char* indonesian;
        const char* english;
    };
    const Case cases[] = {
        {"held table", std::make_exception_ptr(heldTableError("/d/G_JURNAL.DU2", 20000)), "Workstation lain",
         "Another workstation"},
        {"damaged index", std::make_exception_ptr(CdxDamaged("/d/G_JURNAL.CDX", "NO", "bad page")), "File index rusak",
         "The index file is damaged"},
        {"engine text", std::make_exception_ptr(DbfError("/d/G_JURNAL.DU2", "bad field", "field salah")), "field salah",
         "bad field"},
        {"no table's failure", std::make_exception_ptr(std::runtime_error("disk full")), "disk full", "disk full"},
    };
    for (const Case& c : cases)
        for (uint16_t lang : {uint16_t(1), uint16_t(2)}) {
            SCOPED_TRACE(std::string(c.name) + (lang == 2 ? " en" : " id"));
            LANGUAGESET(lang);
            std::string said;
            try {
                std::rethrow_exception(c.ex);
            } catch (const std::exception& e) {
                said = FAILURETEXT(e);
            }
            EXPECT_NE(said.find(lang == 2 ? c.english : c.indonesian), std::string::npos) << said;
            if (lang == 1 && std::string(c.english) != c.indonesian) {
                EXPECT_EQ(said.find(c.english), std::string::npos) << "English in an Indonesian session: " << said;
            }
        }
    // Outside a handler there is only the exception's own text.
    EXPECT_EQ(FAILURETEXT(std::runtime_error("plain")), "plain");
    LANGUAGESET(language);
}

}  // namespace
