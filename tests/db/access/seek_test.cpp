// Moves and seeks in index orders: orders by name and number, exact, prefix,
// soft and last seeks, the damaged-index check, key counts, date ranges,
// list-view rows, deleted rows and the duplicate-key check.
#include <cstring>

#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"

namespace {

const char* kLive = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";

class SeekTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_MAUANG.DU2", {{"ID", 'N', 2, 0}, {"KODE", 'C', 5, 0}, {"TANGGAL", 'D', 8, 0}, {"TGL_HAPUS", 'D', 8, 0}});
        ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, false));
        const std::pair<double, const char*> rows[] = {{1, "USD"}, {2, "IDR"}, {3, "EUR"}, {4, "JPY"}, {5, "IDR"}};
        int day = 10;
        for (auto [id, kode] : rows) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", id);
            VOFIELDPUT("KODE", std::string(kode));
            VOFIELDPUT("TANGGAL", Date::fromYmd(2024, 1, day));
            day += 5;
        }
        WorkAreas::global().closeAll();
        make_index(nativeFile("G_MAUANG.DU2"), {{"ID", "ID", kLive}, {"KODE", "KODE", kLive}, {"TANGGAL", "TANGGAL", kLive}});
        ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    }
    WorkArea& area() { return *CURRENTAREA(); }
};

TEST_F(SeekTest, OrdersByNameAndNumber) {
    EXPECT_EQ(VOORDERNAME(), "");
    EXPECT_TRUE(VOSETORDER("KODE"));
    EXPECT_EQ(VOORDERNAME(), "KODE");
    EXPECT_NE(VOORDERBAGNAME().find("G_MAUANG.CDX"), std::string::npos);
    EXPECT_TRUE(VOSETORDER(1));
    EXPECT_EQ(VOORDERNAME(), "ID");
    EXPECT_TRUE(VOSETORDER(0));
    EXPECT_EQ(VOORDERNAME(), "");
    EXPECT_THROW(VOSETORDER(9), ProgramEnd);
}

TEST_F(SeekTest, OpenWithIndexListSetsTheFirstOrder) {
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "O_MAUANG", {"G_MAUANG.CDX"}, folder_, true));
    EXPECT_EQ(VOORDERNAME(), "ID");
    EXPECT_FALSE(VOOPEN("G_MAUANG.DU2", "O_MAUANG2", {"NONE.CDX"}, folder_, true));
    EXPECT_FALSE(ISOPENED("O_MAUANG2"));
}

TEST_F(SeekTest, SeekKinds) {
    VOSETORDER("KODE");
    struct Case {
        std::string key;
        bool soft, last;
        bool found;
        uint32_t recno;  // 0 = end of file
    };
    const Case cases[] = {
        {"IDR  ", false, false, true, 2},  // exact, first of equal keys
        {"IDR", false, true, true, 5},     // seek-last of equal keys
        {"ID", false, false, true, 2},     // a leading part of the key
        {"USD    ", false, false, true, 1},  // longer than the key by blanks only
        {"XXX", false, false, false, 0},   // not found: end of file
        {"F", true, false, false, 2},      // soft: next greater key (IDR)
        {"EUR", true, false, true, 3},     // soft and exact
        {"ZZZ", true, false, false, 0},    // soft past the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VOSEEK2(c.key, c.soft, false, c.last), c.found);
        if (c.recno == 0) {
            EXPECT_TRUE(area().eof());
        } else {
            EXPECT_EQ(area().recno(), c.recno);
        }
    }
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(SeekTest, EmptyKeyIsNotSoughtAndRestoreKeepsThePointer) {
    VOSETORDER("KODE");
    ASSERT_TRUE(VOGOTO(3, false));
    EXPECT_FALSE(VOSEEK(std::string()));
    EXPECT_TRUE(area().eof());
    EXPECT_FALSE(area().found());
    ASSERT_TRUE(VOGOTO(3, false));
    EXPECT_FALSE(VOSEEK(FieldValue{}));
    EXPECT_TRUE(area().eof());
    ASSERT_TRUE(VOGOTO(3, false));
    EXPECT_TRUE(VOSEEK(std::string("JPY"), false, true));
    EXPECT_EQ(area().recno(), 3u);
    EXPECT_FALSE(VOSEEK(std::string("XXX"), false, true));
    EXPECT_EQ(area().recno(), 3u);
}

TEST_F(SeekTest, LeadingPartFoundPastADeletedFirstMatch) {
    create("T.DBF", {{"KODE", 'C', 5, 0}});
    make_index(nativeFile("T.DBF"), {{"KODE", "KODE", ""}});
    ASSERT_TRUE(VOOPEN("T.DBF", "T", {}, folder_, true));
    for (const char* k : {"IDA", "IDB", "JPY"}) {
        ASSERT_TRUE(VOAPPEND(nullptr, true, true));
        VOFIELDPUT("KODE", std::string(k));
    }
    ASSERT_TRUE(VOGOTO(1, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    ASSERT_TRUE(VODELETEEX());  // flagged deleted: hidden
    ASSERT_TRUE(VOCOMMITDB());
    VOSETORDER("KODE");
    EXPECT_TRUE(VOSEEK(std::string("ID")));
    EXPECT_EQ(area().recno(), 2u);
    EXPECT_TRUE(area().found());
    EXPECT_FALSE(VOSEEK(std::string("IDA")));
    EXPECT_TRUE(area().eof());
    EXPECT_FALSE(VOSEEK(std::string("IC")));
    EXPECT_TRUE(area().eof());
}

TEST_F(SeekTest, NumericAndDateKeys) {
    VOSETORDER("ID");
    EXPECT_TRUE(VOSEEK(4.0));
    EXPECT_EQ(area().recno(), 4u);
    EXPECT_FALSE(VOSEEK(9.0));
    VOSETORDER("TANGGAL");
    EXPECT_TRUE(VOSEEK(Date::fromYmd(2024, 1, 20)));
    EXPECT_EQ(area().recno(), 3u);
}

TEST_F(SeekTest, FoundKeyThatDiffersMeansDamagedIndex) {
    // Rewrite record 2 behind the index's back: the index still says IDR.
    WorkAreas::global().closeAll();
    {
        auto t = DbfTable::open(nativeFile("G_MAUANG.DU2"));
        std::vector<uint8_t> before(static_cast<size_t>(t->recordLength())), after;
        t->readRecord(2, before.data());
        after = before;
        const DbfField& kode = t->fields()[1];
        std::memcpy(after.data() + kode.offset, "XYZ  ", 5);
        t->writeRecord(2, before.data(), after.data());
    }
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    VOSETORDER("KODE");
    EXPECT_TRUE(VOSEEK(std::string("IDR"), true, false));  // a soft seek takes what it finds
    LANGUAGESET(2);
    EXPECT_THROW(VOSEEK(std::string("IDR")), ProgramEnd);
    ASSERT_FALSE(boxes_.boxes.empty());
    const std::string& t = boxes_.boxes.back().text;
    EXPECT_EQ(t.rfind("Index File Corrupt !!! \r\nFile Name : ", 0), 0u) << t;
    EXPECT_NE(t.find("G_MAUANG.CDX\r\nSeek Value  : IDR Len: 3\r\nSeek Found  : #2\r\nOrder Name  : KODE\r\n"
                     "Order Value : XYZ Len: 5\r\n\r\nSOLUTION : Run Create Indexes..."),
              std::string::npos)
        << t;
}

TEST_F(SeekTest, KeyCountRestoresOrderAndRecord) {
    ASSERT_TRUE(VOGOTO(4, false));
    EXPECT_EQ(VOORDERKEYCOUNT("KODE"), 5u);
    EXPECT_EQ(VOORDERNAME(), "KODE");  // none was active: the counted one stays
    EXPECT_EQ(area().recno(), 4u);
    VOSETORDER("ID");
    EXPECT_EQ(VOORDERKEYCOUNT("TANGGAL"), 5u);
    EXPECT_EQ(VOORDERNAME(), "ID");
    // a soft-deleted row leaves the tags
    ASSERT_TRUE(VOGOTO(1, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    ASSERT_TRUE(VODELETEMARK());
    ASSERT_TRUE(VOCOMMITDB());
    EXPECT_EQ(VOORDERKEYCOUNT("KODE"), 4u);
    // an empty order counts 0
    create("EMPTY.DBF", {{"ID", 'N', 2, 0}});
    make_index(nativeFile("EMPTY.DBF"), {{"ID", "ID", ""}});
    ASSERT_TRUE(VOOPEN("EMPTY.DBF", "EMPTY", {}, folder_, true));
    EXPECT_EQ(VOORDERKEYCOUNT("ID"), 0u);
}

TEST_F(SeekTest, DateRangeOverTheOrder) {
    VOSETORDER("TANGGAL");  // keys 10, 15, 20, 25, 30 January 2024
    struct Case {
        Date from, to;
        bool found;
    };
    const Case cases[] = {
        {Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 9), false},    // before the first key
        {Date::fromYmd(2024, 1, 16), Date::fromYmd(2024, 1, 19), false},  // between keys
        {Date::fromYmd(2024, 1, 16), Date::fromYmd(2024, 1, 22), true},
        {Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 2, 1), true},
        {Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 5), false},
    };
    for (const Case& c : cases) EXPECT_EQ(VOSEEKCONDDATE(c.from, c.to, true), c.found) << c.from.dtos();
    ASSERT_TRUE(VOGOTO(2, false));
    EXPECT_TRUE(VOSEEKCONDDATE(Date::fromYmd(2024, 1, 16), Date::fromYmd(2024, 1, 22), true));
    EXPECT_EQ(area().recno(), 2u);
}

struct Row : LVROWVALUES {
    double recno;
    explicit Row(double r) : recno(r) {}
    double LVROWVALUE(const std::string& key) const override { return key == "RECNO" ? recno : 0; }
};

TEST_F(SeekTest, ListViewRowsAndDeletedRecords) {
    ASSERT_TRUE(VOGOTO(3, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    ASSERT_TRUE(VODELETEMARK());
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKREC());
    Row four(4), three(3), none(0);
    EXPECT_TRUE(VOGOTOLV(nullptr, &four, true));
    EXPECT_EQ(area().recno(), 4u);
    EXPECT_FALSE(VOGOTOLV(nullptr, &three, true));
    EXPECT_EQ(area().recno(), 3u);  // stays on the deleted record
    EXPECT_EQ(boxes_.boxes.back().text, "[VOGotoNoDelete] Record already deleted (3) !");
    EXPECT_FALSE(VOGOTOLV(nullptr, &none, true));
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[VOGotoLVEx] Failed getting record number - ListView !", 0), 0u);
    // a deleted row is found by no seek
    VOSETORDER("KODE");
    EXPECT_FALSE(VOSEEK(std::string("EUR")));
}

TEST_F(SeekTest, GotoFailuresAndBoundedRetry) {
    EXPECT_FALSE(VOGOTO(99, false));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text.rfind("Function VODBGoto(99) failed, alias : G_MAUANG", 0), 0u);
    boxes_.clear();
    boxes_.answer(mb::IDYES).answer(mb::IDNO);  // try again once, then give up
    EXPECT_FALSE(VOGOTO(99, true));
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    boxes_.clear();
    for (int i = 0; i < 20; ++i) boxes_.answer(mb::IDYES);
    EXPECT_FALSE(VOGOTO(99, true));  // never more than 10 attempts
    EXPECT_EQ(boxes_.boxes.size(), 10u);
}

class Collector : public MESSAGECOLLECTOR {
public:
    void ADDMESSAGE(const std::string& text, bool error, OBJECT*) override { messages.emplace_back(text, error); }
    std::vector<std::pair<std::string, bool>> messages;
};

TEST_F(SeekTest, DuplicateKeyCheck) {
    VOSETORDER("ID");
    ASSERT_TRUE(VOGOTO(3, false));
    // the record under edit holds the key itself
    EXPECT_FALSE(VOCHECKFOUNDEX(nullptr, true, nullptr, "KODE", std::string("eur"), false, 5, "dup", nullptr));
    EXPECT_EQ(VOORDERNAME(), "ID");
    EXPECT_EQ(area().recno(), 3u);
    // a new record: any holder counts; lower case finds the upper-case code
    EXPECT_TRUE(VOCHECKFOUNDEX(nullptr, true, nullptr, "KODE", std::string("eur"), true, 5, "Kode sudah ada", nullptr));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Kode sudah ada\r\nRecno: 3 # 0");
    EXPECT_EQ(area().recno(), 3u);
    Collector c;
    EXPECT_TRUE(VOCHECKFOUND(nullptr, true, &c, "KODE", std::string("JPY"), 1, 5, "JPY dipakai", nullptr));
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0].first, "JPY dipakai");
    EXPECT_FALSE(VOCHECKFOUND(nullptr, true, &c, "KODE", std::string("CHF"), 0, 5, "x", nullptr));
    EXPECT_FALSE(VOCHECKFOUND(nullptr, false, &c, "KODE", std::string("JPY"), 0, 5, "x", nullptr));
    boxes_.clear();
    EXPECT_TRUE(VOCHECKFOUND(nullptr, true, nullptr, "KODE", std::string("TOOLONG"), 0, 5, "x", nullptr));
    EXPECT_EQ(boxes_.boxes[0].text.rfind("[CheckFound] Length of character reach it's limits [G_MAUANG][7-5] !", 0), 0u);
}

}  // namespace

// Stored text is upper-cased by the Windows-1252 table everywhere: the index key the
// expression Upper() builds, the seek key the program builds with rt::upper and the
// comparison of a key with stored text agree on accented letters, so a name with "é"
// is found however it was typed. The ASCII rule (for program-made names only) would
// leave "é" alone and miss.
class AccentedKeyTest : public AccessTest {};

TEST_F(AccentedKeyTest, IndexSeekAndCompareAgreeOnAccentedLetters) {
    create("G_LAWAN.DU2", {{"ID", 'N', 2, 0}, {"NAMA", 'C', 12, 0}, {"TGL_HAPUS", 'D', 8, 0}});
    ASSERT_TRUE(VOOPEN("G_LAWAN.DU2", "G_LAWAN", {}, folder_, false));
    const std::pair<double, const char*> rows[] = {{1, "zo\xEB"}, {2, "\xE9lise"}, {3, "\xC9mile"}, {4, "andr\xE9"}};
    for (auto [id, nama] : rows) {
        ASSERT_TRUE(VOAPPEND(nullptr, true, true));
        VOFIELDPUT("ID", id);
        VOFIELDPUT("NAMA", std::string(nama));
    }
    WorkAreas::global().closeAll();
    make_index(nativeFile("G_LAWAN.DU2"), {{"NAMA", "Upper(NAMA)", kLive}});
    ASSERT_TRUE(VOOPEN("G_LAWAN.DU2", "G_LAWAN", {}, folder_, true));
    ASSERT_TRUE(VOSETORDER("NAMA"));
    WorkArea& a = *CURRENTAREA();

    struct Case {
        const char* typed;
        double id;
    };
    const Case cases[] = {{"\xE9lise", 2}, {"\xC9LISE", 2}, {"\xE9mile", 3}, {"ZO\xCB", 1}, {"Andr\xC9", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(VOSEEK(rt::upper(c.typed)));
        EXPECT_EQ(std::get<double>(a.fieldGet(a.fieldPos("ID"))), c.id);
        const FieldValue key = a.order().keyValue(a.recno(), a.record());
        const std::string stored = std::get<std::string>(a.fieldGet(a.fieldPos("NAMA")));
        EXPECT_EQ(std::get<std::string>(key), rt::upper(stored));
    }
    EXPECT_FALSE(VOSEEK(rt::ascii_upper("\xE9lise")));

    // Order follows the upper-cased bytes: ANDRÉ, ÉLISE, ÉMILE after ZOË (0xC9 > 'Z').
    std::vector<double> order;
    for (VOGOTOP(); !a.eof(); VOSKIP(1)) order.push_back(std::get<double>(a.fieldGet(a.fieldPos("ID"))));
    EXPECT_EQ(order, (std::vector<double>{4, 1, 2, 3}));
}
