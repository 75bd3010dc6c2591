// SPDX-License-Identifier: MIT
#include "k7/ui/alternatives_window.h"
#include "plain_text.h"
#include "window_look.h"

#include "k7/core/decimal.h"
#include "k7/core/search.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>

namespace k7ui {

namespace {

QString FloatText(float value, char sep) {
    // Limits are whole or tenths of megahertz; show them without noise.
    QString text = QString::number(static_cast<double>(value), 'g', 6);
    text.replace(QLatin1Char('.'), QLatin1Char(sep));
    return text;
}

const k7::PreferOrder kAllOrders[] = {k7::PreferOrder::Window, k7::PreferOrder::LowVco,
                                      k7::PreferOrder::HighVco, k7::PreferOrder::HighRef};

const QColor kKeptColour(200, 0, 0);
const QColor kSelectedColour(0, 90, 200);
const QColor kMarkColour(60, 60, 60);
const QColor kRangeColour(205, 235, 205);

constexpr int kSide = 14;

} // namespace

MarginPicture::MarginPicture(char sep, QWidget* parent) : QWidget(parent), sep_(sep) {
    setMinimumSize(sizeHint());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void MarginPicture::SetBars(std::vector<Bar> bars, int kept) {
    bars_ = std::move(bars);
    kept_ = kept;
    selected_ = -1;
    update();
}

void MarginPicture::SetSelected(int row) {
    selected_ = row;
    update();
}

int MarginPicture::XFor(const Bar& bar, float value) const {
    const double span = static_cast<double>(bar.Hi) - static_cast<double>(bar.Lo);
    const double share = span > 0 ? (static_cast<double>(value) - bar.Lo) / span : 0.0;
    return kSide + static_cast<int>(share * (width() - 2 * kSide) + 0.5);
}

int MarginPicture::BarY(std::size_t index) const {
    return 40 + static_cast<int>(index) * 72;
}

void MarginPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const Bar& bar = bars_[i];
        const int y = BarY(i);
        const int left = XFor(bar, bar.Lo);
        const int right = XFor(bar, bar.Hi);
        painter.setPen(Qt::black);
        painter.drawText(left, y - 22, bar.Name + QStringLiteral(" (MHz)"));
        painter.fillRect(QRect(left, y - 6, right - left, 12), kRangeColour);
        painter.drawRect(QRect(left, y - 6, right - left, 12));
        const QString lo = FloatText(bar.Lo, sep_);
        const QString hi = FloatText(bar.Hi, sep_);
        painter.drawText(left, y + 12 + metrics.ascent(), lo);
        painter.drawText(right - metrics.horizontalAdvance(hi), y + 12 + metrics.ascent(), hi);
        // Plain marks first, so the kept and the selected one stay on top.
        painter.setPen(QPen(kMarkColour, 1));
        for (float mark : bar.Marks) {
            const int x = XFor(bar, mark);
            painter.drawLine(x, y - 9, x, y + 9);
        }
        if (kept_ >= 0 && static_cast<std::size_t>(kept_) < bar.Marks.size()) {
            const int x = XFor(bar, bar.Marks[static_cast<std::size_t>(kept_)]);
            painter.setPen(QPen(kKeptColour, 3));
            painter.drawLine(x, y - 11, x, y + 11);
        }
        // The selected setting: a pointer above the bar, so that the kept
        // mark stays visible when both fall on one place.
        if (selected_ >= 0 && static_cast<std::size_t>(selected_) < bar.Marks.size()) {
            const int x = XFor(bar, bar.Marks[static_cast<std::size_t>(selected_)]);
            const QPoint tip(x, y - 12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSelectedColour);
            painter.drawPolygon(QPolygon{tip, tip + QPoint(-5, -7), tip + QPoint(5, -7)});
            painter.setBrush(Qt::NoBrush);
        }
    }
    // Legend.
    const int y = height() - 8;
    painter.setPen(QPen(kKeptColour, 3));
    painter.drawLine(kSide, y - 9, kSide, y);
    painter.setPen(Qt::black);
    painter.drawText(kSide + 6, y, tr("kept"));
    const int next = kSide + 12 + metrics.horizontalAdvance(tr("kept")) + 12;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSelectedColour);
    painter.drawPolygon(
        QPolygon{QPoint(next, y - 2), QPoint(next - 5, y - 9), QPoint(next + 5, y - 9)});
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawText(next + 6, y, tr("selected"));
}

AlternativesWindow::AlternativesWindow(k7::McuFamily family, float osc, const QString& oscText,
                                       const k7::SearchResult& search, std::size_t busIndex,
                                       char sep, QWidget* parent)
    : QDialog(parent), family_(family), osc_(osc), search_(search), busIndex_(busIndex), sep_(sep),
      orderList_(new QComboBox(this)), table_(new QTableWidget(this)),
      picture_(new MarginPicture(sep, this)) {
    setWindowTitle(tr("Alternatives"));
    // The sky-blue background of the window it opens from. Not its font:
    // where Tahoma is missing, the stand-in measures narrower than it draws,
    // and these windows are laid out by their texts' sizes.
    if (parent != nullptr) {
        setPalette(parent->palette());
        setAutoFillBackground(true);
    }
    setModal(true);

    const QString bus = Latin1(k7::BusChoiceText(search.BusChoices.at(busIndex).Fbus, sep));
    auto* heading = new QLabel(tr("%1, oscillator %2 MHz, bus clock %3 MHz: every setting")
                                   .arg(Latin1(std::string(k7::FamilyName(family))), oscText, bus),
                               this);

    for (k7::PreferOrder order : kAllOrders) {
        orderList_->addItem(Latin1(std::string(k7::PreferOrderName(order))));
    }
    auto* orderLabel = new QLabel(tr("&Sort by"), this);
    orderLabel->setBuddy(orderList_);
    connect(orderList_, &QComboBox::activated, this,
            [this](int index) { SetOrder(kAllOrders[index]); });

    const QStringList headers{QString(),         tr("SYNR"),         tr("REFDV"),
                              tr("POSTDIV"),     tr("SYNR reg"),     tr("REFDV reg"),
                              tr("POSTDIV reg"), tr("VCO MHz"),      tr("REFCLK MHz"),
                              tr("Lock us"),     tr("VCO margin %"), tr("REFCLK margin %")};
    SetUpResultTable(*table_, headers);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { picture_->SetSelected(row); });

    auto* top = new QHBoxLayout;
    top->addWidget(orderLabel);
    top->addWidget(orderList_);
    top->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(table_, 1);
    body->addWidget(picture_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    Fill();
    table_->resizeColumnsToContents();
    int tableWidth = table_->frameWidth() * 2 + 4;
    for (int c = 0; c < table_->columnCount(); ++c) {
        tableWidth += table_->columnWidth(c);
    }
    table_->setMinimumWidth(tableWidth + table_->verticalScrollBar()->sizeHint().width());
    resize(sizeHint().width(), 360);
}

void AlternativesWindow::SetOrder(k7::PreferOrder order) {
    order_ = order;
    for (int i = 0; i < orderList_->count(); ++i) {
        if (kAllOrders[i] == order) {
            orderList_->setCurrentIndex(i);
        }
    }
    Fill();
}

void AlternativesWindow::Fill() {
    shown_ = k7::ListAlternatives(family_, osc_, search_, busIndex_, order_, sep_);
    table_->setRowCount(static_cast<int>(shown_.size()));
    const auto profile = k7::ProfileFor(family_);
    MarginPicture::Bar vco{tr("VCO"), profile.VcoMin, profile.VcoMax, {}};
    MarginPicture::Bar ref{tr("REFCLK"), profile.RefMin, profile.RefMax, {}};
    int kept = -1;
    for (std::size_t r = 0; r < shown_.size(); ++r) {
        const auto& a = shown_[r];
        const auto& v = a.Registers.View;
        QString mark = a.Kept ? tr("kept") : QString();
        if (a.Best) {
            mark += mark.isEmpty() ? tr("best") : tr(" best");
        }
        const QStringList cells{mark,
                                QString::number(a.Setting.Synr),
                                QString::number(a.Setting.Refdv),
                                QString::number(a.Setting.Postdiv),
                                Latin1(v.SynText),
                                Latin1(v.RefText),
                                Latin1(v.PostText),
                                Latin1(v.FvcoText),
                                Latin1(v.FrefText),
                                Latin1(v.LockTimeText),
                                FixedText(a.VcoMarginPercent, 2, sep_),
                                a.RefMarginPercent ? FixedText(*a.RefMarginPercent, 2, sep_)
                                                   : QStringLiteral("N/A")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            if (a.Kept) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(static_cast<int>(r), c, item);
        }
        vco.Marks.push_back(a.Registers.VcoFreq);
        ref.Marks.push_back(a.Registers.RefFreq);
        if (a.Kept) {
            kept = static_cast<int>(r);
        }
    }
    picture_->SetBars({vco, ref}, kept);
    table_->setCurrentCell(-1, -1);
}

} // namespace k7ui
