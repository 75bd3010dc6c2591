// SPDX-License-Identifier: MIT
#include "k7/ui/alternatives_window.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace k7::ui {

namespace {

// The first three colours serve both the bars and the legend in paintEvent, so a change here keeps
// the marks and their explanation in step.
const QColor kKeptColour(200, 0, 0);
const QColor kSelectedColour(0, 90, 200);
const QColor kMarkColour(60, 60, 60);
const QColor kRangeColour(205, 235, 205);
const QColor kScaleColour(110, 110, 110);

// Blank pixels left and right of every bar. Marks at share 0 and 1 sit on the bar's ends, and the
// margin keeps the selection pointer, which reaches 5 pixels to each side, inside the widget
// there.
constexpr int kSide = 14;

} // namespace

// The white background takes both steps: the palette names the colour and autofill paints it
// before paintEvent runs. The picture draws its texts in black, so it must not inherit a dark
// window colour.
MarginPicture::MarginPicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(sizeHint());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Takes over the data of a new fill. The selection is dropped because it is a row number, and the
// same number may mean another setting in the new list.
void MarginPicture::SetPicture(k7::MarginsPicture picture, Legend legend) {
    picture_ = std::move(picture);
    legend_ = std::move(legend);
    selected_ = -1;
    update();
}

// The row doubles as an index into each bar's Marks, so table rows and marks have to be in the
// same order. A negative row means no selection and draws no pointer.
void MarginPicture::SetSelected(int row) {
    selected_ = row;
    update();
}

// Maps a share of the range, 0 to 1, to a pixel between the side margins, rounded to the nearest.
// In a widget 228 wide, 200 pixels remain, so a share of 0.25 gives 14 + 50 = 64.
int MarginPicture::XFor(double share) const {
    return kSide + static_cast<int>(share * (width() - 2 * kSide) + 0.5);
}

// The vertical centre of a bar: 40, 112, 184 and so on. The 72 pixels between them must hold the
// title above the bar, and the scale texts below it.
int MarginPicture::BarY(std::size_t index) const {
    return 40 + static_cast<int>(index) * 72;
}

void MarginPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const auto& bars = picture_.Bars;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto& bar = bars[i];
        const int y = BarY(i);
        const int left = XFor(0.0);
        const int right = XFor(1.0);
        // Set again for each bar, since the one before leaves the pen in a mark's colour or
        // switched off.
        painter.setPen(Qt::black);
        painter.drawText(left, y - 22, Latin1(bar.Title));
        // A quantity without a limit has no range to place anything in: its text stands where the
        // bar would be, and scale, marks and pointer are left out.
        if (bar.NoLimit) {
            painter.drawText(left, y + metrics.ascent() / 2, Latin1(*bar.NoLimit));
            continue;
        }
        painter.fillRect(QRect(left, y - 6, right - left, 12), kRangeColour);
        painter.drawRect(QRect(left, y - 6, right - left, 12));
        const QString lo = Latin1(bar.LoText);
        const QString hi = Latin1(bar.HiText);
        const int textY = y + 12 + metrics.ascent();
        painter.drawText(left, textY, lo);
        painter.drawText(right - metrics.horizontalAdvance(hi), textY, hi);
        // Intermediate values where they do not run into their neighbours.
        int freeFrom = left + metrics.horizontalAdvance(lo) + 4;
        // freeFrom and freeTo bound the room left between the two end texts, with 4 pixels of air.
        // With left at 14 and a low text 20 wide, freeFrom starts at 38. A label 16 wide at x 50
        // spans 42 to 58 and is drawn, which moves freeFrom to 62; one of the same width at x 65
        // would start at 57 and is skipped.
        const int freeTo = right - metrics.horizontalAdvance(hi) - 4;
        for (const auto& tick : bar.Ticks) {
            const int x = XFor(tick.Share);
            const QString text = Latin1(tick.Label);
            const int half = metrics.horizontalAdvance(text) / 2;
            painter.setPen(kScaleColour);
            // The tick line is drawn even when its label finds no room.
            painter.drawLine(x, y + 6, x, y + 10);
            if (x - half >= freeFrom && x + half <= freeTo) {
                painter.drawText(x - half, textY, text);
                freeFrom = x + half + 4;
            }
        }
        // Plain marks first, so the kept and the selected one stay on top.
        painter.setPen(QPen(kMarkColour, 1));
        for (const double mark : bar.Marks) {
            const int x = XFor(mark);
            painter.drawLine(x, y - 9, x, y + 9);
        }
        // Kept may be empty, and the size check covers a bar with fewer marks than there are
        // settings.
        if (picture_.Kept && *picture_.Kept < bar.Marks.size()) {
            const int x = XFor(bar.Marks[*picture_.Kept]);
            painter.setPen(QPen(kKeptColour, 3));
            painter.drawLine(x, y - 11, x, y + 11);
        }
        // The selected setting: a pointer above the bar, so that the kept
        // mark stays visible when both fall on one place.
        if (selected_ >= 0 && static_cast<std::size_t>(selected_) < bar.Marks.size()) {
            const int x = XFor(bar.Marks[static_cast<std::size_t>(selected_)]);
            const QPoint tip(x, y - 12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSelectedColour);
            // The tip points down, one pixel above the top of the kept mark. For a mark at x 100
            // on the first bar, the corners are (100, 28), (95, 21) and (105, 21).
            painter.drawPolygon(QPolygon{tip, tip + QPoint(-5, -7), tip + QPoint(5, -7)});
            // Without this the next bar's drawRect would fill its range with the pointer's colour
            // instead of only outlining it.
            painter.setBrush(Qt::NoBrush);
        }
    }
    // Legend: every kind of mark the bars use.
    const QString setting = Latin1(legend_.Setting);
    const QString kept = Latin1(legend_.Kept);
    // The legend hangs from the bottom edge, not from the last bar, so the widget must be tall
    // enough for both.
    const int y = height() - 8;
    painter.setPen(QPen(kMarkColour, 1));
    painter.drawLine(kSide, y - 9, kSide, y);
    painter.setPen(Qt::black);
    painter.drawText(kSide + 6, y, setting);
    // Each entry starts after the measured width of the one before. A first text 40 wide puts the
    // kept mark at 14 + 12 + 40 + 12 = 78.
    const int keptX = kSide + 12 + metrics.horizontalAdvance(setting) + 12;
    painter.setPen(QPen(kKeptColour, 3));
    painter.drawLine(keptX, y - 9, keptX, y);
    painter.setPen(Qt::black);
    painter.drawText(keptX + 6, y, kept);
    const int next = keptX + 12 + metrics.horizontalAdvance(kept) + 12;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSelectedColour);
    painter.drawPolygon(
        QPolygon{QPoint(next, y - 2), QPoint(next - 5, y - 9), QPoint(next + 5, y - 9)});
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawText(next + 6, y, Latin1(legend_.Selected));
}

AlternativesWindow::AlternativesWindow(const k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), heading_(new QLabel(this)), orderList_(new QComboBox(this)),
      table_(new QTableWidget(this)), picture_(new MarginPicture(this)) {
    // Built before anything else because the title, order list, headers and picture name are all
    // read from it. These are set once here; Refresh renews only what Fill writes.
    screen_ = k7::MakeAlternativesScreen(calc_, {order_});
    setWindowTitle(Latin1(screen_.Title));
    SetUpToolWindow(*this, parent);
    heading_->setWordWrap(true);

    for (const auto& order : screen_.Orders) {
        orderList_->addItem(Latin1(order.Text));
        orderList_->setItemData(orderList_->count() - 1, Latin1(order.Hint), Qt::ToolTipRole);
    }
    auto* orderLabel = new QLabel(Mnemonic(screen_.OrderLabel), this);
    orderLabel->setBuddy(orderList_);
    // activated() comes only from the user's choice, so Fill can set the index without starting
    // another refresh. The lambda reads screen_ at the time of the call, not the one from
    // construction.
    connect(orderList_, &QComboBox::activated, this, [this](int index) {
        SetOrder(screen_.Orders.at(static_cast<std::size_t>(index)).Order);
    });

    const QStringList headers = Latin1List(screen_.Headers);
    SetUpResultTable(*table_, headers);
    // Every column as wide as its texts, the marks ("kept best") included,
    // after every fill; the list scrolls sideways when the window is narrow.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setAccessibleName(tr("Settings of the bus clock"));
    picture_->setAccessibleName(Latin1(screen_.PictureName));
    // The link from table to picture: the first argument of the signal is the new current row, or
    // -1 when there is none.
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { picture_->SetSelected(row); });

    auto* top = new QHBoxLayout;
    top->addWidget(orderLabel);
    top->addWidget(orderList_);
    top->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(table_, 1);
    body->addWidget(picture_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    Fill();
}

// Computes the screen anew from the calculator, keeping the chosen order. The window holds a copy
// of the results, so it shows a change in the calculator only after this call.
void AlternativesWindow::Refresh() {
    screen_ = k7::MakeAlternativesScreen(calc_, {order_});
    Fill();
}

QString AlternativesWindow::Heading() const {
    return heading_->text();
}

void AlternativesWindow::PlaceBeside(const QWidget& mainWindow) {
    // Every column at the width of its texts, and every row, beside the
    // picture, where the screen has room: the list scrolls when it gives
    // less. The fonts are those the window is shown with.
    ensurePolished();
    table_->resizeColumnsToContents();
    int columns = 0;
    for (int c = 0; c < table_->columnCount(); ++c) {
        columns += table_->horizontalHeader()->sectionSize(c);
    }
    const QMargins margins = layout()->contentsMargins();
    const int width =
        columns + table_->frameWidth() * 2 + table_->verticalScrollBar()->sizeHint().width() +
        picture_->sizeHint().width() + layout()->spacing() * 2 + margins.left() + margins.right();
    const int rows = table_->horizontalHeader()->sizeHint().height() +
                     table_->verticalHeader()->defaultSectionSize() * table_->rowCount() +
                     table_->horizontalScrollBar()->sizeHint().height() + table_->frameWidth() * 2;
    // Swaps the table's hinted height for the height that shows all rows. With a layout hint of
    // 300, a table hint of 192 and 400 wanted for the rows, this gives 508; results below 360 are
    // raised to 360 in the call.
    const int height = layout()->sizeHint().height() - table_->sizeHint().height() + rows;
    PlaceToolWindow(*this, mainWindow, QSize(width, std::max(360, height)),
                    QSize(width, minimumSizeHint().height()));
}

void AlternativesWindow::SetOrder(k7::PreferOrder order) {
    order_ = order;
    Refresh();
}

void AlternativesWindow::Fill() {
    heading_->setText(Latin1(screen_.Heading));
    // Uses the order's enum value as a list position, so screen_.Orders must list the orders in
    // the sequence of their enum values.
    orderList_->setCurrentIndex(static_cast<int>(screen_.Order));
    const auto& rows = screen_.Rows;
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PlaceResultRow(*table_, static_cast<int>(r), rows[r].Cells, rows[r].Kept);
    }
    picture_->SetPicture(screen_.Picture,
                         {screen_.LegendSetting, screen_.LegendKept, screen_.LegendSelected});
    // The table may still have a current cell from the previous fill. Clearing it keeps the table
    // in line with the picture, which SetPicture has just left without a selection.
    table_->setCurrentCell(-1, -1);
}

} // namespace k7::ui
