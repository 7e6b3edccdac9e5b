#pragma once

// Windows message numbers, key codes, window styles and system commands. The
// system's code is written in them (private messages, key maps, style
// tests), so the GUI layer keeps them and translates Qt events into them.

#include <cstdint>

namespace wm {
constexpr uint32_t NULL_ = 0x0000;
constexpr uint32_t SIZE = 0x0005;
constexpr uint32_t ACTIVATE = 0x0006;
constexpr uint32_t SETFOCUS = 0x0007;
constexpr uint32_t KILLFOCUS = 0x0008;
constexpr uint32_t ENABLE = 0x000A;
constexpr uint32_t PAINT = 0x000F;
constexpr uint32_t CLOSE = 0x0010;
constexpr uint32_t SHOWWINDOW = 0x0018;
constexpr uint32_t SETCURSOR = 0x0020;
constexpr uint32_t NEXTDLGCTL = 0x0028;
constexpr uint32_t DRAWITEM = 0x002B;
constexpr uint32_t MEASUREITEM = 0x002C;
constexpr uint32_t HELP = 0x0053;
constexpr uint32_t NOTIFY = 0x004E;
constexpr uint32_t NCHITTEST = 0x0084;
constexpr uint32_t KEYDOWN = 0x0100;
constexpr uint32_t KEYUP = 0x0101;
constexpr uint32_t CHAR = 0x0102;
constexpr uint32_t SYSKEYDOWN = 0x0104;
constexpr uint32_t COMMAND = 0x0111;
constexpr uint32_t SYSCOMMAND = 0x0112;
constexpr uint32_t TIMER = 0x0113;
constexpr uint32_t HSCROLL = 0x0114;
constexpr uint32_t VSCROLL = 0x0115;
constexpr uint32_t CTLCOLORSTATIC = 0x0138;
constexpr uint32_t MOUSEMOVE = 0x0200;
constexpr uint32_t LBUTTONDOWN = 0x0201;
constexpr uint32_t LBUTTONUP = 0x0202;
constexpr uint32_t RBUTTONDOWN = 0x0204;
constexpr uint32_t CONTEXTMENU = 0x007B;
constexpr uint32_t CUT = 0x0300;
constexpr uint32_t COPY = 0x0301;
constexpr uint32_t PASTE = 0x0302;
constexpr uint32_t USER = 0x0400;
}  // namespace wm

// Private messages shared between the program's classes.
namespace pm {
constexpr uint32_t AFTERACTIVE = wm::USER + 2;  // 0x0402, wParam and lParam 100
constexpr uint32_t TAKEFOCUS = 0x9008;          // a closing pick pop-up to its owner
constexpr uint32_t POSTSEND = 0x9009;           // deferred method call, wParam its number
constexpr uint32_t LVSELECTION = 0x900B;        // list view: re-read the selection
constexpr uint32_t CHECKRADIO = 0x9065;         // check box / radio button, wParam its ID
constexpr uint32_t COMBOEDITOPEN = 0x1301;
constexpr uint32_t COMBOEDITCLOSE = 0x1302;
constexpr uint32_t COMBOEDITISOPEN = 0x1303;
}  // namespace pm

// Notification codes (high word of wParam of WM_COMMAND, or the code of WM_NOTIFY).
namespace nc {
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t LBN_SELCHANGE = 1;  // also CBN_SELCHANGE
constexpr uint32_t LBN_DBLCLK = 2;
constexpr uint32_t EN_SETFOCUS = 0x0100;
constexpr uint32_t EN_KILLFOCUS = 0x0200;
constexpr uint32_t EN_CHANGE = 0x0300;
constexpr uint32_t MENU = 0xFFFF;  // a menu command (no control)
// WM_NOTIFY codes (as their unsigned values).
constexpr uint32_t TCN_SELCHANGE = 0xFFFFFDD9u;    // -551
constexpr uint32_t TCN_SELCHANGING = 0xFFFFFDD8u;  // -552
constexpr uint32_t MCN_SELECT = 0xFFFFFD12u;       // -750 (MCN_FIRST + 4)
constexpr uint32_t TVN_ITEMEXPANDED = 0xFFFFFE39u; // -455
constexpr uint32_t LVN_ITEMCHANGING = 0xFFFFFF9Cu; // -100
constexpr uint32_t LVN_ITEMCHANGED = 0xFFFFFF9Bu;  // -101
constexpr uint32_t LVN_COLUMNCLICK = 0xFFFFFF94u;  // -108
constexpr uint32_t NM_RCLICK = 0xFFFFFFFBu;        // -5
constexpr uint32_t NM_DBLCLK = 0xFFFFFFFDu;        // -3
}  // namespace nc

// Activation states of WM_ACTIVATE.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;

// Window styles.
namespace ws {
constexpr uint32_t POPUP = 0x80000000u;
constexpr uint32_t CHILD = 0x40000000u;
constexpr uint32_t MINIMIZE = 0x20000000u;
constexpr uint32_t VISIBLE = 0x10000000u;
constexpr uint32_t DISABLED = 0x08000000u;
constexpr uint32_t CAPTION = 0x00C00000u;
constexpr uint32_t BORDER = 0x00800000u;
constexpr uint32_t SYSMENU = 0x00080000u;
constexpr uint32_t THICKFRAME = 0x00040000u;
constexpr uint32_t TABSTOP = 0x00010000u;
constexpr uint32_t MINIMIZEBOX = 0x00020000u;
constexpr uint32_t MAXIMIZEBOX = 0x00010000u;
// Dialog and control styles.
constexpr uint32_t DS_MODALFRAME = 0x0080u;
constexpr uint32_t DS_CENTER = 0x0800u;
constexpr uint32_t ES_CENTER = 0x0001u;
constexpr uint32_t ES_RIGHT = 0x0002u;
constexpr uint32_t ES_MULTILINE = 0x0004u;
constexpr uint32_t ES_UPPERCASE = 0x0008u;
constexpr uint32_t ES_PASSWORD = 0x0020u;
constexpr uint32_t ES_READONLY = 0x0800u;
constexpr uint32_t SS_NOTIFY = 0x0100u;
constexpr uint32_t SS_CENTER = 0x0001u;
constexpr uint32_t SS_RIGHT = 0x0002u;
constexpr uint32_t SS_NOPREFIX = 0x0080u;
constexpr uint32_t SS_CENTERIMAGE = 0x0200u;
// Extended styles.
constexpr uint32_t EX_LAYERED = 0x00080000u;
constexpr uint32_t EX_TOPMOST = 0x00000008u;
constexpr uint32_t EX_DLGMODALFRAME = 0x00000001u;
constexpr uint32_t EX_WINDOWEDGE = 0x00000100u;
constexpr uint32_t EX_CLIENTEDGE = 0x00000200u;
constexpr uint32_t EX_TRANSPARENT = 0x00000020u;
}  // namespace ws

// System commands (WM_SYSCOMMAND) and the program's own items of the window menu.
namespace sc {
constexpr uint32_t SIZE = 0xF000;
constexpr uint32_t MOVE = 0xF010;
constexpr uint32_t MINIMIZE = 0xF020;
constexpr uint32_t MAXIMIZE = 0xF030;
constexpr uint32_t CLOSE = 0xF060;
constexpr uint32_t RESTORE = 0xF120;
constexpr uint32_t RESETREGISTRY = 8888;   // "Reset Registry..."
constexpr uint32_t EXTRA1 = 8890;          // CHECKSYSMENUEXTRA1 .. 8897 CHECKSYSMENUEXTRA8
constexpr uint32_t EXTRA8 = 8897;
}  // namespace sc

// Menu item flags and states.
namespace mf {
constexpr uint32_t ENABLED = 0x0000;
constexpr uint32_t GRAYED = 0x0001;
constexpr uint32_t DISABLED = 0x0002;
constexpr uint32_t CHECKED = 0x0008;
constexpr uint32_t SEPARATOR = 0x0800;
constexpr uint32_t STRING = 0x0000;
constexpr uint32_t BYCOMMAND = 0x0000;
constexpr uint32_t MISSING = 0xFFFFFFFFu;  // state of an item that does not exist
}  // namespace mf

// Show states.
namespace sw {
constexpr int HIDE = 0;
constexpr int SHOWNORMAL = 1;
constexpr int SHOWMINIMIZED = 2;
constexpr int SHOWMAXIMIZED = 3;
constexpr int SHOW = 5;
}  // namespace sw

// Virtual key codes.
namespace vk {
constexpr uint32_t BACK = 0x08, TAB = 0x09, RETURN = 0x0D, SHIFT = 0x10, CONTROL = 0x11,
                   MENU = 0x12, PAUSE = 0x13, CAPITAL = 0x14, ESCAPE = 0x1B, SPACE = 0x20,
                   PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24, LEFT = 0x25, UP = 0x26,
                   RIGHT = 0x27, DOWN = 0x28, INSERT = 0x2D, DELETE_ = 0x2E, NUMPAD0 = 0x60,
                   MULTIPLY = 0x6A, ADD = 0x6B, SEPARATOR = 0x6C, SUBTRACT = 0x6D,
                   DECIMAL = 0x6E, DIVIDE = 0x6F, F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73,
                   F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77, F9 = 0x78, F10 = 0x79,
                   F11 = 0x7A, F12 = 0x7B, OEM_1 = 0xBA, OEM_PLUS = 0xBB, OEM_COMMA = 0xBC,
                   OEM_MINUS = 0xBD, OEM_PERIOD = 0xBE, OEM_2 = 0xBF;
}  // namespace vk

// Animation flags of ANIMATE (the system's window-animation flags).
namespace aw {
constexpr uint32_t HOR_POSITIVE = 0x1, HOR_NEGATIVE = 0x2, VER_POSITIVE = 0x4,
                   VER_NEGATIVE = 0x8, CENTER = 0x10, HIDE = 0x10000, ACTIVATE = 0x20000,
                   SLIDE = 0x40000, BLEND = 0x80000;
}  // namespace aw
