/*
 * Converts in both directions by way of UTF-16, leaving the character mapping itself to the cp1252
 * functions.
 */
#include "platform/gui/text_bridge.h"

#include "platform/runtime/cp1252.h"

namespace kvgui {

QString qs(const std::string& bytes) {
    const std::u16string u = cp1252::to_utf16(bytes);
    return QString::fromStdU16String(u);
}

std::string bs(const QString& text) { return cp1252::from_utf16(text.toStdU16String()); }

}  // namespace kvgui
