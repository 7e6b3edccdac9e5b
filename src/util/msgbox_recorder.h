#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/msgbox.h"

namespace kv {

// A message-box service for tests: records every box and picker and answers from a
// script, never showing anything. Install it for a scope with MsgBoxRecorder::Scope.
//
//   kv::MsgBoxRecorder rec;
//   kv::MsgBoxRecorder::Scope use(rec);
//   rec.answer(mb::IDNO);
//   EXPECT_FALSE(BOXASK(nullptr, "Cap", "Sure?"));
//   EXPECT_EQ(rec.boxes.at(0).text, "Sure?");
class MsgBoxRecorder : public MessageBoxService {
public:
    // Queues the answer of the next box (mb::IDYES, mb::IDNO, mb::IDCANCEL, mb::IDOK, 0).
    MsgBoxRecorder& answer(int windowsAnswer) { answers_.push_back(windowsAnswer); return *this; }
    // Answers every box with this text so, ahead of the queued answers, until
    // `forget_answer` (an answer that is the same each time the box comes).
    MsgBoxRecorder& answer_text(const std::string& text, int windowsAnswer) {
        textAnswers_[text] = windowsAnswer;
        return *this;
    }
    void forget_answer(const std::string& text) { textAnswers_.erase(text); }
    // Asked first for every box (after the answers by text): an answer given is the
    // box's; none goes on to the queue. Empty: not asked.
    std::function<std::optional<int>(const BoxRequest&)> decide;
    // Queues the result of the next file picker (empty = cancelled).
    MsgBoxRecorder& pick(std::vector<std::string> paths) { picks_.push_back(std::move(paths)); return *this; }

    // Records the box and returns the next queued answer; with none queued, IDOK for
    // the text boxes and the default button's answer for questions (as if the user
    // pressed Enter at once).
    int show(const BoxRequest& request) override;
    std::vector<std::string> pick_files(const FilePickRequest& request) override;

    // The answer the default button of a request gives.
    static int default_answer(const BoxRequest& request);

    std::vector<BoxRequest> boxes;
    std::vector<FilePickRequest> pickers;
    size_t pending_answers() const { return answers_.size(); }
    void clear() { boxes.clear(); pickers.clear(); answers_.clear(); picks_.clear(); }

    // Installs a recorder for its lifetime and puts the previous service back after.
    class Scope {
    public:
        explicit Scope(MsgBoxRecorder& rec) : previous_(set_msgbox_service(&rec)) {}
        ~Scope() { set_msgbox_service(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    private:
        MessageBoxService* previous_;
    };

private:
    std::deque<int> answers_;
    std::map<std::string, int> textAnswers_;
    std::deque<std::vector<std::string>> picks_;
};

}  // namespace kv
