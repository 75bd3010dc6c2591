// SPDX-License-Identifier: MIT
// The add-oscillator dialog, opened modally from the main window.

#include "k7/ui/add_oscillator_dialog.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/main_window.h"
#include "k7/ui/message_presenter.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include "k7/store/custom_store.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <cstring>

using k7test::RecordingPresenter;

namespace {

// Compared in full with what the presenter recorded, so it must match the dialog's wording letter
// for letter, line break included.
const QString kAdded = QStringLiteral(
    "New crystal freq. has been added to the end of list.\nRestart the application, please!");
const QString kExists = QStringLiteral("Frequency allready exists in the list");
const QString kOutOfRange = QStringLiteral("Frequency out of range (2..50MHz)");

// Just the pointer is passed, so the name is read up to its terminating null. No directory is put
// in front, so a relative name resolves against the current directory.
QString CustomFile() {
    return QString::fromLatin1(k7::kCustomFileName.data());
}

// A file that is missing or cannot be opened gives the same empty array as an empty file. Tests
// that must tell these apart ask QFile::exists instead.
QByteArray CustomFileBytes() {
    QFile file(CustomFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the value in the machine's own byte order. On a little-endian machine 3.0f gives 00 00 40
// 40, the same bytes the store tests spell out for 3.
QByteArray FloatBytes(float v) {
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
}

// The two windows as start-up builds them.
struct Windows {
    // Must stay declared before `windows`, which is constructed with a reference to it. Members
    // are built in this order and destroyed in reverse, so the presenter also outlives the
    // windows.
    RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    k7::ui::MainWindow& form = windows.main;
    k7::ui::AddOscillatorDialog& dialog = windows.dialog;

    // Shows the main window alone. The dialog stays hidden until Open clicks the button for it.
    Windows() { form.show(); }
    QLineEdit* Edit() { return dialog.findChild<QLineEdit*>(QStringLiteral("frequencyField")); }
    QPushButton* Ok() { return dialog.findChild<QPushButton*>(QStringLiteral("okButton")); }
    QPushButton* Cancel() { return dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")); }
    // The result of the last successful conversion, not of the text now in the field: 0 before the
    // first one, and unchanged by typing or by a conversion that fails.
    float Value() const { return dialog.ConvertedValue(); }

    // Presses "Add New Osc" and runs `steps` inside the dialog's modal loop.
    bool Open(const std::function<void()>& steps) {
        // The click does not return while the modal dialog runs, so the steps are handed over
        // beforehand instead of following it. What holds just while the dialog is open, such as
        // focus or visibility, has to be copied out by the steps; the checks come after. Callers
        // wrap the result in QVERIFY.
        return k7test::RunWhileModal(
            &dialog,
            [this] {
                QTest::mouseClick(
                    form.findChild<QPushButton*>(QStringLiteral("addOscillatorButton")),
                    Qt::LeftButton);
            },
            steps);
    }
};

} // namespace

// QtTest runs each private slot as a test, and a slot named x_data supplies the rows for x. Each
// test builds its own Windows on the stack, so dialog state does not carry over from one test or
// row to the next.
class AddOscillatorDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row too, so a frequency file written by one row is not found by the
    // next.
    void init() { dir_ = std::make_unique<k7test::ScratchDir>(); }
    // Runs after the test function has returned, when its local Windows are already destroyed.
    // QVERIFY and QCOMPARE leave a failing test by returning, so the directory is dropped then as
    // well.
    void cleanup() { dir_.reset(); }

    void createdHiddenAndDisabled();
    void typingFilter_data();
    void typingFilter();
    void fieldExit_data();
    void fieldExit();
    void conversionErrorKeepsDialogAndFocus_data();
    void conversionErrorKeepsDialogAndFocus();
    void enterConvertsFieldFirst();
    void escapeKeepsText();
    void closeBoxRunsNoStep();
    void acceptedAddAppendsUntilRestart();
    void failedAppendKeepsDialogOpen();
    void unitLabelShowsWholeText();
    void reopenRestoresFocus_data();
    void reopenRestoresFocus();

private:
    // Held by pointer because the test object lives through all tests while the directory is
    // renewed for each.
    std::unique_ptr<k7test::ScratchDir> dir_;
};

void AddOscillatorDialogTest::createdHiddenAndDisabled() {
    Windows w;
    QVERIFY(!w.dialog.isVisible());
    QVERIFY(!w.dialog.isEnabled());
    QCOMPARE(w.Edit()->text(), QStringLiteral("0"));
    QCOMPARE(w.dialog.windowTitle(), QStringLiteral("Add New Oscillator "));
    QCOMPARE(w.dialog.size(), QSize(187, 83));
    // This limit is what cuts the eleven typed digits to nine in typingFilter.
    QCOMPARE(w.Edit()->maxLength(), 9);
    QVERIFY(w.Ok()->isDefault());
}

// Each row types its keys into a newly opened field, which holds a selected 0 that the first
// accepted character replaces.
void AddOscillatorDialogTest::typingFilter_data() {
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("expected");
    QTestEventList eight;
    eight.addKeyClicks(QStringLiteral("8"));
    QTest::newRow("replaces the selected 0") << eight << "8";
    QTestEventList junk;
    // Even e and E are dropped when typed, although the conversion takes an exponent, as the "
    // -2e1 " row of fieldExit shows. Of these characters just 1 and 2 remain.
    junk.addKeyClicks(QStringLiteral("a1 +-e2xE"));
    QTest::newRow("letters, blanks, signs dropped") << junk << "12";
    QTestEventList comma;
    comma.addKeyClicks(QStringLiteral("1,5"));
    QTest::newRow("comma becomes the separator") << comma << "1.5";
    QTestEventList twoSeps;
    // The filter looks at single characters, not at the number as a whole. A text such as 1.2.3 is
    // refused later, when the field is converted.
    twoSeps.addKeyClicks(QStringLiteral("1.2,3"));
    QTest::newRow("separators are not limited") << twoSeps << "1.2.3";
    QTestEventList tooLong;
    tooLong.addKeyClicks(QStringLiteral("12345678901"));
    QTest::newRow("nine characters at most") << tooLong << "123456789";
    // 123 loses its 3 to Backspace, Left puts the caret between 1 and 2, and Delete removes the 2,
    // which leaves 1.
    QTestEventList backspace;
    backspace.addKeyClicks(QStringLiteral("123"));
    backspace.addKeyClick(Qt::Key_Backspace);
    backspace.addKeyClick(Qt::Key_Left);
    backspace.addKeyClick(Qt::Key_Delete);
    QTest::newRow("editing keys work") << backspace << "1";
    // The test puts 77 on the clipboard, so a paste that got through would show as 477.
    QTestEventList paste;
    paste.addKeyClicks(QStringLiteral("4"));
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("clipboard keys dropped") << paste << "4";
}

void AddOscillatorDialogTest::typingFilter() {
    QFETCH(QTestEventList, keys);
    QFETCH(QString, expected);
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    Windows w;
    QString shown;
    QVERIFY(w.Open([&] {
        keys.simulate(w.Edit());
        // Escape closes the dialog without converting the field, so the 1.2.3 row also ends with
        // no message.
        shown = w.Edit()->text();
        QTest::keyClick(w.Edit(), Qt::Key_Escape);
    }));
    QCOMPARE(shown, expected);
    QVERIFY(w.presenter.Messages.empty());
}

// The failing rows expect 7 because the test converts a 7 first and a failed conversion must leave
// that value alone. Their text stays as entered for the user to correct.
void AddOscillatorDialogTest::fieldExit_data() {
    QTest::addColumn<QString>("text"); // put there other than by typing
    QTest::addColumn<QString>("after");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("error");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("plain") << "12.5"
                           << "12.5" << 12.5f << QString();
    QTest::newRow("trailing separator") << "5."
                                        << "5." << 5.0f << QString();
    QTest::newRow("leading separator") << ".5"
                                       << ".5" << 0.5f << QString();
    QTest::newRow("lone separator") << "."
                                    << "." << 0.0f << QString();
    // An empty field is rewritten to 0, whereas a lone separator also counts as 0 but keeps its
    // text.
    QTest::newRow("empty") << ""
                           << "0" << 0.0f << QString();
    QTest::newRow("pasted sign, exponent, blanks") << " -2e1 "
                                                   << " -2e1 " << -20.0f << QString();
    // 1e39 is above the largest float, about 3.4e38, yet it is a valid number: it becomes infinity
    // without an error. 1e5000 below exceeds even the 80-bit extended range, about 1.2e4932, and
    // is refused.
    QTest::newRow("beyond single precision") << "1e39"
                                             << "1e39" << inf << QString();
    QTest::newRow("two separators")
        << "1.2.3"
        << "1.2.3" << 7.0f << "'1.2.3' is not a valid floating point value.";
    QTest::newRow("separators alone")
        << ".."
        << ".." << 7.0f << "'..' is not a valid floating point value.";
    QTest::newRow("beyond the extended range")
        << "1e5000"
        << "1e5000" << 7.0f << "'1e5000' is not a valid floating point value.";
}

// setText puts the text in without key events, so it bypasses the typing filter and can bring
// signs, exponents and blanks to the conversion.
void AddOscillatorDialogTest::fieldExit() {
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(float, value);
    QFETCH(QString, error);
    Windows w;
    QString focusAfterTab;
    QVERIFY(w.Open([&] {
        // A value converted before, which a failed conversion keeps.
        w.Edit()->setText(QStringLiteral("7"));
        // Leaving the field is what converts it, so this Tab stores the 7 and moves the focus on
        // to the OK button.
        QTest::keyClick(w.Edit(), Qt::Key_Tab);
        // Takes the focus back from the OK button; otherwise the second Tab would not leave the
        // field and the row's text would not be converted.
        w.Edit()->setFocus();
        w.Edit()->setText(text);
        QTest::keyClick(w.Edit(), Qt::Key_Tab);
        focusAfterTab = k7test::FocusName();
        QTest::keyClick(&w.dialog, Qt::Key_Escape);
    }));
    QCOMPARE(w.Edit()->text(), after);
    QCOMPARE(w.Value(), value);
    if (error.isEmpty()) {
        QVERIFY(w.presenter.Messages.empty());
        QCOMPARE(focusAfterTab, QStringLiteral("okButton"));
    } else {
        // Comparing the whole list also proves that the error was shown once, and that the closing
        // Escape did not convert the text again.
        QCOMPARE(w.presenter.Texts(), QStringList{error});
        QCOMPARE(w.presenter.Messages[0].MessageKind, RecordingPresenter::Kind::Error);
        QCOMPARE(focusAfterTab, QStringLiteral("frequencyField"));
    }
}

// Cancel is a row of its own because a click on it also takes the focus from the field and so
// converts the text. Text that does not convert blocks this way out too.
void AddOscillatorDialogTest::conversionErrorKeepsDialogAndFocus_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("click on OK") << "okButton";
    QTest::newRow("click on Cancel") << "cancelButton";
}

void AddOscillatorDialogTest::conversionErrorKeepsDialogAndFocus() {
    QFETCH(QString, button);
    Windows w;
    // Both flags start at the opposite of what is expected, so steps that did not run cannot pass
    // the checks.
    bool stillOpen = false;
    bool buttonDown = true;
    QString focus;
    QVERIFY(w.Open([&] {
        QTest::keyClicks(w.Edit(), QStringLiteral("1.2.3"));
        auto* target = w.dialog.findChild<QPushButton*>(button);
        QTest::mouseClick(target, Qt::LeftButton);
        QCoreApplication::processEvents(); // the error box comes once the click is over
        stillOpen = w.dialog.isVisible();
        buttonDown = target->isDown();
        focus = k7test::FocusName();
    }));
    QVERIFY(stillOpen);
    // The error interrupts the change of focus caused by the click, and the button must not be
    // left drawn as pressed.
    QVERIFY(!buttonDown);
    QCOMPARE(focus, QStringLiteral("frequencyField"));
    QCOMPARE(w.presenter.Texts(), QStringList{"'1.2.3' is not a valid floating point value."});
    QCOMPARE(w.Edit()->text(), QStringLiteral("1.2.3"));
    QVERIFY(!QFile::exists(CustomFile())); // the add rule did not run
}

// The three openings share one Windows, so the field text, the converted value and the file carry
// over from each to the next.
void AddOscillatorDialogTest::enterConvertsFieldFirst() {
    Windows w;
    // First opening: the field has never been left.
    QVERIFY(w.Open([&] {
        QTest::keyClicks(w.Edit(), QStringLiteral("3"));
        // Enter does not move the focus, so nothing has converted the field yet. If Enter did not
        // do so itself, the add rule would see the initial 0 instead of 3.
        QTest::keyClick(w.Edit(), Qt::Key_Return);
    }));
    QCOMPARE(w.presenter.Texts(), QStringList{kAdded});
    QCOMPARE(CustomFileBytes(), FloatBytes(3.0f));
    QVERIFY(!w.dialog.isVisible());

    // A later opening must not add the value of the earlier one again.
    w.presenter.Clear();
    QVERIFY(w.Open([&] {
        QTest::mouseClick(w.Edit(), Qt::LeftButton);
        // The field still holds the 3 of the first opening. Unselected, it would join the typed 8
        // as 38 or 83.
        w.Edit()->selectAll();
        QTest::keyClicks(w.Edit(), QStringLiteral("8"));
        QTest::keyClick(w.Edit(), Qt::Key_Return);
    }));
    QCOMPARE(w.presenter.Texts(), QStringList{kExists});
    // 8 is refused as already listed, so the file still holds its single 4-byte value.
    QCOMPARE(CustomFileBytes(), FloatBytes(3.0f));

    // A field that does not convert stops Enter before the add rule.
    w.presenter.Clear();
    bool stillOpen = false;
    QVERIFY(w.Open([&] {
        w.Edit()->selectAll();
        QTest::keyClicks(w.Edit(), QStringLiteral("4..4"));
        QTest::keyClick(w.Edit(), Qt::Key_Return);
        stillOpen = w.dialog.isVisible();
    }));
    QVERIFY(stillOpen);
    QCOMPARE(w.presenter.Texts(), QStringList{"'4..4' is not a valid floating point value."});
    QCOMPARE(CustomFileBytes(), FloatBytes(3.0f));
}

// Contrasts two ways to cancel: Escape leaves the typed 12 unconverted, while a click on Cancel
// takes the focus from the field and converts it before the dialog closes.
void AddOscillatorDialogTest::escapeKeepsText() {
    Windows w;
    QVERIFY(w.Open([&] {
        QTest::keyClicks(w.Edit(), QStringLiteral("12"));
        QTest::keyClick(w.Edit(), Qt::Key_Escape);
    }));
    QVERIFY(!w.dialog.isVisible());
    QVERIFY(!w.dialog.isEnabled()); // the Cancel step ran
    QCOMPARE(w.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(w.Value(), 0.0f); // not converted
    QVERIFY(w.presenter.Messages.empty());
    QString textAtReopen;
    QVERIFY(w.Open([&] {
        textAtReopen = w.Edit()->text();
        QTest::mouseClick(w.Cancel(), Qt::LeftButton);
    }));
    QCOMPARE(textAtReopen, QStringLiteral("12"));
    QCOMPARE(w.Value(), 12.0f); // the click on Cancel left the field
}

// The enabled state tells whether a button step ran. The dialog starts disabled, is enabled while
// open, and is disabled again by the Cancel step or an accepted add; closing it by the title bar
// leaves it enabled.
void AddOscillatorDialogTest::closeBoxRunsNoStep() {
    Windows w;
    QVERIFY(w.Open([&] {
        QTest::keyClicks(w.Edit(), QStringLiteral("25"));
        w.dialog.close(); // what the title bar's close box does
    }));
    QVERIFY(!w.dialog.isVisible());
    QVERIFY(w.dialog.isEnabled()); // no Cancel step
    QCOMPARE(w.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(w.Value(), 0.0f);
    QVERIFY(w.presenter.Messages.empty());
    QVERIFY(!QFile::exists(CustomFile()));
}

void AddOscillatorDialogTest::acceptedAddAppendsUntilRestart() {
    QStringList fullList;
    {
        // The inner block destroys the first pair of windows before the second is built, which
        // stands for a restart: the new pair finds the file the first one wrote.
        Windows w;
        QVERIFY(w.Open([&] {
            QTest::keyClicks(w.Edit(), QStringLiteral("3"));
            QTest::mouseClick(w.Ok(), Qt::LeftButton);
        }));
        QCOMPARE(w.presenter.Texts(), QStringList{kAdded});
        QCOMPARE(CustomFileBytes(), FloatBytes(3.0f));
        QVERIFY(!w.dialog.isVisible());
        QVERIFY(!w.dialog.isEnabled());
        QVERIFY(w.form.isEnabled());
        // Not offered before a restart, whatever the window does.
        auto* integer = w.form.findChild<QCheckBox*>(QStringLiteral("integerOnlyBox"));
        // The same click is made after the restart below, so the two counts are taken under the
        // same setting and differ just by the added frequency.
        QTest::mouseClick(integer, Qt::LeftButton);
        auto* crystals = w.form.findChild<QComboBox*>(QStringLiteral("oscillatorList"));
        QCOMPARE(crystals->count(), 362);
        // findText returns -1 when no entry matches.
        QCOMPARE(crystals->findText(QStringLiteral("3.0000")), -1);
    }
    Windows restarted;
    QTest::mouseClick(restarted.form.findChild<QCheckBox*>(QStringLiteral("integerOnlyBox")),
                      Qt::LeftButton);
    auto* crystals = restarted.form.findChild<QComboBox*>(QStringLiteral("oscillatorList"));
    QCOMPARE(crystals->count(), 363);
    // Entries count from 0, so 362 is the last of 363: the new frequency stands at the end, shown
    // with four decimals.
    QCOMPARE(crystals->itemText(362), QStringLiteral("3.0000"));
}

void AddOscillatorDialogTest::failedAppendKeepsDialogOpen() {
    // A directory where the file should be: loading skips it, appending fails.
    QVERIFY(QDir().mkdir(CustomFile()));
    Windows w;
    bool stillOpen = false;
    QString text;
    QVERIFY(w.Open([&] {
        QTest::keyClicks(w.Edit(), QStringLiteral("3.5"));
        QTest::mouseClick(w.Ok(), Qt::LeftButton);
        // Read inside the steps, as the dialog must still be open right after the failed add, with
        // the text kept for another try.
        stillOpen = w.dialog.isVisible();
        text = w.Edit()->text();
    }));
    QVERIFY(stillOpen);
    QCOMPARE(text, QStringLiteral("3.5"));
    QCOMPARE(w.presenter.Messages.size(), std::size_t{1});
    // The failure is shown as information, not as an error, so the kind alone does not tell it
    // from a successful add; the text has to.
    QCOMPARE(w.presenter.Messages[0].MessageKind, RecordingPresenter::Kind::Information);
    const QString message = w.presenter.Messages[0].Text;
    // The wording is left open. It must be non-empty, differ from the success message and, by the
    // next check, name the file. QVERIFY2 prints the text if a check fails.
    QVERIFY2(!message.isEmpty() && message != kAdded, qPrintable(message));
    QVERIFY2(message.contains(CustomFile()), qPrintable(message));
}

void AddOscillatorDialogTest::unitLabelShowsWholeText() {
    Windows w;
    QLabel* unit = nullptr;
    // The label has no object name, which is checked below, so it is found by its text.
    for (auto* label : w.dialog.findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("MHz")) {
            unit = label;
        }
    }
    QVERIFY(unit != nullptr);
    QVERIFY(unit->objectName().isEmpty());
    // A label narrower than its size hint would cut off part of the text.
    QVERIFY(unit->width() >= unit->sizeHint().width());
    // right() is the last pixel column inside the label, x + width - 1. With x at 129 and a dialog
    // 187 wide, the label may be at most 58 pixels wide.
    QVERIFY(unit->geometry().right() < w.dialog.width());
    QCOMPARE(unit->pos(), QPoint(129, 11));
}

// Each row types keys, closes the dialog in one way and states which widget, caret and selection
// the next opening must show.
void AddOscillatorDialogTest::reopenRestoresFocus_data() {
    QTest::addColumn<QTestEventList>("keys"); // typed into the field
    QTest::addColumn<QString>("close");       // how the dialog is left
    QTest::addColumn<QString>("focus");       // at the next opening
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectionStart"); // -1: none
    QTest::addColumn<int>("selectionLength");

    // Left moves the caret from 2 to 1 and selects nothing, hence start -1 and length 0.
    QTestEventList caretInside;
    caretInside.addKeyClicks(QStringLiteral("12"));
    caretInside.addKeyClick(Qt::Key_Left);
    QTest::newRow("caret inside, Escape") << caretInside << "escape"
                                          << "frequencyField" << 1 << -1 << 0;
    // Shift+Left twice from the end selects the 23 of 123 with the caret at its front. Start 1 and
    // length 2 alone would also fit a forward selection, whose caret is at 3, so the caret column
    // checks the direction.
    QTestEventList backwards;
    backwards.addKeyClicks(QStringLiteral("123"));
    backwards.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    backwards.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    QTest::newRow("selection made backwards, Escape") << backwards << "escape"
                                                      << "frequencyField" << 1 << 1 << 2;
    QTestEventList one;
    one.addKeyClicks(QStringLiteral("1"));
    QTest::newRow("rejected add by Enter") << one << "enter"
                                           << "frequencyField" << 1 << -1 << 0;
    // The click moved the focus to the button, so the button has it at the next opening, while the
    // field keeps its caret at 1.
    QTest::newRow("rejected add by a click on OK") << one << "click okButton"
                                                   << "okButton" << 1 << -1 << 0;
    QTest::newRow("click on Cancel") << one << "click cancelButton"
                                     << "cancelButton" << 1 << -1 << 0;
    QTestEventList three;
    three.addKeyClicks(QStringLiteral("3"));
    QTest::newRow("accepted add by Enter") << three << "enter"
                                           << "frequencyField" << 1 << -1 << 0;
    // The Return among the keys raises the error and leaves the dialog open, so Home still reaches
    // the field and the row's Escape does the closing.
    QTestEventList twoSeparators;
    twoSeparators.addKeyClicks(QStringLiteral("1.2.3"));
    twoSeparators.addKeyClick(Qt::Key_Return); // the conversion error; the dialog stays
    twoSeparators.addKeyClick(Qt::Key_Home);
    QTest::newRow("after a conversion error") << twoSeparators << "escape"
                                              << "frequencyField" << 0 << -1 << 0;
    QTestEventList home;
    home.addKeyClicks(QStringLiteral("25"));
    home.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
    QTest::newRow("close box") << home << "close box"
                               << "frequencyField" << 0 << 0 << 2;
}

void AddOscillatorDialogTest::reopenRestoresFocus() {
    QFETCH(QTestEventList, keys);
    QFETCH(QString, close);
    QFETCH(QString, focus);
    QFETCH(int, caret);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    Windows w;
    QVERIFY(w.Open([&] {
        keys.simulate(w.Edit());
        if (close == QLatin1String("escape")) {
            // Sent to whichever widget has the focus, as a real key press would be.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (close == QLatin1String("enter")) {
            QTest::keyClick(w.Edit(), Qt::Key_Return);
        } else if (close.startsWith(QLatin1String("click "))) {
            // mid(6) drops the six characters of "click ", so "click okButton" looks up okButton.
            QTest::mouseClick(w.dialog.findChild<QPushButton*>(close.mid(6)), Qt::LeftButton);
        } else {
            w.dialog.close();
        }
    }));
    QVERIFY(!w.dialog.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w.form)); // the keyboard is back in the main window

    QString focusAtReopen;
    // -2 marks a value not read. -1 would not do, as selectionStart returns it when nothing is
    // selected.
    int caretAtReopen = -2;
    int startAtReopen = -2;
    int lengthAtReopen = -2;
    QVERIFY(w.Open([&] {
        // Focus, caret and selection are read before any key is sent, since a key could change
        // them.
        focusAtReopen = k7test::FocusName();
        caretAtReopen = w.Edit()->cursorPosition();
        startAtReopen = w.Edit()->selectionStart();
        lengthAtReopen = w.Edit()->selectionLength();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QCOMPARE(focusAtReopen, focus);
    QCOMPARE(caretAtReopen, caret);
    QCOMPARE(startAtReopen, selectionStart);
    QCOMPARE(lengthAtReopen, selectionLength);
}

// The test class has Q_OBJECT inside a .cpp file, so its moc output is included at the end, after
// the class definition it needs.
K7_UI_TEST_MAIN(AddOscillatorDialogTest)
#include "tst_add_oscillator_dialog.moc"
