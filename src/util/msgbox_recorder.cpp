/*
 * Keeps a copy of each request and answers it from a script. A box is answered by its text first,
 * then by decide, then from the front of the queue, and last by its default button.
 */
#include "util/msgbox_recorder.h"

namespace kv {

int MsgBoxRecorder::default_answer(const BoxRequest& r) {
    const uint32_t buttons = r.style & mb::BUTTON_MASK;
    if (buttons != mb::YESNO && buttons != mb::YESNOCANCEL) return mb::IDOK;
    const uint32_t def = r.style & mb::DEFBUTTON_MASK;
    if (def == mb::DEFBUTTON2) return mb::IDNO;
    // With Yes/No a third default gives Yes, as make_box does.
    if (def == mb::DEFBUTTON3 && buttons == mb::YESNOCANCEL) return mb::IDCANCEL;
    return mb::IDYES;
}

int MsgBoxRecorder::show(const BoxRequest& request) {
    boxes.push_back(request);
    // An answer by text, or from decide, leaves the queue untouched.
    if (auto it = textAnswers_.find(request.text); it != textAnswers_.end()) return it->second;
    if (decide)
        if (std::optional<int> a = decide(request)) return *a;
    if (answers_.empty()) return default_answer(request);
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

std::vector<std::string> MsgBoxRecorder::pick_files(const FilePickRequest& request) {
    pickers.push_back(request);
    // An empty queue reads as a cancelled picker.
    if (picks_.empty()) return {};
    auto p = std::move(picks_.front());
    picks_.pop_front();
    return p;
}

}  // namespace kv
