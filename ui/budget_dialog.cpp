// SPDX-License-Identifier: MIT
#include "k7/ui/budget_dialog.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace k7::ui {

// Takes bus, UART, CAN and oscillator inputs, lists the calculator's results for them and keeps
// the row the user picks. The constructor reads its captions from a screen made without inputs and
// adds no rows; Solve gathers the inputs through Fields, replaces screen_ and rebuilds the table
// from it. Table row r stands for screen_.Rows[r], and PickCurrent relies on that to set picked_
// before it accepts the dialog, so the two must change together. SetFields writes inputs back into
// the widgets without solving.
BudgetDialog::BudgetDialog(const k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), screen_(k7::MakeBudgetScreen(calc)),
      busField_(new QLineEdit(this)), uartField_(new QLineEdit(this)),
      canField_(new QLineEdit(this)), flashBox_(new QCheckBox(this)),
      ppmField_(new QLineEdit(this)), canBusButton_(new QRadioButton(this)),
      canOscButton_(new QRadioButton(this)), standardBox_(new QCheckBox(this)),
      customBox_(new QCheckBox(this)), integerBox_(new QCheckBox(this)),
      solveButton_(new QPushButton(this)), selectButton_(new QPushButton(this)),
      table_(new QTableWidget(this)), status_(new QLabel(this)), counts_(new QLabel(this)) {
    setWindowTitle(Latin1(screen_.Title));
    SetUpModalTool(*this, parent);
    busField_->setObjectName(QStringLiteral("busWindowField"));
    uartField_->setObjectName(QStringLiteral("uartField"));
    canField_->setObjectName(QStringLiteral("canField"));
    flashBox_->setObjectName(QStringLiteral("flashBox"));
    ppmField_->setObjectName(QStringLiteral("oscPpmField"));
    canBusButton_->setObjectName(QStringLiteral("canBusButton"));
    canOscButton_->setObjectName(QStringLiteral("canOscButton"));
    standardBox_->setObjectName(QStringLiteral("standardBox"));
    customBox_->setObjectName(QStringLiteral("customBox"));
    integerBox_->setObjectName(QStringLiteral("integerBox"));
    solveButton_->setObjectName(QStringLiteral("solveButton"));
    selectButton_->setObjectName(QStringLiteral("selectButton"));
    table_->setObjectName(QStringLiteral("resultList"));
    status_->setObjectName(QStringLiteral("statusLine"));
    counts_->setObjectName(QStringLiteral("countsLine"));

    busField_->setPlaceholderText(Latin1(screen_.BusPlaceholder));
    uartField_->setPlaceholderText(Latin1(screen_.UartPlaceholder));
    canField_->setPlaceholderText(Latin1(screen_.CanPlaceholder));
    ppmField_->setPlaceholderText(Latin1(screen_.OscPpmPlaceholder));
    flashBox_->setText(Latin1(screen_.FlashLabel));
    canBusButton_->setText(Latin1(screen_.CanClockBus));
    canOscButton_->setText(Latin1(screen_.CanClockOscillator));
    standardBox_->setText(Latin1(screen_.StandardLabel));
    customBox_->setText(Latin1(screen_.CustomLabel));
    integerBox_->setText(Latin1(screen_.IntegerLabel));
    solveButton_->setText(Latin1(screen_.SolveText));
    // As Find's, whose key it keeps.
    selectButton_->setText(Mnemonic(screen_.ChooseText, 'h'));
    // One of the two clocks is chosen from the start, so Fields has a definite answer to read.
    canBusButton_->setChecked(true);
    for (QCheckBox* box : {standardBox_, customBox_, integerBox_}) {
        box->setChecked(true);
    }
    // The group keeps the two buttons exclusive: Fields can read just one of them, and SetFields
    // need only check the wanted one for the other to clear.
    auto* clockGroup = new QButtonGroup(this);
    clockGroup->addButton(canBusButton_);
    clockGroup->addButton(canOscButton_);

    // The stretch at the end takes the spare width and keeps the widgets together on the left. The
    // layout is returned without a parent; the form's addRow takes ownership of it.
    const auto row = [this](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets) {
            line->addWidget(w);
        }
        line->addStretch(1);
        return line;
    };
    auto* form = new QFormLayout;
    form->addRow(Latin1(screen_.BusLabel), busField_);
    form->addRow(Latin1(screen_.UartLabel), uartField_);
    form->addRow(Latin1(screen_.CanLabel), canField_);
    form->addRow(Latin1(screen_.CanClockLabel), row({canBusButton_, canOscButton_}));
    form->addRow(Latin1(screen_.OscPpmLabel), ppmField_);
    form->addRow(QString(), flashBox_);
    form->addRow(Latin1(screen_.CandidatesLabel), row({standardBox_, customBox_, integerBox_}));

    const QStringList headers = Latin1List(screen_.Headers);
    SetUpResultTable(*table_, headers);
    // Columns follow their texts instead of sharing the width, so together they can be wider than
    // the table; Place and the check in Solve deal with that.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setAccessibleName(Latin1(screen_.Title));
    counts_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(solveButton_);
    buttons->addWidget(selectButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table_, 1);
    layout->addWidget(counts_);
    layout->addLayout(buttons);

    // By default Tab follows the order in which the widgets were created. This chain leads from
    // the last input to the list and then to the two buttons, as they stand on screen.
    setTabOrder(integerBox_, table_);
    setTabOrder(table_, solveButton_);
    setTabOrder(solveButton_, selectButton_);

    // Enter in a field solves; Enter on a row picks it.
    solveButton_->setDefault(true);
    // There is no row to pick yet. The currentCellChanged handler below enables the button once a
    // row is current, and disables it when the row becomes -1, which means none.
    selectButton_->setEnabled(false);
    connect(solveButton_, &QPushButton::clicked, this, &BudgetDialog::Solve);
    connect(selectButton_, &QPushButton::clicked, this, &BudgetDialog::PickCurrent);
    connect(table_, &QTableWidget::activated, this, &BudgetDialog::PickCurrent);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int current) { selectButton_->setEnabled(current >= 0); });
    // Place uses the parent's window without checking for one, so a dialog without a parent only
    // gets its size.
    if (parent != nullptr) {
        Place(QSize(900, 520));
    } else {
        resize(900, 520);
    }
}

// Needs a parent widget; both callers test for one first.
void BudgetDialog::Place(QSize wanted) {
    // The list's columns at the width of their texts where the screen has
    // room; it scrolls sideways when it gives less. The fonts are those the
    // window is shown with.
    ensurePolished();
    // The layout's margins lie outside the table and are added to its columns. With margins of 11
    // a side, columns of 1000 give 1022, which replaces a wanted width of 900, while columns of
    // 800 give 822 and leave the 900. The height of 0 given to expandedTo leaves the wanted height
    // as it is.
    const QMargins margins = layout()->contentsMargins();
    const int width = ColumnsWidth(*table_) + margins.left() + margins.right();
    PlaceToolWindow(*this, *parentWidget()->window(), wanted.expandedTo(QSize(width, 0)),
                    QSize(width, minimumSizeHint().height()));
}

// Copies the inputs as they stand, with no parsing or range check; MakeBudgetScreen reports an
// unusable one through the screen's Bad. A new input has to be added both here and in SetFields,
// or it is lost on the way through.
k7::BudgetFields BudgetDialog::Fields() const {
    k7::BudgetFields fields;
    fields.Bus = busField_->text().toStdString();
    fields.Uart = uartField_->text().toStdString();
    fields.Can = canField_->text().toStdString();
    fields.Flash = flashBox_->isChecked();
    fields.OscPpm = ppmField_->text().toStdString();
    fields.CanClockIsOscillator = canOscButton_->isChecked();
    fields.Lists.Standard = standardBox_->isChecked();
    fields.Lists.Custom = customBox_->isChecked();
    fields.Lists.Integer = integerBox_->isChecked();
    return fields;
}

// The counterpart of Fields. It touches the inputs only: the table and screen_ still show the
// previous result until Solve runs.
void BudgetDialog::SetFields(const k7::BudgetFields& fields) {
    busField_->setText(Latin1(fields.Bus));
    uartField_->setText(Latin1(fields.Uart));
    canField_->setText(Latin1(fields.Can));
    flashBox_->setChecked(fields.Flash);
    ppmField_->setText(Latin1(fields.OscPpm));
    (fields.CanClockIsOscillator ? canOscButton_ : canBusButton_)->setChecked(true);
    standardBox_->setChecked(fields.Lists.Standard);
    customBox_->setChecked(fields.Lists.Custom);
    integerBox_->setChecked(fields.Lists.Integer);
}

void BudgetDialog::Solve() {
    // From here on PickCurrent looks rows up in the new screen, so the table is rebuilt in the
    // same call.
    screen_ = k7::MakeBudgetScreen(calc_, Fields());
    const QStringList headers = Latin1List(screen_.Headers);
    // Drops the old cells but keeps the table's dimensions. The column count is set next, before
    // any row is placed, because the number of headers can differ from one run to the next.
    table_->clearContents();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    const auto& rows = screen_.Rows;
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The tightest need's name is the one text among the figures.
        PlaceResultRow(*table_, static_cast<int>(r), rows[r].Cells, false, 8);
    }
    SetStatusLine(*status_, Latin1(screen_.Summary));
    const QStringList counts = Latin1List(screen_.Counts);
    counts_->setText(counts.join(QLatin1Char('\n')));
    // Hidden when there are no counts, so that an empty label takes no space in the layout.
    counts_->setVisible(!counts.isEmpty());
    // The columns are those of the needs asked for, known only now: a
    // window too narrow for them is placed again at their width.
    if (parentWidget() != nullptr && isVisible() && ColumnsWidth(*table_) > table_->width()) {
        // Passes the present size as the wanted one, and Place only ever raises its width, so a
        // window the user has made larger is not asked to shrink.
        Place(size());
    }
    using Field = k7::BudgetScreen::Field;
    // A rejected input gets the focus, ready to be corrected and solved again with Enter.
    // Otherwise the first row becomes current and the table takes the focus, so Enter picks that
    // row at once; with no rows the focus stays where it was.
    switch (screen_.Bad) {
    case Field::Bus:
        busField_->setFocus();
        break;
    case Field::Uart:
        uartField_->setFocus();
        break;
    case Field::Can:
        canField_->setFocus();
        break;
    case Field::OscPpm:
        ppmField_->setFocus();
        break;
    case Field::None:
        if (!rows.empty()) {
            table_->setCurrentCell(0, 0);
            table_->setFocus();
        }
        break;
    }
}

void BudgetDialog::PickCurrent() {
    const int current = table_->currentRow();
    // currentRow is -1 when no cell is current. The upper bound keeps the lookup inside Rows.
    if (current < 0 || static_cast<std::size_t>(current) >= screen_.Rows.size()) {
        return;
    }
    // Stored before accept(), which announces the result, so whoever acts on the acceptance finds
    // the row in place. Closing the dialog by cancelling does not touch picked_.
    picked_ = screen_.Rows[static_cast<std::size_t>(current)];
    accept();
}

} // namespace k7::ui
