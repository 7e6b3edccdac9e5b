#pragma once

// A band of caption groups over a grid's captions: each group's caption centred over
// the open columns it spans, following the columns as they are resized or scrolled.

#include <QWidget>
#include <string>
#include <vector>

class _BBROWSER;

struct CAPTIONGROUP {
    std::string name, caption;
    std::string first, last;  // fields of the first and last column ("" first: column 1)
};

class CaptionGroupBand : public QWidget {
public:
    CaptionGroupBand(_BBROWSER* grid, std::vector<CAPTIONGROUP> groups, QWidget* parent);
    // Where group n stands in the band (empty when its columns are not open).
    QRect groupRect(size_t n) const;
    const std::vector<CAPTIONGROUP>& groups() const { return groups_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    _BBROWSER* grid_;
    std::vector<CAPTIONGROUP> groups_;
};
