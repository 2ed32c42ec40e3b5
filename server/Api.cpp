/*
 * Routes requests under "/api/" to script handlers through one table that gives each script's
 * methods, the place of its parameters and whether it needs a session. answer() wraps each call:
 * reply() reads the body, finds the script and checks method and size, then run() parses the
 * fields, resolves the session and calls the handler. A failure on that path comes back as a Reply
 * like any other, so answer() sends and logs both the same way.
 */
#include "Api.h"

#include "Log.h"
#include "Sessions.h"
#include "SqliteStatement.h"

#include <httplib.h>

namespace {

// The group captures the script name, which reply() reads as matches[1]. It also matches slashes,
// so a deeper path simply becomes a name that find() does not know.
constexpr const char* SCRIPT_PATH = R"(/api/(.*))";

// Works on the raw target, because run() chooses between form and percent decoding only later.
// "/api/init.php?a=1" gives "a=1"; without a '?' the result is empty.
std::string queryOf(const std::string& target)
{
    const auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

// Each script in the table takes at least one of the two methods, so there is no wording for
// neither.
std::string allowedMethods(bool get, bool post)
{
    if (get && post)
        return "GET and POST";
    return get ? "GET" : "POST";
}

} // namespace

Api::Api(const Site& site, Accounts& accounts, Sessions& sessions, SignInThrottle& throttle,
         Profiles& profiles, PageData& pageData, Log& log, std::size_t uploadLimit)
    : _sessions(sessions), _log(log), _uploadLimit(uploadLimit), _signIn(accounts, sessions, throttle),
      _documents(site), _profiles(profiles), _pageData(pageData, uploadLimit)
{
    using P = Place;
    // The handlers capture this, so the Api must stay at its address for as long as they can be
    // called. init.php is the one entry without the session check.
    _scripts = {
        {"init.php", P::Query, P::None, false, [this](auto& r) { return _signIn.handle(r); }},
        {"getConfig.php", P::Query, P::None, true, [this](auto& r) { return _documents.getConfig(r); }},
        {"getStyle.php", P::Query, P::None, true, [this](auto& r) { return _documents.getStyle(r); }},
        {"getBookDefinition.php", P::Query, P::None, true,
         [this](auto& r) { return _documents.getBookDefinition(r); }},
        {"loadBookMetadata.php", P::None, P::Body, true, [this](auto& r) { return _profiles.load(r); }},
        {"saveBookMetadata.php", P::None, P::Body, true, [this](auto& r) { return _profiles.save(r); }},
        // The byte load's POST form repeats its keys, URI-encoded, in the query;
        // the query is what both forms share, so the keys come from there.
        {"loadPageBinaryData.php", P::Query, P::UriQuery, true,
         [this](auto& r) { return _pageData.load(r); }},
        {"savePageBinaryData.php", P::None, P::Multipart, true,
         [this](auto& r) { return _pageData.save(r); }},
        {"changePageBinaryDataInfo.php", P::None, P::Body, true,
         [this](auto& r) { return _pageData.move(r); }},
    };
}

void Api::install(httplib::Server& server)
{
    auto plain = [this](const httplib::Request& req, httplib::Response& res) {
        answer(req, res, nullptr);
    };
    auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { answer(req, res, &reader); };
    server.Get(SCRIPT_PATH, plain);
    server.Post(SCRIPT_PATH, withBody);
    // No script takes these methods. They are registered so that such requests also reach reply(),
    // which answers them with wrongMethod() and reads their body like that of a POST.
    server.Put(SCRIPT_PATH, withBody);
    server.Patch(SCRIPT_PATH, withBody);
    server.Delete(SCRIPT_PATH, withBody);
}

const Api::Script* Api::find(const std::string& name) const
{
    for (const Script& script : _scripts) {
        if (script.name == name)
            return &script;
    }
    return nullptr;
}

void Api::answer(const httplib::Request& request, httplib::Response& response,
                 const httplib::ContentReader* reader)
{
    // Stays in place until reply() has matched a table entry, so a name that is no script is never
    // copied into the log.
    std::string logName = "unknown script";
    const Reply out = reply(request, reader, logName);
    // Failures get status 200 too; what went wrong is told in the body.
    response.status = 200;
    response.set_content(out.body, out.contentType);
    response.set_header("Cache-Control", "no-store");
    _log.write(logName + " " + request.method + ": " + out.outcome);
}

Reply Api::reply(const httplib::Request& request, const httplib::ContentReader* reader,
                 std::string& logName)
{
    // The body is read in every case, so that the connection stays in step.
    const RequestBody body =
        reader ? RequestBody::read(request, *reader, _uploadLimit + BODY_OVERHEAD) : RequestBody{};
    // The checks from here on run in a fixed order, and the first failure is the answer: a body
    // that is too large, sent to an unknown script, is reported as an unknown script.
    const Script* script = find(request.matches[1]);
    if (!script)
        return Reply::failure(ApiError::unknownScript());
    logName = script->name;

    const Place place = request.method == "GET" ? script->get
                        : request.method == "POST" ? script->post
                                                   : Place::None;
    if (place == Place::None)
        return Reply::failure(ApiError::wrongMethod(
            script->name, allowedMethods(script->get != Place::None, script->post != Place::None)));
    // The limit named is the one for the upload itself, without BODY_OVERHEAD. With a limit of
    // 1048576 bytes, reading is bounded at 1114112, but the message says 1048576.
    if (body.tooLarge)
        return Reply::failure(ApiError::tooLarge(_uploadLimit));
    if (!body.complete)
        return Reply::failure(ApiError::malformed("The request body could not be read."));
    // The exception's text goes to the log only; the client gets a general storage error.
    try {
        return run(*script, place, request, body);
    } catch (const std::exception& e) {
        _log.write(script->name + ": " + e.what());
        return Reply::failure(ApiError::storageFailed());
    }
}

Reply Api::run(const Script& script, Place place, const httplib::Request& request,
               const RequestBody& body)
{
    ApiRequest call;
    call.method = request.method;
    call.clientAddress = request.remote_addr;
    switch (place) {
    case Place::Query:
        call.fields = FormFields::parse(queryOf(request.target), FormFields::Decoding::Form);
        break;
    case Place::UriQuery:
        call.fields = FormFields::parse(queryOf(request.target), FormFields::Decoding::Percent);
        break;
    case Place::Body:
        call.fields = FormFields::parse(body.bytes, FormFields::Decoding::Form);
        break;
    case Place::Multipart: {
        const auto boundary =
            MultipartParser::boundaryOf(request.get_header_value("Content-Type"));
        // A missing boundary and a body that does not parse both end as nullopt, so one test
        // covers them.
        auto parts = boundary ? MultipartParser::parse(body.bytes, *boundary) : std::nullopt;
        if (!parts)
            return Reply::failure(ApiError::malformed("The body is no multipart/form-data body."));
        for (const auto& part : *parts) {
            // File parts stay out of the fields, which spares a copy of the upload; the handler
            // finds them in call.parts.
            if (!part.fileName)
                call.fields.add(part.name, part.data);
        }
        call.parts = std::move(*parts);
        break;
    }
    case Place::None:
        break;
    }

    // Has to follow the switch, since sessionID travels with the other parameters, in the query or
    // the body. Without the check userId stays 0.
    if (script.needsSession) {
        const auto user = _sessions.find(call.fields.get("sessionID").value_or(""));
        if (!user)
            return Reply::failure(ApiError::sessionEnded());
        call.userId = *user;
    }
    return script.run(call);
}
