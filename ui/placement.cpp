// SPDX-License-Identifier: MIT
#include "k7/ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace k7::ui {

namespace {

// Widening the width before the multiplication makes the product 64-bit. An empty rectangle counts
// as 0, so windows that don't meet a frame add nothing to a sum of covered areas.
qint64 AreaOf(const QRect& r) {
    return r.isEmpty() ? 0 : qint64{r.width()} * r.height();
}

// One past the last column, unlike QRect::right(), which is one less: x 100 and width 50 give 150,
// not 149. Lengths and gaps then add up without corrections.
int End(const QRect& r) {
    return r.x() + r.width();
}

int Bottom(const QRect& r) {
    return r.y() + r.height();
}

// `from` moved as little as needed to lie within [lo, hi - length].
int Within(int from, int lo, int hi, int length) {
    // The inner max keeps the upper bound from falling below `lo`, which std::clamp requires. With
    // lo 0 and hi 1000, a start of 900 and length 300 gives 700; a length of 1200 gives 0, so what
    // is too long sticks out at the far end.
    return std::clamp(from, lo, std::max(lo, hi - length));
}

// The edges a free room can have along one axis: the area's, and the gap
// before and after each window kept clear of, inside the area.
template <typename Start, typename Stop>
std::vector<int> Edges(int lo, int hi, const std::vector<QRect>& kept, Start start, Stop stop) {
    std::vector<int> edges{lo, hi};
    for (const QRect& r : kept) {
        for (const int e : {start(r) - kToolWindowGap, stop(r) + kToolWindowGap}) {
            // The limits are in the list already, and a line beyond them, as from a window on
            // another screen, bounds no room here.
            if (e > lo && e < hi) {
                edges.push_back(e);
            }
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort comes first. Strictly rising
    // edges also give every pair taken in order a positive length.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Moves a visible tool window back when growth pushes its frame past the available area. It is a
// child of the window it watches and is deleted with it, which is what makes holding a plain
// reference workable.
class OnScreenKeeper : public QObject {
public:
    static constexpr const char* kName = "k7OnScreenKeeper";

    explicit OnScreenKeeper(QWidget& tool) : QObject(&tool), tool_(tool) {
        setObjectName(QLatin1String(kName));
        tool_.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every path returns false, so the window still gets its resize event. While it is hidden,
        // sizing it moves nothing.
        if (watched != &tool_ || event->type() != QEvent::Resize || !tool_.isVisible()) {
            return false;
        }
        // Growth in one direction is enough to go on: 400x300 to 380x350 counts.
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
        // QWidget::move takes the frame's corner, so the frame's numbers go in unchanged. A frame
        // larger than the area is aligned to its left or top.
        tool_.move(Within(frame.x(), area.x(), End(area), frame.width()),
                   Within(frame.y(), area.y(), Bottom(area), frame.height()));
        return false;
    }

private:
    QWidget& tool_;
};

} // namespace

// Works on frames, decoration included, in the coordinates of `area`. It first looks for a free
// room beside the kept windows, and only when none holds the needed size does it accept covering
// some of them.
QRect ToolWindowFrame(const QRect& area, const QRect& owner, const std::vector<QRect>& open,
                      const ToolSizes& sizes) {
    // These steps keep minimum <= needed <= wanted <= area in each direction. In an area of
    // 1000x800, needed 300x900 and wanted 250x400 both become 300x800.
    const QSize minimum = sizes.Minimum.boundedTo(area.size());
    const QSize needed = (sizes.Needed.isEmpty() ? minimum : sizes.Needed)
                             .expandedTo(minimum)
                             .boundedTo(area.size());
    const QSize wanted = sizes.Wanted.expandedTo(needed).boundedTo(area.size());
    const int gap = kToolWindowGap;
    std::vector<QRect> kept{owner};
    kept.insert(kept.end(), open.begin(), open.end());

    // Every room clear of the kept windows that holds the needed size; the
    // largest rooms are among those bounded by the area's edges and the
    // gaps around the windows.
    enum Side { Right, Left, Below, Above, Elsewhere };
    // With an area from 0 to 1000, an owner from 300 to 700 and a gap of 10, the edges are 0, 290,
    // 710 and 1000.
    const std::vector<int> xs = Edges(
        area.x(), End(area), kept, [](const QRect& r) { return r.x(); }, End);
    const std::vector<int> ys = Edges(
        area.y(), Bottom(area), kept, [](const QRect& r) { return r.y(); }, Bottom);
    QRect best;
    std::tuple<int, qint64, int, int> bestRank{};
    for (std::size_t left = 0; left < xs.size(); ++left) {
        for (std::size_t right = left + 1; right < xs.size(); ++right) {
            for (std::size_t top = 0; top < ys.size(); ++top) {
                for (std::size_t bottom = top + 1; bottom < ys.size(); ++bottom) {
                    const QRect room(xs[left], ys[top], xs[right] - xs[left], ys[bottom] - ys[top]);
                    if (room.width() < needed.width() || room.height() < needed.height() ||
                        std::any_of(kept.begin(), kept.end(), [&](const QRect& r) {
                            return room.intersects(r.adjusted(-gap, -gap, gap, gap));
                        })) {
                        continue;
                    }
                    // Left and right are tested first, so a room diagonally below and to the right
                    // counts as Right.
                    const Side side = room.x() >= End(owner)      ? Right
                                      : End(room) <= owner.x()    ? Left
                                      : room.y() >= Bottom(owner) ? Below
                                      : Bottom(room) <= owner.y() ? Above
                                                                  : Elsewhere;
                    const QSize size = wanted.boundedTo(room.size());
                    // Starts level with the owner on both axes; the switch then replaces the
                    // coordinate on the chosen side, so the window sits at the room's end nearest
                    // the owner.
                    QPoint at(Within(owner.x(), room.x(), End(room), size.width()),
                              Within(owner.y(), room.y(), Bottom(room), size.height()));
                    // The spot directly beside the owner if no other window were in the way; the
                    // distance from it is the last tie-breaker.
                    QPoint natural = owner.topLeft();
                    switch (side) {
                    case Right:
                        at.setX(room.x());
                        natural.setX(End(owner) + gap);
                        break;
                    case Left:
                        at.setX(End(room) - size.width());
                        natural.setX(owner.x() - gap - size.width());
                        break;
                    case Below:
                        at.setY(room.y());
                        natural.setY(Bottom(owner) + gap);
                        break;
                    case Above:
                        at.setY(Bottom(room) - size.height());
                        natural.setY(owner.y() - gap - size.height());
                        break;
                    case Elsewhere:
                        break;
                    }
                    // Left or right, where the eye goes next, before below
                    // or above; then more of the wanted size, the sides in
                    // their order, and nearest the owner.
                    const int group = side <= Left ? 0 : side <= Above ? 1 : 2;
                    // Tuples compare from the first element on, and values where less is better
                    // are negated. A Left place of 400x400 beats a Right one of 300x400, and
                    // either beats any place below; at equal areas Right wins.
                    const auto rank = std::make_tuple(
                        -group, AreaOf(QRect(at, size)), -static_cast<int>(side),
                        -(std::abs(at.x() - natural.x()) + std::abs(at.y() - natural.y())));
                    // The null check admits the first candidate: a place below or above starts
                    // with -1 and would lose to the zeroed initial rank.
                    if (best.isNull() || rank > bestRank) {
                        best = QRect(at, size);
                        bestRank = rank;
                    }
                }
            }
        }
    }
    if (!best.isNull()) {
        return best;
    }

    // No room clear of them all: narrow across them, or low along them,
    // wherever the least of them is covered. The least overlap lies against
    // an edge of a kept window or of the area in each direction.
    qint64 leastCovered = -1;
    for (const QSize size :
         {QSize(needed.width(), wanted.height()), QSize(wanted.width(), needed.height())}) {
        // On equal cover the earlier candidate stays, so the area's right edge is preferred.
        std::vector<int> atX{End(area) - size.width(), area.x()};
        std::vector<int> atY{area.y()};
        for (const QRect& r : kept) {
            atX.push_back(Within(End(r) + gap, area.x(), End(area), size.width()));
            atX.push_back(Within(r.x() - gap - size.width(), area.x(), End(area), size.width()));
            atY.push_back(Within(r.y(), area.y(), Bottom(area), size.height()));
            atY.push_back(Within(Bottom(r) + gap, area.y(), Bottom(area), size.height()));
            atY.push_back(
                Within(r.y() - gap - size.height(), area.y(), Bottom(area), size.height()));
        }
        for (int x : atX) {
            for (int y : atY) {
                const QRect frame(QPoint(x, y), size);
                qint64 covered = 0;
                for (const QRect& r : kept) {
                    // Cover is summed per window, so a spot where two kept windows overlap counts
                    // twice.
                    covered += AreaOf(frame.intersected(r));
                }
                // -1 marks that nothing has been tried yet, since 0 is a real result.
                if (leastCovered < 0 || covered < leastCovered) {
                    leastCovered = covered;
                    best = frame;
                }
            }
        }
    }
    return best;
}

void PlaceToolWindow(QWidget& tool, const QWidget& owner, QSize wanted, QSize needed) {
    // Comes before the screen check, so the early return leaves the window watched too.
    KeepToolWindowOnScreen(tool);
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        tool.resize(wanted);
        return;
    }
    const QRect ownerFrame = owner.frameGeometry();
    const QRect ownerClient = owner.geometry();
    // The owner's decoration is used as the measure for the tool's: a frame at 100,100 with its
    // client at 108,130 gives 8 on the left and 30 on top.
    const QMargins frame(
        ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
        ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect area = screen->availableGeometry();
    // However much it is given to show, a line that wraps and a list that
    // scrolls keep it within the screen.
    tool.setMaximumSize(tool.maximumSize().boundedTo(area.size() - margins));
    std::vector<QRect> open;
    // The tool itself is left out, or it would avoid its own present place; the owner is passed
    // separately.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != &tool && window != &owner && window->isVisible() &&
            (type == Qt::Window || type == Qt::Dialog)) {
            open.push_back(window->frameGeometry());
        }
    }
    const QSize minimum = tool.minimumSizeHint().expandedTo(tool.minimumSize());
    // An empty needed size must stay empty: with margins added to 0x0 it would pass for a real
    // request and not fall back to the minimum.
    const QRect placed = ToolWindowFrame(
        area, ownerFrame, open,
        {minimum + margins, needed.isEmpty() ? QSize() : needed + margins, wanted + margins});
    // QWidget::resize takes the size without decoration, so the margins come off again.
    tool.resize(placed.size() - margins);
    // A window's position is its frame's.
    tool.move(placed.topLeft());
}

// Can be called repeatedly for one window: the keeper is found by its object name, among direct
// children only, and a second is not installed.
void KeepToolWindowOnScreen(QWidget& tool) {
    if (tool.findChild<QObject*>(QLatin1String(OnScreenKeeper::kName),
                                 Qt::FindDirectChildrenOnly) == nullptr) {
        new OnScreenKeeper(tool);
    }
}

} // namespace k7::ui
