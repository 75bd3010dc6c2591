// SPDX-License-Identifier: MIT
#include "k7/ui/main_window.h"

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/alternatives_window.h"
#include "k7/ui/baud_dialog.h"
#include "k7/ui/budget_dialog.h"
#include "k7/ui/can_window.h"
#include "k7/ui/decode_dialog.h"
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/limits_window.h"
#include "k7/ui/list_views.h"
#include "k7/ui/message_presenter.h"
#include "k7/ui/window_look.h"
#include "plain_text.h"
#include "ui_main_window.h"

#include "k7/core/about_screen.h"
#include "k7/core/c_export.h"
#include "k7/core/copy_screen.h"
#include "k7/core/main_screen.h"
#include "k7/store/custom_store.h"
#include "k7/version.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QContextMenuEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStringList>

#include <filesystem>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void InitK7uiResources() {
    Q_INIT_RESOURCE(k7ui);
}

namespace k7::ui {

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
// Text of the output fields on white: 8:1, still greyer than black.
const QColor kFieldText(0x50, 0x50, 0x50);

// The output fields with the names their labels give them, unit included,
// and what they mean in one line (the README's glossary, shortened).
struct OutputField {
    const char* Name;
    const char* Label;
    const char* Meaning;
};
constexpr OutputField kOutputFields[] = {
    {"synrField", "SYNR (hex)",
     "Synthesizer register, the loop multiplier: fVCO = 2 \u00d7 fOSC \u00d7 (SYNR + 1) / "
     "(REFDV + 1); its top two bits carry the VCO range field."},
    {"refdvField", "REFDV (hex)",
     "Reference divider: REFCLK = fOSC / (REFDV + 1); its top two bits carry the reference range "
     "field."},
    {"postdivField", "POSTDIV (hex)",
     "Post divider from the VCO to the bus clock: K7RA fBUS = fVCO / 2 for 0, else fVCO / (4 "
     "\u00d7 POSTDIV); K7M fBUS = fVCO / (2 \u00d7 (POSTDIV + 1))."},
    {"vcoField", "VCO Freq. (MHz)",
     "fVCO, the frequency of the PLL's voltage-controlled oscillator."},
    {"refclkField", "REFCLK Freq. (MHz)",
     "REFCLK, the reference clock at the PLL's phase detector."},
    {"lockTimeField", "Max Lock time (microseconds)",
     "The longest time the PLL takes to lock: 256 / REFCLK + 150 \u00b5s."},
    {"fdivField", "FDIV (hex)",
     "Flash clock divider, which keeps the flash clock between 0.8 and 1.05 MHz: from the "
     "oscillator on K7RA, from the bus clock on K7M; N/A below a bus clock of 1 MHz."},
};

} // namespace

QString OutputMeaning(const QString& fieldName) {
    for (const auto& field : kOutputFields) {
        if (fieldName == QLatin1String(field.Name)) {
            return QString::fromUtf8(field.Meaning);
        }
    }
    return QString();
}

QString OutputLabel(const QString& fieldName) {
    for (const auto& field : kOutputFields) {
        if (fieldName == QLatin1String(field.Name)) {
            return QLatin1String(field.Label);
        }
    }
    return QString();
}

MainWindow::MainWindow(MessagePresenter& presenter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ui(new Ui::MainWindow), presenter_(presenter), sep_(LocaleSeparator()), calc_(sep_) {
    InitK7uiResources();
    InstallTahomaFallbacks();
    ui->setupUi(this);
    setWindowTitle(Latin1(k7::MakeAboutScreen(k7::kVersion).Caption));
    // The widest of the statistics: three digits and two decimals.
    for (QLineEdit* field : {ui->vcoField, ui->refclkField, ui->lockTimeField}) {
        GrowFieldToText(*field, QStringLiteral("888.88"));
    }
    GrowLabelsToText(*this);
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/k7calc%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    ui->aboutButton->setIcon(ArtIcon(QStringLiteral(":/glyphs/help.png")));
    ShowPictures();

    ui->oscillatorList->setView(new FirstCharListView(ui->oscillatorList));
    ui->busList->setView(new TypeAheadListView(ui->busList));
    // Drop down as a list of a few rows with a scroll bar that can be
    // dragged, not as a screen-high list with scroll arrows only: the bus
    // list holds up to some 11600 entries. The views were set while the
    // style still asked for the screen-high kind, which turned their scroll
    // bars off.
    for (QComboBox* list : {ui->oscillatorList, ui->busList}) {
        list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    ui->oscillatorList->setMaxVisibleItems(8);
    ui->busList->setMaxVisibleItems(20);
    UseReadableHighlight(*this);
    // The popups are windows of their own, which take the palette of the
    // application, not of this window.
    for (QComboBox* list : {ui->oscillatorList, ui->busList}) {
        UseReadableHighlight(*list->view());
    }
    new FocusRing(*this);
    // What a copy did, over the caption line beside About until the next
    // choice: the designed window has no room of its own for it.
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setAutoFillBackground(true);
    status_->hide();
    DescribeControls();

    // Only the user's choices run the handlers: activated() is not emitted
    // when the program fills, clears or selects.
    connect(ui->oscillatorList, &QComboBox::activated, this,
            &MainWindow::ShowBusClocksOfOscillator);
    connect(ui->busList, &QComboBox::activated, this, &MainWindow::ShowRegisterSettings);
    connect(ui->k7raButton, &QRadioButton::toggled, this, &MainWindow::SwitchToK7ra);
    connect(ui->k7mButton, &QRadioButton::toggled, this, &MainWindow::SwitchToK7m);
    connect(ui->integerOnlyBox, &QCheckBox::toggled, this, &MainWindow::SetIntegerOnly);
    connect(ui->addOscillatorButton, &QPushButton::clicked, this,
            &MainWindow::OpenAddOscillatorDialog);
    connect(ui->aboutButton, &QPushButton::clicked, this, &MainWindow::ShowAbout);

    // The tools live in the bus list's context menu, so the designed layout
    // stays as it is; their shortcuts work anywhere in the window.
    auto tool = [this](const QString& text, const QKeySequence& keys, void (MainWindow::*run)()) {
        auto* action = new QAction(text, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    alternativesAction_ = tool(QStringLiteral("Alternatives\u2026"),
                               QKeySequence(Qt::CTRL | Qt::Key_L), &MainWindow::ShowAlternatives);
    copyRegistersAction_ =
        tool(QStringLiteral("Copy registers as C"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
             &MainWindow::CopyRegistersAsC);
    findOscillatorAction_ =
        tool(QStringLiteral("Find oscillator for a bus clock\u2026"),
             QKeySequence(Qt::CTRL | Qt::Key_F), &MainWindow::FindOscillatorForBusClock);
    decodeAction_ = tool(QStringLiteral("Decode register bytes\u2026"),
                         QKeySequence(Qt::CTRL | Qt::Key_D), &MainWindow::DecodeRegisterBytes);
    baudAction_ = tool(QStringLiteral("Baud rates\u2026"), QKeySequence(Qt::CTRL | Qt::Key_B),
                       &MainWindow::ShowBaudRates);
    limitsAction_ = tool(QStringLiteral("Expert limits\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E),
                         &MainWindow::ShowLimits);
    canAction_ = tool(QStringLiteral("CAN bit timing\u2026"), QKeySequence(Qt::CTRL | Qt::Key_T),
                      &MainWindow::ShowCanTiming);
    budgetAction_ = tool(QStringLiteral("Clock budget\u2026"), QKeySequence(Qt::CTRL | Qt::Key_K),
                         &MainWindow::SolveClockBudget);
    busMenu_ = new QMenu(this);
    busMenu_->addAction(alternativesAction_);
    busMenu_->addAction(copyRegistersAction_);
    busMenu_->addAction(baudAction_);
    busMenu_->addAction(canAction_);
    busMenu_->addSeparator();
    busMenu_->addAction(findOscillatorAction_);
    busMenu_->addAction(budgetAction_);
    busMenu_->addAction(decodeAction_);
    busMenu_->addAction(limitsAction_);
    ui->busList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->busList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { busMenu_->popup(ui->busList->mapToGlobal(at)); });
    // Shift+F10 is the menu key of keyboards without one.
    ui->busList->installEventFilter(this);

    calc_.SetCustomOscillators(
        k7::LoadCustomOscillators(std::filesystem::path(k7::kCustomFileName)));
    ClearOutputs();
    FillOscillatorList();
    ui->oscillatorList->setFocus();
}

MainWindow::~MainWindow() {
    delete ui;
}

void MainWindow::DescribeControls() {
    // Some platforms name a drop-down by its value; the label beside it
    // (its buddy, in the form) stays tied to it, and the unit is said here.
    ui->oscillatorList->setAccessibleName(QStringLiteral("Oscillator (MHz)"));
    ui->oscillatorList->setAccessibleDescription(QStringLiteral("Oscillator frequency in MHz"));
    ui->busList->setAccessibleName(QStringLiteral("Bus Freq. (MHz)"));
    ui->busList->setAccessibleDescription(QStringLiteral("Bus clock in MHz"));
    ui->integerOnlyBox->setAccessibleName(ui->integerOnlyBox->text().trimmed());
    ui->aboutButton->setAccessibleDescription(QStringLiteral("Version, authors and contact"));
    ui->k7raPicture->setAccessibleName(QStringLiteral("K7RA family picture"));
    ui->k7mPicture->setAccessibleName(QStringLiteral("K7M family picture"));
    for (const auto& output : kOutputFields) {
        auto* field = findChild<QLineEdit*>(QLatin1String(output.Name));
        field->setAccessibleName(QLatin1String(output.Label));
        field->setToolTip(QString::fromUtf8(output.Meaning));
        field->setAccessibleDescription(field->toolTip());
    }
}

void MainWindow::ShowPictures() {
    const qreal ratio = devicePixelRatioF();
    if (ratio == picturesRatio_) {
        return;
    }
    picturesRatio_ = ratio;
    ui->k7raPicture->setPixmap(ArtPixmap(QStringLiteral(":/pictures/k7ra.png"), ratio));
    ui->k7mPicture->setPixmap(ArtPixmap(QStringLiteral(":/pictures/k7m.png"), ratio));
}

bool MainWindow::event(QEvent* event) {
    // Moved to a screen of another scale: redraw the pictures for it.
    if (event->type() == QEvent::ScreenChangeInternal) {
        ShowPictures();
    }
    return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->busList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            const QPoint at(ui->busList->width() / 2, ui->busList->height() / 2);
            QContextMenuEvent request(QContextMenuEvent::Keyboard, at,
                                      ui->busList->mapToGlobal(at));
            QCoreApplication::sendEvent(ui->busList, &request);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The tool window goes with the window it belongs to.
    if (alternatives_ != nullptr) {
        alternatives_->close();
    }
    if (limits_ != nullptr) {
        limits_->close();
    }
    if (can_ != nullptr) {
        can_->close();
    }
    QWidget::closeEvent(event);
}

void MainWindow::SelectOscillator(int index) {
    ui->oscillatorList->setCurrentIndex(index);
    ShowBusClocksOfOscillator(index);
}

void MainWindow::SelectBus(int index) {
    ui->busList->setCurrentIndex(index);
    ShowRegisterSettings(index);
}

void MainWindow::ClearOutputs() {
    ui->busList->clear();
    ui->oscillatorList->clear();
    ShowAnswer(k7::MakeMainScreen(calc_));
}

void MainWindow::ShowAnswer(const k7::MainScreen& screen) {
    ShowFieldsButFdiv(screen);
    ShowFdiv(screen);
}

void MainWindow::ShowFieldsButFdiv(const k7::MainScreen& screen) {
    ShowStatus(QString());
    ui->synrField->setText(Latin1(screen.Synr));
    ui->refdvField->setText(Latin1(screen.Refdv));
    ui->postdivField->setText(Latin1(screen.Postdiv));
    ui->vcoField->setText(Latin1(screen.Vco));
    ui->refclkField->setText(Latin1(screen.Refclk));
    ui->lockTimeField->setText(Latin1(screen.LockTime));
    alternativesAction_->setEnabled(screen.AlternativesEnabled);
    copyRegistersAction_->setEnabled(screen.CopyRegistersEnabled);
    baudAction_->setEnabled(screen.BaudEnabled);
    canAction_->setEnabled(screen.CanEnabled);
    if (alternatives_ != nullptr && alternatives_->isVisible()) {
        ShowChoiceInAlternatives();
    }
    if (can_ != nullptr && can_->isVisible()) {
        can_->Refresh();
    }
}

void MainWindow::ShowFdiv(const k7::MainScreen& screen) {
    ui->fdivField->setText(Latin1(screen.Fdiv));
    SetFdivLook(screen.FdivRed, Latin1(screen.FdivWords));
}

void MainWindow::FillOscillatorList() {
    ui->oscillatorList->addItems(Latin1List(calc_.OscillatorTexts()));
    // Filling an empty box selects its first entry; nothing may be selected.
    ui->oscillatorList->setCurrentIndex(-1);
}

void MainWindow::SetFdivLook(bool red, const QString& words) {
    // A style sheet, because a disabled field paints with the disabled
    // palette and the native styles ignore a palette's base colour there.
    // The fields stay disabled, yet they are the window's answer: their text
    // keeps a contrast of at least 4.5:1, which on red only black reaches.
    const QColor& colour = red ? kRed : kWhite;
    const QColor text = red ? QColor(0, 0, 0) : kFieldText;
    ui->fdivField->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                                     .arg(colour.name(), text.name()));
    // Red is also said in words: the warning's box is gone once closed.
    ui->fdivField->setToolTip(words.isEmpty() ? OutputMeaning(ui->fdivField->objectName()) : words);
    ui->fdivField->setAccessibleDescription(ui->fdivField->toolTip());
}

void MainWindow::ShowNoticeWithListsDisabled(const QString& notice, bool busListToo) {
    // Disabling the focused list moves the focus on; give it back afterwards,
    // so the keyboard stays where the user was.
    QWidget* hadFocus = QApplication::focusWidget();
    ui->oscillatorList->setEnabled(false);
    if (busListToo) {
        ui->busList->setEnabled(false);
    }
    presenter_.Information(notice);
    ui->oscillatorList->setEnabled(true);
    if (busListToo) {
        ui->busList->setEnabled(true);
    }
    if (hadFocus == ui->oscillatorList || hadFocus == ui->busList) {
        hadFocus->setFocus();
    }
}

void MainWindow::ShowBusClocksOfOscillator(int index) {
    const QString text = ui->oscillatorList->itemText(index);
    // The calculator's new choice first: the tools follow it.
    ui->busList->clear();
    const auto choice = calc_.ChooseOscillator(text.toStdString());
    ShowAnswer(k7::MakeMainScreen(calc_));
    if (choice.Error) {
        return; // list texts always read; nothing to search otherwise
    }
    for (const auto notice : choice.Notices) {
        ShowNoticeWithListsDisabled(Latin1(notice), false);
    }
    // One insertion for the whole list: thousands of single ones cost ten
    // times as much.
    ui->busList->addItems(Latin1List(calc_.BusTexts()));
    ui->busList->setCurrentIndex(-1);
    // Nothing is chosen in the new list, so it drops down from its top, not
    // where the old one was scrolled to.
    ui->busList->view()->scrollToTop();
    ShowOscillatorInLimits();
}

void MainWindow::ShowRegisterSettings(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= calc_.BusChoices().size()) {
        return;
    }
    calc_.ChooseBus(static_cast<std::size_t>(index));
    const auto screen = k7::MakeMainScreen(calc_);
    ShowFieldsButFdiv(screen);
    if (screen.NoticeBeforeFdiv) {
        // The field still shows its previous text, on white, while the
        // warning is up.
        SetFdivLook(false, QString());
        presenter_.Information(Latin1(screen.Notice));
        ShowFdiv(screen);
        return;
    }
    ShowFdiv(screen);
    if (!screen.Notice.empty()) {
        ShowNoticeWithListsDisabled(Latin1(screen.Notice), screen.NoticeLocksLists);
    }
}

void MainWindow::SwitchFamily(k7::McuFamily family) {
    QLabel* show = family == k7::kK7RA ? ui->k7raPicture : ui->k7mPicture;
    QLabel* hide = family == k7::kK7RA ? ui->k7mPicture : ui->k7raPicture;
    hide->hide();
    show->show();
    calc_.SetFamily(family);
    ClearOutputs();
    FillOscillatorList();
    ShowOscillatorInLimits();
}

void MainWindow::SwitchToK7ra(bool checked) {
    if (checked) {
        SwitchFamily(k7::kK7RA);
    }
}

void MainWindow::SwitchToK7m(bool checked) {
    if (checked) {
        SwitchFamily(k7::kK7M);
    }
}

void MainWindow::SetIntegerOnly(bool checked) {
    // The calculator forgets its choice first: the tools follow it.
    calc_.SetIntegerOnly(checked);
    ClearOutputs();
    FillOscillatorList();
    ShowOscillatorInLimits();
}

void MainWindow::OpenAddOscillatorDialog() {
    if (addDialog_ != nullptr) {
        addDialog_->Open();
    }
}

QList<QAction*> MainWindow::ToolActions() const {
    return {alternativesAction_,   copyRegistersAction_, baudAction_,   canAction_,
            findOscillatorAction_, budgetAction_,        decodeAction_, limitsAction_};
}

void MainWindow::ShowCanTiming() {
    if (!calc_.ChosenBus()) {
        return;
    }
    const bool opening = can_ == nullptr || !can_->isVisible();
    if (can_ == nullptr) {
        can_ = new CanWindow(calc_, this);
        can_->addActions(ToolActions());
    } else {
        // A window made earlier may show an older choice; a new one has
        // just searched for this one itself.
        can_->Refresh();
    }
    if (opening) {
        can_->PlaceBeside(*this);
    }
    can_->show();
    can_->raise();
    can_->activateWindow();
}

void MainWindow::ShowChoiceInAlternatives() {
    alternatives_->Refresh();
}

void MainWindow::ShowAlternatives() {
    if (!calc_.ChosenBus()) {
        return;
    }
    const bool opening = alternatives_ == nullptr || !alternatives_->isVisible();
    if (alternatives_ == nullptr) {
        alternatives_ = new AlternativesWindow(calc_, this);
        alternatives_->addActions(ToolActions());
    } else {
        // A window made earlier may show an older choice; a new one has
        // just searched for this one itself.
        ShowChoiceInAlternatives();
    }
    if (opening) {
        alternatives_->PlaceBeside(*this);
    }
    alternatives_->show();
    alternatives_->raise();
    alternatives_->activateWindow();
}

void MainWindow::CopyRegistersAsC() {
    const auto bus = calc_.ChosenBus();
    if (!bus) {
        return;
    }
    const std::string text = calc_.CHeader(*bus);
    QGuiApplication::clipboard()->setText(Latin1(text));
    ShowStatus(Latin1(k7::MakeCopyScreen(calc_, {}).RegistersCopied));
}

void MainWindow::ShowStatus(const QString& text) {
    // Said to a screen reader too, also for a second copy of the same.
    SetStatusLine(*status_, text);
    // On the caption's row, from the left margin up to About.
    const QRect about = ui->aboutButton->geometry();
    status_->setGeometry(8, about.center().y() - 8, about.left() - 16, 16);
    status_->setVisible(!text.isEmpty());
    status_->raise();
}

void MainWindow::FindOscillatorForBusClock() {
    FindOscillatorDialog dialog(calc_, this);
    if (calc_.ChosenBus()) {
        dialog.SetBusClockText(ui->busList->currentText());
    }
    if (dialog.exec() != QDialog::Accepted || !dialog.Picked()) {
        return;
    }
    const auto& row = *dialog.Picked();
    ChooseOscillatorAndBus(Latin1(row.Oscillator), row.BusIndex);
}

void MainWindow::ChooseOscillatorAndBus(const QString& osc, std::size_t busIndex) {
    // Through the controls' own handlers, so that notices and state are
    // those a user choosing the same would see.
    if (ui->oscillatorList->findText(osc) < 0) {
        ui->integerOnlyBox->click();
    }
    const int oscIndex = ui->oscillatorList->findText(osc);
    if (oscIndex < 0) {
        return;
    }
    SelectOscillator(oscIndex);
    if (busIndex < static_cast<std::size_t>(ui->busList->count())) {
        SelectBus(static_cast<int>(busIndex));
    }
}

void MainWindow::SolveClockBudget() {
    BudgetDialog dialog(calc_, this);
    dialog.SetFields(budgetFields_);
    if (dialog.exec() != QDialog::Accepted || !dialog.Picked()) {
        budgetFields_ = dialog.Fields();
        return;
    }
    budgetFields_ = dialog.Fields();
    const auto& row = *dialog.Picked();
    ChooseOscillatorAndBus(Latin1(row.Oscillator), row.BusIndex);
}

void MainWindow::DecodeRegisterBytes() {
    DecodeDialog dialog(calc_, this);
    // The choice of this window, for a start: its bytes decode to it.
    dialog.SetInput(calc_.Family(), ui->oscillatorList->currentText(), ui->synrField->text(),
                    ui->refdvField->text(), ui->postdivField->text());
    dialog.exec();
}

void MainWindow::ShowBaudRates() {
    if (!calc_.ChosenBus()) {
        return;
    }
    BaudDialog dialog(calc_, this);
    dialog.exec();
}

void MainWindow::ShowLimits() {
    if (limits_ == nullptr) {
        limits_ = new LimitsWindow(calc_, this);
    }
    limits_->Open(*this);
}

void MainWindow::ShowOscillatorInLimits() {
    // The calculator has given the tool the new family and oscillator.
    if (limits_ != nullptr && limits_->isVisible()) {
        limits_->Refresh();
    }
}

void MainWindow::ShowAbout() {
    presenter_.Information(Latin1(k7::MakeAboutScreen(k7::kVersion).Text));
}

} // namespace k7::ui
