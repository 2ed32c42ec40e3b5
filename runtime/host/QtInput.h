#pragma once

#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/Modifiers.h"

#include <Qt>
#include <QVariant>

class QInputMethodEvent;
class QKeyEvent;

namespace rt {

struct InputMethodText;
struct TextInputState;

// Translation of Qt's input into the runtime's terms.
class QtInput {
public:
    static Modifiers modifiers(Qt::KeyboardModifiers m);
    // The runtime key code of a Qt key (0 for keys it has no code for).
    static int keyCode(int qtKey);
    // The character the key gives without Ctrl: Ctrl+M gives 'm',
    // Ctrl+Shift+M 'M'; 0 when none.
    static char32_t charCode(const QKeyEvent& e);
    // The editing command the platform binds to the key, None for others.
    static EditCommand editCommand(const QKeyEvent& e);
    // What an input method event commits and composes.
    static InputMethodText inputMethodText(const QInputMethodEvent& e);
    // The answer to an input method's question about the focused field
    // (none: nothing takes text). Window and stage coordinates are the same.
    static QVariant inputMethodQuery(Qt::InputMethodQuery query, const TextInputState* state);
    // Wheel angle (eighths of a degree) to lines; the remainder carries over.
    static int wheelLines(int angleDelta, int& remainder);
};

} // namespace rt
