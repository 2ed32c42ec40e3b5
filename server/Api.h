#pragma once

#include "ApiRequest.h"
#include "DocumentScripts.h"
#include "PageDataScripts.h"
#include "ProfileScripts.h"
#include "Reply.h"
#include "RequestBody.h"
#include "SignInScript.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}

class Accounts;
class Log;
class PageData;
class Profiles;
class Sessions;
class SignInThrottle;
class Site;

// The scripts under "/api/": each with its methods and the place its
// parameters travel in, the session check, and the reply with status 200.
class Api {
public:
    // Room for the form fields and part headers of an upload on top of the
    // file data itself.
    static constexpr std::size_t BODY_OVERHEAD = 64 * 1024;

    Api(const Site& site, Accounts& accounts, Sessions& sessions, SignInThrottle& throttle,
        Profiles& profiles, PageData& pageData, Log& log, std::size_t uploadLimit);

    void install(httplib::Server& server);

private:
    enum class Place { None, Query, UriQuery, Body, Multipart };

    struct Script {
        std::string name;
        Place get;
        Place post;
        bool needsSession;
        std::function<Reply(const ApiRequest&)> run;
    };

    void answer(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader* reader);
    Reply reply(const httplib::Request& request, const httplib::ContentReader* reader,
                std::string& logName);
    Reply run(const Script& script, Place place, const httplib::Request& request,
              const RequestBody& body);
    const Script* find(const std::string& name) const;

    Sessions& _sessions;
    Log& _log;
    std::size_t _uploadLimit;
    SignInScript _signIn;
    DocumentScripts _documents;
    ProfileScripts _profiles;
    PageDataScripts _pageData;
    std::vector<Script> _scripts;
};
