// SPDX-License-Identifier: MIT
#include "k7/ui/decode_dialog.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace k7::ui {

namespace {

// Turns an oscillator value and three register bytes, all typed as text, into a table of labels
// and answers with a notice and a status line. MakeDecodeScreen does the work: called without
// fields it supplies the captions for the constructor, called with them the result. Decode
// collects the inputs, replaces screen_ and redraws the table from it. The button leads there, and
// so does SetInput when no text is empty. The family list is filled from kFamilies in order, so a
// list index is also an index into the array.
const k7::McuFamily kFamilies[] = {k7::kK7RA, k7::kK7M};

} // namespace

// Each widget gets the dialog as its parent, so Qt deletes it with the dialog. The table has no
// rows until the first Decode.
DecodeDialog::DecodeDialog(const k7::Calculator& calc, QWidget* parent)
    : QDialog(parent), calc_(calc), screen_(k7::MakeDecodeScreen(calc)),
      familyList_(new QComboBox(this)), oscField_(new QLineEdit(this)),
      synrField_(new QLineEdit(this)), refdvField_(new QLineEdit(this)),
      postdivField_(new QLineEdit(this)), decodeButton_(new QPushButton(this)),
      table_(new QTableWidget(this)), notice_(new QLabel(this)), status_(new QLabel(this)) {
    setWindowTitle(Latin1(screen_.Title));
    decodeButton_->setText(Mnemonic(screen_.RunText));
    SetUpModalTool(*this, parent);
    familyList_->setObjectName(QStringLiteral("familyList"));
    oscField_->setObjectName(QStringLiteral("oscillatorField"));
    synrField_->setObjectName(QStringLiteral("synrField"));
    refdvField_->setObjectName(QStringLiteral("refdvField"));
    postdivField_->setObjectName(QStringLiteral("postdivField"));
    decodeButton_->setObjectName(QStringLiteral("decodeButton"));
    table_->setObjectName(QStringLiteral("decodedList"));
    notice_->setObjectName(QStringLiteral("noticeLine"));
    status_->setObjectName(QStringLiteral("statusLine"));
    // A long message wraps rather than widening the window past the screen.
    status_->setWordWrap(true);

    for (k7::McuFamily family : kFamilies) {
        familyList_->addItem(Latin1(k7::FamilyName(family)));
    }
    oscField_->setPlaceholderText(Latin1(screen_.OscPlaceholder));
    for (QLineEdit* field : {synrField_, refdvField_, postdivField_}) {
        field->setPlaceholderText(Latin1(screen_.BytePlaceholder));
    }
    auto* form = new QFormLayout;
    form->addRow(Mnemonic(screen_.FamilyLabel), familyList_);
    form->addRow(Mnemonic(screen_.OscLabel), oscField_);
    form->addRow(Mnemonic(screen_.SynrLabel), synrField_);
    form->addRow(Mnemonic(screen_.RefdvLabel), refdvField_);
    form->addRow(Mnemonic(screen_.PostdivLabel), postdivField_);

    SetUpResultTable(*table_, {Latin1(screen_.Headers[0]), Latin1(screen_.Headers[1])});
    // Whole answers, never cut short: a long one wraps in a narrow window.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The answers get the width the labels leave. That fixed width is what makes a long answer
    // wrap, and the row heights then follow the wrapped text.
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone);
    table_->setAccessibleName(tr("Decoded setting"));
    notice_->setWordWrap(true);
    // Otherwise Qt would guess the format, and a notice that looks like HTML would be rendered as
    // such.
    notice_->setTextFormat(Qt::PlainText);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    // The stretch gives the status line the spare width and keeps the button at the edge.
    buttons->addWidget(status_, 1);
    buttons->addWidget(decodeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table_, 1);
    layout->addWidget(notice_);
    layout->addLayout(buttons);

    // As the default button it is also pressed by Enter in a field.
    decodeButton_->setDefault(true);
    connect(decodeButton_, &QPushButton::clicked, this, &DecodeDialog::Decode);
    if (parent != nullptr) {
        // The parent may be a widget inside a window, so its top-level window is the one to stand
        // beside. Without a parent there is only a size to set.
        PlaceToolWindow(*this, *parent->window(), QSize(640, 480));
    } else {
        resize(640, 480);
    }
}

void DecodeDialog::SetInput(k7::McuFamily family, const QString& osc, const QString& synr,
                            const QString& refdv, const QString& postdiv) {
    // Must agree with kFamilies, where kK7M is at index 1; another family selects the first entry.
    familyList_->setCurrentIndex(family == k7::kK7M ? 1 : 0);
    oscField_->setText(osc);
    synrField_->setText(synr);
    refdvField_->setText(refdv);
    postdivField_->setText(postdiv);
    // One empty text is enough to hold the decode back; the fields are still filled for the user
    // to complete.
    if (!osc.isEmpty() && !synr.isEmpty() && !refdv.isEmpty() && !postdiv.isEmpty()) {
        Decode();
    }
}

QString DecodeDialog::Notice() const {
    return notice_->text();
}

void DecodeDialog::Decode() {
    k7::DecodeFields fields;
    // The index is -1 when nothing is selected; max makes that 0, so kK7RA is used and the array
    // is not read before its start.
    fields.Family = kFamilies[std::max(0, familyList_->currentIndex())];
    fields.Osc = oscField_->text().toStdString();
    fields.Synr = synrField_->text().toStdString();
    fields.Refdv = refdvField_->text().toStdString();
    fields.Postdiv = postdivField_->text().toStdString();
    screen_ = k7::MakeDecodeScreen(calc_, fields);
    const auto& lines = screen_.Lines;
    // The rows must exist before items are set in them. With no lines the count is 0, which also
    // clears an earlier result.
    table_->setRowCount(static_cast<int>(lines.size()));
    for (std::size_t r = 0; r < lines.size(); ++r) {
        // The table owns its items and deletes the one an item replaces.
        table_->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Latin1(lines[r].Label)));
        table_->setItem(static_cast<int>(r), 1, new QTableWidgetItem(Latin1(lines[r].Answer)));
    }
    notice_->setText(Latin1(screen_.Notice));
    SetStatusLine(*status_, Latin1(screen_.Status));
    using Field = k7::DecodeScreen::Field;
    // The family has no entry here, since it is picked from a list and not typed.
    FocusNamedField<Field>(screen_.Bad, {{Field::Osc, oscField_},
                                         {Field::Synr, synrField_},
                                         {Field::Refdv, refdvField_},
                                         {Field::Postdiv, postdivField_}});
    if (!lines.empty()) {
        // Marks the first line without taking the keyboard focus from the field.
        table_->setCurrentCell(0, 0);
    }
}

} // namespace k7::ui
