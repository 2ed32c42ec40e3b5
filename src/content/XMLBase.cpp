/*
 * Runs a record's check of its element right after construction and logs missing parts, without
 * keeping the record from being made.
 */
#include "content/XMLBase.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"

void XMLBase::initialize() {
    // An absent element skips the checks, which would otherwise read from a null node.
    if (_src.isNull()) {
        if (debug)
            debug->throwError(Message("Access empty source error.", Level::SEVERE, CodeLocation("XMLBase", "XMLBase")));
        return;
    }
    _checkStructure(_src);
}

void XMLBase::_checkStructure(const XmlNode&) {}

void XMLBase::_warnMissing(const std::string& cls, const std::string& part) const {
    if (logger)
        logger->log(numberedMessage("10005", Level::WARNING, CodeLocation(cls, "_checkStructure"), _src.markup(),
                                    {_src.qualifiedName() + part}));
}

bool XMLBase::_checkAttribute(const std::string& cls, const std::string& name) const {
    if (_src.hasAttribute(name)) return true;
    // For idref the part becomes ".@idref", appended to the element's qualified name.
    _warnMissing(cls, ".@" + name);
    return false;
}
