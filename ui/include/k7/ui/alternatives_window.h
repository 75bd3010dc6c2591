// SPDX-License-Identifier: MIT
#pragma once
// Every setting of one bus clock, in a list that can be sorted by the
// preference orders, beside a picture of where each setting lies within the
// family's VCO and reference-clock limits.

#include "k7/core/alternatives.h"
#include "k7/core/family.h"
#include "k7/core/margins.h"
#include "k7/core/search.h"

#include <QDialog>
#include <QWidget>

#include <cstddef>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

namespace k7ui {

// One horizontal bar per limit range, with a mark per setting.
class MarginPicture : public QWidget {
    Q_OBJECT
public:
    explicit MarginPicture(QWidget* parent = nullptr);
    // The calculator's picture of the settings, in the list's order.
    void SetPicture(k7::MarginsPicture picture);
    void SetSelected(int row);

    const k7::MarginsPicture& Picture() const { return picture_; }
    // The horizontal position of a share of a bar (0: its lower limit, 1:
    // its upper), in widget pixels.
    int XFor(double share) const;
    // The vertical centre of bar `index`.
    int BarY(std::size_t index) const;

    QSize sizeHint() const override { return {260, 190}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    k7::MarginsPicture picture_;
    int selected_ = -1;
};

// A window beside the main one, not blocking it: it shows the settings of
// whatever bus clock the main window has chosen, and follows each new choice.
class AlternativesWindow : public QDialog {
    Q_OBJECT
public:
    // Texts use `sep`. Shows nothing until a choice is given.
    AlternativesWindow(char sep, QWidget* parent);

    // The settings of bus choice `busIndex` of `search`, the last search of
    // the main window, made for `family` and `osc`. `search` must stay as it
    // is until the next call.
    void ShowChoice(k7::McuFamily family, float osc, const QString& oscText,
                    const k7::SearchResult& search, std::size_t busIndex);
    // No bus clock chosen: an empty list and a one-line note.
    void ShowNoChoice();

    // Puts the window beside `mainWindow`, as wide as its list wants, by the
    // tool windows' placement rule.
    void PlaceBeside(const QWidget& mainWindow);

    // Sorts the list by another order; the kept setting stays marked.
    void SetOrder(k7::PreferOrder order);
    const std::vector<k7::Alternative>& Shown() const { return shown_; }
    // The line above the list: what it shows, or why it is empty.
    QString Heading() const;

private:
    void Fill();

    k7::McuFamily family_ = k7::kK7RA;
    float osc_ = 0;
    const k7::SearchResult* search_ = nullptr;
    std::size_t busIndex_ = 0;
    char sep_;
    QLabel* heading_;
    k7::PreferOrder order_ = k7::PreferOrder::Window;
    std::vector<k7::Alternative> shown_;
    QComboBox* orderList_;
    QTableWidget* table_;
    MarginPicture* picture_;
};

} // namespace k7ui
