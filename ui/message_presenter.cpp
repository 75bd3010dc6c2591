// SPDX-License-Identifier: MIT
#include "k7/ui/message_presenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace k7ui {

QString AppTitle() {
    return QStringLiteral("K7RA_Tirel_Calc");
}

namespace {

// A box centred on its screen, whatever size its text gives it.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    CentredBox box(icon, AppTitle(), text, QMessageBox::Ok);
    // Notices carry runs of blanks and line breaks that rich text would fold.
    box.setTextFormat(Qt::PlainText);
    // Some window managers activate no window when a box closes; the
    // keyboard goes back to the window the box came from.
    const QPointer<QWidget> owner = QApplication::activeWindow();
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

} // namespace k7ui
