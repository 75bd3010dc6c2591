// SPDX-License-Identifier: MIT
// The main window driven through its widgets.

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/list_views.h"
#include "k7/ui/main_window.h"
#include "k7/ui/message_presenter.h"
#include "k7/ui/window_look.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include "k7/core/calculator.h"
#include "k7/core/main_screen.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"
#include "k7/store/custom_store.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <vector>

using k7::ui::MainWindow;
using k7test::RecordingPresenter;

namespace {

// The length is passed along with the data, so the conversion does not depend on a closing zero.
const QString kNotice1 =
    QString::fromLatin1(k7::kNoticeInternalReference.data(),
                        static_cast<qsizetype>(k7::kNoticeInternalReference.size()));
const QString kNotice2 = QString::fromLatin1(
    k7::kNoticeOscillatorRange.data(), static_cast<qsizetype>(k7::kNoticeOscillatorRange.size()));
const QString kNvmNote =
    QString::fromLatin1(k7::kNvmNote.data(), static_cast<qsizetype>(k7::kNvmNote.size()));
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

// Writes the values one after another, four bytes each and no header, so one value makes a file of
// four bytes. notices() calls it before it builds its Window, so that the entry is there when the
// lists are filled. QVERIFY leaves by a plain return, which is why the helper returns nothing.
void WriteCustomFile(const std::vector<float>& values) {
    // Only the pointer is passed here, so the name is read up to its closing zero and has to have
    // one.
    QFile file(QString::fromLatin1(k7::kCustomFileName.data()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (float v : values) {
        char bytes[4];
        std::memcpy(bytes, &v, 4); // the machine is little-endian, as the file
        file.write(bytes, 4);
    }
}

// One window as start-up builds it, with its messages recorded.
struct Window {
    // The order of these three members matters: they are built from top to bottom. The windows are
    // given the presenter, so it must exist first and outlive them, and the reference to the main
    // window needs the windows.
    RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    MainWindow& form = windows.main;

    template <typename T> T* Get(const char* name) {
        // Searches by type and object name together, at any depth. A missing control ends the
        // whole run through qFatal, so callers may use the result without checking it for null.
        auto* w = form.findChild<T*>(QString::fromLatin1(name));
        if (w == nullptr) {
            qFatal("no control %s", name);
        }
        return w;
    }
    QComboBox* Crystals() { return Get<QComboBox>("oscillatorList"); }
    QComboBox* Bus() { return Get<QComboBox>("busList"); }
    QLineEdit* Fdiv() { return Get<QLineEdit>("fdivField"); }
    // The order is fixed, as tests compare the whole list and also pick from it by place: entry 3
    // is the VCO field and the last one is FDIV.
    QStringList Outputs() {
        QStringList texts;
        for (const char* name : {"synrField", "refdvField", "postdivField", "vcoField",
                                 "refclkField", "lockTimeField", "fdivField"}) {
            texts << Get<QLineEdit>(name)->text();
        }
        return texts;
    }
    QStringList CrystalTexts() {
        QStringList texts;
        for (int i = 0; i < Crystals()->count(); ++i) {
            texts << Crystals()->itemText(i);
        }
        return texts;
    }
    // The text must match an entry exactly as shown, including the decimal separator of the
    // locale: "4.0000", but "4,0000" under a German one. The choice goes straight to the window's
    // own method, not through the popup; dropDownsScroll() covers that way.
    void ChooseOscillator(const QString& text) {
        const int index = Crystals()->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        form.SelectOscillator(index);
    }
    // Takes the first entry with this text. Neighbouring bus clocks can look the same once rounded
    // to five places, as entries 26 and 27 do at 4 MHz, so a later twin can only be reached by its
    // index.
    void ChooseBus(const QString& text) {
        const int index = Bus()->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        form.SelectBus(index);
    }
    // Keys and focus need an active window, and activation is reported through the event loop, so
    // a test that sends keys must wait for it here.
    void ShowActive() {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
};

// One empty text for each of the seven fields that Window::Outputs() reads.
const QStringList kEmptyOutputs{"", "", "", "", "", "", ""};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row, not just each function, so a custom
    // file written for one row does not reach the next. The pointer lets the directory be replaced
    // between rows.
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    void cleanup() { dir_.reset(); }

    void startState();
    void layout_data();
    void layout();
    void oscillatorFillsBusList();
    void notices_data();
    void notices();
    void busChoice_data();
    void busChoice();
    void notApplicableStaysRedAfterWarning();
    void switchesClearEverything_data();
    void switchesClearEverything();
    void reselectingFamilyChangesNothing();
    void arrowKeysSearchEveryEntryPassed();
    void firstCharacterSearch();
    void busTypeAhead();
    void tabOrder();
    void noDefaultButtonAndAbout();
    void commaSeparator();
    void outputTextIsReadable_data();
    void outputTextIsReadable();
    void dropDownsScroll_data();
    void dropDownsScroll();
    void artwork_data();
    void artwork();
    void glyphsAtEveryScale();
    void focusIsShown();
    void fieldsAndLabelsKeepClear();
    void busPopupStartsAtChoice_data();
    void busPopupStartsAtChoice();
    void accessibility_data();
    void accessibility();
    void outputTooltips();
    void placesTheAnswer_data();
    void placesTheAnswer();

private:
    std::unique_ptr<k7test::ScratchDir> dir_;
};

void MainWindowTest::startState() {
    Window w;
    w.ShowActive();
    QCOMPARE(w.form.windowTitle(), QStringLiteral("K7RA Tirel Calculator ver. 1.03"));
    // Whole megahertz from 2 to 50 make 50 - 2 + 1 = 49 entries, so entry i shows i + 2 MHz.
    QCOMPARE(w.Crystals()->count(), 49);
    QCOMPARE(w.Crystals()->itemText(0), QStringLiteral("2.0000"));
    QCOMPARE(w.Crystals()->itemText(48), QStringLiteral("50.0000"));
    QCOMPARE(w.Crystals()->currentIndex(), -1);
    QCOMPARE(w.Crystals()->currentText(), QString());
    QCOMPARE(w.Bus()->count(), 0);
    QCOMPARE(w.Outputs(), kEmptyOutputs);
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), kWhite);
    QVERIFY(w.Get<QRadioButton>("k7raButton")->isChecked());
    QVERIFY(!w.Get<QRadioButton>("k7mButton")->isChecked());
    QVERIFY(w.Get<QLabel>("k7raPicture")->isVisible());
    QVERIFY(!w.Get<QLabel>("k7mPicture")->isVisible());
    QVERIFY(w.Get<QCheckBox>("integerOnlyBox")->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.Crystals());
    QVERIFY(w.presenter.Messages.empty());
    // Goes through every line edit the window has, so a new field that can be edited would be
    // noticed here.
    for (auto* field : w.form.findChildren<QLineEdit*>()) {
        QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
    }
    // The picture is drawn from its top-left corner and cut to the frame.
    auto* picture = w.Get<QLabel>("k7raPicture");
    // The label is smaller than the picture: 20 columns at the right and 23 rows at the bottom
    // fall outside it. Scaled contents would squeeze the picture into the frame instead.
    QCOMPARE(picture->pixmap().size(), QSize(150, 143));
    QCOMPARE(picture->size(), QSize(130, 120));
    QVERIFY(!picture->hasScaledContents());
}

void MainWindowTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect"); // in the window's client area
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, int x, int y, int w, int h, const char* text) {
        // A row needs a tag of its own. The caption has no object name, so its text takes that
        // place.
        QTest::newRow(*name != '\0' ? name : text)
            << QString::fromLatin1(name) << QRect(x, y, w, h) << QString::fromLatin1(text);
    };
    row("frequencyGroup", 8, 8, 188, 135, "Select Frequency");
    row("registerGroup", 202, 8, 132, 135, "Register settings");
    row("familyGroup", 8, 149, 151, 190, "Select MCU Family");
    row("statisticsGroup", 165, 149, 169, 190, "Statistics");
    row("oscillatorList", 77, 24, 82, 21, "");
    row("busList", 75, 110, 84, 21, "");
    row("integerOnlyBox", 27, 51, 113, 17, " Integer osc. only");
    row("addOscillatorButton", 77, 71, 82, 25, "Add New Osc");
    row("k7raButton", 20, 162, 113, 27, "K7RA (RB, RC)");
    row("k7mButton", 20, 185, 113, 17, "K7M (K7MV)");
    row("aboutButton", 259, 342, 75, 25, "About");
    row("synrField", 261, 29, 41, 21, "");
    row("refdvField", 261, 68, 41, 21, "");
    row("postdivField", 261, 110, 41, 21, "");
    row("vcoField", 261, 165, 41, 21, "");
    row("refclkField", 261, 206, 41, 21, "");
    row("lockTimeField", 261, 249, 41, 21, "");
    row("fdivField", 261, 289, 41, 21, "");
    row("k7raPicture", 11, 208, 130, 120, "");
    row("k7mPicture", 11, 208, 130, 120, "");
    // The caption is addressed by nothing and has no name: found by its text.
    row("", 8, 345, 217, 16, "K7RA (RB, RC, M, MV) Tirel calculator ");
}

void MainWindowTest::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    Window w;
    QWidget* widget = nullptr;
    // Without a name the label is found by its text, and it must really be nameless, or the table
    // would be hiding a name.
    if (name.isEmpty()) {
        for (auto* label : w.form.findChildren<QLabel*>()) {
            if (label->text() == text) {
                QVERIFY(label->objectName().isEmpty());
                widget = label;
            }
        }
    } else {
        widget = w.form.findChild<QWidget*>(name);
    }
    QVERIFY(widget != nullptr);
    // A control's own position is relative to its parent, such as a group box. The table holds
    // window coordinates, so the position is mapped to the window first.
    const QPoint topLeft = widget->mapTo(&w.form, QPoint(0, 0));
    auto* label = qobject_cast<QLabel*>(widget);
    // Pictures are labels too; the pixmap check keeps them out, so they have to match their
    // designed size exactly.
    if (label != nullptr && label->pixmap().isNull() && widget->width() > rect.width()) {
        // A text label grows to its text when the fallback font is wider.
        QCOMPARE(widget->width(), label->sizeHint().width());
        // The wider size has just been checked against the label's own hint. Taking it over leaves
        // position and height for the comparison below.
        rect.setWidth(widget->width());
    }
    // QRect::right() is left + width - 1, which is why 1 is added. A field designed at 261 with
    // width 41 has its right edge at 301; if it has grown to 50, its expected left edge is 301 + 1
    // - 50 = 252.
    if (qobject_cast<QLineEdit*>(widget) != nullptr && widget->width() > rect.width()) {
        // A statistics field grows to the left for its widest text when the
        // fallback font is wider (fieldsAndLabelsKeepClear); its right edge
        // stays where it was designed.
        rect.setLeft(rect.right() + 1 - widget->width());
    }
    QCOMPARE(QRect(topLeft, widget->size()), rect);
    // Group boxes keep their caption under "title", the other controls under "text". A combo box
    // has neither, so its value is invalid and the next condition skips it, while an output field
    // is still checked to be empty.
    const QVariant shown = widget->property(widget->inherits("QGroupBox") ? "title" : "text");
    if (!text.isEmpty() || shown.isValid()) {
        QCOMPARE(shown.toString(), text);
    }
}

void MainWindowTest::oscillatorFillsBusList() {
    Window w;
    w.ChooseOscillator(QStringLiteral("4.0000"));
    QCOMPARE(w.Bus()->count(), 1257);
    // Filling the list must not choose an entry: the outputs stay empty until the user picks a bus
    // clock.
    QCOMPARE(w.Bus()->currentIndex(), -1);
    QCOMPARE(w.Bus()->itemText(0), QStringLiteral("0.50000"));
    QCOMPARE(w.Bus()->itemText(26), QStringLiteral("0.53333"));
    // The same text as the entry before: the list keeps both and does not merge them.
    QCOMPARE(w.Bus()->itemText(27), QStringLiteral("0.53333"));
    QCOMPARE(w.Bus()->itemText(1256), QStringLiteral("50.00000"));
    QCOMPARE(w.Outputs(), kEmptyOutputs);
    QVERIFY(w.presenter.Messages.empty());
    // A second choice leaves nothing of the first behind.
    w.ChooseOscillator(QStringLiteral("12.0000"));
    // Were the new entries added to the old ones, the count would be 1257 + 2944.
    QCOMPARE(w.Bus()->count(), 2944);
    QCOMPARE(w.Bus()->currentIndex(), -1);
    QCOMPARE(w.Crystals()->currentText(), QStringLiteral("12.0000"));
}

void MainWindowTest::notices_data() {
    QTest::addColumn<bool>("k7m");
    QTest::addColumn<bool>("integerOnly");
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("busCount"); // -1: not checked
    QTest::newRow("K7M 1 MHz") << true << true << "1.0000" << QStringList{kNotice1} << 449;
    QTest::newRow("K7RA 2 MHz") << false << true << "2.0000" << QStringList{kNotice2} << 878;
    // 16.0001 is not a whole number, so this row has to untick the integer-only box to find it in
    // the list.
    QTest::newRow("K7RA custom 16.0001")
        << false << false << "16.0001" << QStringList{kNotice2} << -1;
    QTest::newRow("K7RA 16 MHz") << false << true << "16.0000" << QStringList{} << -1;
}

void MainWindowTest::notices() {
    QFETCH(bool, k7m);
    QFETCH(bool, integerOnly);
    QFETCH(QString, oscillator);
    QFETCH(QStringList, expected);
    QFETCH(int, busCount);
    // Written before the window is built, which is when the oscillator list is first filled.
    WriteCustomFile({16.0001f});
    Window w;
    // Both switches come before the choice of an oscillator, because each of them clears the lists
    // (see switchesClearEverything).
    if (k7m) {
        QTest::mouseClick(w.Get<QRadioButton>("k7mButton"), Qt::LeftButton);
    }
    if (!integerOnly) {
        QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    }
    QList<bool> listEnabledDuringNotice;
    QList<int> busCountDuringNotice;
    // Runs while a notice is being shown, so it catches the state in the middle of the search: the
    // oscillator list locked and the bus list still empty. After the call neither could be seen
    // any more.
    w.presenter.OnShow = [&](const RecordingPresenter::Message&) {
        listEnabledDuringNotice << w.Crystals()->isEnabled();
        busCountDuringNotice << w.Bus()->count();
    };
    w.ChooseOscillator(oscillator);
    QCOMPARE(w.presenter.Texts(), expected);
    for (const auto& m : w.presenter.Messages) {
        QCOMPARE(m.MessageKind, RecordingPresenter::Kind::Information);
    }
    // The expected list has one false per notice. Where no notice is expected it is empty, so the
    // check also shows that the callback never ran.
    QCOMPARE(listEnabledDuringNotice, QList<bool>(expected.size(), false));
    QCOMPARE(busCountDuringNotice, QList<int>(expected.size(), 0));
    // The lock must be lifted again once the search is over, with or without a notice.
    QVERIFY(w.Crystals()->isEnabled());
    if (busCount >= 0) {
        QCOMPARE(w.Bus()->count(), busCount);
    } else {
        QVERIFY(w.Bus()->count() > 0);
    }
}

void MainWindowTest::busChoice_data() {
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QString>("bus");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("notice"); // shown on choosing the bus
    // The VCO is twice the bus clock in this row and the next: 48 gives 96.00 and 22 gives 44.00.
    // In the N/A row POSTDIV is not zero, and the VCO of 32.00 is 40 times the bus clock.
    QTest::newRow("white") << "12.0000"
                           << "48.00000" << QStringList{"0xC3",  "0x80",   "0x00", "96.00",
                                                        "12.00", "171.33", "0x0B"}
                           << kWhite << QString();
    // No whole divider brings 2.2 MHz into the range: 2.2 / 3 = 0.73 is below 0.8, and 2.2 / 2 =
    // 1.1 is above 1.05. So the field turns red, whichever bus clock is chosen.
    QTest::newRow("red") << "2.2000"
                         << "22.00000"
                         << QStringList{"0x09", "0x40", "0x00", "44.00", "2.20", "266.36", "0x02"}
                         << kRed
                         << "Warning:\nCannot calculate proper FDIV value to fit into the allowed "
                            "flash clock range for the selected Fosc\nSpecified: (0.8 - "
                            "1.05)MHz\nCalculated: 0.73MHz";
    // The bus clock is below 1 MHz, so there is no FDIV at all. That calls for a note, not for the
    // warning, and the field stays white.
    QTest::newRow("N/A") << "4.0000"
                         << "0.80000"
                         << QStringList{"0x03", "0x40", "0x0A", "32.00", "4.00", "214.00", "N/A"}
                         << kWhite << kNvmNote;
}

void MainWindowTest::busChoice() {
    QFETCH(QString, oscillator);
    QFETCH(QString, bus);
    QFETCH(QStringList, outputs);
    QFETCH(QColor, background);
    QFETCH(QString, notice);
    Window w;
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton); // full list
    w.ChooseOscillator(oscillator);
    // Drops whatever the choice of the oscillator reported, so that only messages from the choice
    // of the bus clock are left to count.
    w.presenter.Clear();

    struct Seen {
        QStringList outputs;
        QColor background;
        bool crystalsEnabled;
        bool busEnabled;
    };
    std::vector<Seen> seen;
    // Records the window as the user would see it behind the message; the order of message and
    // field updates can only be told from here.
    w.presenter.OnShow = [&](const RecordingPresenter::Message&) {
        seen.push_back({w.Outputs(), k7test::ShownBackground(w.Fdiv()), w.Crystals()->isEnabled(),
                        w.Bus()->isEnabled()});
    };
    w.ChooseBus(bus);
    QCOMPARE(w.Outputs(), outputs);
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), background);
    QVERIFY(w.Crystals()->isEnabled() && w.Bus()->isEnabled());
    QCOMPARE(w.Bus()->currentText(), bus);
    if (notice.isEmpty()) {
        QVERIFY(w.presenter.Messages.empty());
        return;
    }
    QCOMPARE(w.presenter.Texts(), QStringList{notice});
    // Exactly one snapshot, which also makes sure that seen[0] below exists.
    QCOMPARE(seen.size(), std::size_t{1});
    // The expected outputs at the time of the message. They are changed below only for the
    // warning, which comes before FDIV is filled in.
    QStringList before = outputs;
    if (outputs.last() == QLatin1String("N/A")) {
        // The note comes after every field, with both lists locked.
        QCOMPARE(seen[0].outputs, outputs);
        QVERIFY(!seen[0].crystalsEnabled);
        QVERIFY(!seen[0].busEnabled);
    } else {
        // The warning comes before FDIV is written, on white.
        before.last() = QString();
        QCOMPARE(seen[0].outputs, before);
        QCOMPARE(seen[0].background, kWhite);
        QVERIFY(seen[0].crystalsEnabled && seen[0].busEnabled);
    }
}

void MainWindowTest::notApplicableStaysRedAfterWarning() {
    Window w;
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    w.ChooseOscillator(QStringLiteral("2.2000"));
    w.ChooseBus(QStringLiteral("22.00000"));
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), kRed);
    // Below 1 MHz the text becomes N/A but the colour is not touched, so the red of the warning
    // before it stays. On a white field the same choice leaves white, as the N/A row of
    // busChoice() shows.
    w.ChooseBus(QStringLiteral("0.80000"));
    QCOMPARE(w.Fdiv()->text(), QStringLiteral("N/A"));
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), kRed);
    // A bus clock from 1 MHz on makes it white again.
    w.presenter.OnShow = nullptr;
    w.ChooseBus(QStringLiteral("1.10000"));
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), kRed); // 2.2 MHz warns for every FDIV
    // The message before this one was the note for 0.8 MHz. A last text that starts with
    // "Warning:" therefore proves that the red belongs to a new warning and is not just left over.
    QCOMPARE(w.presenter.Texts().last().left(8), QStringLiteral("Warning:"));
}

// The counts apply after the test has unticked the integer-only box, which gives 362 entries for
// K7RA. From there one row changes the family and the other ticks the box again, which brings back
// the 49 of the start.
void MainWindowTest::switchesClearEverything_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("crystalCount");
    QTest::addColumn<bool>("k7mPicture");
    QTest::newRow("family K7M") << "k7mButton" << 103 << true;
    QTest::newRow("integer-only ticked") << "integerOnlyBox" << 49 << false;
}

void MainWindowTest::switchesClearEverything() {
    QFETCH(QString, control);
    QFETCH(int, crystalCount);
    QFETCH(bool, k7mPicture);
    Window w;
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    QCOMPARE(w.Crystals()->count(), 362);
    w.ChooseOscillator(QStringLiteral("2.2000"));
    w.ChooseBus(QStringLiteral("22.00000"));
    // The starting point has something in every place that must be cleared: both selections, the
    // bus list, the outputs and the red field.
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), kRed);
    // Emptied before the click, so that the last check shows that clearing itself raises no
    // message.
    w.presenter.Clear();

    // One row names a radio button and the other a check box, so the search uses their common base
    // class.
    QTest::mouseClick(w.form.findChild<QAbstractButton*>(control), Qt::LeftButton);
    QCOMPARE(w.Crystals()->count(), crystalCount);
    QCOMPARE(w.Crystals()->currentIndex(), -1);
    QCOMPARE(w.Bus()->count(), 0);
    QCOMPARE(w.Outputs(), kEmptyOutputs);
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), kWhite);
    // The window is never shown here, so isVisible() would be false for both pictures.
    // isVisibleTo() tells whether the picture would be seen once the window is.
    QCOMPARE(w.Get<QLabel>("k7mPicture")->isVisibleTo(&w.form), k7mPicture);
    QCOMPARE(w.Get<QLabel>("k7raPicture")->isVisibleTo(&w.form), !k7mPicture);
    QVERIFY(w.presenter.Messages.empty());
}

void MainWindowTest::reselectingFamilyChangesNothing() {
    Window w;
    w.ChooseOscillator(QStringLiteral("12.0000"));
    w.ChooseBus(QStringLiteral("48.00000"));
    const QStringList outputs = w.Outputs();
    // The button is already the chosen one. A click still reaches it but changes no family, so
    // selections and results must survive, unlike with a real switch.
    QTest::mouseClick(w.Get<QRadioButton>("k7raButton"), Qt::LeftButton);
    QCOMPARE(w.Crystals()->currentText(), QStringLiteral("12.0000"));
    QCOMPARE(w.Bus()->currentText(), QStringLiteral("48.00000"));
    QCOMPARE(w.Outputs(), outputs);
    // Unticking and ticking again gives the same list, nothing selected.
    const QStringList list = w.CrystalTexts();
    // Two clicks: the first one unticks the box and brings the full list, the second one goes back
    // to whole megahertz.
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    QCOMPARE(w.CrystalTexts(), list);
    QCOMPARE(w.Crystals()->currentIndex(), -1);
}

void MainWindowTest::arrowKeysSearchEveryEntryPassed() {
    Window w;
    w.ShowActive();
    // With nothing selected, the first key goes to the top entry, 2 MHz; the next two go on to 3
    // and 4 MHz. The popup stays closed, so each key is a choice of its own and runs a search.
    QTest::keyClick(w.Crystals(), Qt::Key_Down);
    QTest::keyClick(w.Crystals(), Qt::Key_Down);
    QTest::keyClick(w.Crystals(), Qt::Key_Down);
    // 2 and 3 MHz each ran their search with its notice; 4 MHz has none.
    QCOMPARE(w.presenter.Texts(), (QStringList{kNotice2, kNotice2}));
    QCOMPARE(w.Crystals()->currentText(), QStringLiteral("4.0000"));
    QCOMPARE(w.form.State().OscFreq, 4.0f);
    QCOMPARE(w.Bus()->count(), 1257);
    // The notices did not take the keyboard away from the list.
    QCOMPARE(QApplication::focusWidget(), w.Crystals());
    // Back up one step to 3 MHz: going upwards has to run the search as well.
    QTest::keyClick(w.Crystals(), Qt::Key_Up);
    QCOMPARE(w.form.State().OscFreq, 3.0f);
}

void MainWindowTest::firstCharacterSearch() {
    Window w;
    w.ShowActive();
    // The search goes on from the current entry and starts again at the top. From 11 a '5' meets
    // 50 first, and the second '5' wraps round to 5. From 5 a '4' finds 40, since 4 lies behind
    // it. From 41 nothing further down starts with '2', so it wraps to 2.
    const QList<std::pair<char, QString>> steps{
        {'1', "10.0000"}, {'1', "11.0000"}, {'5', "50.0000"}, {'5', "5.0000"},
        {'4', "40.0000"}, {'4', "41.0000"}, {'2', "2.0000"}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(w.Crystals(), key);
        QCOMPARE(w.Crystals()->currentText(), expected);
        // Every selection runs the search.
        QCOMPARE(w.form.State().OscFreq, expected.toFloat());
        QVERIFY(w.Bus()->count() > 0);
    }
}

void MainWindowTest::busTypeAhead() {
    Window w;
    w.ShowActive();
    w.ChooseOscillator(QStringLiteral("4.0000"));
    auto* view = qobject_cast<k7::ui::TypeAheadListView*>(w.Bus()->view());
    QVERIFY(view != nullptr);
    // The test sets the time itself, so the limit between 499 and 500 is checked exactly and does
    // not depend on how fast the machine is.
    qint64 now = 1000;
    view->SetClock([&now] { return now; });
    w.Bus()->setFocus();

    QTest::keyClick(w.Bus(), '4');
    QCOMPARE(w.Bus()->currentText(), QStringLiteral("4.00000"));
    // Still within the limit, so '8' is added to the '4' before it and the prefix "48" is looked
    // up. Taken alone, '8' would have gone to an entry starting with 8.
    now += 499;
    QTest::keyClick(w.Bus(), '8');
    QCOMPARE(w.Bus()->currentText(), QStringLiteral("48.00000"));
    // The setting the window keeps for 48 MHz at 4 MHz: SYNR 11, REFDV 0.
    QCOMPARE(w.Outputs(), (QStringList{"0xCB", "0x40", "0x00", "96.00", "4.00", "214.00", "0x03"}));
    now += 500; // a pause starts a new prefix
    QTest::keyClick(w.Bus(), '9');
    QVERIFY2(w.Bus()->currentText().startsWith(QLatin1Char('9')),
             qPrintable(w.Bus()->currentText()));
    // The old prefix is gone. Kept, it would have grown to "489".
    QCOMPARE(view->Prefix(), QStringLiteral("9"));
}

void MainWindowTest::tabOrder() {
    Window w;
    w.ShowActive();
    // Six steps are one full round: starting from the oscillator list, the sixth Tab comes back to
    // it. Each key goes to the widget that has the focus at that moment.
    auto cycle = [&] {
        QStringList names;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names << QApplication::focusWidget()->objectName();
        }
        return names;
    };
    QCOMPARE(cycle(), (QStringList{"busList", "addOscillatorButton", "k7raButton", "aboutButton",
                                   "integerOnlyBox", "oscillatorList"}));
    // Only the chosen button of a radio group is a Tab stop, so after the switch K7M takes the
    // place of K7RA in the round.
    QTest::mouseClick(w.Get<QRadioButton>("k7mButton"), Qt::LeftButton);
    // The click moved the focus to the radio button, so the round is started from the oscillator
    // list again.
    w.Crystals()->setFocus();
    QCOMPARE(cycle(), (QStringList{"busList", "addOscillatorButton", "k7mButton", "aboutButton",
                                   "integerOnlyBox", "oscillatorList"}));
}

void MainWindowTest::noDefaultButtonAndAbout() {
    Window w;
    w.ShowActive();
    // In a dialog these keys would press a default button or close the window. Here neither may
    // happen.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(w.Crystals(), static_cast<Qt::Key>(key));
    }
    QVERIFY(w.presenter.Messages.empty());
    QVERIFY(w.form.isVisible());

    // With the focus on the button itself, Return does press it.
    w.Get<QPushButton>("aboutButton")->setFocus();
    QTest::keyClick(w.Get<QPushButton>("aboutButton"), Qt::Key_Return);
    QCOMPARE(w.presenter.Messages.size(), std::size_t{1});
    const QStringList lines = w.presenter.Messages[0].Text.split(QLatin1Char('\n'));
    // Six lines, of which the second and fifth are blank separators. The count comes first, as the
    // checks below use fixed places.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("        K7RA Tirel Calculator ver. 1.03"));
    QCOMPARE(lines[2], QStringLiteral("Suitable also for K7RB,RC and K7M,K7MV MCU family"));
    QVERIFY(lines[3].contains(QLatin1String("2026")));
    QCOMPARE(lines[5],
             QStringLiteral("This program is distributed 'AS IS' and without any warranty"));
    QVERIFY(lines[1].isEmpty() && lines[4].isEmpty());
}

void MainWindowTest::commaSeparator() {
    // Has to come before the window is built, as its first list already shows the comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Puts the locale back in a destructor, because a failed QCOMPARE returns early and the other
    // tests expect a point. Declared before the window, so it runs after the window is gone.
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } restore;
    Window w;
    QCOMPARE(w.form.DecimalSeparator(), ',');
    QCOMPARE(w.Crystals()->itemText(0), QStringLiteral("2,0000"));
    w.ChooseOscillator(QStringLiteral("4,0000"));
    QCOMPARE(w.Bus()->count(), 1257);
    QCOMPARE(w.Bus()->itemText(0), QStringLiteral("0,50000"));
    w.ChooseBus(QStringLiteral("48,00000"));
    // The hexadecimal registers are the same as with a point in busTypeAhead(); only the decimal
    // numbers change their separator.
    QCOMPARE(w.Outputs(), (QStringList{"0xCB", "0x40", "0x00", "96,00", "4,00", "214,00", "0x03"}));

    k7::ui::AddOscillatorDialog& dialog = w.windows.dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("frequencyField"));
    QString typed;
    // The click does not return while the dialog is open, so the typing is handed over as a second
    // function that runs during that time. Return then closes the dialog and lets the click come
    // back.
    const bool ran = k7test::RunWhileModal(
        &dialog,
        [&] { QTest::mouseClick(w.Get<QPushButton>("addOscillatorButton"), Qt::LeftButton); },
        [&] {
            // Typed with a point on purpose: the field is expected to turn it into the separator
            // of the locale, so "12.288" arrives as "12,288".
            QTest::keyClicks(edit, QStringLiteral("12.288"));
            typed = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
        });
    QVERIFY(ran);
    QCOMPARE(typed, QStringLiteral("12,288"));
    QCOMPARE(dialog.ConvertedValue(), 12.288f);
    // The number was read correctly despite the comma, since it is recognised as one already in
    // the list.
    QCOMPARE(w.presenter.Texts().last(), QStringLiteral("Frequency allready exists in the list"));
}

namespace {

// Relative luminance and contrast ratio as accessibility guidelines define them.
double Luminance(const QColor& c) {
    // Turns a stored 0 to 255 value into linear light from 0 to 1; dark values follow a straight
    // line, the rest a power curve. White thus gets a luminance of 1, black 0 and pure red 0.2126.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the colours does not matter, as the lighter one always goes on top. Equal colours
// give 1, and black on white gives 1.05 / 0.05 = 21.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of any pixel inside the field's frame against the
// background it shows: that of the text's fully covered pixels.
double TextContrast(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    const QColor background = k7test::ShownBackground(field);
    // Starts at the lowest possible ratio, which is also the result for a field without visible
    // text.
    double best = 1.0;
    // Four pixels on each side are left out, so that the field's frame is not taken for text.
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            best = std::max(best, Contrast(image.pixelColor(x, y), background));
        }
    }
    return best;
}

} // namespace

void MainWindowTest::outputTextIsReadable_data() {
    QTest::addColumn<QString>("oscillator");
    QTest::addColumn<QString>("bus");
    QTest::addColumn<QColor>("fdivBackground");
    QTest::newRow("white fields") << "12.0000"
                                  << "48.00000" << kWhite;
    QTest::newRow("red FDIV") << "2.2000"
                              << "22.00000" << kRed;
}

void MainWindowTest::outputTextIsReadable() {
    QFETCH(QString, oscillator);
    QFETCH(QString, bus);
    QFETCH(QColor, fdivBackground);
    Window w;
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    w.ChooseOscillator(oscillator);
    w.ChooseBus(bus);
    w.ShowActive();
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), fdivBackground);
    for (const char* name : {"synrField", "refdvField", "postdivField", "vcoField", "refclkField",
                             "lockTimeField", "fdivField"}) {
        auto* field = w.Get<QLineEdit>(name);
        QVERIFY(!field->text().isEmpty());
        QVERIFY(!field->isEnabled()); // readable, yet never focused nor edited
        // On the red field black text reaches (0.2126 + 0.05) / 0.05 = 5.25 and passes, while
        // white would only reach 1.05 / 0.2626, about 4.0. The usual pale grey of a disabled field
        // would be too weak on white.
        QVERIFY2(TextContrast(field) >= 4.5,
                 qPrintable(
                     QStringLiteral("%1: %2:1").arg(QLatin1String(name)).arg(TextContrast(field))));
    }
}

void MainWindowTest::dropDownsScroll_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rows");
    QTest::newRow("oscillators") << "oscillatorList" << 8;
    QTest::newRow("bus clocks") << "busList" << 20;
}

void MainWindowTest::dropDownsScroll() {
    QFETCH(QString, list);
    QFETCH(int, rows);
    Window w;
    w.ShowActive();
    // Also leaves the oscillator list with its 49 entries, more than the 8 rows shown, so both
    // lists have something to scroll.
    w.ChooseOscillator(QStringLiteral("50.0000")); // 11607 bus clocks
    auto* box = w.Get<QComboBox>(qPrintable(list));
    const int count = box->count();
    QVERIFY(count > rows);
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));

    // A list below the box, as high as the rows asked for, with a scroll bar.
    QVERIFY(view->window()->geometry().top() >= box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    const int rowHeight = view->sizeHintForRow(0);
    // Whole-number division: a remainder smaller than one row is ignored.
    QCOMPARE(view->viewport()->height() / rowHeight, rows);
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);

    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentIndex().row(), count - 1);
    // The last entry must not only be current but also scrolled into view, with the bar at its
    // end.
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(view, Qt::Key_PageDown);
    const int paged = view->currentIndex().row();
    // A page may keep a row or two of the old view: with 8 rows the key may land on entry 6, 7 or
    // 8.
    QVERIFY2(paged >= rows - 2 && paged <= rows, qPrintable(QString::number(paged)));
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(view->currentIndex().row(), 0);

    const QPoint inside = view->viewport()->rect().center();
    // One notch of the wheel is 120; the negative sign scrolls towards the end of the list.
    QWheelEvent wheel(inside, view->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    QVERIFY(bar->value() > 0);
    QVERIFY(view->isVisible()); // scrolling does not pick

    // Picking from the list still runs the handler, as a user's choice does.
    QTest::keyClick(view, Qt::Key_End);
    // End has only moved the highlight; Return makes it the choice and closes the list.
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
    QCOMPARE(box->currentIndex(), count - 1);
    // No bus clock was chosen before, so a filled VCO field can only come from the handler of this
    // choice.
    if (list == QLatin1String("busList")) {
        QCOMPARE(w.Outputs()[3], QStringLiteral("100.00")); // 50 MHz bus: VCO 100
    } else {
        QCOMPARE(w.form.State().OscFreq, 50.0f);
    }
}

void MainWindowTest::artwork_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    // The sizes are 150 x 143 times the ratio, with halves rounded up: at 1.5 the height of 214.5
    // becomes 215.
    for (const char* path : {":/pictures/k7ra.png", ":/pictures/k7m.png"}) {
        const QString p = QString::fromLatin1(path);
        QTest::addRow("%s at 1", path) << p << 1.0 << QSize(150, 143);
        QTest::addRow("%s at 1.5", path) << p << 1.5 << QSize(225, 215);
        QTest::addRow("%s at 2", path) << p << 2.0 << QSize(300, 286);
        QTest::addRow("%s at 3", path) << p << 3.0 << QSize(450, 429);
    }
}

void MainWindowTest::artwork() {
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    const QPixmap pixmap = k7::ui::ArtPixmap(path, ratio);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // Always the 150 x 143 of the layout, cut to the same frame.
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(150, 143));
    // The cast cuts off the fraction, so 1.5 becomes 1 and differs from the ratio. Only whole
    // ratios have a drawing of their own to compare with.
    const int scale = static_cast<int>(ratio);
    if (scale == ratio) {
        // A drawing of that scale, not one stretched to it.
        const QString file = scale == 1
                                 ? path
                                 : QString(path).replace(QStringLiteral(".png"),
                                                         QStringLiteral("@%1x.png").arg(scale));
        const QImage drawn(file);
        QCOMPARE(drawn.size(), pixels);
        // Images of different formats do not compare as equal, and the drawing at scale 1 uses a
        // colour table, so both sides are brought to one format first.
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));
        if (scale == 1) {
            QCOMPARE(drawn.format(), QImage::Format_Indexed8);
            QVERIFY(drawn.colorCount() <= 256);
        }
    }
}

void MainWindowTest::glyphsAtEveryScale() {
    Window w;
    const std::pair<QAbstractButton*, QString> glyphs[] = {
        {w.Get<QPushButton>("aboutButton"), QStringLiteral(":/glyphs/help")},
        {w.windows.dialog.findChild<QPushButton*>(QStringLiteral("okButton")),
         QStringLiteral(":/glyphs/ok")},
        {w.windows.dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")),
         QStringLiteral(":/glyphs/cancel")},
    };
    // An exact match of the pixels shows that the icon holds a separate drawing for each scale: a
    // 16-pixel glyph enlarged to 32 or 48 would not be equal to the drawn one.
    for (const auto& [button, stem] : glyphs) {
        for (int scale : {1, 2, 3}) {
            const QString file = scale == 1 ? stem + QStringLiteral(".png")
                                            : stem + QStringLiteral("@%1x.png").arg(scale);
            const QImage drawn = QImage(file).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(drawn.size(), QSize(16 * scale, 16 * scale));
            // Asks for 16 x 16 in layout units at the given ratio, so the image has 16, 32 or 48
            // pixels a side.
            const QImage shown = button->icon()
                                     .pixmap(QSize(16, 16), scale)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(shown == drawn, qPrintable(file));
        }
    }
}

void MainWindowTest::fieldsAndLabelsKeepClear() {
    Window w;
    w.ShowActive();
    // Problems are collected and reported together at the end, so one run with an unusual font
    // shows each of them and not just the first.
    QStringList faults;
    // The statistics show their widest text, as the font measures it, with
    // air before the field's own margin of two pixels and its frame: where
    // it ends there, wider digits touch the frame.
    for (const char* name : {"vcoField", "refclkField", "lockTimeField"}) {
        auto* field = w.Get<QLineEdit>(name);
        field->setText(QStringLiteral("888.88"));
        // Asks the field itself where the text starts and ends by placing the cursor there. This
        // includes alignment, margins and scrolling, which a plain text width would miss.
        const auto cursorX = [field](int position) {
            field->setCursorPosition(position);
            field->repaint();
            // The cursor stands in the middle of its rectangle.
            const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return cursor.x() + cursor.width() / 2;
        };
        const int start = cursorX(0);
        const int end = cursorX(static_cast<int>(field->text().size()));
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
        // Three ways to fail: the text starts under the left frame; it shows less than its full
        // width, as when it is scrolled; or fewer than 2 pixels are left before the margin. With a
        // width of 41 and a frame of 2, the text has to end at 41 - 2 - 2 - 2 = 35 or before.
        if (start < frame || end - start < field->fontMetrics().horizontalAdvance(field->text()) ||
            field->width() - frame - 2 - end < 2) {
            faults << QStringLiteral("%1 shows 888.88 from %2 to %3 of %4")
                          .arg(QLatin1String(name))
                          .arg(start)
                          .arg(end)
                          .arg(field->width());
        }
    }
    // No label's text runs into the control to its right.
    for (QLabel* label : w.form.findChildren<QLabel*>()) {
        // A picture has no text that could run into anything.
        if (!label->pixmap().isNull()) {
            continue;
        }
        // The width comes from the size hint and not from the label's geometry, because text that
        // is too long would be cut off at the geometry and go unnoticed.
        const QRect text(label->pos(), QSize(label->sizeHint().width(), label->height()));
        for (QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect r = other->geometry();
            // Only visible neighbours that start further right and share at least one pixel row
            // count. The positions can be compared directly, since both widgets have the same
            // parent.
            if (other != label && other->isVisible() && r.x() > text.x() &&
                r.top() <= text.bottom() && r.bottom() >= text.top() &&
                r.x() - (text.x() + text.width()) < 2) {
                faults << QStringLiteral("\"%1\" touches %2")
                              .arg(label->text(), other->metaObject()->className());
            }
        }
    }
    // The ring round the chosen family goes round what the button shows,
    // not through the button below it.
    auto* k7ra = w.Get<QRadioButton>("k7raButton");
    auto* k7m = w.Get<QRadioButton>("k7mButton");
    // Focus is given as if by Tab, and pending events are run so that the ring has its place
    // before it is measured.
    k7ra->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    auto* ring = w.form.findChild<QWidget*>(QStringLiteral("focusRing"));
    QVERIFY(ring->isVisible());
    // The line of K7M's text, centred in its box.
    const int line = k7m->fontMetrics().height();
    // The boxes of the two buttons overlap by design: K7RA covers rows 162 to 188 and K7M starts
    // at 185. So the ring is held against K7M's line of text, not against its whole box.
    const QRect k7mText(k7m->mapTo(&w.form, QPoint(0, (k7m->height() - line) / 2)),
                        QSize(k7m->width(), line));
    if (ring->geometry().intersects(k7mText)) {
        faults << QStringLiteral("the ring round K7RA cuts through K7M");
    }
    // The window opens 4 pixels below the About button, as designed, and
    // never shrinks over it; the user may still make it taller, up to the
    // designed 389.
    const QRect about(w.Get<QPushButton>("aboutButton")->geometry());
    // With the designed place of the button this is 342 + 25 + 4 = 371.
    const int designed = about.y() + about.height() + 4;
    if (w.form.height() != designed || w.form.minimumHeight() != designed ||
        w.form.maximumHeight() != 389) {
        // Each arg() fills the lowest place number still open, so the window's height, which is
        // read first in the sentence, is passed last as %4.
        faults << QStringLiteral(
                      "the window is %4 high, from %1 to %2, the About button ends at %3")
                      .arg(w.form.minimumHeight())
                      .arg(w.form.maximumHeight())
                      .arg(about.y() + about.height())
                      .arg(w.form.height());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void MainWindowTest::focusIsShown() {
    Window w;
    w.ShowActive();
    // At start, before any key: the ring is around the oscillator list.
    const QRect list(w.Crystals()->mapTo(&w.form, QPoint(0, 0)), w.Crystals()->size());
    const QImage start = w.form.grab().toImage();
    // One pixel outside the list on its left and below it, so the ring must be drawn round the
    // control and not over it.
    QCOMPARE(start.pixelColor(list.left() - 1, list.center().y()), k7::ui::kFocusRingColour);
    QCOMPARE(start.pixelColor(list.center().x(), list.bottom() + 1), k7::ui::kFocusRingColour);
    int checked = 0;
    QCOMPARE(k7test::WeakFocusIndicators(&w.form, &checked), QStringList());
    // An empty result would also come from checking nothing; the count makes sure that at least
    // the six Tab stops were looked at.
    QVERIFY(checked >= 6);

    QStringList weakInDialog;
    int checkedInDialog = 0;
    k7::ui::AddOscillatorDialog& dialog = w.windows.dialog;
    // The results are only stored while the dialog is open and compared afterwards. A failed check
    // inside the function would return before reject() and leave the dialog open.
    QVERIFY(k7test::RunWhileModal(
        &dialog, [&] { dialog.Open(); },
        [&] {
            weakInDialog = k7test::WeakFocusIndicators(&dialog, &checkedInDialog);
            dialog.reject();
        }));
    QCOMPARE(weakInDialog, QStringList());
    QCOMPARE(checkedInDialog, 3); // the field, OK and Cancel
}

void MainWindowTest::busPopupStartsAtChoice_data() {
    QTest::addColumn<int>("chosen"); // in the new list; -1: none
    QTest::newRow("nothing chosen: top") << -1;
    QTest::newRow("an entry chosen: that entry") << 1500;
}

void MainWindowTest::busPopupStartsAtChoice() {
    QFETCH(int, chosen);
    Window w;
    w.ShowActive();
    w.ChooseOscillator(QStringLiteral("12.0000"));
    // Entry 2000 of 2944 lies far down, so opening the list scrolls it. The check below makes sure
    // of that, as the test means nothing without an old scroll position to forget.
    w.form.SelectBus(2000);
    QAbstractItemView* view = w.Bus()->view();
    w.Bus()->showPopup();
    QVERIFY(view->verticalScrollBar()->value() > 0);
    w.Bus()->hidePopup();

    w.ChooseOscillator(QStringLiteral("16.0000"));
    if (chosen >= 0) {
        w.form.SelectBus(chosen);
    }
    w.Bus()->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    if (chosen < 0) {
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    } else {
        // The whole row must lie inside the visible part; a row that is half cut off does not
        // count.
        const QRect row = view->visualRect(view->model()->index(chosen, 0));
        QVERIFY(view->viewport()->rect().contains(row));
    }
    w.Bus()->hidePopup();
}

void MainWindowTest::accessibility_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("thenBus"); // chosen after the FDIV warning; "" none
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");       // "=" the field's own text, not empty
    QTest::addColumn<QString>("description"); // its start
    QTest::addColumn<QString>("label");       // the label it is labelled by; "" none
    auto row = [](const char* control, const char* name, QAccessible::Role role, const char* value,
                  const char* description, const char* label = "", const char* thenBus = "") {
        // FDIV appears twice, once red and once as N/A, so the second tag also names the bus
        // clock: "fdivField then 0.80000".
        QTestData& data = *thenBus != '\0' ? QTest::addRow("%s then %s", control, thenBus)
                                           : QTest::newRow(control);
        // Only the description is decoded as UTF-8. An empty value, description or label means
        // that the test skips that check.
        data << QString::fromLatin1(control) << QString::fromLatin1(thenBus)
             << QString::fromLatin1(name) << static_cast<int>(role) << QString::fromLatin1(value)
             << QString::fromUtf8(description) << QString::fromLatin1(label);
    };
    // Named by their own labels, whatever name the platform gives the value.
    row("oscillatorList", "Oscillator (MHz)", QAccessible::ComboBox, "2.2000",
        "Oscillator frequency in MHz", "Oscillator");
    row("busList", "Bus Freq. (MHz)", QAccessible::ComboBox, "22.00000", "Bus clock in MHz",
        "Bus Freq.");
    row("integerOnlyBox", "Integer osc. only", QAccessible::CheckBox, "", "");
    row("addOscillatorButton", "Add New Osc", QAccessible::Button, "", "");
    row("k7raButton", "K7RA (RB, RC)", QAccessible::RadioButton, "", "");
    row("k7mButton", "K7M (K7MV)", QAccessible::RadioButton, "", "");
    row("aboutButton", "About", QAccessible::Button, "", "Version, authors and contact");
    row("synrField", "SYNR (hex)", QAccessible::EditableText, "=", "Synthesizer register");
    row("refdvField", "REFDV (hex)", QAccessible::EditableText, "=", "Reference divider");
    row("postdivField", "POSTDIV (hex)", QAccessible::EditableText, "=", "Post divider");
    row("vcoField", "VCO Freq. (MHz)", QAccessible::EditableText, "=", "fVCO, the frequency");
    row("refclkField", "REFCLK Freq. (MHz)", QAccessible::EditableText, "=", "REFCLK, the ref");
    row("lockTimeField", "Max Lock time (microseconds)", QAccessible::EditableText, "=",
        "The longest");
    // Red is said in words, not only shown; so is the red left under N/A.
    row("fdivField", "FDIV (hex)", QAccessible::EditableText, "=", "Red: no FDIV keeps");
    row("fdivField", "FDIV (hex)", QAccessible::EditableText, "N/A",
        "N/A: below a bus clock of 1 MHz the flash cannot be erased or written, so there is no "
        "FDIV. The red is left from the last warning.",
        "", "0.80000");
    row("k7raPicture", "K7RA family picture", QAccessible::Graphic, "", "");
}

void MainWindowTest::accessibility() {
    QFETCH(QString, control);
    QFETCH(QString, thenBus);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, value);
    QFETCH(QString, description);
    QFETCH(QString, label);
    Window w;
    w.ShowActive();
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    w.ChooseOscillator(QStringLiteral("2.2000"));
    // Fills the seven outputs, so that a value marked "=" has a text to be compared with.
    w.ChooseBus(QStringLiteral("22.00000")); // the FDIV warning: red
    if (!thenBus.isEmpty()) {
        w.ChooseBus(thenBus);
    }
    QWidget* widget = w.Get<QWidget>(control.toLatin1().constData());
    // The interface belongs to Qt's accessibility cache, so it is not deleted here.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(a != nullptr);
#ifdef Q_OS_UNIX
    // There Qt gives a combo box's value as its name too, and leaves the
    // name to the label relation; the name set is what other systems read.
    if (a->role() == QAccessible::ComboBox) {
        QCOMPARE(widget->accessibleName(), name);
    } else
#endif
    {
        // Where the part for Unix is left out, this block stands alone without an else and also
        // runs for the combo boxes.
        QCOMPARE(a->text(QAccessible::Name), name);
    }
    QCOMPARE(static_cast<int>(a->role()), role);
    if (value == QLatin1String("=")) {
        auto* field = qobject_cast<QLineEdit*>(widget);
        QVERIFY(!field->text().isEmpty());
        QCOMPARE(a->text(QAccessible::Value), field->text());
    } else if (!value.isEmpty()) {
        QCOMPARE(a->text(QAccessible::Value), value);
    }
    if (!description.isEmpty()) {
        QVERIFY2(a->text(QAccessible::Description).startsWith(description),
                 qPrintable(a->text(QAccessible::Description)));
    }
    if (!label.isEmpty()) {
        QStringList labels;
        // Walks over the objects that label this control. value(0) gives an empty text when there
        // is none, so a missing label fails the comparison and does not read past the end of the
        // list.
        for (const auto& [other, relation] : a->relations(QAccessible::Label)) {
            labels << other->text(QAccessible::Name);
        }
        QCOMPARE(labels.value(0), label);
    }
}

void MainWindowTest::outputTooltips() {
    Window w;
    w.ShowActive();
    // Runs in step with the names below: entry i is a word that must appear in the tooltip of
    // field i.
    const QStringList terms{"SYNR", "REFDV", "POSTDIV", "VCO", "REFCLK", "lock", "flash"};
    const char* names[] = {"synrField",   "refdvField",    "postdivField", "vcoField",
                           "refclkField", "lockTimeField", "fdivField"};
    QStringList tips;
    for (int i = 0; i < terms.size(); ++i) {
        auto* field = w.Get<QLineEdit>(names[i]);
        const QString tip = field->toolTip();
        QVERIFY2(tip.contains(terms[i]) && !tip.contains(QLatin1Char('\n')), qPrintable(tip));
        // Never focused, so the same words reach the keyboard through the
        // accessible description.
        QCOMPARE(field->accessibleDescription(), tip);
        tips << tip;
    }
    // Seven texts remain only if no two fields share one. As nothing was removed then, the last
    // one is still the FDIV field's plain meaning, which the checks below rely on.
    tips.removeDuplicates();
    QCOMPARE(tips.size(), terms.size());

    // A disabled field still shows its tooltip.
    auto* fdiv = w.Fdiv();
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), fdiv->mapToGlobal(QPoint(5, 5)));
    // The event is sent straight to the field, so neither the mouse position nor the hover delay
    // matters. QTRY_VERIFY then waits for the tooltip to appear.
    QApplication::sendEvent(fdiv, &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tips.last());
    QToolTip::hideText();

    // While red: why, and what to do, in one line; white again: its meaning.
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    w.ChooseOscillator(QStringLiteral("2.2000"));
    w.ChooseBus(QStringLiteral("22.00000"));
    QCOMPARE(fdiv->toolTip(),
             QStringLiteral("Red: no FDIV keeps the flash clock within 0.8 to 1.05 MHz at this "
                            "oscillator (Calculated: 0.73MHz), so flash erase and write are not "
                            "to be trusted; choose another oscillator."));
    QCOMPARE(fdiv->accessibleDescription(), fdiv->toolTip());
    // A new oscillator clears the result, so the ordinary meaning is back before any bus clock is
    // chosen.
    w.ChooseOscillator(QStringLiteral("4.0000"));
    QCOMPARE(fdiv->toolTip(), tips.last());
    QCOMPARE(fdiv->accessibleDescription(), tips.last());
}

void MainWindowTest::placesTheAnswer_data() {
    QTest::addColumn<QString>("oscillator");
    // Bus clocks are chosen one after another, since the result can depend on the one before:
    // 0.50000 alone leaves FDIV white, but after 22.00000 it stays red.
    QTest::addColumn<QStringList>("buses");
    QTest::newRow("nothing chosen") << "12.0000" << QStringList{};
    QTest::newRow("white") << "12.0000" << QStringList{"48.00000"};
    QTest::newRow("red") << "2.2000" << QStringList{"22.00000"};
    QTest::newRow("N/A on red") << "2.2000" << QStringList{"22.00000", "0.50000"};
    QTest::newRow("N/A on white") << "2.2000" << QStringList{"0.50000"};
}

void MainWindowTest::placesTheAnswer() {
    QFETCH(QString, oscillator);
    QFETCH(QStringList, buses);
    Window w;
    QTest::mouseClick(w.Get<QCheckBox>("integerOnlyBox"), Qt::LeftButton);
    w.ChooseOscillator(oscillator);
    // The same choices go through the calculator without a window, and the screen made from it
    // supplies the expected values. So no numbers are written down here; the test holds the
    // widgets to the core.
    k7::Calculator calc;
    // Matches the click on the integer-only box above. Both sides need the same settings, or
    // 2.2000 would be missing on one of them.
    calc.SetIntegerOnly(false);
    QVERIFY(!calc.ChooseOscillator(oscillator.toStdString()).Error);
    for (const auto& bus : buses) {
        w.ChooseBus(bus);
        calc.ChooseBus(calc.FindBus(bus.toStdString()).Index);
    }
    const auto screen = k7::MakeMainScreen(calc);
    const auto text = [](const std::string& t) { return QString::fromStdString(t); };
    QCOMPARE(w.Outputs(), (QStringList{text(screen.Synr), text(screen.Refdv), text(screen.Postdiv),
                                       text(screen.Vco), text(screen.Refclk), text(screen.LockTime),
                                       text(screen.Fdiv)}));
    QCOMPARE(k7test::ShownBackground(w.Fdiv()), screen.FdivRed ? kRed : kWhite);
    // Empty words mean that there is nothing special to say, and the tooltip then gives the
    // field's usual meaning.
    QCOMPARE(w.Fdiv()->toolTip(), screen.FdivWords.empty()
                                      ? k7::ui::OutputMeaning(QStringLiteral("fdivField"))
                                      : text(screen.FdivWords));
    QCOMPARE(w.Fdiv()->accessibleDescription(), w.Fdiv()->toolTip());
    // Compares only the newest message, because the choices before it may have raised others.
    if (!screen.Notice.empty()) {
        QCOMPARE(w.presenter.Texts().last(), text(screen.Notice));
    }
    // The four actions depend on how far the choices have gone, which is why one row stops after
    // the oscillator.
    QCOMPARE(w.form.AlternativesAction()->isEnabled(), screen.AlternativesEnabled);
    QCOMPARE(w.form.CopyRegistersAction()->isEnabled(), screen.CopyRegistersEnabled);
    QCOMPARE(w.form.BaudAction()->isEnabled(), screen.BaudEnabled);
    QCOMPARE(w.form.CanAction()->isEnabled(), screen.CanEnabled);
}

K7_UI_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
