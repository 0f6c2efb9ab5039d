// korvane-server as a process streaming a search's whole CSV: every row of a
// list longer than a store page in one answer, the same as the JSON's pages;
// memory that stays flat however long the list; a client that stops reading
// holds no worker and is dropped at the answer deadline.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "raw_http.h"
#include "store/store.h"

namespace korvane_server {
namespace {

using namespace std::chrono_literals;

// A SQLite store of `count` results over three CPU names of `nameLength`
// characters, filled directly, and its folder.
class FilledStore {
 public:
  FilledStore(int count, std::size_t nameLength) {
    char pattern[] = "/tmp/korvane-csv-XXXXXX";
    folder_ = mkdtemp(pattern);
    auto store = OpenStore(Path(), 1);
    std::vector<Submission> batch;
    for (int i = 0; i < count; ++i) {
      Submission s;
      const std::string cpu = "Cpu " + std::to_string(i % 3) + std::string(nameLength, 'x');
      const std::string dhrys = std::to_string(100 + i % 997);
      s.fields = {{"Action", "Analyze"},
                  {"IDCPU", cpu},
                  {"VideoBoard", "Board"},
                  {"dhrys", dhrys},
                  {"timestamp", std::to_string(i)},
                  {"checksum", "0"}};
      s.figures[0] = 100 + i % 997;
      s.facts.cpuName = cpu;
      s.facts.videoBoard = "Board";
      s.checksum = "0";
      batch.push_back(std::move(s));
      if (batch.size() == 2000 || i + 1 == count) {
        store->AddMany(batch, "2026-12-18T10:00:00Z");
        batch.clear();
      }
    }
  }
  ~FilledStore() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return folder_ + "/results.db"; }

 private:
  std::string folder_;
};

// The CSV's lines but the head, as sent (no field here holds a line break).
std::vector<std::string> Lines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t at = csv.find("\r\n") + 2;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    lines.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(CsvStream, AListLongerThanAPageComesWholeInOneAnswerLikeTheJson) {
  const FilledStore filled(1234, 0);
  ServerUnderTest server({"--db", filled.Path()});
  httplib::Client client("127.0.0.1", server.Port());
  client.set_read_timeout(60, 0);
  const std::string query = "cpu=CPU%20&sort=dhrys&order=asc";

  const auto csv = client.Get("/search.csv?" + query);
  ASSERT_TRUE(csv);
  ASSERT_EQ(csv->status, 200);
  EXPECT_EQ(csv->get_header_value("Transfer-Encoding"), "chunked");
  EXPECT_FALSE(csv->has_header("Link"));
  const auto lines = Lines(csv->body);

  // The JSON's pages, followed to the end: ids in the same order.
  std::vector<std::string> ids;
  std::string next = "/api/search?" + query + "&limit=500";
  while (!next.empty()) {
    const auto page = client.Get(next);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200) << page->body;
    for (std::size_t at = 0; (at = page->body.find("\"id\":", at)) != std::string::npos;) {
      at += 5;
      ids.push_back(page->body.substr(at, page->body.find_first_of(",}", at) - at));
    }
    const std::size_t n = page->body.rfind("\"next\":\"");
    next =
        n == std::string::npos ? "" : page->body.substr(n + 8, page->body.find('"', n + 8) - n - 8);
  }
  ASSERT_EQ(ids.size(), 1234u);
  ASSERT_EQ(lines.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ASSERT_NE(lines[i].find("/results/" + ids[i]), std::string::npos) << i << ": " << lines[i];
  }

  // HEAD: the same head, no body; a bad filter still answers 400.
  const auto head = client.Head("/search.csv?" + query);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Type"), "text/csv; charset=utf-8");
  EXPECT_TRUE(head->body.empty());
  const auto bad = client.Get("/search.csv?sort=fastest");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(CsvStream, MemoryStaysFlatAndAReaderThatStopsIsDropped) {
  // About 25 MB of CSV: 120,000 lines (the store keeps names to 120 characters).
  const FilledStore filled(120000, 100);
  ServerUnderTest server({"--db", filled.Path(), "--threads", "1", "--request-timeout", "2"});
  httplib::Client client("127.0.0.1", server.Port());
  client.set_read_timeout(120, 0);
  ASSERT_TRUE(client.Get("/"));
  // The heap, sampled as pieces arrive: the store's file is mapped, so the
  // resident size counts the pages it reads.
  const long startKb = server.MemoryKb("RssAnon");
  long peakKb = startKb;
  std::size_t bytes = 0;
  const auto csv = client.Get("/search.csv?sort=dhrys", [&](const char*, std::size_t n) {
    bytes += n;
    peakKb = std::max(peakKb, server.MemoryKb("RssAnon"));
    return true;
  });
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->status, 200);
  ASSERT_GT(bytes, 20u << 20);
  std::printf("CSV %zu bytes, server heap peak %ld KB over its start\n", bytes, peakKb - startKb);
  EXPECT_LT(peakKb - startKb, 12 * 1024) << "heap peak over the start, in KB";

  // A client that asks and never reads: the one worker still answers
  // others, and the connection is closed once a write outlasts its deadline.
  const int openBefore = server.OpenDescriptors();
  RawConnection stalled(server.Port());
  ASSERT_TRUE(stalled.Send(RawRequest("GET", "/search.csv")));
  RawConnection other(server.Port());
  ASSERT_TRUE(other.Send(RawRequest("GET", "/search?cpu=cpu")));
  const auto answer = other.Read(30s);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (server.OpenDescriptors() > openBefore + 1 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_LE(server.OpenDescriptors(), openBefore + 1) << "the stalled connection is still open";
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace korvane_server
