// SPDX-License-Identifier: MIT
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include "k7/core/convert.h"
#include "k7/core/decimal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <string>

namespace k7ui {

namespace {

// When `text` does not read as a number but would with the other decimal
// separator, the line that says which one this window reads; else nothing.
std::optional<QString> SeparatorHint(const QString& text, char sep) {
    const QChar other = sep == ',' ? QLatin1Char('.') : QLatin1Char(',');
    if (!text.contains(other)) {
        return std::nullopt;
    }
    QString swapped = text;
    swapped.replace(other, QLatin1Char(sep));
    if (!k7::TextToExtended(swapped.toStdString(), sep)) {
        return std::nullopt;
    }
    return FindOscillatorDialog::tr("This window reads \"%1\" as the decimal separator, as in %2.")
        .arg(QString(QLatin1Char(sep)), swapped.trimmed());
}

} // namespace

FindOscillatorDialog::FindOscillatorDialog(k7::McuFamily family,
                                           const k7::CustomOscillatorTable& custom, char sep,
                                           QWidget* parent)
    : QDialog(parent), family_(family), custom_(custom), sep_(sep), busField_(new QLineEdit(this)),
      toleranceField_(new QLineEdit(this)),
      standardBox_(new QCheckBox(tr("&standard crystals"), this)),
      customBox_(new QCheckBox(tr("&custom oscillators"), this)),
      integerBox_(new QCheckBox(tr("&whole MHz"), this)),
      findButton_(new QPushButton(tr("&Find"), this)),
      selectButton_(new QPushButton(tr("S&elect"), this)), table_(new QTableWidget(this)),
      status_(new QLabel(this)) {
    setWindowTitle(tr("Find oscillator for a bus clock"));
    // The sky-blue background of the window it opens from. Not its font:
    // where Tahoma is missing, the stand-in measures narrower than it draws,
    // and these windows are laid out by their texts' sizes.
    if (parent != nullptr) {
        setPalette(parent->palette());
        setAutoFillBackground(true);
    }
    setModal(true);
    new FocusRing(*this);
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

    const QString example = QStringLiteral("48%1000").arg(QLatin1Char(sep));
    busField_->setPlaceholderText(example);
    toleranceField_->setPlaceholderText(tr("any"));
    for (QCheckBox* box : {standardBox_, customBox_, integerBox_}) {
        box->setChecked(true);
    }

    auto* candidates = new QHBoxLayout;
    candidates->addWidget(standardBox_);
    candidates->addWidget(customBox_);
    candidates->addWidget(integerBox_);
    candidates->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(tr("&Bus clock (MHz)"), busField_);
    form->addRow(tr("&Tolerance (ppm)"), toleranceField_);
    form->addRow(tr("Candidates"), candidates);

    const QStringList headers{tr("Oscillator MHz"), tr("Source"),  tr("Bus MHz"),   tr("Bus #"),
                              tr("SYNR"),           tr("REFDV"),   tr("POSTDIV"),   tr("Error Hz"),
                              tr("Error ppm"),      tr("VCO MHz"), tr("REFCLK MHz")};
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
    setTabOrder(table_, findButton_);
    setTabOrder(findButton_, selectButton_);

    // Enter in a field finds; Enter on a row picks it (the list's own
    // activation, after which the hidden dialog clicks nothing).
    findButton_->setDefault(true);
    selectButton_->setEnabled(false);
    connect(findButton_, &QPushButton::clicked, this, &FindOscillatorDialog::Find);
    connect(selectButton_, &QPushButton::clicked, this, &FindOscillatorDialog::PickCurrent);
    connect(table_, &QTableWidget::activated, this, &FindOscillatorDialog::PickCurrent);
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
    busField_->selectAll();
}

void FindOscillatorDialog::Find() {
    rows_.clear();
    table_->setRowCount(0);
    const auto fields =
        k7::ReadTargetFields(k7::ProfileFor(family_), busField_->text().toStdString(),
                             toleranceField_->text().toStdString(), sep_);
    if (fields.Bad != k7::TargetFields::Field::None) {
        // A number typed with the other separator is said as such: the
        // window reads the locale's.
        QLineEdit* field = fields.Bad == k7::TargetFields::Field::Bus ? busField_ : toleranceField_;
        const bool unread = !k7::TextToExtended(field->text().toStdString(), sep_);
        const auto hint = unread ? SeparatorHint(field->text(), sep_) : std::nullopt;
        SetStatusLine(*status_, hint ? *hint : Latin1(fields.Error));
        field->setFocus();
        return;
    }
    k7::CandidateLists lists;
    lists.Standard = standardBox_->isChecked();
    lists.Custom = customBox_->isChecked();
    lists.Integer = integerBox_->isChecked();
    const auto candidates = k7::ListedCandidates(family_, lists, custom_, sep_);
    if (candidates.empty()) {
        SetStatusLine(*status_, Latin1(k7::kNoCandidates));
        return;
    }
    auto result =
        k7::FindTarget(family_, fields.Wanted, candidates, fields.TolerancePpm, std::nullopt, sep_);
    rows_ = std::move(result.Rows);
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& h = rows_[r];
        const QStringList cells{Latin1(h.Oscillator.Text),
                                Latin1(std::string(k7::CandidateSourceName(h.Oscillator.Source))),
                                Latin1(h.BusText),
                                QString::number(h.BusIndex + 1),
                                QString::number(h.Setting.Synr),
                                QString::number(h.Setting.Refdv),
                                QString::number(h.Setting.Postdiv),
                                FixedText(h.ErrorMhz * 1e6, 3, sep_),
                                FixedText(h.ErrorPpm, 3, sep_),
                                Latin1(h.FvcoText),
                                Latin1(h.FrefText)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
    if (rows_.empty() && result.Nearest) {
        const auto& n = *result.Nearest;
        SetStatusLine(
            *status_,
            tr("None within the tolerance; nearest: %1 MHz gives %2 MHz (%3 ppm).")
                .arg(Latin1(n.Oscillator.Text), Latin1(n.BusText), FixedText(n.ErrorPpm, 3, sep_)));
    } else if (rows_.empty()) {
        SetStatusLine(*status_, Latin1(k7::kNoCandidateSetting));
    } else {
        SetStatusLine(*status_, tr("%n oscillator(s), nearest first.", nullptr,
                                   static_cast<int>(rows_.size())));
        table_->setCurrentCell(0, 0);
        table_->setFocus();
    }
}

void FindOscillatorDialog::PickCurrent() {
    const int row = table_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return;
    }
    picked_ = rows_[static_cast<std::size_t>(row)];
    accept();
}

} // namespace k7ui
