// SPDX-License-Identifier: MIT
// The application frame: the error guard, the error-box text and the real
// message boxes.

#include "k7/ui/app_frame.h"
#include "k7/ui/message_presenter.h"
#include "k7/ui_support/recording_presenter.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <stdexcept>

using k7test::RecordingPresenter;

namespace {

// Throws while it handles the first event of type QEvent::User and counts
// every event of that type it sees.
class Faulty : public QWidget {
public:
    // Goes up ahead of the throw, so the delivery that failed is counted too; 2 therefore means
    // that both events arrived.
    int seen = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            if (++seen == 1) {
                throw std::runtime_error("frequency table damaged");
            }
            return true;
        }
        return QWidget::event(e);
    }
};

// The cast is unchecked: these tests can run only under a test main that has made the application
// object a K7Application.
k7::ui::K7Application& App() {
    return *static_cast<k7::ui::K7Application*>(qApp);
}

// Values copied out while the box is open, so that the test can compare them after the box has
// been closed.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QPoint centre;
};

// Shows a real box through `show` and answers it from a timer.
bool ShowAndAnswer(const std::function<void()>& show, BoxSeen* seen) {
    bool answered = false;
    // Started before show() is called, because show() does not return until the box is closed. The
    // modal box runs its own event loop, and the timer fires inside it.
    QTimer poll;
    poll.setInterval(0);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Another kind of modal widget, or none at all, gives null here and counts as one more
        // try.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            // Stopped before the click, so that the timer cannot fire again and answer the box a
            // second time while it closes.
            poll.stop();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            // Button captions may carry a mnemonic mark: "&OK" is stored as "OK", the form
            // realBoxes() compares with.
            for (QAbstractButton* b : box->buttons()) {
                seen->buttons << b->text().remove(QLatin1Char('&'));
            }
            // Taken with the window frame and before the click, while the box still has its place
            // on the screen.
            seen->centre = box->frameGeometry().center();
            box->button(QMessageBox::Ok)->click();
            answered = true;
        } else if (++tries > 10000) {
            poll.stop(); // the box never came; there is nothing to close
        }
    });
    poll.start();
    show();
    // Stays false if show() came back without a box that was seen and answered.
    return answered;
}

} // namespace

class FrameTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name ending in _data: that one fills a table,
    // and the test runs once for each row.
    void errorBoxText_data();
    void errorBoxText();
    void errorGuardGoesOn();
    void errorGuardInsideHandlers();
    void realBoxes_data();
    void realBoxes();
};

// The rows fix a rule by character order: a stop is added when the last character sorts after '.'
// (0x2E). So '/' (0x2F), digits and letters get one, while '-' (0x2D), ',', '!', a blank and the
// stop itself do not. An empty text stays empty.
void FrameTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "'1.2.3' is not a valid floating point value"
                            << "'1.2.3' is not a valid floating point value.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("digit") << "code 7"
                           << "code 7.";
    QTest::newRow("slash sorts after the stop") << "path a/"
                                                << "path a/.";
    QTest::newRow("hyphen sorts before it") << "range 2-"
                                            << "range 2-";
    QTest::newRow("comma") << "one,"
                           << "one,";
    QTest::newRow("blank") << "trailing "
                           << "trailing ";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("empty") << ""
                           << "";
}

void FrameTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(k7::ui::ErrorBoxText(message), shown);
}

// The exception leaves Faulty::event, is caught on the application's side and shown through the
// presenter. The failed delivery counts as not handled, hence the false from sendEvent.
void FrameTest::errorGuardGoesOn() {
    RecordingPresenter presenter;
    App().SetPresenter(&presenter);
    Faulty widget;
    QEvent first(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&widget, &first), false);
    // The thrown text ends in a letter, so it gets the stop that errorBoxText() describes.
    QCOMPARE(presenter.Texts(), QStringList{"frequency table damaged."});
    QCOMPARE(presenter.Messages[0].MessageKind, RecordingPresenter::Kind::Error);
    // The next event is handled as usual.
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    // A posted event waits in the queue, which owns it, until the queue is run here.
    QCoreApplication::processEvents();
    QCOMPARE(widget.seen, 2);
    QCOMPARE(presenter.Messages.size(), std::size_t{1});
    // The presenter is a local object, so the application has to let go of it before it is
    // destroyed.
    App().SetPresenter(nullptr);
}

void FrameTest::errorGuardInsideHandlers() {
    // An error from a handler deep inside the widgets' own event code, and
    // one without a message of its own.
    RecordingPresenter presenter;
    App().SetPresenter(&presenter);
    QPushButton button(QStringLiteral("go"));
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (clicks == 1) {
            throw std::runtime_error("bad value");
        }
        if (clicks == 2) {
            // Not a std::exception, so there is no text to read: the box is still raised, with an
            // empty message that gets no stop.
            throw 42;
        }
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 3);
    // Two messages for three clicks: the third one passes through the same handler without an
    // error.
    QCOMPARE(presenter.Texts(), (QStringList{"bad value.", ""}));
    App().SetPresenter(nullptr);
}

void FrameTest::realBoxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("fromTool"); // raised while a tool window is active
    QTest::newRow("information") << false << int(QMessageBox::NoIcon) << false;
    QTest::newRow("error") << true << int(QMessageBox::Critical) << false;
    QTest::newRow("from a tool window") << false << int(QMessageBox::NoIcon) << true;
}

void FrameTest::realBoxes() {
    QFETCH(bool, error);
    QFETCH(int, icon);
    QFETCH(bool, fromTool);
    // The main window's boxes are centred on the screen; a tool window's
    // open over it.
    QWidget owner;
    QDialog tool(&owner);
    QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    if (fromTool) {
        owner.show();
        tool.setGeometry(40, 40, 320, 240);
        tool.show();
        // The tool window must be active before the box is raised, since the box is expected to
        // open over the active window.
        QApplication::setActiveWindow(&tool);
        QVERIFY(QTest::qWaitForWindowActive(&tool));
        centre = tool.frameGeometry().center();
    }
    const QString text = QStringLiteral("NOTE:\nLCP-Pierce: 4 - 16MHz\nFS-Pierce:  2 - 40MHz");
    k7::ui::BoxPresenter boxes;
    BoxSeen seen;
    QVERIFY(ShowAndAnswer([&] { error ? boxes.Error(text) : boxes.Information(text); }, &seen));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(seen.title, QStringLiteral("K7RA_Tirel_Calc"));
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.buttons, QStringList{"OK"});
    const QPoint offset = seen.centre - centre;
    // Whole-pixel centres may differ by rounding. The two distances are added: an offset of (1,-1)
    // gives 2 and passes, (2,1) gives 3 and fails.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

K7_UI_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
