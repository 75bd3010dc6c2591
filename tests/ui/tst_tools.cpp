// SPDX-License-Identifier: MIT
// The tools of the bus list's context menu: every setting of a bus clock,
// the C export and the search for an oscillator, checked against k7pll.

#include "k7/ui/alternatives_window.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/main_window.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace {

// What k7pll prints for `arguments`.
QString K7pll(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(K7PLL_PROGRAM), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("(k7pll did not finish)");
    }
    return QString::fromLatin1(process.readAllStandardOutput());
}

struct Window {
    k7test::RecordingPresenter presenter;
    k7ui::CalculatorWindows windows{presenter};
    k7ui::MainWindow& form = windows.main;

    template <typename T> T* Get(const char* name) {
        auto* w = form.findChild<T*>(QString::fromLatin1(name));
        if (w == nullptr) {
            qFatal("no control %s", name);
        }
        return w;
    }
    QComboBox* Oscillators() { return Get<QComboBox>("oscillatorList"); }
    QComboBox* Bus() { return Get<QComboBox>("busList"); }
    void Untick() { QTest::mouseClick(Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton); }
    void Choose(const QString& oscillator, const QString& bus) {
        const int o = Oscillators()->findText(oscillator);
        QVERIFY2(o >= 0, qPrintable(oscillator));
        form.SelectOscillator(o);
        const int b = Bus()->findText(bus);
        QVERIFY2(b >= 0, qPrintable(bus));
        form.SelectBus(b);
    }
    void ShowActive() {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
};

// Sets a locale for one test and puts the tests' own back.
struct LocaleScope {
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

QString Cell(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace

class ToolsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    void cleanup() { dir_.reset(); }

    void contextMenu();
    void copyRegistersAsC_data();
    void copyRegistersAsC();
    void alternatives_data();
    void alternatives();
    void findOscillatorPicksThroughTheHandlers();
    void findOscillatorRefusesWhatItCannotSearch();

private:
    std::unique_ptr<k7test::ScratchDir> dir_;
};

void ToolsTest::contextMenu() {
    Window w;
    w.ShowActive();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              w.Bus()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w.Bus(), &request);
    QMenu* menu = w.form.BusMenu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (!action->isSeparator()) {
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
            QVERIFY(action->isShortcutVisibleInContextMenu());
        }
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Alternatives\u2026"),
                                 QStringLiteral("Copy registers as C"), QString(),
                                 QStringLiteral("Find oscillator for a bus clock\u2026")}));
    menu->close();

    // Only a chosen bus clock has settings and registers to show.
    auto enabled = [&] {
        return QList<bool>{w.form.AlternativesAction()->isEnabled(),
                           w.form.CopyRegistersAction()->isEnabled(),
                           w.form.FindOscillatorAction()->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
    w.form.SelectOscillator(w.Oscillators()->findText(QStringLiteral("12.0000")));
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
    w.form.SelectBus(w.Bus()->findText(QStringLiteral("48.00000")));
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    w.form.SelectOscillator(w.Oscillators()->findText(QStringLiteral("16.0000")));
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
    w.form.SelectBus(0);
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    w.Untick(); // clears everything
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
}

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
    if (k7m) {
        QTest::mouseClick(w.Get<QAbstractButton>("k7mButton"), Qt::LeftButton);
    }
    w.Untick();
    w.Choose(oscillator, bus);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&w.form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString expected = K7pll({QStringLiteral("registers"), QStringLiteral("--family"),
                                    k7m ? QStringLiteral("K7M") : QStringLiteral("K7RA"),
                                    QStringLiteral("--osc"), oscillator, QStringLiteral("--bus"),
                                    bus, QStringLiteral("--format"), QStringLiteral("c")});
    QVERIFY(expected.startsWith(QLatin1String("/*")));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void ToolsTest::alternatives_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("k7m");
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QString>("bus");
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
    const LocaleScope scope{QLocale(locale)};
    const QChar sep = QLocale().decimalPoint().front();
    Window w;
    w.ShowActive();
    if (k7m) {
        QTest::mouseClick(w.Get<QAbstractButton>("k7mButton"), Qt::LeftButton);
    }
    w.Choose(oscillator, bus);
    QStringList fields;
    for (const char* name : {"synrField", "refdvField", "postdivField", "vcoField"}) {
        fields << w.Get<QLineEdit>(name)->text();
    }

    struct Seen {
        int rows = 0;
        QStringList keptCells;
        int keptCount = 0;
        QList<double> vcoHighFirst;
        bool keptStillMarked = false;
        QColor keptMark;
        float vcoLo = 0, vcoHi = 0;
        std::size_t marks = 0;
        bool closedByEscape = false;
    } seen;
    auto keptRow = [](QTableWidget* table) {
        for (int r = 0; r < table->rowCount(); ++r) {
            if (Cell(table, r, 0).contains(QLatin1String("kept"))) {
                return r;
            }
        }
        return -1;
    };
    QVERIFY(k7test::RunInModal<k7ui::AlternativesWindow>(
        [&] { QTest::keyClick(&w.form, Qt::Key_L, Qt::ControlModifier); },
        [&](k7ui::AlternativesWindow* window) {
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
            auto* picture = window->findChild<k7ui::MarginPicture*>();
            const auto& vco = picture->Bars().at(0);
            seen.vcoLo = vco.Lo;
            seen.vcoHi = vco.Hi;
            seen.marks = vco.Marks.size();
            table->setCurrentCell(-1, 0); // only the kept mark emphasised
            const QImage image = picture->grab().toImage();
            seen.keptMark =
                image.pixelColor(picture->XFor(vco, vco.Marks.at(static_cast<std::size_t>(kept))),
                                 picture->BarY(0) - 10);

            // Sorting by the highest VCO first.
            auto* order = window->findChild<QComboBox*>();
            order->setFocus();
            while (order->currentText() != QLatin1String("high-vco")) {
                QTest::keyClick(order, Qt::Key_Down);
            }
            for (int r = 0; r < table->rowCount(); ++r) {
                QString text = Cell(table, r, 7);
                seen.vcoHighFirst << text.replace(sep, QLatin1Char('.')).toDouble();
            }
            seen.keptStillMarked = keptRow(table) >= 0;
            QTest::keyClick(table, Qt::Key_Escape);
            seen.closedByEscape = !window->isVisible();
        }));
    QVERIFY(seen.rows > 1);
    QCOMPARE(seen.keptCount, 1);
    QCOMPARE(seen.keptCells, fields); // the setting the main window shows
    QVERIFY(seen.keptCells[3].contains(sep));
    QCOMPARE(seen.vcoLo, 32.0f);
    QCOMPARE(seen.vcoHi, k7m ? 64.0f : 120.0f);
    QCOMPARE(seen.marks, static_cast<std::size_t>(seen.rows));
    QCOMPARE(seen.keptMark, QColor(200, 0, 0));
    QCOMPARE(seen.vcoHighFirst.size(), seen.rows);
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
    QVERIFY(w.Get<QCheckBox>("integerOnlyBox")->isChecked());
    // One line per candidate, nearest first: what k7pll target lists.
    QStringList expected =
        K7pll({QStringLiteral("target"), QStringLiteral("--family"), QStringLiteral("K7RA"),
               QStringLiteral("--bus"), QStringLiteral("24.576"), QStringLiteral("--oscillators"),
               QStringLiteral("all"), QStringLiteral("--tolerance-ppm"), QStringLiteral("0"),
               QStringLiteral("--format"), QStringLiteral("tsv")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(expected.size() > 2);
    expected.removeFirst(); // the heading

    QStringList listed;
    QString picked;
    QVERIFY(k7test::RunInModal<k7ui::FindOscillatorDialog>(
        [&] { QTest::keyClick(&w.form, Qt::Key_F, Qt::ControlModifier); },
        [&](k7ui::FindOscillatorDialog* dialog) {
            auto* busField = dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"));
            auto* tolerance = dialog->findChild<QLineEdit*>(QStringLiteral("toleranceField"));
            QTest::keyClicks(busField, QStringLiteral("24.576"));
            QTest::keyClicks(tolerance, QStringLiteral("0"));
            QTest::keyClick(tolerance, Qt::Key_Return); // finds
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("resultList"));
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList row;
                for (int c : {0, 1, 2, 3, 4, 5, 6}) {
                    row << Cell(table, r, c);
                }
                listed << row.join(QLatin1Char('\t'));
            }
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
    QCOMPARE(w.Bus()->currentIndex(),
             expected.front().section(QLatin1Char('\t'), 3, 3).toInt() - 1);
    QCOMPARE(w.Get<QLineEdit>("vcoField")->text(), QStringLiteral("49.15"));
    QVERIFY(w.form.AlternativesAction()->isEnabled());
    // 2.4576 MHz is outside 4..16 MHz: the notice a user would have seen.
    QCOMPARE(w.presenter.Texts().size(), 1);
    QVERIFY(w.presenter.Texts().front().startsWith(QLatin1String("NOTE:")));
}

void ToolsTest::findOscillatorRefusesWhatItCannotSearch() {
    Window w;
    w.ShowActive();
    QStringList statuses;
    int rows = -1;
    bool stillOpen = false;
    QVERIFY(k7test::RunInModal<k7ui::FindOscillatorDialog>(
        [&] { w.form.FindOscillatorAction()->trigger(); },
        [&](k7ui::FindOscillatorDialog* dialog) {
            auto* busField = dialog->findChild<QLineEdit*>(QStringLiteral("busClockField"));
            auto* status = dialog->findChild<QLabel*>(QStringLiteral("statusLine"));
            auto* find = dialog->findChild<QPushButton*>(QStringLiteral("findButton"));
            QTest::keyClicks(busField, QStringLiteral("60"));
            QTest::mouseClick(find, Qt::LeftButton);
            statuses << status->text();
            for (const char* box : {"standardBox", "customBox", "integerBox"}) {
                QTest::mouseClick(dialog->findChild<QCheckBox*>(QLatin1String(box)),
                                  Qt::LeftButton);
            }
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
    QCOMPARE(w.Oscillators()->currentIndex(), -1); // nothing was picked
}

K7_UI_TEST_MAIN(ToolsTest)
#include "tst_tools.moc"
