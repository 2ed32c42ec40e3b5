/*
 * Builds the requests for the server's scripts and book files, without sending anything. The
 * request methods go through make(), which takes the session stamp at that moment, and then add
 * their parameters as data, as a query string joined by hand, or both. File paths that come from
 * server documents are first reduced so that they stay below the bookshelf folder.
 */
#include "app/ApiRequests.h"

#include "app/UriEncoding.h"
#include "app/WebApiContext.h"
#include "framework/utils/asciiCase.h"

#include <QByteArray>

#include <vector>

namespace {

// For query strings joined by hand; values placed in a request's data are passed without it.
std::string q(const std::string& value) { return UriEncoding::escapeQueryValue(value); }

// A path of server data below a web folder, its "." and ".." resolved without
// ever climbing above the folder. Servers decode before they resolve, so
// encoded dots and slashes and backslashes count as what they stand for.
std::string keptInside(const std::string& path) {
    // The query or fragment is set aside first and put back unchanged, so slashes and dots in it
    // are not taken for path parts.
    const std::size_t queryAt = path.find_first_of("?#");
    const std::string tail = queryAt == std::string::npos ? "" : path.substr(queryAt);
    std::string rest = path.substr(0, queryAt);
    std::string unified;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string_view at = std::string_view(rest).substr(i);
        if (at.front() == '\\') {
            unified += '/';
        } else if (startsWithNoCase(at, "%2f") || startsWithNoCase(at, "%5c")) {
            // An encoded separator is three characters long: two are skipped here and the third by
            // the loop, so "a%2Fb" becomes "a/b".
            unified += '/';
            i += 2;
        } else {
            unified += at.front();
        }
    }
    std::vector<std::string> kept;
    for (std::size_t start = 0;;) {
        const std::size_t slash = unified.find('/', start);
        std::string segment = unified.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Decoded for the comparison only: "%2e%2e" counts as "..", while a kept segment such as
        // "my%20book" stays encoded.
        const QByteArray plain = QByteArray::fromPercentEncoding(QByteArray::fromStdString(segment));
        if (plain == "..") {
            // A ".." with nothing left to remove is dropped: "a/../../b.opf" adds a, removes it,
            // ignores the second ".." and gives "b.opf".
            if (!kept.empty()) kept.pop_back();
        } else if (plain != ".") {
            // Empty segments are kept as well, so a trailing slash survives: "a/" splits into "a"
            // and "" and is joined again as "a/".
            kept.push_back(std::move(segment));
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < kept.size(); ++i) out += (i ? "/" : "") + kept[i];
    return out + tail;
}

} // namespace

ApiRequest ApiRequests::make(const std::string& url, rt::Request::Method method) const {
    ApiRequest request;
    request.url = url;
    request.method = method;
    request.session = context_->session->stamp();
    return request;
}

ApiRequest ApiRequests::signInRequest(const std::string& userID, const std::string& password) const {
    ApiRequest request = make(context_->address("init.php"), rt::Request::Method::Get);
    request.data = {{"userID", userID}, {"password", password}};
    return request;
}

// Folder and file name are joined before they are reduced, so "x/" with "../b.opf" may leave the
// book's folder and become "b.opf", yet stays below the bookshelf. No slash is added between the
// two, so the folder has to bring its own.
ApiRequest ApiRequests::getOPFRequest(const std::string& bookFolder, const std::string& fileName) const {
    // Both come from the server's documents: they stay below the bookshelf.
    return make(context_->settings.siteRoot + "content/bookshelf/" + keptInside(bookFolder + fileName),
                rt::Request::Method::Get);
}

// Takes the same parameters as getBookRequestOffline(), so the two are called alike; this one
// finds the book by ISBN and ignores the folder.
ApiRequest ApiRequests::getBookRequest(const std::string& /*bookFolder*/, const std::string& isbn) const {
    ApiRequest request = make(context_->address("getBookDefinition.php"), rt::Request::Method::Get);
    request.data = {{"sessionID", context_->sessionID()}, {"isbn", isbn}};
    return request;
}

// Reads the definition straight from the book's folder, so neither the ISBN nor a session ID is
// sent.
ApiRequest ApiRequests::getBookRequestOffline(const std::string& bookFolder, const std::string& /*isbn*/) const {
    return make(bookFolder + "EX/content.xml", rt::Request::Method::Get);
}

ApiRequest ApiRequests::getConfigRequest(const std::string& type) const {
    return make(context_->address("getConfig.php?sessionID=" + q(context_->sessionID()) + "&type=" + q(type)),
                rt::Request::Method::Get);
}

ApiRequest ApiRequests::getStyleRequest(const std::string& styleName) const {
    ApiRequest request = make(context_->address("getStyle.php"), rt::Request::Method::Get);
    request.data = {{"sessionID", context_->sessionID()}, {"style", styleName}};
    return request;
}

ApiRequest ApiRequests::getResourceRequest(const std::string& isbn, const std::string& pageID,
                                           const std::string& pageSession, const std::string& dataID) const {
    // Read once, so that the address and the data carry the same session.
    const std::string sessionID = context_->sessionID();
    // The data holds this encoded form as it is, while the address escapes it once more as a query
    // value; decoding the query once gives both the same text. loadPageBinaryDataRequest() passes
    // its dataID without this step.
    const std::string encodedID = UriEncoding::encodeURI(dataID);
    // Some consumers use only the address (the pop-up view, the video
    // player), others send the whole request: both carry the values.
    ApiRequest request = make(context_->address("loadPageBinaryData.php?sessionID=" + q(sessionID) + "&isbn=" +
                                                q(isbn) + "&pageID=" + q(pageID) + "&pageSessionID=" +
                                                q(pageSession) + "&dataID=" + q(encodedID)),
                              rt::Request::Method::Post);
    request.data = {{"sessionID", sessionID}, {"isbn", isbn}, {"pageID", pageID},
                         {"pageSessionID", pageSession}, {"dataID", encodedID}};
    return request;
}

ApiRequest ApiRequests::getLoadProfileRequest(const std::string& isbn, const std::string& dataID) const {
    ApiRequest request = make(context_->address("loadBookMetadata.php"), rt::Request::Method::Post);
    request.data = {{"isbn", isbn}, {"dataID", dataID}, {"sessionID", context_->sessionID()}};
    return request;
}

ApiRequest ApiRequests::saveBookMetadataRequest(const std::string& isbn, const std::string& dataID,
                                                const std::string& profile) const {
    ApiRequest request = make(context_->address("saveBookMetadata.php"), rt::Request::Method::Post);
    request.data = {{"isbn", isbn}, {"dataID", dataID}, {"profile", profile},
                         {"sessionID", context_->sessionID()}};
    return request;
}

// The page session comes first here but third in getResourceRequest(). All parameters are strings,
// so the compiler does not notice swapped arguments.
ApiRequest ApiRequests::loadPageBinaryDataRequest(const std::string& pageSession, const std::string& isbn,
                                                  const std::string& pageID, const std::string& dataID) const {
    ApiRequest request = make(context_->address("loadPageBinaryData.php"), rt::Request::Method::Get);
    request.data = {{"pageSessionID", pageSession}, {"isbn", isbn}, {"pageID", pageID},
                         {"dataID", dataID}, {"sessionID", context_->sessionID()}};
    return request;
}

// Both groups run page session, ISBN, page, name. The old values go out under the keys ending in
// "Ori", the new ones under those ending in "New", and mixing up the groups would reverse the
// change.
ApiRequest ApiRequests::changePageBinaryDataInfoRequest(
    const std::string& oldPageSession, const std::string& oldIsbn, const std::string& oldPageID,
    const std::string& oldName, const std::string& newPageSession, const std::string& newIsbn,
    const std::string& newPageID, const std::string& newName) const {
    ApiRequest request = make(context_->address("changePageBinaryDataInfo.php"), rt::Request::Method::Post);
    request.data = {{"sessionID", context_->sessionID()}, {"isbnOri", oldIsbn},
                         {"pageIDOri", oldPageID},            {"pageSessionIDOri", oldPageSession},
                         {"dataIDOri", oldName},              {"isbnNew", newIsbn},
                         {"pageIDNew", newPageID},            {"pageSessionIDNew", newPageSession},
                         {"dataIDNew", newName}};
    return request;
}

// Gives the address alone: the session ID, the method and the data are left to the caller.
std::string ApiRequests::savePageBinaryDataAddress() const { return context_->address("savePageBinaryData.php"); }
