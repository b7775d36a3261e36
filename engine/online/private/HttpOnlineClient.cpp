#include "online/private/HttpOnlineClient.h"

#include <string.h>

#include <memory>
#include <utility>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "diagnostics/HttpEndpoint.h"
#include "platform/HttpWire.h"

namespace zorv::online {
namespace {

constexpr auto kProbeInterval = std::chrono::seconds(5);
// A service's answers: lists of friends, saves, scores and their records.
constexpr core::DocumentBounds kAnswerBounds{.maxBytes = 16u << 20, .maxDepth = 32, .maxValues = 1u << 20};
constexpr auto kFailureReportInterval = std::chrono::seconds(5);
constexpr std::size_t kMaxTokenBytes = 8192;
constexpr std::size_t kMaxAnswerBytes = 64u << 20;

// Header values may not carry line breaks or other control bytes: a key or
// token holding one could add headers of its own to the request.
bool IsHeaderSafe(std::string_view value, bool allowBlank) {
    for (unsigned char c : value) {
        if (c == ' ' || c == '\t') {
            if (!allowBlank) return false;
        } else if (c < 0x21 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool HasBlankOrControl(std::string_view text) {
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

// The address as it may be shown: without query and fragment, which may carry keys.
std::string ShownAddress(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

void Wipe(std::string& secret) {
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

std::optional<std::string> WriteRequestBody(const nlohmann::json& body) {
    try {
        return body.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a string that is not valid UTF-8
    }
}

HttpOnlineClient::HttpOnlineClient(HttpOnlineProviderConfig config)
    : m_url(std::move(config.url)),
      m_loggableUrl(ShownAddress(m_url)),
      m_apiKey(std::move(config.apiKey)),
      m_connectTimeoutMs(config.connectTimeoutMs),
      m_requestTimeoutMs(config.requestTimeoutMs),
      m_caCertificatesPath(std::move(config.caCertificatesPath)) {
    Wipe(config.apiKey);
    const core::HttpEndpoint endpoint = core::ParseHttpEndpoint(m_url);
    const bool pathUsable = endpoint.path.find_first_of("?#") == std::string::npos;
    if (!endpoint.valid || !pathUsable || HasBlankOrControl(m_url)) {
        core::Log<"Core">(core::LogLevel::Error,
                          "HttpOnlineProvider: invalid --online-url '{}' (need https://host[:port][/path], or "
                          "http:// to a loopback host)",
                          m_loggableUrl);
        return;
    }
    m_secure = endpoint.scheme == "https";
    if (!m_secure && !config.allowInsecureHttp && !core::IsLoopbackHost(endpoint.host)) {
        core::Log<"Core">(core::LogLevel::Error,
                          "HttpOnlineProvider: refusing plain http to non-loopback host '{}' (use https, or "
                          "--online-allow-http)",
                          endpoint.host);
        return;
    }
    if (!IsHeaderSafe(m_apiKey, false)) {
        core::Log<"Core">(core::LogLevel::Error,
                          "HttpOnlineProvider: the API key holds blanks or control characters; no request is sent");
        return;
    }
    m_urlValid = true;
    m_host = endpoint.host;
    m_port = endpoint.port;
    m_basePath = endpoint.path == "/" ? std::string() : endpoint.path;
}

HttpOnlineClient::~HttpOnlineClient() {
    Wipe(m_apiKey);
    Wipe(m_token);
}

HttpCallResult HttpOnlineClient::Request(std::string_view method, const std::string& path, const std::string& body,
                                         std::string_view contentType, const std::string& contentHash) {
    HttpCallResult result;
    if (!m_urlValid) return result;

    platform::HttpWireRequest request;
    request.secure = m_secure;  // https: the certificate chain and host name are verified
    request.host = m_host;
    request.port = m_port;
    request.caCertificatesPath = m_caCertificatesPath;
    request.connectTimeoutMs = m_connectTimeoutMs;
    request.readTimeoutMs = m_requestTimeoutMs;
    request.writeTimeoutMs = m_requestTimeoutMs;
    request.keepAlive = false;
    request.followLocation = false;  // the key and the token go to the configured host only

    if (!m_token.empty()) request.headers.emplace_back("Authorization", "Bearer " + m_token);
    if (!m_apiKey.empty()) request.headers.emplace_back("X-Zorv-Api-Key", m_apiKey);
    if (!contentHash.empty()) request.headers.emplace_back("X-Zorv-Content-Hash", contentHash);

    request.method = std::string(method);
    request.target = m_basePath + path;
    if (method == "PUT" || method == "POST") {
        request.body = body;
        request.contentType = std::string(contentType);
    } else if (method != "GET" && method != "DELETE") {
        ReportFailure("transport error", result);
        return result;
    }
    // The answer is read into a bounded buffer: a broken or hostile server
    // cannot make the game hold an endless body.
    std::string received;
    bool tooLarge = false;
    request.onData = [&](const char* data, std::size_t length) {
        if (length > kMaxAnswerBytes - received.size()) {
            tooLarge = true;
            return false;
        }
        received.append(data, length);
        return true;
    };
    platform::HttpWireResponse answer = platform::HttpWireExchange(request);

    if (answer.error == platform::HttpWireError::TlsClientInvalid) {
        ReportFailure("TLS client could not be created", result);
    } else if (answer.error == platform::HttpWireError::LibraryUnavailable) {
        ReportFailure("transport error: " + answer.message, result);
    } else if (answer.Answered()) {
        result.transportOk = true;
        result.status = answer.status;
        result.body = std::move(received);
        result.contentHash = platform::HttpWireHeaderValue(answer.headers, "X-Zorv-Content-Hash");
    } else {
        ReportFailure(tooLarge ? "answer larger than 64 MiB" : "transport error", result);
    }
    return result;
}

HttpCallResult HttpOnlineClient::Send(std::string_view method, const std::string& path, const std::string& body,
                                      std::string_view contentType, const std::string& contentHash) {
    std::lock_guard lock(m_requestMutex);
    const std::string prefixed = "/v1" + path;
    HttpCallResult result = Request(method, prefixed, body, contentType, contentHash);
    if (result.transportOk && result.status == 401 && !m_signInUid.empty()) {
        const std::string uid = m_signInUid;
        const std::string displayName = m_signInDisplayName;
        if (Authenticate(uid, displayName)) result = Request(method, prefixed, body, contentType, contentHash);
    }
    return result;
}

std::optional<nlohmann::json> HttpOnlineClient::ParseJsonResponse(const HttpCallResult& result) {
    if (!result.transportOk || result.status < 200 || result.status > 299) return std::nullopt;
    if (result.body.empty()) return nlohmann::json::object();
    std::string why;
    std::optional<nlohmann::json> value = core::ParseJsonDocument(result.body, kAnswerBounds, &why);
    if (!value && !core::IsJsonSyntaxError(why))
        core::Log<"Core">(core::LogLevel::Warning, "HttpOnlineProvider: answer refused: {}", why);
    if (!value || !(value->is_object() || value->is_array())) return std::nullopt;
    return value;
}

std::optional<nlohmann::json> HttpOnlineClient::GetJson(const std::string& path) {
    return ParseJsonResponse(Send("GET", path, {}, "application/json", {}));
}

std::optional<nlohmann::json> HttpOnlineClient::SendJson(std::string_view method, const std::string& path,
                                                         const nlohmann::json& body) {
    const std::optional<std::string> text = WriteRequestBody(body);
    if (!text) {
        core::Log<"Core">(core::LogLevel::Warning, "HttpOnlineProvider: {} {} not sent: a text in it is not valid UTF-8",
                          method, path);
        return std::nullopt;
    }
    return ParseJsonResponse(Send(method, path, *text, "application/json", {}));
}

std::optional<nlohmann::json> HttpOnlineClient::PostJson(const std::string& path, const nlohmann::json& body) {
    return SendJson("POST", path, body);
}

std::optional<nlohmann::json> HttpOnlineClient::PutJson(const std::string& path, const nlohmann::json& body) {
    return SendJson("PUT", path, body);
}

std::optional<nlohmann::json> HttpOnlineClient::PutBytes(const std::string& path, const std::string& bytes,
                                                         const std::string& contentHash) {
    return ParseJsonResponse(Send("PUT", path, bytes, "application/octet-stream", contentHash));
}

bool HttpOnlineClient::DeleteResource(const std::string& path) {
    const HttpCallResult result = Send("DELETE", path, {}, "application/json", {});
    return result.transportOk && (result.status == 200 || result.status == 204);
}

std::optional<HttpCallResult> HttpOnlineClient::GetText(const std::string& path) {
    HttpCallResult result = Send("GET", path, {}, "application/json", {});
    if (!result.transportOk || result.status != 200) return std::nullopt;
    return result;
}

bool HttpOnlineClient::Authenticate(const std::string& uid, const std::string& displayName) {
    const std::optional<std::string> body = WriteRequestBody({{"displayName", displayName}, {"uid", uid}});
    if (!body) {
        core::Log<"Core">(core::LogLevel::Warning,
                          "HttpOnlineProvider: sign-in not sent: the user id or display name is not valid UTF-8");
        return false;
    }
    const HttpCallResult result = Request("POST", "/v1/auth/signin", *body, "application/json", {});
    if (!result.transportOk || result.status != 200) {
        ReportFailure("sign-in failed", result);
        return false;
    }
    const nlohmann::json answer = core::ParseJsonDocument(result.body, kAnswerBounds).value_or(nlohmann::json());
    if (!answer.is_object()) return false;
    const auto token = answer.find("token");
    if (token == answer.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) return false;
    const std::string& tokenText = token->get_ref<const std::string&>();
    if (tokenText.size() > kMaxTokenBytes || !IsHeaderSafe(tokenText, false)) {
        core::Log<"Core">(core::LogLevel::Warning,
                          "HttpOnlineProvider: sign-in answer refused: the token is too long or holds characters a "
                          "header cannot carry");
        return false;
    }
    OnlineUser user{uid, displayName, true};
    const auto confirmedUid = answer.find("uid");
    const auto confirmedName = answer.find("displayName");
    if (confirmedUid != answer.end()) {
        if (!confirmedUid->is_string()) return false;
        user.uid = confirmedUid->get<std::string>();
    }
    if (confirmedName != answer.end()) {
        if (!confirmedName->is_string()) return false;
        user.displayName = confirmedName->get<std::string>();
    }
    // Token, credentials and user change together: never one user's token with another's id.
    Wipe(m_token);
    m_token = tokenText;
    m_signInUid = uid;
    m_signInDisplayName = displayName;
    m_currentUser = std::move(user);
    return true;
}

bool HttpOnlineClient::SignIn(std::string_view uid, std::string_view displayName) {
    if (uid.empty() || !m_urlValid) return false;
    std::lock_guard lock(m_requestMutex);
    return Authenticate(std::string(uid), std::string(displayName));
}

void HttpOnlineClient::SignOut() {
    std::lock_guard lock(m_requestMutex);
    if (!m_token.empty()) (void)Request("POST", "/v1/auth/signout", {}, "application/json", {});
    Wipe(m_token);
    m_signInUid.clear();
    m_signInDisplayName.clear();
    m_currentUser = OnlineUser{};
}

bool HttpOnlineClient::IsSignedIn() {
    std::lock_guard lock(m_requestMutex);
    return !m_token.empty();
}

OnlineUser HttpOnlineClient::GetCurrentUser() {
    std::lock_guard lock(m_requestMutex);
    return m_currentUser;
}

bool HttpOnlineClient::ProbeHealth() {
    if (!m_urlValid) return false;
    std::lock_guard lock(m_requestMutex);
    const HttpCallResult result = Request("GET", "/v1/health", {}, "application/json", {});
    return result.transportOk && result.status == 200;
}

bool HttpOnlineClient::IsAvailable() {
    std::lock_guard lock(m_availabilityMutex);
    const auto now = std::chrono::steady_clock::now();
    if (m_lastProbe == std::chrono::steady_clock::time_point{} || now - m_lastProbe >= kProbeInterval) {
        m_available = ProbeHealth();
        m_lastProbe = now;
    }
    return m_available;
}

void HttpOnlineClient::ReportFailure(std::string_view message, const HttpCallResult& result) {
    const auto now = std::chrono::steady_clock::now();
    if (m_lastFailureReport != std::chrono::steady_clock::time_point{} &&
        now - m_lastFailureReport < kFailureReportInterval)
        return;
    m_lastFailureReport = now;
    core::Log<"Core">(core::LogLevel::Warning, "HttpOnlineProvider: {} (url: {}, status: {})", message, m_loggableUrl,
                      result.status);
}

std::string HttpOnlineClient::EncodePathSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace zorv::online
