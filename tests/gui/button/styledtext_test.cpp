#include <QMenu>

#include "db/settings/dbkontro.h"
#include "gui/button/styledtext.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/window_ext.h"
#include "platform/gui/edits.h"
#include "util/kvreg.h"
#include "window/gui_fixture.h"

namespace {

class WINSTYLED : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSTYLED)
public:
    WINSTYLED() : _DIALOGWINDOW(nullptr, "WinStyled", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        one = new FIXEDTEXTSETFONT1(this, 101, QRect(5, 5, 200, 20), "One");
        one->HYPERLABEL({"FTONE", "One", "", ""});
        two = new FIXEDTEXTSETFONT2(this, 102, QRect(5, 30, 200, 20), "Two");
        two->HYPERLABEL({"FTTWO", "Two", "", ""});
    }
    FIXEDTEXTSETFONT1* one = nullptr;
    FIXEDTEXTSETFONT2* two = nullptr;
};

std::vector<std::string> styled_menu_texts(_FIXEDTEXTSETFONT& t) {
    std::vector<std::string> out;
    for (QAction* a : t.CONTEXTMENU()->popup()->qmenu()->actions())
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
}

// DialogAnswers the font and colour dialogs for a scope.
struct DialogAnswers {
    std::optional<QFont> font;
    std::optional<COLOR> color;
    DialogAnswers() {
        STANDARDFONTDIALOG::set_answer_for_tests(&font);
        STANDARDCOLORDIALOG::set_answer_for_tests(&color);
    }
    ~DialogAnswers() {
        STANDARDFONTDIALOG::set_answer_for_tests(nullptr);
        STANDARDCOLORDIALOG::set_answer_for_tests(nullptr);
    }
};

}  // namespace

TEST_F(GuiTest, UserStyledTextMenusInTheLanguageOfCreation) {
    LANGUAGESET(2);
    auto w = make_window<WINSTYLED>();
    EXPECT_EQ(styled_menu_texts(*w->one), std::vector<std::string>{"Set Text-Font"});
    EXPECT_EQ(styled_menu_texts(*w->two),
              (std::vector<std::string>{"Set Text-Font", "Set Text-Font Color", "-", "Set Background Color"}));
    LANGUAGESET(1);
    auto w2 = make_window<WINSTYLED>();
    EXPECT_EQ(styled_menu_texts(*w2->two),
              (std::vector<std::string>{"Set Huruf Text", "Set Warna Huruf Text", "-", "Set Warna Background"}));
}

TEST_F(GuiTest, UserStyledLookRoundTripsThroughTheRegistry) {
    DialogAnswers answers;
    LANGUAGESET(2);
    {
        auto w = make_window<WINSTYLED>();
        EXPECT_FALSE(w->two->LSETFROMREGISTRY);  // nothing stored yet
        QFont chosen(QApplication::font().family());
        chosen.setPointSize(15);
        chosen.setItalic(true);
        answers.font = chosen;
        w->two->MENUEVENT(8010);
        answers.color = COLOR(12, 34, 56);
        w->two->MENUEVENT(8011);
        answers.color = COLOR(250, 240, 230);
        w->two->MENUEVENT(8009);
        answers.color.reset();  // a cancelled dialog changes nothing
        w->two->MENUEVENT(8011);
        w->two->MENUEVENT(1234);
        const std::string key = REGISTRYKEY(*w->two);
        EXPECT_EQ(KVREGGETINT(key, "FontSize"), 15);
        EXPECT_EQ(KVREGGETINT(key, "FontItalic"), 1);
        EXPECT_EQ(KVREGGETINT(key, "FontColorBlue"), 56);
        EXPECT_EQ(KVREGGETINT(key, "BackgroundRed"), 250);
    }
    LANGUAGESET(1);  // the values do not depend on the language
    auto w = make_window<WINSTYLED>();
    FIXEDTEXTSETFONT2& t = *w->two;
    EXPECT_TRUE(t.LSETFROMREGISTRY);
    EXPECT_EQ(t.qwidget()->font().pointSize(), 15);
    EXPECT_TRUE(t.qwidget()->font().italic());
    EXPECT_FALSE(t.qwidget()->font().bold());
    EXPECT_EQ(t.TEXTCOLOR(), COLOR(12, 34, 56));
    EXPECT_EQ(t.BACKGROUND().color(), COLOR(250, 240, 230));
}

TEST_F(GuiTest, StoredGroupsApplyOnlyWhenStored) {
    // The background alone: font and text colour stay as the window set them.
    const std::string twoKey = "WINSTYLED\\FTTWO";
    KVREGCREATEKEY(twoKey);
    KVREGWRITEINT(twoKey, "BackgroundRed", 1);
    KVREGWRITEINT(twoKey, "BackgroundGreen", 2);
    KVREGWRITEINT(twoKey, "BackgroundBlue", 3);
    // The first variant reads the font only; any non-zero bold is bold; an unknown
    // face gives the default GUI font's family.
    const std::string oneKey = "WINSTYLED\\FTONE";
    KVREGCREATEKEY(oneKey);
    KVREGWRITESTRING(oneKey, "FontName", "No Such Face Anywhere");
    KVREGWRITEINT(oneKey, "FontSize", 11);
    KVREGWRITEINT(oneKey, "FontBold", 7);
    KVREGWRITEINT(oneKey, "FontItalic", 0);
    KVREGWRITEINT(oneKey, "FontColorRed", 200);
    KVREGWRITEINT(oneKey, "FontColorGreen", 0);
    KVREGWRITEINT(oneKey, "FontColorBlue", 0);

    auto w = make_window<WINSTYLED>();
    ASSERT_EQ(REGISTRYKEY(*w->two), twoKey);
    const QFont before = QFont(QApplication::font());
    EXPECT_TRUE(w->two->LSETFROMREGISTRY);
    EXPECT_EQ(w->two->BACKGROUND().color(), COLOR(1, 2, 3));
    EXPECT_EQ(w->two->qwidget()->font().pointSize(), before.pointSize());
    EXPECT_NE(w->two->TEXTCOLOR(), COLOR(200, 0, 0));

    EXPECT_TRUE(w->one->LSETFROMREGISTRY);
    EXPECT_TRUE(w->one->qwidget()->font().bold());
    EXPECT_EQ(w->one->qwidget()->font().pointSize(), 11);
    EXPECT_EQ(w->one->qwidget()->font().family(), QApplication::font().family());
    EXPECT_NE(w->one->TEXTCOLOR(), COLOR(200, 0, 0));  // colours are not the first variant's
}

TEST_F(GuiTest, ConfiguredCaptionsComeFromTheSettings) {
    struct Case { int month, year; uint16_t language; const char* shown; };
    const Case cases[] = {
        {8, 2024, 1, "AGUSTUS 2024"},
        {8, 2024, 2, "AUGUST 2024"},
        {1, 2025, 1, "JANUARI 2025"},
        {13, 2024, 2, "### 2024"},
        {0, 2024, 1, "### 2024"},
        {5, 2024, 3, "### 2024"},
    };
    for (const Case& c : cases) EXPECT_EQ(ftcaption::month_year(c.month, c.year, c.language), c.shown);
    EXPECT_EQ(ftcaption::labelled("IDR  "), "IDR :");
    EXPECT_EQ(ftcaption::labelled("###"), "### :");
    EXPECT_EQ(ftcaption::name_or_blank("  "), " ");
    EXPECT_EQ(ftcaption::name_or_blank(" Transport "), "Transport :");

    auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
    k->WAKTIFBULAN = 8;
    k->WAKTIFTAHUN = 2024;
    k->CTUNJ01 = "Transport";
    k->CPOT02 = "Koperasi  ";
    auto previous = dbkontro_install(std::move(k));
    auto w = make_window<WINSTYLED>();
    LANGUAGESET(2);
    FTBULANTAHUNTEXT period(w.get(), 110, QRect(5, 60, 200, 20), "Periode");
    EXPECT_EQ(period.CAPTION(), "AUGUST 2024");
    period.HYPERLABEL({"FTPERIODE", "Anything else", "", ""});  // any caption composes
    EXPECT_EQ(period.CAPTION(), "AUGUST 2024");
    FTTUNJ1TEXT allowance(w.get(), 111, QRect(5, 85, 200, 20), "Tunjangan 1");
    EXPECT_EQ(allowance.CAPTION(), "Transport :");
    FTTUNJ3TEXT unnamed(w.get(), 112, QRect(5, 110, 200, 20), "Tunjangan 3");
    EXPECT_EQ(unnamed.CAPTION(), " ");
    FTPOT2TEXT deduction(w.get(), 113, QRect(5, 135, 200, 20));
    EXPECT_EQ(deduction.CAPTION(), "Koperasi :");
    dbkontro_install(std::move(previous));
}
