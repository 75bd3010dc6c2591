// SPDX-License-Identifier: MIT
#pragma once
// The add-oscillator dialog.

#include "k7/core/state.h"

#include <QDialog>

QT_BEGIN_NAMESPACE
namespace Ui {
class AddOscillatorDialog;
}
class QKeyEvent;
class QLineEdit;
QT_END_NAMESPACE

namespace k7ui {

class MessagePresenter;

class AddOscillatorDialog : public QDialog {
    Q_OBJECT
public:
    // Created hidden and disabled. Works on `state` (NewOscValue and the
    // custom table read at start); `mainWindow` is enabled again when the
    // dialog has added a frequency or been cancelled.
    AddOscillatorDialog(k7::CalcState& state, MessagePresenter& presenter, char decimalSeparator,
                        QWidget* mainWindow);
    ~AddOscillatorDialog() override;

    // Enables the dialog and shows it modally; returns when it has closed.
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddTypedFrequency();
    void CancelAdding();
    bool FilterFieldKey(QKeyEvent* event);
    bool ConvertOnFieldExit();
    bool ConvertField(QString* failedText);
    void ReportConversionError(const QString& text);

    Ui::AddOscillatorDialog* ui;
    k7::CalcState& state_;
    MessagePresenter& presenter_;
    QWidget* mainWindow_;
    char sep_;
    bool opened_ = false;
    bool resending_ = false;
    // Set when leaving the field by a click failed to convert: that click
    // must not reach the button it was aimed at.
    bool dropNextPress_ = false;
};

} // namespace k7ui
