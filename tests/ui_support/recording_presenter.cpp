// SPDX-License-Identifier: MIT
#include "k7/ui_support/recording_presenter.h"

namespace k7test {

// Keeps each message before OnShow runs, so a callback that calls Texts() already finds the
// message being shown in it.
QStringList RecordingPresenter::Texts() const {
    QStringList texts;
    for (const auto& m : Messages) {
        texts << m.Text;
    }
    return texts;
}

void RecordingPresenter::Record(Kind kind, const QString& text) {
    Messages.push_back({kind, text});
    if (OnShow) {
        OnShow(Messages.back());
    }
}

} // namespace k7test
