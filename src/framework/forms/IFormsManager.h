#pragma once

#include "framework/core/IObject.h"

// The keeper of the forms and bubbles on show. Its operations come with the
// forms themselves.
class IFormsManager : public IObject {};
