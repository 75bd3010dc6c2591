// SPDX-License-Identifier: MIT
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace k7::ui {

// Searches for oscillators that reach a wanted bus clock, lists them and keeps the one the user
// picks. Find passes the fields and check boxes to MakeFindScreen, stores the answer in screen_
// and fills the table from its rows. Table row r stands for Rows[r], and PickCurrent relies on
// that. A pick is copied to picked_ before the dialog is accepted, so the caller can read Picked()
// afterwards. The select button is enabled only while the table has a current row.
FindOscillatorDialog::FindOscillatorDialog(const k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), screen_(k7::MakeFindScreen(calc)),
      busField_(new QLineEdit(this)), toleranceField_(new QLineEdit(this)),
      standardBox_(new QCheckBox(this)), customBox_(new QCheckBox(this)),
      integerBox_(new QCheckBox(this)), findButton_(new QPushButton(this)),
      selectButton_(new QPushButton(this)), table_(new QTableWidget(this)),
      status_(new QLabel(this)) {
    setWindowTitle(Latin1(screen_.Title));
    findButton_->setText(Mnemonic(screen_.RunText));
    // The model's word for picking a row; its C is the custom list's key.
    selectButton_->setText(Mnemonic(screen_.ChooseText, 'h'));
    SetUpModalTool(*this, parent);
    busField_->setObjectName(QStringLiteral("busClockField"));
    toleranceField_->setObjectName(QStringLiteral("toleranceField"));
    standardBox_->setObjectName(QStringLiteral("standardBox"));
    customBox_->setObjectName(QStringLiteral("customBox"));
    integerBox_->setObjectName(QStringLiteral("integerBox"));
    findButton_->setObjectName(QStringLiteral("findButton"));
    selectButton_->setObjectName(QStringLiteral("selectButton"));
    table_->setObjectName(QStringLiteral("resultList"));
    status_->setObjectName(QStringLiteral("statusLine"));
    // A long message wraps rather than widening the window past the screen.
    status_->setWordWrap(true);

    busField_->setPlaceholderText(Latin1(screen_.BusPlaceholder));
    toleranceField_->setPlaceholderText(Latin1(screen_.TolerancePlaceholder));
    standardBox_->setText(Mnemonic(screen_.StandardLabel));
    customBox_->setText(Mnemonic(screen_.CustomLabel));
    integerBox_->setText(Mnemonic(screen_.IntegerLabel));
    // A search covers all the candidate lists until the user unticks one.
    for (QCheckBox* box : {standardBox_, customBox_, integerBox_}) {
        box->setChecked(true);
    }

    auto* candidates = new QHBoxLayout;
    candidates->addWidget(standardBox_);
    candidates->addWidget(customBox_);
    candidates->addWidget(integerBox_);
    candidates->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(Mnemonic(screen_.BusLabel), busField_);
    form->addRow(Mnemonic(screen_.ToleranceLabel), toleranceField_);
    // A row that holds a layout gets no buddy, so this caption is set without a shortcut key; the
    // boxes have their own.
    form->addRow(Latin1(screen_.CandidatesLabel), candidates);

    const QStringList headers = Latin1List(screen_.Headers);
    SetUpResultTable(*table_, headers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setAccessibleName(tr("Oscillators found"));
    integerBox_->setAccessibleName(tr("whole megahertz"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(findButton_);
    buttons->addWidget(selectButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // Tab goes in the order of the layout: from the list to the buttons.
    setTabOrder(integerBox_, table_);
    // Without these calls Tab would follow the order of construction, in which both buttons come
    // before the table.
    setTabOrder(table_, findButton_);
    setTabOrder(findButton_, selectButton_);

    // Enter in a field finds; Enter on a row picks it (the list's own
    // activation, after which the hidden dialog clicks nothing).
    findButton_->setDefault(true);
    // Nothing is listed yet, so there is no row to pick; the currentCellChanged handler below
    // enables the button.
    selectButton_->setEnabled(false);
    connect(findButton_, &QPushButton::clicked, this, &FindOscillatorDialog::Find);
    connect(selectButton_, &QPushButton::clicked, this, &FindOscillatorDialog::PickCurrent);
    connect(table_, &QTableWidget::activated, this, &FindOscillatorDialog::PickCurrent);
    // Only the signal's first argument, the new current row, is used. It is -1 when no cell is
    // current, so emptying the table disables the button again.
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectButton_->setEnabled(row >= 0); });
    if (parent != nullptr) {
        PlaceToolWindow(*this, *parent->window(), QSize(820, 440));
    } else {
        resize(820, 440);
    }
}

void FindOscillatorDialog::SetBusClockText(const QString& text) {
    busField_->setText(text);
    // With the text selected, typing replaces the suggested clock. No search is started here.
    busField_->selectAll();
}

void FindOscillatorDialog::Find() {
    k7::FindFields fields;
    fields.Bus = busField_->text().toStdString();
    fields.Tolerance = toleranceField_->text().toStdString();
    fields.Lists.Standard = standardBox_->isChecked();
    fields.Lists.Custom = customBox_->isChecked();
    fields.Lists.Integer = integerBox_->isChecked();
    screen_ = k7::MakeFindScreen(calc_, fields);
    const auto& rows = screen_.Rows;
    // Also drops rows left from a longer result: going from 12 rows to 3 removes rows 3 to 11 with
    // their items.
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The false means that no row is marked as recommended here.
        PlaceResultRow(*table_, static_cast<int>(r), rows[r].Cells, false, 1);
    }
    SetStatusLine(*status_, Latin1(screen_.Summary));
    // An input error sends the focus to the field to correct. Otherwise the first row becomes
    // current and the list takes the focus, so a second Enter picks that row. With no error and no
    // rows the focus stays where it is.
    if (screen_.Bad != k7::FindScreen::Field::None) {
        (screen_.Bad == k7::FindScreen::Field::Bus ? busField_ : toleranceField_)->setFocus();
    } else if (!rows.empty()) {
        table_->setCurrentCell(0, 0);
        table_->setFocus();
    }
}

void FindOscillatorDialog::PickCurrent() {
    const int row = table_->currentRow();
    // The row is -1 when none is current. With 3 rows only 0 to 2 pass; for anything else the
    // dialog stays open and picked_ is unchanged.
    if (row < 0 || static_cast<std::size_t>(row) >= screen_.Rows.size()) {
        return;
    }
    // A copy, so a later Find that replaces screen_ leaves it intact. It must be set before
    // accept(), which signals the caller.
    picked_ = screen_.Rows[static_cast<std::size_t>(row)];
    accept();
}

} // namespace k7::ui
