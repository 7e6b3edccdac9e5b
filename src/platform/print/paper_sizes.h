#pragma once

// Paper numbers of the stored printer settings (the Windows device-mode paper
// numbers, "PaperSize") and Qt's page sizes, both ways.

#include <optional>

#include <QPageSize>

namespace print {

// The paper number of a user-defined size.
constexpr int kPaperUser = 256;

// The page size of a paper number; nullopt for a number the table does not know
// (0, the user-defined size, or a number no paper has).
std::optional<QPageSize::PageSizeId> page_size_of_paper(int paper);

// The paper number of a page size: the first number of the table that gives it
// (several numbers name one sheet, fed upright or across); kPaperUser for a
// size without a number.
int paper_of_page_size(QPageSize::PageSizeId id);

// The paper number of a page: by its standard size, else kPaperUser.
int paper_of_page(const QPageSize& page);

}  // namespace print
