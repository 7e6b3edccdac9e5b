#pragma once

// The columns, keys and cell edits that many windows' grids build alike: the value
// lists of user and pick-list columns, the six entry and last-edit columns, columns of
// ids shown by name, a key that runs a window method, the capitals of a code cell, the
// refusal of a write shown as the stored value, the new and deleted rows of a list typed
// in its grid, and the width of a table's field for a row server's field.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/settings/dbkontro.h"
#include "gui/grid/grid_base.h"

class _BDBSERVER;

// A column's value list: shown text, stored value.
using GridValueList = std::vector<std::pair<std::string, grid::Value>>;

// The value list of a pick list's rows (the values stored as numbers).
GridValueList grid_value_list(const LISTROWS& rows);
// The users by name for a column of user IDs, the system and deleted users included;
// with `dash` a "---" row first.
GridValueList grid_user_values(bool dash);

// The six columns of who entered and who last changed a row, from `pos` on: "Entry By"
// (INPUT_OLEH), "Entry Date", "Entry Time", "LastEdit By" (UBAH_OLEH, "---" first in
// its list), "Edit Date", "Edit Time" (Indonesian: "Input", "Tgl Input", "Jam Input",
// "Terakhir Edit", "Tgl Edit", "Jam Edit"), read-only; the users are named through
// their value lists, the dates and times aligned by `dateAlign`. Answers the position
// after them.
int add_entry_edit_columns(_BBROWSER& g, int pos, bool english, int dateAlign = 1);

// The names ID columns show: the users' (the system and deleted users too), the
// divisions', the currencies' codes (none when the currency table cannot be read).
// With `dash` user 0 reads "---".
std::map<double, std::string> grid_user_names(bool dash = false);
std::map<long long, std::string> grid_division_names();
std::map<long long, std::string> grid_currency_codes();

// A read-only column of IDs shown by their names in `names` (read when the rows are
// drawn), `unknown` for an ID without one.
grid::Column* add_named_id_column(_BBROWSER& g, const std::string& caption, const std::string& field, int align,
                                  int width, int pos, const std::map<long long, std::string>& names,
                                  const std::string& unknown = "###");
// The six entry and last-edit columns of a row server whose users are named by `names`
// (read when the rows are drawn): user ID 0 reads `entryWithoutUser` in the entry
// column and "---" in the last-edit column, an ID without a name "###". Answers the
// position after them.
int add_entry_edit_named_columns(_BBROWSER& g, int pos, bool english, const std::map<double, std::string>& names,
                                 const char* entryWithoutUser);

// Every row of the column on `background`; answers the column.
grid::Column* shade_column(grid::Column* c, const QColor& background);
// The account of a row of an account's figures: "#ACC" (KODE, in Indonesian "KODE"),
// "ACCOUNT'S NAME" (NAMA, "NAMA PERKIRAAN") and "CUR" (MU, "MU"), read-only, not
// selectable, on `shade`. Answers the position after them.
int add_account_columns(_BBROWSER& g, int pos, bool english, const QColor& shade);
// The last change of a row of such figures: "LastEdit By" (UBAH_OLEH named by `names`;
// nothing while `stored` says the row's record is not written yet), "Edit Date" and
// "Edit Time", read-only, not selectable, on `shade`. Answers the position after them.
int add_last_edit_named_columns(_BBROWSER& g, int pos, bool english, std::map<double, std::string> names,
                                std::function<bool(uint32_t recno)> stored, const QColor& shade);

// Journal lines listed in a grid (the ledger, the rate validation), read-only and right
// aligned, 90 wide (the rate 70), each from `pos` on; each answers the position after
// its columns. The amounts of `fields` (DEBET, KREDIT, SALDO: "DEBIT", "CREDIT",
// "BALANCE", in Indonesian "DEBET", "KREDIT", "SALDO") in the picture of the row's
// currency (its ID in MAUANG_ID), empty for zero; a row without a currency shows its
// amount in the base currency's picture, or nothing with `blankWithoutCurrency`.
int add_line_amount_columns(_BBROWSER& g, int pos, bool english, std::initializer_list<const char*> fields,
                            bool blankWithoutCurrency);
// The line's rate (KURS: "RATE", in Indonesian "KURS").
int add_line_rate_column(_BBROWSER& g, int pos, bool english);
// The base amounts of `fields` (DEBET_3, KREDIT_3, SALDO_3: "DEBIT-" ... followed by the
// base currency's code `base`) in the base currency's picture, empty for zero.
int add_base_amount_columns(_BBROWSER& g, int pos, bool english, std::initializer_list<const char*> fields,
                            const std::string& base);

// The menus of a list's grid: "New Data" outside the rows, `rowMenu` on a row.
void list_grid_menus(_BBROWSER& g, std::unique_ptr<MENU> rowMenu);

// A double click on the grid's rows runs `run` while `guard` (the owner's widget) lives.
void on_double_click(BBROWSER& g, QWidget* guard, std::function<void()> run);

// A key of the grid that runs a window method and takes the key.
void grid_key(BBROWSER& g, int key, const char* method, std::function<void()> run,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The edit of a code cell: at most `maxLength` characters, typed letters turned into
// capitals as they come (the cursor stays where it was).
void edit_in_capitals(grid::CellEditor* editor, int maxLength);
// After a write the rules refused (row held elsewhere, a check failed under the write
// lock): the server reads its table again and the edited row shows the stored values.
void show_stored_row(_BBROWSER& g);

// The Insert of a list whose rows are typed in its grid: a running edit is stored and
// the cursor goes to the last row; when `lastComplete` says that row is complete a row
// is appended, the rows read again and the cursor put on the new row's first cell
// (TRUE); otherwise (or when the append fails) no row is added, and an incomplete last
// row gets the cursor and the focus back. A row appended here that is still incomplete
// when the grid's window closes (an edit given up with Esc) is removed then.
bool grid_append_row(_BBROWSER& g, _BDBSERVER& server, const std::function<bool()>& lastComplete);
// After a row of such a list was deleted: the rows read again, the cursor one row up.
void grid_rows_after_deletion(_BBROWSER& g, _BDBSERVER& server);

// The record the grid stands on when it is a row of the server (0 none): the server
// has rows, stands on one of them, and the grid's current row is that record.
uint32_t grid_current_record(const BBROWSER* g, const grid::GridServer* s);

// The question before the current row of a list is deleted ("Delete?" / "Delete current
// selected list-item ?", in Indonesian "Hapus?" / "Apakah anda mau menghapus list-item
// ini ?"), No the default answer: TRUE for Yes.
bool ask_delete_row(const OBJECT* owner);

// The length of a field of the table open under `alias` (and its decimals into `dec`),
// or `fallback` when the table or the field is not there.
int open_field_width(const char* alias, const char* field, int fallback, int* dec = nullptr);
