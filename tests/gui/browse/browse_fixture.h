/*
 * Gives each window test its own temporary folder, with the program, current and database folders
 * all pointing at it. The work areas and several settings are global to the process, so set-up
 * closes areas that are still open and teardown puts the overrides back before the next test. A
 * test calls make_kode once after SetUp; it writes the table and index, fills the rows and leaves
 * G_KODE open for the window under test.
 */
#pragma once

// Window tests over a small table: the GUI set-up of the window tests plus a
// temporary data folder with the code table G_KODE (ID, KODE, NAMA, TANGGAL, the
// deletion stamp) and its index tags ID, KODE and TANGGAL, open shared.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/paths.h"
#include "window/gui_fixture.h"

struct KodeRow {
    // An empty date, the default, leaves TANGGAL unwritten when make_kode appends the row.
    KodeRow(std::string k, std::string n, Date t = Date()) : kode(std::move(k)), nama(std::move(n)), tanggal(t) {}
    std::string kode;
    std::string nama;
    Date tanggal;
};

class BrowseTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvbrowse-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer of tmpl.
        native_ = ::mkdtemp(tmpl.data());
        folder_ = windows_path(native_) + "\\";
        kv::set_program_folder_native(native_);
        kv::set_program_folder_writable_override(1);
        DIR_CURRENT_SET(folder_);
        // The same folder without its closing backslash.
        DIR_DB_SET(folder_.substr(0, folder_.size() - 1));
        // Replaces the wait between retries with nothing, so a refused lock or open does not slow
        // the test.
        dbaccess::set_retry_pause([](uint32_t) {});
        WorkAreas::global().closeAll();
        WorkAreas::global().setDeletedHidden(true);
        WorkAreas::global().setExclusive(false);
        settings_ = std::make_unique<rt::SettingsScope>();
        rt::apply_shell_defaults();
    }
    void TearDown() override {
        // An exception here must not skip the resets below, or the next test would start with this
        // folder.
        try {
            WorkAreas::global().closeAll();
        } catch (...) {
        }
        dbaccess::set_retry_pause({});
        settings_.reset();
        kv::set_program_folder_native("");
        kv::set_program_folder_writable_override(-1);
        std::error_code ec;
        std::filesystem::remove_all(native_, ec);
        GuiTest::TearDown();
    }

    // Makes G_KODE with the rows (record numbers in the given order) and opens it.
    void make_kode(const std::vector<KodeRow>& rows, bool shared = true) {
        const std::string file = native_ + "/G_KODE.DU2";
        DbfTable::create(file, {{"ID", 'N', 6, 0}, {"KODE", 'C', 8, 0}, {"NAMA", 'C', 20, 0},
                                {"TANGGAL", 'D', 8, 0}, {"TGL_HAPUS", 'D', 8, 0}});
        {
            // The inner block ends the exclusive use of the file before VOOPEN opens it again.
            auto t = DbfTable::open(file, {OpenMode::Exclusive, false});
            CdxIndex::createFile(*t, CdxIndex::structuralPath(file),
                                 {{"ID", "ID", ""}, {"KODE", "UPPER(KODE)", ""}, {"NAMA", "UPPER(NAMA)", ""},
                                  {"TANGGAL", "TANGGAL", ""}});
        }
        ASSERT_TRUE(VOOPEN("G_KODE.DU2", "G_KODE", {}, folder_, false));
        // IDs count from 1 in the order of the rows, so in a fresh table ID equals the record
        // number.
        int id = 1;
        for (const KodeRow& r : rows) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", double(id++));
            VOFIELDPUT("KODE", r.kode);
            VOFIELDPUT("NAMA", r.nama);
            if (!r.tanggal.empty()) VOFIELDPUT("TANGGAL", r.tanggal);
        }
        VOCLOSEAREA("G_KODE");
        ASSERT_TRUE(VOOPEN("G_KODE.DU2", "G_KODE", {}, folder_, shared));
    }

    std::string native_;
    std::string folder_;
    std::unique_ptr<rt::SettingsScope> settings_;
};
