// TextField: text that comes from outside the keys: the platform's input
// method and the system clipboard.
#include "runtime/text/TextField.h"

#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>

namespace rt {

namespace {

// The clipboard speaks "\n"; the field's own break is "\r".
QString forClipboard(QString text) { return text.replace(u'\r', u'\n'); }

// Only a GUI application has a clipboard and an input method.
bool gui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Null without a GUI application, so callers test the result before use.
QClipboard* clipboard() { return gui() ? QGuiApplication::clipboard() : nullptr; }

// The input method still composes what the field ended: it starts afresh.
void resetInputMethod() {
    if (gui()) QGuiApplication::inputMethod()->reset();
}

} // namespace

// "\r\n" has to be folded first, otherwise its "\n" would become a second break. "a\r\nb" gives
// "a\rb" in a multiline field and "ab" in a single-line one. Other control characters, tabs
// included, are removed.
QString TextField::insertable(const QString& text) const {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(u'\n', u'\r');
    if (!multiline_) t.remove(u'\r');
    t.removeIf([](QChar c) { return (c.unicode() < 0x20 && c != u'\r') || c.unicode() == 0x7F; });
    return t;
}

// --- Input method ---

void TextField::inputMethodText(const InputMethodText& in) {
    if (!acceptsTextInput()) return;
    const QString commit = insertable(QString::fromStdString(in.commit));
    QString preedit = QString::fromStdString(in.preedit);
    // What is composed stays on one line until it commits.
    preedit.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    // Noted before the clear below, because a composition that ends with nothing committed must
    // still be redrawn.
    const bool wasComposing = !preedit_.isEmpty();
    preedit_.clear();

    const bool hasSelection = anchor_ != caret_;
    if (in.replaceLength > 0) {
        // replaceFrom counts from the caret: with the caret at 10, -3 and a length of 3 replace
        // [7, 10). Both ends are held within the text.
        const int begin = std::clamp(caret_ + in.replaceFrom, 0, runs_.length());
        userReplace(begin, std::min(runs_.length(), begin + in.replaceLength), commit);
    } else if (!commit.isEmpty() || (hasSelection && !preedit.isEmpty())) {
        // Composing over a selection replaces it, as typing does.
        userReplace(selectionBeginIndex(), selectionEndIndex(), commit);
    }

    preedit_ = preedit;
    // A negative caret means the end of the preedit, and one beyond the end is pulled back to it.
    preeditCaret_ = in.preeditCaret < 0 ? static_cast<int>(preedit_.size())
                                        : std::min(in.preeditCaret, static_cast<int>(preedit_.size()));
    composedLayout_.reset();
    // With no composition before or now, any commit was already handled by userReplace and nothing
    // is left to redraw.
    if (preedit_.isEmpty() && !wasComposing) return;
    contentChanged();
    scrollToCaret();
    if (hasFocus()) startBlink();
}

// Turns the preedit into real text through userReplace, so the length limit applies and CHANGE is
// sent. The preedit is copied and cleared before the reset, so a call that came back here during
// it would find nothing to commit twice.
void TextField::commitComposition() {
    if (preedit_.isEmpty()) return;
    const QString text = preedit_;
    preedit_.clear();
    composedLayout_.reset();
    resetInputMethod();
    userReplace(selectionBeginIndex(), selectionEndIndex(), text);
}

// Drops the preedit without touching the stored text, so unlike commitComposition it sends no
// CHANGE.
void TextField::cancelComposition() {
    if (preedit_.isEmpty()) return;
    preedit_.clear();
    composedLayout_.reset();
    resetInputMethod();
    contentChanged();
}

TextInputState TextField::textInputState() const {
    TextInputState s;
    s.hidden = password_;
    s.multiline = multiline_;
    s.composing = !preedit_.isEmpty();
    // A password's text is withheld from the input method, though the cursor and anchor are still
    // reported.
    if (!password_) s.surrounding = text();
    s.cursor = caret_;
    s.anchor = anchor_;
    const TextFieldLayout& l = layout();
    if (l.lineCount() > 0) {
        const int at = shownCaret();
        const auto& ln = l.line(l.lineOfIndex(at));
        const double top = l.line(scrollV() - 1).y;
        // The inverse of indexAtLocal: the gutter is added and the scrolled part taken off. Two
        // opposite corners of a caret one unit wide are converted, since the field may be scaled
        // or rotated.
        const Point a = localToGlobal({GUTTER - scrollH_ + l.caretX(at), GUTTER - top + ln.y});
        const Point b = localToGlobal({GUTTER - scrollH_ + l.caretX(at) + 1, GUTTER - top + ln.y + ln.height});
        // A rotated or mirrored field can swap the corners, so the smaller coordinates and
        // absolute differences keep the rectangle's size from going negative.
        s.caret = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    } else {
        const Point a = localToGlobal({GUTTER, GUTTER});
        // With no line to measure, the caret is placed at the gutter with the field's inner
        // height, but at least 1.
        s.caret = {a.x, a.y, 1, std::max(1.0, innerHeight())};
    }
    return s;
}

// --- Clipboard ---

void TextField::edit(EditCommand command) {
    const int begin = selectionBeginIndex(), end = selectionEndIndex();
    switch (command) {
    case EditCommand::SelectAll:
        // Set first because moveCaret with extend leaves the anchor alone, so the selection runs
        // from 0 to the end.
        anchor_ = 0;
        moveCaret(runs_.length(), true);
        return;
    case EditCommand::Copy:
    case EditCommand::Cut:
        // A password never leaves its field, not even by cutting.
        if (password_ || begin == end) return;
        if (auto* c = clipboard()) {
            c->setText(forClipboard(runs_.text().mid(begin, end - begin)));
            // Inside the clipboard test, so text is not cut when there is no clipboard to receive
            // it.
            if (command == EditCommand::Cut) userReplace(begin, end, {});
        }
        return;
    case EditCommand::Paste:
        if (auto* c = clipboard()) {
            const QString t = insertable(c->text());
            // A clipboard with nothing insertable leaves the selection as it is instead of
            // deleting it.
            if (!t.isEmpty()) userReplace(begin, end, t);
        }
        return;
    case EditCommand::None: return;
    }
}

} // namespace rt
