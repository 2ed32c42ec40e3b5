#pragma once

#include <string>

// Where a record was issued: a class and an operation. The class is given by
// its bare name; toString() writes it qualified by its package.
class CodeLocation final {
public:
    CodeLocation(std::string cls, std::string functionName);

    const std::string& cls() const { return _class; }
    const std::string& functionName() const { return _functionName; }
    // "<qualified class>/<function>", e.g. "velmora.framework.net::Progresser/updateProgress".
    std::string toString() const;

private:
    std::string _class;
    std::string _functionName;
};
