/*
 * Stores a control's two captions and chooses the one to show by LANGUAGEGET(), where 2 means
 * English.
 */
#include "gui/window/caption_pair.h"

#include "util/globals.h"

void CaptionPair::assign_caption(const std::string& text) {
    indonesian_ = text;
    // Shown whatever the language is; in English the English caption comes back only through
    // REFRESHCAPTION or a new CAPENGLISH.
    show_caption(text);
}

std::string CaptionPair::CAPENGLISH(const std::string& text) {
    english_ = text;
    if (LANGUAGEGET() == 2) show_caption(text);
    return text;
}

void CaptionPair::REFRESHCAPTION() {
    if (LANGUAGEGET() == 2 && !english_.empty()) show_caption(english_);
    else show_caption(indonesian_);
}

std::string CAPENGLISH(CONTROL& control, const std::string& english) {
    if (auto* pair = dynamic_cast<CaptionPair*>(&control)) return pair->CAPENGLISH(english);
    if (LANGUAGEGET() == 2) control.CAPTION(english);
    return english;
}

void REFRESHCAPTION(CONTROL& control) {
    if (auto* pair = dynamic_cast<CaptionPair*>(&control)) pair->REFRESHCAPTION();
}
