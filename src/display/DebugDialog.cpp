#include "display/DebugDialog.h"

DebugDialog::DebugDialog() {
    setVisible(false);
    setMouseEnabled(false);
    setMouseChildren(false);
}

void DebugDialog::printHighlightText(std::uint32_t color, const std::string& text) { lines_.push_back({color, text}); }
