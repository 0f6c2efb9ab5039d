// Test helpers that talk to korvane-server as a process over plain sockets:
// the program started with flags, connections from a chosen loopback
// address, bytes written as they are, answers read with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korvane_server {

// korvane-server started with `flags` (a SQLite file of its own unless --db
// is among them); its first line names its port. Stopped with SIGTERM.
class ServerUnderTest {
 public:
  explicit ServerUnderTest(const std::vector<std::string>& flags);
  ~ServerUnderTest();
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // Kilobytes from /proc/PID/status: "VmRSS" now, "VmHWM" the peak so far.
  long MemoryKb(const char* which) const;
  // Descriptors the process holds open now.
  int OpenDescriptors() const;
  // SIGTERM and the exit status; -1 if it did not end within `bound`.
  int Stop(std::chrono::seconds bound = std::chrono::seconds(30));

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string folder_;
};

struct RawAnswer {
  int status = 0;
  std::string head;  // status line and headers
  std::string body;
  std::string Header(const std::string& name) const;  // "" when absent
};

class RawConnection {
 public:
  // Connects to 127.0.0.1:port from `from` (any 127.x.y.z works on Linux).
  RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool Connected() const { return fd_ >= 0; }
  // Writes all of `bytes`; false when the peer closed or reset.
  bool Send(const std::string& bytes);
  // Waits up to `bound` for an answer whose body is whole by its
  // Content-Length (`toHead`: an answer to HEAD, which has none); none when
  // the connection closed or the bound passed first.
  std::optional<RawAnswer> Read(std::chrono::milliseconds bound = std::chrono::seconds(30),
                                bool toHead = false);
  // True when the server closed the connection within `bound` (what it sent
  // meanwhile is dropped).
  bool ClosedWithin(std::chrono::milliseconds bound);
  // Every byte until the server closes the connection (with what an
  // earlier Read left); none when `bound` passes first.
  std::optional<std::string> ReadToClose(
      std::chrono::milliseconds bound = std::chrono::seconds(30));
  // Whether an answer or the end has arrived, without waiting.
  bool Readable();

 private:
  int fd_ = -1;
  std::string pending_;  // read but not yet returned
};

// "METHOD TARGET HTTP/1.1" with Host and the given extra header lines.
std::string RawRequest(const std::string& method, const std::string& target,
                       const std::string& headers = "", const std::string& body = "");

}  // namespace korvane_server
