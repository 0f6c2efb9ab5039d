// The user name out of every form of location a page may carry, and an
// accepted page that keeps neither it nor the serial number.
#include "intake/personal_data.h"
#include "intake/submission.h"

#include <gtest/gtest.h>

#include "intake/checksum.h"
#include "page_fields.h"

namespace korvane_server {
namespace {

TEST(PersonalData, TheUserNameFolderIsReplacedInEveryFormOfLocation) {
  const struct {
    const char* location;
    const char* kept;
  } cases[] = {
      {R"(C:\Users\Zorbinthia\Desktop\Korvane Results.html)",
       R"(C:\Users\[user]\Desktop\Korvane Results.html)"},
      {R"(c:\users\zorbinthia\desktop\Korvane Results.html)",
       R"(c:\users\[user]\desktop\Korvane Results.html)"},
      {R"(C:\Documents and Settings\Zorbinthia.CORP\Desktop\Korvane Results.html)",
       R"(C:\Documents and Settings\[user]\Desktop\Korvane Results.html)"},
      {R"(C:\DOCUME~1\ZORBIN~1\Desktop\Korvane Results.html)",
       R"(C:\DOCUME~1\[user]\Desktop\Korvane Results.html)"},
      {R"(C:\WINNT\Profiles\Zorbinthia\Desktop\Korvane Results.html)",
       R"(C:\WINNT\Profiles\[user]\Desktop\Korvane Results.html)"},
      {"C:/Users/Zorbinthia/Desktop/Korvane Results.html",
       "C:/Users/[user]/Desktop/Korvane Results.html"},
      // Windows reads a doubled separator as one: the name is the next folder.
      {R"(C:\Users\\Zorbinthia\Desktop\x.html)", R"(C:\Users\\[user]\Desktop\x.html)"},
      {"file:///C:/Users/Zorbinthia/Desktop/Korvane%20Results.html",
       "file:///C:/Users/[user]/Desktop/Korvane%20Results.html"},
      {"file:///C:/Documents%20and%20Settings/Zorb%20Q/Desktop/Korvane%20Results.html",
       "file:///C:/Documents%20and%20Settings/[user]/Desktop/Korvane%20Results.html"},
      {"file://localhost/C|/%55SERS/Zorbinthia/Desktop/x.html",
       "file://localhost/C|/%55SERS/[user]/Desktop/x.html"},
      {R"(\\fileserver\Users\Zorbinthia\Desktop\x.html)",
       R"(\\fileserver\Users\[user]\Desktop\x.html)"},
      // A user called Users.
      {R"(C:\Users\Users\Desktop\x.html)", R"(C:\Users\[user]\Desktop\x.html)"},
      // No profile folder: nothing names the user.
      {R"(C:\WINDOWS\desktop\Korvane Results.html)", R"(C:\WINDOWS\desktop\Korvane Results.html)"},
      {R"(c:\Korvane Results.html)", R"(c:\Korvane Results.html)"},
      {R"(D:\UsersGuide\MyProfiles\DOCUME~X\x.html)",
       R"(D:\UsersGuide\MyProfiles\DOCUME~X\x.html)"},
      {R"(C:\Users\)", R"(C:\Users\)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const std::string kept = WithoutUserName(c.location);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(WithoutUserName(kept), kept);  // a store migrated twice stays the same
  }
}

TEST(PersonalData, AnAcceptedPageKeepsNeitherTheUserNameNorTheSerialNumber) {
  auto fields = ReadPageFields(GoldenPage("page_default.html"));
  SetField(fields, "location", R"(C:\Users\Zorbinthia\Desktop\Korvane Results.html)");
  SetField(fields, "bHavePSNUM", "True");
  SetField(fields, "PSN", "7C3A-91F0-55DE-A1B2-0C4E-9D68");
  // Neither field enters the checksum: the page's own still matches.
  const auto read = ReadSubmission(fields, kDefaultChecksumMask);
  ASSERT_TRUE(std::holds_alternative<Submission>(read)) << std::get<Refusal>(read).problem;
  const Submission& s = std::get<Submission>(read);
  EXPECT_TRUE(s.facts.psnSent);
  ASSERT_EQ(s.fields.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].name);
    const std::string& name = fields[i].name;
    EXPECT_EQ(s.fields[i].name, name);
    if (name == "location") {
      EXPECT_EQ(s.fields[i].value, R"(C:\Users\[user]\Desktop\Korvane Results.html)");
    } else if (name == "PSN") {
      EXPECT_EQ(s.fields[i].value, "");
    } else {
      EXPECT_EQ(s.fields[i].value, fields[i].value);
    }
  }

  // The program's own page, processor without a serial number.
  const auto plain =
      ReadSubmission(ReadPageFields(GoldenPage("page_default.html")), kDefaultChecksumMask);
  ASSERT_TRUE(std::holds_alternative<Submission>(plain));
  EXPECT_FALSE(std::get<Submission>(plain).facts.psnSent);
}

}  // namespace
}  // namespace korvane_server
