/*
 * Keeps the preset buttons as lists of rows, each list a macro that applies another macro X to
 * every row. The header expands the lists to declare one class per row; the source file expands
 * the same lists to define the constructors and to fill the table behind push_button_presets. A
 * change to a row therefore reaches declaration, constructor and table together, while a new
 * column has to be added to each macro passed as X. Windows can use the classes directly or create
 * a button through PushButtonPreset::make.
 */
#pragma once

// The ready-made push buttons: the bitmap presets _PB...1 (captioned, fixed captions
// in both languages), _PB...2 (bitmap only; three carry a tool tip of their own) and the
// four navigation buttons _PBGO...2 (bitmaps, the window's caption); and the text
// command buttons _BUTTON... (a platform-painted button with an image from the picture
// library, fixed captions and, in most, a fixed explanation as tool tip).

#include <string>
#include <vector>

#include "gui/button/pushbutton.h"

// class, Indonesian caption, English caption, bitmap
#define KV_CAPTIONED_PRESETS(X)                                                  \
    X(_PBADD2LIST1, "&Masuk List", "&Add To List", BMPADD2LIST)                  \
    X(_PBASSIGN1, "&Assign", "&Assign", BMPDOCUMENT)                             \
    X(_PBBACK1, "&Kembali", "&Back", BMPCANCEL)                                  \
    X(_PBBACKUP1, "&Backup", "&Backup", BMPBACKUP)                               \
    X(_PBCALCULATE1, "&Hitung", "&Calculate", BMPCALCULATE)                      \
    X(_PBCANCEL1, "&Batal", "&Cancel", BMPCANCEL)                                \
    X(_PBCLEARHISTORY1, "Ha&pus History", "Cle&ar History", BMPCLEARHISTORY)     \
    X(_PBCLOSE1, "&Tutup", "Clos&e", BMPCLOSE)                                   \
    X(_PBCONTINUE1, "&Lanjut", "C&ontinue", BMPPROCESS)                          \
    X(_PBDELETE1, "&Hapus", "Dele&te", BMPDELETE)                                \
    X(_PBDETAIL1, "&Rincian", "&Detail", BMPDOCUMENT)                            \
    X(_PBEDIT1, "&Koreksi", "E&dit", BMPEDIT)                                    \
    X(_PBEXCHANGE1, "Exc&hange", "Exc&hange", BMPLINK)                           \
    X(_PBEXPORT1, "&Eksport", "&Export", BMPADD2LIST)                            \
    X(_PBFIND1, "&Cari", "&Find", BMPFIND)                                       \
    X(_PBFINDNEXT1, "Cari &Selanjutnya", "Find &Next", BMPFIND)                  \
    X(_PBGLOBALENTRY1, "&Global Entry", "&Global Entry", BMPGLOBALENTRY)         \
    X(_PBHISTORY1, "Hist&ori", "Hist&ory", BMPHISTORY)                           \
    X(_PBIMPORT1, "&Import", "&Import", BMPDOCUMENT)                             \
    X(_PBLINK1, "&Link", "&Link", BMPLINK)                                       \
    X(_PBNEW1, "T&ambah", "&New", BMPNEW)                                        \
    X(_PBOK1, "&Ok", "&Ok", BMPOK)                                               \
    X(_PBPREVIEW1, "&Preview", "&Preview", BMPPREVIEW)                           \
    X(_PBPRINT1, "&Cetak", "&Print", BMPPRINT)                                   \
    X(_PBPRINTSETUP1, "Cetak Set&up", "Print Set&up", BMPPRINTSETUP)             \
    X(_PBPROCESS1, "&Proses", "Pr&ocess", BMPPROCESS)                            \
    X(_PBPROSESDB1, "Proses &Database", "Process &Databases", BMPPROCESS)        \
    X(_PBREFRESH1, "Re&fresh", "Re&fresh", BMPREFRESH)                           \
    X(_PBREPAIR1, "&Perbaiki", "&Repair", BMPPROCESS)                            \
    X(_PBREPORT1, "&Laporan", "&Report", BMPREPORT)                              \
    X(_PBRESET1, "&Reset", "&Reset", BMPHISTORY)                                 \
    X(_PBRESETPASSWORD1, "&Reset Password", "&Reset Password", BMPHISTORY)       \
    X(_PBRESTORE1, "&Restore", "&Restore", BMPRESTORE)                           \
    X(_PBRETURN1, "R&etur", "R&eturn", BMPRETURN)                                \
    X(_PBSAVE1, "&Simpan", "&Save", BMPSAVE)                                     \
    X(_PBSCAN1, "S&can", "S&can", BMPSCAN)                                       \
    X(_PBSELECT1, "&Pilih", "Se&lect", BMPSELECT)                                \
    X(_PBSEND1, "&Kirim", "&Send", BMPSENDMAIL)                                  \
    X(_PBSENDEMAIL1, "Kirim &Email", "Send &Mail", BMPSENDMAIL)                  \
    X(_PBSTART1, "&Mulai", "&Start", BMPSTART)

// class, bitmap, English tool tip, Indonesian tool tip (empty: none)
#define KV_BITMAP_ONLY_PRESETS(X)                                                \
    X(_PBADD2LIST2, BMPADD2LIST, "Add To List", "Masuk List")                    \
    X(_PBCURSORDOWN2, BMPCURSORDOWN, "", "")                                     \
    X(_PBDELETE2, BMPDELETE, "", "")                                             \
    X(_PBEDIT2, BMPEDIT, "", "")                                                 \
    X(_PBFIND2, BMPFIND, "", "")                                                 \
    X(_PBFINDSTOP2, BMPFINDSTOP, "", "")                                         \
    X(_PBHAPUSSLE2, BMPHAPUSSLE, "", "")                                         \
    X(_PBHELP2, BMPHELP, "", "")                                                 \
    X(_PBNEW2, BMPNEW, "New", "Tambah")                                          \
    X(_PBPRINTSETUP2, BMPPRINTSETUP, "Print Setup", "Cetak Setup")               \
    X(_PBUSER2, BMPUSER, "", "")                                                 \
    X(_PBZOOM2, BMPZOOM, "", "")                                                 \
    X(_PBZOOMIN2, BMPZOOMIN, "", "")                                             \
    X(_PBZOOMOUT2, BMPZOOMOUT, "", "")

// class, bitmap
#define KV_NAVIGATION_PRESETS(X)          \
    X(_PBGONEXT2, BMPGONEXT)              \
    X(_PBGONEXTEND2, BMPGONEXT2)          \
    X(_PBGOPREVIOUS2, BMPGOPREVIOUS)      \
    X(_PBGOPREVIOUSTOP2, BMPGOPREVIOUS2)

// Of the row only NAME is used here; the other parameters exist because the list passes four
// columns. KV_DEFINE_CAPTIONED puts in the captions and pictures. CLASSNAME returns the same
// string that the table holds as name, so a button can be matched to its row: for _PBOK1 both are
// "_PBOK1".
#define KV_DECLARE_CAPTIONED(NAME, IND, ENG, BMP)                                            \
    class NAME : public _PUSHBUTTONBITMAP {                                                  \
    public:                                                                                  \
        NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},     \
             uint32_t style = 0);                                                            \
        std::string CLASSNAME() const override { return #NAME; }                             \
    };
// The base constructor blanks the caption after building the button, so a text passed at
// construction does not show.
#define KV_DECLARE_BITMAP_ONLY(NAME, BMP, TIPEN, TIPID)                                      \
    class NAME : public _PUSHBUTTONBITMAP2 {                                                 \
    public:                                                                                  \
        NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},     \
             uint32_t style = 0);                                                            \
        std::string CLASSNAME() const override { return #NAME; }                             \
    };
// The empty strings only fill the caption columns, which the declaration does not use. Navigation
// buttons derive from _PUSHBUTTONBITMAP, not from _PUSHBUTTONBITMAP2 as the 2 in their names might
// suggest, and so they can show a caption.
#define KV_DECLARE_NAVIGATION(NAME, BMP) KV_DECLARE_CAPTIONED(NAME, "", "", BMP)

// Each list needs the macro made for its columns. The captioned and the bitmap-only list both have
// four, with the bitmap last in one and second in the other, so swapping their declaring macros
// would still expand but give the classes the wrong base.
KV_CAPTIONED_PRESETS(KV_DECLARE_CAPTIONED)
KV_BITMAP_ONLY_PRESETS(KV_DECLARE_BITMAP_ONLY)
KV_NAVIGATION_PRESETS(KV_DECLARE_NAVIGATION)

// class, Indonesian caption, English caption, image, English tool tip, Indonesian tool
// tip (both empty: the tool tip follows the caption shown). The reset-password button
// never shows a password in its tool tip.
#define KV_TEXT_BUTTONS(X)                                                                       \
    X(_BUTTONCLOSE, "&Tutup", "Clos&e", CLOSEBUTTON, "Close current window...\r\nOr press Alt+F4 or ESC...", \
      "Tutup kotak window bersangkutan...\r\nAlt+F4 atau ESC adalah shortkey-nya...")            \
    X(_BUTTONDELETE, "&Hapus", "Dele&te", DELETEBUTTON, "Delete current selected record/item...", \
      "Hapus record/list-item")                                                                   \
    X(_BUTTONEDIT, "&Koreksi", "E&dit", EDITBUTTON, "Edit current selected record/item...",       \
      "Mengoreksi/mengedit/mengubah data suatu record/list-item")                                 \
    X(_BUTTONNEW, "T&ambah", "&New", NEWBUTTON, "Record new data/item...", "Mengisi data baru/list-item baru...") \
    X(_BUTTONREPORT, "&Laporan", "&Reports", REPORTBUTTON, "Print reports...", "Mencetak laporan...") \
    X(_BUTTONRESETPASSWORD, "&Reset Password", "&Reset Password", RESETPASSWORDBUTTON,            \
      "Reset the selected user's password...", "Reset password user yang dipilih...")            \
    X(_BUTTONDETAIL, "&Rincian Per Item", "&Detail Per Item", RINCIANBUTTON, "", "")              \
    X(_BUTTONAUTOTEMPLATE, "Te&mplate", "Te&mplate", AUTOBUTTON, "", "")                          \
    X(_BUTTONFIND, "&Cari", "&Find", FINDBUTTON, "Search wildseek...", "Mencari secara wildseek...") \
    X(_BUTTONGROUP, "Kelo&mpok", "&Group", GROUPBUTTON, "Record list of group...", "Mengisi daftar/list kelompok") \
    X(_BUTTONDUPLICATE, "D&uplikat", "D&uplicate", DUPLICATEBUTTON, "Duplicate Record", "Duplikat Record") \
    X(_BUTTONSALDOAWAL, "Saldo Awal", "Beginning", HARGABUTTON, "Enter Beginning Balance of Accounts", \
      "Memasukkan Saldo Awal Perkiraan")                                                         \
    X(_BUTTONHELP, "Bantuan (F1)", "Help (F1)", HELPBUTTON, "Show help...", "Bantuan...")         \
    X(_BUTTONRESET, "&Reset", "&Reset", SATUANBUTTON, "Reset data...", "Reset data...")           \
    X(_BUTTONPRINT, "&Cetak", "&Print", PRINTBUTTON, "Print...", "Mencetak...")                   \
    X(_BUTTONPRINTSETUP, "Cetak Set&up", "Print Set&up", PRINTSETUPBUTTON,                        \
      "Set paper size, margin and choose printer...", "Mengeset ukuran kertas, margin dan memilih printer...") \
    X(_BUTTONINFO, "Inf&o", "Inf&o", RINCIANBUTTON, "", "")                                       \
    X(_BUTTONCOPYLASTMONTH, "Copy Gajian Bulan Sebelumnya", "Copy Previous Month Salary Record",  \
      DUPLICATEBUTTON, "Copy from previous month salary record", "Copy data gajian bulan sebelumnya")

// A text command button: fixed captions, its image, and (when it has one) its fixed
// explanation as tool tip in the language current at each caption shown, whatever the
// window assigns.
class _TEXTCOMMANDBUTTON : public _PUSHBUTTON {
public:
    // The captions come Indonesian first, the tips English first. None of the four may be null,
    // since they are stored as strings; an empty string means none. The button takes over the
    // image. If text is empty, the tool tip is composed once, in the language current at
    // construction.
    _TEXTCOMMANDBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t style,
                       const char* indonesian, const char* english, std::unique_ptr<::BITMAP> image,
                       const char* tipEnglish, const char* tipIndonesian);
    using _PUSHBUTTON::TOOLTIPTEXT;
    // Ignores text when the button has a fixed tip. The using line above is needed because this
    // declaration would otherwise hide any other TOOLTIPTEXT overload of the base.
    void TOOLTIPTEXT(const std::string& text) override;

private:
    // Fill both or neither: one filled string is enough to switch off the caption as tool tip, and
    // the language left empty would then show no tip.
    std::string tip_english_, tip_indonesian_;
};

// Only NAME is used here; KV_DEFINE_TEXT_BUTTON passes the other columns up to the shared
// constructor, so these classes hold no data of their own.
#define KV_DECLARE_TEXT_BUTTON(NAME, IND, ENG, IMAGE, TIPEN, TIPID)                          \
    class NAME : public _TEXTCOMMANDBUTTON {                                                 \
    public:                                                                                  \
        NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},     \
             uint32_t style = 0);                                                            \
        std::string CLASSNAME() const override { return #NAME; }                             \
    };
// Has to come after _TEXTCOMMANDBUTTON, because a base class must be complete before another class
// derives from it.
KV_TEXT_BUTTONS(KV_DECLARE_TEXT_BUTTON)

// The presets and text buttons by class name, for the windows that build their buttons
// from a list and for tests.
struct PushButtonPreset {
    // The class name as the list spells it, such as "_PBSAVE1".
    const char* name;
    // Tells which texts a row can have: Captioned has captions, BitmapOnly may have tool tips,
    // Navigation has neither, Text has captions and may have tool tips.
    enum Kind { Captioned, BitmapOnly, Navigation, Text } kind;
    // Captions keep the & that marks the shortcut letter; caption_tooltip strips it. For
    // BitmapOnly and Navigation both captions are empty strings, not null.
    const char* indonesian;
    const char* english;
    // Names the normal picture only, for example "BMPSAVE"; its greyed partner adds DISABLE. Text
    // rows name a library image, which has no such partner.
    const char* bitmap;     // the bitmap or image class
    // Both tips are empty when the preset has no tool tip of its own.
    const char* tip_english;
    const char* tip_indonesian;
    // Returns a button made with new, to which the table keeps no pointer. The style stays at its
    // default of 0. An empty text on a Text row brings the composed tool tip, as with direct
    // construction.
    _PUSHBUTTON* (*make)(WINDOW* owner, int id, const QRect& geometry, const std::string& text);
};
// Rows stand in the order captioned, bitmap only, navigation, text, each group in the order of its
// list.
const std::vector<PushButtonPreset>& push_button_presets();
