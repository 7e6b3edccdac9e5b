/*
 * Checks the message boxes and the file picker at two levels. Most tests put a recorder in place
 * of the message box service through a Scope; the BOX functions then reach the recorder, which
 * keeps each request and gives the scripted answer. The last tests work on the Qt service itself,
 * building boxes without showing them and translating their answers. A Scope must live as long as
 * the calls it is to catch, because its end brings the former service back.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "platform/gui/window.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/msgbox_recorder.h"

namespace {

class TestWindow : public WINDOW {
public:
    QWidget* qwidget() const override { return &widget; }
    // Mutable because qwidget is const but has to hand out a pointer through which the widget can
    // be changed.
    mutable QWidget widget;
};

// An object that is no window, for the calls whose owner cannot serve as a parent.
class NotAWindow : public OBJECT {};

}  // namespace

TEST(MsgBox, AskExReplyMappingThroughService) {
    // The reply is a numbering of its own: Yes becomes 6 and Cancel 1. Unknown answers give 0, but
    // so does IDABORT, so 0 alone does not tell which it was.
    struct Case { int answer; int reply; } cases[] = {
        {mb::IDYES, 6}, {mb::IDNO, 3}, {mb::IDOK, 4}, {mb::IDCANCEL, 1},
        {mb::IDABORT, 0}, {mb::IDRETRY, 5}, {mb::IDIGNORE, 2}, {0, 0}, {99, 0}, {-1, 0},
    };
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    for (const auto& c : cases) {
        rec.answer(c.answer);
        EXPECT_EQ(BOXASKEX(nullptr, "Cap", "Text", 3, 1), c.reply) << "answer " << c.answer;
    }
}

TEST(MsgBox, AskExStyleFlags) {
    // Set 3 asks for Yes, No and Cancel; the other sets tried, even 0 and 7, fall back to Yes and
    // No. The default adds 0x100 for the second button, and 0x200 for the third just where there
    // is one: 3 with 3 gives 0x223, while 4 with 3 gives 0x24.
    struct Case { int set; uint16_t def; uint32_t style; } cases[] = {
        {3, 1, 0x3 | 0x20},
        {3, 2, 0x3 | 0x20 | 0x100},
        {3, 3, 0x3 | 0x20 | 0x200},           // Cancel is the default
        {4, 1, 0x4 | 0x20},
        {4, 2, 0x4 | 0x20 | 0x100},
        {4, 3, 0x4 | 0x20},                   // Yes/No with 3 leaves Yes
        {0, 0, 0x4 | 0x20},
        {7, 2, 0x4 | 0x20 | 0x100},
    };
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    TestWindow owner;
    for (const auto& c : cases) {
        // Emptied for each call, so that box 0 is the one just asked for.
        rec.clear();
        BOXASKEX(&owner, "C", "T", c.set, c.def);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].style, c.style) << c.set << "/" << c.def;
        EXPECT_TRUE(rec.boxes[0].beep);
        EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Question);
        rec.clear();
        BOXASKEX(nullptr, "C", "T", c.set, c.def);
        // Without an owner there is no window to block, so the same style gains the task-modal
        // flag.
        EXPECT_EQ(rec.boxes[0].style, c.style | mb::TASKMODAL) << c.set << "/" << c.def;
    }
}

TEST(MsgBox, OwnerRule) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    TestWindow win;
    NotAWindow other;

    BOXINFO(&win, "Cap", "Info");
    BOXWARNING(&other, "Cap", "Warn");
    BOXERROR(nullptr, "Err");
    BOXASKEX(&other, "Cap", "Ask", 4, 1);
    BOXASKEX(&win, "Cap", "Ask", 4, 1);
    ASSERT_EQ(rec.boxes.size(), 5u);
    EXPECT_EQ(rec.boxes[0].owner, &win);
    // The request carries both the owner object and the widget taken from it.
    EXPECT_EQ(rec.boxes[0].parent, &win.widget);
    // An owner that is no window is dropped from the request, not passed on without a widget.
    EXPECT_EQ(rec.boxes[1].owner, nullptr);
    EXPECT_EQ(rec.boxes[1].parent, nullptr);
    EXPECT_EQ(rec.boxes[2].owner, nullptr);
    // A non-window owner is the same as none: task-modal.
    EXPECT_TRUE(rec.boxes[3].style & mb::TASKMODAL);
    EXPECT_EQ(rec.boxes[3].parent, nullptr);
    EXPECT_FALSE(rec.boxes[4].style & mb::TASKMODAL);
    EXPECT_EQ(rec.boxes[4].parent, &win.widget);
}

TEST(MsgBox, TextBoxesAreTopmostWithTheirTexts) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    // Nothing is scripted, so the recorder answers with the default button, OK. The blank after
    // \x80 matters: a hex escape runs on over hex digits and would swallow the 100.
    EXPECT_EQ(BOXERROR(nullptr, "Gagal \x80 100"), mb::IDOK);
    BOXINFO(nullptr, "Berhasil", "File dibuat");
    BOXWARNING(nullptr, "Awas", "Hati-hati");
    ASSERT_EQ(rec.boxes.size(), 3u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    EXPECT_EQ(rec.boxes[0].caption, "");
    EXPECT_EQ(rec.boxes[0].text, "Gagal \x80 100");  // bytes pass unchanged
    EXPECT_EQ(rec.boxes[1].kind, kv::BoxKind::Info);
    EXPECT_EQ(rec.boxes[1].caption, "Berhasil");
    EXPECT_EQ(rec.boxes[2].kind, kv::BoxKind::Warning);
    for (const auto& b : rec.boxes) {
        EXPECT_TRUE(b.style & mb::TOPMOST);
        EXPECT_EQ(b.style & mb::BUTTON_MASK, mb::OK);
        // Here the boxes carry no beep, while BOXASKEX asks for one.
        EXPECT_FALSE(b.beep);
    }
}

TEST(MsgBox, AskIsTrueOnlyForYes) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    // Answers queue up and each box takes the next, so their order is that of the four calls
    // below.
    rec.answer(mb::IDYES).answer(mb::IDNO).answer(0).answer(mb::IDCANCEL);
    EXPECT_TRUE(BOXASK(nullptr, "C", "T"));
    EXPECT_FALSE(BOXASK(nullptr, "C", "T"));
    EXPECT_FALSE(BOXASK(nullptr, "C", "T"));  // could not be shown: No
    EXPECT_FALSE(BOXASK(nullptr, "C", "T"));
    EXPECT_EQ(rec.boxes[0].style & mb::BUTTON_MASK, mb::YESNO);
}

TEST(MsgBox, EnterAtOnceGivesTheDefaultButton) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    // With an empty queue the recorder answers as if Enter were pressed, so these results show
    // which button the style made the default.
    EXPECT_FALSE(BOXASK(nullptr, "C", "T", 2));     // No is the default
    EXPECT_TRUE(BOXASK(nullptr, "C", "T", 1));
    // The 1 is the BOXASKEX reply for Cancel, not a button code.
    EXPECT_EQ(BOXASKEX(nullptr, "C", "T", 3, 3), 1); // Cancel
    EXPECT_EQ(BOXASKEX(nullptr, "C", "T", 4, 3), 6); // Yes/No ignores 3
}

TEST(MsgBox, ScopeRestoresPreviousService) {
    kv::MsgBoxRecorder outer, inner;
    {
        kv::MsgBoxRecorder::Scope a(outer);
        {
            // Scopes nest: while this one lives, boxes go to inner; its end puts outer back, not
            // the service that was there at the start.
            kv::MsgBoxRecorder::Scope b(inner);
            BOXINFO(nullptr, "C", "inner");
        }
        BOXINFO(nullptr, "C", "outer");
    }
    ASSERT_EQ(inner.boxes.size(), 1u);
    ASSERT_EQ(outer.boxes.size(), 1u);
    EXPECT_EQ(outer.boxes[0].text, "outer");
}

TEST(MsgBox, QtServiceNeverBlocksHeadless) {
    // The test main runs on the offscreen platform: the Qt boxes must answer at once.
    ASSERT_FALSE(kv::QtMessageBoxService::can_show());
    // No recorder is in place, so the calls reach the Qt service. It cannot show a box and answers
    // 0, which BOXASKEX passes on as 0 and BOXASK takes as No.
    EXPECT_EQ(BOXASKEX(nullptr, "C", "Would block?", 3, 1), 0);
    EXPECT_FALSE(BOXASK(nullptr, "C", "Would block?"));
    // 0 differs from the IDOK of a box that was answered, so a caller can tell that the error was
    // not seen.
    EXPECT_EQ(BOXERROR(nullptr, "Would block?"), 0);
    EXPECT_TRUE(kv::pick_files({}).empty());
}

TEST(MsgBox, FilePickerThroughRecorder) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    TestWindow win;
    // One pick is scripted, and the first call uses it up.
    rec.pick({"/tmp/a.zip"});
    kv::FilePickRequest r;
    r.owner = &win;
    r.caption = "Pilih";
    auto got = kv::pick_files(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "/tmp/a.zip");
    // The request named just the owner; pick_files filled in the widget from it.
    EXPECT_EQ(rec.pickers.at(0).parent, &win.widget);
    EXPECT_TRUE(kv::pick_files(r).empty());  // nothing scripted: cancelled
}

TEST(MsgBox, QtBoxFollowsTheStyleFlags) {
    using Q = QMessageBox;
    // One row for each style: the buttons shown, the one Enter takes, the one Escape takes, and
    // the icon. DEFBUTTON3 on a Yes/No box points at a button that is not there, so Yes stays the
    // default, in line with the BOXASKEX rule.
    struct Case {
        uint32_t style;
        std::vector<Q::StandardButton> buttons;
        Q::StandardButton def;
        Q::StandardButton esc;  // NoButton: none
        Q::Icon icon;
    } cases[] = {
        {mb::YESNOCANCEL | mb::ICONQUESTION, {Q::Yes, Q::No, Q::Cancel}, Q::Yes, Q::Cancel, Q::Question},
        {mb::YESNOCANCEL | mb::ICONQUESTION | mb::DEFBUTTON2, {Q::Yes, Q::No, Q::Cancel}, Q::No, Q::Cancel, Q::Question},
        {mb::YESNOCANCEL | mb::ICONQUESTION | mb::DEFBUTTON3, {Q::Yes, Q::No, Q::Cancel}, Q::Cancel, Q::Cancel, Q::Question},
        {mb::YESNO | mb::ICONQUESTION | mb::DEFBUTTON2, {Q::Yes, Q::No}, Q::No, Q::NoButton, Q::Question},
        {mb::YESNO | mb::ICONQUESTION | mb::DEFBUTTON3, {Q::Yes, Q::No}, Q::Yes, Q::NoButton, Q::Question},
        {mb::OK | mb::ICONHAND | mb::TOPMOST, {Q::Ok}, Q::Ok, Q::Ok, Q::Critical},
        {mb::OK | mb::ICONEXCLAMATION | mb::TOPMOST, {Q::Ok}, Q::Ok, Q::Ok, Q::Warning},
        {mb::OK | mb::ICONASTERISK | mb::TOPMOST, {Q::Ok}, Q::Ok, Q::Ok, Q::Information},
    };
    for (const auto& c : cases) {
        kv::BoxRequest r;
        r.style = c.style;
        r.caption = "Judul";
        r.text = "Teks \x80";
        auto box = kv::QtMessageBoxService::make_box(r);
        Q::StandardButtons expected;
        for (auto b : c.buttons) expected |= b;
        EXPECT_EQ(box->standardButtons(), expected) << std::hex << c.style;
        // The two calls return different pointer types, so the default button is cast to the base
        // class for the comparison.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.def))
            << std::hex << c.style;
        // Yes/No rows name no escape button, and for them nothing about Escape is checked.
        if (c.esc != Q::NoButton) {
            EXPECT_EQ(box->escapeButton(), box->button(c.esc)) << std::hex << c.style;
        }
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(bool(box->windowFlags() & Qt::WindowStaysOnTopHint), bool(c.style & mb::TOPMOST));
        // A box without a parent blocks the whole application; with a parent, below, it blocks
        // just that window.
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        // The texts are in the Windows code page, where byte 0x80 is the euro sign; the box must
        // hold the sign itself, which is E2 82 AC in UTF-8.
        EXPECT_EQ(box->text(), QString::fromUtf8("Teks \xE2\x82\xAC"));
    }
    // Declared before the box and so destroyed after it; a QWidget deletes its children, so the
    // parent has to outlive the handle on the box.
    TestWindow owner;
    kv::BoxRequest r;
    r.parent = &owner.widget;
    auto owned = kv::QtMessageBoxService::make_box(r);
    EXPECT_EQ(owned->parentWidget(), &owner.widget);
    EXPECT_EQ(owned->windowModality(), Qt::WindowModal);
    // The error box without a caption gets the platform's own, in the session's language.
    r.kind = kv::BoxKind::Error;
    // The language is program-wide and no fixture resets it here, so it is saved and put back for
    // the tests that follow.
    const uint16_t language = LANGUAGEGET();
    LANGUAGESET(1);
    // The title is chosen when the box is built, so each language needs a new box.
    EXPECT_EQ(kv::QtMessageBoxService::make_box(r)->windowTitle(), "Kesalahan");
    LANGUAGESET(2);
    EXPECT_EQ(kv::QtMessageBoxService::make_box(r)->windowTitle(), "Error");
    LANGUAGESET(language);
}

TEST(MsgBox, QtAnswersMapToBoxAnswers) {
    using Q = QMessageBox;
    EXPECT_EQ(kv::QtMessageBoxService::answer_of(Q::Yes), mb::IDYES);
    EXPECT_EQ(kv::QtMessageBoxService::answer_of(Q::No), mb::IDNO);
    EXPECT_EQ(kv::QtMessageBoxService::answer_of(Q::Cancel), mb::IDCANCEL);
    EXPECT_EQ(kv::QtMessageBoxService::answer_of(Q::Ok), mb::IDOK);
    // A box closed without a button gives 0, the same answer as a box that could not be shown, and
    // so counts as No.
    EXPECT_EQ(kv::QtMessageBoxService::answer_of(Q::NoButton), 0);
}
