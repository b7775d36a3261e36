/*
 * One handler answers GET, POST, PUT and DELETE on the HTTP library's threads, while the test
 * thread queues replies and reads the record. A single mutex guards the replies, the record and
 * the token counter that both sides touch. The port is bound before the listening thread starts,
 * so the address is known once construction ends. A test queues its replies, lets the provider
 * call, then checks a copy of the record.
 */
#pragma once
// An online back end on 127.0.0.1 for the HTTP provider's tests: it records
// every request and answers from queued replies per "METHOD target". Sign-in
// hands out "tok-1", "tok-2", ... and the health probe (under any base path) answers 200 unless a
// reply is queued for them; anything else answers 404.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorv::test {

struct SeenRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string body;
    std::string contentType;
    std::string authorization;
    std::string apiKey;
    std::string contentHash;
};

struct FakeReply {
    int status = 200;
    std::string body;
    std::multimap<std::string, std::string> headers;
};

class FakeOnlineServer {
public:
    FakeOnlineServer() {
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        m_server.Put(".*", handler);
        m_server.Delete(".*", handler);
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the listener, so that neither a first request nor an early stop() comes before
        // it runs. The wait ends after 10 seconds at the latest.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~FakeOnlineServer() {
        // stop() makes listen_after_bind() return, which join() waits for; the other order would
        // block forever.
        m_server.stop();
        m_thread.join();
    }
    FakeOnlineServer(const FakeOnlineServer&) = delete;
    FakeOnlineServer& operator=(const FakeOnlineServer&) = delete;

    std::string Url(const std::string& basePath = "") const {
        return "http://127.0.0.1:" + std::to_string(port) + basePath;
    }

    // Replies to "METHOD target" in order; the last one keeps answering.
    void On(const std::string& key, FakeReply reply) {
        std::lock_guard lock(m_mutex);
        // The key must equal the target as sent, escapes and query included, as in "GET
        // /v1/leaderboards/hi/top?n=3". A reply added later queues behind the one still left.
        m_replies[key].push_back(std::move(reply));
    }
    std::vector<SeenRequest> Requests() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    void ClearRequests() {
        std::lock_guard lock(m_mutex);
        // Queued replies and the token count stay as they are.
        m_seen.clear();
    }

    int port = 0;

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        m_seen.push_back({req.method, req.target, req.body, req.get_header_value("Content-Type"),
                          req.get_header_value("Authorization"), req.get_header_value("X-Zorv-Api-Key"),
                          req.get_header_value("X-Zorv-Content-Hash")});
        const std::string key = req.method + " " + req.target;
        FakeReply reply{404, "", {}};
        if (auto it = m_replies.find(key); it != m_replies.end() && !it->second.empty()) {
            reply = it->second.front();
            // With 401 and 200 queued, the first request gets 401 and those after it 200.
            if (it->second.size() > 1) it->second.pop_front();
        } else if (key == "POST /v1/auth/signin") {
            // Queued sign-in replies take no number from this count.
            reply = {200, "{\"token\":\"tok-" + std::to_string(++m_tokens) + "\"}", {}};
        } else if (req.method == "GET" && req.target.ends_with("/v1/health")) {
            reply = {200, "{}", {}};
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (!reply.body.empty()) res.set_content(reply.body, "application/json");
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, std::deque<FakeReply>> m_replies;
    std::vector<SeenRequest> m_seen;
    int m_tokens = 0;
};

}  // namespace zorv::test
