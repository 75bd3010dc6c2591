// SPDX-License-Identifier: MIT
// The tools of the bus list's context menu: every setting of a bus clock,
// the C export and the search for an oscillator, checked against k7pll.

#include "k7/ui/alternatives_window.h"
#include "k7/ui/baud_dialog.h"
#include "k7/ui/budget_dialog.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/decode_dialog.h"
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/limits_window.h"
#include "k7/ui/main_window.h"
#include "k7/ui/window_look.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include "k7/core/calculator.h"
#include "k7/core/copy_screen.h"
#include "k7/core/limits_tool.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// What k7pll prints for `arguments`.
QString K7pll(const QStringList& arguments) {
    // Runs the program K7PLL_PROGRAM names and hands back its whole standard output, one character
    // per byte. The exit code is not looked at, so a refusal that ends normally gives whatever
    // stood on standard output. A program that cannot start, crashes or needs more than 60 seconds
    // gives the bracketed text instead, which is one line and begins with none of the prefixes the
    // tests ask for.
    QProcess process;
    process.start(QStringLiteral(K7PLL_PROGRAM), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("(k7pll did not finish)");
    }
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The fixture a test builds for itself: a fresh main window with a presenter that records its
// messages. `presenter` must be declared before `windows`, which is constructed from it; members
// are destroyed in reverse, so it also outlives the windows. `form` is just a short name for
// `windows.main`, not a second window.
struct Window {
    k7test::RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    k7::ui::MainWindow& form = windows.main;

    // Looks a control up by type and object name at any depth below the main window. A missing one
    // ends the whole run through qFatal, so callers use the result without a null check. Renaming
    // a control in the window breaks the tests here, not at compile time.
    template <typename T> T* Get(const char* name) {
        auto* w = form.findChild<T*>(QString::fromLatin1(name));
        if (w == nullptr) {
            qFatal("no control %s", name);
        }
        return w;
    }
    QComboBox* Oscillators() { return Get<QComboBox>("oscillatorList"); }
    QComboBox* Bus() { return Get<QComboBox>("busList"); }
    // A click toggles, so this unticks only a box that is ticked, as it is in a new window.
    // Calling it twice would tick it again. It also drops the oscillator and bus clock chosen so
    // far, so it has to come before Choose.
    void Untick() { QTest::mouseClick(Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton); }
    // Picks both clocks by the exact text the lists show, so the decimals and the locale's
    // separator count: "12.0000" in English, "4,0000" in German. The bus clock is looked up after
    // the oscillator is selected, because the bus list depends on it. A failed check returns from
    // Choose alone; the test records the failure and carries on.
    void Choose(const QString& oscillator, const QString& bus) {
        const int o = Oscillators()->findText(oscillator);
        QVERIFY2(o >= 0, qPrintable(oscillator));
        form.SelectOscillator(o);
        const int b = Bus()->findText(bus);
        QVERIFY2(b >= 0, qPrintable(bus));
        form.SelectBus(b);
    }
    // Makes the main window the active one, which keyboard focus and window-wide shortcuts depend
    // on. Tests call it before they send a shortcut such as Ctrl+L. As in Choose, a failed wait
    // leaves only this helper.
    void ShowActive() {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // The alternatives of 12 MHz and 48 MHz, opened with Ctrl+L and active;
    // none when it did not become the active window.
    k7::ui::AlternativesWindow* ActiveAlternatives() {
        ShowActive();
        Choose(QStringLiteral("12.0000"), QStringLiteral("48.00000"));
        QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
        k7::ui::AlternativesWindow* window = form.Alternatives();
        // Waiting for exposure would also pass while the main window, its
        // owner, is active.
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }) ? window
                                                                                       : nullptr;
    }
};

// Sets a locale for one test and puts the tests' own back.
struct LocaleScope {
    // QLocale::setDefault reaches only QLocale objects made afterwards, so a scope must stand
    // before the Window it is meant for; declared first, it is also destroyed last. The destructor
    // sets US English rather than the locale it found, so an inner scope would not bring back an
    // outer one.
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Text of a cell, empty when the table has no item there. A row of -1 is such a case too, so the
// result of a search for the kept row can be passed in even if the search found nothing; the
// comparison then fails instead of a null pointer being read.
QString Cell(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the slots ending in
// _data; those fill the rows for the test of the same name, which then runs once per row. Most
// tests do the same thing twice, through the windows with keys and clicks and through k7pll or the
// core, and compare the two results, so that few expected values have to be written down here.
class ToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, and before every row of a data-driven one; cleanup runs
    // after each, also after a failed check. Each run thus has a scratch directory of its own.
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    void cleanup() { dir_.reset(); }

    void contextMenu();
    void copyRegistersAsC_data();
    void copyRegistersAsC();
    void alternatives_data();
    void alternatives();
    void findOscillatorPicksThroughTheHandlers();
    void findOscillatorRefusesWhatItCannotSearch();
    void budgetPicksThroughTheHandlers();
    void alternativesFollowTheMainWindow();
    void alternativesFitTheScreen();
    void markColumnFitsItsTexts();
    void marginPicture_data();
    void marginPicture();
    void toolsShowFocusAndSelection();
    void findStatusIsHeard_data();
    void findStatusIsHeard();
    void findStatusIsAnnounced();
    void decode_data();
    void decode();
    void decodeRefusesAByte();
    void baudRates();
    void tabLeavesTheLists();
    void toolWindowsTakeTheShortcuts();
    void expertLimits();

private:
    // Set from init to cleanup, null in between.
    std::unique_ptr<k7test::ScratchDir> dir_;
};

void ToolsTest::contextMenu() {
    Window w;
    w.ShowActive();
    // The event is built as the menu key would cause it and sent straight to the bus list, with
    // the position given both in the list's coordinates and on the screen. sendEvent returns once
    // the list has handled it, so the menu can be asked for on the next line.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              w.Bus()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w.Bus(), &request);
    QMenu* menu = w.form.BusMenu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QStringList texts;
    // A separator has neither text nor shortcut: it is exempt from the checks and enters the list
    // as an empty string. Each real entry must have a shortcut and also show it, as some platforms
    // hide shortcuts in context menus unless told otherwise.
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (!action->isSeparator()) {
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
            QVERIFY(action->isShortcutVisibleInContextMenu());
        }
    }
    // The order is part of the comparison. The empty string in fifth place is the separator
    // between the entries that need a chosen bus clock and those that work without one.
    QCOMPARE(texts, (QStringList{
                        QStringLiteral("Alternatives\u2026"), QStringLiteral("Copy registers as C"),
                        QStringLiteral("Baud rates\u2026"), QStringLiteral("CAN bit timing\u2026"),
                        QString(), QStringLiteral("Find oscillator for a bus clock\u2026"),
                        QStringLiteral("Clock budget\u2026"),
                        QStringLiteral("Decode register bytes\u2026"),
                        QStringLiteral("Expert limits\u2026")}));
    menu->close();

    // Shift+F10, the menu key of keyboards without one; F10 alone is not.
    w.Bus()->setFocus();
    // Plain F10 is tried first, while the menu is closed; after Shift+F10 an open menu could not
    // tell the two apart.
    QTest::keyClick(w.Bus(), Qt::Key_F10);
    QVERIFY(!menu->isVisible());
    QTest::keyClick(w.Bus(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->close();

    // Only a chosen bus clock has settings and registers to show.
    auto enabled = [&] {
        // Seven flags in a fixed order: alternatives, copy, baud rates and CAN, which need a bus
        // clock, then find, decode and limits, which do not. The steps below change only the first
        // four. The budget entry is not among them; its own test checks it.
        return QList<bool>{
            w.form.AlternativesAction()->isEnabled(),   w.form.CopyRegistersAction()->isEnabled(),
            w.form.BaudAction()->isEnabled(),           w.form.CanAction()->isEnabled(),
            w.form.FindOscillatorAction()->isEnabled(), w.form.DecodeAction()->isEnabled(),
            w.form.LimitsAction()->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true, true, true}));
    w.form.SelectOscillator(w.Oscillators()->findText(QStringLiteral("12.0000")));
    // An oscillator alone is not enough: the list is the same as with nothing chosen.
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true, true, true}));
    w.form.SelectBus(w.Bus()->findText(QStringLiteral("48.00000")));
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true}));
    // Another oscillator drops the bus clock chosen for the last one, so the first four go off
    // again until SelectBus(0) takes the first clock of the new list.
    w.form.SelectOscillator(w.Oscillators()->findText(QStringLiteral("16.0000")));
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true, true, true}));
    w.form.SelectBus(0);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true}));
    w.Untick(); // clears everything
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, true, true, true}));
}

// The two clocks serve twice, as texts to find in the lists and as arguments for k7pll, so they
// must be written exactly as the lists show them: four decimals for the oscillator, five for the
// bus clock.
void ToolsTest::copyRegistersAsC_data() {
    QTest::addColumn<bool>("k7m");
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QString>("bus");
    QTest::newRow("K7RA, plain") << false << "12.0000"
                                 << "48.00000";
    QTest::newRow("K7RA, FDIV warning") << false << "2.2000"
                                        << "22.00000";
    QTest::newRow("K7RA, no FDIV below 1 MHz") << false << "4.0000"
                                               << "0.80000";
    QTest::newRow("K7M") << true << "16.0000"
                         << "32.00000";
}

void ToolsTest::copyRegistersAsC() {
    QFETCH(bool, k7m);
    QFETCH(QString, oscillator);
    QFETCH(QString, bus);
    Window w;
    w.ShowActive();
    // The order of steps matters: family first, then the box, then the clocks. Unticking clears
    // the choice, so a bus clock chosen earlier would be gone and the copy action disabled.
    if (k7m) {
        QTest::mouseClick(w.Get<QAbstractButton>("k7mButton"), Qt::LeftButton);
    }
    w.Untick();
    w.Choose(oscillator, bus);
    // Emptied so that the text of an earlier row cannot pass for this one when the shortcut does
    // nothing.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&w.form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString expected = K7pll({QStringLiteral("registers"), QStringLiteral("--family"),
                                    k7m ? QStringLiteral("K7M") : QStringLiteral("K7RA"),
                                    QStringLiteral("--osc"), oscillator, QStringLiteral("--bus"),
                                    bus, QStringLiteral("--format"), QStringLiteral("c")});
    // Makes sure the expected text is C code, beginning with a comment, before it is compared. The
    // next check takes the clipboard whole, down to the last line break.
    QVERIFY(expected.startsWith(QLatin1String("/*")));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    // Said on the window, in the calculator's words, until the next choice.
    k7::Calculator calc;
    // A calculator without a window is brought to the same state by the same steps. Its copy
    // screen then supplies the status text, so the wording is not repeated here and a change in
    // the core does not break this test.
    calc.SetFamily(k7m ? k7::kK7M : k7::kK7RA);
    calc.SetIntegerOnly(false);
    QVERIFY(!calc.ChooseOscillator(oscillator.toStdString()).Error);
    calc.ChooseBus(calc.FindBus(bus.toStdString()).Index);
    auto* status = w.form.findChild<QLabel*>(QStringLiteral("statusLine"));
    QVERIFY(status != nullptr && status->isVisible());
    QCOMPARE(status->text(), QString::fromStdString(k7::MakeCopyScreen(calc, {}).RegistersCopied));
    w.form.SelectBus(0);
    // Isn't just emptied: any next choice, here the first bus clock, hides the line.
    QVERIFY(!status->isVisible());
}

void ToolsTest::alternatives_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("k7m");
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QString>("bus");
    // The first row covers a family and choice where all VCO clocks are equal, the second one
    // where they differ. The second also runs in German, so its clocks are written with commas to
    // match the lists.
    QTest::newRow("K7RA 12 MHz, 48 MHz") << "en_US" << false << "12.0000"
                                         << "48.00000";
    QTest::newRow("K7M 16 MHz, 8 MHz, comma") << "de_DE" << true << "16,0000"
                                              << "8,00000";
}

void ToolsTest::alternatives() {
    QFETCH(QString, locale);
    QFETCH(bool, k7m);
    QFETCH(QString, oscillator);
    QFETCH(QString, bus);
    // Before the Window, so that its lists and fields are filled with this locale's separator,
    // which `sep` holds: a point for en_US, a comma for de_DE.
    const LocaleScope scope{QLocale(locale)};
    const QChar sep = QLocale().decimalPoint().front();
    Window w;
    w.ShowActive();
    if (k7m) {
        QTest::mouseClick(w.Get<QAbstractButton>("k7mButton"), Qt::LeftButton);
    }
    w.Choose(oscillator, bus);
    // The main window's setting, read before the tool opens. The order of the names is the order
    // of columns 4 to 7 in the list, which the kept row is compared with.
    QStringList fields;
    for (const char* name : {"synrField", "refdvField", "postdivField", "vcoField"}) {
        fields << w.Get<QLineEdit>(name)->text();
    }

    // What the window showed is gathered here first and checked at the end, after Escape has
    // closed it. A failed check returns from the test at once, so one placed in the middle would
    // hide the steps after it.
    struct Seen {
        int rows = 0;
        QStringList keptCells;
        int keptCount = 0;
        QList<double> vcoHighFirst;
        bool keptStillMarked = false;
        QColor keptMark;
        std::string vcoLo, vcoHi;
        std::size_t marks = 0;
        bool closedByEscape = false;
    } seen;
    // The first row whose mark column contains "kept", or -1. A search for part of the text is
    // needed because the same cell can also read "kept best".
    auto keptRow = [](QTableWidget* table) {
        for (int r = 0; r < table->rowCount(); ++r) {
            if (Cell(table, r, 0).contains(QLatin1String("kept"))) {
                return r;
            }
        }
        return -1;
    };
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    k7::ui::AlternativesWindow* window = w.form.Alternatives();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* table = window->findChild<QTableWidget*>();
    seen.rows = table->rowCount();
    for (int r = 0; r < table->rowCount(); ++r) {
        seen.keptCount += Cell(table, r, 0).contains(QLatin1String("kept")) ? 1 : 0;
    }
    const int kept = keptRow(table);
    for (int c : {4, 5, 6, 7}) {
        seen.keptCells << Cell(table, kept, c);
    }
    // The picture: the family's VCO range, a mark per setting, the
    // kept one drawn over the others.
    auto* picture = window->findChild<k7::ui::MarginPicture*>();
    // Bar 0 is the VCO's. It has one mark for each row of the list in the same order, so the
    // number of the kept row is also the index of its mark.
    const auto& vco = picture->Picture().Bars.at(0);
    seen.vcoLo = vco.LoText;
    seen.vcoHi = vco.HiText;
    seen.marks = vco.Marks.size();
    table->setCurrentCell(-1, 0); // only the kept mark emphasised
    const QImage image = picture->grab().toImage();
    // Samples one pixel 10 above the bar at the kept mark's place, expected to be pure (200, 0,
    // 0). A mark painted over it would change the colour. The coordinates are the widget's, which
    // agree with the image's at a device pixel ratio of 1.
    seen.keptMark = image.pixelColor(picture->XFor(vco.Marks.at(static_cast<std::size_t>(kept))),
                                     picture->BarY(0) - 10);

    // Sorting by the highest VCO first.
    auto* order = window->findChild<QComboBox*>();
    order->setFocus();
    // Steps down with the keyboard, as a user would, until the wanted entry is current. The loop
    // relies on an entry with exactly this text below the starting one; whoever renames it in the
    // window has to rename it here too.
    while (order->currentText() != QLatin1String("highest VCO first")) {
        QTest::keyClick(order, Qt::Key_Down);
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        QString text = Cell(table, r, 7);
        seen.vcoHighFirst << text.replace(sep, QLatin1Char('.')).toDouble();
    }
    seen.keptStillMarked = keptRow(table) >= 0;
    QTest::keyClick(table, Qt::Key_Escape);
    seen.closedByEscape = !window->isVisible();
    // More than one row is required first, since a single row would be sorted in any order.
    QVERIFY(seen.rows > 1);
    QCOMPARE(seen.keptCount, 1);
    QCOMPARE(seen.keptCells, fields); // the setting the main window shows
    // The VCO cell of the kept row must carry the locale's separator; in German this is what shows
    // that the list does not format with a fixed point.
    QVERIFY(seen.keptCells[3].contains(sep));
    QCOMPARE(seen.vcoLo, std::string("32"));
    QCOMPARE(seen.vcoHi, std::string(k7m ? "64" : "120"));
    QCOMPARE(seen.marks, static_cast<std::size_t>(seen.rows));
    QCOMPARE(seen.keptMark, QColor(200, 0, 0));
    QCOMPARE(seen.vcoHighFirst.size(), seen.rows);
    // Read backwards the values must not fall, which means that from the top they must not rise.
    // Equal neighbours pass, so 96, 96, 96 is sorted as well; the check after this one makes sure
    // that real differences occurred.
    QVERIFY(std::is_sorted(seen.vcoHighFirst.rbegin(), seen.vcoHighFirst.rend()));
    if (k7m) { // at K7RA 12 MHz every setting of 48 MHz runs the VCO at 96 MHz
        QVERIFY(seen.vcoHighFirst.front() > seen.vcoHighFirst.back());
    }
    QVERIFY(seen.keptStillMarked);
    QVERIFY(seen.closedByEscape);
}

void ToolsTest::findOscillatorPicksThroughTheHandlers() {
    Window w;
    w.ShowActive();
    // The starting point for the end of the test: picking a standard crystal has to untick this
    // box, which proves something only if it was ticked before.
    QVERIFY(w.Get<QCheckBox>("integerOnlyBox")->isChecked());
    // One line per candidate, nearest first: what k7pll target lists.
    QStringList expected =
        K7pll({QStringLiteral("target"), QStringLiteral("--family"), QStringLiteral("K7RA"),
               QStringLiteral("--bus"), QStringLiteral("24.576"), QStringLiteral("--oscillators"),
               QStringLiteral("all"), QStringLiteral("--tolerance-ppm"), QStringLiteral("0"),
               QStringLiteral("--format"), QStringLiteral("tsv")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A heading and at least two candidates. The text K7pll returns on failure is a single line
    // and stops here.
    QVERIFY(expected.size() > 2);
    expected.removeFirst(); // the heading

    QStringList listed;
    QString picked;
    // RunInModal gets two callables: one opens the dialog, the other works in it while it is open.
    // The second leaves its findings in variables outside, and they are compared once the dialog
    // is closed.
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { QTest::keyClick(&w.form, Qt::Key_F, Qt::ControlModifier); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            auto* busField = dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"));
            auto* tolerance = dialog->findChild<QLineEdit*>(QStringLiteral("toleranceField"));
            QTest::keyClicks(busField, QStringLiteral("24.576"));
            QTest::keyClicks(tolerance, QStringLiteral("0"));
            QTest::keyClick(tolerance, Qt::Key_Return); // finds
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("resultList"));
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList row;
                // Seven of the columns, joined with tabs like a line of k7pll. The lines of the
                // tool are cut to fields 0 to 6 further down, so later fields take no part.
                for (int c : {0, 1, 2, 3, 4, 5, 6}) {
                    row << Cell(table, r, c);
                }
                listed << row.join(QLatin1Char('\t'));
            }
            // Has to be read before Return is pressed, because picking a row ends the dialog.
            picked = Cell(table, 0, 0);
            QTest::keyClick(table, Qt::Key_Return); // picks the first row
        }));
    QStringList fromTool;
    for (const QString& line : expected) {
        fromTool << line.section(QLatin1Char('\t'), 0, 6);
    }
    QCOMPARE(listed, fromTool);

    // A standard crystal: the window left integer-only mode as a click would,
    // and chose the oscillator and the bus clock through their handlers.
    QVERIFY(!w.Get<QCheckBox>("integerOnlyBox")->isChecked());
    QCOMPARE(w.Oscillators()->currentText(), picked);
    QCOMPARE(w.form.State().OscFreq, picked.toFloat());
    QCOMPARE(w.Bus()->currentText(), QStringLiteral("24.57600"));
    // Field 3 of the tool's line counts the bus clocks from 1, the combo box from 0, hence the -
    // 1: number 1 is index 0.
    QCOMPARE(w.Bus()->currentIndex(),
             expected.front().section(QLatin1Char('\t'), 3, 3).toInt() - 1);
    // Twice the bus clock, 2 x 24.576 = 49.152, shown with two decimals.
    QCOMPARE(w.Get<QLineEdit>("vcoField")->text(), QStringLiteral("49.15"));
    QVERIFY(w.form.AlternativesAction()->isEnabled());
    // 2.4576 MHz is outside 4..16 MHz: the notice a user would have seen.
    QCOMPARE(w.presenter.Texts().size(), 1);
    QVERIFY(w.presenter.Texts().front().startsWith(QLatin1String("NOTE:")));
}

// The budget needs no choice first; its rows are k7pll solve's, and a row
// picked is chosen in the window as a user would choose it.
void ToolsTest::budgetPicksThroughTheHandlers() {
    Window w;
    w.ShowActive();
    // Nothing has been chosen at this point, and the action must be enabled all the same.
    QVERIFY(w.form.BudgetAction()->isEnabled());
    QStringList expected =
        K7pll({QStringLiteral("solve"), QStringLiteral("--family"), QStringLiteral("K7RA"),
               QStringLiteral("--bus"), QStringLiteral("24:24"), QStringLiteral("--uart"),
               QStringLiteral("9600:0.16"), QStringLiteral("--format"), QStringLiteral("tsv")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Again a heading and two rows at least, so that an empty or failed answer cannot agree with
    // an empty table.
    QVERIFY(expected.size() > 2);
    expected.removeFirst(); // the heading
    QStringList fromTool;
    for (const QString& line : expected) {
        // Picks one field, counted from 0. The line built from it leaves out field 3, which the
        // dialog does not show; from the fourth column on the dialog's columns are therefore one
        // behind the tool's fields.
        const auto field = [&](int f) { return line.section(QLatin1Char('\t'), f, f); };
        // osc, index, bus, synr, refdv, postdiv, fdiv, margin, tightest, error
        fromTool << QStringList{field(0), field(1), field(2), field(4), field(5),
                                field(6), field(7), field(8), field(9), field(10)}
                        .join(QLatin1Char('\t'));
    }

    QStringList listed;
    QString picked;
    QVERIFY(k7test::RunInModal<k7::ui::BudgetDialog>(
        [&] { QTest::keyClick(&w.form, Qt::Key_K, Qt::ControlModifier); },
        [&](k7::ui::BudgetDialog* dialog) {
            // The same two texts that k7pll got, typed as they are: the dialog and the tool take
            // the bus window and the UART condition in one notation.
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("busWindowField")),
                             QStringLiteral("24:24"));
            auto* uart = dialog->findChild<QLineEdit*>(QStringLiteral("uartField"));
            QTest::keyClicks(uart, QStringLiteral("9600:0.16"));
            QTest::keyClick(uart, Qt::Key_Return); // solves
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("resultList"));
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList row;
                // All columns are read, so the table must have exactly the ten that were taken
                // from the tool; a column added to the dialog has to be added to `fromTool` as
                // well.
                for (int c = 0; c < table->columnCount(); ++c) {
                    row << Cell(table, r, c);
                }
                listed << row.join(QLatin1Char('\t'));
            }
            picked = Cell(table, 0, 0);
            QTest::keyClick(table, Qt::Key_Return); // picks the first row
        }));
    QCOMPARE(listed, fromTool);
    QCOMPARE(w.Oscillators()->currentText(), picked);
    QCOMPARE(w.Bus()->currentText(), QStringLiteral("24.00000"));
    // Field 1 counts the bus clocks from 1, as in the tool's target list, and is turned into the
    // combo box's index. Field 4 of the same line is the SYNR byte that the main window must show
    // after the pick.
    QCOMPARE(w.Bus()->currentIndex(),
             expected.front().section(QLatin1Char('\t'), 1, 1).toInt() - 1);
    QCOMPARE(w.Get<QLineEdit>("synrField")->text(),
             expected.front().section(QLatin1Char('\t'), 4, 4));
}

void ToolsTest::findOscillatorRefusesWhatItCannotSearch() {
    Window w;
    w.ShowActive();
    QStringList statuses;
    // Starts at -1, which no table can report, so the 0 expected at the end shows that the steps
    // in the dialog really ran. `stillOpen` starts out false for the same reason.
    int rows = -1;
    bool stillOpen = false;
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { w.form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            auto* busField = dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"));
            auto* status = dialog->findChild<QLabel*>(QStringLiteral("statusLine"));
            auto* find = dialog->findChild<QPushButton*>(QStringLiteral("findButton"));
            // The first refusal: 60 lies above the 50 MHz the message names as the upper end.
            QTest::keyClicks(busField, QStringLiteral("60"));
            QTest::mouseClick(find, Qt::LeftButton);
            statuses << status->text();
            // Each click toggles its box. With the standard and custom lists both off there is no
            // oscillator left to try, which leads to the second refusal although 24 is a valid bus
            // clock.
            for (const char* box : {"standardBox", "customBox", "integerBox"}) {
                QTest::mouseClick(dialog->findChild<QCheckBox*>(QLatin1String(box)),
                                  Qt::LeftButton);
            }
            // setText replaces the 60; typing would have added to it.
            busField->setText(QStringLiteral("24"));
            QTest::mouseClick(find, Qt::LeftButton);
            statuses << status->text();
            rows = dialog->findChild<QTableWidget*>()->rowCount();
            stillOpen = dialog->isVisible();
            QTest::keyClick(busField, Qt::Key_Escape);
        }));
    QCOMPARE(statuses, (QStringList{QStringLiteral("Give a bus clock from 0.5 to 50 MHz."),
                                    QStringLiteral("No candidate oscillators: tick a list that "
                                                   "has some.")}));
    QCOMPARE(rows, 0);
    QVERIFY(stillOpen);
    // -1 is the combo box's index for no selection. Two refusals and an Escape have left the main
    // window as it was.
    QCOMPARE(w.Oscillators()->currentIndex(), -1); // nothing was picked
}

void ToolsTest::alternativesFollowTheMainWindow() {
    Window w;
    w.ShowActive();
    w.Choose(QStringLiteral("12.0000"), QStringLiteral("48.00000"));
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    k7::ui::AlternativesWindow* window = w.form.Alternatives();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Checked on the window and on the application: the main window has to stay usable beside it,
    // which the rest of the test depends on.
    QVERIFY(!window->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    auto* table = window->findChild<QTableWidget*>();
    // The SYNR cell of the kept row as the list stands at the moment of the call, empty when no
    // row is kept. It is called again after each change, so the text is never an old one.
    auto keptSynr = [&] {
        for (int r = 0; r < table->rowCount(); ++r) {
            if (Cell(table, r, 0).contains(QLatin1String("kept"))) {
                return Cell(table, r, 4);
            }
        }
        return QString();
    };

    // The main window still takes keys; the next bus clock shows at once.
    QApplication::setActiveWindow(&w.form);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.Bus()->setFocus();
    // One step down in the bus list chooses the neighbouring clock. `next` is read from the list
    // rather than written out, so the test does not depend on which clock comes after 48 MHz.
    QTest::keyClick(w.Bus(), Qt::Key_Down);
    const QString next = w.Bus()->currentText();
    QVERIFY(next != QLatin1String("48.00000"));
    QCOMPARE(
        window->Heading(),
        QStringLiteral("K7RA, oscillator 12.0000 MHz, bus clock %1 MHz: every setting").arg(next));
    QVERIFY(table->rowCount() > 0);
    QCOMPARE(keptSynr(), w.Get<QLineEdit>("synrField")->text());

    // A new oscillator has no bus clock yet: empty, with a note.
    w.form.SelectOscillator(w.Oscillators()->findText(QStringLiteral("16.0000")));
    // An emptied list would not be enough: the heading, the picture and the window are checked
    // too, because a picture left over from the last clock would show margins that belong to
    // nothing.
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(window->Heading(), QStringLiteral("No bus clock chosen: choose one in the bus list."));
    QVERIFY(window->findChild<k7::ui::MarginPicture*>()->Picture().Bars.empty());
    QVERIFY(window->isVisible());

    // Opening it again brings the one that is open to the front.
    w.form.SelectBus(0);
    QVERIFY(table->rowCount() > 0);
    QApplication::setActiveWindow(&w.form);
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    // One window among the main window's children, and the same pointer as at the start: the
    // shortcut has raised the old window and not replaced it. Pointers to it, such as `table`,
    // therefore stay good.
    QCOMPARE(w.form.findChildren<k7::ui::AlternativesWindow*>().size(), 1);
    QCOMPARE(w.form.Alternatives(), window);
    QVERIFY(QTest::qWaitForWindowActive(window));

    // It goes with the main window.
    w.form.close();
    QVERIFY(!window->isVisible());
}

void ToolsTest::alternativesFitTheScreen() {
    Window w;
    w.ShowActive();
    w.Choose(QStringLiteral("12.0000"), QStringLiteral("48.00000"));
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    k7::ui::AlternativesWindow* window = w.form.Alternatives();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // 800 x 500 is a 1600 x 1000 screen at scale 2.
    QVERIFY2(window->minimumSizeHint().width() <= 800 && window->minimumSizeHint().height() <= 500,
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(window->minimumSizeHint().width())
                            .arg(window->minimumSizeHint().height())));
    const QRect area = window->screen()->availableGeometry();
    // The frame counts, title bar included, against the screen without its panels.
    QVERIFY(area.contains(window->frameGeometry()));
    // Narrow, the list scrolls sideways and nothing is cut off.
    window->resize(800, 500);
    // Lets the layout take in the new size before any geometry is read.
    QApplication::processEvents();
    auto* table = window->findChild<QTableWidget*>();
    auto* picture = window->findChild<k7::ui::MarginPicture*>();
    // The picture's rectangle is carried over into the window's coordinates and must lie inside
    // completely. The list may be cut short in return: a scroll range above 0 means that its
    // columns are wider than the space they have.
    QVERIFY(window->rect().contains(QRect(picture->mapTo(window, QPoint(0, 0)), picture->size())));
    QVERIFY(table->horizontalScrollBar()->maximum() > 0);
}

void ToolsTest::markColumnFitsItsTexts() {
    Window w;
    w.ShowActive();
    w.Choose(QStringLiteral("50.0000"), QStringLiteral("48.00000"));
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    k7::ui::AlternativesWindow* window = w.form.Alternatives();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* table = window->findChild<QTableWidget*>();
    QStringList marks;
    // The marks are measured under every one of these orders, since a row's text can change with
    // the order, and the column must be wide enough for all of them.
    for (auto order : {k7::PreferOrder::Search, k7::PreferOrder::LowVco, k7::PreferOrder::HighVco,
                       k7::PreferOrder::HighRef}) {
        window->SetOrder(order);
        QApplication::processEvents();
        for (int r = 0; r < table->rowCount(); ++r) {
            QTableWidgetItem* item = table->item(r, 0);
            if (item->text().isEmpty()) {
                continue;
            }
            marks << item->text();
            // The width of the text in the item's own font, plus 4 pixels of room. A column
            // narrower than that would shorten the text with an ellipsis.
            const int needed = QFontMetrics(item->font()).horizontalAdvance(item->text());
            const QRect cell = table->visualItemRect(item);
            QVERIFY2(cell.width() >= needed + 4, qPrintable(item->text()));
        }
    }
    // Shows that the loop met a row with both marks in one cell; otherwise it would pass even if
    // no row had any text.
    QVERIFY(marks.contains(QStringLiteral("kept best")));
}

void ToolsTest::marginPicture_data() {
    QTest::addColumn<bool>("k7m");
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QString>("bus");
    QTest::addColumn<bool>("refLimit");
    // 25 MHz from 50 MHz: 49 settings with REFCLK = 50 / n, 26 of them
    // between 1 and 2 MHz.
    QTest::newRow("K7RA 50 MHz, 25 MHz") << false << "50.0000"
                                         << "25.00000" << true;
    QTest::newRow("K7M 8 MHz, 16 MHz") << true << "8.0000"
                                       << "16.00000" << true;
    // An empty bus text stands for the first entry of the bus list. `refLimit` is false here, as
    // this reference clock has no range to lie in.
    QTest::newRow("K7M internal reference") << true << "1.0000"
                                            << "" << false;
}

void ToolsTest::marginPicture() {
    QFETCH(bool, k7m);
    QFETCH(QString, oscillator);
    QFETCH(QString, bus);
    QFETCH(bool, refLimit);
    Window w;
    w.ShowActive();
    if (k7m) {
        QTest::mouseClick(w.Get<QAbstractButton>("k7mButton"), Qt::LeftButton);
    }
    w.form.SelectOscillator(w.Oscillators()->findText(oscillator));
    // Index 0 for the row without a bus text, else the index of the text. Choose is not used
    // because it would look for the empty text.
    w.form.SelectBus(bus.isEmpty() ? 0 : w.Bus()->findText(bus));
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    k7::ui::AlternativesWindow* window = w.form.Alternatives();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* picture = window->findChild<k7::ui::MarginPicture*>();
    // The calculator's model, as the page draws it too.
    const auto& state = w.form.State();
    const auto family = k7m ? k7::kK7M : k7::kK7RA;
    // The rows are computed once more from the main window's state, with the order the window
    // opens in. Index, order and separator must all agree with what the window used, because the
    // pictures are compared as a whole.
    const auto rows = k7::ListAlternatives(family, state.OscFreq, state.Search,
                                           static_cast<std::size_t>(w.Bus()->currentIndex()),
                                           k7::PreferOrder::Search, w.form.DecimalSeparator());
    QVERIFY(picture->Picture() ==
            k7::BuildMarginsPicture(k7::ProfileFor(family), rows, w.form.DecimalSeparator()));
    // Bar 1 is the reference clock's. Its NoLimit flag has to be the opposite of the row's
    // `refLimit`.
    const auto& ref = picture->Picture().Bars.at(1);
    QCOMPARE(!ref.NoLimit, refLimit);
    const QImage image = picture->grab().toImage();
    // The light green of the permitted range, as the picture paints it; the two must be changed
    // together. The scan takes one line of pixels, 3 below BarY(1), over the full width and counts
    // exact matches only.
    const QColor range(205, 235, 205);
    int rangePixels = 0;
    for (int x = 0; x < image.width(); ++x) {
        rangePixels += image.pixelColor(x, picture->BarY(1) + 3) == range ? 1 : 0;
    }
    if (refLimit) {
        QVERIFY(rangePixels > 0);
    }
    if (refLimit && !k7m) {
        // Every reference clock between 1 and 2 MHz has a place of its own.
        std::vector<double> low;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Row r and mark r belong to the same setting, so the row supplies the frequency for
            // the filter and the bar the place to collect.
            const float v = rows[r].Registers.RefFreq;
            if (v >= 1.0f && v <= 2.0f) {
                low.push_back(ref.Marks.at(r));
            }
        }
        std::sort(low.begin(), low.end());
        // Equal places are merged, so the size counts different ones. If two of the 26 reference
        // clocks fell on one place, it would come out as 25.
        low.erase(std::unique(low.begin(), low.end()), low.end());
        QCOMPARE(low.size(), std::size_t{26});
        for (std::size_t i = 1; i < low.size(); ++i) {
            // Different places in the model are not enough: after conversion to pixels each mark
            // must still be to the right of the one before.
            QVERIFY2(picture->XFor(low[i]) > picture->XFor(low[i - 1]),
                     qPrintable(QString::number(low[i])));
        }
    } else if (!refLimit) {
        QCOMPARE(rangePixels, 0); // nothing to lie within
        // Nor a margin to it: the list says so as k7pll does.
        auto* table = window->findChild<QTableWidget*>();
        QVERIFY(table->rowCount() > 0);
        for (int r = 0; r < table->rowCount(); ++r) {
            // Column 11 is the margin to the reference range, which does not exist here, so every
            // row must say so instead of giving a number.
            QCOMPARE(Cell(table, r, 11), QStringLiteral("n/a"));
        }
    }
    // The legend names the grey marks too.
    QCOMPARE(image.pixelColor(14, picture->height() - 12), QColor(60, 60, 60));
    window->close();
}

void ToolsTest::toolsShowFocusAndSelection() {
    Window w;
    w.ShowActive();
    w.Choose(QStringLiteral("12.0000"), QStringLiteral("48.00000"));
    QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier);
    k7::ui::AlternativesWindow* window = w.form.Alternatives();
    QVERIFY(QTest::qWaitForWindowActive(window));
    int checked = 0;
    // The helper returns the controls whose focus is hard to see and counts those it examined.
    // Both are checked, because an empty list would also come from examining nothing. A control
    // added to the window raises the count.
    QCOMPARE(k7test::WeakFocusIndicators(window, &checked), QStringList());
    QCOMPARE(checked, 2); // the order and the list

    // A selected row: white on a colour that keeps 4.5:1.
    auto* table = window->findChild<QTableWidget*>();
    table->setFocus();
    table->selectRow(0);
    QApplication::processEvents();
    const QImage rows = table->viewport()->grab().toImage();
    const QRect first = table->visualRect(table->model()->index(0, 0));
    // One pixel in from the corner of the first cell, where the row's fill is found and no letters
    // are.
    const QColor fill = rows.pixelColor(first.left() + 1, first.top() + 1);
    QVERIFY2(k7test::ContrastRatio(fill, Qt::white) >= 4.5, qPrintable(fill.name()));
    for (QComboBox* list : {w.Oscillators(), w.Bus()}) {
        // For the two drop-down lists the palette is compared instead of pixels, so they need not
        // be opened. The Active group is the one used while their window is active.
        const QPalette p = list->view()->palette();
        QVERIFY(k7test::ContrastRatio(p.color(QPalette::Active, QPalette::Highlight),
                                      p.color(QPalette::Active, QPalette::HighlightedText)) >= 4.5);
    }
    window->close();

    QStringList weakInFind;
    int checkedInFind = 0;
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { w.form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            // Rows, so that Select can take the focus too.
            dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"))
                ->setText(QStringLiteral("24"));
            // Called directly, as only the rows matter here. The focus check has to follow while
            // the dialog is open, and so runs inside the callable.
            dialog->Find();
            weakInFind = k7test::WeakFocusIndicators(dialog, &checkedInFind);
            dialog->reject();
        }));
    QCOMPARE(weakInFind, QStringList());
    // Eight controls can take the focus once there are rows; with an empty list it would be fewer,
    // as the button that picks a row could not.
    QCOMPARE(checkedInFind, 8);
}

void ToolsTest::findStatusIsHeard_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("bus");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("status");
    QTest::newRow("comma where a point is read")
        << "en_US"
        << "24,5"
        << ""
        << "The decimal separator here is \".\", as in 24.5.";
    QTest::newRow("point where a comma is read")
        << "de_DE"
        << "24.5"
        << ""
        << "The decimal separator here is \",\", as in 24,5.";
    QTest::newRow("in the tolerance") << "en_US"
                                      << "24"
                                      << "0,5"
                                      << "The decimal separator here is \".\", as in 0.5.";
    // COUNT is replaced by the number of rows found when the texts are compared, so the size of
    // the oscillator lists is not fixed here.
    QTest::newRow("a search") << "en_US"
                              << "24"
                              << "0"
                              << "COUNT oscillators, nearest first.";
    // Two commas make no number with either separator. A hint about the separator would not help,
    // so the plain request for a clock is expected.
    QTest::newRow("no number either way") << "en_US"
                                          << "2,4,5"
                                          << ""
                                          << "Give a bus clock from 0.5 to 50 MHz.";
}

void ToolsTest::findStatusIsHeard() {
    QFETCH(QString, locale);
    QFETCH(QString, bus);
    QFETCH(QString, tolerance);
    QFETCH(QString, status);
    const LocaleScope scope{QLocale(locale)};
    Window w;
    w.ShowActive();
    QString seen;
    QString name;
    int rows = 0;
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { w.form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"))->setText(bus);
            // Set even when the row's text is empty, which clears the field. An empty tolerance
            // stands in the rows that fail on the bus clock alone.
            dialog->findChild<QLineEdit*>(QStringLiteral("toleranceField"))->setText(tolerance);
            dialog->Find();
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("statusLine"));
            seen = label->text();
            // Asks the accessibility interface for the label's name, and does so while the dialog
            // and its label still exist.
            name = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            rows = dialog->findChild<QTableWidget*>()->rowCount();
            dialog->reject();
        }));
    // The replacement is made on a copy; texts without COUNT pass through unchanged.
    QCOMPARE(seen, QString(status).replace(QLatin1String("COUNT"), QString::number(rows)));
    QCOMPARE(name, seen); // what a screen reader reads is what is shown
}

void ToolsTest::findStatusIsAnnounced() {
    // Each search is told, also one whose line reads as the last one did.
    // Only a platform with an accessibility bridge passes the events on:
    // xcb with a session bus does (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1),
    // offscreen has none.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QSKIP("no accessibility bridge on this platform");
    }
    // installUpdateHandler takes a plain function pointer, so the lambda can capture nothing and
    // the list has to be static. Being static it survives the test and is cleared first.
    static QList<QObject*> nameChanges;
    nameChanges.clear();
    const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::NameChanged) {
            nameChanges << event->object();
        }
    });
    Window w;
    w.ShowActive();
    // The bridge comes up once the session bus answers.
    const bool bridged = QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
    QObject* line = nullptr;
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { w.form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"))
                ->setText(QStringLiteral("60"));
            // Kept for its address, which is looked for among the recorded objects below; it is
            // not dereferenced after the dialog has closed.
            line = dialog->findChild<QLabel*>(QStringLiteral("statusLine"));
            dialog->Find();
            // The same refused input a second time. The text of the line does not change, yet a
            // second event is expected, which makes the count 2.
            dialog->Find();
            dialog->reject();
        }));
    // Put back before QSKIP, which returns from the test at once; the handler would otherwise stay
    // installed for the tests that follow.
    QAccessible::installUpdateHandler(previous);
    if (!bridged) {
        QSKIP("no accessibility bridge on this platform");
    }
    QCOMPARE(nameChanges.count(line), 2);
}

void ToolsTest::decode_data() {
    QTest::addColumn<bool>("fromChoice"); // the main window's choice, else typed in
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QStringList>("bytes");
    // The bytes come in the order SYNR, REFDV, POSTDIV. This row writes them in hexadecimal
    // because they are compared with the fields of the main window; the others use decimal, so
    // both notations are tried.
    QTest::newRow("the main window's choice, kept")
        << true << "K7RA"
        << "12.0000" << QStringList{"0xC3", "0x80", "0x00"};
    QTest::newRow("outside the limits, range bits differ") << false << "K7RA"
                                                           << "12" << QStringList{"63", "0", "0"};
    QTest::newRow("K7M below 1 MHz: the NVM note") << false << "K7M"
                                                   << "16" << QStringList{"0", "0", "31"};
}

void ToolsTest::decode() {
    QFETCH(bool, fromChoice);
    QFETCH(QString, family);
    QFETCH(QString, oscillator);
    QFETCH(QStringList, bytes);
    Window w;
    w.ShowActive();
    // Nothing is typed in this case: the dialog has to take over the choice and show it decoded as
    // it opens. The comparison first makes sure that the window's setting is the one k7pll will be
    // asked about.
    if (fromChoice) {
        w.Choose(oscillator, QStringLiteral("48.00000"));
        QCOMPARE((QStringList{w.Get<QLineEdit>("synrField")->text(),
                              w.Get<QLineEdit>("refdvField")->text(),
                              w.Get<QLineEdit>("postdivField")->text()}),
                 bytes);
    }
    QString shown;
    QVERIFY(k7test::RunInModal<k7::ui::DecodeDialog>(
        [&] { QTest::keyClick(&w.form, Qt::Key_D, Qt::ControlModifier); },
        [&](k7::ui::DecodeDialog* dialog) {
            if (!fromChoice) {
                auto* list = dialog->findChild<QComboBox*>(QStringLiteral("familyList"));
                // The family comes before the oscillator and the bytes, and one press of the
                // button decodes them all together.
                list->setCurrentIndex(list->findText(family));
                dialog->findChild<QLineEdit*>(QStringLiteral("oscillatorField"))
                    ->setText(oscillator);
                const char* names[] = {"synrField", "refdvField", "postdivField"};
                for (int i = 0; i < 3; ++i) {
                    dialog->findChild<QLineEdit*>(QLatin1String(names[i]))->setText(bytes[i]);
                }
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("decodeButton")),
                                  Qt::LeftButton);
            }
            // As the tool lays the same lines out.
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("decodedList"));
            for (int r = 0; r < table->rowCount(); ++r) {
                const QString label = Cell(table, r, 0);
                // Rebuilds the tool's line: the label filled up with spaces to 12 characters, then
                // the value. "family" has 6 letters and gets 6 spaces.
                shown += label + QString(12 - label.size(), QLatin1Char(' ')) + Cell(table, r, 1) +
                         QLatin1Char('\n');
            }
            // A notice follows after an empty line, again as the tool prints it. Without a notice
            // neither line is added.
            if (!dialog->Notice().isEmpty()) {
                shown += QLatin1Char('\n') + dialog->Notice() + QLatin1Char('\n');
            }
            dialog->reject();
        }));
    const QString expected =
        K7pll({QStringLiteral("decode"), QStringLiteral("--family"), family,
               QStringLiteral("--osc"), oscillator, QStringLiteral("--synr"), bytes[0],
               QStringLiteral("--refdv"), bytes[1], QStringLiteral("--postdiv"), bytes[2]});
    // Stops a missing or failed answer from k7pll before the comparison. The tool is called
    // without --format here, so this is its ordinary text output.
    QVERIFY(expected.startsWith(QLatin1String("family")));
    QCOMPARE(shown, expected);
}

// The core's refusal in the status line, the field it names given the
// focus, and no lines left from the last decode.
void ToolsTest::decodeRefusesAByte() {
    Window w;
    w.ShowActive();
    // With a choice made, the dialog opens with decoded lines in it. Only then does a row count of
    // 0 show that the refusal removed them.
    w.Choose(QStringLiteral("12.0000"), QStringLiteral("48.00000"));
    QString status;
    QString focus;
    int rows = -1;
    QVERIFY(k7test::RunInModal<k7::ui::DecodeDialog>(
        [&] { QTest::keyClick(&w.form, Qt::Key_D, Qt::ControlModifier); },
        [&](k7::ui::DecodeDialog* dialog) {
            // 0x1FF is 511, more than the 255 a byte can hold. The other two fields keep their
            // valid contents, so the message can only be about REFDV.
            dialog->findChild<QLineEdit*>(QStringLiteral("refdvField"))
                ->setText(QStringLiteral("0x1FF"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("decodeButton")),
                              Qt::LeftButton);
            status = dialog->findChild<QLabel*>(QStringLiteral("statusLine"))->text();
            // Read while the dialog is open, since closing it moves the focus elsewhere.
            focus = k7test::FocusName();
            rows = dialog->findChild<QTableWidget*>(QStringLiteral("decodedList"))->rowCount();
            dialog->reject();
        }));
    QCOMPARE(status, QStringLiteral("REFDV '0x1FF' is above 255; it takes a byte, 0 to 255, in "
                                    "decimal (010 is 10) or 0x hexadecimal."));
    QCOMPARE(focus, QStringLiteral("refdvField"));
    QCOMPARE(rows, 0);
}

void ToolsTest::tabLeavesTheLists() {
    Window w;
    k7::ui::AlternativesWindow* window = w.ActiveAlternatives();
    QVERIFY(window != nullptr);
    auto* table = window->findChild<QTableWidget*>();
    // Down from row 0 needs somewhere to go.
    QVERIFY(table->rowCount() > 2);
    // Every column has a name, the marks' one too.
    for (int c = 0; c < table->columnCount(); ++c) {
        QVERIFY2(!table->horizontalHeaderItem(c)->text().isEmpty(), qPrintable(QString::number(c)));
    }
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Down); // arrows move within
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(QApplication::focusWidget(), table);
    // A table can use Tab to walk through its cells, which would hold a keyboard user in the list
    // for as many presses as there are cells. Here one Tab must leave it, and one Shift+Tab too,
    // with the current row staying where the arrows put it.
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != table);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != table);
    QCOMPARE(table->currentRow(), 1);
    window->close();

    QString afterTable;
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { w.form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"))
                ->setText(QStringLiteral("24"));
            dialog->Find(); // the list has the focus then
            auto* found = dialog->findChild<QTableWidget*>(QStringLiteral("resultList"));
            QTest::keyClick(found, Qt::Key_Tab);
            afterTable = k7test::FocusName();
            dialog->reject();
        }));
    // The focus has to arrive at a certain control, not merely leave the table.
    QCOMPARE(afterTable, QStringLiteral("findButton"));
}

// The table for the chosen bus clock, as k7pll baud writes it, in the
// window's decimal separator; a field the core refuses empties it.
void ToolsTest::baudRates() {
    // German has to be set before the window is made. The rates are still separated by commas and
    // have no decimals, so the same list serves for the dialog and the tool.
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    Window w;
    w.ShowActive();
    w.Choose(QStringLiteral("4,0000"), QStringLiteral("24,00000"));
    QString shown;
    QString refusal;
    QVERIFY(k7test::RunInModal<k7::ui::BaudDialog>(
        [&] { QTest::keyClick(&w.form, Qt::Key_B, Qt::ControlModifier); },
        [&](k7::ui::BaudDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("ratesField"))
                ->setText(QStringLiteral("9600,31250,115200"));
            dialog->findChild<QLineEdit*>(QStringLiteral("divisorMaxField"))
                ->setText(QStringLiteral("100"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("computeButton")),
                              Qt::LeftButton);
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("baudList"));
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columnCount(); ++c) {
                    cells << Cell(table, r, c);
                }
                shown += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            }
            // 0 is below the smallest value allowed. The successful table from before is still
            // shown at this point, so the empty one afterwards must be the refusal's doing.
            dialog->findChild<QLineEdit*>(QStringLiteral("oversamplingField"))
                ->setText(QStringLiteral("0"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("computeButton")),
                              Qt::LeftButton);
            QVERIFY(dialog->Screen().Rows.empty());
            QCOMPARE(table->rowCount(), 0);
            refusal = dialog->findChild<QLabel*>(QStringLiteral("statusLine"))->text();
            dialog->reject();
        }));
    QString expected =
        K7pll({QStringLiteral("baud"), QStringLiteral("--family"), QStringLiteral("K7RA"),
               QStringLiteral("--osc"), QStringLiteral("4"), QStringLiteral("--bus"),
               QStringLiteral("24"), QStringLiteral("--rates"), QStringLiteral("9600,31250,115200"),
               QStringLiteral("--divisor-max"), QStringLiteral("100"), QStringLiteral("--format"),
               QStringLiteral("tsv")});
    // Cuts everything up to and including the first line break. The remaining points are then
    // turned into commas, since k7pll writes points while the dialog follows the locale.
    expected = expected.mid(expected.indexOf(QLatin1Char('\n')) + 1); // no header
    QCOMPARE(shown, expected.replace(QLatin1Char('.'), QLatin1Char(',')));
    QCOMPARE(refusal,
             QStringLiteral("Oversampling '0' is not a whole number from 1 to 4294967295."));
}

void ToolsTest::toolWindowsTakeTheShortcuts() {
    Window w;
    k7::ui::AlternativesWindow* window = w.ActiveAlternatives();
    QVERIFY(window != nullptr);
    auto* table = window->findChild<QTableWidget*>();
    table->setFocus();
    // One ring, in the window the keys go to.
    auto ring = [](QWidget* in) { return in->findChild<k7::ui::FocusRing*>()->Target(); };
    QCOMPARE(ring(window), table);
    QCOMPARE(ring(&w.form), nullptr);

    QGuiApplication::clipboard()->clear();
    // Pressed in the tool window but meant for the main window: its setting must land on the
    // clipboard, which was emptied first so that nothing older can answer.
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QLatin1String("/*")));
    QString busField;
    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            busField = dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"))->text();
            dialog->reject();
        }));
    // Ctrl+F from the list opens the same dialog, already filled with the bus clock chosen in the
    // main window. Without a choice the field starts empty.
    QCOMPARE(busField, QStringLiteral("48.00000")); // the main window's choice

    QApplication::setActiveWindow(&w.form);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QCOMPARE(ring(window), nullptr);
    QVERIFY(ring(&w.form) != nullptr);
    window->close();
}

void ToolsTest::expertLimits() {
    Window w;
    w.ShowActive();
    // Only an oscillator is chosen; the limits tool has a list of bus clocks of its own.
    w.form.SelectOscillator(w.Oscillators()->findText(QStringLiteral("12.0000")));
    QTest::keyClick(&w.form, Qt::Key_E, Qt::ControlModifier);
    k7::ui::LimitsWindow* tool = w.form.Limits();
    QVERIFY(tool != nullptr && tool->isVisible());
    // The two maxima are raised so that 66 MHz comes into the list. Its VCO runs at 132 MHz, above
    // the family's 120 but below the 140 typed, and 66 is below the 70.
    QTest::keyClicks(tool->MaxField(k7::LimitKind::Vco), QStringLiteral("140"));
    QTest::keyClicks(tool->MaxField(k7::LimitKind::Bus), QStringLiteral("70"));

    QListWidget* list = tool->List();
    const auto found = list->findItems(QStringLiteral("66.00000"), Qt::MatchStartsWith);
    QCOMPARE(found.size(), 1);
    QListWidgetItem* item = found.front();
    // The clock, two spaces, then the names of what it breaks. This whole text is compared twice,
    // as shown and as a screen reader gets it, so that the warning does not rest on looks alone.
    const QString marked = QStringLiteral("66.00000  breaks vco,bus,vco-field");
    QCOMPARE(item->text(), marked);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(list);
    QVERIFY(shown != nullptr && shown->tableInterface() != nullptr);
    QCOMPARE(shown->tableInterface()->cellAt(list->row(item), 0)->text(QAccessible::Name), marked);

    // Scrolled into view first: the rectangle of an item outside the visible part lies outside the
    // viewport, and the click would miss it. Item rectangles are in the viewport's coordinates, so
    // the click goes there and not to the list itself.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QStringList setting;
    for (const char* name :
         {"synrField", "refdvField", "postdivField", "vcoField", "refclkField"}) {
        setting << tool->findChild<QLineEdit*>(QLatin1String(name))->text();
    }
    // The tool's own fields, not the main window's. The figures fit together: 132.00 is twice the
    // 66 MHz clicked, and 6.00 is half of the 12 MHz oscillator.
    QCOMPARE(setting,
             (QStringList{QStringLiteral("0x0A"), QStringLiteral("0x41"), QStringLiteral("0x00"),
                          QStringLiteral("132.00"), QStringLiteral("6.00")}));

    // MIN above the family's MAX: the core's message beside the fields, no list.
    QTest::keyClick(tool->MaxField(k7::LimitKind::Vco), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(tool->MaxField(k7::LimitKind::Vco), Qt::Key_Backspace);
    QTest::keyClicks(tool->MinField(k7::LimitKind::Vco), QStringLiteral("130"));
    // The same entries given to the core directly: what is not set here corresponds to a field
    // left empty. CheckLimits must refuse them, and the status line shows its message with a full
    // stop added.
    k7::ExpertLimits bad;
    bad.Vco.Min = 130.0f;
    bad.Bus.Max = 70.0f;
    const auto check = k7::CheckLimits(k7::kK7RA, bad, k7::kLimitSubjects);
    QVERIFY(check.Bad);
    QCOMPARE(tool->findChild<QLabel*>(QStringLiteral("statusLine"))->text(),
             QString::fromStdString(check.Error + "."));
    // The clocks listed under the earlier limits must be gone, as they were not worked out for the
    // present entries.
    QCOMPARE(list->count(), 0);
}

// A class with Q_OBJECT in a .cpp needs the .moc include at the end of the same file, after the
// class; without it the program does not link.
K7_UI_TEST_MAIN(ToolsTest)
#include "tst_tools.moc"
