#pragma once

#include "framework/net/LocalFile.h"
#include "runtime/io/ByteBuffer.h"

#include <string>
#include <variant>

// Something to upload: a file on the device, a text naming a file (an
// address or a path), or bytes. source() gives back what it was made from.
class ResourceFile {
public:
    using Source = std::variant<std::monostate, LocalFile, std::string, rt::ByteBuffer>;

    ResourceFile() = default;
    // url is the file's address, name its file name.
    explicit ResourceFile(LocalFile file);
    // url is the text; name stays "".
    explicit ResourceFile(std::string text);
    // Both stay "".
    explicit ResourceFile(rt::ByteBuffer bytes);

    const std::string& url() const { return _url; }
    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& name() const { return _name; }
    const Source& source() const { return _source; }

    const LocalFile* localFile() const { return std::get_if<LocalFile>(&_source); }
    const std::string* text() const { return std::get_if<std::string>(&_source); }
    const rt::ByteBuffer* bytes() const { return std::get_if<rt::ByteBuffer>(&_source); }

private:
    std::string _url;
    std::string _name;
    Source _source;
};
