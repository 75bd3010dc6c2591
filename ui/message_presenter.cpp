#include "message_presenter.h"

#include <QMessageBox>

namespace k7ui {

QString AppTitle() { return QStringLiteral("K7RA_Tirel_Calc"); }

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    // No parent: the box is centred on the screen rather than on a window.
    QMessageBox box(icon, AppTitle(), text, QMessageBox::Ok);
    // Notices carry runs of blanks and line breaks that rich text would fold.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void BoxPresenter::Information(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void BoxPresenter::Error(const QString& text) { ShowBox(QMessageBox::Critical, text); }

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

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

} // namespace k7ui
