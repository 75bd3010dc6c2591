// SPDX-License-Identifier: MIT
// What the window shows in each state of tests/data/face_states.tsv, read
// from its widgets and set against the core's screen models: a text it
// shows otherwise is named with the state and the field.

#include "face_model.h"
#include "k7/ui/alternatives_window.h"
#include "k7/ui/baud_dialog.h"
#include "k7/ui/calculator_windows.h"
#include "k7/ui/can_window.h"
#include "k7/ui/decode_dialog.h"
#include "k7/ui/find_oscillator_dialog.h"
#include "k7/ui/limits_window.h"
#include "k7/ui/main_window.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include "k7/core/limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

using k7::faces::FaceState;
using k7::faces::Texts;

// toStdString() gives UTF-8, and fromStdString() reads UTF-8 on the way back in, so a state's text
// with characters beyond ASCII keeps them both ways.
std::string Text(const QString& text) {
    return text.toStdString();
}

// The label of a form's field as read out, without the mark of its key.
std::string LabelOf(QFormLayout* form, QWidget* field) {
    // labelForField() finds nothing for a field outside this form, and the label may be no QLabel;
    // both read as an empty text. text() returns a copy, so taking out the '&' leaves the widget
    // as it was.
    auto* label = qobject_cast<QLabel*>(form->labelForField(field));
    return label != nullptr ? Text(label->text().remove(QLatin1Char('&'))) : "";
}

std::string ButtonText(QAbstractButton* button) {
    return Text(button->text().remove(QLatin1Char('&')));
}

// No notices at all join to the empty text; several stand one to a line.
std::string Joined(const QStringList& texts) {
    return Text(texts.join(QLatin1Char('\n')));
}

template <typename T> T* Child(QWidget* in, const char* name) {
    auto* w = in->findChild<T*>(QLatin1String(name));
    // A missing control ends the whole run here with its name, so callers use the result without a
    // null check. Renaming an object in the window therefore means renaming it in this file too.
    if (w == nullptr) {
        qFatal("no control %s", name);
    }
    return w;
}

// The headers and every cell of a result table, as the model names them:
// "header 2", "row 1 Source"; `lines` names the cells of a two-column table
// "line 1 label" and "line 1 answer" instead.
void ReadTable(QTableWidget* table, Texts& shown, bool lines = false) {
    // The headers are gathered before the cells because a cell's name is made from the header of
    // its column. Columns and rows count from 1 in the names and from 0 in the table.
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c) {
        const auto* item = table->horizontalHeaderItem(c);
        headers << (item != nullptr ? item->text() : QString());
        shown.emplace_back("header " + std::to_string(c + 1), Text(headers.back()));
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const auto* item = table->item(r, c);
            const auto row = std::to_string(r + 1);
            shown.emplace_back(lines ? "line " + row + (c == 0 ? " label" : " answer")
                                     : "row " + row + " " + k7::faces::ColumnName(Text(headers[c])),
                               item != nullptr ? Text(item->text()) : std::string());
        }
    }
}

// One main window for one state. The methods work its controls, then return pairs of field name
// and text, which the test sets against the model's. The field names are thus shared with the
// model and must change together with it. The presenter comes first since `windows` keeps to it
// from construction on.
struct Window {
    k7test::RecordingPresenter presenter;
    k7::ui::CalculatorWindows windows{presenter};
    k7::ui::MainWindow& form = windows.main;

    explicit Window(const FaceState& state) {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Only K7M needs a click; any other family keeps the button a new window starts with.
        if (state.Value("family") == "K7M") {
            QTest::mouseClick(Child<QRadioButton>(&form, "k7mButton"), Qt::LeftButton);
        }
    }

    // The state's choice through the window's own handlers; returns the
    // oscillator's notices, and leaves the last bus clock's in the
    // presenter.
    QStringList Choose(const FaceState& state) {
        // A click toggles the box, so this counts on a new window having it ticked. A second call
        // to Choose() on the same window would tick it again.
        if (state.Value("list") == "all") {
            QTest::mouseClick(Child<QCheckBox>(&form, "integerOnlyBox"), Qt::LeftButton);
        }
        auto* oscillators = Child<QComboBox>(&form, "oscillatorList");
        auto* buses = Child<QComboBox>(&form, "busList");
        // Cleared after the click on the box and before the oscillator, so the texts returned are
        // those the oscillator's choice raised and nothing earlier.
        presenter.Clear();
        form.SelectOscillator(oscillators->findText(QString::fromStdString(state.Value("osc"))));
        const QStringList notices = presenter.Texts();
        // The bus clocks are chosen in turn, as a user trying one after another would. Clearing
        // before each leaves just the last one's notices. If there are none to choose, the loop
        // does not run and the oscillator's notices stay in the presenter.
        for (const auto& bus : state.Items("bus")) {
            presenter.Clear();
            form.SelectBus(buses->findText(QString::fromStdString(bus)));
        }
        return notices;
    }

    Texts Answer(const FaceState& state) {
        // Choose() runs here, inside the initialiser, so the choice is made before any field below
        // is read.
        Texts shown{{"oscillator notices", Joined(Choose(state))}};
        const std::pair<const char*, const char*> fields[] = {
            {"syn", "synrField"}, {"ref", "refdvField"},   {"post", "postdivField"},
            {"fvco", "vcoField"}, {"fref", "refclkField"}, {"lock", "lockTimeField"},
            {"fdiv", "fdivField"}};
        for (const auto& [field, name] : fields) {
            shown.emplace_back(field, Text(Child<QLineEdit>(&form, name)->text()));
        }
        auto* fdiv = Child<QLineEdit>(&form, "fdivField");
        const QColor background = k7test::ShownBackground(fdiv);
        // Only pure red and pure white have a word. Any other background gives its colour as text,
        // such as "#ffff00", so that a difference names the colour found.
        shown.emplace_back("fdiv red", background == QColor(255, 0, 0) ? "yes"
                                       : background == QColor(255, 255, 255)
                                           ? "no"
                                           : Text(background.name()));
        // A plain field's tooltip says what the field is, in the window's
        // own words; red or N/A on red, why.
        shown.emplace_back("fdiv words",
                           fdiv->toolTip() == k7::ui::OutputMeaning(fdiv->objectName())
                               ? std::string()
                               : Text(fdiv->toolTip()));
        const std::pair<const char*, QAction*> tools[] = {
            {"alternatives enabled", form.AlternativesAction()},
            {"copy registers enabled", form.CopyRegistersAction()},
            {"baud enabled", form.BaudAction()},
            {"can enabled", form.CanAction()}};
        for (const auto& [field, action] : tools) {
            shown.emplace_back(field, action->isEnabled() ? "yes" : "no");
        }
        // By now the presenter holds the notices of the last bus clock, as Choose() left them; the
        // oscillator's were kept apart in the first entry.
        shown.emplace_back("notice", Joined(presenter.Texts()));
        return shown;
    }

    Texts Decode(const FaceState& state) {
        Texts shown;
        // The first function opens the dialog and the second gets it while it is open. The texts
        // must be read inside the second, and it must end by closing the dialog, as nothing else
        // here does.
        const bool ran = k7test::RunInModal<k7::ui::DecodeDialog>(
            [&] { form.DecodeAction()->trigger(); },
            [&](k7::ui::DecodeDialog* dialog) {
                auto* family = Child<QComboBox>(dialog, "familyList");
                family->setCurrentIndex(
                    family->findText(QString::fromStdString(state.Value("family"))));
                const std::pair<const char*, const char*> typed[] = {{"oscillatorField", "osc"},
                                                                     {"synrField", "synr"},
                                                                     {"refdvField", "refdv"},
                                                                     {"postdivField", "postdiv"}};
                for (const auto& [name, key] : typed) {
                    Child<QLineEdit>(dialog, name)
                        ->setText(QString::fromStdString(state.Value(key)));
                }
                // The click follows the family and the four typed values, so the list and the two
                // lines read below answer this state's input.
                QTest::mouseClick(Child<QPushButton>(dialog, "decodeButton"), Qt::LeftButton);
                auto* rows = dialog->findChild<QFormLayout*>();
                shown.emplace_back("title", Text(dialog->windowTitle()));
                shown.emplace_back("run", ButtonText(Child<QPushButton>(dialog, "decodeButton")));
                shown.emplace_back("family label", LabelOf(rows, family));
                for (const auto& [field, name] :
                     {std::pair{"osc label", "oscillatorField"},
                      std::pair{"synr label", "synrField"}, std::pair{"refdv label", "refdvField"},
                      std::pair{"postdiv label", "postdivField"}}) {
                    shown.emplace_back(field, LabelOf(rows, Child<QWidget>(dialog, name)));
                }
                shown.emplace_back(
                    "osc placeholder",
                    Text(Child<QLineEdit>(dialog, "oscillatorField")->placeholderText()));
                shown.emplace_back("byte placeholder",
                                   Text(Child<QLineEdit>(dialog, "synrField")->placeholderText()));
                ReadTable(Child<QTableWidget>(dialog, "decodedList"), shown, true);
                shown.emplace_back("notice", Text(Child<QLabel>(dialog, "noticeLine")->text()));
                shown.emplace_back("status", Text(Child<QLabel>(dialog, "statusLine")->text()));
                dialog->reject();
            });
        // The reading function did not run, so this entry is the only one and says why the other
        // texts are missing.
        if (!ran) {
            shown.emplace_back("dialog", "did not open");
        }
        return shown;
    }

    // The tool opened on the oscillator, the ranges typed, the entry clicked.
    Texts Limits(const FaceState& state) {
        auto* oscillators = Child<QComboBox>(&form, "oscillatorList");
        form.SelectOscillator(oscillators->findText(QString::fromStdString(state.Value("osc"))));
        form.LimitsAction()->trigger();
        k7::ui::LimitsWindow* tool = form.Limits();
        Texts shown;
        if (tool == nullptr) {
            shown.emplace_back("window", "did not open");
            return shown;
        }
        for (const auto kind : k7::kLimitKinds) {
            const auto& range = state.Value(k7::LimitKey(kind));
            // A range is "min:max". "8:16" types 8 and 16, ":16" leaves the minimum blank, and "8"
            // has no colon, so substr() takes the whole text as the minimum and the maximum is not
            // touched.
            const auto colon = range.find(':');
            // keyClicks() sends the keys one by one, so the field reports edits as it does to a
            // user; setText() would not emit textEdited().
            QTest::keyClicks(tool->MinField(kind), QString::fromStdString(range.substr(0, colon)));
            if (colon != std::string::npos) {
                QTest::keyClicks(tool->MaxField(kind),
                                 QString::fromStdString(range.substr(colon + 1)));
            }
        }
        QListWidget* list = tool->List();
        const auto found =
            list->findItems(QString::fromStdString(state.Value("chosen")), Qt::MatchStartsWith);
        // Only a start that fits exactly one entry is clicked. With none or several the list is
        // left alone, and "chosen entry" below then tells what is current, if anything.
        if (found.size() == 1) {
            // visualItemRect() is measured in the viewport, and an entry scrolled out of sight
            // lies outside it. Without scrolling first the click would miss.
            list->scrollToItem(found.front());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.front()).center());
        }
        shown.emplace_back("title", Text(tool->windowTitle()));
        shown.emplace_back("heading", Text(Child<QLabel>(tool, "headingLine")->text()));
        // kLimitKinds and kLimitSubjects are read with one index, so they must keep the same
        // order.
        for (std::size_t i = 0; i < std::size(k7::kLimitKinds); ++i) {
            const auto subject = std::string(k7::kLimitSubjects[i]);
            for (auto* label : tool->findChildren<QLabel*>()) {
                // The label is found through its buddy, the MIN field, and needs no object name. A
                // label that loses its buddy drops out of the texts.
                if (label->buddy() == tool->MinField(k7::kLimitKinds[i])) {
                    shown.emplace_back("subject " + std::to_string(i + 1),
                                       Text(label->text().remove(QLatin1Char('&'))));
                }
            }
            shown.emplace_back(subject + " MIN placeholder",
                               Text(tool->MinField(k7::kLimitKinds[i])->placeholderText()));
            shown.emplace_back(subject + " MAX placeholder",
                               Text(tool->MaxField(k7::kLimitKinds[i])->placeholderText()));
        }
        shown.emplace_back("status", Text(Child<QLabel>(tool, "statusLine")->text()));
        shown.emplace_back("line", Text(Child<QLabel>(tool, "limitsLine")->text()));
        shown.emplace_back("chosen entry",
                           list->currentItem() != nullptr ? Text(list->currentItem()->text()) : "");
        // Some of these names are also used in the main window. The search starts at the tool, so
        // its own fields are read.
        const std::pair<const char*, const char*> fields[] = {
            {"syn", "synrField"},  {"ref", "refdvField"},      {"post", "postdivField"},
            {"fvco", "vcoField"},  {"fref", "refclkField"},    {"lock", "lockTimeField"},
            {"fdiv", "fdivField"}, {"breaks", "breachesField"}};
        for (const auto& [field, name] : fields) {
            shown.emplace_back(field, Text(Child<QLineEdit>(tool, name)->text()));
        }
        shown.emplace_back("notice", Text(Child<QLabel>(tool, "noticeLine")->text()));
        // The tool may hold more than one form. labelForField() gives null in a form without the
        // field, so only the one that holds it adds an entry.
        for (auto* rows : tool->findChildren<QFormLayout*>()) {
            if (auto* label = qobject_cast<QLabel*>(
                    rows->labelForField(Child<QLineEdit>(tool, "breachesField")))) {
                shown.emplace_back("breaks label", Text(label->text()));
            }
        }
        return shown;
    }

    // The tool opened from the bus list's menu on the window's choice, the
    // bit rate typed and computed.
    Texts Can(const FaceState& state) {
        // This does not go through Choose(): it takes a single bus clock and leaves the integer
        // box alone, so a state's oscillator has to be in the list a new window shows.
        form.SelectOscillator(Child<QComboBox>(&form, "oscillatorList")
                                  ->findText(QString::fromStdString(state.Value("osc"))));
        form.SelectBus(Child<QComboBox>(&form, "busList")
                           ->findText(QString::fromStdString(state.Value("bus"))));
        form.CanAction()->trigger();
        k7::ui::CanWindow* tool = form.Can();
        Texts shown;
        if (tool == nullptr) {
            shown.emplace_back("window", "did not open");
            return shown;
        }
        tool->Field(k7::CanField::Bitrate)->setText(QString::fromStdString(state.Value("bitrate")));
        // The window may already list rows for the bit rate it opened with. The click comes before
        // any reading, so the rows and the status line belong to the rate typed.
        QTest::mouseClick(Child<QPushButton>(tool, "computeButton"), Qt::LeftButton);
        shown.emplace_back("title", Text(tool->windowTitle()));
        // The labels and the button of this tool are read as they stand, with no '&' taken out; a
        // shortcut key added to one would show up as a difference.
        shown.emplace_back("clock label", Text(Child<QLabel>(tool, "clockLabel")->text()));
        shown.emplace_back("clock", Text(Child<QLabel>(tool, "clockText")->text()));
        auto* source = Child<QComboBox>(tool, "clockSource");
        for (int i = 0; i < source->count(); ++i) {
            shown.emplace_back("clock choice " + std::to_string(i + 1), Text(source->itemText(i)));
        }
        // The place in this array makes the field's number: "bitrateLabel" is "field 1 label" and
        // "oscPpmLabel" is "field 10 label". A new label in the middle renumbers those after it,
        // in the model's names too.
        const char* labels[] = {"bitrateLabel",     "brpLabel",    "tseg1Label", "tseg2Label",
                                "tqLabel",          "sjwMaxLabel", "delayLabel", "rateErrorLabel",
                                "samplePointLabel", "oscPpmLabel"};
        for (std::size_t i = 0; i < std::size(labels); ++i) {
            shown.emplace_back("field " + std::to_string(i + 1) + " label",
                               Text(Child<QLabel>(tool, labels[i])->text()));
        }
        shown.emplace_back("compute", Text(Child<QPushButton>(tool, "computeButton")->text()));
        ReadTable(Child<QTableWidget>(tool, "canList"), shown);
        shown.emplace_back("status line", Text(Child<QLabel>(tool, "statusLine")->text()));
        return shown;
    }

    Texts Copy(const FaceState& state) {
        Choose(state);
        form.CopyRegistersAction()->trigger();
        // What was copied is read from the main window's status line and not from the clipboard.
        return {{"registers copied", Text(Child<QLabel>(&form, "statusLine")->text())}};
    }

    Texts Alternatives(const FaceState& state) {
        Choose(state);
        form.AlternativesAction()->trigger();
        k7::ui::AlternativesWindow* tool = form.Alternatives();
        Texts shown;
        if (tool == nullptr) {
            shown.emplace_back("window", "did not open");
            return shown;
        }
        shown.emplace_back("title", Text(tool->windowTitle()));
        shown.emplace_back("heading", Text(tool->Heading()));
        // Found by type alone, as are the table and the picture below: findChild() without a name
        // returns the first match, so a second combo box in the tool could be taken for the list
        // of orders.
        auto* orders = tool->findChild<QComboBox*>();
        for (auto* label : tool->findChildren<QLabel*>()) {
            if (label->buddy() == orders) {
                shown.emplace_back("order label", Text(label->text().remove(QLatin1Char('&'))));
            }
        }
        for (int i = 0; i < orders->count(); ++i) {
            const auto order = "order " + std::to_string(i + 1);
            // The hint is the tooltip of the entry itself, not of the list. An entry without one
            // reads as empty.
            shown.emplace_back(order, Text(orders->itemText(i)));
            shown.emplace_back(order + " hint",
                               Text(orders->itemData(i, Qt::ToolTipRole).toString()));
        }
        shown.emplace_back("order shown", Text(orders->currentText()));
        ReadTable(tool->findChild<QTableWidget*>(), shown);
        shown.emplace_back("picture name",
                           Text(tool->findChild<k7::ui::MarginPicture*>()->accessibleName()));
        return shown;
    }

    Texts Baud(const FaceState& state) {
        Choose(state);
        Texts shown;
        const bool ran = k7test::RunInModal<k7::ui::BaudDialog>(
            [&] { form.BaudAction()->trigger(); },
            [&](k7::ui::BaudDialog* dialog) {
                shown.emplace_back("title", Text(dialog->windowTitle()));
                // The first row of the form: the bus clock and its label.
                auto* rows = dialog->findChild<QFormLayout*>();
                // The bus clock is itself a label, in the field column of row 0, so it is taken by
                // its place and not by name. A row put above it would be read in its stead.
                for (const auto& [field, role] : {std::pair{"bus label", QFormLayout::LabelRole},
                                                  std::pair{"bus", QFormLayout::FieldRole}}) {
                    auto* label = qobject_cast<QLabel*>(rows->itemAt(0, role)->widget());
                    shown.emplace_back(field, label != nullptr ? Text(label->text()) : "");
                }
                for (const auto& [field, name] :
                     {std::pair{"rates label", "ratesField"},
                      std::pair{"oversampling label", "oversamplingField"},
                      std::pair{"divisor max label", "divisorMaxField"}}) {
                    shown.emplace_back(field, LabelOf(rows, Child<QWidget>(dialog, name)));
                }
                shown.emplace_back("run", ButtonText(Child<QPushButton>(dialog, "computeButton")));
                // Nothing is typed and the button is not clicked, so the rows are those the dialog
                // works out on opening, with the values it starts with.
                ReadTable(Child<QTableWidget>(dialog, "baudList"), shown);
                shown.emplace_back("message", Text(Child<QLabel>(dialog, "statusLine")->text()));
                dialog->reject();
            });
        if (!ran) {
            shown.emplace_back("dialog", "did not open");
        }
        return shown;
    }

    Texts Find(const FaceState& state) {
        Texts shown;
        const auto lists = state.Items("lists");
        const bool ran = k7test::RunInModal<k7::ui::FindOscillatorDialog>(
            [&] { form.FindOscillatorAction()->trigger(); },
            [&](k7::ui::FindOscillatorDialog* dialog) {
                Child<QLineEdit>(dialog, "busClockField")
                    ->setText(QString::fromStdString(state.Value("bus")));
                Child<QLineEdit>(dialog, "toleranceField")
                    ->setText(QString::fromStdString(state.Value("tolerance")));
                const std::pair<const char*, const char*> boxes[] = {{"standardBox", "standard"},
                                                                     {"customBox", "custom"},
                                                                     {"integerBox", "integer"}};
                for (const auto& [name, list] : boxes) {
                    // The boxes are set both ways, ticked if the state lists them and unticked if
                    // not, so how the dialog starts makes no difference.
                    Child<QCheckBox>(dialog, name)
                        ->setChecked(std::find(lists.begin(), lists.end(), list) != lists.end());
                }
                QTest::mouseClick(Child<QPushButton>(dialog, "findButton"), Qt::LeftButton);
                auto* rows = dialog->findChild<QFormLayout*>();
                shown.emplace_back("title", Text(dialog->windowTitle()));
                shown.emplace_back("run", ButtonText(Child<QPushButton>(dialog, "findButton")));
                shown.emplace_back("choose",
                                   ButtonText(Child<QPushButton>(dialog, "selectButton")));
                shown.emplace_back("bus label",
                                   LabelOf(rows, Child<QWidget>(dialog, "busClockField")));
                shown.emplace_back("tolerance label",
                                   LabelOf(rows, Child<QWidget>(dialog, "toleranceField")));
                // The boxes' row: a layout, labelled like a field.
                auto* candidates = rows->itemAt(2, QFormLayout::LabelRole)->widget();
                shown.emplace_back("candidates label",
                                   Text(qobject_cast<QLabel*>(candidates)->text()));
                // The same table of boxes serves to set them and to name their labels:
                // "standardBox" gives "standard label".
                for (const auto& [name, list] : boxes) {
                    shown.emplace_back(
                        std::string(list) + " label",
                        Text(Child<QCheckBox>(dialog, name)->text().remove(QLatin1Char('&'))));
                }
                shown.emplace_back(
                    "bus placeholder",
                    Text(Child<QLineEdit>(dialog, "busClockField")->placeholderText()));
                shown.emplace_back(
                    "tolerance placeholder",
                    Text(Child<QLineEdit>(dialog, "toleranceField")->placeholderText()));
                ReadTable(Child<QTableWidget>(dialog, "resultList"), shown);
                shown.emplace_back("summary", Text(Child<QLabel>(dialog, "statusLine")->text()));
                dialog->reject();
            });
        if (!ran) {
            shown.emplace_back("dialog", "did not open");
        }
        return shown;
    }
};

// The locale of a state, for the window's whole life: one whose decimal
// separator is ',' where the state names it; the tests' own after.
struct LocaleScope {
    explicit LocaleScope(const FaceState& state) {
        if (state.Separator() == ',') {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        }
    }
    // Sets the tests' locale outright and does not bring back an earlier one, so scopes are not to
    // be nested.
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // A copy would reset the locale when it was destroyed, while the window was still in use.
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

// The caption, and the About box as the real box shows it.
Texts About() {
    // This presenter opens real message boxes, where Window's only records what it is told. That
    // is why the About texts get a main window of their own here.
    k7::ui::BoxPresenter boxes;
    k7::ui::CalculatorWindows windows{boxes};
    Texts shown{{"caption", Text(windows.main.windowTitle())}};
    windows.main.show();
    const bool ran = k7test::RunInModal<QMessageBox>(
        [&] {
            QTest::mouseClick(Child<QPushButton>(&windows.main, "aboutButton"), Qt::LeftButton);
        },
        [&](QMessageBox* box) {
            shown.emplace_back("title", Text(box->windowTitle()));
            shown.emplace_back("text", Text(box->text()));
            // Closes the box, so that the click that opened it can return.
            box->accept();
        });
    if (!ran) {
        shown.emplace_back("box", "did not open");
    }
    return shown;
}

// The CAN tool's status line shows the message, else the summary: the
// window and the page each say so, the model gives both.
void StatusLineOf(const Texts& model, Texts& shown, std::set<std::string>& leftOut) {
    // If the model has a message, "status line" is renamed "message" and "summary" goes to the
    // fields left out. If the message is empty, it is the other way round. One of the two is
    // compared and the other is excused.
    const bool message = !k7::faces::TextOf(model, "message").empty();
    for (auto& [field, text] : shown) {
        if (field == "status line") {
            field = message ? "message" : "summary";
        }
    }
    leftOut.insert(message ? "summary" : "message");
}

} // namespace

// A single slot runs through the states and gathers the differences, so one run names them for all
// the states it compares instead of stopping at the first.
class FacesTest : public QObject {
    Q_OBJECT

private slots:
    void windowShowsTheModelsTexts();
};

void FacesTest::windowShowsTheModelsTexts() {
    QStringList drifts;
    // An exception from reading the states or building a model becomes a plain test failure with
    // its message. QFAIL leaves the function, so differences gathered up to then are not printed.
    try {
        for (const auto& state : k7::faces::ReadFaceStates()) {
            const auto model = k7::faces::ModelTexts(state);
            if (state.Tool == "store") {
                // The window's store is the custom file, whose refusals are
                // the store's own texts: the store's screen model is the
                // page's.
                continue;
            }
            // The order of these three matters. They go in reverse: first the window, then the
            // locale, then the directory, so the window lives its whole life under the state's
            // locale.
            const k7test::ScratchDir dir; // no custom oscillators
            const LocaleScope locale(state);
            std::optional<Window> w;
            // About() builds its own windows, so none is made for it. In the other branches `w` is
            // filled before it is used.
            if (state.Tool != "about") {
                w.emplace(state);
            }
            Texts shown;
            // Names of model fields that the window does not show, handed to Drifts() with the
            // reason given in each branch.
            std::set<std::string> leftOut;
            if (state.Tool == "about") {
                shown = About();
            } else if (state.Tool == "answer") {
                shown = w->Answer(state);
                // What one choice does to the field, as k7pll says it: the
                // window shows what the choices in turn leave.
                leftOut = {"colour"};
            } else if (state.Tool == "copy") {
                shown = w->Copy(state);
                // The window's clipboard is always there.
                leftOut = {"registers in a box"};
            } else if (state.Tool == "decode") {
                shown = w->Decode(state);
            } else if (state.Tool == "find") {
                shown = w->Find(state);
            } else if (state.Tool == "alternatives") {
                shown = w->Alternatives(state);
                // The window names no row apart from its cells, and paints
                // the picture's words, which are not read back here.
                for (const auto& [field, text] : model) {
                    // Matches " name" anywhere in a field, as in "row 2 name". "picture name" is
                    // kept because Alternatives() reads it from the picture's accessible name.
                    if (field.find(" name") != std::string::npos && field != "picture name") {
                        leftOut.insert(field);
                    }
                    // rfind() with position 0 can match only at the start, so this asks whether
                    // the field begins with "picture text".
                    if (field.rfind("picture text", 0) == 0) {
                        leftOut.insert(field);
                    }
                }
            } else if (state.Tool == "baud") {
                shown = w->Baud(state);
                // The window's dialog is fitted beside the main window and
                // has no line for the hint.
                leftOut = {"hint"};
            } else if (state.Tool == "can") {
                shown = w->Can(state);
                // Must follow Can(), as it renames an entry in what Can() returned.
                StatusLineOf(model, shown, leftOut);
            } else if (state.Tool == "limits") {
                shown = w->Limits(state);
                // The window's list shows each entry whole; the page shows
                // its bus clock and breaches apart.
                leftOut = {"chosen bus", "chosen breaches"};
            }
            // The state goes along with both sets of texts so that a difference can be named with
            // the state it belongs to.
            for (const auto& d : k7::faces::Drifts(state, "the window", model, shown, leftOut)) {
                drifts << QString::fromStdString(d);
            }
        }
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    // One line each, whole: a failure message is cut short.
    for (const QString& drift : drifts) {
        qWarning("%s", qPrintable(drift));
    }
    QVERIFY2(drifts.isEmpty(),
             "the window shows texts otherwise than the model: the warnings above "
             "name each");
}

K7_UI_TEST_MAIN(FacesTest)
#include "tst_faces.moc"
