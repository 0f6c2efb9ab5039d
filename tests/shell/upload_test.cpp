// /upload: the fields read back out of a written page as a browser posts
// them, their encoding, the gauge's fields, and what the server's answers
// make of the upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/report_fakes.h"
#include "platform/http_post.h"
#include "report/results_page.h"
#include "report/upload.h"
#include "run/figure_gauge.h"

namespace korvane {
namespace {

using report_fakes::FakeReportView;

// Builds a page entirely in memory and hands back its bytes. The clock passed to the writer
// answers a constant, so a given model and view are always written with the same time. The path
// goes into the page as well as to the file: the form test below expects it back in the location
// field.
std::string WrittenPage(const ResultsModel& model, const FakeReportView& view) {
  report_fakes::MemoryResultsFile file;
  file.Open(L"C:\\Korvane Results.html");
  WriteResultsPage(file, L"C:\\Korvane Results.html", model, view,
                   L"http://results.korvane.example/Offline.asp",
                   [] { return report_fakes::kGoldenNow; });
  return file.bytes;
}

TEST(UploadTest, ThePagesFormIsReadBackAsABrowserPostsIt) {
  const ResultsModel model = report_fakes::FilledModel();
  // The CPU area is left out here, which the loop's check for dhrys depends on.
  const FakeReportView view = FakeReportView::Only({1, 3});
  const std::vector<FormField> fields = PageFormFields(WrittenPage(model, view));
  // An ASSERT, not an EXPECT: it ends the test here, because fields 0 to 3 are read by index below
  // and a shorter vector would be read past its end.
  ASSERT_GE(fields.size(), 4u);
  // The pressed button first, then the hidden fields in the page's order.
  EXPECT_EQ(fields[0].name, "Action");
  EXPECT_EQ(fields[0].value, "Analyze");
  EXPECT_EQ(fields[1].name, "timestamp");
  EXPECT_EQ(fields[2].name, "location");
  EXPECT_EQ(fields[2].value, "C:\\Korvane Results.html");
  EXPECT_EQ(fields[3].name, "BIOS");
  EXPECT_EQ(fields[3].value, "Award \"Medallion\" BIOS <v6.00> & co");  // unescaped
  EXPECT_EQ(fields.back().name, "checksum");
  // Counting the matches catches a doubled field as well as a missing one.
  int boards = 0;
  for (const FormField& f : fields) {
    if (f.name == "VideoBoard") {
      ++boards;
      EXPECT_EQ(f.value, "Riva TNT2 <AGP> & \"Ultra\"");
    }
    EXPECT_NE(f.name, "dhrys");  // the CPU area was not selected
  }
  EXPECT_EQ(boards, 1);
}

TEST(UploadTest, FormBodyEncodesAsAFormDoes) {
  // Between them the values cover each rule: a space becomes +, so a real + must become %2B; & and
  // = inside a value are escaped because they separate fields; the byte E9 goes out as the single
  // escape %E9; * - . _ stay as they are while ~ becomes %7E; and an empty value keeps its name
  // and equals sign.
  EXPECT_EQ(FormBody({{"Action", "Analyze"},
                      {"IDCPU", "Intel(R) Core 5 @ 3.1 GHz"},
                      {"x", "a&b=c+d%\xE9~*-._"},
                      {"empty", ""}}),
            "Action=Analyze&IDCPU=Intel%28R%29+Core+5+%40+3.1+GHz&x=a%26b%3Dc%2Bd%25%E9%7E*-._"
            "&empty=");
}

TEST(UploadTest, GaugeFieldsSayHowBusyTheBusiestFigureWas) {
  RunResults results;
  results.processors = 15;
  FigureRow quiet{L"dhrys", Area::Cpu, L""};
  quiet.gauged = quiet.quiet = true;
  quiet.otherLoad = 0.1;
  FigureRow busy{L"ifpu", Area::Cpu, L""};
  busy.gauged = true;
  busy.otherLoad = 3.14;
  // Neither gauged nor quiet is set on this row. It still has to be named in GaugeBusy and keeps
  // GaugeQuiet at False: a figure without a gauge reading does not count as quiet.
  FigureRow unknown{L"MemAccessSpeed", Area::Memory, L""};
  results.figures = {quiet, busy, unknown};
  const std::vector<FormField> fields = GaugeFields(results);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].name + "=" + fields[0].value, "GaugeProcessors=15");
  // The larger of 0.1 and 3.14 is reported, with one decimal: 3.1.
  EXPECT_EQ(fields[1].name + "=" + fields[1].value, "GaugeOtherLoad=3.1");
  EXPECT_EQ(fields[2].name + "=" + fields[2].value, "GaugeQuiet=False");
  EXPECT_EQ(fields[3].name + "=" + fields[3].value, "GaugeBusy=ifpu,MemAccessSpeed");

  // With just the quiet figure left the answer turns to True, and the list of busy figures is sent
  // empty, not dropped.
  results.figures = {quiet};
  EXPECT_EQ(GaugeFields(results)[2].value, "True");
  EXPECT_EQ(GaugeFields(results)[3].value, "");
}

// Gives the same preset answer to every post and keeps the last request, so a test sets answer
// before the upload and reads posted and body after it.
class FakePoster final : public IHttpPoster {
 public:
  HttpAnswer PostForm(const std::wstring& host, int port, const std::wstring& path,
                      const std::string& body) override {
    posted = host + L":" + std::to_wstring(port) + path;
    // The parameter hides the member of the same name, hence this->.
    this->body = body;
    return answer;
  }
  HttpAnswer answer;
  std::wstring posted;
  std::string body;
};

TEST(UploadTest, TheServersAnswerSaysWhetherAndWhereTheResultWasStored) {
  const ResultsModel model = report_fakes::FilledModel();
  const std::string page = WrittenPage(model, FakeReportView::Only({3}));
  RunResults results;
  results.processors = 4;
  const UploadTarget target{L"127.0.0.1", 19201};
  // Each answer lists whether a reply came, the HTTP status, the redirect address, the body and
  // the failure text. Where nothing was stored, the expected url falls back to the upload address
  // itself.
  const struct {
    const char* name;
    HttpAnswer answer;
    bool stored;
    std::wstring url, status;
  } cases[] = {
      {"stored: the result's address",
       {true, 303, L"/results/12", "", L""},
       true,
       L"http://127.0.0.1:19201/results/12",
       L"stored"},
      {"an absolute address as it is",
       {true, 303, L"http://mirror/results/7", "", L""},
       true,
       L"http://mirror/results/7",
       L"stored"},
      {"refused: the results server's problem text",
       {true, 400, L"",
        "<html><head><title>Not accepted</title></head><body><nav>Home</nav><h1>Korvane</h1>"
        "<p class=problem>The form holds an unknown field &quot;x&quot;.</p><p>Status 400.</p>",
        L""},
       false,
       L"http://127.0.0.1:19201/Offline.asp",
       L"the server refused the results (HTTP 400): The form holds an unknown field \"x\"."},
      {"refused by another server: its page without head and navigation",
       {true, 502, L"",
        "<html><head><style>h1{}</style></head><body><nav>Home</nav><h1>Bad gateway</h1>\n"
        "<p>try later</p>",
        L""},
       false,
       L"http://127.0.0.1:19201/Offline.asp",
       L"the server refused the results (HTTP 502): Bad gateway try later"},
      {"no answer",
       {false, 0, L"", "", L"Connecting failed: the server could not be reached"},
       false,
       L"http://127.0.0.1:19201/Offline.asp",
       L"Connecting failed: the server could not be reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePoster poster;
    poster.answer = c.answer;
    const UploadOutcome out = UploadResults(poster, target, page, results);
    EXPECT_TRUE(out.tried);
    EXPECT_EQ(out.stored, c.stored);
    EXPECT_EQ(out.url, c.url);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(poster.posted, L"127.0.0.1:19201/Offline.asp");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // body's prefix.
    EXPECT_EQ(poster.body.rfind("Action=Analyze&timestamp=", 0), 0u);
    // The gauge follows the page's fields, after the checksum.
    const size_t checksum = poster.body.find("&checksum=");
    const size_t gauge = poster.body.find("&GaugeProcessors=4&GaugeOtherLoad=");
    EXPECT_NE(checksum, std::string::npos);
    EXPECT_GT(gauge, checksum);
  }
}

// Answers in turn, the last one again once they run out.
class TurnPoster final : public IHttpPoster {
 public:
  HttpAnswer PostForm(const std::wstring&, int, const std::wstring&, const std::string&) override {
    // With two answers, posts 0, 1 and 2 read entries 0, 1 and 1. The list must be filled first:
    // with none, at() throws.
    const HttpAnswer& a = answers.at(std::min(posts, answers.size() - 1));
    ++posts;
    return a;
  }
  std::vector<HttpAnswer> answers;
  size_t posts = 0;
};

TEST(UploadTest, ATooManyPostsAnswerIsWaitedOutOnce) {
  const std::string page = WrittenPage(report_fakes::FilledModel(), FakeReportView::Only({3}));
  HttpAnswer busy{true, 429, L"", "<p class=problem>Too many posts.</p>", L""};
  const HttpAnswer stored{true, 303, L"/results/5", "", L""};
  // The stored answer comes second in the poster's list, so a case can end as stored only by
  // posting again. retryAfter is in seconds, and -1 stands for an answer without that header.
  const struct {
    const char* name;
    int retryAfter;
    bool stored;
    size_t posts;
    std::vector<int> waits;
  } cases[] = {
      {"waited out and posted again", 3, true, 2, {3}},
      {"a wait over a minute is not waited", 600, false, 1, {}},
      {"no Retry-After: not posted again", -1, false, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the poster's list is filled, since the list takes copies of the answers.
    busy.retryAfter = c.retryAfter;
    TurnPoster poster;
    poster.answers = {busy, stored};
    std::vector<int> waits;
    // The callback records the requested wait and returns at once, so the 3 second case takes no
    // real time. Comparing the whole vector afterwards checks how often it was called as well as
    // for how long.
    const UploadOutcome out = UploadResults(poster, UploadTarget{L"h", 80}, page, RunResults{},
                                            [&](int s) { waits.push_back(s); });
    EXPECT_EQ(out.stored, c.stored);
    EXPECT_EQ(poster.posts, c.posts);
    EXPECT_EQ(waits, c.waits);
    if (!c.stored) {
      EXPECT_EQ(out.status, L"the server refused the results (HTTP 429): Too many posts.");
    }
  }
}

TEST(UploadTest, TargetsAreHostAndPort) {
  // 0 and 65536 lie just outside the valid ports 1 to 65535. A missing port means 80, but a colon
  // with nothing after it is refused, as are an empty host, a scheme and a path.
  const struct {
    std::wstring text;
    bool ok;
    std::wstring host;
    int port;
  } cases[] = {
      {L"results.example", true, L"results.example", 80},
      {L"127.0.0.1:19201", true, L"127.0.0.1", 19201},
      {L"host:0", false, L"", 0},
      {L"host:65536", false, L"", 0},
      {L"host:", false, L"", 0},
      {L":80", false, L"", 0},
      {L"http://host", false, L"", 0},
      {L"host/x", false, L"", 0},
      {L"", false, L"", 0},
  };
  for (const auto& c : cases) {
    // Copying wide characters one by one into a narrow string is enough for these ASCII texts, and
    // PrintToString adds quotes, so the empty text is still visible in a failure message.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text.begin(), c.text.end())));
    UploadTarget t;
    EXPECT_EQ(ParseUploadTarget(c.text, t), c.ok);
    // Host and port are compared for accepted texts only; what a refused text leaves in the target
    // is not laid down here.
    if (c.ok) {
      EXPECT_EQ(t.host, c.host);
      EXPECT_EQ(t.port, c.port);
    }
  }
}

}  // namespace
}  // namespace korvane
