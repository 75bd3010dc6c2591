// SPDX-License-Identifier: MIT
#pragma once
// Item views for the two drop-down lists. A QComboBox sends its keyboard
// search, closed or dropped down, through its view's keyboardSearch(), so the
// search rules of the lists live here.

#include <QListView>

#include <functional>

namespace k7::ui {

// The oscillator list searches by the first character only: each key selects
// the next entry after the current one that begins with it, wrapping round.
class FirstCharListView : public QListView {
    Q_OBJECT
public:
    explicit FirstCharListView(QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;
};

// The bus list collects characters typed less than 500 ms apart into a prefix
// and selects the first entry that begins with it.
class TypeAheadListView : public QListView {
    Q_OBJECT
public:
    static constexpr qint64 kIntervalMs = 500;

    explicit TypeAheadListView(QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;

    // Milliseconds from any fixed origin; a monotonic clock unless replaced.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    QString Prefix() const { return prefix_; }

private:
    std::function<qint64()> clock_;
    QString prefix_;
    qint64 lastKeyMs_ = 0;
    bool haveLastKey_ = false;
};

} // namespace k7::ui
