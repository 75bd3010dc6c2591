// SPDX-License-Identifier: MIT
// The CAN bit-timing window: what k7pll can prints for the main window's
// choice, the first row marked, following each new choice.

#include "k7/ui/calculator_windows.h"
#include "k7/ui/can_window.h"
#include "k7/ui/main_window.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The rows k7pll can prints as tsv, each without its exact fractions.
QList<QStringList> K7pllRows(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(K7PLL_PROGRAM),
                  QStringList{QStringLiteral("can")} + arguments +
                      QStringList{QStringLiteral("--format"), QStringLiteral("tsv")});
    QList<QStringList> rows;
    // A program that does not start, runs past a minute or crashes gives an empty list. The test
    // below also asks for more than one row in the table, so an empty list cannot match an empty
    // table unnoticed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return rows;
    }
    const auto lines = QString::fromLatin1(process.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        rows << lines[i].split(QLatin1Char('\t')).mid(0, 11);
    }
    return rows;
}

// The list's rows without the mark column.
QList<QStringList> Rows(QTableWidget* table) {
    QList<QStringList> rows;
    // item() gives null for a cell that was never set, so this counts on the window filling its
    // cells, blank ones included.
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c < table->columnCount(); ++c) {
            row << table->item(r, c)->text();
        }
        rows << row;
    }
    return rows;
}

} // namespace

class CanWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after a test slot, so each test has a scratch
    // directory of its own.
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    void cleanup() { dir_.reset(); }
    void showsWhatTheToolPrintsAndFollows();
    void refusesAFieldByName();

private:
    std::unique_ptr<k7test::ScratchDir> dir_;
};

namespace {

// The presenter is declared first because the windows are built on a reference to it: it exists
// before them and outlives them. `form` is only a second name for the main window inside
// `windows`.
struct Window {
    k7test::RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    k7::ui::MainWindow& form = windows.main;

    QComboBox* List(const char* name) {
        return form.findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // The oscillator goes first: choosing one drops the bus clock chosen before, as the end of the
    // first test shows. findText() wants the whole text as listed, "12.0000" and not "12", and
    // gives -1 when it is absent.
    void Choose(const QString& oscillator, const QString& bus) {
        form.SelectOscillator(List("oscillatorList")->findText(oscillator));
        form.SelectBus(List("busList")->findText(bus));
    }
    // The window opened from the bus list's menu on 12 MHz and `bus`.
    k7::ui::CanWindow* Open(const QString& bus) {
        form.show();
        Choose(QStringLiteral("12.0000"), bus);
        QAction* action = form.CanAction();
        // Null reports a missing or disabled menu entry to the caller, whose QVERIFY then fails
        // the test. The macro returns without a value, so it cannot be used in this function.
        if (!form.BusMenu()->actions().contains(action) || !action->isEnabled()) {
            return nullptr;
        }
        action->trigger();
        return form.Can();
    }
};

} // namespace

void CanWindowTest::showsWhatTheToolPrintsAndFollows() {
    Window w;
    QVERIFY(!w.form.CanAction()->isEnabled()); // nothing chosen yet
    k7::ui::CanWindow* window = w.Open(QStringLiteral("24.00000"));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("CAN bit timing at 24.00000 MHz"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("canList"));
    // The same choice in the tool's terms: 12 for "12.0000" and, below, 24 for "24.00000". No bit
    // rate is typed in this test, so the match also requires the window to open at 500000.
    const QStringList oscillator{QStringLiteral("--family"), QStringLiteral("K7RA"),
                                 QStringLiteral("--osc"), QStringLiteral("12")};
    const QStringList rate{QStringLiteral("--bitrate"), QStringLiteral("500000")};
    QCOMPARE(
        Rows(table),
        K7pllRows(oscillator + QStringList{QStringLiteral("--bus"), QStringLiteral("24")} + rate));
    // The check on row 1 below needs a second row to read.
    QVERIFY(table->rowCount() > 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("recommended"));
    QVERIFY(table->item(0, 1)->font().bold());
    QCOMPARE(table->item(1, 0)->text(), QString());
    QVERIFY(!table->item(1, 1)->font().bold());

    // A new bus clock refills it at once.
    w.form.SelectBus(w.List("busList")->findText(QStringLiteral("16.00000")));
    QCOMPARE(window->windowTitle(), QStringLiteral("CAN bit timing at 16.00000 MHz"));
    QCOMPARE(
        Rows(table),
        K7pllRows(oscillator + QStringList{QStringLiteral("--bus"), QStringLiteral("16")} + rate));

    // The oscillator as the CAN clock, chosen right after its label and
    // before the clock it makes.
    auto* source = window->findChild<QComboBox*>(QStringLiteral("clockSource"));
    const auto* clockLabel = window->findChild<QLabel*>(QStringLiteral("clockLabel"));
    const auto* clockText = window->findChild<QLabel*>(QStringLiteral("clockText"));
    QCOMPARE(clockLabel->buddy(), source);
    QVERIFY(clockLabel->geometry().right() < source->geometry().left());
    QVERIFY(source->geometry().right() < clockText->geometry().left());
    // right() is the last pixel inside a widget, so a gap of one spacing measures spacing + 1.
    // With a spacing of 6, a label ending at 99 and a list starting at 106 give 7, under the limit
    // of 13.
    QVERIFY(source->geometry().left() - clockLabel->geometry().right() <
            2 * window->layout()->spacing() + 1);
    // setCurrentIndex() alone does not emit activated(), which Qt sends for a user's choice, so
    // the test sends it itself.
    source->setCurrentIndex(1);
    emit source->activated(1);
    QCOMPARE(clockText->text(), QStringLiteral("12.0000 MHz, the oscillator"));
    QCOMPARE(Rows(table),
             K7pllRows(oscillator +
                       QStringList{QStringLiteral("--bus"), QStringLiteral("16"),
                                   QStringLiteral("--can-clock"), QStringLiteral("osc")} +
                       rate));

    // A new oscillator has no bus clock yet: empty, with a note.
    w.form.SelectOscillator(w.List("oscillatorList")->findText(QStringLiteral("16.0000")));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusLine"))->text(),
             QStringLiteral("No bus clock chosen: choose one in the main window."));

    // It goes with the main window.
    w.form.close();
    QVERIFY(!window->isVisible());
}

void CanWindowTest::refusesAFieldByName() {
    Window w;
    k7::ui::CanWindow* window = w.Open(QStringLiteral("24.00000"));
    QVERIFY(window != nullptr);
    // focusWidget() is null while no window of the program is active, so the focus check at the
    // end needs this wait.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QLineEdit* bitrate = window->Field(k7::CanField::Bitrate);
    bitrate->setText(QStringLiteral("0"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("computeButton")),
                      Qt::LeftButton);
    // Opening on this bus clock had filled the list, so a refused field must also clear the old
    // rows.
    QCOMPARE(window->findChild<QTableWidget*>(QStringLiteral("canList"))->rowCount(), 0);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("statusLine"))->text(),
             QStringLiteral("Bit rate '0' is not a whole number from 1 to 4294967295."));
    // The click went to the button, so focus in the field shows that the refusal moved it there.
    QCOMPARE(QApplication::focusWidget(), bitrate);
}

K7_UI_TEST_MAIN(CanWindowTest)
#include "tst_can_window.moc"
