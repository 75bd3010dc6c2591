// SPDX-License-Identifier: MIT
#pragma once
// A presenter that keeps every message instead of showing a box, so a test
// or a benchmark drives the windows without a modal loop.

#include "k7/ui/message_presenter.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace k7test {

// `OnShow`, when set, runs at the moment the box would be up, so a caller
// can look at the windows then.
class RecordingPresenter final : public k7::ui::MessagePresenter {
public:
    enum class Kind { Information, Error };
    struct Message {
        Kind MessageKind;
        QString Text;
    };

    void Information(const QString& text) override { Record(Kind::Information, text); }
    void Error(const QString& text) override { Record(Kind::Error, text); }

    QStringList Texts() const;
    void Clear() { Messages.clear(); }

    std::vector<Message> Messages;
    std::function<void(const Message&)> OnShow;

private:
    void Record(Kind kind, const QString& text);
};

} // namespace k7test
