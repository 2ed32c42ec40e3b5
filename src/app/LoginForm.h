#pragma once

#include "runtime/display/Sprite.h"

#include <memory>
#include <string>

namespace rt {
class Event;
class KeyboardEvent;
class MouseEvent;
class TextField;
} // namespace rt

// The login form, made anew for each showing: two input fields and a
// warning line over its picture, with touch areas over the picture's login
// button and forgot-password link. It announces a submission with
// "complete" when the login area is tapped, or Enter released in a field,
// while it is enabled.
class LoginForm : public rt::Sprite {
    friend struct CreateAccess;

public:
    static constexpr const char* COMPLETE = "complete";
    // The fields' right edge; the warning line ends there.
    static constexpr double FIELDS_RIGHT = 248;

    LoginForm();
    ~LoginForm() override;

    std::string loginID() const;
    std::string password() const;
    bool enabled() const { return enabled_; }
    // Off: the login area and Enter are ignored and the fields leave the tab
    // order; they still take typing.
    void setEnabled(bool enabled);
    void setWarningMessage(const std::string& text);

    // Empties both fields.
    void clear();
    // Empties the fields, takes them and the warning line out of the form
    // and stops the login area. Safe to call again.
    void finalize();

    // The form is as large as its picture.
    double width() const override;
    double height() const override;

    const std::shared_ptr<rt::TextField>& inputID() const { return _inputID; }
    const std::shared_ptr<rt::TextField>& inputPW() const { return _inputPW; }
    const std::shared_ptr<rt::TextField>& txtMsg() const { return _txtMsg; }
    const std::shared_ptr<rt::Sprite>& btnLogin() const { return _btnLogin; }
    const std::shared_ptr<rt::Sprite>& btnForgotPassword() const { return _btnForgotPassword; }

protected:
    void _configUI();
    void _configListeners();

private:
    void submit();
    void handlerLoginClick(rt::MouseEvent& event);
    void handlerFieldKeyUp(rt::KeyboardEvent& event);
    void handlerForgotPassword(rt::MouseEvent& event);

    std::shared_ptr<rt::DisplayObject> background_;
    std::shared_ptr<rt::TextField> _inputID;
    std::shared_ptr<rt::TextField> _inputPW;
    std::shared_ptr<rt::TextField> _txtMsg;
    std::shared_ptr<rt::Sprite> _btnLogin;
    std::shared_ptr<rt::Sprite> _btnForgotPassword;
    bool enabled_ = true;
    bool finalized_ = false;
};
