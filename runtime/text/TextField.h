#pragma once

#include "runtime/core/Scheduler.h"
#include "runtime/display/InteractiveObject.h"
#include "runtime/input/TextInput.h"
#include "runtime/text/TextFieldLayout.h"
#include "runtime/text/TextFormat.h"
#include "runtime/text/TextRuns.h"

#include <memory>
#include <string>

namespace rt {

class Event;
class FocusEvent;
class KeyboardEvent;
class MouseEvent;
enum class EditCommand;

enum class TextFieldType { Dynamic, Input };
enum class TextFieldAutoSize { None, Left, Center, Right };

struct TextFieldEvents {
    // Bubbles; sent after each edit by the user, never for text set by code.
    static constexpr const char* CHANGE = "change";
};

// A box of formatted text; an input field can be edited by the user when it
// holds the stage focus. Text is UTF-8 at the interface; indices (selection,
// format ranges, length) count UTF-16 code units, and line breaks read back
// as "\r" ("\n" and "\r\n" given to the field become "\r").
//
// The box is the field's own size: width()/height() read it and
// setWidth()/setHeight() set it. A gutter of 2 px lies between box and text.
//
// An input field takes the input method's text: what it composes shows
// underlined at the caret (and counts in the metrics) until it commits.
// Cut, copy and paste go through the system clipboard; a password field
// gives nothing to it.
class TextField : public InteractiveObject, public TextInput {
public:
    static constexpr double GUTTER = 2;

    TextField();
    ~TextField() override;

    // --- Text ---
    std::string text() const;
    // Replaces the text; the new text takes the default format.
    void setText(const std::string& text);
    void appendText(const std::string& text);
    int length() const { return runs_.length(); }

    // --- Formats ---
    // The format of text inserted from now on (set, appended, typed); unset
    // attributes keep the current default.
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& format);
    // Sets the attributes that format sets on [begin, end): both -1 for the
    // whole text, end -1 for the one character at begin.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    // The attributes the range has in common (same range rules).
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    // --- Kind and look ---
    TextFieldType type() const { return type_; }
    // Turning a field into an input field puts it in the tab order (and out
    // again when it turns back); tabEnabled can be changed afterwards.
    void setType(TextFieldType t);
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // Whether Enter types a line break (input fields). Text with line
    // breaks shows on several lines either way.
    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    bool border() const { return border_; }
    void setBorder(bool v);
    Rgb borderColor() const { return borderColor_; }
    void setBorderColor(Rgb c);
    bool background() const { return background_; }
    void setBackground(bool v);
    Rgb backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Rgb c);
    bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v);
    // The most characters the user can type in; 0: no limit. Text set by
    // code is not cut.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = std::max(0, n); }

    // --- Metrics and scrolling ---
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // The first visible line, 1-based, between 1 and maxScrollV.
    int scrollV() const;
    void setScrollV(int line);
    // The largest scrollV: the one that shows the last line at the bottom.
    int maxScrollV() const;
    // The last fully visible line, 1-based.
    int bottomScrollV() const;

    // --- Selection and caret ---
    int selectionBeginIndex() const { return std::min(anchor_, caret_); }
    int selectionEndIndex() const { return std::max(anchor_, caret_); }
    int caretIndex() const { return caret_; }
    // Indices are clamped; the caret goes to end.
    void setSelection(int begin, int end);
    void selectAll();
    // Leaves an empty selection at the caret.
    void clearSelection();

    // --- Display object ---
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    Rect contentBounds(bool withStrokes = true) const override;
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void paintContent(QPainter& painter) const override;
    bool takesFocusOnPress() const override { return type_ == TextFieldType::Input || selectable_; }

    // Whether this field holds its stage's focus.
    bool hasFocus() const;
    // Whether the blinking caret is in its visible phase.
    bool caretShown() const { return caretOn_; }

    // --- Input method ---
    bool acceptsTextInput() const override { return type_ == TextFieldType::Input; }
    TextInputState textInputState() const override;
    void inputMethodText(const InputMethodText& text) override;
    // The text being composed, UTF-8; empty when none.
    std::string preedit() const { return preedit_.toStdString(); }

protected:
    void setStage(Stage* s) override;

private:
    const TextFieldLayout& layout() const;
    TextFieldLayout::Options layoutOptions() const;
    double innerWidth() const { return std::max(0.0, width_ - 2 * GUTTER); }
    double innerHeight() const { return std::max(0.0, height_ - 2 * GUTTER); }
    // After a change of text, format or wrapping: auto size, clamp scrolling.
    void contentChanged();
    void applyAutoSize();
    void clampIndices();
    int clampedScrollV(int v) const;
    int maxScrollH() const;
    void scrollToCaret();

    // Editing by the user (input fields).
    void onKeyDown(KeyboardEvent& e);
    void moveCaret(int index, bool extend);
    void moveVertically(int lines, bool extend);
    void userReplace(int begin, int end, const QString& text);
    void edit(EditCommand command);
    // Text from outside (a paste, the input method) as the field takes it:
    // line breaks as "\r", or none in a single-line field; no other controls.
    QString insertable(const QString& text) const;
    // The preedit ends: kept as typed text (the user moves on) or dropped
    // (code replaced the text).
    void commitComposition();
    void cancelComposition();
    // The caret as shown: inside the preedit while composing.
    int shownCaret() const { return caret_ + (preedit_.isEmpty() ? 0 : preeditCaret_); }
    void onFocusIn(FocusEvent& e);
    void onFocusOut(FocusEvent& e);
    void onMouseDown(MouseEvent& e);
    void onStageMouseMove(MouseEvent& e);
    void onStageMouseUp(MouseEvent& e);
    void onMouseWheel(MouseEvent& e);
    void stopSelecting();
    int indexAtLocal(Point local) const;

    // The blinking caret of a focused input field.
    void startBlink();
    void stopBlink();
    void blink();

    TextRuns runs_;
    TextFormat defaultFormat_;
    mutable TextFieldLayout layout_;

    QString preedit_;
    int preeditCaret_ = 0;
    // The text with the preedit at the caret, laid out apart so that the
    // text's own layout keeps its incremental state. Rebuilt when the
    // text, the caret or the preedit moves on.
    mutable TextRuns composed_;
    mutable std::unique_ptr<TextFieldLayout> composedLayout_;
    mutable std::uint64_t composedVersion_ = 0;
    mutable int composedAt_ = -1;

    TextFieldType type_ = TextFieldType::Dynamic;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool border_ = false;
    Rgb borderColor_ = 0x000000;
    bool background_ = false;
    Rgb backgroundColor_ = 0xFFFFFF;
    bool password_ = false;
    bool selectable_ = true;
    int maxChars_ = 0;
    double width_ = 100;
    double height_ = 100;

    int scrollV_ = 1;
    double scrollH_ = 0;
    int anchor_ = 0;
    int caret_ = 0;
    // Kept while moving up and down so the caret returns to its column.
    double goalX_ = -1;

    bool caretOn_ = false;
    Scheduler::TimeoutId blinkId_ = 0;
    Stage* selectingOn_ = nullptr;
};

} // namespace rt
