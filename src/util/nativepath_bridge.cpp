/*
 * Replaces each backslash with a slash and changes nothing else, drive letters included.
 */
#include "util/nativepath_bridge.h"

std::string sys_native_path(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}
