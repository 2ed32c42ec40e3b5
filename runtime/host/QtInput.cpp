/*
 * Converts single Qt values and events into the runtime's key codes, characters, commands and
 * input method text, and answers input method queries from a field's state. The functions are
 * independent of one another and keep nothing between calls; the wheel remainder belongs to the
 * caller. Key events are read three ways, by code, by character and by editing command, and the
 * results travel together to the dispatcher.
 */
#include "runtime/host/QtInput.h"

#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/TextInput.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRectF>
#include <QString>

#include <algorithm>

namespace rt {

Modifiers QtInput::modifiers(Qt::KeyboardModifiers m) {
    Modifiers r;
    r.ctrl = m.testFlag(Qt::ControlModifier);
    r.shift = m.testFlag(Qt::ShiftModifier);
    r.alt = m.testFlag(Qt::AltModifier);
    return r;
}

int QtInput::keyCode(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k; // Qt's letter keys are upper-case ASCII
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    // Works by offset, so the runtime's function key codes must be consecutive as Qt's are: F5
    // gives Keys::F1 + 4.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return Keys::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Keys::ENTER;
    case Qt::Key_Escape: return Keys::ESCAPE;
    case Qt::Key_Backspace: return Keys::BACKSPACE;
    case Qt::Key_Delete: return Keys::DELETE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and the direction is read
    // from the shift modifier.
    case Qt::Key_Backtab: return Keys::TAB;
    case Qt::Key_Left: return Keys::LEFT;
    case Qt::Key_Up: return Keys::UP;
    case Qt::Key_Right: return Keys::RIGHT;
    case Qt::Key_Down: return Keys::DOWN;
    // Only the device's own back key is the back key.
    case Qt::Key_Back: return Keys::BACK;
    case Qt::Key_Home: return Keys::HOME;
    case Qt::Key_End: return Keys::END;
    case Qt::Key_PageUp: return Keys::PAGE_UP;
    case Qt::Key_PageDown: return Keys::PAGE_DOWN;
    case Qt::Key_Insert: return Keys::INSERT;
    case Qt::Key_Space: return Keys::SPACE;
    case Qt::Key_Shift: return Keys::SHIFT;
    case Qt::Key_Control: return Keys::CONTROL;
    case Qt::Key_Alt: return Keys::ALT;
    default: return 0;
    }
}

char32_t QtInput::charCode(const QKeyEvent& e) {
    const int k = e.key();
    // With Ctrl, Qt gives control characters as text; the letter is what counts.
    if (e.modifiers().testFlag(Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z) {
        char32_t upper = static_cast<char32_t>(k);
        // Ctrl+M: 77 - 65 + 97 = 109, which is 'm'.
        return e.modifiers().testFlag(Qt::ShiftModifier) ? upper : upper - 'A' + 'a';
    }
    // These come before the text is looked at, because 13, 27, 8 and 9 lie below 0x20 and the last
    // test would turn them into 0.
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Delete: return 127;
    default: break;
    }
    const QString text = e.text();
    if (text.isEmpty()) return 0;
    // UTF-32 joins surrogate pairs, so a character outside the basic plane counts as one. Only the
    // first character of the text is used.
    const auto ucs = text.toUcs4();
    return ucs.isEmpty() || ucs[0] < 0x20 ? 0 : ucs[0];
}

EditCommand QtInput::editCommand(const QKeyEvent& e) {
    // The platform theme's bindings: Ctrl+C everywhere, Ctrl+Insert or the
    // keyboard's own copy key on some.
    if (e.matches(QKeySequence::Cut)) return EditCommand::Cut;
    if (e.matches(QKeySequence::Copy)) return EditCommand::Copy;
    if (e.matches(QKeySequence::Paste)) return EditCommand::Paste;
    if (e.matches(QKeySequence::SelectAll)) return EditCommand::SelectAll;
    return EditCommand::None;
}

InputMethodText QtInput::inputMethodText(const QInputMethodEvent& e) {
    InputMethodText t;
    t.commit = e.commitString().toStdString();
    t.preedit = e.preeditString().toStdString();
    // Qt counts the start of the replaced text from the cursor, so it can be negative.
    t.replaceFrom = e.replacementStart();
    t.replaceLength = e.replacementLength();
    // Without a Cursor attribute preeditCaret keeps its default.
    for (const auto& a : e.attributes())
        if (a.type == QInputMethodEvent::Cursor) t.preeditCaret = a.start;
    return t;
}

QVariant QtInput::inputMethodQuery(Qt::InputMethodQuery query, const TextInputState* state) {
    // Answered first, because it is the one question that has an answer when no field takes text;
    // the others then get an invalid variant.
    if (query == Qt::ImEnabled) return state != nullptr;
    if (!state) return {};
    switch (query) {
    case Qt::ImHints: {
        Qt::InputMethodHints hints = Qt::ImhNone;
        // A password is neither shown, learned nor completed.
        if (state->hidden)
            hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        if (state->multiline) hints |= Qt::ImhMultiLine;
        return static_cast<int>(hints);
    }
    case Qt::ImCursorRectangle:
        return QRectF(state->caret.x, state->caret.y, state->caret.width, state->caret.height);
    case Qt::ImSurroundingText: return QString::fromStdString(state->surrounding);
    case Qt::ImCursorPosition: return state->cursor;
    case Qt::ImAnchorPosition: return state->anchor;
    case Qt::ImCurrentSelection: {
        const QString text = QString::fromStdString(state->surrounding);
        // The anchor may lie on either side of the cursor. Cursor 2 and anchor 5 give mid(2, 3),
        // and so do 5 and 2.
        const int from = std::min(state->cursor, state->anchor), to = std::max(state->cursor, state->anchor);
        return text.mid(from, to - from);
    }
    default: return {};
    }
}

int QtInput::wheelLines(int angleDelta, int& remainder) {
    // 120 eighths of a degree are one notch, three lines.
    remainder += angleDelta * 3;
    // The remainder is kept in angle times three. Steps of 15 add 45 each: 45 and 90 give no line,
    // 135 gives one and leaves 15. Division truncates toward zero, so turning back works alike:
    // -150 gives -1 and leaves -30.
    int lines = remainder / 120;
    remainder -= lines * 120;
    return lines;
}

} // namespace rt
