#pragma once

#include "framework/display/IDisplayObject.h"

// A page the slide manager can place and swap: it only moves it, shows it
// and adds or removes it as a display child.
class ITransitable : public virtual IDisplayObject {};
