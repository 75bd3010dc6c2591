// SPDX-License-Identifier: MIT
// Where the tool windows open: the placement rule on its own, and the real
// windows on a 1600 x 1000 screen at the scale CTest runs this under.

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/alternatives_window.h"
#include "k7/ui/baud_dialog.h"
#include "k7/ui/budget_dialog.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/can_window.h"
#include "k7/ui/decode_dialog.h"
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/limits_window.h"
#include "k7/ui/main_window.h"
#include "k7/ui/placement.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <vector>

using Rects = std::vector<QRect>;

namespace {

// Writes the size first, then the position: QRect(450, 100, 900, 360) becomes "900x360+450+100".
// The QRect constructor takes them the other way round, which matters when a failure text is held
// against a table row.
QString Text(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether a frame of `size` fits anywhere in `area` at the placement's gap
// from every window of `kept`: every position, two pixels apart.
bool RoomClearOf(const QRect& area, const Rects& kept, const QSize& size) {
    // With nothing in `kept` the first position is accepted, and a size larger than the area never
    // enters the loops, so the answer is false. The step of two can miss a gap that fits at an odd
    // offset only. The caller then reads "no room" and forgives an overlap, so the coarse step can
    // hide a failure but not raise a wrong one.
    const int gap = k7::ui::kToolWindowGap;
    for (int y = area.y(); y + size.height() <= area.y() + area.height(); y += 2) {
        for (int x = area.x(); x + size.width() <= area.x() + area.width(); x += 2) {
            const QRect frame(QPoint(x, y), size);
            if (std::none_of(kept.begin(), kept.end(), [&](const QRect& r) {
                    // Growing the kept window by the gap on all four sides makes a frame exactly
                    // `gap` pixels away pass and one pixel nearer fail.
                    return frame.intersects(r.adjusted(-gap, -gap, gap, gap));
                })) {
                return true;
            }
        }
    }
    return false;
}

// Whether a control lies whole within its window and, for a text that
// wraps, is tall enough for its lines.
bool ShownWhole(const QWidget& control) {
    // The position is taken relative to the top-level window, so a control nested in other widgets
    // is compared with the same rectangle as one placed directly in it.
    const QRect inWindow(control.mapTo(control.window(), QPoint(0, 0)), control.size());
    if (!control.isVisible() || !control.window()->rect().contains(inWindow)) {
        return false;
    }
    // Only labels get the text test below; for other widgets, such as buttons, lying inside the
    // window is enough.
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (label == nullptr) {
        return true;
    }
    // A wrapping label can always be made narrower at the price of more lines, so its height at
    // the present width decides. One that doesn't wrap is cut at the side, so its width decides.
    return label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                             : label->sizeHint().width() <= label->width();
}

// Whether a field shows the whole of its text: with the cursor at the end,
// the text has not been scrolled to the left. The scroll is set when the
// field paints.
bool ShowsWholeText(QLineEdit& field) {
    // Uses repaint() and not update(), because the paint has to have happened before the cursor
    // rectangle is read. The field is left with its cursor at the last position asked for.
    const auto cursorX = [&field](int position) {
        field.setCursorPosition(position);
        field.repaint();
        return field.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    // Measured before the cursor goes to the end, so that margins in front of the text cancel out.
    // A 300 pixel text in a field with room for 200 scrolls, the two cursor positions end up about
    // 200 apart, and the comparison with 300 fails.
    const int start = cursorX(0);
    return cursorX(static_cast<int>(field.text().size())) - start >=
           field.fontMetrics().horizontalAdvance(field.text());
}

// The columns whose headers are cut short.
QStringList CutHeaders(const QTableWidget& table) {
    // A section narrower than its own size hint can't show its header text in full. The texts are
    // returned, not just a count, so the failure can name the columns.
    QStringList cut;
    const QHeaderView* header = table.horizontalHeader();
    for (int c = 0; c < table.columnCount(); ++c) {
        if (header->sectionSize(c) < header->sectionSizeHint(c)) {
            cut << table.horizontalHeaderItem(c)->text();
        }
    }
    return cut;
}

} // namespace

// Tests placement at two levels: the first test feeds rectangles to the rule and compares exact
// results, the second opens the real windows and checks only what must hold on whatever screen it
// gets.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no two
    // rows share a ScratchDir.
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    void cleanup() { dir_.reset(); }

    void toolWindowFrame_data();
    void toolWindowFrame();
    void toolWindowsOnTheScreen();

private:
    std::unique_ptr<k7test::ScratchDir> dir_;
};

// Each row is one run of toolWindowFrame(), which fetches the columns by name. The expected
// numbers rest on a gap of 8: the owner ends at 100 + 342 = 442, so a window to its right starts
// at 450. If kToolWindowGap changes, the rows have to change with it.
void PlacementTest::toolWindowFrame_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<Rects>("open");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("needed");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("placed");
    // The main window as the calculator opens it, at 100, 100; the screen
    // is 1600 x 1000 pixels at scales 1, 1.5 and 2.
    const QRect main(100, 100, 342, 371);
    // Shared by the rows up to "no room". A side counts as room only if it holds at least the
    // minimum; the wanted size is then cut to what is there.
    const QSize minimum(400, 300);
    const QSize wanted(900, 360);
    QTest::newRow("room to the right") << QRect(0, 0, 1600, 1000) << main << Rects{} << minimum
                                       << QSize() << wanted << QRect(450, 100, 900, 360);
    // 1066 - 450 leaves 616 pixels, less than the 900 wanted but more than the minimum of 400.
    QTest::newRow("less room than wanted: as wide as the room")
        << QRect(0, 0, 1066, 666) << main << Rects{} << minimum << QSize() << wanted
        << QRect(450, 100, 616, 360);
    // Right of the owner there are 1600 - 950 = 650 pixels, left of it 600 - 8 = 592. Neither
    // holds 900, so the wider side wins.
    QTest::newRow("room on both sides: the larger")
        << QRect(0, 0, 1600, 1000) << QRect(600, 100, 342, 371) << Rects{} << minimum << QSize()
        << wanted << QRect(950, 100, 650, 360);
    // On the right only 1066 - 950 = 116 pixels remain, below the minimum width, so the 592 on the
    // left are used.
    QTest::newRow("room on the left only")
        << QRect(0, 0, 1066, 666) << QRect(600, 100, 342, 371) << Rects{} << minimum << QSize()
        << wanted << QRect(0, 100, 592, 360);
    // The sides leave 42 pixels each and the top 92, all below the minimum. Below, the window
    // starts at 100 + 300 + 8 = 408 and takes the full width of 800, which forces x to 0.
    QTest::newRow("room below only")
        << QRect(0, 0, 800, 1000) << QRect(50, 100, 700, 300) << Rects{} << minimum << QSize()
        << wanted << QRect(0, 408, 800, 360);
    // The window ends a gap above the owner, at 600 - 8 = 592, so it starts at 592 - 360 = 232.
    QTest::newRow("room above only")
        << QRect(0, 0, 800, 1000) << QRect(50, 600, 700, 300) << Rects{} << minimum << QSize()
        << wanted << QRect(0, 232, 800, 360);
    // Level with the owner it would run from 800 to 1160; the lowest top that fits is 1000 - 360 =
    // 640.
    QTest::newRow("owner low on the screen: moved up into it")
        << QRect(0, 0, 1600, 1000) << QRect(100, 800, 342, 371) << Rects{} << minimum << QSize()
        << wanted << QRect(450, 640, 900, 360);
    // On the left the window ends at 1200 - 8 = 1192 and so starts at 292. Its top is 30 and not
    // the owner's 0, because the area begins there.
    QTest::newRow("a panel on the left: the area starts after it")
        << QRect(60, 30, 1540, 970) << QRect(1200, 0, 342, 371) << Rects{} << minimum << QSize()
        << wanted << QRect(292, 30, 900, 360);
    // The right side has 350 pixels, less than the minimum of 400. Pushed to the right edge and
    // the top, the window covers 42 x 260 pixels of the owner; at the bottom edge it would cover
    // 331 rows instead of 260.
    QTest::newRow("no room: minimum width, least of the owner covered")
        << QRect(0, 0, 800, 500) << main << Rects{} << minimum << QSize() << wanted
        << QRect(400, 0, 400, 360);
    QTest::newRow("minimum larger than the area: the area")
        << QRect(0, 0, 800, 500) << main << Rects{} << QSize(900, 600) << QSize() << QSize(900, 600)
        << QRect(0, 0, 800, 500);
    QTest::newRow("small fixed window")
        << QRect(0, 0, 800, 500) << main << Rects{} << QSize(187, 83) << QSize() << QSize(187, 83)
        << QRect(450, 100, 187, 83);
    // A second tool keeps clear of the first as of the owner.
    QTest::newRow("a tool open on the right: below it, still right of the owner")
        << QRect(0, 0, 1600, 1000) << main << Rects{QRect(450, 100, 1150, 390)} << QSize(646, 392)
        << QSize() << QSize(664, 524) << QRect(450, 498, 664, 502);
    // The open tool is avoided entirely, and of the owner 200 x 100 pixels are covered. At the
    // bottom edge the same window would cover 171 of its rows.
    QTest::newRow("no room clear of both: least of the two covered")
        << QRect(0, 0, 800, 500) << main << Rects{QRect(450, 0, 350, 500)} << QSize(300, 200)
        << QSize() << QSize(300, 200) << QRect(0, 0, 300, 200);
    // A list whose columns need more than the minimum.
    const QSize columns(400, 260);
    // Beside the owner there are 1600 - 450 = 1150 pixels, enough for the 1100 needed.
    QTest::newRow("columns fit beside")
        << QRect(0, 0, 1600, 1000) << main << Rects{} << columns << QSize(1100, 260)
        << QSize(1100, 360) << QRect(450, 100, 1100, 360);
    // The 1200 needed exceed the 1150 beside, although the minimum of 400 would fit there: the
    // needed width is what rules the side out. Below starts at 471 + 8 = 479.
    QTest::newRow("columns too wide beside: below")
        << QRect(0, 0, 1600, 1000) << main << Rects{} << columns << QSize(1200, 260)
        << QSize(1200, 360) << QRect(100, 479, 1200, 360);
    // Below the owner 666 - 479 = 187 pixels remain, less than the minimum height of 260. At the
    // bottom edge, 666 - 260 = 406, the window covers 65 rows of the owner; at the top it would
    // cover 160.
    QTest::newRow("columns wider than the room left: as wide as the area, least covered")
        << QRect(0, 0, 1066, 666) << main << Rects{} << columns << QSize(1142, 260)
        << QSize(1142, 360) << QRect(0, 406, 1066, 260);
}

void PlacementTest::toolWindowFrame() {
    QFETCH(QRect, area);
    QFETCH(QRect, owner);
    QFETCH(Rects, open);
    QFETCH(QSize, minimum);
    QFETCH(QSize, needed);
    QFETCH(QSize, wanted);
    QFETCH(QRect, placed);
    const QRect got = k7::ui::ToolWindowFrame(area, owner, open, {minimum, needed, wanted});
    // Compared as text so that a mismatch prints both frames in the same readable form.
    QCOMPARE(Text(got), Text(placed));
    // Also guards the table itself: a row that expected a frame outside its area would fail here.
    QVERIFY(area.contains(got));
}

// QVERIFY stops the test where later steps depend on the result, such as a window being shown.
// Placement faults are collected in `failures` instead, so one run reports them for all windows.
// The lambdas need this too, since a QVERIFY inside one returns from the lambda only.
void PlacementTest::toolWindowsOnTheScreen() {
    k7test::RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    k7::ui::MainWindow& form = windows.main;
    form.move(100, 100);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Both rectangles are read after the window is up: the available geometry leaves out panels,
    // and the frame geometry includes the title bar and borders once the window system has added
    // them.
    const QRect area = form.screen()->availableGeometry();
    const QRect main = form.frameGeometry();
    qInfo("scale %s: screen %s, available %s, main window %s",
          qgetenv("QT_SCALE_FACTOR").constData(), qPrintable(Text(form.screen()->geometry())),
          qPrintable(Text(area)), qPrintable(Text(main)));

    QStringList failures;
    // On the screen, and clear of the main window and of `open` wherever
    // the screen has room for it at the size it took.
    auto check = [&](const QString& name, QWidget* tool, const Rects& open = {}) {
        const QRect frame = tool->frameGeometry();
        Rects kept{main};
        kept.insert(kept.end(), open.begin(), open.end());
        // Room is judged for the size the window took, not the size it wanted. A window that
        // covers another is thus excused only when that very frame fits nowhere clear.
        const bool room = RoomClearOf(area, kept, frame.size());
        qInfo("  %s: %s%s", qPrintable(name), qPrintable(Text(frame)),
              room ? ", room clear of the others" : ", no room clear of the others");
        if (!area.contains(frame)) {
            failures << name + QStringLiteral(" leaves the screen");
        }
        for (const QRect& other : kept) {
            // Plain overlap is tested here, without the gap, so a window that stands closer than
            // the gap but covers nothing passes.
            if (room && frame.intersects(other)) {
                failures << name + QStringLiteral(" covers %1").arg(Text(other));
            }
        }
    };
    // After a message in its status line, which may wrap and grow the
    // window: still on the screen, the message whole, the button shown.
    auto checkMessage = [&](const QString& name, QWidget* tool, const char* button) {
        // Setting the message only marks the layout as outdated. Without these two calls the size
        // from before the message would be measured.
        tool->layout()->activate();
        QCoreApplication::processEvents();
        // Called without `open`, so after growing for a message the window may reach over another
        // tool, but not over the main window while there is room.
        check(name, tool);
        const auto* line = tool->findChild<QLabel*>(QStringLiteral("statusLine"));
        if (line->text().isEmpty()) {
            failures << name + QStringLiteral(" shows no message");
        }
        if (!ShownWhole(*line)) {
            failures << name + QStringLiteral(" cuts its message");
        }
        // Looked up by object name, as a QWidget, so a wrong name in a caller gives a null pointer
        // here and not a test failure.
        if (!ShownWhole(*tool->findChild<QWidget*>(QLatin1String(button)))) {
            failures << name + QStringLiteral(" cuts its button");
        }
    };

    // A list's columns show whole unless the screen is narrower than they
    // are.
    auto checkColumns = [&](const QString& name, QWidget* tool, const QString& list) {
        tool->layout()->activate();
        QCoreApplication::processEvents();
        // A visible horizontal scroll bar means the columns need more than the list has. That is
        // accepted only when the window is already as wide as the area.
        if (tool->findChild<QTableWidget*>(list)->horizontalScrollBar()->isVisible() &&
            tool->frameGeometry().width() < area.width()) {
            failures << name + QStringLiteral(" cuts its columns with room to spare");
        }
    };

    auto* oscillators = form.findChild<QComboBox*>(QStringLiteral("oscillatorList"));
    auto* bus = form.findChild<QComboBox*>(QStringLiteral("busList"));
    form.SelectOscillator(oscillators->findText(QStringLiteral("12.0000")));
    form.SelectBus(bus->findText(QStringLiteral("24.00000")));
    form.CanAction()->trigger();
    k7::ui::CanWindow* can = form.Can();
    QVERIFY(QTest::qWaitForWindowExposed(can));
    check(QStringLiteral("can"), can);
    checkColumns(QStringLiteral("can"), can, QStringLiteral("canList"));
    // Closed before the next window opens, because the checks that follow count only the main
    // window and the alternatives as open.
    can->close();

    form.SelectBus(bus->findText(QStringLiteral("48.00000")));
    form.AlternativesAction()->trigger();
    k7::ui::AlternativesWindow* alternatives = form.Alternatives();
    QVERIFY(QTest::qWaitForWindowExposed(alternatives));
    check(QStringLiteral("alternatives"), alternatives);
    // A null QString sets no name filter, so findChild takes a table of any name.
    checkColumns(QStringLiteral("alternatives"), alternatives, QString());
    // Taken once the window is exposed. It stays open until after the limits checks, so the
    // dialogs in between are all placed with it on the screen.
    const Rects withAlternatives{alternatives->frameGeometry()};

    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            check(QStringLiteral("find beside alternatives"), dialog, withAlternatives);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"));
            field->setText(QStringLiteral("24,5"));
            dialog->findChild<QPushButton*>(QStringLiteral("findButton"))->click();
            checkMessage(QStringLiteral("find with 24,5"), dialog, "selectButton");
            // The handler has to end the dialog itself: a modal dialog keeps its caller waiting
            // until it is closed.
            dialog->reject();
        }));
    // Its columns are those of the needs asked for: known once solved.
    QVERIFY(k7test::RunInModal<k7::ui::BudgetDialog>(
        [&] { form.BudgetAction()->trigger(); },
        [&](k7::ui::BudgetDialog* dialog) {
            check(QStringLiteral("budget beside alternatives"), dialog, withAlternatives);
            dialog->findChild<QLineEdit*>(QStringLiteral("busWindowField"))
                ->setText(QStringLiteral("20:25"));
            dialog->findChild<QLineEdit*>(QStringLiteral("uartField"))
                ->setText(QStringLiteral("115200:0.5 9600:0.5"));
            dialog->findChild<QLineEdit*>(QStringLiteral("canField"))
                ->setText(QStringLiteral("500000:0.5:75-90"));
            dialog->findChild<QPushButton*>(QStringLiteral("solveButton"))->click();
            // Checked a second time because filling the result list can change the frame that
            // passed when the dialog opened.
            check(QStringLiteral("budget solved"), dialog, withAlternatives);
            checkColumns(QStringLiteral("budget solved"), dialog, QStringLiteral("resultList"));
            dialog->reject();
        }));
    QVERIFY(k7test::RunInModal<k7::ui::DecodeDialog>(
        [&] { form.DecodeAction()->trigger(); },
        [&](k7::ui::DecodeDialog* dialog) {
            check(QStringLiteral("decode beside alternatives"), dialog, withAlternatives);
            dialog->findChild<QLineEdit*>(QStringLiteral("synrField"))
                ->setText(QStringLiteral("zz"));
            dialog->findChild<QPushButton*>(QStringLiteral("decodeButton"))->click();
            checkMessage(QStringLiteral("decode with zz"), dialog, "decodeButton");
            dialog->reject();
        }));
    QVERIFY(k7test::RunInModal<k7::ui::BaudDialog>(
        [&] { form.BaudAction()->trigger(); },
        [&](k7::ui::BaudDialog* dialog) {
            check(QStringLiteral("baud beside alternatives"), dialog, withAlternatives);
            auto* rates = dialog->findChild<QLineEdit*>(QStringLiteral("ratesField"));
            // Run on the text the dialog opens with, before any field is edited.
            if (!ShowsWholeText(*rates)) {
                failures << QStringLiteral("baud cuts the rates");
            }
            const QStringList cut =
                CutHeaders(*dialog->findChild<QTableWidget*>(QStringLiteral("baudList")));
            if (!cut.isEmpty()) {
                failures << QStringLiteral("baud cuts %1").arg(cut.join(", "));
            }
            // An input meant to bring up a status message; checkMessage() fails if the line stays
            // empty.
            dialog->findChild<QLineEdit*>(QStringLiteral("oversamplingField"))
                ->setText(QStringLiteral("0"));
            dialog->findChild<QPushButton*>(QStringLiteral("computeButton"))->click();
            checkMessage(QStringLiteral("baud with oversampling 0"), dialog, "computeButton");
            dialog->reject();
        }));

    // The Limits line shows once a range is typed, and the window grows for
    // it while it is open; a range out of order is refused in its status
    // line.
    form.LimitsAction()->trigger();
    k7::ui::LimitsWindow* limits = form.Limits();
    QVERIFY(QTest::qWaitForWindowExposed(limits));
    check(QStringLiteral("limits beside alternatives"), limits, withAlternatives);
    // Sent as key presses, not with setText(), so the field goes through the same edits as when a
    // user types.
    QTest::keyClicks(limits->MaxField(k7::LimitKind::Vco), QStringLiteral("140"));
    QTest::keyClicks(limits->MaxField(k7::LimitKind::Bus), QStringLiteral("70"));
    QVERIFY(limits->findChild<QLabel*>(QStringLiteral("limitsLine"))->isVisible());
    // The layout grows the window now, as the event loop would next.
    limits->layout()->activate();
    QCoreApplication::processEvents();
    // `open` is left out as in checkMessage(): the window has grown where it stood, so only the
    // main window and the screen edges count.
    check(QStringLiteral("limits with a Limits line"), limits);
    QTest::keyClicks(limits->MinField(k7::LimitKind::Vco), QStringLiteral("zz"));
    checkMessage(QStringLiteral("limits with zz"), limits, "copyButton");
    limits->close();
    // With both tools closed, the add dialog is checked against the main window alone.
    alternatives->close();

    // This dialog is a member of `windows` and exists already, so RunWhileModal gets its address,
    // while RunInModal is given only a type.
    k7::ui::AddOscillatorDialog& add = windows.dialog;
    QVERIFY(k7test::RunWhileModal(
        &add, [&] { add.Open(); },
        [&] {
            check(QStringLiteral("add"), &add);
            add.reject();
        }));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// in this same file, after the class.
K7_UI_TEST_MAIN(PlacementTest)
#include "tst_placement.moc"
