#pragma once
// The request core of the HTTP provider: the accepted server address, one
// connection per exchange, the "/v1" prefix, the sign-in token with one
// re-authentication on 401, the cached health probe and rate-limited
// failure warnings. Every exchange is serialised by one lock.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "online/HttpOnlineProvider.h"
#include "online/OnlineUser.h"

namespace zorv::online {

struct HttpCallResult {
    bool transportOk = false;  // an answer arrived, whatever its status
    std::int32_t status = 0;
    std::string body;
    std::string contentHash;  // the answer's "X-Zorv-Content-Hash", when it names one
};

class HttpOnlineClient {
public:
    explicit HttpOnlineClient(HttpOnlineProviderConfig config);
    ~HttpOnlineClient();
    HttpOnlineClient(const HttpOnlineClient&) = delete;
    HttpOnlineClient& operator=(const HttpOnlineClient&) = delete;

    bool UrlValid() const { return m_urlValid; }

    // Under the request lock, "/v1" prefixed, retried once after a 401 when
    // re-authentication succeeds.
    HttpCallResult Send(std::string_view method, const std::string& path, const std::string& body,
                        std::string_view contentType, const std::string& contentHash);
    // Present for a 2xx answer whose body is empty (an empty object) or a JSON object or array.
    std::optional<nlohmann::json> GetJson(const std::string& path);
    std::optional<nlohmann::json> PostJson(const std::string& path, const nlohmann::json& body);
    std::optional<nlohmann::json> PutJson(const std::string& path, const nlohmann::json& body);
    std::optional<nlohmann::json> PutBytes(const std::string& path, const std::string& bytes,
                                           const std::string& contentHash);
    // True on 200 or 204 only.
    bool DeleteResource(const std::string& path);
    // A 200 answer (its body, and the content hash it names).
    std::optional<HttpCallResult> GetText(const std::string& path);

    // A refused sign-in keeps the earlier user, token and credentials whole.
    bool SignIn(std::string_view uid, std::string_view displayName);
    void SignOut();
    bool IsSignedIn();
    OnlineUser GetCurrentUser();
    bool IsAvailable();

    static std::optional<nlohmann::json> ParseJsonResponse(const HttpCallResult& result);
    // Unreserved bytes kept, every other byte "%XX" (upper-case hex).
    static std::string EncodePathSegment(std::string_view text);

private:
    // One exchange, without the lock or the prefix.
    HttpCallResult Request(std::string_view method, const std::string& path, const std::string& body,
                           std::string_view contentType, const std::string& contentHash);
    std::optional<nlohmann::json> SendJson(std::string_view method, const std::string& path,
                                           const nlohmann::json& body);
    // Request lock held. Signs in with these credentials; they are kept only on success.
    bool Authenticate(const std::string& uid, const std::string& displayName);
    bool ProbeHealth();
    // Request lock held.
    void ReportFailure(std::string_view message, const HttpCallResult& result);

    std::string m_url;
    std::string m_loggableUrl;  // without query and fragment
    std::string m_apiKey;
    std::uint32_t m_connectTimeoutMs;
    std::uint32_t m_requestTimeoutMs;
    std::string m_caCertificatesPath;

    bool m_urlValid = false;
    bool m_secure = false;
    std::string m_host;
    std::uint16_t m_port = 0;
    std::string m_basePath;

    std::mutex m_requestMutex;
    std::string m_token;
    std::string m_signInUid;
    std::string m_signInDisplayName;
    OnlineUser m_currentUser;
    std::chrono::steady_clock::time_point m_lastFailureReport{};

    std::mutex m_availabilityMutex;  // always taken before the request lock
    bool m_available = false;
    std::chrono::steady_clock::time_point m_lastProbe{};
};

// Compact JSON text of a request body; empty when a string in it is not valid UTF-8.
std::optional<std::string> WriteRequestBody(const nlohmann::json& body);

}  // namespace zorv::online
