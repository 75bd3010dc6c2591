// SPDX-License-Identifier: MIT
#pragma once
// Every setting of one bus clock, in a list that can be sorted by the
// preference orders, beside a picture of where each setting lies within the
// family's VCO and reference-clock limits.

#include "k7/core/alternatives_screen.h"
#include "k7/core/calculator.h"
#include "k7/core/margins.h"

#include <QDialog>
#include <QWidget>

#include <cstddef>
#include <string>

class QComboBox;
class QLabel;
class QTableWidget;

namespace k7::ui {

// One horizontal bar per limit range, with a mark per setting.
class MarginPicture : public QWidget {
    Q_OBJECT
public:
    explicit MarginPicture(QWidget* parent = nullptr);
    // The calculator's picture of the settings, in the list's order.
    // The legend's words for a setting's mark, the kept one's and the
    // selected one's pointer.
    struct Legend {
        std::string Setting, Kept, Selected;
    };
    void SetPicture(k7::MarginsPicture picture, Legend legend);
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
    Legend legend_;
    int selected_ = -1;
};

// A window beside the main one, not blocking it: it shows the settings of
// whatever bus clock the main window has chosen, and follows each new choice.
class AlternativesWindow : public QDialog {
    Q_OBJECT
public:
    // Shows what `calc` has chosen, in its texts.
    AlternativesWindow(const k7::Calculator& calc, QWidget* parent);

    // The settings of the bus clock the calculator has chosen now, or a
    // one-line note and an empty list when it has none.
    void Refresh();

    // Puts the window beside `mainWindow`, as wide as its list wants, by the
    // tool windows' placement rule.
    void PlaceBeside(const QWidget& mainWindow);

    // Sorts the list by another order; the kept setting stays marked.
    void SetOrder(k7::PreferOrder order);
    const k7::AlternativesScreen& Screen() const { return screen_; }
    // The line above the list: what it shows, or why it is empty.
    QString Heading() const;

private:
    void Fill();

    const k7::Calculator& calc_;
    QLabel* heading_;
    k7::PreferOrder order_ = k7::PreferOrder::Search;
    k7::AlternativesScreen screen_;
    QComboBox* orderList_;
    QTableWidget* table_;
    MarginPicture* picture_;
};

} // namespace k7::ui
