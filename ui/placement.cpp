// SPDX-License-Identifier: MIT
#include "k7/ui/placement.h"

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>

namespace k7::ui {

namespace {

qint64 AreaOf(const QRect& r) {
    return r.isEmpty() ? 0 : qint64{r.width()} * r.height();
}

// `from` moved as little as needed to lie within [lo, hi - length].
int Within(int from, int lo, int hi, int length) {
    return std::clamp(from, lo, std::max(lo, hi - length));
}

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget& tool) : QObject(&tool), tool_(tool) {
        tool_.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &tool_ || event->type() != QEvent::Resize || !tool_.isVisible()) {
            return false;
        }
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Only growth: where the user left the window is theirs to choose.
        if (resize->size().width() <= resize->oldSize().width() &&
            resize->size().height() <= resize->oldSize().height()) {
            return false;
        }
        const QScreen* screen = tool_.screen();
        if (screen == nullptr) {
            return false;
        }
        const QRect area = screen->availableGeometry();
        const QRect frame = tool_.frameGeometry();
        if (area.contains(frame)) {
            return false;
        }
        tool_.move(Within(frame.x(), area.x(), area.x() + area.width(), frame.width()),
                   Within(frame.y(), area.y(), area.y() + area.height(), frame.height()));
        return false;
    }

private:
    QWidget& tool_;
};

} // namespace

QRect ToolWindowFrame(const QRect& area, const QRect& owner, QSize minimum, QSize wanted) {
    minimum = minimum.boundedTo(area.size());
    wanted = wanted.expandedTo(minimum).boundedTo(area.size());
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const int ownerRight = owner.x() + owner.width();
    const int ownerBottom = owner.y() + owner.height();
    const int gap = kToolWindowGap;

    // The room on each side of the owner, in the order they are preferred.
    enum class Side { Right, Left, Below, Above };
    const std::array<std::pair<Side, QRect>, 4> rooms{{
        {Side::Right, QRect(QPoint(ownerRight + gap, area.y()), QPoint(areaRight, areaBottom))},
        {Side::Left, QRect(QPoint(area.x(), area.y()), QPoint(owner.x() - gap, areaBottom))},
        {Side::Below, QRect(QPoint(area.x(), ownerBottom + gap), QPoint(areaRight, areaBottom))},
        {Side::Above, QRect(QPoint(area.x(), area.y()), QPoint(areaRight, owner.y() - gap))},
    }};
    QRect best;
    for (const auto& [side, corners] : rooms) {
        // QRect(QPoint, QPoint) counts both corners in; these are ends.
        // Left or right, where the eye goes next, before below or above.
        if (side == Side::Below && !best.isNull()) {
            return best;
        }
        const QRect room(corners.topLeft(), corners.bottomRight() - QPoint(1, 1));
        if (room.width() < minimum.width() || room.height() < minimum.height()) {
            continue;
        }
        const QSize size = wanted.boundedTo(room.size());
        QPoint at;
        switch (side) {
        case Side::Right:
            at = {room.x(), Within(owner.y(), room.y(), areaBottom, size.height())};
            break;
        case Side::Left:
            at = {room.x() + room.width() - size.width(),
                  Within(owner.y(), room.y(), areaBottom, size.height())};
            break;
        case Side::Below:
            at = {Within(owner.x(), room.x(), areaRight, size.width()), room.y()};
            break;
        case Side::Above:
            at = {Within(owner.x(), room.x(), areaRight, size.width()),
                  room.y() + room.height() - size.height()};
            break;
        }
        if (AreaOf(QRect(at, size)) > AreaOf(best)) {
            best = QRect(at, size);
        }
    }
    if (!best.isNull()) {
        return best;
    }

    // No side has room: narrow across the owner, or low along it, wherever
    // the least of the owner is covered. The least overlap lies against an
    // edge of the owner or of the area in each direction.
    qint64 leastCovered = -1;
    for (const QSize size :
         {QSize(minimum.width(), wanted.height()), QSize(wanted.width(), minimum.height())}) {
        const std::array<int, 4> xs{
            Within(ownerRight + gap, area.x(), areaRight, size.width()),
            Within(owner.x() - gap - size.width(), area.x(), areaRight, size.width()),
            areaRight - size.width(), area.x()};
        const std::array<int, 4> ys{
            Within(owner.y(), area.y(), areaBottom, size.height()),
            Within(ownerBottom + gap, area.y(), areaBottom, size.height()),
            Within(owner.y() - gap - size.height(), area.y(), areaBottom, size.height()), area.y()};
        for (int x : xs) {
            for (int y : ys) {
                const QRect frame(QPoint(x, y), size);
                const qint64 covered = AreaOf(frame.intersected(owner));
                if (leastCovered < 0 || covered < leastCovered) {
                    leastCovered = covered;
                    best = frame;
                }
            }
        }
    }
    return best;
}

void PlaceToolWindow(QWidget& tool, const QWidget& owner, QSize wanted) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        tool.resize(wanted);
        return;
    }
    const QRect ownerFrame = owner.frameGeometry();
    const QRect ownerClient = owner.geometry();
    const QMargins frame(
        ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
        ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize minimum = tool.minimumSizeHint().expandedTo(tool.minimumSize());
    const QRect placed = ToolWindowFrame(screen->availableGeometry(), ownerFrame, minimum + margins,
                                         wanted + margins);
    tool.resize(placed.size() - margins);
    // A window's position is its frame's.
    tool.move(placed.topLeft());
}

void KeepToolWindowOnScreen(QWidget& tool) {
    new OnScreenKeeper(tool);
}

} // namespace k7::ui
