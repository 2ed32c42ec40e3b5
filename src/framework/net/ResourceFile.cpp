/*
 * Members initialise in declaration order, so the address and name are taken before the source is
 * moved.
 */
#include "framework/net/ResourceFile.h"

ResourceFile::ResourceFile(LocalFile file) : _url(file.url()), _name(file.name()), _source(std::move(file)) {}

ResourceFile::ResourceFile(std::string text) : _url(text), _source(std::move(text)) {}

ResourceFile::ResourceFile(rt::ByteBuffer bytes) : _source(std::move(bytes)) {}
