/*
 * Maps levels to names and console colours by exact match, so 850 gets an empty name and grey.
 */
#include "framework/logging/Level.h"

std::string Level::getName(int level) {
    switch (level) {
    case ALL: return "ALL";
    case DEBUG: return "DEBUG";
    case FINE: return "FINE";
    case CONFIG: return "CONFIG";
    case INFO: return "INFO";
    case WARNING: return "WARNING";
    case SEVERE: return "SEVERE";
    case OFF: return "OFF";
    default: return "";
    }
}

std::uint32_t Level::getColor(int level) {
    switch (level) {
    case ALL: return 0x000000;
    case DEBUG: return 0xAAAAAA;
    case FINE: return 0x009900;
    case CONFIG: return 0x00CCFF;
    case INFO: return 0x6666FF;
    case WARNING: return 0xFF9900;
    case SEVERE: return 0xFF0000;
    // OFF, though named, has no case above and takes this grey as well.
    default: return 0xCCCCCC;
    }
}
