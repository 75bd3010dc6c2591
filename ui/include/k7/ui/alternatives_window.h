// SPDX-License-Identifier: MIT
#pragma once
// Every setting of one bus clock, in a list that can be sorted by the
// preference orders, beside a picture of where each setting lies within the
// family's VCO and reference-clock limits.

#include "k7/core/alternatives.h"
#include "k7/core/family.h"
#include "k7/core/search.h"

#include <QDialog>
#include <QWidget>

#include <cstddef>
#include <vector>

class QComboBox;
class QTableWidget;

namespace k7ui {

// One horizontal bar per limit range, with a mark per setting.
class MarginPicture : public QWidget {
    Q_OBJECT
public:
    struct Bar {
        QString Name; // "VCO", "REFCLK"
        float Lo;
        float Hi;
        std::vector<float> Marks; // one per setting, in list order
    };

    // `sep` is the decimal separator of the limits it writes.
    explicit MarginPicture(char sep, QWidget* parent = nullptr);
    void SetBars(std::vector<Bar> bars, int kept);
    void SetSelected(int row);

    const std::vector<Bar>& Bars() const { return bars_; }
    // The horizontal position of `value` on a bar, in widget pixels.
    int XFor(const Bar& bar, float value) const;
    // The vertical centre of bar `index`.
    int BarY(std::size_t index) const;

    QSize sizeHint() const override { return {260, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char sep_;
    std::vector<Bar> bars_;
    int kept_ = -1;
    int selected_ = -1;
};

class AlternativesWindow : public QDialog {
    Q_OBJECT
public:
    // `search` is the last search of the window, made for `family` and `osc`;
    // `busIndex` the chosen bus clock. Texts use `sep`.
    AlternativesWindow(k7::McuFamily family, float osc, const QString& oscText,
                       const k7::SearchResult& search, std::size_t busIndex, char sep,
                       QWidget* parent);

    // Sorts the list by another order; the kept setting stays marked.
    void SetOrder(k7::PreferOrder order);
    const std::vector<k7::Alternative>& Shown() const { return shown_; }

private:
    void Fill();

    k7::McuFamily family_;
    float osc_;
    const k7::SearchResult& search_;
    std::size_t busIndex_;
    char sep_;
    k7::PreferOrder order_ = k7::PreferOrder::Window;
    std::vector<k7::Alternative> shown_;
    QComboBox* orderList_;
    QTableWidget* table_;
    MarginPicture* picture_;
};

} // namespace k7ui
