#pragma once

// A company folder with one year folder holding a complete demo data set, copied for
// each test from one made per test binary; registry, program and user folders in the
// test's temporary folder; a message-box recorder.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "../../db/schema/scrambler_double.h"
#include "common/child_workstation.h"
#include "app/datafolder.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/settings/dbkontro.h"
#include "db/seed/dbnew.h"
#include "db/access/tablesets.h"
#include "platform/settings/registry.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/kvreg.h"
#include "util/presence.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/workstation.h"

// Another copy of the program in a process of its own (forked before the test starts
// any thread): runs `work`, reports its answer through a pipe, then waits until told
// to end (holding what it took); killed when it does not end in time.
class OtherCopy {
public:
    explicit OtherCopy(const std::function<bool()>& work) {
        child_.start([work](childws::ChildLink& link) {
            link.say(work() ? 'y' : 'n');
            link.hear();
            return 0;
        });
        answer_ = child_.hear() == 'y';
    }
    bool answer() const { return answer_; }
    void end() { child_.end(); }

private:
    childws::ChildWorkstation child_;
    bool answer_ = false;
};

class DataSetTest : public ::testing::Test {
protected:
    static QTemporaryDir* templ;

    static void SetUpTestSuite() {
        templ = new QTemporaryDir;
        winreg::set_store_file(templ->filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        ScramblerDouble s;
        s.install();
        QDir().mkpath(templ->filePath("data"));
        ASSERT_TRUE(CREATEDEMODATASET(windows_path(templ->filePath("data").toStdString()) + "\\"));
        WorkAreas::global().closeAll();
        registry_objects_destroy();
        winreg::set_store_file("");
    }
    static void TearDownTestSuite() {
        delete templ;
        templ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        winreg::set_store_file(dir.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        scrambler.install();
        QDir().mkpath(dir.filePath("prog"));
        kv::set_program_folder_native(dir.filePath("prog").toStdString());
        kv::set_user_folders(dir.filePath("user").toStdString(), dir.filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir.path().toStdString()) + "\\KVDATA");
        company = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Maju\\";
        data = company + "2024\\";
        ASSERT_TRUE(copyTables(nativeData()));
        ASSERT_TRUE(CREATEMARKDATAFOLDER(nullptr, company));
        DIR_CURRENT_SET(data);
        DBUPGRADEWAITS() = {2000, 300, 20};
    }
    void TearDown() override {
        closeDataSet();
        dbkontro_install(nullptr);
        DIR_CURRENT_SET("");
        folders_reset_for_tests();
        kv::set_program_folder_native("");
        kv::set_user_folders("", "");
        registry_objects_destroy();
        winreg::set_store_file("");
        DBUPGRADEWAITS() = {};
        LANGUAGESET(1);
        // Nobody logged in, as in a fresh process: a test that logged a user in would
        // otherwise leave the next test's workstations opening the data set as that
        // user, and a second workstation (a forked process) is refused that user's
        // presence lock.
        useractive_set(0);
    }

    // Leaves the data set the way a program that ends does, so that a forked
    // workstation opens its own files.
    void closeDataSet() {
        WorkAreas::global().closeAll();
        CLOSECHECKHANDLE();
        DBFOLDERHOLD::global().RELEASE();
        DBFOLDERHOLD::global().TURNRELEASE();
        // A program that ends leaves a presence whose process is gone; this one lives
        // on, so it takes its presence away (a copy of the folder must not carry it).
        presence::leave();
    }

    std::string nativeData() const { return dir.filePath("KVDATA/PT Maju/2024").toStdString(); }
    std::string nativeDb(const std::string& name = "") const {
        return nativeData() + "/DU2DB" + (name.empty() ? "" : "/" + name);
    }
    // Copies the template's tables into a data folder (native) of its own.
    static bool copyTables(const std::string& nativeFolder) {
        QDir().mkpath(QString::fromStdString(nativeFolder + "/DU2DB"));
        QDir src(templ->filePath("data/DU2DB"));
        for (const QString& f : src.entryList(QDir::Files)) {
            const QString target = QString::fromStdString(nativeFolder + "/DU2DB/") + f;
            QFile::remove(target);
            if (!QFile::copy(src.filePath(f), target)) return false;
        }
        return true;
    }
    // A child process holding the data folder's use marker in the mode.
    std::unique_ptr<OtherCopy> otherHolds(ShareLock::Mode mode) {
        const std::string marker = nativeData() + "/CopyQrn.rgt";
        if (::access(marker.c_str(), F_OK) != 0) {
            const int fd = ::open(marker.c_str(), O_CREAT | O_WRONLY, 0666);
            ::close(fd);
        }
        return std::make_unique<OtherCopy>([marker, mode] {
            static ShareLock lock;
            return lock.acquire(marker, mode);
        });
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> v;
        for (const auto& b : rec.boxes) v.push_back(b.text);
        return v;
    }

    QTemporaryDir dir;
    std::string company, data;
    ScramblerDouble scrambler;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
};

inline QTemporaryDir* DataSetTest::templ = nullptr;
