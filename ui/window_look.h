// SPDX-License-Identifier: MIT
#pragma once
// Look shared by the calculator's windows.

class QWidget;

namespace k7ui {

// Text labels grow to their text, as auto-sized labels do, when the font in
// use is wider than the one the layout was measured in. They are addressed
// by nothing, so they also lose the placeholder names uic gives them.
void GrowLabelsToText(QWidget& window);

} // namespace k7ui
