// The Help menu's online commands: the update reply, requests against a local server,
// addresses that are not set up, the browser's schemes, and the About, version-check,
// online-information and bug-report windows in both languages.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>

#include "app/onlinewindows.h"
#include "shell/shellhandlers.h"
#include "common/loop_server.h"
#include "shell_fixture.h"
#include "util/calendar.h"
#include "util/kvreg.h"

using testhttp::LoopServer;
using testhttp::page;

namespace {

class OnlineTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell_handlers_register();
        online_commands_register();
    }
    void TearDown() override {
        onlinefetch_for_tests({});
        onlinebrowser_for_tests({});
        ShellTest::TearDown();
    }
    static void shot(WINDOW& w, const std::string& name) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        dir.mkpath(QStringLiteral("."));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromStdString(name + ".png")), "PNG"));
    }
};

TEST(UpdateReply, KeysAreReadWhereverTheyStand) {
    struct Case {
        const char* text;
        bool success;
        const char* version;
        const char* date;  // yyyymmdd, "" empty
    } cases[] = {
        {"NOLKVER=342\nNOLKDATE=20240401\n", true, "342", "20240401"},
        {"NOLKDATE=20240401\nNOLKVER=342\n", true, "342", "20240401"},
        {"<html>\nx=1\nNOLKVER=342 beta\nother\nNOLKDATE=20240401\n</html>", true, "342 beta", "20240401"},
        // The last line needs no line feed; the first occurrence counts.
        {"NOLKVER=342\nNOLKDATE=20240401", true, "342", "20240401"},
        {"NOLKVER=342\nNOLKDATE=20240401\nNOLKVER=999\n", true, "342", "20240401"},
        // A carriage return stays in the version text; the date is still read.
        {"NOLKVER=342\r\nNOLKDATE=20240401\r\n", true, "342\r", "20240401"},
        // Lower-case keys, a missing key or a date that is no date: not a reply.
        {"nolkver=342\nnolkdate=20240401\n", false, "", ""},
        {"NOLKVER=342\n", false, "342", ""},
        {"NOLKDATE=20240401\n", false, "", "20240401"},
        {"NOLKVER=342\nNOLKDATE=2024041\n", false, "342", ""},
        {"NOLKVER=342\nNOLKDATE=20241301\n", false, "342", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KVUPDATEINFO i = KVUPDATEINFOPARSE(c.text);
        EXPECT_EQ(i.LSUCCESS, c.success);
        EXPECT_EQ(i.CNOLKVERSI, c.version);
        EXPECT_EQ(i.DNOLKDATE.dtos(), std::string(c.date).empty() ? Date().dtos() : c.date);
    }
}

TEST_F(OnlineTest, UpdateInfoAgainstALocalServer) {
    KVREGWRITEDWORD("Online", "TimeoutMs", 400);
    {
        LoopServer server(page("200 OK", "NOLKVER=350\nNOLKDATE=20250101\n"));
        ONLINEADDRESSSET(ONLINEADDRESS::UPDATEINFO, server.base() + "/latestgl.php");
        const KVUPDATEINFO i = GETUPDATEINFO(nullptr);
        EXPECT_TRUE(i.LSUCCESS);
        EXPECT_EQ(i.CNOLKVERSI, "350");
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].rfind("GET /latestgl.php HTTP/1.0\r\n", 0), 0u) << server.requests()[0];
    }
    {
        // An error page holding the keys is no reply.
        LoopServer server(page("404 Not Found", "NOLKVER=350\nNOLKDATE=20250101\n"));
        ONLINEADDRESSSET(ONLINEADDRESS::UPDATEINFO, server.base() + "/latestgl.php");
        EXPECT_FALSE(GETUPDATEINFO(nullptr).LSUCCESS);
    }
    {
        // A server that never answers ends with the time limit.
        LoopServer silent("", true);
        ONLINEADDRESSSET(ONLINEADDRESS::UPDATEINFO, silent.base() + "/latestgl.php");
        const ONLINEREPLY r = ONLINEFETCH(nullptr, silent.base() + "/latestgl.php");
        EXPECT_TRUE(r.configured);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(GETUPDATEINFO(nullptr).LSUCCESS);
    }
}

TEST_F(OnlineTest, TheWaitBoxCancelsARequest) {
    KVREGWRITEDWORD("Online", "TimeoutMs", 20000);
    LoopServer silent("", true);
    ONLINEREPLY r;
    run_modal([&] { r = ONLINEFETCH(nullptr, silent.base() + "/status"); },
              [] {
                  QWidget* m = QApplication::activeModalWidget();
                  auto* box = m ? dynamic_cast<WINTUNGGUONLINE*>(WINDOW::from_widget(m)) : nullptr;
                  ASSERT_NE(box, nullptr);
                  shot(*box, "tungguonline");
                  box->OCCBATAL->CLICK();
              });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
}

TEST_F(OnlineTest, NothingConfiguredMakesNoRequestAndSaysSo) {
    int fetches = 0, opened = 0;
    onlinefetch_for_tests([&](const std::string&) {
        ++fetches;
        return ONLINEREPLY{};
    });
    onlinebrowser_for_tests([&](const std::string&) { return ++opened, true; });
    STARTSHELLWINDOW& s = open_shell();
    for (const char* cmd : {"HELP_CHECKUPDATE", "HELP_BUGSREPORT", "HELP_DOWNLOADUPDATE", "HELP_WEBSITE",
                            "HELP_DOWNLOADTEAMVIEWER"}) {
        SCOPED_TRACE(cmd);
        rec.clear();
        s.RUNCOMMAND(cmd, cmd);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, online_text_not_set_up());
    }
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(opened, 0);
    // Without an update address the version check asks nothing and says so.
    const KVUPDATEINFO i = GETUPDATEINFO(nullptr);
    EXPECT_FALSE(i.LCONFIGURED);
    EXPECT_EQ(fetches, 0);
}

TEST_F(OnlineTest, OnlyA2xxProbeOpensTheWindow) {
    ONLINEADDRESSSET(ONLINEADDRESS::LIVESTATUS, "https://support.example/status");
    std::vector<std::string> asked;
    long status = 404;
    onlinefetch_for_tests([&](const std::string& url) {
        asked.push_back(url);
        ONLINEREPLY r;
        r.configured = true;
        r.status = status;
        r.body = "online";
        return r;
    });
    STARTSHELLWINDOW& s = open_shell();
    s.RUNCOMMAND("HELP_BUGSREPORT", "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Sorry, you computer does not have Internet Connection !");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "https://support.example/status?id=01");
    rec.clear();
    status = 200;
    bool shown = false;
    run_modal([&] { s.RUNCOMMAND("HELP_BUGSREPORT", ""); },
              [&] {
                  QWidget* m = QApplication::activeModalWidget();
                  auto* w = m ? dynamic_cast<WINBUGSREPORT*>(WINDOW::from_widget(m)) : nullptr;
                  ASSERT_NE(w, nullptr);
                  shown = true;
                  shot(*w, "bugsreport");
                  w->ENDDIALOG(0);
              });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(OnlineTest, OnlyWebAddressesGoToTheBrowser) {
    std::vector<std::string> opened;
    onlinebrowser_for_tests([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x", "example.com",
                            "https://"}) {
        rec.clear();
        EXPECT_FALSE(ONLINEOPENPAGE(nullptr, bad)) << bad;
        ASSERT_EQ(rec.boxes.size(), 1u) << bad;
    }
    EXPECT_TRUE(opened.empty());
    ONLINEADDRESSSET(ONLINEADDRESS::DOWNLOAD, "https://example.com/download");
    STARTSHELLWINDOW& s = open_shell();
    rec.clear();
    s.RUNCOMMAND("HELP_DOWNLOADUPDATE", "");
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/download"}));
}

TEST_F(OnlineTest, VersionCheckComparesTheDatesOnly) {
    const Date built = BUILDDATEGET();
    ASSERT_EQ(built.dtos(), "20240307");
    struct Case {
        KVUPDATEINFO info;
        bool download;
        const char* message;
    };
    KVUPDATEINFO same = KVUPDATEINFOPARSE("NOLKVER=999\nNOLKDATE=20240307\n");
    KVUPDATEINFO later = KVUPDATEINFOPARSE("NOLKVER=341\nNOLKDATE=20240308\n");
    KVUPDATEINFO failed;
    KVUPDATEINFO unset;
    unset.LCONFIGURED = false;
    const Case cases[] = {
        {same, false, "YOU ALREADY HAVE THE LATEST VERSION..."},
        {later, true, "THE LATEST VERSION ALREADY AVAILABLE..."},
        {failed, false, "... FAILED CONNECT TO INTERNET ..."},
        {unset, false, "THE UPDATE SERVICE IS NOT SET UP..."},
    };
    auto w = make_window<WINCHECKUPDATE>(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        w->APPLY(c.info);
        EXPECT_EQ(w->ODCPESAN->CAPTION(), c.message);
        EXPECT_EQ(w->OCCDOWNLOAD->ISENABLE(), c.download);
    }
    EXPECT_EQ(w->ODCVERSIANDA->CAPTION(), "341   Build " + RETDATESTRING(built, 12));
    w->APPLY(later);
    EXPECT_EQ(w->ODCVERSIINTERNET->CAPTION(), "341   Build " + RETDATESTRING(later.DNOLKDATE, 12));
}

TEST_F(OnlineTest, WindowsInBothLanguages) {
    KVREGWRITESTRING("About", "Copyright", "Copyright (c) PT Contoh");
    KVREGWRITESTRING("About", "Website", "https://contoh.example");
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        const std::string suffix = language == 2 ? "_en" : "_id";
        {
            auto about = make_window<WINHELPABOUTKV>(nullptr);
            run_modal([&] { about->SHOW(); },
                      [&] {
                          EXPECT_EQ(about->CAPTION(), "NOLK");
                          EXPECT_EQ(about->INFOVERSI->CAPTION(), "NOLK, Release: " + APPRELEASEGET());
                          EXPECT_EQ(about->COPYRIGHT->CAPTION(), "Copyright (c) PT Contoh");
                          EXPECT_EQ(about->WEBSITE->CAPTION(), "https://contoh.example");
                          shot(*about, "helpabout" + suffix);
                          about->ENDDIALOG(1);
                      });
        }
        {
            // No update address: the dialog opens with the not-set-up texts.
            auto check = make_window<WINCHECKUPDATE>(nullptr);
            run_modal([&] { check->SHOW(); },
                      [&] {
                          EXPECT_EQ(check->CAPTION(), language == 2 ? "Check Version Update..." : "Cek Versi Update ...");
                          EXPECT_FALSE(check->OCCDOWNLOAD->ISENABLE());
                          shot(*check, "checkupdate" + suffix);
                          check->ENDDIALOG(0);
                      });
        }
        {
            auto info = make_window<WINCHECKUPDATE2>(nullptr);
            info->SHOW();
            EXPECT_EQ(info->OCCBUGS->CAPTION(),
                      language == 2 ? "Bugs Report / Send Suggestions" : "Lapor Bugs / Beri Masukan");
            shot(*info, "checkupdate2" + suffix);
        }
    }
}

TEST_F(OnlineTest, AboutIsReachableFromTheMenu) {
    STARTSHELLWINDOW& s = open_shell();
    bool shown = false;
    run_modal([&] { s.COMMANDFROMEVENT(30350); },
              [&] {
                  QWidget* m = QApplication::activeModalWidget();
                  auto* w = m ? dynamic_cast<WINHELPABOUTKV*>(WINDOW::from_widget(m)) : nullptr;
                  ASSERT_NE(w, nullptr);
                  shown = true;
                  w->ENDDIALOG(1);
              });
    EXPECT_TRUE(shown);
}

}  // namespace
