#pragma once

// A work area's place (its order and record) kept before a walk over another order
// and put back afterwards.

#include <cstdint>
#include <string>

class WorkArea;

namespace payroll {

class PayAreaPlace {
public:
    explicit PayAreaPlace(WorkArea& area);
    ~PayAreaPlace() { restore(); }
    PayAreaPlace(const PayAreaPlace&) = delete;
    PayAreaPlace& operator=(const PayAreaPlace&) = delete;
    // Puts the order and the record back (an area that stood past its end goes past
    // its end again); once only, so a walk may put it back before its end.
    void restore();

private:
    WorkArea& area_;
    std::string order_;
    uint32_t recno_ = 0;
    bool eof_ = false;
    bool restored_ = false;
};

}  // namespace payroll
