// SPDX-License-Identifier: MIT
#include "k7/ui/window_look.h"
#include "k7/ui/placement.h"
#include "plain_text.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace k7::ui {

namespace {

// Air kept between a grown label or field text and what lies beside it.
constexpr int kTextAir = 3;

} // namespace

void GrowLabelsToText(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            continue;
        }
        label->setObjectName(QString());
        QRect grown = label->geometry();
        // The nearest control on the same row to the right of the text, as
        // designed (a field may have grown into the label's box).
        const int text = label->sizeHint().width();
        int next = std::numeric_limits<int>::max();
        for (QWidget* sibling :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect r = sibling->geometry();
            if (sibling != label && r.x() > grown.x() && r.top() <= grown.bottom() &&
                r.bottom() >= grown.top()) {
                next = std::min(next, r.x());
            }
        }
        grown.setWidth(std::max(grown.width(), text));
        const int over = grown.x() + text + kTextAir - next;
        if (over > 0) {
            grown.translate(-std::min(over, grown.x()), 0);
        }
        label->setGeometry(grown);
    }
}

void GrowFieldToText(QLineEdit& field, const QString& widest) {
    // The field's frame and its own margin of two pixels on each side,
    // which the text never enters, and two more of air.
    const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
    const int inside = 2 * frame + 2 * 2 + field.textMargins().left() + field.textMargins().right();
    const int wanted = field.fontMetrics().horizontalAdvance(widest) + inside + 2 * 2;
    if (wanted > field.width()) {
        const QRect r = field.geometry();
        field.setGeometry(r.adjusted(r.width() - wanted, 0, 0, 0));
    }
}

void SetUpResultTable(QTableWidget& table, const QStringList& headers) {
    table.setColumnCount(static_cast<int>(headers.size()));
    table.setHorizontalHeaderLabels(headers);
    table.verticalHeader()->setVisible(false);
    const int rowHeight = table.fontMetrics().height() + 6;
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    // However small the window, a few rows show: the list scrolls, it does
    // not shrink to a slit.
    table.setMinimumHeight(table.horizontalHeader()->sizeHint().height() + 4 * rowHeight +
                           table.horizontalScrollBar()->sizeHint().height() +
                           2 * table.frameWidth());
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the next control, as everywhere else; the arrow keys
    // move within the list.
    table.setTabKeyNavigation(false);
}

int ColumnsWidth(const QTableWidget& table) {
    const QAbstractItemView& view = table;
    const QHeaderView* header = table.horizontalHeader();
    int width = table.frameWidth() * 2 + table.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < table.columnCount(); ++c) {
        width += std::max(view.sizeHintForColumn(c), header->sectionSizeHint(c));
    }
    return width;
}

void PlaceResultRow(QTableWidget& table, int row, std::span<const std::string> cells, bool bold,
                    std::size_t textColumn) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(Latin1(cells[c]));
        item->setTextAlignment(c == textColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        table.setItem(row, static_cast<int>(c), item);
    }
}

void SetStatusLine(QLabel& line, const QString& text) {
    if (line.text() != text) {
        line.setText(text);
        return;
    }
    QAccessibleEvent again(&line, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&again);
}

namespace {

constexpr int kLargestArtScale = 3;

QString ScaledArtPath(const QString& path, int scale) {
    if (scale == 1) {
        return path;
    }
    const QFileInfo info(path);
    return QStringLiteral("%1/%2@%3x.%4")
        .arg(info.path(), info.completeBaseName())
        .arg(scale)
        .arg(info.suffix());
}

} // namespace

QPixmap ArtPixmap(const QString& path, qreal ratio) {
    const int scale = std::clamp(static_cast<int>(std::ceil(ratio - 0.001)), 1, kLargestArtScale);
    QPixmap pixmap(ScaledArtPath(path, scale));
    pixmap.setDevicePixelRatio(scale);
    if (ratio == scale || ratio > kLargestArtScale) {
        return pixmap;
    }
    // Between two scales: the larger drawing, brought down to the screen's
    // pixels once, rather than stretched by every paint.
    const QSizeF logical = pixmap.deviceIndependentSize();
    QPixmap fitted =
        pixmap.scaled(qRound(logical.width() * ratio), qRound(logical.height() * ratio),
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    return fitted;
}

QIcon ArtIcon(const QString& path) {
    QIcon icon;
    for (int scale = 1; scale <= kLargestArtScale; ++scale) {
        icon.addFile(ScaledArtPath(path, scale), QSize(16 * scale, 16 * scale));
    }
    return icon;
}

void UseReadableHighlight(QWidget& window) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Highlight, kHighlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    window.setPalette(palette);
}

FocusRing::FocusRing(QWidget& window) : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    window_.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { Follow(); });
}

void FocusRing::Follow() {
    // The window's own focus child: it is kept while another window (a
    // popup, a message box) has the keyboard, and it is there before the
    // window is first shown.
    QWidget* now = window_.focusWidget();
    if (now == this || (now != nullptr && now->window() != &window_)) {
        now = nullptr;
    }
    if (now != target_) {
        if (target_ != nullptr) {
            target_->removeEventFilter(this);
        }
        target_ = now;
        if (target_ != nullptr) {
            target_->installEventFilter(this);
        }
    }
    Place();
}

void FocusRing::Place() {
    // Only the active window takes keys, so only it shows where they go.
    if (target_ == nullptr || !target_->isVisibleTo(&window_) || !window_.isVisible() ||
        !window_.isActiveWindow()) {
        hide();
        return;
    }
    const int w = kFocusRingWidth;
    QRect around(QPoint(0, 0), target_->size());
    // A radio button or a check box may be laid out taller or wider than it
    // draws (the family buttons are): the ring goes round what it shows, so
    // that it does not cut through the control beside it.
    if (qobject_cast<QRadioButton*>(target_) != nullptr ||
        qobject_cast<QCheckBox*>(target_) != nullptr) {
        const QSize shown = target_->sizeHint().boundedTo(around.size());
        around = QRect(QPoint(0, (around.height() - shown.height()) / 2), shown);
    }
    setGeometry(around.translated(target_->mapTo(&window_, QPoint(0, 0))).adjusted(-w, -w, w, w));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ChildAdded:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Settle after the change: a window being shown has not yet made
        // its children visible, and a new child may cover the ring.
        if (watched == &window_ || watched == target_) {
            QMetaObject::invokeMethod(this, &FocusRing::Follow, Qt::QueuedConnection);
            if (event->type() != QEvent::Move && event->type() != QEvent::Resize &&
                event->type() != QEvent::ChildAdded) {
                Follow();
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = kFocusRingWidth;
    const QRect r = rect();
    painter.fillRect(QRect(0, 0, r.width(), w), kFocusRingColour);
    painter.fillRect(QRect(0, r.height() - w, r.width(), w), kFocusRingColour);
    painter.fillRect(QRect(0, w, w, r.height() - 2 * w), kFocusRingColour);
    painter.fillRect(QRect(r.width() - w, w, w, r.height() - 2 * w), kFocusRingColour);
}

namespace {

void TakeBackground(QDialog& tool, const QWidget* parent) {
    if (parent != nullptr) {
        tool.setPalette(parent->palette());
        tool.setAutoFillBackground(true);
    }
}

} // namespace

void SetUpModalTool(QDialog& dialog, QWidget* parent) {
    TakeBackground(dialog, parent);
    dialog.setModal(true);
    new FocusRing(dialog);
}

void SetUpToolWindow(QDialog& tool, QWidget* parent) {
    TakeBackground(tool, parent);
    tool.setModal(false);
    tool.setAttribute(Qt::WA_QuitOnClose, false);
    new FocusRing(tool);
    KeepToolWindowOnScreen(tool);
}

} // namespace k7::ui
