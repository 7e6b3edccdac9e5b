/*
 * Paints group captions as header sections above a grid. No geometry is kept: paintEvent asks
 * groupRect for every group, which reads the grid's current columns, and the resize and scroll
 * signals only request a repaint.
 */
#include "ledger/ledger/caption_band.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

#include "gui/grid/grid_base.h"

// The grid must already have its view, and must outlive the band's painting, as only a plain
// pointer is held.
CaptionGroupBand::CaptionGroupBand(_BBROWSER* grid, std::vector<CAPTIONGROUP> groups, QWidget* parent)
    : QWidget(parent), grid_(grid), groups_(std::move(groups)) {
    setFixedHeight(fontMetrics().height() + 8);
    QTableView* v = grid_->view();
    connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

QRect CaptionGroupBand::groupRect(size_t n) const {
    if (n >= groups_.size()) return {};
    QTableView* v = grid_->view();
    if (!v) return {};
    const CAPTIONGROUP& g = groups_[n];
    const int first = g.first.empty() ? 1 : grid_->GETOPENCOLUMNNO(g.first);
    const int last = grid_->GETOPENCOLUMNNO(g.last);
    if (first <= 0 || last < first) return {};
    QHeaderView* h = v->horizontalHeader();
    // Shifts viewport positions into the band's own coordinates through the common parent: a
    // viewport at 40 and a band at 10 give 30. Column numbers start at 1, header sections at 0.
    const int origin = v->mapTo(parentWidget(), v->viewport()->pos()).x() - x();
    const int left = origin + h->sectionViewportPosition(first - 1);
    const int right = origin + h->sectionViewportPosition(last - 1) + h->sectionSize(last - 1);
    return QRect(left, 0, right - left, height());
}

void CaptionGroupBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (size_t n = 0; n < groups_.size(); ++n) {
        const QRect r = groupRect(n).adjusted(0, 0, -1, -1);
        if (r.width() <= 0) continue;
        QStyleOptionHeader o;
        o.initFrom(this);
        o.rect = r;
        o.text = QString::fromLatin1(groups_[n].caption.c_str());
        o.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &o, &p, this);
    }
}
