#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class RunningServer;

// A reply document of the web API, read back.
struct ResultDocument {
    bool wellFormed = false;
    bool hasSuccess = false;
    std::string success;
    std::string sessionId;
    std::vector<int> codes;
    std::vector<std::string> messages;

    static ResultDocument of(const std::string& body);
    bool succeeded() const { return wellFormed && hasSuccess && success == "1" && codes.empty(); }
    // The only error's code; 0 unless there is exactly one error.
    int code() const { return codes.size() == 1 ? codes.front() : 0; }
};

// Requests to the scripts of the web API, as the reader sends them.
class ApiClient {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    explicit ApiClient(const RunningServer& server);

    // The new session id, or "" when the sign-in failed.
    std::string signIn(const std::string& user, const std::string& password);
    // GET with form variables in the query.
    httplib::Result get(const std::string& script, const Fields& query);
    // GET with a query string as given.
    httplib::Result getRaw(const std::string& script, const std::string& query);
    // POST with form variables in the body, and an optional query as given.
    httplib::Result post(const std::string& script, const Fields& body, const std::string& query = "");
    httplib::Result postBody(const std::string& script, const std::string& body,
                             const std::string& contentType);

    httplib::Client& http() { return *_client; }

private:
    std::unique_ptr<httplib::Client> _client;
};
