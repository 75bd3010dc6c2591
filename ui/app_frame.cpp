// SPDX-License-Identifier: MIT
#include "k7/ui/app_frame.h"

#include "k7/ui/message_presenter.h"
#include "k7/version.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>
#include <vector>

namespace k7::ui {

K7Application::K7Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Events are delivered through here, so an exception from a handler or slot ends up in an error
// box and the event loop goes on. The event then counts as not handled.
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
        // Without a presenter, or while a box is up, the text goes to the standard error stream,
        // so it is not lost.
        std::fprintf(stderr, "%s: %s\n", qPrintable(AppTitle()), qPrintable(text));
        return;
    }
    reporting_ = true;
    try {
        presenter_->Error(text);
    } catch (...) {
        // The flag has to be cleared on this path too; left set, it would send all later errors to
        // the standard error stream and no box would appear again.
        reporting_ = false;
        throw;
    }
    reporting_ = false;
}

namespace {

// A variable that is set but empty counts as not set, so "DISPLAY=" is treated like no DISPLAY at
// all.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

// Works on the raw arguments and the environment, so it needs no application object. No value
// means start-up may go on. It checks only that a display is named; one that cannot be reached
// shows up later, through StartMessageHandler.
std::optional<std::string> MissingDisplayMessage(int argc, char** argv) {
#if defined(Q_OS_LINUX)
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) {
        return std::nullopt;
    }
    // A platform named on the command line may need no display, "-platform offscreen" for example,
    // so the choice is left to Qt.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return std::nullopt;
        }
    }
    // argc may be 0 and argv[0] null, hence the fixed name. Started as ./k7calc, the hint ends in
    // "xvfb-run -a ./k7calc)".
    const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "k7calc";
    std::string line =
        "k7calc: no display set; set DISPLAY or run it under xvfb-run (e.g. xvfb-run -a ";
    line += invoked;
    line += ")";
    return line;
#else
    (void)argc;
    (void)argv;
    return std::nullopt;
#endif
}

// Returns the text to print, final newline included, or no value when neither option is given. The
// first match decides: "--help --version" gives the help.
std::optional<std::string> InformationRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version" || arg == "-v") {
            return std::string("k7calc ") + k7::kVersion + "\n";
        }
        if (arg == "--help" || arg == "-h") {
            return "Usage: k7calc [OPTION]... [QT-OPTION]...\n"
                   "PLL clock calculator for the K7RA and K7M microcontroller families: pick a\n"
                   "family, an oscillator and a bus clock, and read the SYNR, REFDV and POSTDIV\n"
                   "register bytes, the VCO and reference frequencies, the PLL lock time and the\n"
                   "flash clock divider FDIV.\n"
                   "\n"
                   "It needs a display. Without one it prints one line that says why (no\n"
                   "display set, or which display cannot be opened) and exits with status 1;\n"
                   "xvfb-run -a k7calc runs it on a virtual one. Otherwise the exit status is\n"
                   "0 when the window is closed, also after an error box.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help       print this help and exit\n"
                   "  -v, --version    print the version and exit\n"
                   "\n"
                   "Qt's own options, such as -platform NAME and -display DISPLAY, are taken too.\n"
                   "\n"
                   "Files:\n"
                   "  myosc.cfg   the user's own oscillators, in the working directory: read at\n"
                   "              start, extended by \"Add New Osc\". Started from the desktop\n"
                   "              menu the calculator runs in the home directory, so there it\n"
                   "              is ~/myosc.cfg.\n";
        }
    }
    return std::nullopt;
}

namespace {

QtMessageHandler previousHandler = nullptr;
// Guards the list of reasons below, since Qt may call the message handler from any thread.
// StartMessageHandler takes it; the Note functions expect it held and must not lock it again.
std::mutex startMutex;
// Why each platform plugin tried so far could not reach its display.
std::vector<std::string> unreachable;

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Keeps the reasons in order of arrival and drops repeats, so a plugin that warns twice does not
// double the final line.
void NoteUnreachable(std::string reason) {
    for (const auto& known : unreachable) {
        if (known == reason) {
            return;
        }
    }
    unreachable.push_back(std::move(reason));
}

// The name between the first pair of double quotes, as the plugin loader
// quotes it.
std::string QuotedName(const std::string& message) {
    const auto open = message.find('"');
    const auto close = open == std::string::npos ? open : message.find('"', open + 1);
    // With one quote or none the result is empty. In 'a "xcb"' the quotes are at 2 and 6, so three
    // characters from position 3 are taken.
    return close == std::string::npos ? std::string() : message.substr(open + 1, close - open - 1);
}

// Turns Qt's platform warnings into short reasons, chosen by category and by how the message
// starts. A warning that fits no case is not noted.
void NotePlatformWarning(std::string_view category, const std::string& message) {
    const std::string wayland = "Wayland display " + EnvOr("WAYLAND_DISPLAY", "wayland-0");
    if (category.starts_with("qt.qpa.xcb")) {
        constexpr std::string_view prefix = "could not connect to display";
        if (message.starts_with(prefix)) {
            std::string display = message.substr(prefix.size());
            // "could not connect to display :5" leaves " :5" and then ":5". When only blanks
            // remain, the erase empties the string and the reason becomes "no display set".
            display.erase(0, display.find_first_not_of(' '));
            NoteUnreachable(display.empty() ? "no display set"
                                            : "display " + display + " cannot be opened");
        }
    } else if (category.starts_with("qt.qpa.wayland")) {
        NoteUnreachable(wayland + " cannot be opened");
    } else if (category == "qt.qpa.plugin") {
        const std::string plugin = QuotedName(message);
        if (message.starts_with("Could not find")) {
            NoteUnreachable(plugin.starts_with("wayland")
                                ? wayland + " cannot be opened: Qt's Wayland support is not "
                                            "installed"
                                : "Qt has no platform plugin \"" + plugin + "\"");
        } else if (unreachable.empty() && !plugin.empty()) {
            // Only a last resort: when a plugin has already given its own reason, that one says
            // more than a failed load.
            NoteUnreachable("Qt's platform plugin \"" + plugin + "\" cannot be loaded");
        }
    }
}

void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A string_view must not be built from a null pointer.
    const std::string_view category = context.category != nullptr ? context.category : "";
    if (type == QtFatalMsg) {
        std::string line;
        {
            const std::lock_guard lock(startMutex);
            for (const auto& reason : unreachable) {
                // Two failed plugins give, for example, "display :5 cannot be opened; Wayland
                // display wayland-0 cannot be opened".
                line += (line.empty() ? "" : "; ") + reason;
            }
        }
        if (line.empty()) {
            // No reason was collected, so the first line of Qt's own message has to do.
            line = text.section(QLatin1Char('\n'), 0, 0).toStdString();
        }
        std::fprintf(stderr, "k7calc: %s\n", line.c_str());
        // std::_Exit skips the normal clean-up and need not flush open streams.
        std::fflush(stderr);
        // Half-built Qt objects must not be destroyed on the way out.
        std::_Exit(1);
    }
    // Platform messages are held back, not printed: they surface only as reasons if a fatal
    // message follows.
    if (category.starts_with("qt.qpa.")) {
        const std::lock_guard lock(startMutex);
        NotePlatformWarning(category, text.toStdString());
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

} // namespace

// Has to run before the application object is built, because the platform plugins load, and warn,
// during its construction. Call it once: a second call would store StartMessageHandler as its own
// predecessor, and it would then call itself without end.
void InstallMessageHandler() {
    previousHandler = qInstallMessageHandler(StartMessageHandler);
}

} // namespace k7::ui
