// SPDX-License-Identifier: MIT
#pragma once
// The calculator's name as its windows show it, and the About text, for the
// version the build gives.

#include <string>
#include <string_view>

namespace k7 {

struct AboutScreen {
    std::string Caption; // the main window's caption and the page's title
    std::string Title;   // the application's name, the message boxes' caption
    std::string Text;    // the About box, nine lines
};

AboutScreen MakeAboutScreen(std::string_view version);

} // namespace k7
