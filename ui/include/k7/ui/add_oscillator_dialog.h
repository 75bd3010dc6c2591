// SPDX-License-Identifier: MIT
#pragma once
// The add-oscillator dialog.

#include "k7/core/calculator.h"

#include <QDialog>
#include <QPointer>

#include <filesystem>

QT_BEGIN_NAMESPACE
namespace Ui {
class AddOscillatorDialog;
}
class QKeyEvent;
class QLineEdit;
QT_END_NAMESPACE

namespace k7::ui {

class MessagePresenter;

class AddOscillatorDialog : public QDialog {
    Q_OBJECT
public:
    // Created hidden and disabled. The field is read by `calc`'s add rule,
    // in its separator; accepted values are tested against its table (the
    // one read at start) and appended to `file`. `calc` must outlive the
    // dialog. `mainWindow` is enabled again when the dialog has added a
    // frequency or been cancelled.
    AddOscillatorDialog(const k7::Calculator& calc, std::filesystem::path file,
                        MessagePresenter& presenter, QWidget* mainWindow);
    ~AddOscillatorDialog() override;

    // The field's last converted value, what OK adds; a failed conversion
    // keeps the one before.
    float ConvertedValue() const { return newOscValue_; }

    // Enables the dialog and shows it modally; returns when it has closed,
    // with the main window active again.
    void Open();

    // Showing puts the focus back where it was when the dialog last closed.
    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddTypedFrequency();
    void CancelAdding();
    bool FilterFieldKey(QKeyEvent* event);
    bool ConvertOnFieldExit();
    // False when the field is no number, with the add rule's message.
    bool ConvertField(QString* message);
    void ReportConversionError(const QString& message);
    void RememberFocus();
    void RestoreFocus();

    Ui::AddOscillatorDialog* ui;
    const k7::Calculator& calc_;
    std::filesystem::path file_;
    float newOscValue_ = 0.0f;
    MessagePresenter& presenter_;
    QWidget* mainWindow_;
    char sep_;
    // The control that had the focus at the last close, with the field's
    // caret and selection then; nothing before the first close.
    QPointer<QWidget> focusAtClose_;
    int caretAtClose_ = 0;
    int selectionStartAtClose_ = -1;
    int selectionLengthAtClose_ = 0;
    bool opened_ = false;
    bool resending_ = false;
    // Set when leaving the field by a click failed to convert: that click
    // must not reach the button it was aimed at.
    bool dropNextPress_ = false;
};

} // namespace k7::ui
