// SPDX-License-Identifier: MIT
// Where the tool windows open: the placement rule on its own, and the real
// windows on a 1600 x 1000 screen at the scale CTest runs this under.

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/alternatives_window.h"
#include "k7/ui/baud_dialog.h"
#include "k7/ui/calculator_windows.h"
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
#include <QScreen>
#include <QTableWidget>

namespace {

QString Text(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether a frame of `minimum` fits between `owner` and an edge of `area`.
bool FitsBeside(const QRect& area, const QRect& owner, const QSize& minimum) {
    const int gap = k7::ui::kToolWindowGap;
    const int right = area.x() + area.width() - (owner.x() + owner.width() + gap);
    const int left = owner.x() - gap - area.x();
    const int below = area.y() + area.height() - (owner.y() + owner.height() + gap);
    const int above = owner.y() - gap - area.y();
    return (std::max(right, left) >= minimum.width() && area.height() >= minimum.height()) ||
           (std::max(below, above) >= minimum.height() && area.width() >= minimum.width());
}

// Whether a field shows the whole of its text: with the cursor at the end,
// the text has not been scrolled to the left. The scroll is set when the
// field paints.
bool ShowsWholeText(QLineEdit& field) {
    const auto cursorX = [&field](int position) {
        field.setCursorPosition(position);
        field.repaint();
        return field.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int start = cursorX(0);
    return cursorX(static_cast<int>(field.text().size())) - start >=
           field.fontMetrics().horizontalAdvance(field.text());
}

// The columns whose headers are cut short.
QStringList CutHeaders(const QTableWidget& table) {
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

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    void cleanup() { dir_.reset(); }

    void toolWindowFrame_data();
    void toolWindowFrame();
    void toolWindowsOnTheScreen();

private:
    std::unique_ptr<k7test::ScratchDir> dir_;
};

void PlacementTest::toolWindowFrame_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("placed");
    // The main window as the calculator opens it, at 100, 100; the screen
    // is 1600 x 1000 pixels at scales 1, 1.5 and 2.
    const QRect main(100, 100, 342, 371);
    const QSize minimum(400, 300);
    const QSize wanted(900, 360);
    QTest::newRow("room to the right")
        << QRect(0, 0, 1600, 1000) << main << minimum << wanted << QRect(450, 100, 900, 360);
    QTest::newRow("less room than wanted: as wide as the room")
        << QRect(0, 0, 1066, 666) << main << minimum << wanted << QRect(450, 100, 616, 360);
    QTest::newRow("room on both sides: the larger")
        << QRect(0, 0, 1600, 1000) << QRect(600, 100, 342, 371) << minimum << wanted
        << QRect(950, 100, 650, 360);
    QTest::newRow("room on the left only") << QRect(0, 0, 1066, 666) << QRect(600, 100, 342, 371)
                                           << minimum << wanted << QRect(0, 100, 592, 360);
    QTest::newRow("room below only") << QRect(0, 0, 800, 1000) << QRect(50, 100, 700, 300)
                                     << minimum << wanted << QRect(0, 408, 800, 360);
    QTest::newRow("room above only") << QRect(0, 0, 800, 1000) << QRect(50, 600, 700, 300)
                                     << minimum << wanted << QRect(0, 232, 800, 360);
    QTest::newRow("owner low on the screen: moved up into it")
        << QRect(0, 0, 1600, 1000) << QRect(100, 800, 342, 371) << minimum << wanted
        << QRect(450, 640, 900, 360);
    QTest::newRow("a panel on the left: the area starts after it")
        << QRect(60, 30, 1540, 970) << QRect(1200, 0, 342, 371) << minimum << wanted
        << QRect(292, 30, 900, 360);
    QTest::newRow("no room: minimum width, least of the owner covered")
        << QRect(0, 0, 800, 500) << main << minimum << wanted << QRect(400, 0, 400, 360);
    QTest::newRow("minimum larger than the area: the area")
        << QRect(0, 0, 800, 500) << main << QSize(900, 600) << QSize(900, 600)
        << QRect(0, 0, 800, 500);
    QTest::newRow("small fixed window") << QRect(0, 0, 800, 500) << main << QSize(187, 83)
                                        << QSize(187, 83) << QRect(450, 100, 187, 83);
}

void PlacementTest::toolWindowFrame() {
    QFETCH(QRect, area);
    QFETCH(QRect, owner);
    QFETCH(QSize, minimum);
    QFETCH(QSize, wanted);
    QFETCH(QRect, placed);
    const QRect got = k7::ui::ToolWindowFrame(area, owner, minimum, wanted);
    QCOMPARE(Text(got), Text(placed));
    QVERIFY(area.contains(got));
}

void PlacementTest::toolWindowsOnTheScreen() {
    k7test::RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    k7::ui::MainWindow& form = windows.main;
    form.move(100, 100);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QRect area = form.screen()->availableGeometry();
    const QRect main = form.frameGeometry();
    qInfo("scale %s: screen %s, available %s, main window %s",
          qgetenv("QT_SCALE_FACTOR").constData(), qPrintable(Text(form.screen()->geometry())),
          qPrintable(Text(area)), qPrintable(Text(main)));

    QStringList failures;
    auto check = [&](const char* name, QWidget* tool) {
        const QRect frame = tool->frameGeometry();
        const QSize minimum = tool->minimumSizeHint().expandedTo(tool->minimumSize());
        const bool fits = FitsBeside(area, main, minimum);
        qInfo("  %s: %s, minimum %dx%d%s", name, qPrintable(Text(frame)), minimum.width(),
              minimum.height(), fits ? ", beside" : ", no room beside");
        if (!area.contains(frame)) {
            failures << QStringLiteral("%1 leaves the screen").arg(QLatin1String(name));
        }
        if (fits && frame.intersects(main)) {
            failures << QStringLiteral("%1 covers the main window").arg(QLatin1String(name));
        }
    };

    auto* oscillators = form.findChild<QComboBox*>(QStringLiteral("oscillatorList"));
    auto* bus = form.findChild<QComboBox*>(QStringLiteral("busList"));
    form.SelectOscillator(oscillators->findText(QStringLiteral("12.0000")));
    form.SelectBus(bus->findText(QStringLiteral("48.00000")));
    form.AlternativesAction()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(form.Alternatives()));
    check("alternatives", form.Alternatives());
    form.Alternatives()->close();

    QVERIFY(k7test::RunInModal<k7::ui::FindOscillatorDialog>(
        [&] { form.FindOscillatorAction()->trigger(); },
        [&](k7::ui::FindOscillatorDialog* dialog) {
            check("find", dialog);
            dialog->reject();
        }));
    QVERIFY(k7test::RunInModal<k7::ui::DecodeDialog>([&] { form.DecodeAction()->trigger(); },
                                                     [&](k7::ui::DecodeDialog* dialog) {
                                                         check("decode", dialog);
                                                         dialog->reject();
                                                     }));
    QVERIFY(k7test::RunInModal<k7::ui::BaudDialog>(
        [&] { form.BaudAction()->trigger(); },
        [&](k7::ui::BaudDialog* dialog) {
            check("baud", dialog);
            auto* rates = dialog->findChild<QLineEdit*>(QStringLiteral("ratesField"));
            if (!ShowsWholeText(*rates)) {
                failures << QStringLiteral("baud cuts the rates");
            }
            const QStringList cut =
                CutHeaders(*dialog->findChild<QTableWidget*>(QStringLiteral("baudList")));
            if (!cut.isEmpty()) {
                failures << QStringLiteral("baud cuts %1").arg(cut.join(", "));
            }
            dialog->reject();
        }));

    // The Limits line shows once a range is typed, and the window grows for
    // it while it is open.
    form.LimitsAction()->trigger();
    k7::ui::LimitsWindow* limits = form.Limits();
    QVERIFY(QTest::qWaitForWindowExposed(limits));
    check("limits", limits);
    QTest::keyClicks(limits->MaxField(k7::LimitKind::Vco), QStringLiteral("140"));
    QTest::keyClicks(limits->MaxField(k7::LimitKind::Bus), QStringLiteral("70"));
    QVERIFY(limits->findChild<QLabel*>(QStringLiteral("limitsLine"))->isVisible());
    // The layout grows the window now, as the event loop would next.
    limits->layout()->activate();
    QCoreApplication::processEvents();
    check("limits with a Limits line", limits);
    limits->close();

    k7::ui::AddOscillatorDialog& add = windows.dialog;
    QVERIFY(k7test::RunWhileModal(
        &add, [&] { add.Open(); },
        [&] {
            check("add", &add);
            add.reject();
        }));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

K7_UI_TEST_MAIN(PlacementTest)
#include "tst_placement.moc"
