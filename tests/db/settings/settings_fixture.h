#pragma once

// A data set's tables folder in a temporary folder, with tables made from their
// definitions (and their index tags), rows written by the test, the folder set as the
// program's tables folder and the work areas, settings object and message boxes put
// back after each test.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/settings/dbkontro.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/opening_balance.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/system.h"

using Row = std::map<std::string, FieldValue>;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        rt::apply_shell_defaults();
        useFolder(dir_.path().toStdString());
        LANGUAGESET(1);
        WorkAreas::global().setDeletedHidden(true);
    }
    void TearDown() override {
        WorkAreas::global().closeAll();
        WorkAreas::global().setDeletedHidden(false);
        dbkontro_install(nullptr);
        perkir_protect_reset();
        USERRIGHTSSET("");
        globals_reset_for_tests();
        program_end_reset_for_tests();
    }

    std::string folder() const { return folder_; }
    // Makes another folder the tables folder (closing every work area).
    void useFolder(const std::string& native) {
        WorkAreas::global().closeAll();
        folder_ = native;
        DIR_DB_SET(windows_path(folder_));
    }

    // Creates the table of a definition with its index tags and opens it under its
    // alias in the program's work areas.
    WorkArea& table(const INITDBTABLE& def) {
        EXPECT_TRUE(INITDBCREATE(nullptr, folder() + "/", def));
        const std::string path = folder() + "/" + def.FILENAME();
        if (auto orders = DBINDEX(0).ORDERSOF(def.TABLEALIAS())) {
            std::vector<CdxOrderSpec> orderDefs;
            for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
            WorkAreas own;
            WorkArea& wa = own.open(path, "BUILD", {OpenMode::Exclusive, false});
            CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), orderDefs);
        }
        WorkArea* wa = kvset::open(path, def.TABLEALIAS(), true, false);
        EXPECT_NE(wa, nullptr);
        return *wa;
    }

    // Appends a row (fields by name) and writes it.
    static void add(WorkArea& wa, const Row& row) {
        wa.append();
        for (const auto& [name, value] : row) wa.fieldPut(name, value);
        wa.commit();
    }

    // Installs a settings object with every field empty and the given active period.
    DBKONTRO& settings(uint16_t month = 3, uint16_t year = 2024, uint16_t startMonth = 1) {
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = month;
        k->WAKTIFTAHUN = year;
        k->WSTARTBULAN = startMonth;
        k->BUILDGROUPS("1122324251618291", std::string(240, ' '), std::string(240, ' '));
        k->ALISTDIVISI = {{"PT Contoh", 0}};
        dbkontro_install(std::move(k));
        return DBKONTROGET();
    }

    QTemporaryDir dir_;
    std::string folder_;
    kv::MsgBoxRecorder boxes_;
    kv::MsgBoxRecorder::Scope useBoxes_{boxes_};
    rt::SettingsScope runtime_;
};
