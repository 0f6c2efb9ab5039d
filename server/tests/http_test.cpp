// The routes over a real socket: the program's page posted as a browser
// posts it, refusals that store nothing, the permanent link and the JSON.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <algorithm>
#include <regex>
#include <thread>

#include "web/routes.h"
#include "intake/checksum.h"
#include "http/server.h"
#include "page_fields.h"
#include "test_store.h"

namespace korvane_server {
namespace {

constexpr char kForm[] = "application/x-www-form-urlencoded";

// Gives each test a server of its own on a loopback port, over a fresh store. Tests talk to it
// through client_ as a browser would, and look into or fill store_ directly where the route is not
// the point.
class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // a refused body may be cut off while the client still sends
    store_ = db_.Open();
    // The routes as such: no post budget, no repeat window, every group
    // ranked (like_with_like_test.cpp has the defaults).
    AppSettings settings{kDefaultChecksumMask, 1 << 20,
                         [] { return std::string("2026-12-18T20:00:00Z"); }, 0};
    settings.postRate.perMinute = 0;
    settings.repeatWindowSeconds = 0;
    settings.minGroup = 1;
    settings.publicUrl = "https://results.test";  // never the Host the client sends
    // The routes are handed the store itself, so it has to be open by now and has to outlive the
    // server that dispatches to them.
    InstallRoutes(router_, *store_, settings);
    // Both handlers reach the fixture through this, from the server's threads; TearDown therefore
    // has to end the server before any member goes away.
    server_ = std::make_unique<HttpServer>(
        [this](Request& req, Response& res) { router_.Dispatch(req, res); },
        [this](const Request& req, Response& res) { router_.ErrorPage(req, res); }, HttpLimits{},
        4);
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The
    // number is known before Run starts and the client is built with it.
    port_ = server_->Listen("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    // Run does not return until the server is stopped, so it gets a thread of its own.
    thread_ = std::thread([this] { server_->Run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
  }
  void TearDown() override {
    // Stop comes first because join waits for Run to return. GoogleTest calls TearDown even after
    // a failed assertion in SetUp, and then the thread may never have started; joining it would
    // throw, hence the check.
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

  // Members are destroyed in reverse order: the server goes before the router and the store its
  // handlers use, and the store before the database beneath it. Keep that order when adding
  // members.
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
  // 303 makes the browser fetch the new address with GET, so a reload of what it then shows does
  // not post again.
  ASSERT_EQ(res->status, 303) << res->body;
  const std::string link = res->get_header_value("Location");
  ASSERT_EQ(link.rfind("/results/", 0), 0u);
  EXPECT_NE(res->body.find("href=\"" + link + "\""), std::string::npos);

  // "/results/" has 9 characters; what follows is the id.
  const auto stored = store_->Get(std::stoll(link.substr(9)), true);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->submission.fields.size(), fields.size());
  // Fields are compared by position, so their order in the form is part of what the store must
  // keep.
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
  EXPECT_NE(page->body.find("class=\"num mine\">245.5 MIPS</td>"), std::string::npos);
  EXPECT_NE(page->body.find("\">the only result</td>"), std::string::npos);  // alone in the store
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
  // The first "+" in the encoded form is an escaped blank, since a real plus sign would have been
  // written as %2B. Swapping it for "%20" changes the bytes of the body but not one decoded field.
  const std::size_t blank = respelled.find('+');
  ASSERT_NE(blank, std::string::npos);
  respelled.replace(blank, 1, "%20");
  const auto again = Post(respelled);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 303);
  // The repeat is answered like a first post, with the address of the result already there, so the
  // sender still reaches it.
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
  // The text is 14 bytes long and 1429 copies make 20006, well over the 8 KiB. The page is not
  // signed again, yet it is accepted: this field lies outside the checksum.
  SetField(fields, "OtherApps", apps);
  const auto res = Post(EncodeForm(fields));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  EXPECT_EQ(store_->Count(), 1);
}

// Each case breaks one thing and names the words its refusal must contain, because several causes
// share a status and the status alone would not show which check refused the body.
TEST_F(Http, MalformedPostsGetTheir4xxAndStoreNothing) {
  const std::string good = GoldenBody();
  std::string manyFields;
  // These 100,000 pairs come to 400,000 bytes, below the size limit of 1,048,576, so it is the
  // number of fields that gets the body refused.
  for (int i = 0; i < 100000; ++i) manyFields += "x=1&";
  auto wrongType = ReadPageFields(GoldenPage("page_default.html"));
  // The checksum is not renewed here either, yet the answer expected is 400 and not 422: a field
  // of the wrong type is reported ahead of a checksum mismatch.
  SetField(wrongType, "NumberOfCpus", "two");
  auto noChecksum = ReadPageFields(GoldenPage("page_default.html"));
  // The checksum is the last field of the page, so dropping the last one leaves everything else in
  // place.
  noChecksum.pop_back();
  auto edited = ReadPageFields(GoldenPage("page_default.html"));
  // Left unsigned on purpose: "999" is a plausible figure, so nothing but the old checksum gives
  // the edit away.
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
  // The truncated case is cut at an "&", so its remaining pairs are whole and a missing field is
  // what gets reported. The one cut inside an escape ends right after the percent sign and one
  // digit, which fails earlier, in decoding.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto res = Post(c.body, c.type);
    // A large body can be refused while the client is still sending it. The answer must get
    // through all the same, and if it does not, the client's error says why.
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status);
    EXPECT_NE(res->body.find(c.problem), std::string::npos) << res->body.substr(0, 2000);
    EXPECT_NE(res->body.find("Nothing was stored"), std::string::npos);
    // The store is shared by all cases of the loop, so a single stored body would fail this check
    // from its own case onward.
    EXPECT_EQ(store_->Count(), 0);
  }
}

TEST_F(Http, AForgedFigureIsRefusedAndLeavesEveryOtherPageAsItWas) {
  // The two markers give different time stamps; without them the second post would count as a
  // repeat and there would be one result instead of two.
  ASSERT_EQ(Post(GoldenBody("first"))->status, 303);
  const auto second = Post(GoldenBody("second"));
  ASSERT_EQ(second->status, 303);
  const std::string link = second->get_header_value("Location");
  const std::string before = client_->Get(link.c_str())->body;

  auto forged = ReadPageFields(GoldenPage("page_default.html"));
  SetField(forged, "dhrys", "1E+30");
  // Signing gives the forged page a matching checksum, so the refusal has to come from the range
  // check. Both refusals answer 422, which is why the message is compared as well.
  ASSERT_TRUE(Sign(forged));
  const auto res = Post(EncodeForm(forged));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 422);
  EXPECT_NE(res->body.find("&quot;dhrys&quot; holds &quot;1E+30&quot;, outside its range 0 to "
                           "100000000 MIPS"),
            std::string::npos)
      << res->body;
  EXPECT_EQ(store_->Count(), 2);
  // Compared byte for byte: a forged figure that had slipped into the standings would change the
  // count or the place shown on this page.
  EXPECT_EQ(client_->Get(link.c_str())->body, before);
}

// Posts a full page and then one from a narrower second Go. The second is kept and shown with its
// figures, but marked, and the first must still stand as if it were alone.
TEST_F(Http, ANarrowerSecondGoIsStoredMarkedAndCountedInNoStanding) {
  const auto first = Post(GoldenBody());
  ASSERT_EQ(first->status, 303);
  const auto narrow = Post(EncodeForm(NarrowerSecondGo({6})));
  ASSERT_TRUE(narrow);
  ASSERT_EQ(narrow->status, 303) << narrow->body;
  const std::string link = narrow->get_header_value("Location");
  const auto page = client_->Get(link.c_str());
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("id=not-verifiable"), std::string::npos);
  EXPECT_NE(page->body.find("class=\"num mine\">812.5 MB/s</td>"), std::string::npos);
  // The link already begins with "/results/", so putting "/api" before it gives the JSON address
  // of the same result.
  const auto json = client_->Get(("/api" + link).c_str());
  EXPECT_NE(json->body.find("\"verifiable\":false"), std::string::npos);
  // The verified result stands alone among the results counted.
  const auto other = client_->Get(first->get_header_value("Location").c_str());
  EXPECT_EQ(other->body.find("id=not-verifiable"), std::string::npos);
  EXPECT_EQ(other->body.find("of 2 results"), std::string::npos);
  EXPECT_NE(other->body.find("\">the only result</td>"), std::string::npos);
}

TEST_F(Http, APageWithA3000ByteCpuNameIsStoredAndServed) {
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  // Not compressible below the index row limit either.
  std::string cpu = "Long CPU ";
  // A generator with a fixed start gives the same name on every run. Unsigned arithmetic wraps at
  // 32 bits by definition, and the upper half of x is used because the low bits of such a
  // generator repeat after a few steps. The 62 letters and digits need no HTML escape, so the name
  // can be looked for in the page as it is.
  for (uint32_t x = 1; cpu.size() < 3000;) {
    x = x * 1103515245u + 12345u;
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    cpu += kLetters[(x >> 16) % 62];
  }
  SetField(fields, "IDCPU", cpu);
  // The name's byte codes overflow the 16-bit sum: even 2991 times "0", code 48, would make
  // 143568. Such a step adds nothing to the checksum, so the page can still be signed.
  ASSERT_TRUE(Sign(fields));
  const auto res = Post(EncodeForm(fields));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 303) << res->body.substr(0, 2000);
  const auto page = client_->Get(res->get_header_value("Location").c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find(cpu), std::string::npos);
  EXPECT_NE(page->body.find("\">the only result</td>"), std::string::npos);
  // Its CPU's page, by the page's own link, short enough for any request line.
  const std::string marker = "id=same-cpu href=\"";
  // The marker ends at the opening quote of the address, so the text after it, up to the next
  // quote, is the link itself.
  const std::size_t at = page->body.find(marker);
  ASSERT_NE(at, std::string::npos);
  std::string href = page->body.substr(at + marker.size());
  href = href.substr(0, href.find('"'));
  for (std::size_t amp; (amp = href.find("&amp;")) != std::string::npos;) href.replace(amp, 5, "&");
  // The name alone has 3000 bytes, so a link under 1024 cannot be carrying it whole, and the
  // request that follows shows the server still finds the group by it.
  EXPECT_LT(href.size(), 1024u);
  const auto group = client_->Get(href.c_str());
  ASSERT_TRUE(group);
  EXPECT_EQ(group->status, 200);
  // The first result of a fresh database has id 1. The closing quote keeps /results/10 and the
  // like from matching.
  EXPECT_NE(group->body.find("/results/1\""), std::string::npos) << group->body.substr(0, 3000);
}

TEST_F(Http, JsonListsPageByPageAndShowsOneResult) {
  for (int i = 0; i < 3; ++i) {
    // The first page goes without a marker, so it keeps the time stamp of the golden page, which
    // the JSON compared further down contains. The other two need markers to count as submissions
    // of their own.
    ASSERT_EQ(Post(GoldenBody(i == 0 ? "" : "marker " + std::to_string(i)))->status, 303);
  }
  const auto page1 = client_->Get("/api/results?limit=2");
  ASSERT_TRUE(page1);
  EXPECT_EQ(page1->status, 200);
  EXPECT_EQ(page1->get_header_value("Content-Type"), "application/json");
  // The store's own list gives the ids in the order the route must use, oldest first.
  const auto ids = store_->List(0, 3);
  ASSERT_EQ(ids.size(), 3u);
  // The cursor is the id of the last result shown, here the second of three, and the next page
  // begins after it.
  const std::string next = "/api/results?after=" + std::to_string(ids[1].id) + "&limit=2";
  EXPECT_NE(page1->body.find("\"next\":\"" + next + "\""), std::string::npos) << page1->body;
  const auto page2 = client_->Get(next.c_str());
  ASSERT_TRUE(page2);
  EXPECT_NE(page2->body.find("\"id\":" + std::to_string(ids[2].id)), std::string::npos);
  EXPECT_NE(page2->body.find("\"next\":null"), std::string::npos);

  // The .30 .10 .15 .15 below weigh logarithms: (.30 ln 397.2 + .10 ln 666 + .15 ln 1625 + .15 ln
  // 1378.4) / .70 = 6.627, and exp(6.627) is about 755. A plain weighted average would give about
  // 909. Two of the six areas were not measured, so the divisor is the .70 of weight present and
  // not 1.
  const auto one = client_->Get(("/api/results/" + std::to_string(ids[0].id)).c_str());
  ASSERT_TRUE(one);
  // The list's members, then the link, score, standings and fields. The
  // score by hand: CPU exp(mean ln(245.5/400, 120.25/200, .666, .555, .0725))
  // = 397.2, video 666, memory 1625, disk sqrt(1.505 * 1.2625) = 1378.4;
  // weighted .30 .10 .15 .15 over .70: 755.07.
  EXPECT_EQ(one->body.substr(0, one->body.find(",\"score_detail\"")),
            "{\"id\":" + std::to_string(ids[0].id) +
                ",\"received_at\":\"2026-12-18T20:00:00Z\",\"timestamp\":\"@DATE@\","
                "\"facts\":{\"IDCPU\":\"Fake CPU 500\",\"CPUID\":\"GenuineFake\","
                "\"ClockSpeed\":500,\"NumberOfCpus\":2,\"VideoBoard\":\"Fake Video Board\","
                "\"vidw\":1024,\"vidh\":768,\"vidbpp\":32,\"InstalledRAM\":4096,"
                "\"OSVER\":\"Windows 10.0\",\"BIOS\":\"Fake BIOS 1.0\"},\"figures\":{"
                "\"dhrys\":245.5,\"whets\":120.25,\"vidMPS\":33.3,\"DDMPS\":null,"
                "\"GLMPS\":null,\"MemAccessSpeed\":812.5,\"cachedSpeed\":150.5,"
                "\"uncachedSpeed\":25.25,\"icpu\":66.6,\"ifpu\":55.5,\"immx\":7.25,"
                "\"ADDNullScore\":null,\"ADDPrimaryScore\":null,\"ADDSecondaryScore\":null},"
                "\"score\":755.072675,\"score_full\":false,\"verifiable\":true,\"busy\":false,"
                "\"permalink\":\"https://results.test/results/1\"");
  // The three results hold the same dhrys, so the median is that very figure and the percentile of
  // each is the middle, 50.
  for (const char* part :
       {"\"areas_measured\":4,\"areas_total\":6,\"areas\":{\"CPU\":397.219319,\"Video(2D)\":666,"
        "\"OpenGL\":null,",
        "\"dhrys\":{\"all\":{\"count\":3,\"median\":245.5,\"percentile\":50},",
        "\"cpuDescriptions\":[\"Integer loop\",\"Float loop\"]", "\"bHavePSNUM\":[\"False\"]"}) {
    EXPECT_NE(one->body.find(part), std::string::npos) << part;
  }
  // Where the sender keeps the page and the processor's serial number stay private.
  EXPECT_EQ(one->body.find("\"location\""), std::string::npos);
  EXPECT_EQ(one->body.find("\"PSN\""), std::string::npos);

  // Result 1 exists, yet "01" and "+1" are not found: a result has one spelling of its address,
  // and other ways to write the number are no address at all.
  for (const char* missing :
       {"/api/results/999999", "/api/results/x", "/results/999999", "/results/abc", "/nowhere",
        "/results/01", "/api/results/01", "/results/+1"}) {
    SCOPED_TRACE(missing);
    const auto res = client_->Get(missing);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
  }
  // Numbers out of range are refused; they are not quietly moved to the nearest allowed value.
  EXPECT_EQ(client_->Get("/api/results?limit=0")->status, 400);
  EXPECT_EQ(client_->Get("/api/results?after=-1")->status, 400);
  // A path that decodes to bytes no UTF-8 text holds is shown with U+FFFD for them.
  const auto odd = client_->Get("/caf%E9%FF%C3");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->status, 404);
  // Three undecodable bytes, three marks: E9 and FF are followed by nothing that fits them, and C3
  // begins a character that the end of the path cuts short.
  EXPECT_NE(odd->body.find("Nothing is at /caf\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD."),
            std::string::npos);
}

// RFC 4180 read back: quoted values may hold commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Starts with one row holding one empty value, so there is always a current value to append to.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote has to be looked for before a single one, since the first of the pair
      // would otherwise close the value. For "a""b" this yields a"b, and the extra step of i skips
      // the second quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Inside quotes, commas and line breaks are ordinary text and end neither value nor row.
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      // The argument is a size: the new row holds one empty value, as at the start.
      rows.emplace_back(1);
    } else {
      // A lone CR or LF outside quotes lands here and stays in the value; CR followed by LF is
      // what ends a row.
      rows.back().back() += c;
    }
  }
  // The line break after the last row has opened another, empty one, which is dropped. Text that
  // ends without a line break keeps its last row.
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

TEST_F(Http, SearchFindsByPartOfANameAndTheCsvKeepsHostileNamesWhole) {
  // Holds what could break a CSV or a page: a comma, quotes, a CRLF, a bare LF and a tag.
  const std::string hostile = "Fast, \"Turbo\"\r\nEdition\n<b>";
  const int64_t a = store_->Add(SampleSubmission(hostile, "Board, 2", 200), "2026-12-18T10:00:00Z");
  const int64_t b = store_->Add(SampleSubmission("Plain", "Board, 2", 100), "2026-12-18T11:00:00Z");

  // "TURBO" finds "Turbo", so letter case does not matter in a search.
  const auto page = client_->Get("/search?cpu=TURBO&sort=score");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<a href=\"/results/" + std::to_string(a) + "\">"), std::string::npos);
  EXPECT_EQ(page->body.find("<a href=\"/results/" + std::to_string(b) + "\">"), std::string::npos);
  EXPECT_EQ(page->body.find("<b>"), std::string::npos);  // escaped
  EXPECT_NE(page->body.find("name=ids value=" + std::to_string(a)), std::string::npos);
  // The link sits in HTML, so its "&" is written as an entity; the JSON's next link further down
  // has it bare.
  EXPECT_NE(page->body.find("href=\"/search.csv?cpu=TURBO&amp;sort=score\""), std::string::npos);

  // The escaped comma belongs to the text searched for: "board," is part of "Board, 2", the board
  // of both results.
  const auto csv = client_->Get("/search.csv?board=board%2C&sort=dhrys");
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->status, 200);
  EXPECT_EQ(csv->get_header_value("Content-Type"), "text/csv; charset=utf-8");
  const auto rows = ParseCsv(csv->body);
  ASSERT_EQ(rows.size(), 3u) << csv->body;
  const auto& head = rows[0];
  const auto column = [&](const std::string& name) {
    // For a name missing from the head this gives head.size(), one past the last column, which is
    // what the check on "score" rules out.
    return static_cast<std::size_t>(std::find(head.begin(), head.end(), name) - head.begin());
  };
  ASSERT_LT(column("score"), head.size());
  // If a comma or line break of the hostile name had split its row, the widths would differ.
  for (const auto& row : rows) EXPECT_EQ(row.size(), head.size());
  EXPECT_EQ(rows[1][column("IDCPU")], hostile);  // the higher dhrys first
  EXPECT_EQ(rows[1][column("VideoBoard")], "Board, 2");
  EXPECT_EQ(rows[1][column("dhrys")], "200");
  EXPECT_EQ(rows[1][column("permalink")], "https://results.test/results/" + std::to_string(a));
  EXPECT_EQ(rows[2][column("IDCPU")], "Plain");
  EXPECT_EQ(rows[2][column("whets")], "");  // not measured

  const auto json = client_->Get("/api/search?board=board&sort=dhrys&limit=1");
  ASSERT_TRUE(json);
  EXPECT_NE(json->body.find("\"dhrys\":200,"), std::string::npos);
  // Under a sort by a figure the cursor carries the last result's value as well as its id: the
  // value places it in the list, and the id tells it from others of the same value.
  EXPECT_NE(json->body.find("\"next\":\"/api/search?after=" + std::to_string(a) +
                            "&at=200&board=board&limit=1&sort=dhrys\""),
            std::string::npos)
      << json->body;

  struct Bad {
    const char* path;
    const char* problem;
  };
  // Some of these are well formed but still wrong: February has no 30th, the range ends before it
  // begins, and a cursor for sorted results comes without its "at" value. The message must name
  // the cause, since all of them answer 400.
  for (const Bad& bad :
       {Bad{"/search?sort=fastest", "no figure"}, Bad{"/search?from=2026-02-30", "YYYY-MM-DD"},
        Bad{"/search?sort=dhrys&after=5", "not one this server wrote"},
        Bad{"/api/search?limit=501", "limit"},
        Bad{"/search?from=2026-12-05&to=2026-12-01", "ends (2026-12-01) before it begins"},
        Bad{"/search?after=3&before=5", "not both"}}) {
    SCOPED_TRACE(bad.path);
    const auto res = client_->Get(bad.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find(bad.problem), std::string::npos) << res->body;
  }
}

// The ids a list page links to as results, in order.
std::vector<int64_t> ListedIds(const std::string& page) {
  std::vector<int64_t> ids;
  // Skips everything before the list, so links elsewhere on the page are not counted. The page
  // must hold the table: without it find gives npos and substr throws. The text is kept in a
  // variable because the iterators below point into it.
  const std::string from = page.substr(page.find("<table class=list>"));
  static const std::regex link("<td class=rid><a href=\"/results/([0-9]+)\">");
  for (auto it = std::sregex_iterator(from.begin(), from.end(), link); it != std::sregex_iterator();
       ++it) {
    ids.push_back(std::stoll((*it)[1]));
  }
  return ids;
}

// The address of a page's link with the given rel, unescaped; "" when absent.
std::string LinkOf(const std::string& page, const std::string& rel) {
  // The rel is put into the pattern as it stands, so it must be a plain word such as "next" or
  // "prev".
  const std::regex link("<a rel=" + rel + " href=\"([^\"]+)\">");
  std::smatch m;
  if (!std::regex_search(page, m, link)) return std::string();
  std::string href = m[1];
  for (std::size_t at; (at = href.find("&amp;")) != std::string::npos;) href.replace(at, 5, "&");
  return href;
}

// Follows the next links to the end and the prev links back. Going forward must give the whole
// list without gap or repeat, and going back must cut it into the same pages.
TEST_F(Http, ListsCountTheirResultsAndPageBothWaysOnExactCursors) {
  // Five results of one CPU, dhrys 100.1 .. 100.5, and one of another.
  std::vector<int64_t> ids;
  for (int i = 0; i < 5; ++i) {
    // Steps of 0.1 have no exact binary form, so a cursor that rounded the value could skip a
    // result or show it twice.
    Submission s = SampleSubmission("Slot CPU", "Board", 100.1 + 0.1 * i);
    // The two CPUs appear as "(2)" before the name, which the search by displayed name at the end
    // relies on.
    s.facts.cpus = 2;
    // Dates rise along with dhrys, from December 1 to 5, so newest first and highest dhrys first
    // are the same order, {4, 3, 2, 1, 0}.
    ids.push_back(store_->Add(s, "2026-12-0" + std::to_string(i + 1) + "T10:00:00Z"));
  }
  store_->Add(SampleSubmission("Other", "Board", 50), "2026-12-09T10:00:00Z");
  struct Case {
    const char* path;
    std::vector<int> order;  // indexes into ids, the whole list
    const char* count;
  };
  // The last case starts on December 2, which drops the result of December 1, index 0. That leaves
  // four, and the count has to follow.
  const Case cases[] = {
      {"/search?cpu=slot&sort=dhrys&limit=2", {4, 3, 2, 1, 0}, "5 results"},
      {"/search?cpu=slot&sort=dhrys&order=asc&limit=2", {0, 1, 2, 3, 4}, "5 results"},
      {"/search?cpu=slot&limit=2", {4, 3, 2, 1, 0}, "5 results"},
      // Two kinds of filter: counted, not summed from the names.
      {"/search?cpu=slot&board=board&from=2026-12-02&limit=2", {4, 3, 2, 1}, "4 results"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<int64_t> want;
    for (int i : c.order) want.push_back(ids[static_cast<std::size_t>(i)]);
    // Forward to the end, page by page, then back to the start.
    std::vector<std::string> pages = {c.path};
    std::vector<std::vector<int64_t>> seen;
    // Five results at two a page take three pages and four take two; the bound of 5 ends the loop
    // should the cursors lead in a circle.
    for (int n = 0; n < 5 && !pages.back().empty(); ++n) {
      const auto res = client_->Get(pages.back().c_str());
      ASSERT_TRUE(res);
      ASSERT_EQ(res->status, 200);
      EXPECT_NE(res->body.find("<strong>" + std::string(c.count) + "</strong>"), std::string::npos);
      // A link back is missing on the first page and present on those after it.
      EXPECT_EQ(LinkOf(res->body, "prev").empty(), n == 0);
      seen.push_back(ListedIds(res->body));
      pages.push_back(LinkOf(res->body, "next"));
      // A cursor is the value's shortest exact text.
      EXPECT_EQ(pages.back().find("00000"), std::string::npos) << pages.back();
    }
    std::vector<int64_t> all;
    for (const auto& page : seen) all.insert(all.end(), page.begin(), page.end());
    // Equality of the joined pages shows at once that none was skipped, repeated or out of order
    // where two pages meet.
    EXPECT_EQ(all, want);
    // The last page had no next link and left an empty address at the end; with that gone, the end
    // of the vector is the last page, whose prev link starts the way back.
    pages.pop_back();
    std::string back = LinkOf(client_->Get(pages.back().c_str())->body, "prev");
    // With pages {4, 3}, {2, 1}, {0}, the step back from {0} must give {2, 1}: the two results
    // nearest before the cursor, still in list order, and not the first two of the list.
    for (std::size_t n = seen.size() - 1; n > 0; --n) {
      const auto res = client_->Get(back.c_str());
      ASSERT_TRUE(res);
      EXPECT_EQ(ListedIds(res->body), seen[n - 1]) << back;
      back = LinkOf(res->body, "prev");
    }
    EXPECT_EQ(back, "");  // the first page has none before it
  }
  const auto none = client_->Get("/search?cpu=nothing%20like%20it&os=98");
  ASSERT_TRUE(none);
  EXPECT_NE(none->body.find("<strong>0 results</strong>"), std::string::npos);
  // The empty list repeats its filters in words, between curly quotes written as their UTF-8
  // bytes. The literal is split before "98" because a hex escape takes in all hex digits that
  // follow, and \x9C98 would be one escape too large for a char.
  EXPECT_NE(none->body.find("No result matches CPU name containing \xE2\x80\x9Cnothing like "
                            "it\xE2\x80\x9D, OS containing \xE2\x80\x9C"
                            "98\xE2\x80\x9D"),
            std::string::npos);
  EXPECT_NE(none->body.find("<title>Search: CPU name containing"), std::string::npos);
  EXPECT_NE(none->body.find("<select id=f-order name=order>"), std::string::npos);

  // The CPU as a result's page shows it finds that CPU.
  const auto shown = client_->Get("/search?cpu=%282%29%20Slot%20CPU%20%40%20500%20MHz");
  ASSERT_TRUE(shown);
  EXPECT_EQ(ListedIds(shown->body).size(), 5u);
  // The result's page shows the very text just searched for, with the name as a link to the CPU's
  // own page.
  const auto result = client_->Get(("/results/" + std::to_string(ids[0])).c_str());
  ASSERT_TRUE(result);
  EXPECT_NE(result->body.find("<td>(2) <a href=\"/cpu?name=Slot%20CPU\">Slot CPU</a> @ 500 MHz"),
            std::string::npos);
}

TEST_F(Http, PagesGoGzippedWhenAcceptedAndARevalidatedPageIsNotSentAgain) {
  const auto posted = Post(GoldenBody());
  ASSERT_TRUE(posted);
  const std::string link = posted->get_header_value("Location");
  // The answer to a post must not be kept, since a cached one could stand in for a post that never
  // reached the server.
  EXPECT_EQ(posted->get_header_value("Cache-Control"), "no-store");
  client_->set_decompress(false);  // the bytes as sent

  const auto plain = client_->Get(link.c_str(), {{"Accept-Encoding", "identity"}});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
  // Tells caches that the answer depends on the coding asked for, so a gzipped copy is not handed
  // to a client that cannot read it.
  EXPECT_EQ(plain->get_header_value("Vary"), "Accept-Encoding");
  EXPECT_EQ(plain->get_header_value("Cache-Control"), "public, max-age=60");
  const std::string tag = plain->get_header_value("ETag");
  // W/ marks a weak tag: it vouches for the same page, not the same bytes. That is what lets the
  // plain and the gzipped answer share it.
  EXPECT_EQ(tag.rfind("W/\"", 0), 0u);
  EXPECT_NE(plain->body.find("</html>"), std::string::npos);

  const auto packed = client_->Get(link.c_str(), {{"Accept-Encoding", "gzip, deflate"}});
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(packed->get_header_value("ETag"), tag);  // one page, either coding
  EXPECT_LT(packed->body.size(), plain->body.size() / 3);
  // 1F 8B are the two bytes every gzip stream begins with.
  EXPECT_EQ(packed->body.substr(0, 2), "\x1f\x8b");

  // Asked again with its tag: 304 and no body; once a result joins, the
  // standings change and so does the page.
  const auto same = client_->Get(link.c_str(), {{"If-None-Match", tag}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);
  EXPECT_EQ(same->body, "");
  EXPECT_EQ(same->get_header_value("ETag"), tag);
  // The page had been the only result; this post gives it company, so its text changes although
  // the result itself does not.
  Post(GoldenBody("another Go"));
  const auto changed = client_->Get(link.c_str(), {{"If-None-Match", tag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_NE(changed->get_header_value("ETag"), tag);

  // Group pages are tagged too; a missing result is kept nowhere.
  const auto cpu = client_->Get("/cpu?name=Fake%20CPU%20500");
  ASSERT_TRUE(cpu);
  EXPECT_FALSE(cpu->get_header_value("ETag").empty());
  const auto again = client_->Get("/cpu?name=Fake%20CPU%20500",
                                  {{"If-None-Match", cpu->get_header_value("ETag")}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  // Were this 404 kept in a cache, it would go on hiding a result stored under that number later.
  const auto missing = client_->Get("/results/999");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->get_header_value("Cache-Control"), "no-store");
  // The front page may be kept for 10 seconds against the 60 of a result's page.
  EXPECT_EQ(client_->Get("/")->get_header_value("Cache-Control"), "public, max-age=10");
}

TEST_F(Http, GroupPagesRankingsAndComparisons) {
  // Two results of CPU A at 100 and 300 and one of CPU B at 200 make both medians 200: for an even
  // count the median is the mean of the middle two.
  const int64_t a = store_->Add(SampleSubmission("CPU A", "V", 100), "t");
  const int64_t b = store_->Add(SampleSubmission("CPU A", "V", 300), "t");
  const int64_t c = store_->Add(SampleSubmission("CPU B", "V", 200), "t");
  const std::string ids = std::to_string(a) + "," + std::to_string(b);

  const auto group = client_->Get("/cpu?name=CPU%20A");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->status, 200);
  EXPECT_NE(group->body.find("median 200 MIPS of 2"), std::string::npos);
  EXPECT_NE(group->body.find("<svg class=\"chart\""), std::string::npos);
  EXPECT_EQ(group->body.find("/results/" + std::to_string(c) + "\""), std::string::npos);
  // A name that no stored result carries has no group page, hence 404 and not an empty page.
  EXPECT_EQ(client_->Get("/cpu?name=CPU%20C")->status, 404);

  const auto top = client_->Get("/top/cpu?measure=dhrys");
  ASSERT_TRUE(top);
  const std::size_t first = top->body.find(">CPU A</a>");
  const std::size_t second = top->body.find(">CPU B</a>");
  EXPECT_NE(first, std::string::npos);
  EXPECT_LT(first, second);  // both medians 200: equal medians go by name

  const auto front = client_->Get("/");
  ASSERT_TRUE(front);
  EXPECT_NE(front->body.find("3 results stored"), std::string::npos);
  EXPECT_NE(front->body.find("Leaders by median"), std::string::npos);

  const auto side = client_->Get(("/compare?ids=" + ids).c_str());
  ASSERT_TRUE(side);
  EXPECT_EQ(side->status, 200);
  EXPECT_NE(side->body.find(">Result " + std::to_string(b) + "</a>"), std::string::npos);
  // The first id is the one the others are measured against: (300 - 100) / 100 = +200%.
  EXPECT_NE(
      side->body.find(
          "300 MIPS <span class=\"diff better\">&#9650; +200.0%<span class=vh> better</span>"),
      std::string::npos);
  // The chart of all results marks both, numbered.
  const std::size_t chart = side->body.find("<figcaption>CPU Integer");
  ASSERT_NE(chart, std::string::npos);
  // Cuts out this one figure up to its closing tag, so the marks looked for cannot come from the
  // chart of another measure.
  const std::string figure = side->body.substr(chart, side->body.find("</figure>", chart) - chart);
  EXPECT_NE(figure.find("<title>result 1: 100 MIPS</title>"), std::string::npos);
  EXPECT_NE(figure.find("<title>result 2: 300 MIPS</title>"), std::string::npos);
  // The boxes of a list post repeated ids; a result against its CPU's median.
  EXPECT_EQ(
      client_->Get(("/compare?ids=" + std::to_string(a) + "&ids=" + std::to_string(c)).c_str())
          ->status,
      200);
  // This result is the only one of CPU B, so the median it is set against is its own value and the
  // difference is 0%.
  const auto median = client_->Get(("/compare?ids=" + std::to_string(c) + "&with=cpu").c_str());
  ASSERT_TRUE(median);
  EXPECT_NE(median->body.find("Median of <a href=\"/cpu?name=CPU%20B\">"), std::string::npos);
  EXPECT_NE(median->body.find("200 MIPS <span class=\"diff same\">= 0%"), std::string::npos);

  // A request that is wrong in itself gets 400: one id with nothing to compare it to, five ids,
  // two ids together with the median, or no number. A proper request that names a result not
  // stored gets 404.
  for (const auto& [path, status] : std::vector<std::pair<std::string, int>>{
           {"/compare?ids=" + std::to_string(a), 400},
           {"/compare?ids=1,2,3,4,5", 400},
           {"/compare?ids=" + ids + "&with=cpu", 400},
           {"/compare?ids=x", 400},
           {"/compare?ids=" + std::to_string(a) + ",999", 404}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(client_->Get(path.c_str())->status, status);
  }
}

}  // namespace
}  // namespace korvane_server

namespace korvane_server {
namespace {

// A streamed body through the layer: whole pieces in order with the last
// chunk; one that fails midway never reads as complete.
TEST(HttpStream, PiecesArriveInOrderAndAFailureCutsTheBodyOff) {
  // Declared before the server, whose handler holds a reference to it, so it is destroyed after
  // the server.
  Router router;
  for (const bool fails : {false, true}) {
    // The flag is captured by value, since the loop variable is gone by the time a request
    // arrives.
    router.Get(fails ? "/cut" : "/whole", [fails](const Request&, Response& res) {
      res.set_content("head\n", "text/plain");
      // The counter is made anew for each request, so the GET and the HEAD below both start at
      // piece 0. Being shared, it also keeps its count if the stream function is copied.
      auto made = std::make_shared<int>(0);
      res.stream = [fails, made](std::string& out) {
        // On /cut, pieces 0 and 1 go out and the third call fails. The count never reaches 3
        // there, so that route cannot report kDone.
        if (fails && *made == 2) return BodyStep::kFailed;
        out += "piece " + std::to_string((*made)++) + "\n";
        // The count was already raised in the line above, so the call that writes piece 2 sees 3
        // and ends the body together with that piece.
        return *made == 3 ? BodyStep::kDone : BodyStep::kMore;
      };
    });
  }
  HttpServer server([&router](Request& req, Response& res) { router.Dispatch(req, res); }, nullptr,
                    HttpLimits{}, 2);
  const int port = server.Listen("127.0.0.1", 0);
  std::thread thread([&server] { server.Run(); });
  httplib::Client client("127.0.0.1", port);

  const auto whole = client.Get("/whole");
  ASSERT_TRUE(whole);
  // The text given to set_content goes out first, and the streamed pieces follow it.
  EXPECT_EQ(whole->body, "head\npiece 0\npiece 1\npiece 2\n");
  const auto head = client.Head("/whole");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());

  // The status has gone out before the failure, so it can no longer turn into an error. What tells
  // the client is the missing last chunk: the body never ends properly and the whole request
  // counts as failed.
  const auto cut = client.Get("/cut");
  EXPECT_FALSE(cut) << "a cut-off body read as complete: " << cut->body;

  // Stop has to precede join, which waits for Run to return.
  server.Stop();
  thread.join();
}

}  // namespace
}  // namespace korvane_server
