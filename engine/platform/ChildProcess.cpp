#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <new>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/private/Spawn.h"

namespace zorv::platform {

std::unique_ptr<ChildProcess> ChildProcess::Create() {
    return std::unique_ptr<ChildProcess>(new (std::nothrow) ChildProcess());
}

void ChildProcess::Destroy(std::unique_ptr<ChildProcess> process) { process.reset(); }

ChildProcess::~ChildProcess() {
    if (m_outputPipe >= 0) ::close(m_outputPipe);
    // Reap a child that has already ended; a running one is left alone.
    if (m_pid > 0 && !m_reaped) {
        int status = 0;
        ::waitpid(m_pid, &status, WNOHANG);
    }
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    if (arguments.empty() || m_pid > 0) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = detail::SpawnProcess(arguments, fds[1], environment);
    // Only the child may hold the write end, so the pipe ends with the child
    // and its descendants.
    ::close(fds[1]);
    if (pid <= 0) {
        ::close(fds[0]);
        return false;
    }
    m_outputPipe = fds[0];
    {
        std::lock_guard lock(m_mutex);
        m_pid = pid;
        if (m_killRequested.load()) SignalGroupLocked();
    }
    return true;
}

void ChildProcess::SignalGroupLocked() {
    // A reaped leader's id may be reused, so the group is signalled only while
    // the leader (or its zombie) still holds it.
    if (m_pid > 0 && !m_reaped) ::kill(-m_pid, SIGKILL);
}

void ChildProcess::Kill() {
    m_killRequested.exchange(true);
    std::lock_guard lock(m_mutex);
    SignalGroupLocked();
}

bool ChildProcess::ReadLine(std::string& line) {
    for (;;) {
        const std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos && (m_maxLine == 0 || newline <= m_maxLine)) {
            line.assign(m_pending, 0, newline);
            m_pending.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (m_maxLine > 0 && m_pending.size() >= m_maxLine) {
            line.assign(m_pending, 0, m_maxLine);
            m_pending.erase(0, m_maxLine);
            return true;
        }
        if (m_outputEnded || m_outputPipe < 0) break;
        char buffer[1024];
        ssize_t n = ::read(m_outputPipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_outputEnded = true;
        } else {
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (m_pending.empty()) return false;
    line = std::move(m_pending);
    m_pending.clear();
    return true;
}

std::uint32_t ChildProcess::Wait() {
    if (m_pid <= 0) return 0xFFFFFFFFu;
    if (m_reaped) return m_exitCode;
    // Wait without reaping first, so Kill can still address the group safely.
    siginfo_t info{};
    int waited;
    do {
        waited = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (waited != 0 && errno == EINTR);

    std::lock_guard lock(m_mutex);
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(m_pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    m_reaped = true;
    if (reaped != m_pid) {
        m_exitCode = 1;
    } else if (WIFEXITED(status)) {
        m_exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        m_exitCode = m_killRequested.load() ? 1u : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    } else {
        m_exitCode = 1;
    }
    return m_exitCode;
}

}  // namespace zorv::platform
