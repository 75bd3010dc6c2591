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

namespace k7ui {

namespace {

QString DefaultRates() {
    QStringList rates;
    for (const auto rate : k7::kDefaultBaudRates) {
        rates << QString::number(rate);
    }
    return rates.join(QLatin1Char(','));
}

} // namespace

BaudDialog::BaudDialog(const k7::Calculator& calc, std::size_t bus, const QString& busText,
                       char sep, QWidget* parent)
    : QDialog(parent), calc_(calc), bus_(bus), sep_(sep),
      ratesField_(new QLineEdit(DefaultRates(), this)),
      oversamplingField_(new QLineEdit(QString::number(k7::kDefaultOversampling), this)),
      divisorMaxField_(new QLineEdit(QString::number(k7::kDefaultDivisorMax), this)),
      computeButton_(new QPushButton(tr("&Compute"), this)), table_(new QTableWidget(this)),
      status_(new QLabel(this)) {
    setWindowTitle(tr("Baud rates at %1 MHz").arg(busText));
    // The sky-blue background of the window it opens from, as the other
    // tool windows take it.
    if (parent != nullptr) {
        setPalette(parent->palette());
        setAutoFillBackground(true);
    }
    setModal(true);
    new FocusRing(*this);
    ratesField_->setObjectName(QStringLiteral("ratesField"));
    oversamplingField_->setObjectName(QStringLiteral("oversamplingField"));
    divisorMaxField_->setObjectName(QStringLiteral("divisorMaxField"));
    computeButton_->setObjectName(QStringLiteral("computeButton"));
    table_->setObjectName(QStringLiteral("baudList"));
    status_->setObjectName(QStringLiteral("statusLine"));
    // A long message wraps rather than widening the window past the screen.
    status_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(tr("Bus clock"), new QLabel(tr("%1 MHz").arg(busText), this));
    form->addRow(tr("&Rates (baud, separated by commas)"), ratesField_);
    form->addRow(tr("&Oversampling"), oversamplingField_);
    form->addRow(tr("&Largest divisor"), divisorMaxField_);

    SetUpResultTable(*table_, {tr("Rate"), tr("Divisor"), tr("Actual (baud)"), tr("Error (%)")});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // However narrow the room beside the main window (scale 2 leaves some
    // 400 points): the default rates shown whole, and the columns, which
    // share the width equally, each as wide as the widest header.
    ratesField_->setMinimumWidth(ratesField_->fontMetrics().horizontalAdvance(DefaultRates()) + 16);
    int widestHeader = 0;
    for (int c = 0; c < table_->columnCount(); ++c) {
        widestHeader = std::max(widestHeader, table_->horizontalHeader()->sectionSizeHint(c));
    }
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
    Compute();
}

void BaudDialog::Compute() {
    rows_.clear();
    table_->setRowCount(0);
    const auto rates = k7::ReadBaudRates(ratesField_->text().toStdString(), "Rates");
    const auto oversampling =
        k7::ReadBaudCount(oversamplingField_->text().toStdString(), "Oversampling");
    const auto divisorMax =
        k7::ReadBaudCount(divisorMaxField_->text().toStdString(), "Largest divisor");
    const std::pair<QLineEdit*, const std::string*> errors[] = {
        {ratesField_, &rates.Error},
        {oversamplingField_, &oversampling.Error},
        {divisorMaxField_, &divisorMax.Error}};
    for (const auto& [field, error] : errors) {
        if (!error->empty()) {
            SetStatusLine(*status_, Latin1(*error + "."));
            field->setFocus();
            return;
        }
    }
    rows_ = calc_.BaudRates(bus_, rates.Rates, *oversampling.Value, *divisorMax.Value);
    // The core's texts in this window's separator.
    const auto shown = [this](const std::string& text) {
        return Latin1(text).replace(QLatin1Char('.'), QLatin1Char(sep_));
    };
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& row = rows_[r];
        const QString cells[] = {QString::number(row.Wanted), QString::number(row.Divisor),
                                 shown(row.RateText), shown(row.ErrorText)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
    SetStatusLine(*status_, QString());
    table_->setCurrentCell(0, 0);
}

} // namespace k7ui
