#pragma once

// The base of every object the system passes around as "any object" (owners of
// message boxes, windows, table servers). Tests such as "is this owner a window"
// are dynamic_casts on this base.
class OBJECT {
public:
    OBJECT() = default;
    OBJECT(const OBJECT&) = default;
    OBJECT& operator=(const OBJECT&) = default;
    virtual ~OBJECT() = default;
};
