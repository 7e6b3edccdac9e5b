// The collectors of failed checks: what they keep, the control they remember, the
// flag they answer, and the duplicate-key check reporting into them.

#include <gtest/gtest.h>

#include <QTimer>

#include "app/errorlists.h"
#include "gui/window/gui_fixture.h"
#include "platform/gui/edits.h"
#include "platform/gui/listboxes.h"

namespace {

// Gives the collectors two edits with different symbolic names to remember. INIT creates them, not
// the constructor, so both pointers are null until INIT has run.
class FORMTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(FORMTEST)
public:
    FORMTEST() : _DIALOGWINDOW(nullptr, "FormTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 100));
        code = new SINGLELINEEDIT(this, 101, QRect(10, 10, 200, 24));
        code->NAMESYM("KODE");
        name = new SINGLELINEEDIT(this, 102, QRect(10, 40, 200, 24));
        name->NAMESYM("NAMA");
    }
    SINGLELINEEDIT* code = nullptr;
    SINGLELINEEDIT* name = nullptr;
};

class ErrorListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        form = make_window<FORMTEST>();
        form->SHOW();
    }
    void TearDown() override {
        form.reset();
        GuiTest::TearDown();
    }
    std::unique_ptr<FORMTEST> form;
};

TEST_F(ErrorListTest, OneLinePerMessageAndTheFirstControlRemembered) {
    auto list = make_window<ERRORMESSAGE>(form.get());
    // False as the second argument drops the message: the list stays empty and the control given
    // with it is not remembered.
    EXPECT_FALSE(list->ADDERRORMESSAGE("not added", false, form->code));
    EXPECT_TRUE(list->EMPTY());
    EXPECT_EQ(list->FOCUSCONTROL(), nullptr);
    // A null control still adds the message and leaves the place of the first control open for
    // form->name below. A line break becomes two spaces, be it CR LF, a lone LF or a lone CR, so
    // one message stays one item.
    EXPECT_TRUE(list->ADDERRORMESSAGE("Kode sudah ada\r\nRecno: 3", true, nullptr));
    EXPECT_TRUE(list->ADDERRORMESSAGE("Nama\nkosong\rlagi", true, form->name));
    // Through the duplicate check's interface.
    MESSAGECOLLECTOR& collector = *list;
    collector.ADDMESSAGE("Kode lagi", true, form->code);
    collector.ADDMESSAGE("skipped", false, form->code);
    EXPECT_EQ(list->LINES(), (std::vector<std::string>{"Kode sudah ada  Recno: 3", "Nama  kosong  lagi", "Kode lagi"}));
    EXPECT_EQ(list->ODCERRORLIST->ITEMCOUNT(), 3);
    EXPECT_EQ(list->ODCERRORLIST->GETITEM(2), "Nama  kosong  lagi");
    EXPECT_EQ(list->FOCUSCONTROL(), form->name);  // the first control given

    // Shown, read, closed: the remembered control takes the focus.
    QTimer::singleShot(0, [&] { list->ENDDIALOG(0); });
    // SHOWMESSAGE returns once the window has ended, which the queued timer does from inside its
    // event loop. The answer is the NAMESYM of the remembered control.
    EXPECT_EQ(list->SHOWMESSAGE(), "NAMA");
}

TEST_F(ErrorListTest, TheEditCollectorPutsAnEmptyLineBetweenMessages) {
    auto mle = make_window<ERRORMESSMLE>(form.get());
    EXPECT_FALSE(mle->ADDMESSAGETEXT("no", false, form->name));
    EXPECT_TRUE(mle->ADDMESSAGETEXT("first\r\nline two", true, form->code));
    static_cast<MESSAGECOLLECTOR&>(*mle).ADDMESSAGE("second", true, form->name);
    // The message's own line break is kept; two CR LF pairs part it from the next.
    EXPECT_EQ(mle->TEXT(), "first\r\nline two\r\n\r\nsecond");
    EXPECT_EQ(mle->ODCMESSAGES->TEXTVALUE().find("second") != std::string::npos, true);
    EXPECT_EQ(mle->FOCUSCONTROL(), form->code);
    // Messages are counted, not the four lines of text.
    EXPECT_EQ(mle->COUNT(), 2);
}

TEST_F(ErrorListTest, NothingCollectedShowsNothing) {
    auto list = make_window<ERRORMESSAGE>(form.get());
    // No timer ends a window here, so SHOWMESSAGE has to return by itself.
    EXPECT_EQ(list->SHOWMESSAGE(), "");
    EXPECT_FALSE(list->SHOWN());
}

}  // namespace
