/*
 * Maps a paper to its place in the book's profile and passes binary data and uploads on to the
 * platform. Text and element entries go through pageOf, which finds the page node in the document
 * BookSession holds, and are written by BookSession's own store rules. They reach the server only
 * when that session saves. Bytes and files bypass the document; without the platform service those
 * calls do nothing or return null.
 */
#include "preference/PaperSession.h"

#include "app/ServiceRegistry.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/IPaper.h"
#include "framework/platform/ILocal.h"
#include "preference/BookSession.h"

namespace {

constexpr const char* PAGES = "pages";
constexpr const char* PAGE = "page";

} // namespace

PaperSession::PaperSession(std::weak_ptr<BookSession> bookSession) : _bookSession(std::move(bookSession)) {}

// A missing book, metadata or ISBN falls through to an empty string instead of failing.
std::string PaperSession::isbnOf(const IPaper& paper) {
    auto book = paper.book();
    auto metadata = book ? book->metadata() : nullptr;
    return metadata ? metadata->ISBN().value_or("") : "";
}

XmlNode PaperSession::pageOf(const IPaper& paper, bool make) const {
    auto session = _bookSession.lock();
    // The session is held weakly: once it is gone, reads come back empty and writes are dropped.
    if (!session) return XmlNode();
    const std::vector<XmlNode> pages = session->loadMetadata(PAGES, isbnOf(paper));
    // An ISBN with no document and a document with no pages element both end here, so an entry is
    // not made without its list.
    if (pages.empty()) return XmlNode();
    XmlNode list = pages.front();
    XmlNode page = list.childWhere(PAGE, "id", paper.id());
    if (!page && make) {
        // For a paper with id p7 and no entry yet, a page node with that id is appended; the next
        // call finds it by the same id.
        page = list.appendElement(PAGE);
        page.setAttribute("id", paper.id());
    }
    return page;
}

void PaperSession::saveMetadata(const std::string& pageSessionID, const IPaper& paper, const XmlNode& data) {
    if (XmlNode page = pageOf(paper, true)) BookSession::storeChild(page, pageSessionID, data);
}

void PaperSession::saveMetadata(const std::string& pageSessionID, const IPaper& paper, const std::string& text) {
    if (XmlNode page = pageOf(paper, true)) BookSession::storeChild(page, pageSessionID, text);
}

std::vector<XmlNode> PaperSession::loadMetadata(const std::string& pageSessionID, const IPaper& paper) const {
    // Asks for no new entry, so reading a page with nothing saved leaves the document as it was.
    const XmlNode page = pageOf(paper, false);
    return page ? page.children(pageSessionID) : std::vector<XmlNode>();
}

void PaperSession::saveBytes(const std::string& pageSessionID, const IPaper& paper, const std::string& dataID,
                             const rt::ByteBuffer& bytes) {
    if (local) local->saveByteArrayAdv(pageSessionID, isbnOf(paper), paper.id(), dataID, bytes);
}

std::shared_ptr<IBytesLoader> PaperSession::loadBytes(const std::string& pageSessionID, const IPaper& paper,
                                                      const std::string& dataID) {
    // The ids are passed as in saveBytes, so the same paper and data id name the same data.
    return local ? local->loadByteArrayAdv(pageSessionID, isbnOf(paper), paper.id(), dataID) : nullptr;
}

std::shared_ptr<IUploader> PaperSession::uploadFile(const std::string& pageSessionID, const std::string& isbn,
                                                    const std::string& pageID, const std::string& fileName,
                                                    const ResourceFile& file, int sizeLimitKB) {
    return local ? local->uploadFile(pageSessionID, isbn, pageID, fileName, file, sizeLimitKB) : nullptr;
}

std::shared_ptr<IUploader> PaperSession::uploadFileByByteArray(const std::string& pageSessionID,
                                                               const std::string& isbn, const std::string& pageID,
                                                               const std::string& fileName,
                                                               const rt::ByteBuffer* bytes) {
    return local ? local->uploadFileByByteArray(pageSessionID, isbn, pageID, fileName, bytes) : nullptr;
}

std::shared_ptr<IUploader> PaperSession::changeUploadedFileLocation(
    const std::string& oldPageSessionID, const std::string& oldIsbn, const std::string& oldPageID,
    const std::string& oldFileName, const std::string& newPageSessionID, const std::string& newIsbn,
    const std::string& newPageID, const std::string& newFileName) {
    if (!local) return nullptr;
    return local->changeUploadedFileLocation(oldPageSessionID, oldIsbn, oldPageID, oldFileName, newPageSessionID,
                                             newIsbn, newPageID, newFileName);
}
