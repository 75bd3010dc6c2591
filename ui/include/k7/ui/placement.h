// SPDX-License-Identifier: MIT
#pragma once
// Where the tool windows open: beside the window they belong to, within the
// screen's available area, so that they never hide it when there is room.

#include <QRect>
#include <QSize>

class QWidget;

namespace k7::ui {

// Space kept between a tool window and its owner.
inline constexpr int kToolWindowGap = 8;

// The frame of a tool window, from the screen's available area, the frame
// of the window it belongs to, and the smallest and the preferred frame
// sizes of the tool window. It goes beside the owner where its minimum fits
// between the owner and the area's edge: right or left if either has room,
// else below or above; of two sides the one with room for more of the
// preferred size, the first on a tie; as large as that room allows. Where
// no side has room, it takes its minimum size across the owner and lies
// where it covers least of it. The frame always lies within the area; a
// minimum larger than the area is cut to it.
QRect ToolWindowFrame(const QRect& area, const QRect& owner, QSize minimum, QSize wanted);

// Sizes and moves `tool`, before it is shown, by ToolWindowFrame on the
// available area of `owner`'s screen, for a client area of `wanted`. The
// frame the window system adds is taken to be the owner's.
void PlaceToolWindow(QWidget& tool, const QWidget& owner, QSize wanted);

// From now on, whenever `tool` grows while shown (a line that appears, a
// text that wraps), it moves as little as needed to stay within the
// available area of its screen: the window system grows a window down and
// to the right, so one placed against the bottom of the screen would put
// its last controls out of reach.
void KeepToolWindowOnScreen(QWidget& tool);

} // namespace k7::ui
