// SPDX-License-Identifier: MIT
#include "k7/ui/add_oscillator_dialog.h"

#include "k7/ui/message_presenter.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "ui_add_oscillator_dialog.h"

#include "k7/core/store_screen.h"
#include "k7/store/custom_store.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMetaObject>

#include <filesystem>
#include <utility>

namespace k7::ui {

AddOscillatorDialog::AddOscillatorDialog(const k7::Calculator& calc, std::filesystem::path file,
                                         MessagePresenter& presenter, QWidget* mainWindow)
    : QDialog(mainWindow,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::AddOscillatorDialog), calc_(calc), file_(std::move(file)), presenter_(presenter),
      mainWindow_(mainWindow), sep_(calc.Separator()) {
    ui->setupUi(this);
    setFixedSize(187, 83);
    GrowLabelsToText(*this);
    ui->okButton->setIcon(ArtIcon(QStringLiteral(":/glyphs/ok.png")));
    ui->cancelButton->setIcon(ArtIcon(QStringLiteral(":/glyphs/cancel.png")));
    ui->frequencyField->setAccessibleName(QStringLiteral("New oscillator frequency (MHz)"));
    new FocusRing(*this);
    // Right-to-left reading order only shows under a right-to-left locale.
    if (QLocale().textDirection() == Qt::RightToLeft) {
        ui->frequencyField->setLayoutDirection(Qt::RightToLeft);
        ui->frequencyField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    ui->frequencyField->installEventFilter(this);
    ui->okButton->installEventFilter(this);
    ui->cancelButton->installEventFilter(this);
    connect(ui->okButton, &QPushButton::clicked, this, &AddOscillatorDialog::AddTypedFrequency);
    connect(ui->cancelButton, &QPushButton::clicked, this, &AddOscillatorDialog::CancelAdding);
    setEnabled(false);
    hide();
}

AddOscillatorDialog::~AddOscillatorDialog() {
    // Runs at exit, before the main window goes.
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(true);
    }
    delete ui;
}

void AddOscillatorDialog::Open() {
    setEnabled(true);
    hide();
    if (!opened_) {
        opened_ = true;
        ui->frequencyField->setFocus();
        ui->frequencyField->selectAll();
    }
    if (mainWindow_ != nullptr) {
        PlaceToolWindow(*this, *mainWindow_, size());
    }
    exec();
    // Some window managers leave no window active when a modal dialog goes
    // away while its owner was blocked; the keyboard belongs to the owner.
    if (mainWindow_ != nullptr && mainWindow_->isVisible()) {
        mainWindow_->activateWindow();
    }
}

void AddOscillatorDialog::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // QDialog hands the focus back with a tab-like focus event, which
    // selects the field's whole text; put back what was there instead.
    if (visible) {
        RestoreFocus();
    }
}

void AddOscillatorDialog::done(int result) {
    // Cancel and an accepted add have remembered the focus before disabling
    // the dialog, which takes the focus away.
    if (isEnabled()) {
        RememberFocus();
    }
    QDialog::done(result);
}

void AddOscillatorDialog::RememberFocus() {
    focusAtClose_ = focusWidget();
    QLineEdit* field = ui->frequencyField;
    caretAtClose_ = field->cursorPosition();
    selectionStartAtClose_ = field->selectionStart();
    selectionLengthAtClose_ = field->selectionLength();
}

void AddOscillatorDialog::RestoreFocus() {
    if (focusAtClose_ == nullptr) {
        return; // first opening: the field, all selected (Open)
    }
    focusAtClose_->setFocus(Qt::OtherFocusReason);
    QLineEdit* field = ui->frequencyField;
    if (focusAtClose_ != field) {
        return;
    }
    const int start = selectionStartAtClose_;
    const int length = selectionLengthAtClose_;
    if (start < 0 || length <= 0) {
        field->deselect();
        field->setCursorPosition(caretAtClose_);
    } else if (caretAtClose_ == start) {
        field->setSelection(start + length, -length); // the caret at the selection's start
    } else {
        field->setSelection(start, length);
    }
}

bool AddOscillatorDialog::ConvertField(QString* message) {
    if (ui->frequencyField->text().isEmpty()) {
        ui->frequencyField->setText(QStringLiteral("0"));
    }
    const auto check = calc_.CheckAdd(ui->frequencyField->text().toStdString());
    if (!check.Outcome) {
        *message = QString::fromStdString(check.Message);
        return false;
    }
    newOscValue_ = check.Value;
    return true;
}

void AddOscillatorDialog::ReportConversionError(const QString& message) {
    presenter_.Error(message);
    ui->frequencyField->setFocus();
}

bool AddOscillatorDialog::ConvertOnFieldExit() {
    QString failed;
    if (ConvertField(&failed)) {
        return true;
    }
    ReportConversionError(failed);
    return false;
}

bool AddOscillatorDialog::focusNextPrevChild(bool next) {
    // Tab out of the field converts it first and stays put when that fails.
    if (ui->frequencyField->hasFocus() && !ConvertOnFieldExit()) {
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void AddOscillatorDialog::keyPressEvent(QKeyEvent* event) {
    // Escape presses Cancel, which runs its step; QDialog would only reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        ui->cancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // it pressed OK
    }
}

bool AddOscillatorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->frequencyField) {
        if (event->type() == QEvent::KeyPress && !resending_) {
            return FilterFieldKey(static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* next = QApplication::focusWidget();
            const bool toOwnControl =
                next != nullptr && next != ui->frequencyField && isAncestorOf(next);
            // Tab has converted already (focusNextPrevChild).
            if (toOwnControl && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) {
                QString failed;
                if (!ConvertField(&failed)) {
                    // The focus moves before the click that moved it is
                    // delivered. A box now would leave that button held
                    // down; report once the click has been dropped.
                    dropNextPress_ = reason == Qt::MouseFocusReason;
                    QMetaObject::invokeMethod(
                        this,
                        [this, failed] {
                            dropNextPress_ = false;
                            ReportConversionError(failed);
                        },
                        Qt::QueuedConnection);
                }
            }
        }
        return false;
    }
    if (dropNextPress_ && (event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick)) {
        dropNextPress_ = false;
        return true;
    }
    return false;
}

bool AddOscillatorDialog::FilterFieldKey(QKeyEvent* event) {
    const int key = event->key();
    // Enter and Escape press OK and Cancel; Tab moves on; keys that make no
    // character (arrows, Delete, Home, End) edit as usual.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Backspace ||
        key == Qt::Key_Delete || event->text().isEmpty()) {
        return false;
    }
    const QChar ch = event->text().front();
    // Control-key combinations are control characters: the clipboard keys
    // among them are dropped like any other.
    const bool control = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0 ||
                         ch.unicode() < 0x20 || ch.unicode() == 0x7f;
    const QString kept =
        control || ch.unicode() >= 0x80
            ? QString()
            : QString::fromStdString(k7::AddFieldText(std::string(1, ch.toLatin1()), sep_));
    if (kept == QString(ch)) {
        return false;
    }
    if (!kept.isEmpty()) {
        QKeyEvent replaced(event->type(), key, event->modifiers(), kept, event->isAutoRepeat(),
                           static_cast<quint16>(event->count()));
        resending_ = true;
        QCoreApplication::sendEvent(ui->frequencyField, &replaced);
        resending_ = false;
        event->setAccepted(replaced.isAccepted());
        return true;
    }
    event->accept(); // dropped
    return true;
}

void AddOscillatorDialog::AddTypedFrequency() {
    setResult(QDialog::Accepted);
    // Enter leaves the focus in the field, so convert what it shows before
    // adding: otherwise the value of an earlier exit would be added.
    if (!ConvertOnFieldExit()) {
        return;
    }
    const auto outcome =
        k7::AddCustomOscillator(newOscValue_, calc_.State().CustomOscillators, file_);
    presenter_.Information(QString::fromStdString(outcome.Message));
    if (outcome.Outcome == k7::AddOutcome::WriteFailed) {
        // Nothing was added; keep the dialog and the typed text for another try.
        ui->frequencyField->setFocus();
        return;
    }
    if (outcome.Outcome == k7::AddOutcome::Added) {
        RememberFocus();
        setEnabled(false);
        hide();
        if (mainWindow_ != nullptr) {
            mainWindow_->setEnabled(true);
        }
    }
    done(QDialog::Accepted);
}

void AddOscillatorDialog::CancelAdding() {
    setResult(QDialog::Rejected);
    RememberFocus();
    setEnabled(false);
    hide();
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(true);
    }
    done(QDialog::Rejected);
}

} // namespace k7::ui
