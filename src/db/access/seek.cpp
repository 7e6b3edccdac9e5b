#include "db/access/seek.h"

#include <algorithm>

#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "util/callstack.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

constexpr int kGotoAttempts = 10;

// Runs a move; an engine failure shows the box and gives FALSE. Another workstation's
// hold passes up to the action's guard (util/hold_refusal.h).
template <typename F>
bool move(const std::string& failText, bool fullStack, F&& f) {
    WorkArea* a = CURRENTAREA();
    if (a) {
        try {
            f(*a);
            return true;
        } catch (const CdxRefused&) {
            PASSHOLDREFUSAL();
            // The order's index was left half-written and could not be built again:
            // the user is told that, not that a move failed.
            SHOWREFUSEDWRITE(std::current_exception());
            return false;
        } catch (const std::exception&) {
            PASSHOLDREFUSAL();
        }
    }
    BOXERROR(nullptr, failText + VOALIAS() + (fullStack ? CALLSTACK(2) : CALLSTACKEX(2)));
    return false;
}

// The found key begins with the sought one (texts), or equals it.
bool key_matches(const FieldValue& sought, const FieldValue& found) {
    if (auto* s = std::get_if<std::string>(&sought)) {
        auto* f = std::get_if<std::string>(&found);
        if (!f) return false;
        // a sought text longer than the key may only add blanks
        const size_t n = std::min(s->size(), f->size());
        return f->compare(0, n, *s, 0, n) == 0 && s->find_first_not_of(' ', n) == std::string::npos;
    }
    return sought == found;
}

[[noreturn]] void damaged_index(WorkArea& a, const FieldValue& sought, const FieldValue& found) {
    const bool en = LANGUAGEGET() == 2;
    const std::string soughtText = FIELDVALUETEXT(sought);
    const std::string foundText = FIELDVALUETEXT(found);
    const std::string path = dbaccess::order_index_path(a);
    std::string t;
    t += en ? "Index File Corrupt !!! \r\nFile Name : " : "File Index Rusak/Korup !!! \r\nNama File : ";
    t += path + "\r\n";
    t += (en ? "Seek Value  : " : "Nilai Dicari  : ") + rt::rtrim(soughtText) + " Len: " +
         std::to_string(soughtText.size()) + "\r\n";
    t += (en ? "Seek Found  : #" : "Record Ketemu : #") + std::to_string(a.recno()) + "\r\n";
    t += (en ? "Order Name  : " : "Nama Order    : ") + a.orderName() + "\r\n";
    t += (en ? "Order Value : " : "Nilai Order   : ") + rt::rtrim(foundText) + " Len: " +
         std::to_string(foundText.size()) + "\r\n";
    t += "\r\n";
    t += en ? "SOLUTION : Run Create Indexes..." : "SOLUSI : Jalankan Proses Create Indexes...";
    t += CALLSTACK(2);
    BOXERROR(nullptr, t);
    VOQUIT();
}

}  // namespace

bool VOGOTOP() {
    return move("Function VODBGoTop() failed, alias : ", true, [](WorkArea& a) {
        a.skip(0);
        a.goTop();
    });
}

bool VOGOBOTTOM() {
    return move("Function VODBGoBottom() failed, alias : ", false, [](WorkArea& a) {
        a.skip(0);
        a.goBottom();
    });
}

bool VOSKIP(long count) {
    return move("Function VODBSkip() failed, alias : ", false, [count](WorkArea& a) { a.skip(count); });
}

bool VOGOTO(uint32_t recno, bool retry) {
    WorkArea* a = CURRENTAREA();
    if (a) {
        try {
            a->skip(0);
            if (!a->eof() && a->recno() == recno) return true;
        } catch (const std::exception&) {
            PASSHOLDREFUSAL();
        }
    }
    for (int attempt = 1;; ++attempt) {
        if (a) {
            try {
                a->goTo(recno);
                if (!a->eof() && a->recno() == recno) return true;
            } catch (const CdxRefused&) {
                PASSHOLDREFUSAL();
                // A change the table's half-written index refuses is still pending:
                // trying again changes nothing.
                SHOWREFUSEDWRITE(std::current_exception());
                return false;
            } catch (const std::exception&) {
                PASSHOLDREFUSAL();
            }
        }
        const std::string text =
            "Function VODBGoto(" + std::to_string(recno) + ") failed, alias : " + VOALIAS() + CALLSTACK(1);
        if (!retry || attempt >= kGotoAttempts || program_end_requested()) {
            BOXERROR(nullptr, text);
            return false;
        }
        // The retry can be declined: a record that never comes back must not hold the program.
        if (!BOXASK(nullptr, "VODBGoto", text + "\r\n\r\nTry again ?", 1)) return false;
        dbaccess::retry_pause(100);
        a = CURRENTAREA();
    }
}

bool VOSEEKFAILED() {
    WorkArea* a = CURRENTAREA();
    if (!a) return true;
    try {
        a->goBottom();
        a->skip(1);
    } catch (const std::exception&) {
        PASSHOLDREFUSAL();
        a->goTo(0);
    }
    if (!a->eof()) a->goTo(0);
    a->setFound(false);
    return true;
}

bool VOSEEKEX(const FieldValue& key, bool soft, bool restore, bool last) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    const uint32_t remembered = a->recno();
    if (std::holds_alternative<std::monostate>(key) ||
        (std::holds_alternative<std::string>(key) && std::get<std::string>(key).empty())) {
        VOSEEKFAILED();
        return false;
    }
    bool found = false;
    try {
        found = a->seek(key, soft, last);
    } catch (const CdxRefused&) {
        PASSHOLDREFUSAL();
        // The order's index was left half-written and could not be built again: a
        // seek through it is refused and said so, never answered "not found" without
        // a word.
        SHOWREFUSEDWRITE(std::current_exception());
        found = false;
    } catch (const DbfError&) {
        PASSHOLDREFUSAL();
        // no order to seek in: the order functions report that; here it is not found
        found = false;
    }
    if (found && !soft) {
        FieldValue k = a->order().keyValue(a->recno(), a->record());
        if (!key_matches(key, k)) damaged_index(*a, key, k);
    }
    if (restore) VOGOTO(remembered, true);
    return found;
}

bool VOSEEK(const FieldValue& key, bool soft, bool restore) { return VOSEEKEX(key, soft, restore, false); }
bool VOSEEK2(const FieldValue& key, bool soft, bool restore, bool last) { return VOSEEKEX(key, soft, restore, last); }

bool VOSEEKCONDDATE(const Date& from, const Date& to, bool restore) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    const uint32_t remembered = a->recno();
    bool result = false;
    VOGOTOP();
    if (!a->eof()) {
        FieldValue k = a->order().keyValue(a->recno(), a->record());
        Date first = std::holds_alternative<Date>(k) ? std::get<Date>(k) : Date();
        if (!(first > to)) {
            if (first >= from) {
                result = true;
            } else {
                for (Date d = from; d <= to && !d.empty(); d += 1) {
                    if (VOSEEK(FieldValue(d), false, false)) {
                        result = true;
                        break;
                    }
                }
            }
        }
    }
    if (restore) VOGOTO(remembered, true);
    return result;
}

bool VOGOTONODELETE(const OBJECT* owner, uint32_t recno, bool retry) {
    if (!VOGOTO(recno, retry)) return false;
    WorkArea* a = CURRENTAREA();
    if (a && a->fieldPos("TGL_HAPUS") > 0 && !dbaccess::date_of(*a, "TGL_HAPUS").empty()) {
        BOXERROR(owner, "[VOGotoNoDelete] Record already deleted (" + std::to_string(recno) + ") !");
        return false;
    }
    return true;
}

bool VOGOTOLVEX(const OBJECT* owner, const LVROWVALUES* row, const std::string& key, bool retry) {
    const std::string alias = VOALIAS();
    const double v = row ? row->LVROWVALUE(key) : 0.0;
    const uint32_t recno = v > 0 ? static_cast<uint32_t>(v) : 0;
    if (recno == 0) {
        BOXERROR(owner, "[VOGotoLVEx] Failed getting record number - ListView !" + CALLSTACK(1));
        return false;
    }
    ALIASSELECT sel(alias);
    return VOGOTONODELETE(owner, recno, retry);
}

bool VOGOTOLV(const OBJECT* owner, const LVROWVALUES* row, bool retry) {
    return VOGOTOLVEX(owner, row, "RECNO", retry);
}

uint32_t VOORDERKEYCOUNT(const std::string& orderName) {
    WorkArea* a = CURRENTAREA();
    if (!a) return 0;
    const std::string previous = VOORDERNAME();
    const uint32_t recno = a->eof() ? 0 : a->recno();
    VOSETORDER(orderName);
    VOGOTOP();
    VOGOBOTTOM();
    uint32_t count = a->eof() ? 0 : a->order().keyNo(a->recno(), a->record());
    if (!previous.empty()) VOSETORDER(previous);
    if (recno) VOGOTO(recno, true);
    return count;
}

bool VOCHECKFOUND3(const OBJECT* owner, bool check, MESSAGECOLLECTOR* collector, const std::string& orderName,
                   const FieldValue& keyIn, uint32_t recno, int keyWidth, const std::string& text,
                   OBJECT* control) {
    if (!check) return false;
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    const std::string alias = a->alias();
    const std::string previous = VOORDERNAME();
    const uint32_t remembered = a->eof() ? 0 : a->recno();
    FieldValue key = keyIn;
    if (auto* s = std::get_if<std::string>(&key)) {
        if (keyWidth > 0 && static_cast<int>(s->size()) > keyWidth) {
            BOXERROR(owner, "[CheckFound] Length of character reach it's limits [" + alias + "][" +
                                std::to_string(s->size()) + "-" + std::to_string(keyWidth) + "] !" + CALLSTACK(1));
            return true;
        }
    }
    VOSETORDER(orderName);
    if (auto* s = std::get_if<std::string>(&key)) {
        std::string u = rt::upper(*s);
        if (keyWidth > 0) {
            size_t e = u.find_last_not_of(' ');
            u = e == std::string::npos ? std::string() : u.substr(0, e + 1);
            u.resize(static_cast<size_t>(keyWidth), ' ');
        }
        key = u;
    }
    bool duplicate = false;
    uint32_t foundRecno = 0;
    if (VOSEEK(key, false, false)) {
        foundRecno = a->recno();
        duplicate = foundRecno != recno;
    }
    if (duplicate) {
        if (collector) {
            collector->ADDMESSAGE(text, true, control);
        } else {
            BOXERROR(owner, text + "\r\nRecno: " + std::to_string(foundRecno) + " # " + std::to_string(recno));
            if (auto* f = dynamic_cast<FOCUSTARGET*>(control)) f->SETFOCUS();
        }
    }
    if (!previous.empty()) VOSETORDER(previous);
    if (remembered) VOGOTO(remembered, true);
    return duplicate;
}

bool VOCHECKFOUND(const OBJECT* owner, bool check, MESSAGECOLLECTOR* collector, const std::string& orderName,
                  const FieldValue& key, uint32_t recno, int keyWidth, const std::string& text, OBJECT* control) {
    return VOCHECKFOUND3(owner, check, collector, orderName, key, recno, keyWidth, text, control);
}

bool VOCHECKFOUNDEX(const OBJECT* owner, bool check, MESSAGECOLLECTOR* collector, const std::string& orderName,
                    const FieldValue& key, bool newRecord, int keyWidth, const std::string& text,
                    OBJECT* control) {
    uint32_t recno = 0;
    if (!newRecord) {
        WorkArea* a = CURRENTAREA();
        recno = a && !a->eof() ? a->recno() : 0;
    }
    return VOCHECKFOUND(owner, check, collector, orderName, key, recno, keyWidth, text, control);
}
