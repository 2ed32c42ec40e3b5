#pragma once

#include "runtime/input/Modifiers.h"

#include <Qt>

class QKeyEvent;

namespace rt {

// Translation of Qt's input into the runtime's terms.
class QtInput {
public:
    static Modifiers modifiers(Qt::KeyboardModifiers m);
    // The runtime key code of a Qt key (0 for keys it has no code for).
    static int keyCode(int qtKey);
    // The character the key gives without Ctrl: Ctrl+M gives 'm',
    // Ctrl+Shift+M 'M'; 0 when none.
    static char32_t charCode(const QKeyEvent& e);
    // Wheel angle (eighths of a degree) to lines; the remainder carries over.
    static int wheelLines(int angleDelta, int& remainder);
};

} // namespace rt
