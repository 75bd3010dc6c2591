// SPDX-License-Identifier: MIT
#pragma once
// Where the tool windows open: beside the window they belong to, within the
// screen's available area, clear of it and of the tools already open
// whenever the screen has room.

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace k7::ui {

// Space kept between a tool window and the windows it keeps clear of.
inline constexpr int kToolWindowGap = 8;

// The frame sizes a tool window can take: the smallest it can be, the
// smallest that shows what it is for (all of its columns, say), and the one
// it would like. An empty `Needed` is the minimum.
struct ToolSizes {
    QSize Minimum;
    QSize Needed;
    QSize Wanted;
};

// The frame of a tool window, from the screen's available area, the frame
// of the window it belongs to and those of the tools already open. Where a
// frame of at least the needed size fits clear of them all, it goes there:
// beside the owner, right or left, if either side has such room, else
// below or above, else wherever is nearest; of two sides the one with room
// for more of the wanted size, the first on a tie; as large as that room
// allows, up to the wanted size. Where no such room is left, it takes the
// needed width at the wanted height or the wanted width at the needed
// height, wherever it covers least of those windows. The frame always lies
// within the area; sizes larger than the area are cut to it.
QRect ToolWindowFrame(const QRect& area, const QRect& owner, const std::vector<QRect>& open,
                      const ToolSizes& sizes);

// Sizes and moves `tool`, before it is shown, by ToolWindowFrame on the
// available area of `owner`'s screen, clear of the other windows of the
// program that are shown, for a client area of `wanted` that shows what the
// tool is for at `needed` (its minimum if empty). The frame the window
// system adds is taken to be the owner's. The tool is never made larger
// than that area, and KeepToolWindowOnScreen holds it there.
void PlaceToolWindow(QWidget& tool, const QWidget& owner, QSize wanted, QSize needed = {});

// From now on, whenever `tool` grows while shown (a line that appears, a
// text that wraps), it moves as little as needed to stay within the
// available area of its screen: the window system grows a window down and
// to the right, so one placed against the bottom of the screen would put
// its last controls out of reach. Once is enough; a second call does
// nothing.
void KeepToolWindowOnScreen(QWidget& tool);

} // namespace k7::ui
