// The Alt keys of a window answer to one control each: captions that claim a letter
// another control (or the main window's menu bar) already holds move to a free letter
// of their own words before the window is first seen, so that Alt+T cannot both add
// and close.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gui/window/dialogwindow.h"
#include "gui_fixture.h"
#include "platform/gui/alt_keys.h"
#include "platform/gui/buttons.h"

namespace alt_keys_cases {

class WINBUTTONS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBUTTONS)
public:
    explicit WINBUTTONS(std::vector<std::string> captions)
        : _DIALOGWINDOW(nullptr, "WinButtons", false), captions_(std::move(captions)) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(400, 60));
        int x = 2;
        for (const std::string& c : captions_) {
            buttons.push_back(new PUSHBUTTON(this, 100 + int(buttons.size()), QRect(x, 10, 60, 24), c));
            x += 64;
        }
    }
    std::vector<PUSHBUTTON*> buttons;

private:
    std::vector<std::string> captions_;
};

}  // namespace alt_keys_cases

using alt_keys_cases::WINBUTTONS;

class AltKeys : public GuiTest {};

TEST_F(AltKeys, EachLetterAnswersToOneControlOfTheWindow) {
    struct Case {
        std::vector<std::string> captions;
        std::vector<std::string> shown;  // the captions once the window is open
    };
    const Case cases[] = {
        // Apart already: kept as they are.
        {{"T&ambah", "&Tutup"}, {"T&ambah", "&Tutup"}},
        // The later of two takes its next word's first letter, else another of its own.
        {{"&Tambah", "&Tutup"}, {"&Tambah", "T&utup"}},
        {{"&New", "Dele&te", "Clos&e", "&Edit Data"}, {"&New", "Dele&te", "Clos&e", "Edit &Data"}},
        // No free letter left: no underline rather than a shared key.
        {{"&AB", "&BA", "&A"}, {"&AB", "&BA", "A"}},
        // A doubled ampersand is a character, not a mark.
        {{"&Simpan && Tutup", "&Simpan"}, {"&Simpan && Tutup", "S&impan"}},
    };
    for (const Case& c : cases) {
        auto w = make_window<WINBUTTONS>(c.captions);
        w->SHOW();
        QApplication::processEvents();
        std::vector<std::string> shown;
        std::set<QChar> letters;
        for (PUSHBUTTON* b : w->buttons) {
            const QString t = qobject_cast<QAbstractButton*>(b->qwidget())->text();
            shown.push_back(t.toStdString());
            const QChar l = kvgui::alt_letter(t);
            if (!l.isNull()) {
                EXPECT_TRUE(letters.insert(l).second) << t.toStdString();
            }
        }
        EXPECT_EQ(shown, c.shown) << c.captions.front();
        w->ENDDIALOG(0);
        QApplication::processEvents();
    }
}

// A window of the main window's work area leaves the menu bar its letters.
TEST_F(AltKeys, AWindowOfTheWorkAreaLeavesTheMenuBarItsLetters) {
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&Aplikasi"));
    main.menuBar()->addMenu(QStringLiteral("&Sistem Setup"));
    QWidget inner(&main);
    main.setCentralWidget(&inner);
    auto* add = new QPushButton(QStringLiteral("T&ambah"), &inner);
    auto* save = new QPushButton(QStringLiteral("&Simpan"), &inner);
    auto* close = new QPushButton(QStringLiteral("&Tutup"), &inner);
    EXPECT_EQ(kvgui::menu_bar_letters(&inner), (std::set<QChar>{u'A', u'S'}));
    kvgui::unique_alt_keys(&inner);
    EXPECT_EQ(add->text(), QStringLiteral("Ta&mbah"));
    EXPECT_EQ(save->text(), QStringLiteral("S&impan"));
    EXPECT_EQ(close->text(), QStringLiteral("&Tutup"));
    // A window of its own has the keys to itself.
    EXPECT_TRUE(kvgui::menu_bar_letters(&main).empty());
}
