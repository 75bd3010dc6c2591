// SPDX-License-Identifier: MIT
#include "k7/ui/app_frame.h"

#include "k7/ui/message_presenter.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace k7ui {

K7Application::K7Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool K7Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // A failure without a message of its own gives an empty box.
        ReportError(QString());
    }
    return false;
}

void K7Application::ReportError(const QString& message) {
    const QString text = ErrorBoxText(message);
    // The box runs its own event loop through notify(); an error raised while
    // it is up (say, by a paint event of the window beneath) must not open a
    // second box from inside the first, or a repeating fault would stack
    // boxes without end.
    if (reporting_ || presenter_ == nullptr) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(AppTitle()), qPrintable(text));
        return;
    }
    reporting_ = true;
    try {
        presenter_->Error(text);
    } catch (...) {
        reporting_ = false;
        throw;
    }
    reporting_ = false;
}

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

std::optional<std::string> MissingDisplayMessage(int argc, char** argv) {
#if defined(Q_OS_LINUX)
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) {
        return std::nullopt;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return std::nullopt;
        }
    }
    const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "k7calc";
    std::string line =
        "k7calc: no display found; set DISPLAY or run it under xvfb-run (e.g. xvfb-run -a ";
    line += invoked;
    line += ")";
    return line;
#else
    (void)argc;
    (void)argv;
    return std::nullopt;
#endif
}

} // namespace k7ui
