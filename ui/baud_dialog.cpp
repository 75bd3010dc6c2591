// SPDX-License-Identifier: MIT
#include "k7/ui/baud_dialog.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace k7::ui {

// Shows a table of baud-rate results for one calculator and works it out again from three text
// fields. The constructor builds the widgets, puts the default inputs in the fields and makes the
// first screen from them; Compute makes later screens from whatever the fields hold. Both store
// the result in screen_ and then call Fill, which carries rows, message and focus to the widgets,
// so screen_ must be set before Fill runs. Title, labels and headers are read once, from the first
// screen.
BaudDialog::BaudDialog(const k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), ratesField_(new QLineEdit(this)),
      oversamplingField_(new QLineEdit(this)), divisorMaxField_(new QLineEdit(this)),
      computeButton_(new QPushButton(this)), table_(new QTableWidget(this)),
      status_(new QLabel(this)) {
    const auto defaults = k7::DefaultBaudFields();
    ratesField_->setText(Latin1(defaults.Rates));
    oversamplingField_->setText(Latin1(defaults.Oversampling));
    divisorMaxField_->setText(Latin1(defaults.DivisorMax));
    // Made before any caption is set, because the title, button text, labels and headers below are
    // read from it. It uses the same defaults as the fields, so the first table matches the inputs
    // on show.
    screen_ = k7::MakeBaudScreen(calc_, defaults);
    setWindowTitle(Latin1(screen_.Title));
    computeButton_->setText(Mnemonic(screen_.RunText));
    SetUpModalTool(*this, parent);
    ratesField_->setObjectName(QStringLiteral("ratesField"));
    oversamplingField_->setObjectName(QStringLiteral("oversamplingField"));
    divisorMaxField_->setObjectName(QStringLiteral("divisorMaxField"));
    computeButton_->setObjectName(QStringLiteral("computeButton"));
    table_->setObjectName(QStringLiteral("baudList"));
    status_->setObjectName(QStringLiteral("statusLine"));
    // A long message wraps rather than widening the window past the screen.
    status_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(Latin1(screen_.BusLabel), new QLabel(Latin1(screen_.BusClock), this));
    form->addRow(Mnemonic(screen_.RatesLabel), ratesField_);
    form->addRow(Mnemonic(screen_.OversamplingLabel), oversamplingField_);
    form->addRow(Mnemonic(screen_.DivisorMaxLabel), divisorMaxField_);

    const QStringList headers = Latin1List(screen_.Headers);
    SetUpResultTable(*table_, headers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // However narrow the room beside the main window (scale 2 leaves some
    // 400 points): the default rates shown whole, and the columns, which
    // share the width equally, each as wide as the widest header.
    ratesField_->setMinimumWidth(
        ratesField_->fontMetrics().horizontalAdvance(Latin1(defaults.Rates)) + 16);
    // Stretched columns are equally wide, so the widest header sets the need of each one: with
    // hints of 60, 90 and 70 the sum is 3 * 90 = 270, not 220.
    int widestHeader = 0;
    for (int c = 0; c < table_->columnCount(); ++c) {
        widestHeader = std::max(widestHeader, table_->horizontalHeader()->sectionSizeHint(c));
    }
    // The vertical scroll bar's width is reserved even while the bar is hidden; otherwise its
    // appearance would squeeze the columns below their headers.
    table_->setMinimumWidth(widestHeader * table_->columnCount() + table_->frameWidth() * 2 +
                            table_->verticalScrollBar()->sizeHint().width());
    table_->setAccessibleName(tr("Baud rates"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(computeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    computeButton_->setDefault(true);
    connect(computeButton_, &QPushButton::clicked, this, &BaudDialog::Compute);
    if (parent != nullptr) {
        PlaceToolWindow(*this, *parent->window(), QSize(560, 360));
    } else {
        resize(560, 360);
    }
    // The defaults' table is the screen made above.
    Fill();
}

// The texts go on unparsed, in the order rates, oversampling, largest divisor; what is wrong with
// them comes back in the screen's Message and Bad.
void BaudDialog::Compute() {
    screen_ = k7::MakeBaudScreen(calc_, {ratesField_->text().toStdString(),
                                         oversamplingField_->text().toStdString(),
                                         divisorMaxField_->text().toStdString()});
    Fill();
}

void BaudDialog::Fill() {
    const auto& rows = screen_.Rows;
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // setItem hands the item to the table, which deletes the one it replaces, so repeated
            // runs need no clearing first.
            auto* item = new QTableWidgetItem(Latin1(rows[r][c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    SetStatusLine(*status_, Latin1(screen_.Message));
    using Field = k7::BaudScreen::Field;
    FocusNamedField<Field>(screen_.Bad, {{Field::Rates, ratesField_},
                                         {Field::Oversampling, oversamplingField_},
                                         {Field::DivisorMax, divisorMaxField_}});
    // An empty result has no cell to make current. Setting the current cell does not move the
    // keyboard focus, so the user can go on typing in a field.
    if (!rows.empty()) {
        table_->setCurrentCell(0, 0);
    }
}

} // namespace k7::ui
