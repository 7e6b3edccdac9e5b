#pragma once

// Several files flushed to disk at once. A durable commit flushes more than one file
// (an index's pages, its table, the table's memo file; a save's record and the change
// mark of the index it writes first) where nothing orders one flush against another:
// each must only be on disk before the step that comes after all of them. Waiting
// for them one after the other costs the sum of the disk's flush times; asked for
// together, the disk takes them in one queue and the wait is about the longest.
//
// One descriptor is flushed on the caller's thread, and so is a file kept in memory
// (tmpfs), whose flush returns at once. Several others go to a few worker threads of
// the process (made when first needed, never more than three, ended at exit; a child
// made by fork() starts its own when it needs them), the caller flushing the first
// itself and any that no worker has taken yet, and the call returns once every flush
// has ended. Every descriptor is flushed, whatever another's flush answered.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tableio {

struct SyncItem {
    int fd = -1;
    int error = 0;  // after the flush: 0 on disk, else the errno of the failed fdatasync
};

// Flushes every item's data (fdatasync) and waits for all of them. Returns the
// position of the first item whose flush failed (its errno in `error`), -1 when all
// reached the disk.
int flush_together(SyncItem* items, size_t count);
inline int flush_together(std::vector<SyncItem>& items) { return flush_together(items.data(), items.size()); }

// Ends the worker threads now (each finishes what it was given first); the next
// flush of several files starts them again. For a test that forks a workstation and
// wants no thread of its own running then (tests/common/child_workstation.h).
void flush_workers_end();

// Test seam: when set, called on the flushing thread just before each descriptor's
// fdatasync with the number of its call of flush_together (counted from 1 in the
// process), so a test can see what is flushed together, in what order and on which
// thread. Null in the program.
using SyncWatch = void (*)(uint64_t call, int fd);
inline std::atomic<SyncWatch> syncWatch{nullptr};

}  // namespace tableio
