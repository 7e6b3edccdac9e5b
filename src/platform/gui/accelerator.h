#pragma once

// Accelerator tables: keys that send a command id to the window that owns the table,
// as a menu command (WM_COMMAND whose high word of WPARAM is 1), posted behind the
// current message. Keys count while the window (or one of its controls) has the focus.

#include <vector>

#include <QKeySequence>
#include <QPointer>

#include "platform/runtime/object.h"

class QShortcut;
class WINDOW;

class ACCELERATOR : public OBJECT {
public:
    struct KEY {
        QKeySequence key;
        int id;
    };
    explicit ACCELERATOR(std::vector<KEY> keys) : keys_(std::move(keys)) {}
    ~ACCELERATOR() override;
    ACCELERATOR(const ACCELERATOR&) = delete;
    ACCELERATOR& operator=(const ACCELERATOR&) = delete;
    virtual std::string CLASSNAME() const { return "ACCELERATOR"; }

    const std::vector<KEY>& keys() const { return keys_; }
    // The command id of a key, 0 when the table lacks it.
    int command_of(const QKeySequence& key) const;
    // Gives the table to a window (a table serves one window; a second call moves it).
    void attach(WINDOW* window);

private:
    std::vector<KEY> keys_;
    std::vector<QPointer<QShortcut>> shortcuts_;
    QPointer<QObject> filter_;  // keeps controls from taking the table's keys first
};
