// korvane-server as a process under the clients a public server meets: idle
// and slow connections by the hundred, requests without end, bodies over the
// limit, pipelined and ambiguous requests, too many connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "intake/checksum.h"
#include "page_fields.h"
#include "raw_http.h"

namespace korvane_server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string GetRoot() { return RawRequest("GET", "/"); }

std::string FormPost(const std::string& body) {
  return RawRequest("POST", "/Offline.asp",
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n",
                    body);
}

// The golden page with its own time stamp (outside the checksum), so each
// marker is a different submission.
std::string GoldenBody(const std::string& marker) {
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  SetField(fields, "timestamp", marker);
  return EncodeForm(fields);
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

TEST(Limits, HundredsOfIdleAndSlowConnectionsDelayNoOne) {
  // Deadlines far beyond the test's own length: what is tested here is that
  // held connections delay no one, not when they are closed (the deadline
  // test does that), and on a loaded machine opening 400 connections can
  // outlast the default header deadline.
  ServerUnderTest server(
      {"--header-timeout", "600", "--request-timeout", "600", "--idle-timeout", "600"});
  const int before = server.OpenDescriptors();
  // From addresses of their own, so the per-address cap (256) is not what
  // keeps them out.
  std::vector<RawConnection> idle, slow;
  for (int i = 0; i < 200; ++i) {
    idle.emplace_back(server.Port(), "127.0.0.2");
    slow.emplace_back(server.Port(), "127.0.0.3");
    ASSERT_TRUE(idle.back().Connected() && slow.back().Connected());
    ASSERT_TRUE(slow.back().Send("GET / HTTP/1.1\r\nHost: x\r\n"));
  }
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    for (int line = 0; !done; ++line) {
      for (auto& c : slow) c.Send("X-Slow-" + std::to_string(line) + ": 1\r\n");
      for (int i = 0; i < 50 && !done; ++i) std::this_thread::sleep_for(10ms);
    }
  });
  // Every one of them accepted by the server, not waiting in the backlog.
  const auto start = Clock::now();
  while (server.OpenDescriptors() < before + 400 && Seconds(start) < 30) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_GE(server.OpenDescriptors(), before + 400);

  RawConnection client(server.Port());
  const auto asked = Clock::now();
  ASSERT_TRUE(client.Send(GetRoot()));
  const auto answer = client.Read(5s);
  const double took = Seconds(asked);
  done = true;
  trickle.join();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_LT(took, 1.0) << "a GET beside 400 slow connections";
}

TEST(Limits, DeadlinesCloseIdleSlowHeadSlowBodyAndKeptAliveConnections) {
  ServerUnderTest server(
      {"--header-timeout", "1", "--request-timeout", "2", "--idle-timeout", "1"});
  RawConnection keptAlive(server.Port());
  ASSERT_TRUE(keptAlive.Send(GetRoot()));
  ASSERT_TRUE(keptAlive.Read());
  const auto start = Clock::now();
  RawConnection idle(server.Port()), slowHead(server.Port()), slowBody(server.Port());
  ASSERT_TRUE(slowHead.Send("GET / HTTP/1.1\r\n"));
  ASSERT_TRUE(slowBody.Send("POST /Offline.asp HTTP/1.1\r\nContent-Length: 1000\r\n\r\n"));
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    while (!done) {
      slowHead.Send("X: 1\r\n");
      slowBody.Send("a");
      std::this_thread::sleep_for(100ms);
    }
  });
  const struct {
    const char* name;
    RawConnection& connection;
    double deadline;
  } cases[] = {{"idle", idle, 1},
               {"slow head", slowHead, 1},
               {"slow body", slowBody, 2},
               {"kept alive", keptAlive, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.connection.ClosedWithin(30s));
    // Bytes that keep coming do not extend the deadline, nor does the server
    // close long before it (half of it: the kept-alive one's began a little
    // before `start`).
    EXPECT_GE(Seconds(start), c.deadline / 2);
  }
  done = true;
  trickle.join();
  RawConnection client(server.Port());
  ASSERT_TRUE(client.Send(GetRoot()));
  const auto answer = client.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

// Sends `head` and then `filler` over and over until the server answers or
// `most` bytes went out; the answer.
std::optional<RawAnswer> SendUntilAnswered(RawConnection& c, const std::string& head,
                                           const std::string& filler, std::size_t most) {
  std::size_t sent = 0;
  bool open = c.Send(head);
  while (open && sent < most && !c.Readable()) {
    open = c.Send(filler);
    sent += filler.size();
  }
  return c.Read(10s);
}

TEST(Limits, EndlessHeadsAreRefusedWithoutBeingBuffered) {
  ServerUnderTest server({});
  const long startKb = server.MemoryKb("VmRSS");
  const std::string block(1 << 16, 'a');
  std::string manyFields;
  for (int i = 0; i < 101; ++i) manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
  std::string bigHead;
  for (int i = 0; i < 9; ++i)
    bigHead += "X-Big-" + std::to_string(i) + ": " + std::string(8000, 'b') + "\r\n";
  const struct {
    const char* name;
    std::string head;
    std::string filler;
    std::size_t most;
    int status;
  } cases[] = {
      {"400 MB request line", "GET /", block, 400u << 20, 414},
      {"endless header line", "GET / HTTP/1.1\r\nX-Long: ", block, 100u << 20, 431},
      {"8 KiB and one byte of request line", "GET /" + std::string(8192, 'a') + " HTTP/1.1\r\n\r\n",
       "", 0, 414},
      {"101 fields", "GET / HTTP/1.1\r\n" + manyFields + "\r\n", "", 0, 431},
      {"72 KB of headers", "GET / HTTP/1.1\r\n" + bigHead + "\r\n", "", 0, 431},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(server.Port());
    const auto answer = SendUntilAnswered(connection, c.head, c.filler, c.most);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->Header("Connection"), "close");
  }
  EXPECT_LT(server.MemoryKb("VmHWM") - startKb, 64 * 1024) << "peak over the start, in KB";

  // Within the limits is fine: a request line of 8 KiB.
  RawConnection fits(server.Port());
  ASSERT_TRUE(fits.Send(RawRequest("GET", "/" + std::string(8192 - 15, 'a'))));
  const auto answer = fits.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 404);
}

TEST(Limits, ABodyOverTheLimitIsRefusedBeforeItIsRead) {
  ServerUnderTest server({});
  {
    RawConnection c(server.Port());
    const auto start = Clock::now();
    ASSERT_TRUE(c.Send(RawRequest("POST", "/Offline.asp",
                                  "Content-Type: application/x-www-form-urlencoded\r\n"
                                  "Content-Length: 1000000000000\r\n")));
    const auto answer = c.Read(10s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_LT(Seconds(start), 1.0);
    EXPECT_NE(answer->body.find("larger than 1048576 bytes"), std::string::npos);
  }
  {
    // A chunked body is counted as it comes.
    RawConnection c(server.Port());
    std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    const auto answer = SendUntilAnswered(
        c, RawRequest("POST", "/Offline.asp", "Transfer-Encoding: chunked\r\n"), chunk, 64u << 20);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
  }
  {
    // A client that asks first is told before it sends anything.
    RawConnection c(server.Port());
    ASSERT_TRUE(c.Send(
        RawRequest("POST", "/Offline.asp", "Content-Length: 2000000\r\nExpect: 100-continue\r\n")));
    const auto answer = c.Read(10s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
  }
}

TEST(Limits, PipelinedRequestsAreAllAnsweredInOrder) {
  // Pages that differ in their time stamps alone are each a result of their own
  // only without the repeat window.
  ServerUnderTest server({"--repeat-window", "0"});
  RawConnection c(server.Port());
  ASSERT_TRUE(c.Send(FormPost(GoldenBody("pipelined 1")) + FormPost(GoldenBody("pipelined 2")) +
                     GetRoot() + FormPost(GoldenBody("pipelined 3"))));
  std::vector<int> statuses;
  for (int i = 0; i < 4; ++i) {
    const auto answer = c.Read();
    ASSERT_TRUE(answer) << "answer " << i;
    statuses.push_back(answer->status);
    if (i == 2) {
      EXPECT_NE(answer->body.find("2 results stored"), std::string::npos) << "in order";
    }
  }
  EXPECT_EQ(statuses, (std::vector<int>{303, 303, 200, 303}));
  RawConnection check(server.Port());
  ASSERT_TRUE(check.Send(GetRoot()));
  const auto index = check.Read();
  ASSERT_TRUE(index);
  EXPECT_NE(index->body.find("3 results stored"), std::string::npos);
}

TEST(Limits, AmbiguousFramingAndUnknownMethodsAreRefused) {
  ServerUnderTest server({});
  const struct {
    const char* name;
    std::string request;
    int status;
    const char* allow;
  } cases[] = {
      {"two Content-Length",
       RawRequest("POST", "/Offline.asp", "Content-Length: 3\r\nContent-Length: 4\r\n", "abcd"),
       400, ""},
      {"the same Content-Length twice",
       RawRequest("POST", "/Offline.asp", "Content-Length: 3\r\nContent-Length: 3\r\n", "abc"), 400,
       ""},
      {"a Content-Length list",
       RawRequest("POST", "/Offline.asp", "Content-Length: 3, 3\r\n", "abc"), 400, ""},
      {"a negative Content-Length", RawRequest("POST", "/Offline.asp", "Content-Length: -1\r\n"),
       400, ""},
      {"Content-Length and chunked",
       RawRequest("POST", "/Offline.asp", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n",
                  "0\r\n\r\n"),
       400, ""},
      {"chunked and Content-Length",
       RawRequest("POST", "/Offline.asp", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n",
                  "0\r\n\r\n"),
       400, ""},
      {"a coding other than chunked",
       RawRequest("POST", "/Offline.asp", "Transfer-Encoding: gzip\r\n"), 400, ""},
      {"not HTTP", "hello\r\n\r\n", 400, ""},
      {"PUT on the form", RawRequest("PUT", "/Offline.asp", "Content-Length: 0\r\n"), 405, "POST"},
      {"GET on the form", RawRequest("GET", "/Offline.asp"), 405, "POST"},
      {"DELETE on a result", RawRequest("DELETE", "/results/1"), 405, "GET, HEAD"},
      {"an unknown method", RawRequest("BREW", "/"), 405, "GET, HEAD"},
      {"an unknown path", RawRequest("BREW", "/teapot"), 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(server.Port());
    ASSERT_TRUE(connection.Send(c.request));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->Header("Allow"), c.allow);
  }
  // HEAD answers GET's headers without the body: the next answer follows at once.
  RawConnection head(server.Port());
  ASSERT_TRUE(head.Send(RawRequest("HEAD", "/") + GetRoot()));
  const auto headAnswer = head.Read(30s, true);
  ASSERT_TRUE(headAnswer);
  EXPECT_EQ(headAnswer->status, 200);
  EXPECT_NE(headAnswer->Header("Content-Length"), "0");
  const auto next = head.Read();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
  EXPECT_NE(next->body.find("results stored"), std::string::npos);
}

// Reads a CSV answer's data line into its cells (RFC 4180: quoted cells may
// hold commas and doubled quotes).
std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

TEST(Limits, RequestsAreReadAndAnsweredByTheStandard) {
  // 127.0.0.7 is the reverse proxy; every other loopback address a stranger.
  ServerUnderTest server(
      {"--public-url", "https://results.example:8443", "--trusted-proxy", "127.0.0.7"});
  // A page whose texts would be formulas in a spreadsheet: the OS is outside
  // the checksum, the CPU and the board are signed in.
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  SetField(fields, "OSVER", "=HYPERLINK(\"http://attacker.test\",\"x\")");
  SetField(fields, "IDCPU", "=1+2");
  SetField(fields, "VideoBoard", "@SUM(1+1)");
  SetField(fields, "CPUID", "-2+3");
  ASSERT_TRUE(Sign(fields));
  {
    RawConnection c(server.Port());
    ASSERT_TRUE(c.Send(FormPost(EncodeForm(fields))));
    const auto stored = c.Read();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 303);
    ASSERT_EQ(stored->Header("Location"), "/results/1");
  }
  const std::string post = "POST /Offline.asp HTTP/1.1\r\nHost: korvane.test\r\n";
  const std::string chunkedBody = "3\r\nabc\r\n0\r\n\r\n";
  const struct {
    const char* name;
    const char* from;
    std::string request;
    int status;
    const char* inBody;  // "" for anything
  } cases[] = {
      {"an unknown coding before chunked", "127.0.0.1",
       post + "Transfer-Encoding: foo, chunked\r\n\r\n" + chunkedBody, 501, ""},
      {"gzip before chunked", "127.0.0.1",
       post + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunkedBody, 501, ""},
      {"gzip in two fields before chunked", "127.0.0.1",
       post + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody, 501,
       ""},
      {"chunked twice", "127.0.0.1",
       post + "Transfer-Encoding: chunked, chunked\r\n\r\n" + chunkedBody, 400, ""},
      {"HTTP/1.1 without Host", "127.0.0.1", "GET / HTTP/1.1\r\n\r\n", 400, ""},
      {"two Host fields", "127.0.0.1",
       "GET / HTTP/1.1\r\nHost: korvane.test\r\nHost: evil.example\r\n\r\n", 400, ""},
      {"an empty Host", "127.0.0.1", "GET / HTTP/1.1\r\nHost:\r\n\r\n", 200, "stored"},
      {"HTTP/1.0 without Host", "127.0.0.1", "GET / HTTP/1.0\r\n\r\n", 200, "stored"},
      {"absolute form", "127.0.0.1",
       "GET http://korvane.test/api/results/1 HTTP/1.1\r\nHost: korvane.test\r\n\r\n", 200,
       "\"id\":1"},
      {"absolute form naming another host than Host", "127.0.0.1",
       "GET http://x/api/results?limit=5 HTTP/1.1\r\nHost: korvane.test\r\n\r\n", 200,
       "\"results\""},
      {"the JSON link beside a forged Host", "127.0.0.1",
       "GET /api/results/1 HTTP/1.1\r\nHost: evil.example\r\nX-Forwarded-Proto: http\r\n\r\n", 200,
       "\"permalink\":\"https://results.example:8443/results/1\""},
      {"the scheme the trusted proxy names", "127.0.0.7",
       "GET /api/results/1 HTTP/1.1\r\nHost: evil.example\r\nX-Forwarded-Proto: http\r\n\r\n", 200,
       "\"permalink\":\"http://results.example:8443/results/1\""},
      {"the CSV link beside a forged Host", "127.0.0.1",
       "GET /search.csv HTTP/1.1\r\nHost: evil.example\r\n\r\n", 200,
       ",https://results.example:8443/results/1,"},
      {"a missing page", "127.0.0.1", RawRequest("GET", "/nowhere"), 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(server.Port(), c.from);
    ASSERT_TRUE(connection.Send(c.request));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_NE(answer->body.find(c.inBody), std::string::npos) << answer->body;
    EXPECT_EQ(answer->body.find("evil.example"), std::string::npos);
    // The headers a public site sends with every answer.
    EXPECT_TRUE(std::regex_match(
        answer->Header("Date"),
        std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|"
                   "Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d GMT")))
        << answer->Header("Date");
    EXPECT_EQ(answer->Header("X-Content-Type-Options"), "nosniff");
    EXPECT_NE(answer->Header("Content-Security-Policy").find("frame-ancestors 'none'"),
              std::string::npos);
    EXPECT_NE(answer->Header("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
    EXPECT_EQ(answer->Header("Referrer-Policy"), "no-referrer");
  }

  // The CSV's text cells are never formulas; its numbers stay numbers.
  RawConnection csv(server.Port());
  ASSERT_TRUE(csv.Send(RawRequest("GET", "/search.csv")));
  const auto answer = csv.Read();
  ASSERT_TRUE(answer);
  const std::size_t lineStart = answer->body.find("\r\n") + 2;
  const auto head = CsvCells(answer->body.substr(0, lineStart - 2));
  const auto row =
      CsvCells(answer->body.substr(lineStart, answer->body.find("\r\n", lineStart) - lineStart));
  ASSERT_EQ(head.size(), row.size());
  const auto cell = [&](const std::string& column) {
    const auto at = std::find(head.begin(), head.end(), column);
    return at == head.end() ? std::string("(none)") : row[at - head.begin()];
  };
  EXPECT_EQ(cell("IDCPU"), "'=1+2");
  EXPECT_EQ(cell("VideoBoard"), "'@SUM(1+1)");
  EXPECT_EQ(cell("CPUID"), "'-2+3");
  EXPECT_EQ(cell("OSVER"), "'=HYPERLINK(\"http://attacker.test\",\"x\")");
  EXPECT_EQ(cell("ClockSpeed"), FieldValue(fields, "ClockSpeed"));
  EXPECT_EQ(cell("dhrys"), FieldValue(fields, "dhrys"));
}

TEST(Limits, ConnectionCapsRefuseTheExtraOnesAndServeTheRest) {
  ServerUnderTest server({"--max-connections", "8", "--max-connections-per-address", "5"});
  // Each connection served once shows it was admitted and is being held.
  const auto admitted = [&](const char* from) {
    RawConnection c(server.Port(), from);
    EXPECT_TRUE(c.Send(GetRoot()));
    const auto answer = c.Read();
    return std::make_pair(std::move(c), answer ? answer->status : 0);
  };
  std::vector<RawConnection> held;
  for (int i = 0; i < 5; ++i) {
    auto [c, status] = admitted("127.0.0.4");
    EXPECT_EQ(status, 200) << "connection " << i << " from one address";
    held.push_back(std::move(c));
  }
  EXPECT_EQ(admitted("127.0.0.4").second, 503) << "the sixth from one address";
  for (int i = 0; i < 3; ++i) {
    auto [c, status] = admitted("127.0.0.5");
    EXPECT_EQ(status, 200) << "connection " << i << " from another address";
    held.push_back(std::move(c));
  }
  EXPECT_EQ(admitted("127.0.0.6").second, 503) << "the ninth in all";
  held.pop_back();
  // A closed connection frees its place once the server has seen it close.
  int status = 0;
  for (int i = 0; i < 300 && status != 200; ++i) {
    status = admitted("127.0.0.6").second;
    if (status != 200) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(status, 200);
  // A stop does not wait for the idle connections still held.
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace korvane_server
