// SPDX-License-Identifier: MIT
#include "k7/ui/K7ra_pll.h"

#include "k7/ui/Unit1.h"
#include "k7/ui/list_views.h"
#include "k7/ui/message_presenter.h"
#include "ui_K7ra_pll.h"

#include "k7/store/custom_store.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QStringList>

#include <filesystem>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void InitK7uiResources() {
    Q_INIT_RESOURCE(k7ui);
}

namespace k7ui {

namespace {

char LocaleSeparator() {
    const QString point = QLocale().decimalPoint();
    // The core works on single bytes; a separator outside ASCII cannot be
    // typed through the dialog's filter anyway, so fall back to '.'.
    if (point.size() == 1 && point.front().unicode() < 0x80) {
        return static_cast<char>(point.front().unicode());
    }
    return '.';
}

QStringList ToStringList(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& t : texts) {
        list.push_back(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
    }
    return list;
}

// The layout is measured in Tahoma. Where it is missing, prefer a face of
// similar width to the wide default sans, which would clip the labels.
void InstallTahomaFallbacks() {
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Arial"),
                                    QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    (void)installed;
}

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

} // namespace

QString AboutText() {
    return QStringList{
        QStringLiteral("        K7RA Tirel Calculator ver. 1.03"),
        QString(),
        QStringLiteral("Suitable also for K7RB,RC and K7M,K7MV MCU family"),
        QStringLiteral("(c) 2026 The k7pll developers"),
        QString(),
        QStringLiteral("This program is distributed 'AS IS' and without any warranty"),
        QString(),
        QStringLiteral("Questions or bug reports at:"),
        QStringLiteral("the project's issue tracker"),
    }
        .join(QLatin1Char('\n'));
}

TMainForm::TMainForm(MessagePresenter& presenter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ui(new Ui::TMainForm), presenter_(presenter), sep_(LocaleSeparator()) {
    InitK7uiResources();
    InstallTahomaFallbacks();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("K7RA Tirel Calculator ver. 1.03"));
    // Labels grow to their text, as auto-sized labels do, when the font in
    // use is wider than the one the layout was measured in.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->pixmap().isNull() && label->sizeHint().width() > label->width()) {
            label->resize(label->sizeHint().width(), label->height());
        }
    }
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/k7calc%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);

    ui->CBoxCrystals->setView(new FirstCharListView(ui->CBoxCrystals));
    ui->CBoxBus->setView(new TypeAheadListView(ui->CBoxBus));

    // Only the user's choices run the handlers: activated() is not emitted
    // when the program fills, clears or selects.
    connect(ui->CBoxCrystals, &QComboBox::activated, this, &TMainForm::CBoxCrystalsChange);
    connect(ui->CBoxBus, &QComboBox::activated, this, &TMainForm::CBoxBusChange);
    connect(ui->RadioButtonK7RA, &QRadioButton::toggled, this, &TMainForm::RadioButtonK7RAClick);
    connect(ui->RadioButtonK7M, &QRadioButton::toggled, this, &TMainForm::RadioButtonK7MClick);
    connect(ui->IntegerCheckBox, &QCheckBox::toggled, this, &TMainForm::IntegerCheckBoxClick);
    connect(ui->NewOscButton, &QPushButton::clicked, this, &TMainForm::NewOscButtonClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);

    state_.CustomOscillators =
        k7::LoadCustomOscillators(std::filesystem::path(k7::kCustomFileName));
    ClearOutputs();
    FillCrystalList();
    ui->CBoxCrystals->setFocus();
}

TMainForm::~TMainForm() {
    delete ui;
}

void TMainForm::SelectOscillator(int index) {
    ui->CBoxCrystals->setCurrentIndex(index);
    CBoxCrystalsChange(index);
}

void TMainForm::SelectBus(int index) {
    ui->CBoxBus->setCurrentIndex(index);
    CBoxBusChange(index);
}

void TMainForm::ClearOutputs() {
    ui->CBoxBus->clear();
    ui->CBoxCrystals->clear();
    for (QLineEdit* field : {ui->SynEdit, ui->RefEdit, ui->PostEdit, ui->FvcoEdit, ui->FrefEdit,
                             ui->LockTimeEdit, ui->FdivEdit}) {
        field->clear();
    }
    SetFdivBackground(kWhite);
}

void TMainForm::FillCrystalList() {
    ui->CBoxCrystals->addItems(ToStringList(k7::FillCrystalList(state_, sep_)));
    // Filling an empty box selects its first entry; nothing may be selected.
    ui->CBoxCrystals->setCurrentIndex(-1);
}

void TMainForm::SetFdivBackground(const QColor& colour) {
    // A style sheet, because a disabled field paints with the disabled
    // palette and the native styles ignore a palette's base colour there.
    ui->FdivEdit->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; }").arg(colour.name()));
}

void TMainForm::ShowNoticeWithListsDisabled(const QString& notice, bool busListToo) {
    // Disabling the focused list moves the focus on; give it back afterwards,
    // so the keyboard stays where the user was.
    QWidget* hadFocus = QApplication::focusWidget();
    ui->CBoxCrystals->setEnabled(false);
    if (busListToo) {
        ui->CBoxBus->setEnabled(false);
    }
    presenter_.Information(notice);
    ui->CBoxCrystals->setEnabled(true);
    if (busListToo) {
        ui->CBoxBus->setEnabled(true);
    }
    if (hadFocus == ui->CBoxCrystals || hadFocus == ui->CBoxBus) {
        hadFocus->setFocus();
    }
}

void TMainForm::CBoxCrystalsChange(int index) {
    const QString text = ui->CBoxCrystals->itemText(index);
    ui->CBoxBus->clear();
    SetFdivBackground(kWhite);
    for (QLineEdit* field : {ui->SynEdit, ui->RefEdit, ui->PostEdit, ui->FvcoEdit, ui->FrefEdit,
                             ui->LockTimeEdit, ui->FdivEdit}) {
        field->clear();
    }
    const auto choice = k7::OscillatorChosen(state_, text.toStdString(), sep_);
    if (!choice) {
        return; // list texts always read; nothing to search otherwise
    }
    for (const auto notice : choice->Notices) {
        ShowNoticeWithListsDisabled(
            QString::fromLatin1(notice.data(), static_cast<qsizetype>(notice.size())), false);
    }
    // One insertion for the whole list: thousands of single ones cost ten
    // times as much.
    ui->CBoxBus->addItems(ToStringList(choice->BusTexts));
    ui->CBoxBus->setCurrentIndex(-1);
}

void TMainForm::CBoxBusChange(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= state_.Search.BusChoiceCount()) {
        return;
    }
    const auto view = k7::ComputeRegisterSettings(state_, static_cast<std::size_t>(index), sep_);
    auto q = [](const std::string& s) {
        return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    };
    ui->SynEdit->setText(q(view.SynText));
    ui->RefEdit->setText(q(view.RefText));
    ui->PostEdit->setText(q(view.PostText));
    ui->FvcoEdit->setText(q(view.FvcoText));
    ui->FrefEdit->setText(q(view.FrefText));
    ui->LockTimeEdit->setText(q(view.LockTimeText));
    if (view.FdivColour != k7::FdivColour::Unchanged) {
        SetFdivBackground(kWhite);
        if (!view.Notice.empty()) {
            // The field still shows its previous text while the warning is up.
            presenter_.Information(q(view.Notice));
            SetFdivBackground(kRed);
        }
        ui->FdivEdit->setText(q(view.FdivText));
    } else {
        ui->FdivEdit->setText(q(view.FdivText));
        ShowNoticeWithListsDisabled(q(view.Notice), view.NoticeLocksLists);
    }
}

void TMainForm::FamilySwitch(k7::McuFamily family) {
    QLabel* show = family == k7::kK7RA ? ui->ImageK7RA : ui->ImageK7M;
    QLabel* hide = family == k7::kK7RA ? ui->ImageK7M : ui->ImageK7RA;
    hide->hide();
    show->show();
    k7::SelectFamily(state_.Profile, family);
    ClearOutputs();
    FillCrystalList();
}

void TMainForm::RadioButtonK7RAClick(bool checked) {
    if (checked) {
        FamilySwitch(k7::kK7RA);
    }
}

void TMainForm::RadioButtonK7MClick(bool checked) {
    if (checked) {
        FamilySwitch(k7::kK7M);
    }
}

void TMainForm::IntegerCheckBoxClick(bool checked) {
    ClearOutputs();
    state_.IntegerOnly = checked;
    FillCrystalList();
}

void TMainForm::NewOscButtonClick() {
    if (newOscForm_ != nullptr) {
        newOscForm_->Open();
    }
}

void TMainForm::BitBtn1Click() {
    presenter_.Information(AboutText());
}

} // namespace k7ui
