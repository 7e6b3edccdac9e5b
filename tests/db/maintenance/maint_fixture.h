#pragma once

// Shared pieces of the maintenance tests: a temporary tables folder set as the data
// set's, tables made from the definitions with raw rows, and the index files built
// from the index definitions.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/system.h"

namespace mainttest {

namespace fs = std::filesystem;

// One record image of an open table, written field by field as the file keeps it.
class Row {
public:
    explicit Row(const DbfTable& t) : t_(t), buf_(t.blankRecord()) {}
    Row& text(const std::string& name, const std::string& v) {
        const DbfField& f = field(name);
        std::string s = v.substr(0, static_cast<size_t>(f.length));
        s.resize(static_cast<size_t>(f.length), ' ');
        std::memcpy(buf_.data() + f.offset, s.data(), s.size());
        return *this;
    }
    Row& num(const std::string& name, double v) {
        const DbfField& f = field(name);
        char b[64];
        std::snprintf(b, sizeof b, "%*.*f", f.length, f.decimals, v);
        return text(name, b);
    }
    Row& date(const std::string& name, const std::string& yyyymmdd) { return text(name, yyyymmdd); }
    Row& logical(const std::string& name, bool v) { return text(name, v ? "T" : "F"); }
    Row& deleted(bool on = true) {
        buf_[0] = on ? '*' : ' ';
        return *this;
    }
    const uint8_t* data() const { return buf_.data(); }

private:
    const DbfField& field(const std::string& name) const {
        const int i = t_.fieldIndex(name);
        if (i < 0) throw std::runtime_error("no field " + name);
        return t_.fields()[static_cast<size_t>(i)];
    }
    const DbfTable& t_;
    std::vector<uint8_t> buf_;
};

class MaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        native_ = dir_.path().toStdString();
        win_ = windows_path(native_);
        language_ = LANGUAGEGET();
        dirDb_ = DIR_DB_GET();
        DIR_DB_SET(win_);
        LANGUAGESET(2);
        INDEXNOSECARAPROVIDERSET([] { return 1; });
        filecopy_testing::set_retry_interval_ms(1);
        WorkAreas::global().closeAll();
    }
    void TearDown() override {
        WorkAreas::global().closeAll();
        INDEXNOSECARAPROVIDERSET(nullptr);
        filecopy_testing::set_retry_interval_ms(500);
        program_end_reset_for_tests();
        folders_reset_for_tests();
        LANGUAGESET(language_);
        DIR_DB_SET(dirDb_);
    }

    // The native and system paths of a file of the tables folder.
    std::string nat(const std::string& name) const { return native_ + "/" + name; }
    std::string win(const std::string& name) const { return win_ + "\\" + name; }

    // Creates alias + ".DU2" from its definition and appends `n` rows made by `fill`.
    void makeTable(const std::string& alias, uint32_t n, const std::function<void(Row&, uint32_t)>& fill = {}) {
        auto def = INITDB_CREATE(alias);
        ASSERT_TRUE(def);
        DbfTable::create(nat(alias + ".DU2"), INITDBFIELDSPECS(def->TABLESTRUCT()));
        auto t = DbfTable::open(nat(alias + ".DU2"), {OpenMode::Exclusive, false});
        for (uint32_t i = 1; i <= n; ++i) {
            Row r(*t);
            if (fill) fill(r, i);
            t->appendRecord(r.data(), false);
        }
        t->commit(true);
    }

    // The index file of a table built from the index definitions.
    void buildIndex(const std::string& alias) {
        auto orders = DBINDEX().ORDERSOF(alias);
        ASSERT_TRUE(orders);
        std::vector<CdxOrderSpec> orderDefs;
        for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
        auto t = DbfTable::open(nat(alias + ".DU2"), {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, nat(alias + ".CDX"), orderDefs);
        t->setStructuralIndex(true);
    }

    // Tag names of the definitions of a table.
    static std::vector<std::string> definedTags(const std::string& alias) {
        std::vector<std::string> v;
        const auto orders = DBINDEX().ORDERSOF(alias);
        for (const auto& o : *orders) v.push_back(o.ORDER());
        return v;
    }

    // Opens a table in the program's work areas with its index file.
    WorkArea& openArea(const std::string& alias, OpenMode mode = OpenMode::Exclusive) {
        WorkArea& a = WorkAreas::global().open(nat(alias + ".DU2"), alias, {mode, false});
        cdx_open_structural(a);
        return a;
    }

    QTemporaryDir dir_;
    std::string native_, win_;
    uint16_t language_ = 0;
    std::string dirDb_;
    kv::MsgBoxRecorder rec_;
    kv::MsgBoxRecorder::Scope scope_{rec_};
};

}  // namespace mainttest
