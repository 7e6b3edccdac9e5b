#pragma once

// Where the open work areas stand before a window action, and which of them held a
// change not yet written. An action the tables refused part-way is undone as far as
// the areas go: a table it opened is closed again (its alias free for the next), a
// change it left pending in a record buffer is dropped (half a record never reaches
// the file when the area moves on later), each area it moved stands again on its
// record in its order, and the record and table locks it took are let go (those held
// before it stay held: a window may keep its record locked while it is open).

#include <cstdint>
#include <memory>
#include <vector>

class WorkArea;
class WorkAreas;
class TableOrder;

class AreaPositions {
public:
    static AreaPositions take(WorkAreas& areas);
    // Puts the areas back; a read refused meanwhile leaves that area where it is.
    void restore(WorkAreas& areas) const;

private:
    struct Kept {
        WorkArea* area = nullptr;
        int number = 0;
        uint32_t recno = 0;
        bool eof = true;
        bool pending = false;
        std::shared_ptr<TableOrder> order;
        std::vector<uint32_t> locks;  // the record locks held, in the order taken
        bool fileLocked = false;
    };
    std::vector<Kept> kept_;
};
