// The web journal import: the JSON reader keeping numbers as their text, the form
// body, the journal numbers and the invoice rules by a table, and a run against a
// loopback server started here (a second run imports nothing, a malformed or "ERROR:"
// reply capped, an unknown account refusing the run, a plain non-loopback address
// refused).
#include <gtest/gtest.h>

#include <set>

#include "common/loop_server.h"
#include "shell/menurights.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_web.h"
#include "platform/http/chttp.h"
#include "platform/http/json.h"
#include "util/globals.h"

namespace {

// The parser object p is reused for the good text and then the bad ones. All reads through o come
// before the next load, because o points into what p parsed first.
TEST(JsonReader, NumbersKeepTheirTextAndBadTextIsRefused) {
    JSONPARSER p;
    ASSERT_TRUE(p.LOADFROMSTRING(R"({"rows":[{"id":7,"nilai":1234567890123.4567,"s":"a\"b\u00e9","d":"2024-03-05",
        "t":"2024-03-05 10:00:00","n":null,"b":true,"e":1e3}]})"));
    // GETJSON counts from 1, so 1 is the first and only row here.
    const JSONOBJECT* o = p.ROOTJSON().VALASOBJECT()->GETJSONVALUE("rows")->VALASARRAY()->GETJSON(1)->VALASOBJECT();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GETLONGINT("id"), 7);
    // The amount has 17 significant digits, more than a double reliably keeps, so it is compared
    // as text, exactly as it was sent.
    EXPECT_EQ(o->GETNUMBERTEXT("nilai"), "1234567890123.4567");
    EXPECT_EQ(o->GETSTRING("s"), "a\"b\xC3\xA9");
    EXPECT_EQ(o->GETDATE("d"), Date::fromYmd(2024, 3, 5));
    // A value with a time part still reads as a date; the 10:00:00 is dropped.
    EXPECT_EQ(o->GETDATE("t"), Date::fromYmd(2024, 3, 5));
    EXPECT_FALSE(o->GETNUMBERTEXT("e"));  // no exponent amounts
    EXPECT_EQ(o->GETSTRING("missing"), "");
    // A value with a fraction gives no result as a whole number, instead of being cut to
    // 1234567890123.
    EXPECT_FALSE(o->GETLONGINT("nilai"));
    // In turn: empty text, an unclosed object, a missing value, a trailing comma, text after the
    // end, a raw control character in a string, and a malformed number.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{\"a\":1} x", "\"\x01\"", "[01x]"}) {
        EXPECT_FALSE(p.LOADFROMSTRING(bad)) << bad;
        EXPECT_FALSE(p.CERRMSG.empty()) << bad;
    }
    EXPECT_FALSE(p.LOADFROMSTRING(std::string(100, '[') + std::string(100, ']')));  // too deep
    EXPECT_FALSE(p.LOADFROMSTRING("error: no session"));
    // A reply that is not JSON at all comes back as the error message itself, so the server's own
    // words reach the user.
    EXPECT_EQ(p.CERRMSG, "error: no session");
}

TEST(WebJournal, NumbersOfInvoicesAndVisits) {
    // Numbers are padded to three digits but never cut to three: 7 gives 007, while 1234 keeps all
    // four.
    EXPECT_EQ(WEBJOURNALINVOICENO(7), "IN007");
    EXPECT_EQ(WEBJOURNALINVOICENO(1234), "IN1234");
    // The first argument is the signer, which picks the prefix: 13 gives OF and 2 gives LL. Signer
    // 7 has no prefix, and the empty result marks that.
    EXPECT_EQ(WEBJOURNALVISITNO(13, 42), "OF042");
    EXPECT_EQ(WEBJOURNALVISITNO(2, 5), "LL005");
    EXPECT_EQ(WEBJOURNALVISITNO(7, 5), "");
    EXPECT_EQ(WEBJOURNALREPLYTEXT(std::string(800, 'x')).size(), 500u);
}

// Builds one invoice row as JSON text. The amounts are passed as text and placed without quotes,
// so they arrive as JSON numbers. Names and remarks are inserted unescaped and must not contain
// quotes or backslashes. The default date lies in March 2024, the month that openMarch makes
// active.
std::string invoice(int id, int group, const char* nama, const char* ket, const char* nilai, const char* training = "0",
                    const char* deposit = "0", const char* pph = "0", const char* date = "2024-03-05") {
    return std::string("{\"id\":") + std::to_string(id) + ",\"kelompok\":" + std::to_string(group) + ",\"tanggal\":\"" +
           date + "\",\"nama\":\"" + nama + "\",\"keterangan\":\"" + ket + "\",\"nilai\":" + nilai +
           ",\"training\":" + training + ",\"deposit\":" + deposit + ",\"pph23\":" + pph + "}";
}

// Each case feeds one row through WEBJOURNALREAD and compares the note and every line in order. In
// every case the debits equal the credits: for invoice 10, 100 + 20 + 880 = 1000.
TEST(WebJournal, InvoiceRulesByGroup) {
    WEBJOURNALSETTINGS s;
    // The position in this list matters. In group 8 BETA is booked whole to account 8, while GAMMA
    // and DELTA go to account 13 with sub ledgers 1 and 2, less 2 percent in whole units on
    // account 14. For 1001 that is 20.02, rounded to 20, leaving 981.
    s.customers = {"ALFA", "BETA", "GAMMA", "DELTA"};
    // Matched as a part of the name without regard to case, so "Budi Santoso" in group 1 fits.
    s.person = "BUDI";
    // One expected journal line; a sub of 0 means the line has no sub ledger.
    struct Line {
        bool debit;
        long long account, sub;
        const char* amount;
    };
    struct Case {
        std::string row;
        std::string note;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {invoice(1, 9, "PT X", "ganti key baru", "500"), "Ganti Key: PT X", {{false, 77, 0, "500"}, {true, 8, 0, "500"}}},
        {invoice(2, 9, "PT X", "", "500", "0", "100"), "PT X",
         {{false, 77, 0, "500"}, {true, 86, 0, "100"}, {true, 8, 0, "400"}}},
        {invoice(3, 8, "PT Beta Jaya", "", "300"), "PT Beta Jaya", {{false, 28, 0, "300"}, {true, 8, 0, "300"}}},
        {invoice(4, 8, "CV Gamma", "", "1001"), "CV Gamma",
         {{false, 28, 0, "1001"}, {true, 13, 1, "981"}, {true, 14, 0, "20"}}},
        {invoice(5, 8, "Delta", "", "100"), "Delta", {{false, 28, 0, "100"}, {true, 13, 2, "98"}, {true, 14, 0, "2"}}},
        {invoice(6, 1, "Budi Santoso", "", "700", "200"), "Budi Santoso",
         {{false, 69, 0, "500"}, {false, 70, 0, "200"}, {true, 94, 0, "700"}}},
        {invoice(7, 0, "PT X", "GANTI hardware", "50"), "PT X", {{false, 77, 0, "50"}, {true, 8, 0, "50"}}},
        {invoice(8, 0, "PT X", "", "1000"), "PT X", {{false, 26, 0, "1000"}, {true, 8, 0, "1000"}}},
        {invoice(9, 0, "PT X", "", "1000", "300"), "PT X",
         {{false, 26, 0, "700"}, {false, 27, 0, "300"}, {true, 8, 0, "1000"}}},
        {invoice(10, 0, "PT X", "", "1000", "0", "100", "20"), "PT X",
         {{false, 26, 0, "1000"}, {true, 86, 0, "100"}, {true, 14, 0, "20"}, {true, 8, 0, "880"}}},
    };
    for (const Case& c : cases) {
        // The flag true reads the row as an invoice; the visit rows further down are read with
        // false.
        const WEBJOURNALREPLY r = WEBJOURNALREAD("{\"rows\":[" + c.row + "]}", true, s, 0);
        // This must stop the test on failure, since the next line takes the first journal. The
        // line count below is asserted for the same reason.
        ASSERT_EQ(r.journals.size(), 1u) << c.row;
        const IMPORTJOURNAL& j = r.journals[0];
        EXPECT_EQ(j.catatan, c.note) << c.row;
        ASSERT_EQ(j.lines.size(), c.lines.size()) << c.row;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(j.lines[i].debet, c.lines[i].debit) << c.row << " line " << i;
            EXPECT_EQ(j.lines[i].perkirId, c.lines[i].account) << c.row << " line " << i;
            EXPECT_EQ(j.lines[i].subledId, c.lines[i].sub) << c.row << " line " << i;
            EXPECT_EQ(j.lines[i].nilai3, *rt::Decimal::parse(c.lines[i].amount)) << c.row << " line " << i;
        }
    }
    // Another customer of group 8, another group, a visit signer outside the table: left
    // out and listed.
    const WEBJOURNALREPLY none = WEBJOURNALREAD(
        "{\"rows\":[" + invoice(11, 8, "Other", "", "5") + "," + invoice(12, 4, "X", "", "5") + "]}", true, s, 0);
    EXPECT_TRUE(none.journals.empty());
    // Row 11 is in group 8 but names none of the four customers, and row 12 has a group without a
    // rule. Both must be listed, not silently lost.
    EXPECT_EQ(none.skipped.size(), 2u);
    const WEBJOURNALREPLY visits = WEBJOURNALREAD(
        R"({"rows":[{"id":1,"ttd":13,"nomor":42,"tanggal":"2024-03-09","nama":"Kunjungan","nilai":250},
                    {"id":2,"ttd":99,"nomor":1,"tanggal":"2024-03-09","nama":"x","nilai":1}]})",
        false, s, 0);
    ASSERT_EQ(visits.journals.size(), 1u);
    EXPECT_EQ(visits.journals[0].no, "OF042");
    EXPECT_EQ(visits.journals[0].lines[1].perkirId, 97);
    // Signer 99 has no prefix, so that visit gets no number and is left out, while the other row
    // of the same reply is still read.
    EXPECT_EQ(visits.skipped.size(), 1u);
    // Empty fragments match nobody.
    const WEBJOURNALREPLY empty = WEBJOURNALREAD("{\"rows\":[" + invoice(13, 8, "Alfa", "", "5") + "]}", true, {}, 0);
    // The default settings hold no names. If an empty name counted as part of every name, "Alfa"
    // would match and be booked.
    EXPECT_TRUE(empty.journals.empty());
}

class WebImportTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        // Rights and allowed accounts are set through free functions, not fixture members, so they
        // are set again for each test after the base set-up.
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
    }
    // Opens the books and makes March 2024 the active period. The context is taken only after the
    // period and the user are set, then pointed at the journal header and line tables.
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        useractive_set(1);
        ctx = IMPORTCONTEXT::CURRENT();
        ctx.headerAlias = "G_JURNAL";
        ctx.linesAlias = "G_JURNEX";
    }
    // Makes the accounts of the rules usable detail accounts in the base currency, with
    // sub ledgers 1 and 2 under account 13.
    void prepareBooks() {
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        // Sets are used so that an account named by several rules is counted once. Entries with
        // subledgerOf are sub ledgers, not rows of the chart, and are passed over.
        std::set<long long> needed, present;
        for (const WEBJOURNALACCOUNT& a : WEBJOURNALACCOUNTS())
            if (!a.subledgerOf) needed.insert(a.id);
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            // The ID is read as a double and rounded before comparing. A deleted row does not
            // count as present.
            if (!p.deleted()) present.insert(std::llround(p.getNumber(p.fieldPos("ID"))));
        }
        // An ID the chart lacks goes to a row from the chart's end that the rules do not use.
        std::vector<long long> missing;
        for (long long id : needed)
            if (!present.count(id)) missing.push_back(id);
        // Walks back from the last row and stops once nothing is missing. The test r >= 1 ends the
        // loop before the unsigned counter could wrap below zero.
        for (uint32_t r = p.lastRec(); r >= 1 && !missing.empty(); --r) {
            p.goTo(r);
            const long long id = std::llround(p.getNumber(p.fieldPos("ID")));
            // A row that already carries a needed ID is kept; renumbering it would supply one
            // account by losing another.
            if (p.deleted() || needed.count(id)) continue;
            ASSERT_TRUE(p.lockRecord(r));
            p.fieldPut("ID", FieldValue(double(missing.back())));
            missing.pop_back();
            p.commit();
            p.unlockRecord(r);
        }
        // A separate pass after the renumbering, so that rows which have just received a needed ID
        // are set up too.
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            const long long id = std::llround(p.getNumber(p.fieldPos("ID")));
            if (p.deleted() || !needed.count(id)) continue;
            ASSERT_TRUE(p.lockRecord(r));
            p.fieldPut("HEADER", FieldValue(false));
            p.fieldPut("MAUANG_ID", FieldValue(1.0));
            // Only account 13 takes sub ledgers, matching the lines that the rules book for GAMMA
            // and DELTA.
            p.fieldPut("SUBLED", FieldValue(id == 13));
            p.commit();
            p.unlockRecord(r);
        }
        WorkArea& s = *WorkAreas::global().find("G_SUBLED");
        for (int id : {1, 2}) {
            s.append();
            s.fieldPut("ID", FieldValue(double(id)));
            s.fieldPut("PERKIR_ID", FieldValue(13.0));
            s.fieldPut("KODE", FieldValue(std::string(id == 1 ? "S01" : "S02")));
            s.fieldPut("NAMA", FieldValue(std::string("Pelanggan")));
            // The field is filled only where the table has it; a position of 0 or less means it is
            // absent.
            if (s.fieldPos("DBF_VLD") > 0) s.fieldPut("DBF_VLD", FieldValue(std::string("KVOK")));
            s.commit();
            s.unlockAll();
        }
    }
    IMPORTCONTEXT ctx;
};

// Every reply goes out with status 200, even the "ERROR:" ones, so the import has to recognise a
// failure from the body.
std::string reply(const std::string& body) { return testhttp::page("200 OK", body); }

TEST_F(WebImportTest, ARunWritesTheNewEntriesOnceAndRefusesBadRepliesAndAddresses) {
    openMarch();
    prepareBooks();
    ASSERT_EQ(WEBJOURNALACCOUNTCHECK(), "");
    testhttp::LoopServer server("");
    // The invoice page is recognised by its path; any other request gets the visit list.
    server.respond([](const std::string& req) {
        if (req.find("/invoicelist2nolk.php") != std::string::npos)
            return reply("{\"rows\":[" + invoice(7, 0, "PT X", "", "1000", "300") + "," +
                         invoice(8, 0, "PT Y", "", "10", "0", "0", "0", "2024-04-01") + "]}");
        return reply(R"({"rows":[{"id":1,"ttd":13,"nomor":42,"tanggal":"2024-03-09","nama":"Kunjungan","nilai":250}]})");
    });
    WEBJOURNALSETTINGS s;
    s.server = server.base() + "/nolk";
    const WEBJOURNALRUN first = WEBJOURNALFETCHANDWRITE(nullptr, s, ctx);
    // The message after << is evaluated only when the check fails, so errors[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(first.errors.empty()) << first.errors[0];
    EXPECT_EQ(first.written, 2);
    ASSERT_EQ(first.skipped.size(), 1u);  // the April invoice
    // rfind with position 0 tests whether the text starts with IN008.
    EXPECT_EQ(first.skipped[0].rfind("IN008", 0), 0u);
    ASSERT_EQ(headersNumbered("IN007").size(), 1u);
    const JOURNALHEADERROW h = headersNumbered("IN007")[0];
    // Three lines because of the training part: 700 on account 26, 300 on 27 and 1000 on 8.
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", h.id).size(), 3u);
    EXPECT_EQ(headersNumbered("OF042").size(), 1u);
    // The form went to the folder's pages with the year and the period.
    const auto requests = server.requests();
    // One request for each list, invoices first. The copy is taken before the second run, which
    // would add its own requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("POST /nolk/invoicelist2nolk.php ", 0), 0u);
    // The period is sent as year and month in one number, 2024 and 3 giving 202403; the blank line
    // separates the form field's header from its value.
    EXPECT_NE(requests[0].find("name=\"cariaktif\"\r\n\r\n202403\r\n"), std::string::npos);
    // A second run imports nothing.
    const WEBJOURNALRUN second = WEBJOURNALFETCHANDWRITE(nullptr, s, ctx);
    EXPECT_EQ(second.written, 0);
    // IN007 and OF042 are found by number. The April invoice is not counted here, as it was never
    // written.
    EXPECT_EQ(second.existing, 2);

    // Malformed and "ERROR:" replies: each list's error, capped.
    testhttp::LoopServer bad("");
    bad.respond([](const std::string& req) {
        // The array and object are never closed, so the parser refuses the text in spite of its
        // valid start.
        if (req.find("/invoicelist2nolk.php") != std::string::npos) return reply("{\"rows\":[" + std::string(900, ' '));
        return reply("ERROR: " + std::string(900, 'e'));
    });
    s.server = bad.base();
    const WEBJOURNALRUN broken = WEBJOURNALFETCHANDWRITE(nullptr, s, ctx);
    // A failed invoice list does not stop the visit list from being fetched; each adds its own
    // error.
    ASSERT_EQ(broken.errors.size(), 2u);
    // At most 500 characters of the reply, plus up to 40 for the words around it.
    EXPECT_LE(broken.errors[1].size(), 500u + 40u);
    EXPECT_NE(broken.errors[1].find("ERROR: eee"), std::string::npos);

    // A plain address of another host is refused before anything is sent.
    EXPECT_EQ(CHTTP::URL("http://example.com/nolk", "/invoicelist2nolk.php"), "");
}

TEST_F(WebImportTest, AnAccountOfTheRulesThatIsNoDetailAccountRefusesTheRun) {
    openMarch();
    prepareBooks();
    WorkArea& p = *WorkAreas::global().find("G_PERKIR");
    for (uint32_t r = 1; r <= p.lastRec(); ++r) {
        p.goTo(r);
        if (std::llround(p.getNumber(p.fieldPos("ID"))) != 97) continue;
        ASSERT_TRUE(p.lockRecord(r));
        // Undoes for one account what prepareBooks set. Account 97 is the one used by the second
        // line of a visit journal.
        p.fieldPut("HEADER", FieldValue(true));
        p.commit();
        p.unlockRecord(r);
    }
    const std::string problems = WEBJOURNALACCOUNTCHECK();
    EXPECT_NE(problems.find("ID 97"), std::string::npos) << problems;
}

// An invoice whose number outgrows the number field ("IN" and nine digits) is skipped
// and named, even when its number cut to the field is a stored journal's; nothing of
// it is written.
TEST_F(WebImportTest, AnEntryWhoseNumberIsLongerThanTheFieldIsSkippedAndNamed) {
    openMarch();
    prepareBooks();
    // Ten characters, exactly what IN123456789 becomes when its last digit is cut off.
    JOURNALDRAFT d = draft("IN12345678", 9);
    d.divisi = 0;
    ASSERT_EQ(save(d, two()), JOURNALSAVERESULT::SAVED);
    // The record count includes deleted rows, so a header that was written and then removed would
    // still show in the comparison at the end.
    const uint32_t headers = WorkAreas::global().find("G_JURNAL")->lastRec();
    testhttp::LoopServer server("");
    server.respond([](const std::string& req) {
        if (req.find("/invoicelist2nolk.php") != std::string::npos)
            return reply("{\"rows\":[" + invoice(123456789, 0, "PT Z", "", "500") + "]}");
        // An empty list is a valid reply and gives no error, so the result below depends on the
        // one invoice alone.
        return reply("{\"rows\":[]}");
    });
    WEBJOURNALSETTINGS s;
    s.server = server.base();
    const WEBJOURNALRUN run = WEBJOURNALFETCHANDWRITE(nullptr, s, ctx);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.written, 0);
    // A count of 1 here would mean that the cut number had been taken for the stored IN12345678.
    EXPECT_EQ(run.existing, 0);
    ASSERT_EQ(run.skipped.size(), 1u);
    EXPECT_EQ(run.skipped[0], "IN123456789: No jurnal kosong atau terlalu panjang");
    EXPECT_EQ(WorkAreas::global().find("G_JURNAL")->lastRec(), headers);
    EXPECT_EQ(headersNumbered("IN12345678").size(), 1u);
}

}  // namespace
