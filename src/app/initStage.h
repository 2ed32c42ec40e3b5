#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rt {
class DisplayObjectContainer;
}

// The start-up after a successful sign-in, called once per sign-in by the
// entry object with itself: sets up the stage-wide relay and the stage
// layers, creates the session's services into the registry in their fixed
// order, makes the device back key quit and starts the load chain. A chain
// of an earlier sign-in still running is stopped first.
void initStage(const std::shared_ptr<rt::DisplayObjectContainer>& program);

// How often initStage has run in this process.
int initStageCalls();
// The registry variables the last run set, in the order it made them.
const std::vector<std::string>& initStageCreated();
