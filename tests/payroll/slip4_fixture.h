#pragma once

// A tables folder with the final-tax slip table G_POTP04 (and its index tags), the
// active period March 2024, the settings object with its seeded slip rates, and
// helpers to add slips and to read a stored slip back.

#include "kv_test_paths.h"
#include "db/settings/settings_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <memory>

#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/grid/bdbserver.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/window.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/registry.h"

class Slip4Test : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        dbaccess::set_retry_pause([](uint32_t) {});
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        settings(3, 2024);
        table(INITDB_TABLID());
        table(INITDB_POTP04());
        table(INITDB_KONTRO());  // no row: the settings object's protected flag counts
        USERRIGHTSSET(std::string(40, '1'));
    }
    void TearDown() override {
        QApplication::processEvents();
        dbaccess::set_retry_pause({});
        registry_objects_destroy();
        winreg::set_store_file("");
        SettingsTest::TearDown();
    }

    static Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }
    std::string potpPath() const { return folder() + "/G_POTP04.DU2"; }

    // A slip row written directly; returns its record number.
    uint32_t slip(const std::string& no, Row extra = {}, Date day = Date::fromYmd(2024, 3, 10)) {
        WorkArea& a = kvset::need("G_POTP04");
        Row r = {{"NO", no}, {"TANGGAL", day}, {"NAMA", "Nama " + no}, {"DIVISI_ID", 0.0}};
        for (auto& [k, v] : extra) r[k] = v;
        a.append();
        for (const auto& [name, value] : r) a.fieldPut(name, value);
        a.commit();
        a.unlockAll();
        return a.recno();
    }

    // The list's table server in the order of the numbers.
    std::unique_ptr<_BDBSERVER> server() {
        auto s = std::make_unique<_BDBSERVER>(potpPath(), true, false);
        s->SETORDER(s->ORDERBYNAME("NO"));
        s->GOTOP();
        return s;
    }

    // A stored field read on a work area of its own.
    double num(uint32_t recno, const std::string& field) {
        DBSERVER s(potpPath(), true, true);
        s.GOTO(recno);
        const FieldValue v = s.FIELDGET(field);
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0;
    }
    std::string text(uint32_t recno, const std::string& field) {
        DBSERVER s(potpPath(), true, true);
        s.GOTO(recno);
        const FieldValue v = s.FIELDGET(field);
        return std::holds_alternative<std::string>(v) ? rt::rtrim(std::get<std::string>(v)) : std::string();
    }
    uint32_t lastRec() {
        DBSERVER s(potpPath(), true, true);
        return s.LASTREC();
    }
    // Every field of a record as text (the audit stamps left out).
    std::vector<std::string> record(uint32_t recno) {
        DBSERVER s(potpPath(), true, true);
        s.GOTO(recno);
        std::vector<std::string> out;
        const WorkArea& a = s.AREA();
        for (int i = 1; i <= a.fieldCount(); ++i) {
            const std::string name = a.field(i).name;
            if (name.find("OLEH") != std::string::npos || name.rfind("TGL_", 0) == 0 || name.rfind("JAM_", 0) == 0)
                continue;
            const FieldValue v = s.FIELDGET(name);
            std::string t;
            if (const auto* d = std::get_if<double>(&v)) t = std::to_string(*d);
            else if (const auto* x = std::get_if<std::string>(&v)) t = rt::rtrim(*x);
            else if (const auto* b = std::get_if<bool>(&v)) t = *b ? "T" : "F";
            else if (const auto* dt = std::get_if<Date>(&v)) t = dt->dtos();
            out.push_back(name + "=" + t);
        }
        return out;
    }

    static void shot(WINDOW& w, const std::string& file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromStdString(file)), "PNG"));
    }
};
