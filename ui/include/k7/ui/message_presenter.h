// SPDX-License-Identifier: MIT
#pragma once
// How the windows talk to the user. Every notice, result and error goes
// through a MessagePresenter, so the windows never open a box themselves and a
// test or a benchmark can answer the boxes without a modal loop.

#include <QString>

namespace k7::ui {

// Caption of every message box, and the application's name.
QString AppTitle();

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Modal box with the title as caption, no icon and one "OK" button,
    // centred on the screen, or over the tool window that is active.
    // Returns when the user has dismissed it.
    virtual void Information(const QString& text) = 0;
    // Modal box with the error icon. `text` is shown as given.
    virtual void Error(const QString& text) = 0;
};

// The real boxes.
class BoxPresenter final : public MessagePresenter {
public:
    void Information(const QString& text) override;
    void Error(const QString& text) override;
};

// The error box text: the message with a full stop appended when its last
// character sorts after '.'; an empty message stays empty.
QString ErrorBoxText(const QString& message);

} // namespace k7::ui
