// SPDX-License-Identifier: MIT
// The calculator's entry point.

#include "k7/ui/app_frame.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/message_presenter.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write over the file-size limit then fails, and the add takes it back.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (const auto text = k7::ui::InformationRequest(argc, argv)) {
        if (std::fputs(text->c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "k7calc: cannot write output\n");
            return 1;
        }
        return 0;
    }
    if (const auto line = k7::ui::MissingDisplayMessage(argc, argv)) {
        std::fprintf(stderr, "%s\n", line->c_str());
        return 1;
    }
    k7::ui::InstallMessageHandler();
    k7::ui::K7Application app(argc, argv);
    k7::ui::BoxPresenter presenter;
    // The start runs under one guard: an error while the windows are built
    // is shown, and the program ends.
    try {
        QApplication::setApplicationName(k7::ui::AppTitle());
        app.SetPresenter(&presenter);

        k7::ui::CalculatorWindows windows(presenter);
        QApplication::setWindowIcon(windows.main.windowIcon());

        windows.main.move(100, 100);
        windows.main.show();
        QApplication::exec();
    } catch (const std::exception& e) {
        app.ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        app.ReportError(QString());
    }
    return 0;
}
