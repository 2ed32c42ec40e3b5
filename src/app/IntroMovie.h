#pragma once

#include "app/FlowMovie.h"

// The flow's intro: it ends as soon as it reaches its second frame.
class IntroMovie : public FlowMovie {
public:
    static constexpr const char* NAME = "IntroMovie";
    // The file name a flow step gives for it.
    static constexpr const char* FILE_STEM = "intro";

protected:
    void _onSecondFrame() override { _end(); }
};
