#pragma once

// The table server: an object that holds its own work area, with the
// platform's record methods and the program's additions (record IDs, lock
// with holder, audit stamps, soft delete, master/child delete, key count).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/access/masterchild.h"
#include "platform/runtime/date.h"
#include "platform/runtime/object.h"
#include "platform/tables/workarea.h"
#include "util/hold_refusal.h"
#include "util/system.h"

class DBSERVER : public OBJECT {
public:
    // Opens the table (system path) shared or exclusive under the alias (a
    // random free one when empty). Throws DbfError when it cannot be opened.
    DBSERVER(const std::string& path, bool shared, bool readOnly = false, const std::string& alias = {});
    ~DBSERVER() override;
    DBSERVER(const DBSERVER&) = delete;
    DBSERVER& operator=(const DBSERVER&) = delete;

    const std::string& ALIAS() const { return alias_; }
    // The file name without folder and extension.
    std::string FILENAME() const;
    bool USED() const;
    WorkArea& AREA() const;

    uint32_t RECNO() const;
    uint32_t LASTREC() const;
    bool EOF_() const;
    bool GOTO(uint32_t recno);
    bool GOTOP();
    bool GOBOTTOM();
    bool SKIP(long n = 1);
    int FIELDPOS(const std::string& name) const;
    FieldValue FIELDGET(const std::string& name) const;
    // Numbers are stored with the field's decimals.
    bool FIELDPUT(const std::string& name, const FieldValue& value);
    bool RLOCK(std::optional<uint32_t> recno = std::nullopt);
    bool UNLOCK(std::optional<uint32_t> recno = std::nullopt);
    bool COMMIT();
    bool DELETE();
    bool SETORDER(const std::string& tag);
    bool SETORDER(int number);
    bool SEEK(const FieldValue& key, bool soft = false, bool last = false);

    // The program's methods
    std::string ORDERNAME() const;
    double TABLEID3(const OBJECT* owner, bool newId, const std::string& idField, int code,
                    const std::string& counterAlias);
    double TABLEID(const OBJECT* owner, bool newId, int code);
    double TABLEIDEX(const OBJECT* owner, const std::string& idField, int code, const std::string& counterAlias);
    bool UPDATESECINFO2(bool newRecord, double userId);
    bool UPDATESECINFO(bool newRecord);
    // One lock attempt on the server's record; boxes name the file.
    bool CHECKRLOCKEX(const OBJECT* owner, bool showMessage, bool checkDeleted);
    bool CHECKRLOCK(const OBJECT* owner, bool showMessage);
    // Missing date: today; missing time: now (each on its own).
    bool DELETEMARK(std::optional<Date> date = std::nullopt, std::optional<std::string> time = std::nullopt);
    bool DELETEEX();
    bool UNLOCKREC();
    bool DBCHILDHAPUS(const OBJECT* owner, const std::string& masterField, const std::string& keyName,
                      const std::vector<DBCHILD>& children);
    // nullopt when the count failed.
    std::optional<uint32_t> VOORDERKEYCOUNT(const std::string& orderName);

    // Why the last record method that answered FALSE failed (the table engine's
    // message, in the program's language); empty after a method that succeeded.
    // For the caller to show: the failure is not written to the error log.
    std::string LASTERROR() const;

private:
    struct Failure {
        std::string english;
        std::string indonesian;
    };
    // Runs a record method: its answer, or FALSE with the reason kept when the table
    // engine throws. The end of the program passes through, and so does another
    // workstation's hold inside a window action (util/hold_refusal.h).
    template <class F>
    bool guarded(F&& method) {
        last_error_ = {};
        try {
            return method();
        } catch (const ProgramEnd&) {
            throw;
        } catch (const std::exception& e) {
            PASSHOLDREFUSAL();
            note_failure(e);
            return false;
        }
    }
    void note_failure(const std::exception& e);
    Failure last_error_;

    std::string alias_;
    std::string path_;
};
