// SPDX-License-Identifier: MIT
#include "k7/ui/limits_window.h"
#include "k7/ui/main_window.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include "k7/core/breaches.h"
#include "k7/core/limit_reading.h"
#include "k7/core/limit_texts.h"
#include "k7/core/limits.h"
#include "k7/core/limits_screen.h"
#include "k7/core/limits_tool.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstddef>

namespace k7::ui {

namespace {

// The main window's output fields, by the names that give them their labels
// and meanings there.
constexpr const char* kOutputNames[] = {"synrField",   "refdvField",    "postdivField", "vcoField",
                                        "refclkField", "lockTimeField", "fdivField"};

// The field arrays are filled in the order of kLimitKinds but looked up here by enumerator value,
// so each LimitKind's value has to equal its position in kLimitKinds.
std::size_t Slot(k7::LimitKind kind) {
    return static_cast<std::size_t>(kind);
}

} // namespace

// Builds the controls once and leaves the ranges' placeholders, the heading and the list empty;
// those are filled by ApplyRanges, which Open runs through Refresh before the window shows.
LimitsWindow::LimitsWindow(k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), heading_(new QLabel(this)), status_(new QLabel(this)),
      limitsLine_(new QLabel(this)), list_(new QListWidget(this)),
      breachesField_(new QLineEdit(this)), notice_(new QLabel(this)),
      copyButton_(new QPushButton(tr("Copy as &C"), this)) {
    // Made with empty fields, since only the fixed texts are taken from it here: the title, the
    // subjects, the breaches label and its hint.
    const auto texts = k7::MakeLimitsScreen(calc_, {});
    setWindowTitle(Latin1(texts.Title));
    SetUpToolWindow(*this, parent);
    heading_->setObjectName(QStringLiteral("headingLine"));
    status_->setObjectName(QStringLiteral("statusLine"));
    limitsLine_->setObjectName(QStringLiteral("limitsLine"));
    list_->setObjectName(QStringLiteral("limitsBusList"));
    breachesField_->setObjectName(QStringLiteral("breachesField"));
    notice_->setObjectName(QStringLiteral("noticeLine"));
    copyButton_->setObjectName(QStringLiteral("copyButton"));

    // The ranges: a row each, MIN and MAX side by side.
    auto* ranges = new QGridLayout;
    ranges->addWidget(new QLabel(tr("MIN (MHz)"), this), 0, 1);
    ranges->addWidget(new QLabel(tr("MAX (MHz)"), this), 0, 2);
    for (std::size_t i = 0; i < std::size(k7::kLimitKinds); ++i) {
        const QString subject = Latin1(texts.Subjects[i]);
        const QString key = Latin1(k7::LimitKey(k7::kLimitKinds[i]));
        auto* label = new QLabel(Mnemonic(texts.Subjects[i]), this);
        minFields_[i] = new QLineEdit(this);
        maxFields_[i] = new QLineEdit(this);
        minFields_[i]->setObjectName(key + QStringLiteral("MinField"));
        maxFields_[i]->setObjectName(key + QStringLiteral("MaxField"));
        minFields_[i]->setAccessibleName(tr("%1 MIN (MHz)").arg(subject));
        maxFields_[i]->setAccessibleName(tr("%1 MAX (MHz)").arg(subject));
        // The label's mnemonic leads to MIN; MAX follows it in the tab order set below.
        label->setBuddy(minFields_[i]);
        // Row 0 holds the two column headers, so the limit kind at index 0 goes to row 1.
        const int row = static_cast<int>(i) + 1;
        ranges->addWidget(label, row, 0);
        ranges->addWidget(minFields_[i], row, 1);
        ranges->addWidget(maxFields_[i], row, 2);
        for (QLineEdit* field : {minFields_[i], maxFields_[i]}) {
            // Every keystroke: a bad range is said beside the fields at once,
            // and never in a box that would take the keyboard away.
            connect(field, &QLineEdit::textEdited, this, &LimitsWindow::ApplyRanges);
            // Enter: done typing, on to the list.
            connect(field, &QLineEdit::returnPressed, this, [this] {
                // With no entries the focus stays in the field, where the range can be corrected.
                if (list_->count() > 0) {
                    list_->setFocus();
                }
            });
        }
    }
    for (QLabel* line : {heading_, status_, limitsLine_, notice_}) {
        line->setWordWrap(true);
        line->setTextFormat(Qt::PlainText);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto* top = new QHBoxLayout;
    top->addLayout(ranges);
    top->addWidget(status_, 1);

    // The list, and the chosen entry's setting beside it.
    auto* listLabel = new QLabel(tr("Bus c&locks (MHz)"), this);
    listLabel->setBuddy(list_);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(tr("Bus clocks within the limits (MHz)"));
    list_->setAccessibleDescription(tr("Each entry names the family limits its setting breaks"));
    // Wide enough for an entry that breaks a few limits; one that breaks
    // them all scrolls sideways, so the setting beside keeps its room.
    list_->setMinimumWidth(list_->fontMetrics().horizontalAdvance(
                               QStringLiteral("000.00000  breaks vco,bus,vco-field")) +
                           list_->verticalScrollBar()->sizeHint().width() +
                           list_->frameWidth() * 2 + 8);
    // Follows the current row rather than clicks, so arrow keys and changes made by the program
    // arrive too, with -1 when no row is current.
    connect(list_, &QListWidget::currentRowChanged, this, &LimitsWindow::ShowChosen);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(listLabel);
    listColumn->addWidget(list_, 1);

    auto* setting = new QFormLayout;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        // The position ties three things together: this name, outputs_[i] and choice.Outputs[i] in
        // ShowChoice. Reordering kOutputNames alone would put values under the wrong labels. The
        // object names repeat those of the main window, whose DescribeControls finds its fields by
        // name; it runs in that window's constructor, before this child exists.
        const QString name = QLatin1String(kOutputNames[i]);
        outputs_[i] = new QLineEdit(this);
        outputs_[i]->setObjectName(name);
        outputs_[i]->setAccessibleName(OutputLabel(name));
        outputs_[i]->setToolTip(OutputMeaning(name));
        outputs_[i]->setAccessibleDescription(outputs_[i]->toolTip());
        setting->addRow(OutputLabel(name), outputs_[i]);
    }
    breachesField_->setAccessibleName(tr("Breaks the family's limits"));
    breachesField_->setToolTip(Latin1(texts.BreachesHint));
    breachesField_->setAccessibleDescription(breachesField_->toolTip());
    setting->addRow(Latin1(texts.BreaksLabel), breachesField_);
    for (QLineEdit* field : outputs_) {
        // Answers to read or select, not stops on the way through the window.
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::ClickFocus);
    }
    breachesField_->setReadOnly(true);
    breachesField_->setFocusPolicy(Qt::ClickFocus);
    // The fields never cut their answers short, however narrow the screen:
    // a long lock time at a low reference, every breach at once.
    const auto fits = [](QLineEdit& field, const QString& text) {
        field.setMinimumWidth(field.fontMetrics().horizontalAdvance(text) + 16);
    };
    for (QLineEdit* field : outputs_) {
        fits(*field, QStringLiteral("00000.00"));
    }
    // All five breach flags together give the longest text the field is sized for.
    fits(*breachesField_, Latin1(k7::BreachText(k7::kBreachVco | k7::kBreachRef | k7::kBreachBus |
                                                k7::kBreachVcoField | k7::kBreachRefField)));
    auto* settingColumn = new QVBoxLayout;
    settingColumn->addLayout(setting);
    settingColumn->addWidget(notice_);
    settingColumn->addStretch(1);
    settingColumn->addWidget(copyButton_, 0, Qt::AlignRight);
    // Enter in a range field goes to the list; it never copies.
    copyButton_->setAutoDefault(false);
    copyButton_->setAccessibleDescription(
        tr("Puts the chosen setting on the clipboard as a C header, its ranges in its command"));
    connect(copyButton_, &QPushButton::clicked, this, &LimitsWindow::CopyAsC);

    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addLayout(settingColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(top);
    layout->addWidget(limitsLine_);
    layout->addLayout(body, 1);

    // Chains the fields row by row: MIN, MAX, then the next row's MIN, and after the last MAX the
    // list and the copy button. The walk starts with the first MIN as its own predecessor, which
    // the test below skips.
    QWidget* previous = minFields_[0];
    for (std::size_t i = 0; i < minFields_.size(); ++i) {
        for (QWidget* next :
             {static_cast<QWidget*>(minFields_[i]), static_cast<QWidget*>(maxFields_[i])}) {
            if (next != previous) {
                setTabOrder(previous, next);
                previous = next;
            }
        }
    }
    setTabOrder(previous, list_);
    setTabOrder(list_, copyButton_);
    ShowChoice(k7::LimitsChoice{});
}

// An enumerator beyond the array makes at() throw instead of reading past its end; MaxField does
// the same.
QLineEdit* LimitsWindow::MinField(k7::LimitKind kind) const {
    return minFields_.at(Slot(kind));
}

QLineEdit* LimitsWindow::MaxField(k7::LimitKind kind) const {
    return maxFields_.at(Slot(kind));
}

// Serves the first opening and every later one. Refresh comes first because done() has emptied the
// list and the family or oscillator may have changed while the window was closed; it also lets
// sizeHint() count the current texts. Size, position and initial focus are set only the first
// time, so a window the user has moved stays where it was put.
void LimitsWindow::Open(const QWidget& mainWindow) {
    Refresh();
    if (!placed_) {
        placed_ = true;
        PlaceToolWindow(*this, mainWindow, QSize(sizeHint().width(), 520));
        minFields_[0]->setFocus();
    }
    show();
    raise();
    activateWindow();
}

// The main window calls this while the tool is visible, after a change of family, oscillator or
// the integer-only box. The typed ranges stay in their fields, but the chosen entry is dropped.
void LimitsWindow::Refresh() {
    // The ranges are checked against the family's bounds again.
    ApplyRanges();
}

// Runs on every edit and every refresh: reads all the fields, hands them to the calculator and
// rebuilds everything shown from the result. It changes only the placeholders of the range fields,
// never their text, so it does not disturb the typing that called it.
void LimitsWindow::ApplyRanges() {
    k7::LimitsFields fields;
    for (std::size_t i = 0; i < std::size(k7::kLimitKinds); ++i) {
        fields.Min[i] = minFields_[i]->text().toStdString();
        fields.Max[i] = maxFields_[i]->text().toStdString();
    }
    // Has to come before MakeLimitsScreen, which is given the same calculator and must find the
    // new ranges applied.
    k7::ApplyLimitsFields(calc_, fields);
    const auto screen = k7::MakeLimitsScreen(calc_, fields);
    heading_->setText(Latin1(screen.Heading));
    for (std::size_t i = 0; i < std::size(k7::kLimitKinds); ++i) {
        minFields_[i]->setPlaceholderText(Latin1(screen.Placeholders[i].Min));
        maxFields_[i]->setPlaceholderText(Latin1(screen.Placeholders[i].Max));
    }
    SetStatusLine(*status_, Latin1(screen.Status));
    limitsLine_->setText(Latin1(screen.Line));
    limitsLine_->setVisible(!screen.Line.empty());
    list_->clear();
    // One insertion for the whole list: thousands of single ones cost more.
    list_->addItems(Latin1List(screen.Entries));
    // Selecting no row emits nothing when none was current, so the line below blanks the setting
    // explicitly instead of relying on ShowChosen.
    list_->setCurrentRow(-1);
    ShowChoice(k7::LimitsChoice{});
}

// List rows and the tool's Choices() share one index. With three choices, rows 0 to 2 show a
// setting, while -1 or 3 blanks it. The sign is tested before the cast, which would turn -1 into a
// huge index.
void LimitsWindow::ShowChosen(int row) {
    auto& tool = calc_.Limits();
    if (row >= 0 && static_cast<std::size_t>(row) < tool.Choices().size()) {
        // The entry shown is the one marked, also where the focus arriving
        // in the list made it current without selecting it.
        list_->item(row)->setSelected(true);
        // The choice is stored in the tool first, because MakeLimitsChoice receives only the
        // calculator and no row.
        tool.ChooseBus(static_cast<std::size_t>(row));
        ShowChoice(k7::MakeLimitsChoice(calc_));
    } else {
        ShowChoice(k7::LimitsChoice{});
    }
}

// The one place that writes the answer fields; a default-made LimitsChoice serves as the blank
// state. An empty notice is hidden so that it takes no room in the column.
void LimitsWindow::ShowChoice(const k7::LimitsChoice& choice) {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        outputs_[i]->setText(Latin1(choice.Outputs[i]));
    }
    breachesField_->setText(Latin1(choice.Breaks));
    notice_->setText(Latin1(choice.Notice));
    notice_->setVisible(!choice.Notice.empty());
    copyButton_->setEnabled(choice.CanCopy);
}

void LimitsWindow::CopyAsC() {
    const auto chosen = calc_.Limits().ChosenBus();
    // Both tests are needed: ShowChosen blanks the fields for row -1 without telling the tool, so
    // the tool's own choice does not prove that an entry is still selected here.
    if (!chosen || list_->currentRow() < 0) {
        return;
    }
    QGuiApplication::clipboard()->setText(Latin1(calc_.Limits().CHeader(*chosen)));
}

// Escape and closing the visible window, also from the main window's closeEvent, end up here
// through QDialog. The main window keeps its pointer and opens the same object again, so the range
// texts survive; the tool is closed and the list emptied until Open fills it anew.
void LimitsWindow::done(int result) {
    calc_.Limits().Close();
    list_->clear();
    QDialog::done(result);
}

} // namespace k7::ui
