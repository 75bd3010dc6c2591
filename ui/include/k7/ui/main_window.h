// SPDX-License-Identifier: MIT
#pragma once
// The calculator's main window.

#include "k7/core/budget_screen.h"
#include "k7/core/calculator.h"
#include "k7/core/main_screen.h"

#include <QWidget>

#include <cstddef>

QT_BEGIN_NAMESPACE
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace k7::ui {

class MessagePresenter;
class AddOscillatorDialog;
class AlternativesWindow;
class CanWindow;
class LimitsWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window, loads the custom oscillator file of the working
    // directory, clears the outputs and fills the oscillator list. Notices go
    // to `presenter`, which must outlive the window.
    explicit MainWindow(MessagePresenter& presenter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The dialog that "Add New Osc" opens; none until it is set.
    void SetAddOscillatorDialog(AddOscillatorDialog* dialog) { addDialog_ = dialog; }

    // The calculator behind the window; the add dialog reads by its rules.
    const k7::Calculator& Calc() const { return calc_; }
    // The calculation state.
    const k7::CalcState& State() const { return calc_.State(); }
    // The decimal separator of every text the window shows or reads.
    char DecimalSeparator() const { return sep_; }

    // Select an entry of a list as the user would, running its handler.
    void SelectOscillator(int index);
    void SelectBus(int index);

    void ClearOutputs();

    // The tools of the bus list's context menu; each has its shortcut on the
    // window too. The first two need a chosen bus clock.
    QAction* AlternativesAction() const { return alternativesAction_; }
    QAction* CopyRegistersAction() const { return copyRegistersAction_; }
    QAction* FindOscillatorAction() const { return findOscillatorAction_; }
    QAction* DecodeAction() const { return decodeAction_; }
    QAction* BaudAction() const { return baudAction_; }
    QAction* LimitsAction() const { return limitsAction_; }
    QAction* CanAction() const { return canAction_; }
    QAction* BudgetAction() const { return budgetAction_; }
    QMenu* BusMenu() const { return busMenu_; }
    // The alternatives window once it has been opened; it stays open beside
    // this one and follows its choice.
    AlternativesWindow* Alternatives() const { return alternatives_; }
    // The expert-limits tool once it has been opened; it follows this
    // window's family and oscillator while it is open.
    LimitsWindow* Limits() const { return limits_; }
    // The CAN bit-timing window once it has been opened; it follows this
    // window's choice while it is open.
    CanWindow* Can() const { return can_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowBusClocksOfOscillator(int index);
    void ShowRegisterSettings(int index);
    void SwitchToK7ra(bool checked);
    void SwitchToK7m(bool checked);
    void SetIntegerOnly(bool checked);
    void OpenAddOscillatorDialog();
    void ShowAbout();

    void ShowAlternatives();
    void CopyRegistersAsC();
    void FindOscillatorForBusClock();
    void SolveClockBudget();
    // Chooses the oscillator of that list text and the bus-list entry, as
    // a user would, ticking "Integer osc. only" off or on where needed.
    void ChooseOscillatorAndBus(const QString& osc, std::size_t busIndex);
    void DecodeRegisterBytes();
    void ShowBaudRates();
    void ShowLimits();
    void ShowCanTiming();
    void ShowOscillatorInLimits();
    void ShowChoiceInAlternatives();
    void ShowPictures();
    void DescribeControls();

    // The calculator's answer, in the fields, the red of FDIV and its words,
    // and the tools' enabled states; split where a notice comes between.
    void ShowAnswer(const k7::MainScreen& screen);
    void ShowFieldsButFdiv(const k7::MainScreen& screen);
    void ShowFdiv(const k7::MainScreen& screen);

    void SwitchFamily(k7::McuFamily family);
    void FillOscillatorList();
    // `words` go to the field's tooltip and accessible description; without
    // them the field has its plain meaning there.
    void SetFdivLook(bool red, const QString& words);
    // A line that says what was just done; empty hides it.
    void ShowStatus(const QString& text);
    void ShowNoticeWithListsDisabled(const QString& notice, bool busListToo);
    // Every tool's action, for the tool windows that act on this window's
    // choice from there too.
    QList<QAction*> ToolActions() const;

    Ui::MainWindow* ui;
    MessagePresenter& presenter_;
    AddOscillatorDialog* addDialog_ = nullptr;
    char sep_;
    k7::Calculator calc_;
    QAction* alternativesAction_;
    QAction* copyRegistersAction_;
    QAction* findOscillatorAction_;
    QAction* decodeAction_;
    QAction* baudAction_;
    QAction* limitsAction_;
    QAction* canAction_;
    QAction* budgetAction_;
    // The budget's fields as last typed, for its next opening.
    k7::BudgetFields budgetFields_;
    QMenu* busMenu_;
    QLabel* status_;
    AlternativesWindow* alternatives_ = nullptr; // a child, made at the first opening
    LimitsWindow* limits_ = nullptr;             // the same
    CanWindow* can_ = nullptr;                   // the same
    qreal picturesRatio_ = 0; // the device pixel ratio the pictures were made for
};

// What each output field shows, in one line: its tooltip and its accessible
// description. `fdivField` says in its place why it is red, or why N/A is
// left on red, as the calculator words it.
QString OutputMeaning(const QString& fieldName);
// The name its label gives the field, unit included: "SYNR (hex)".
QString OutputLabel(const QString& fieldName);

} // namespace k7::ui
