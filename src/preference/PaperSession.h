#pragma once

#include "framework/utils/XmlNode.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/io/ByteBuffer.h"

#include <memory>
#include <string>
#include <vector>

class BookSession;
class IBytesLoader;
class IPaper;
class IUploader;
class ResourceFile;

// The per-page side of the profile: a page's entries in its book's profile
// document (`pages/page` by the paper's id, one child per page session id)
// and its binary page data and uploads, passed to the platform. The paper's
// book gives the ISBN, its id the page id. It keeps no state of its own and
// sends no events.
class PaperSession : public rt::EventDispatcher {
public:
    explicit PaperSession(std::weak_ptr<BookSession> bookSession);

    // Stores the data as the page's child named by the page session id, as
    // BookSession::saveMetadata stores a key; the page entry is made last
    // in `pages` when missing.
    void saveMetadata(const std::string& pageSessionID, const IPaper& paper, const XmlNode& data);
    void saveMetadata(const std::string& pageSessionID, const IPaper& paper, const std::string& text);
    // The page's children named by the page session id; empty when missing.
    std::vector<XmlNode> loadMetadata(const std::string& pageSessionID, const IPaper& paper) const;

    void saveBytes(const std::string& pageSessionID, const IPaper& paper, const std::string& dataID,
                   const rt::ByteBuffer& bytes);
    std::shared_ptr<IBytesLoader> loadBytes(const std::string& pageSessionID, const IPaper& paper,
                                            const std::string& dataID);
    std::shared_ptr<IUploader> uploadFile(const std::string& pageSessionID, const std::string& isbn,
                                          const std::string& pageID, const std::string& fileName,
                                          const ResourceFile& file, int sizeLimitKB = 0);
    // None when the bytes are none.
    std::shared_ptr<IUploader> uploadFileByByteArray(const std::string& pageSessionID, const std::string& isbn,
                                                     const std::string& pageID, const std::string& fileName,
                                                     const rt::ByteBuffer* bytes);
    std::shared_ptr<IUploader> changeUploadedFileLocation(
        const std::string& oldPageSessionID, const std::string& oldIsbn, const std::string& oldPageID,
        const std::string& oldFileName, const std::string& newPageSessionID, const std::string& newIsbn,
        const std::string& newPageID, const std::string& newFileName);
    // Nothing to prepare: page sessions need no setting up.
    void createSession(const std::string&) {}

    // The ISBN of the paper's book; "" once the book is gone.
    static std::string isbnOf(const IPaper& paper);

private:
    // The paper's `page` entry; made when asked to and missing.
    XmlNode pageOf(const IPaper& paper, bool make) const;

    std::weak_ptr<BookSession> _bookSession;
};
