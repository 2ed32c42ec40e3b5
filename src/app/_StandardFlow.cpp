#include "app/_StandardFlow.h"

void _StandardFlow::run() { running_ = true; }

void _StandardFlow::finalize() { running_ = false; }
