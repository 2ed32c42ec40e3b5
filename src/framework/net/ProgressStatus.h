#pragma once

#include <string>

// What a progress source reports about its counting.
class ProgressStatus {
public:
    ProgressStatus() = delete;
    static inline const std::string PROGRESSING = "progressing";
    static inline const std::string STATIC = "static";
    static inline const std::string FINISH = "finish";
};
