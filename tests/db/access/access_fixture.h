#pragma once

// Shared set-up of the access-layer tests: a temporary tables folder in the
// system's path form, small tables made on the spot, the message-box recorder,
// no pauses in retry loops, and every work area closed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/access/dbcommon.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/system.h"

class AccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvaccess-XXXXXX").string();
        native_ = ::mkdtemp(tmpl.data());
        folder_ = windows_path(native_) + "\\";
        kv::set_program_folder_native(native_);
        kv::set_program_folder_writable_override(1);
        globals_reset_for_tests();
        program_end_reset_for_tests();
        DIR_CURRENT_SET(folder_);
        DIR_DB_SET(folder_.substr(0, folder_.size() - 1));
        dbaccess::set_retry_pause([](uint32_t) {});
        WorkAreas::global().closeAll();
        WorkAreas::global().setDeletedHidden(true);
        WorkAreas::global().setExclusive(false);
        settings_ = std::make_unique<rt::SettingsScope>();
        rt::apply_shell_defaults();
    }
    void TearDown() override {
        try {
            WorkAreas::global().closeAll();
        } catch (...) {
        }
        dbaccess::set_retry_pause({});
        dbaccess::set_commit_fault({});
        dbaccess::set_unlock_fault({});
        dbaccess::set_delete_fault({});
        program_end_reset_for_tests();
        globals_reset_for_tests();
        settings_.reset();
        kv::set_program_folder_native("");
        kv::set_program_folder_writable_override(-1);
        std::error_code ec;
        std::filesystem::remove_all(native_, ec);
    }

    // Creates a table in the folder ("G_KARINF.DU2").
    void create(const std::string& file, const std::vector<FieldSpec>& fields) {
        DbfTable::create(native_ + "/" + file, fields);
    }
    std::string nativeFile(const std::string& file) const { return native_ + "/" + file; }

    std::string native_;
    std::string folder_;  // "Z:\tmp\kvaccess-xxx\"
    kv::MsgBoxRecorder boxes_;
    kv::MsgBoxRecorder::Scope useBoxes_{boxes_};
    std::unique_ptr<rt::SettingsScope> settings_;
};

// A row table with the audit block as the data tables have it.
inline std::vector<FieldSpec> audited(std::vector<FieldSpec> fields) {
    const std::vector<FieldSpec> audit = {
        {"INPUT_OLEH", 'N', 3, 0}, {"TGL_INPUT", 'D', 8, 0}, {"JAM_INPUT", 'C', 8, 0},
        {"UBAH_OLEH", 'N', 3, 0},  {"TGL_UBAH", 'D', 8, 0},  {"JAM_UBAH", 'C', 8, 0},
        {"HAPUS_OLEH", 'N', 3, 0}, {"TGL_HAPUS", 'D', 8, 0}, {"JAM_HAPUS", 'C', 8, 0},
        {"KUNCI_OLEH", 'N', 3, 0}, {"TGL_KUNCI", 'D', 8, 0}, {"JAM_KUNCI", 'C', 8, 0}};
    fields.insert(fields.end(), audit.begin(), audit.end());
    return fields;
}

#include "platform/tables/cdx_index.h"

// Writes the production index of a table file with the given tags.
inline void make_index(const std::string& nativeTable, const std::vector<CdxOrderSpec>& tags) {
    auto t = DbfTable::open(nativeTable, {OpenMode::Exclusive, false});
    CdxIndex::createFile(*t, CdxIndex::structuralPath(nativeTable), tags);
}
