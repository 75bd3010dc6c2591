// SPDX-License-Identifier: MIT
#include "k7/ui/list_views.h"

#include <QElapsedTimer>

#include <memory>

namespace k7::ui {

namespace {

// Thousands of rows of one height: without this the popup measures each.
void SetUpView(QListView& view) {
    view.setUniformItemSizes(true);
}

QString RowText(const QAbstractItemModel& model, int row, const QModelIndex& root) {
    return model.index(row, 0, root).data(Qt::DisplayRole).toString();
}

} // namespace

FirstCharListView::FirstCharListView(QWidget* parent) : QListView(parent) {
    SetUpView(*this);
}

// Starts after the current row and visits it last: with 5 rows and row 3 current the order is 4,
// 0, 1, 2, 3, so a sole match stays selected. An empty model skips the loop, and with it the
// division by zero rows.
void FirstCharListView::keyboardSearch(const QString& search) {
    if (search.isEmpty() || model() == nullptr) {
        return;
    }
    // Qt hands over what it has collected; only the key just typed counts.
    const QString key = search.right(1);
    const int rows = model()->rowCount(rootIndex());
    const int start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    for (int k = 0; k < rows; ++k) {
        const int row = (start + k) % rows;
        if (RowText(*model(), row, rootIndex()).startsWith(key, Qt::CaseInsensitive)) {
            setCurrentIndex(model()->index(row, 0, rootIndex()));
            return;
        }
    }
}

TypeAheadListView::TypeAheadListView(QWidget* parent) : QListView(parent) {
    SetUpView(*this);
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // The lambda shares ownership of the timer, which therefore lives until SetClock replaces the
    // clock or the view goes.
    clock_ = [timer] { return timer->elapsed(); };
}

void TypeAheadListView::keyboardSearch(const QString& search) {
    if (search.isEmpty() || model() == nullptr) {
        return;
    }
    const qint64 now = clock_();
    // The gap is measured from the previous key, not the first: keys at 0, 400 and 800 ms build
    // one prefix, while a gap of exactly 500 starts a new one.
    if (haveLastKey_ && now - lastKeyMs_ < kIntervalMs) {
        prefix_ += search;
    } else {
        prefix_ = search;
    }
    lastKeyMs_ = now;
    haveLastKey_ = true;

    const int rows = model()->rowCount(rootIndex());
    // Searches from the top each time, so a longer prefix can keep the same entry; without a match
    // the selection stays.
    for (int row = 0; row < rows; ++row) {
        if (RowText(*model(), row, rootIndex()).startsWith(prefix_, Qt::CaseInsensitive)) {
            setCurrentIndex(model()->index(row, 0, rootIndex()));
            return;
        }
    }
}

} // namespace k7::ui
