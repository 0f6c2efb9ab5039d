// The routes over a real socket: the program's page posted as a browser
// posts it, refusals that store nothing, the permanent link and the JSON.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <thread>

#include "app.h"
#include "checksum.h"
#include "http_server.h"
#include "page_fields.h"
#include "test_store.h"

namespace korvane_server {
namespace {

constexpr char kForm[] = "application/x-www-form-urlencoded";

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // a refused body may be cut off while the client still sends
    store_ = db_.Open();
    InstallRoutes(router_, *store_, AppSettings{kDefaultChecksumMask, 1 << 20, [] {
                                                  return std::string("2026-12-18T20:00:00Z");
                                                }});
    server_ = std::make_unique<HttpServer>(router_, HttpLimits{}, 4);
    port_ = server_->Listen("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
  }
  void TearDown() override {
    server_->Stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Result Post(const std::string& body, const char* type = kForm) {
    return client_->Post("/Offline.asp", body, type);
  }

  // The golden page; a `marker` in its time stamp (outside the checksum)
  // makes it another submission.
  static std::string GoldenBody(const std::string& marker = "") {
    auto fields = ReadPageFields(GoldenPage("page_default.html"));
    if (!marker.empty()) SetField(fields, "timestamp", marker);
    return EncodeForm(fields);
  }

  TestDatabase db_;
  std::unique_ptr<Store> store_;
  Router router_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(Http, PostedPageIsStoredAndSentToItsOwnAddress) {
  const auto fields = ReadPageFields(GoldenPage("page_default.html"));
  const auto res = Post(EncodeForm(fields));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 303) << res->body;
  const std::string link = res->get_header_value("Location");
  ASSERT_EQ(link.rfind("/results/", 0), 0u);
  EXPECT_NE(res->body.find("href=\"" + link + "\""), std::string::npos);

  const auto stored = store_->Get(std::stoll(link.substr(9)), true);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->submission.fields.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(stored->submission.fields[i].name, fields[i].name);
    // Every field as posted but the location, kept without the user name.
    EXPECT_EQ(stored->submission.fields[i].value,
              fields[i].name == "location" ? "C:\\users\\[user]\\desktop\\Korvane Results.html"
                                           : fields[i].value);
  }

  const auto page = client_->Get(link.c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("Results Analysis"), std::string::npos);
  EXPECT_NE(page->body.find("<td class=num>245.5 MIPS</td>"), std::string::npos);
  EXPECT_NE(page->body.find("<td>50th of 1</td>"), std::string::npos);  // alone in the store
  EXPECT_NE(page->body.find("href=\"" + link + "\""), std::string::npos);
  EXPECT_NE(page->body.find("Fake Video Board"), std::string::npos);
  EXPECT_NE(page->body.find("<h3>Disk details</h3>"), std::string::npos);
}

TEST_F(Http, ThePagePostedAgainIsStoredOnceAndAnotherPageAgain) {
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  const auto first = Post(EncodeForm(fields));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 303);
  // The same fields, byte for byte, even escaped otherwise ("%20" for a blank).
  std::string respelled = EncodeForm(fields);
  const std::size_t blank = respelled.find('+');
  ASSERT_NE(blank, std::string::npos);
  respelled.replace(blank, 1, "%20");
  const auto again = Post(respelled);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 303);
  EXPECT_EQ(again->get_header_value("Location"), first->get_header_value("Location"));
  EXPECT_EQ(store_->Count(), 1);
  // The redirect's target, reloaded, is a GET that stores nothing.
  EXPECT_EQ(client_->Get(first->get_header_value("Location").c_str())->status, 200);
  EXPECT_EQ(store_->Count(), 1);
  // One byte different (a field outside the checksum) is another submission.
  SetField(fields, "timestamp", FieldValue(fields, "timestamp") + "!");
  const auto other = Post(EncodeForm(fields));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 303);
  EXPECT_NE(other->get_header_value("Location"), first->get_header_value("Location"));
  EXPECT_EQ(store_->Count(), 2);
}

TEST_F(Http, PagesOverTheLibrarysOwnFormLimitAreRead) {
  // The HTTP library refuses form bodies over 8 KiB unless the route reads them itself.
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  std::string apps;
  while (apps.size() < 20000) apps += "explorer.exe, ";
  SetField(fields, "OtherApps", apps);
  const auto res = Post(EncodeForm(fields));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  EXPECT_EQ(store_->Count(), 1);
}

TEST_F(Http, MalformedPostsGetTheir4xxAndStoreNothing) {
  const std::string good = GoldenBody();
  std::string manyFields;
  for (int i = 0; i < 100000; ++i) manyFields += "x=1&";
  auto wrongType = ReadPageFields(GoldenPage("page_default.html"));
  SetField(wrongType, "NumberOfCpus", "two");
  auto noChecksum = ReadPageFields(GoldenPage("page_default.html"));
  noChecksum.pop_back();
  auto edited = ReadPageFields(GoldenPage("page_default.html"));
  SetField(edited, "whets", "999");

  const struct {
    const char* name;
    std::string body;
    const char* type;
    int status;
    const char* problem;
  } cases[] = {
      {"empty body", "", kForm, 400, "empty"},
      {"truncated", good.substr(0, good.find('&', good.size() / 2)), kForm, 400, "lacks the field"},
      {"cut inside an escape", good.substr(0, good.find('%') + 2), kForm, 400, "percent-escape"},
      {"missing checksum", EncodeForm(noChecksum), kForm, 400,
       "lacks the field &quot;checksum&quot;"},
      {"wrong types", EncodeForm(wrongType), kForm, 400, "&quot;NumberOfCpus&quot; does not hold"},
      {"edited page", EncodeForm(edited), kForm, 422, "checksum does not match"},
      {"10 MB body", std::string(10 << 20, 'a'), kForm, 413, "larger than 1048576 bytes"},
      {"100,000 fields", manyFields, kForm, 400, "more than"},
      {"invalid percent-escapes", "Action=Analyze&IDCPU=%G1", kForm, 400, "percent-escape"},
      {"not a form", good, "text/plain", 415, "posted as a form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto res = Post(c.body, c.type);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status);
    EXPECT_NE(res->body.find(c.problem), std::string::npos) << res->body.substr(0, 2000);
    EXPECT_NE(res->body.find("Nothing was stored"), std::string::npos);
    EXPECT_EQ(store_->Count(), 0);
  }
}

TEST_F(Http, AForgedFigureIsRefusedAndLeavesEveryOtherPageAsItWas) {
  ASSERT_EQ(Post(GoldenBody("first"))->status, 303);
  const auto second = Post(GoldenBody("second"));
  ASSERT_EQ(second->status, 303);
  const std::string link = second->get_header_value("Location");
  const std::string before = client_->Get(link.c_str())->body;

  auto forged = ReadPageFields(GoldenPage("page_default.html"));
  SetField(forged, "dhrys", "1E+30");
  ASSERT_TRUE(Sign(forged));
  const auto res = Post(EncodeForm(forged));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 422);
  EXPECT_NE(res->body.find("&quot;dhrys&quot; holds &quot;1E+30&quot;, outside its range 0 to "
                           "100000000 MIPS"),
            std::string::npos)
      << res->body;
  EXPECT_EQ(store_->Count(), 2);
  EXPECT_EQ(client_->Get(link.c_str())->body, before);
}

TEST_F(Http, APageWithA3000ByteCpuNameIsStoredAndServed) {
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  // Not compressible below the index row limit either.
  std::string cpu = "Long CPU ";
  for (uint32_t x = 1; cpu.size() < 3000;) {
    x = x * 1103515245u + 12345u;
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    cpu += kLetters[(x >> 16) % 62];
  }
  SetField(fields, "IDCPU", cpu);
  ASSERT_TRUE(Sign(fields));
  const auto res = Post(EncodeForm(fields));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 303) << res->body.substr(0, 2000);
  const auto page = client_->Get(res->get_header_value("Location").c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find(cpu), std::string::npos);
  EXPECT_NE(page->body.find("<td>50th of 1</td>"), std::string::npos);
}

TEST_F(Http, JsonListsPageByPageAndShowsOneResult) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Post(GoldenBody(i == 0 ? "" : "marker " + std::to_string(i)))->status, 303);
  }
  const auto page1 = client_->Get("/api/results?limit=2");
  ASSERT_TRUE(page1);
  EXPECT_EQ(page1->status, 200);
  EXPECT_EQ(page1->get_header_value("Content-Type"), "application/json");
  const auto ids = store_->List(0, 3);
  ASSERT_EQ(ids.size(), 3u);
  const std::string next = "/api/results?after=" + std::to_string(ids[1].id) + "&limit=2";
  EXPECT_NE(page1->body.find("\"next\":\"" + next + "\""), std::string::npos) << page1->body;
  const auto page2 = client_->Get(next.c_str());
  ASSERT_TRUE(page2);
  EXPECT_NE(page2->body.find("\"id\":" + std::to_string(ids[2].id)), std::string::npos);
  EXPECT_NE(page2->body.find("\"next\":null"), std::string::npos);

  const auto one = client_->Get(("/api/results/" + std::to_string(ids[0].id)).c_str());
  ASSERT_TRUE(one);
  EXPECT_EQ(one->body,
            "{\"id\":" + std::to_string(ids[0].id) +
                ",\"received_at\":\"2026-12-18T20:00:00Z\",\"timestamp\":\"@DATE@\","
                "\"facts\":{\"IDCPU\":\"Fake CPU 500\",\"CPUID\":\"GenuineFake\","
                "\"ClockSpeed\":500,\"NumberOfCpus\":2,\"VideoBoard\":\"Fake Video Board\","
                "\"vidw\":1024,\"vidh\":768,\"vidbpp\":32,\"InstalledRAM\":4096,"
                "\"OSVER\":\"Windows 10.0\",\"BIOS\":\"Fake BIOS 1.0\"},\"figures\":{"
                "\"dhrys\":245.5,\"whets\":120.25,\"vidMPS\":33.3,\"DDMPS\":null,"
                "\"GLMPS\":null,\"MemAccessSpeed\":812.5,\"cachedSpeed\":150.5,"
                "\"uncachedSpeed\":25.25}}");

  for (const char* missing :
       {"/api/results/999999", "/api/results/x", "/results/999999", "/results/abc", "/nowhere"}) {
    SCOPED_TRACE(missing);
    const auto res = client_->Get(missing);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
  }
  EXPECT_EQ(client_->Get("/api/results?limit=0")->status, 400);
  EXPECT_EQ(client_->Get("/api/results?after=-1")->status, 400);
}

}  // namespace
}  // namespace korvane_server
