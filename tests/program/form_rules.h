#pragma once

// Rules the whole-program walk tries on every window it opens, beside the looks of
// window_checks.h:
//   - a form that holds a change (a field typed into) asks before it closes, by each
//     way a clerk closes it: Esc, the close box (the window manager's Alt+F4 and the
//     window menu's Close end there too) and its Close button, whether its Save is on
//     or off;
//   - no two controls of one window answer to one Alt key.

#include <functional>
#include <string>
#include <vector>

#include "window_checks.h"

class QWidget;

namespace kv {
class MsgBoxRecorder;
}

namespace wholeprogram {

// The window has a Save (on or off): a form whose typing is the clerk's until saved.
bool is_form_with_save(QWidget* outer);

// Types a change into a text field of the form `outer` and tries each way of closing
// it; the question is answered with its default (No), so the form must stay open with
// the typing. Each way that closes without asking, or neither asks nor closes, is a
// finding of kind "close-unasked" (control: the way). The typing is taken back at the
// end. Answers the ways tried (empty: not a form, or no field to type into).
std::vector<std::string> check_close_asks(QWidget* outer, const std::string& name, const std::string& language,
                                          kv::MsgBoxRecorder& rec, std::vector<Finding>& out);

// Every search edit of the window (the incremental search of codes, names, tax
// numbers): a letter typed opens its list, which must cover neither the edit nor any
// other field of the form; one it covers is a finding of kind "search-cover" naming the
// fields. The typing is taken back. Answers the search edits tried.
int check_search_lists(QWidget* outer, const std::string& name, const std::string& language,
                       std::vector<Finding>& out);

// The Alt keys of a window's own controls (buttons, labels with a buddy, tabs, check
// and group boxes): a letter two of them share is a finding of kind "alt-key" naming
// both. Answers the number of Alt keys seen.
int check_alt_keys(QWidget* outer, const std::string& name, const std::string& language, std::vector<Finding>& out);

}  // namespace wholeprogram
