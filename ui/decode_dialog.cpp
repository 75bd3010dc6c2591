// SPDX-License-Identifier: MIT
#include "k7/ui/decode_dialog.h"
#include "k7/ui/placement.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"

#include "k7/core/c_export.h"
#include "k7/core/convert.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace k7ui {

namespace {

const k7::McuFamily kFamilies[] = {k7::kK7RA, k7::kK7M};

} // namespace

DecodeDialog::DecodeDialog(char sep, QWidget* parent)
    : QDialog(parent), sep_(sep), familyList_(new QComboBox(this)), oscField_(new QLineEdit(this)),
      synrField_(new QLineEdit(this)), refdvField_(new QLineEdit(this)),
      postdivField_(new QLineEdit(this)), decodeButton_(new QPushButton(tr("&Decode"), this)),
      table_(new QTableWidget(this)), notice_(new QLabel(this)), status_(new QLabel(this)) {
    setWindowTitle(tr("Decode register bytes"));
    // The sky-blue background of the window it opens from, as the other
    // tool windows take it.
    if (parent != nullptr) {
        setPalette(parent->palette());
        setAutoFillBackground(true);
    }
    setModal(true);
    new FocusRing(*this);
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
    oscField_->setPlaceholderText(QStringLiteral("12%10000").arg(QLatin1Char(sep)));
    for (QLineEdit* field : {synrField_, refdvField_, postdivField_}) {
        field->setPlaceholderText(tr("0 to 255, or 0x00 to 0xFF"));
    }
    auto* form = new QFormLayout;
    form->addRow(tr("&Family"), familyList_);
    form->addRow(tr("&Oscillator (MHz)"), oscField_);
    form->addRow(tr("&SYNR byte"), synrField_);
    form->addRow(tr("&REFDV byte"), refdvField_);
    form->addRow(tr("&POSTDIV byte"), postdivField_);

    SetUpResultTable(*table_, {tr("Of the setting"), tr("Answer")});
    // Whole answers, never cut short: a long one wraps in a narrow window.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone);
    table_->setAccessibleName(tr("Decoded setting"));
    notice_->setWordWrap(true);
    notice_->setTextFormat(Qt::PlainText);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(decodeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table_, 1);
    layout->addWidget(notice_);
    layout->addLayout(buttons);

    decodeButton_->setDefault(true);
    connect(decodeButton_, &QPushButton::clicked, this, &DecodeDialog::Decode);
    if (parent != nullptr) {
        PlaceToolWindow(*this, *parent->window(), QSize(640, 480));
    } else {
        resize(640, 480);
    }
}

void DecodeDialog::SetInput(k7::McuFamily family, const QString& osc, const QString& synr,
                            const QString& refdv, const QString& postdiv) {
    familyList_->setCurrentIndex(family == k7::kK7M ? 1 : 0);
    oscField_->setText(osc);
    synrField_->setText(synr);
    refdvField_->setText(refdv);
    postdivField_->setText(postdiv);
    if (!osc.isEmpty() && !synr.isEmpty() && !refdv.isEmpty() && !postdiv.isEmpty()) {
        Decode();
    }
}

QString DecodeDialog::Notice() const {
    return notice_->text();
}

void DecodeDialog::Decode() {
    lines_.clear();
    table_->setRowCount(0);
    notice_->clear();
    const auto osc = k7::TextToSingle(oscField_->text().toStdString(), sep_);
    if (!osc || !(*osc > 0.0f) || std::isinf(*osc)) {
        SetStatusLine(
            *status_,
            tr("Give the oscillator frequency in MHz, as in 12%10000.").arg(QLatin1Char(sep_)));
        oscField_->setFocus();
        return;
    }
    k7::RegisterBytes bytes{};
    const std::pair<QLineEdit*, std::uint8_t*> fields[] = {
        {synrField_, &bytes.Synr}, {refdvField_, &bytes.Refdv}, {postdivField_, &bytes.Postdiv}};
    for (const auto& [field, byte] : fields) {
        const auto value = k7::ParseRegisterByte(field->text().trimmed().toStdString());
        if (!value) {
            SetStatusLine(
                *status_,
                tr("Give each register as a byte: 0 to 255 in decimal (010 is 10), or 0x00 "
                   "to 0xFF."));
            field->setFocus();
            return;
        }
        *byte = *value;
    }
    const k7::McuFamily family = kFamilies[std::max(0, familyList_->currentIndex())];
    const auto decoded = k7::DecodeSetting(family, *osc, bytes, sep_);
    // The oscillator as the tool records it, in this window's separator.
    QString oscText = Latin1(k7::OscillatorRecord(*osc));
    oscText.replace(QLatin1Char('.'), QLatin1Char(sep_));
    lines_ = k7::DecodeLines(decoded, oscText.toStdString(), sep_);
    table_->setRowCount(static_cast<int>(lines_.size()));
    for (std::size_t r = 0; r < lines_.size(); ++r) {
        table_->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Latin1(lines_[r].Label)));
        table_->setItem(static_cast<int>(r), 1, new QTableWidgetItem(Latin1(lines_[r].Answer)));
    }
    notice_->setText(Latin1(decoded.Registers.View.Notice));
    SetStatusLine(*status_, decoded.InsideLimits() ? tr("Inside the family's limits.")
                                                   : tr("Outside the family's limits."));
    table_->setCurrentCell(0, 0);
}

} // namespace k7ui
