// SPDX-License-Identifier: MIT
#include "k7/ui/message_presenter.h"

#include "plain_text.h"

#include "k7/core/about_screen.h"
#include "k7/version.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace k7::ui {

QString AppTitle() {
    return Latin1(k7::MakeAboutScreen(k7::kVersion).Title);
}

namespace {

// A box over the tool window it comes from, else centred on its screen,
// whatever size its text gives it; never past the screen's available area.
class CentredBox : public QMessageBox {
public:
    CentredBox(QMessageBox::Icon icon, const QString& text, QWidget* over)
        : QMessageBox(icon, AppTitle(), text, QMessageBox::Ok), over_(over) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        if (QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(over_ != nullptr ? over_->frameGeometry().center() : area.center());
            frame.moveLeft(std::clamp(frame.left(), area.left(),
                                      std::max(area.left(), area.right() + 1 - frame.width())));
            frame.moveTop(std::clamp(frame.top(), area.top(),
                                     std::max(area.top(), area.bottom() + 1 - frame.height())));
            move(frame.topLeft());
        }
    }

private:
    QPointer<QWidget> over_;
};

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    // Some window managers activate no window when a box closes; the
    // keyboard goes back to the window the box came from.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    // A tool window belongs to another window; the box of the one the user
    // works in opens over it, not in the middle of the screen away from it.
    QWidget* over = owner != nullptr && owner->parentWidget() != nullptr ? owner.data() : nullptr;
    CentredBox box(icon, text, over);
    // Notices carry runs of blanks and line breaks that rich text would fold.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
}

} // namespace

void BoxPresenter::Information(const QString& text) {
    ShowBox(QMessageBox::NoIcon, text);
}

void BoxPresenter::Error(const QString& text) {
    ShowBox(QMessageBox::Critical, text);
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

} // namespace k7::ui
