// Sockets and the child process, with POSIX calls only.
#include "raw_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace korvane_server {
namespace {

using Clock = std::chrono::steady_clock;

// Never below zero, because poll takes a negative timeout as no limit at all. Once the deadline
// has passed, the callers' poll still looks once without waiting.
int MillisLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

ServerUnderTest::ServerUnderTest(const std::vector<std::string>& flags) {
  // Holds for the whole test process, so writing to a closed peer gives an error instead of ending
  // it. An ignored signal stays ignored across execv, so the server starts that way too.
  signal(SIGPIPE, SIG_IGN);
  char pattern[] = "/tmp/korvane-raw-XXXXXX";
  // mkdtemp fills in the X's in the array itself, which is why pattern is a writable array. Each
  // server gets its own folder for its log and database.
  folder_ = mkdtemp(pattern);
  // Port 0 lets the system choose a free port, so servers can run side by side; the real one is
  // read from the server's first line of output.
  std::vector<std::string> args = {KORVANE_SERVER, "--listen", "127.0.0.1:0", "--access-log",
                                   folder_ + "/access.log"};
  bool hasDb = false;
  for (const auto& f : flags) hasDb = hasDb || f == "--db";
  // A test that passes --db as an argument of its own brings its own store; otherwise a new one is
  // used in the folder.
  if (!hasDb) args.insert(args.end(), {"--db", folder_ + "/results.db"});
  args.insert(args.end(), flags.begin(), flags.end());
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    // In the child, standard output becomes the pipe. The two original descriptors are then closed
    // so that the server does not inherit them.
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    // The pointers lead into args, which must stay unchanged until execv; the null pointer after
    // them ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which exit would run and flush a second time.
    _exit(127);
  }
  // While the parent held a write end, the read below would never see the end of the pipe if the
  // server died without a line.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::string marker = "http://127.0.0.1:";
  const std::size_t at = line.find(marker);
  if (at == std::string::npos) throw std::runtime_error("server did not start: " + line);
  port_ = std::atoi(line.c_str() + at + marker.size());
}

ServerUnderTest::~ServerUnderTest() {
  if (pid_ > 0) {
    // SIGKILL cannot be caught, so the wait after it ends. Reaping before the folder is removed
    // means the server no longer writes there.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove_all(folder_);
}

// Looks up one line of the process's status in /proc. The colon keeps a name from matching a
// longer one, and atol skips the blanks and stops at the unit: "VmRSS:  5120 kB" gives 5120. Gives
// -1 when there is no such line.
long ServerUnderTest::MemoryKb(const char* which) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  const std::string key = std::string(which) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

int ServerUnderTest::OpenDescriptors() const {
  int n = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd")) {
    ++n;
  }
  return n;
}

// Asks the server to end and looks every 10 ms whether it has. Past the bound it gives -1 and
// keeps pid_, so the destructor still kills the process.
int ServerUnderTest::Stop(std::chrono::seconds bound) {
  kill(pid_, SIGTERM);
  const auto end = Clock::now() + bound;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The process is reaped and its number may be given to another, so the destructor must not
  // signal it.
  pid_ = -1;
  // A death by signal is told apart from an exit code as a shell does it: SIGTERM, 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RawAnswer::Header(const std::string& name) const {
  // Starts at the end of the status line, which is no header.
  std::size_t at = head.find("\r\n");
  // Each turn begins at the line break before a header. The head keeps its last line break, and
  // the size check stops there.
  while (at != std::string::npos && at + 2 < head.size()) {
    const std::size_t end = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, end - at - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos &&
        strcasecmp(line.substr(0, colon).c_str(), name.c_str()) == 0) {
      std::size_t v = colon + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      return line.substr(v);
    }
    at = end;
  }
  return std::string();
}

// The local address can be chosen so that one test can appear as several clients. The local port
// stays 0, so the system picks one. A failed bind or connect throws nothing but leaves fd_ at -1.
RawConnection::RawConnection(int port, const std::string& from) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  const int one = 1;
  // Small pieces are sent at once instead of being held back and joined, which matters to tests
  // that send a request in parts.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), pending_(std::move(other.pending_)) {
  // Only one of the two objects may close the socket.
  other.fd_ = -1;
}

// send may take only part of the bytes, so it is repeated from where it stopped. False means the
// connection failed, possibly after some bytes had gone out.
bool RawConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Gives one answer per call. Bytes beyond it stay in pending_ for the next call, so several
// answers arriving together are read one by one. The bound covers the whole call, not each wait.
std::optional<RawAnswer> RawConnection::Read(std::chrono::milliseconds bound, bool toHead) {
  const auto end = Clock::now() + bound;
  for (;;) {
    const std::size_t headEnd = pending_.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      RawAnswer answer;
      // Keeps the line break of the last header, which Header relies on, but not the blank line.
      answer.head = pending_.substr(0, headEnd + 2);
      answer.status = std::atoi(answer.head.c_str() + std::strlen("HTTP/1.1 "));
      const std::string length = answer.Header("Content-Length");
      // The answer to a HEAD request states a length but carries no body, so waiting for one would
      // run into the bound.
      const std::size_t size = length.empty() || toHead ? 0 : std::stoul(length);
      // 100 Continue is only an interim answer: it is dropped and the final one is looked for,
      // first in what has already arrived.
      if (answer.status == 100) {
        pending_.erase(0, headEnd + 4);
        continue;
      }
      // With the blank line found at 100 and a length of 20, the answer is complete at 124 bytes.
      // Until then the loop reads more and parses the head again.
      if (pending_.size() >= headEnd + 4 + size) {
        answer.body = pending_.substr(headEnd + 4, size);
        pending_.erase(0, headEnd + 4 + size);
        return answer;
      }
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, MillisLeft(end)) <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Bytes that still arrive are thrown away; only the end of the stream, or an error such as a
// reset, counts as closed.
bool RawConnection::ClosedWithin(std::chrono::milliseconds bound) {
  const auto end = Clock::now() + bound;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, MillisLeft(end)) <= 0) return false;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
}

std::optional<std::string> RawConnection::ReadToClose(std::chrono::milliseconds bound) {
  const auto end = Clock::now() + bound;
  std::string all = std::move(pending_);
  // A moved-from string has no specified content, so it is emptied explicitly.
  pending_.clear();
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, MillisLeft(end)) <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return all;
    all.append(buffer, static_cast<std::size_t>(n));
  }
}

// Looks without waiting. A closed connection counts as readable too, while bytes already held in
// pending_ do not.
bool RawConnection::Readable() {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// Each line in headers must bring its own line break, as the one added here is the blank line. No
// Content-Length is added for the body, so a test can send a wrong one or none.
std::string RawRequest(const std::string& method, const std::string& target,
                       const std::string& headers, const std::string& body) {
  return method + " " + target + " HTTP/1.1\r\nHost: korvane.test\r\n" + headers + "\r\n" + body;
}

}  // namespace korvane_server
