/*
 * Lays two input fields, a warning line and two invisible touch areas over a picture, and turns
 * taps and key releases into events. A tap on the login area and Enter released in either field
 * both end in submit, which announces COMPLETE. The event carries no credentials, so they have to
 * be read through loginID and password before clear or finalize empties the fields. Field and
 * message positions derive from one set of constants, which must agree with what the picture
 * shows.
 */
#include "app/LoginForm.h"

#include "app/ServiceRegistry.h"
#include "app/LoginFormBG.h"
#include "framework/platform/ILocal.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/platform/Settings.h"
#include "runtime/text/TextField.h"

namespace {

constexpr double FIELD_X = 120;
constexpr double FIELD_WIDTH = 128;
constexpr double FIELD_HEIGHT = 25;
constexpr double ID_Y = 103;
// 103 + 25 + 10 = 138, which leaves a gap of 10 between the fields; the warning line then starts
// at 138 + 25 = 163, directly under the password field.
constexpr double PW_Y = ID_Y + FIELD_HEIGHT + 10;
constexpr double MESSAGE_Y = PW_Y + FIELD_HEIGHT;

std::shared_ptr<rt::TextField> inputField(double y) {
    auto field = std::make_shared<rt::TextField>();
    field->setType(rt::TextFieldType::Input);
    field->setDefaultTextFormat(rt::TextFormat{.font = "Arial", .size = 12, .color = 0x000000});
    field->setPosition(FIELD_X, y);
    field->setWidth(FIELD_WIDTH);
    field->setHeight(FIELD_HEIGHT);
    return field;
}

// A touch area over a part of the picture: hit everywhere, drawn nowhere.
std::shared_ptr<rt::Sprite> touchArea(double x, double y, double w, double h) {
    auto area = std::make_shared<rt::Sprite>();
    // The fill has alpha 0, so the rectangle gives the sprite an area to hit while the picture's
    // own button or link shows through.
    area->graphics().beginFill(0xFFFFFF, 0);
    area->graphics().drawRect(0, 0, w, h);
    area->graphics().endFill();
    area->setPosition(x, y);
    area->setButtonMode(true);
    return area;
}

} // namespace

LoginForm::LoginForm()
    : _inputID(inputField(ID_Y)), _inputPW(inputField(PW_Y)), _txtMsg(std::make_shared<rt::TextField>()),
      _btnLogin(touchArea(214, 180, 80, 20)), _btnForgotPassword(touchArea(105, 180, 100, 20)) {}

LoginForm::~LoginForm() = default;

void LoginForm::_configUI() {
    background_ = rt::GraphicsLibrary::instance().createDisplayObject(LoginFormBG::NAME);
    // The picture goes in first so that the fields and areas lie above it. Without a picture the
    // form still works, only bare.
    if (background_) addChild(background_);

    _inputPW->setDisplayAsPassword(true);
    _txtMsg->setDefaultTextFormat(rt::TextFormat{.font = "Arial", .size = 10, .color = 0xFF3333});
    _txtMsg->setAutoSize(rt::TextFieldAutoSize::Left);
    _txtMsg->setSelectable(false);
    _txtMsg->setY(MESSAGE_Y);
    // Needs the text format and auto-size set above, because it places the line by its measured
    // width.
    setWarningMessage("");

    addChild(_inputID);
    addChild(_inputPW);
    addChild(_txtMsg);
    addChild(_btnLogin);
    addChild(_btnForgotPassword);
}

void LoginForm::_configListeners() {
    _btnLogin->addEventListener(rt::MouseEvent::CLICK, this, &LoginForm::handlerLoginClick);
    _inputID->addEventListener(rt::KeyboardEvent::KEY_UP, this, &LoginForm::handlerFieldKeyUp);
    _inputPW->addEventListener(rt::KeyboardEvent::KEY_UP, this, &LoginForm::handlerFieldKeyUp);
    _btnForgotPassword->addEventListener(rt::MouseEvent::CLICK, this, &LoginForm::handlerForgotPassword);
}

std::string LoginForm::loginID() const { return _inputID->text(); }

std::string LoginForm::password() const { return _inputPW->text(); }

void LoginForm::setEnabled(bool enabled) {
    // Only submit reads this flag; the tab settings below merely keep keyboard focus from moving
    // to the fields.
    enabled_ = enabled;
    _inputID->setTabEnabled(enabled);
    _inputPW->setTabEnabled(enabled);
}

void LoginForm::setWarningMessage(const std::string& text) {
    _txtMsg->setText(text);
    // The text has to be set first, as the width follows from it. A message 60 wide starts at 248
    // - 60 = 188 and so ends flush with the fields.
    _txtMsg->setX(FIELDS_RIGHT - _txtMsg->width());
}

void LoginForm::clear() {
    _inputID->setText("");
    _inputPW->setText("");
}

void LoginForm::finalize() {
    if (finalized_) return;
    finalized_ = true;
    clear();
    // A child that has already been moved elsewhere is left to its present parent.
    for (const auto& child : {_txtMsg, _inputID, _inputPW})
        if (child->parent() == this) removeChild(child);
    _btnLogin->removeEventListener(rt::MouseEvent::CLICK, this, &LoginForm::handlerLoginClick);
    _inputID->removeEventListener(rt::KeyboardEvent::KEY_UP, this, &LoginForm::handlerFieldKeyUp);
    _inputPW->removeEventListener(rt::KeyboardEvent::KEY_UP, this, &LoginForm::handlerFieldKeyUp);
}

double LoginForm::width() const { return background_ ? background_->width() : rt::Sprite::width(); }

double LoginForm::height() const { return background_ ? background_->height() : rt::Sprite::height(); }

void LoginForm::submit() {
    if (!enabled_) return;
    // Cleared before the event goes out, so a warning that a listener sets while handling it stays
    // visible.
    setWarningMessage("");
    dispatchEvent(rt::Event(COMPLETE));
}

void LoginForm::handlerLoginClick(rt::MouseEvent&) { submit(); }

void LoginForm::handlerFieldKeyUp(rt::KeyboardEvent& event) {
    if (event.keyCode == rt::Keys::ENTER) submit();
}

void LoginForm::handlerForgotPassword(rt::MouseEvent&) {
    if (local) local->openURL(rt::Settings::current().website());
}
