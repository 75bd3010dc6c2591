// SPDX-License-Identifier: MIT
#pragma once
// Look shared by the calculator's windows.

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <span>
#include <string>
#include <utility>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace k7::ui {

// Text labels grow to their text, as auto-sized labels do, when the font in
// use is wider than the one the layout was measured in; a label with a
// control close on its right grows to the left instead, so that the two
// never touch. They are addressed by nothing, so they also lose the
// placeholder names uic gives them.
void GrowLabelsToText(QWidget& window);

// A field of a fixed layout grows to the left, when the font in use is
// wider than the one the layout was measured in, until `widest` shows in it
// with room to spare on both sides. Before GrowLabelsToText, which then
// keeps its label clear of it.
void GrowFieldToText(QLineEdit& field, const QString& widest);

// A read-only list of results: these column headers, rows one line high
// with no row numbers, nothing editable, one whole row selected at a time,
// and Tab leaving it.
void SetUpResultTable(QTableWidget& table, const QStringList& headers);

// The width `table` takes to show every column at the width of its texts
// and header, with its frame and room for its vertical scroll bar.
int ColumnsWidth(const QTableWidget& table);

// Row `row` of a result table: the cells' texts, the one of the text column
// (the first, unless given) to the left and the others, numbers, to the
// right; all bold in the row the tool marks.
void PlaceResultRow(QTableWidget& table, int row, std::span<const std::string> cells, bool bold,
                    std::size_t textColumn = 0);

// The field a tool's screen names as the wrong one takes the focus; none
// does when it names none of these.
template <typename Field>
void FocusNamedField(Field bad, std::initializer_list<std::pair<Field, QWidget*>> fields) {
    for (const auto& [field, widget] : fields) {
        if (field == bad) {
            widget->setFocus();
        }
    }
}

// Puts `text` on a tool window's status line, which is named by its text:
// a new text is told to screen readers as a new name by the label itself,
// and a text that repeats the last one is told again here.
void SetStatusLine(QLabel& line, const QString& text);

// The artwork at `path` (a PNG drawn for scale 1, with @2x and @3x siblings
// drawn from the same figures) for a screen of device pixel ratio `ratio`:
// the file of that scale, or of the next one up scaled down smoothly for a
// ratio in between. At ratio 1 it is the scale-1 file as it is.
QPixmap ArtPixmap(const QString& path, qreal ratio);
// A glyph at `path` (16 pixels, with @2x and @3x siblings) at every scale,
// so that the button picks the one its screen asks for.
QIcon ArtIcon(const QString& path);

// Selected rows are white on this: 5.8:1.
inline const QColor kHighlight(0x1D, 0x6A, 0xA0);
// The focus ring: 9.4:1 on the windows' sky blue, 16:1 on white.
inline const QColor kFocusRingColour(0, 0, 128);
inline constexpr int kFocusRingWidth = 2;

// Selected rows of every list and table in `window` readable, its popups
// included.
void UseReadableHighlight(QWidget& window);

// A tool window beside the main one, which stays usable: a new choice there
// shows in the tool at once. It takes the sky-blue background of the window
// it opens from (not its font: where Tahoma is missing, the stand-in
// measures narrower than it draws, and these windows are laid out by their
// texts' sizes), draws the focus ring, stays on the screen as it grows and
// never keeps the program running on its own.
void SetUpToolWindow(QDialog& tool, QWidget* parent);
// A dialog that holds the main window until closed: the tool windows'
// background from the window it opens from (not its font, as above) and the
// focus ring.
void SetUpModalTool(QDialog& dialog, QWidget* parent);

// A ring drawn around whichever control of its window has the keyboard
// focus, from the first showing on, also when the focus was set by the
// program rather than by a key, while the window is the active one. It lies
// just outside the control, over everything else, and takes no input.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget& window);

    // The control the ring is around; none while it is hidden.
    QWidget* Target() const { return isVisible() ? target_.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow();
    void Place();

    QWidget& window_;
    QPointer<QWidget> target_;
};

} // namespace k7::ui
