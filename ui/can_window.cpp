// SPDX-License-Identifier: MIT
#include "k7/ui/can_window.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"
#include "ui_can_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace k7::ui {

// Shows the CAN bit timings for the clock the calculator has chosen, from a set of typed fields.
// MakeCanScreen does the reading and computing; the window only passes texts in and draws what
// comes back. The constructor starts from the default fields, so a result is there at once. After
// that Enter in a field, the button and a clock choice all run Refresh, which replaces screen_ and
// calls Fill to draw it. calc_ is a reference, so the calculator must outlive the window.
CanWindow::CanWindow(const k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), ui_(std::make_unique<Ui::CanWindow>()) {
    ui_->setupUi(this);
    SetUpToolWindow(*this, parent);
    // The order must be that of k7::CanField, because Field() uses the enum's value as an index.
    // The labels below and the screen's texts, labels and hints are matched by the same index.
    fields_ = {ui_->bitrateField,     ui_->brpField,    ui_->tseg1Field, ui_->tseg2Field,
               ui_->tqField,          ui_->sjwMaxField, ui_->delayField, ui_->rateErrorField,
               ui_->samplePointField, ui_->oscPpmField};
    const std::array<QLabel*, k7::kCanFieldCount> labels{
        ui_->bitrateLabel,     ui_->brpLabel,    ui_->tseg1Label, ui_->tseg2Label,
        ui_->tqLabel,          ui_->sjwMaxLabel, ui_->delayLabel, ui_->rateErrorLabel,
        ui_->samplePointLabel, ui_->oscPpmLabel};
    const auto defaults = k7::DefaultCanFields();
    // Made before the loop, which takes its labels and hints from it.
    screen_ = k7::MakeCanScreen(calc_, defaults);
    // However narrow the room beside the main window (scale 2 leaves some
    // 400 points): a field shows a bit rate or a range whole.
    const int fieldWidth =
        ui_->bitrateField->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setMinimumWidth(fieldWidth);
        fields_[i]->setText(Latin1(defaults.Texts[i]));
        fields_[i]->setToolTip(Latin1(screen_.FieldHints[i]));
        fields_[i]->setAccessibleName(Latin1(screen_.FieldLabels[i]));
        fields_[i]->setAccessibleDescription(Latin1(screen_.FieldHints[i]));
        labels[i]->setText(Latin1(screen_.FieldLabels[i]));
        labels[i]->setBuddy(fields_[i]);
        connect(fields_[i], &QLineEdit::returnPressed, this, [this] { Refresh(); });
    }
    ui_->clockLabel->setText(Latin1(screen_.ClockLabel));
    for (const auto& choice : screen_.ClockChoices) {
        // Refresh reads index 1 as the oscillator, so the choices must come with the bus first.
        ui_->clockSource->addItem(Latin1(choice));
    }
    ui_->clockSource->setAccessibleName(Latin1(screen_.ClockLabel));
    ui_->clockLabel->setBuddy(ui_->clockSource);
    ui_->computeButton->setText(Latin1(screen_.ComputeText));
    const QStringList headers = Latin1List(screen_.Headers);
    SetUpResultTable(*ui_->canList, headers);
    ui_->canList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_->canList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui_->canList->setAccessibleName(Latin1(screen_.ListName));
    // The bit rate is what one comes to change first.
    ui_->bitrateField->setFocus();
    connect(ui_->computeButton, &QPushButton::clicked, this, [this] { Refresh(); });
    // Qt emits activated only when the user chooses, so filling the list above computes nothing.
    connect(ui_->clockSource, &QComboBox::activated, this, [this](int) { Refresh(); });
    Fill();
}

// Defined here, where Ui::CanWindow is complete: the unique_ptr needs the full type to delete it.
CanWindow::~CanWindow() = default;

QLineEdit* CanWindow::Field(k7::CanField field) const {
    // at() throws for a value past the last field instead of reading beyond the array.
    return fields_.at(static_cast<std::size_t>(field));
}

void CanWindow::Refresh() {
    k7::CanFields typed;
    // No choice at all (index -1) also counts as the bus.
    typed.Clock = ui_->clockSource->currentIndex() == 1 ? k7::CanClockSource::Oscillator
                                                        : k7::CanClockSource::Bus;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        typed.Texts[i] = fields_[i]->text().toStdString();
    }
    screen_ = k7::MakeCanScreen(calc_, typed);
    Fill();
}

void CanWindow::PlaceBeside(const QWidget& mainWindow) {
    // Every column at the width of its texts where the screen has room: the
    // list scrolls sideways when it gives less. The fonts are those the
    // window is shown with.
    ensurePolished();
    const QMargins margins = layout()->contentsMargins();
    // The wider need wins: columns of 500 with margins of 9 and 9 ask for 518, but a size hint of
    // 560 gives 560.
    const int width = std::max(ColumnsWidth(*ui_->canList) + margins.left() + margins.right(),
                               sizeHint().width());
    PlaceToolWindow(*this, mainWindow, QSize(width, 420), QSize(width, minimumSizeHint().height()));
}

void CanWindow::Fill() {
    setWindowTitle(Latin1(screen_.Title));
    ui_->clockText->setText(Latin1(screen_.ClockText));
    auto* table = ui_->canList;
    const auto& rows = screen_.Rows;
    table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        PlaceResultRow(*table, static_cast<int>(r), rows[r].Cells, rows[r].Recommended);
    }
    table->setCurrentCell(-1, -1);
    // A message takes the summary's place; the summary shows only when there is none.
    SetStatusLine(*ui_->statusLine,
                  Latin1(screen_.Message.empty() ? screen_.Summary : screen_.Message));
    if (screen_.Bad) {
        auto* field = Field(*screen_.Bad);
        field->setFocus();
        // With the text selected, the next key typed replaces the bad value.
        field->selectAll();
    }
}

} // namespace k7::ui
