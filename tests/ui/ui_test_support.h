// SPDX-License-Identifier: MIT
#pragma once
// Shared pieces of the window tests: the application object with the error
// guard, a fresh working directory per test case (the custom oscillator file
// lives there), and a way to act inside a modal loop without ever hanging.

#include "k7/ui/app_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace k7test {

// Makes a new empty directory the working directory until destroyed.
class ScratchDir {
public:
    ScratchDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScratchDir() { QDir::setCurrent(previous_); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The background a field really shows, read from its rendering: inside the
// right end, where short texts never reach.
inline QColor ShownBackground(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    return image.pixelColor(image.width() - 5, image.height() / 2);
}

namespace detail {
// Calls `open`, which is expected to enter a modal loop, and runs `steps` once
// `wanted` accepts the active modal widget and that widget is visible and has
// the keyboard. Whatever `steps` leaves open is closed, so a failing test
// cannot hang. Returns whether `steps` ran.
inline bool RunOnModal(const std::function<void()>& open,
                       const std::function<bool(QWidget*)>& wanted,
                       const std::function<void(QWidget*)>& steps) {
    bool ran = false;
    int tries = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && wanted(modal) && modal->isVisible() &&
            QApplication::activeWindow() == modal) {
            poll.stop();
            ran = true;
            steps(modal);
        } else if (++tries > 10000) {
            poll.stop();
        }
        if (!poll.isActive()) {
            // Leave no loop behind: close the modal widget and anything on it.
            while (QWidget* w = QApplication::activeModalWidget()) {
                w->close();
                if (QApplication::activeModalWidget() == w) {
                    w->hide();
                }
            }
        }
    });
    poll.start();
    open();
    poll.stop();
    return ran;
}
} // namespace detail

// Runs `steps` while `modal` is the active modal widget that `open` entered.
inline bool RunWhileModal(QWidget* modal, const std::function<void()>& open,
                          const std::function<void()>& steps) {
    return detail::RunOnModal(
        open, [modal](QWidget* w) { return w == modal; }, [&](QWidget*) { steps(); });
}

// Like RunWhileModal, for a modal window of type W that `open` creates
// itself; `steps` gets that window.
template <typename W>
bool RunInModal(const std::function<void()>& open, const std::function<void(W*)>& steps) {
    return detail::RunOnModal(
        open, [](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
        [&](QWidget* w) { steps(qobject_cast<W*>(w)); });
}

// WCAG contrast ratio of two colours, from 1 to 21.
inline double ContrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The controls of `window` that take the focus by Tab and whose focus is
// not shown at 3:1: each gets the focus in turn, and the pixels just outside
// its left and top edges are compared with the same pixels while nothing
// has the focus. The window must be shown and active. Returns the names of
// the failing controls with the contrast found, and how many were checked.
inline QStringList WeakFocusIndicators(QWidget* window, int* checked) {
    *checked = 0;
    QStringList weak;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() ||
            !control->isVisibleTo(window) || control->focusProxy() != nullptr) {
            continue;
        }
        ++*checked;
        QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
        if (qobject_cast<QRadioButton*>(control) != nullptr ||
            qobject_cast<QCheckBox*>(control) != nullptr) {
            // What the button shows, centred in a box that may be larger.
            const QSize shown = control->sizeHint().boundedTo(r.size());
            r = QRect(r.topLeft() + QPoint(0, (r.height() - shown.height()) / 2), shown);
        }
        const QList<QPoint> outside{QPoint(r.left() - 1, r.center().y()),
                                    QPoint(r.center().x(), r.top() - 1)};
        control->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage focused = window->grab().toImage();
        if (QWidget* w = QApplication::focusWidget()) {
            w->clearFocus();
        }
        QApplication::processEvents();
        const QImage unfocused = window->grab().toImage();
        double least = 21;
        for (const QPoint& p : outside) {
            const qreal dpr = focused.devicePixelRatio();
            const QPoint d(qFloor(p.x() * dpr), qFloor(p.y() * dpr));
            least = std::min(least, ContrastRatio(focused.pixelColor(d), unfocused.pixelColor(d)));
        }
        if (least < 3.0) {
            weak << QStringLiteral("%1 %2:1").arg(control->objectName()).arg(least, 0, 'f', 2);
        }
    }
    return weak;
}

inline QString FocusName() {
    QWidget* w = QApplication::focusWidget();
    return w != nullptr ? w->objectName() : QStringLiteral("(none)");
}

} // namespace k7test

// Like QTEST_MAIN, with the calculator's application object and a fixed
// locale, so the tests do not depend on the machine's settings.
#define K7_UI_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char** argv) {                                                              \
        k7::ui::K7Application app(argc, argv);                                                     \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));                     \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
