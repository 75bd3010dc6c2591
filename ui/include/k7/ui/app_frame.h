// SPDX-License-Identifier: MIT
#pragma once
// The application object with its per-event error guard, and the checks
// that run before it exists.

#include <QApplication>

#include <optional>
#include <string>

namespace k7::ui {

class MessagePresenter;

// Every event is dispatched under a guard: an exception escaping the handling
// of one event is shown in an error box and the program goes on with the next
// event. This holds inside the nested loops of dialogs and message boxes too,
// since all of them dispatch through notify().
class K7Application : public QApplication {
public:
    K7Application(int& argc, char** argv);

    // Where error boxes go; without one the error is only written to stderr.
    void SetPresenter(MessagePresenter* presenter) { presenter_ = presenter; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for `message` (the full-stop rule applied).
    void ReportError(const QString& message);

private:
    MessagePresenter* presenter_ = nullptr;
    bool reporting_ = false;
};

// On Linux, without a display and without a platform chosen explicitly, Qt
// aborts while loading its platform plugin. Returns the line to print instead
// in that case.
std::optional<std::string> MissingDisplayMessage(int argc, char** argv);

// --help and --version need no display, so they are answered before the
// application object exists. Returns what to print on stdout, or nothing
// when the window is to start.
std::optional<std::string> InformationRequest(int argc, char** argv);

// Installs, before the application object is built, the handler that all of
// Qt's messages pass: a start that cannot reach its display ends with one
// line that names it and exit status 1, instead of Qt's abort after a page of
// advice, and the platform plugins' warnings (qt.qpa.*) stay off the terminal.
// Other messages go where they went before.
void InstallMessageHandler();

} // namespace k7::ui
