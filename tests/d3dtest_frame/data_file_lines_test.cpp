// Lines of the results data file: the number format, integers and the text
// cut, written to a scratch file and read back byte for byte.
#include "data_file_lines.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "unique_handle.h"

namespace {

using korvane::UniqueFile;

// Pins down the exact bytes of the data file's lines. The number format is checked in memory
// against a table of values and texts. The remaining cases share a fixture that opens a fresh
// scratch file, lets the line writers append to it through one handle, then rewinds that handle
// and compares the whole content, line ends included.
TEST(DataFileRealFormat, MatchesTheDocumentedExamplesAndBoundaries) {
  // The expected form follows the value before rounding: 9999999.5 stays in the plain form and
  // carries to "10000000", while 10000000 itself is "1.e+007". Likewise 0.0999999999 gives
  // "1.e-001", not "0.1".
  struct Case {
    const char* name;
    double value;
    const char* text;
  } cases[] = {
      // The documented table.
      {"fixed, rounded", 123.456789, "123.4568"},
      {"short fixed", 2.5, "2.5"},
      {"point kept", 1000, "1000."},
      {"six digits keep the point", 999999, "999999."},
      {"seven digits, no point", 1000000, "1000000"},
      {"half up at the seventh digit", 1234567.5, "1234568"},
      {"below one", 0.25, "0.25"},
      {"exponent, point kept", 0.05, "5.e-002"},
      {"exponent with decimals", 0.0123, "1.23e-002"},
      {"large exponent", 12345678, "1.234568e+007"},
      {"zero", 0, "0."},
      // Around the rules.
      {"negative", -2.5, "-2.5"},
      {"negative exponent form", -0.05, "-5.e-002"},
      {"half up, not half even", 1234566.5, "1234567"},
      {"carry into an eighth digit", 9999999.5, "10000000"},
      {"carry below one", 0.99999996, "1."},
      {"carry in exponent form", 0.0999999999, "1.e-001"},
      {"seven digits exactly", 9999999, "9999999"},
      {"ten million", 10000000, "1.e+007"},
      {"float 0.1 widened", static_cast<double>(0.1f), "0.1"},
      {"float 123.456789 widened", static_cast<double>(123.456789f), "123.4568"},
      {"largest float", static_cast<double>(FLT_MAX), "3.402823e+038"},
      {"smallest float", static_cast<double>(std::nextafter(0.0f, 1.0f)), "1.401298e-045"},
      {"tiny double", 1e-300, "1.e-300"},
      {"smallest double", std::nextafter(0.0, 1.0), "4.940656e-324"},
      {"huge double", 1e300, "1.e+300"},
      {"infinite rate", HUGE_VAL, "1.#INF"},
  };
  for (const Case& c : cases) {
    // Names the table row in a failure message, since the rows share the same checks.
    SCOPED_TRACE(c.name);
    char text[testcommon::kDataLineBuffer];
    size_t length = testcommon::FormatRealText(c.value, text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(length, std::string(c.text).size());
    // 14 is the longest form: sign, digit, point, six decimals, "e", exponent sign and three
    // exponent digits, as in "-3.402823e+038".
    EXPECT_LE(length, 14u);
  }
}

// A scratch file in the temp folder, removed afterwards.
class DataFileLines : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    // With 0 as the unique number the call picks an unused name and creates the file, so the open
    // below truncates an existing empty file.
    ASSERT_NE(GetTempFileNameW(folder, L"kvl", 0, path_), 0u);
    file_.reset(CreateFileW(path_, GENERIC_WRITE | GENERIC_READ, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file_.valid());
  }
  void TearDown() override {
    // Close before deleting: the file was opened without delete sharing, so DeleteFileW would fail
    // while the handle is open.
    file_.reset();
    DeleteFileW(path_);
  }
  // Reads through the writing handle, because the file is opened with no sharing and a second open
  // would be refused. At most 4096 bytes are read, and the string is then cut to the count
  // actually read.
  std::string Contents() {
    LARGE_INTEGER zero = {};
    EXPECT_TRUE(SetFilePointerEx(file_.get(), zero, nullptr, FILE_BEGIN));
    std::string bytes(4096, '\0');
    DWORD read = 0;
    EXPECT_TRUE(
        ReadFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
    bytes.resize(read);
    return bytes;
  }

  wchar_t path_[MAX_PATH] = {};
  UniqueFile file_;
};

TEST_F(DataFileLines, IntegersAreSignedDecimalWithoutPadding) {
  // Covers zero, both signs, the 16-bit limits and INT32_MIN, whose magnitude does not fit in an
  // int32_t.
  const int32_t values[] = {0, 640, -1, -32768, 32767, INT32_MIN};
  for (int32_t v : values) ASSERT_TRUE(testcommon::WriteIntLine(file_.get(), v));
  EXPECT_EQ(Contents(), "0\r\n640\r\n-1\r\n-32768\r\n32767\r\n-2147483648\r\n");
}

TEST_F(DataFileLines, RealLinesEndWithCrLf) {
  ASSERT_TRUE(testcommon::WriteRealLine(file_.get(), 0.05));
  ASSERT_TRUE(testcommon::WriteRealLine(file_.get(), 0.0));
  EXPECT_EQ(Contents(), "5.e-002\r\n0.\r\n");
}

TEST_F(DataFileLines, TextIsCutTo77CharactersAndNullIsAnEmptyLine) {
  const std::wstring exact(77, L'a');
  // 81 characters, so the last four must vanish and the line end must still follow the 77th.
  const std::wstring longer = std::wstring(77, L'b') + L"cdef";
  ASSERT_TRUE(testcommon::WriteTextLine(file_.get(), exact.c_str()));
  ASSERT_TRUE(testcommon::WriteTextLine(file_.get(), longer.c_str()));
  ASSERT_TRUE(testcommon::WriteTextLine(file_.get(), L""));
  ASSERT_TRUE(testcommon::WriteTextLine(file_.get(), nullptr));
  ASSERT_TRUE(testcommon::WriteTextLine(file_.get(), L"Wine D3D"));
  // Of the three line ends after the b's, the first closes the cut line; the other two are the
  // empty and the null text.
  EXPECT_EQ(Contents(),
            std::string(77, 'a') + "\r\n" + std::string(77, 'b') + "\r\n\r\n\r\nWine D3D\r\n");
}

TEST_F(DataFileLines, TextIsConvertedToTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the expected bytes are those of code page 1252";
  // Both characters lie outside ASCII and take one byte each in code page 1252: U+00E9 becomes E9
  // and U+20AC becomes 80.
  ASSERT_TRUE(testcommon::WriteTextLine(file_.get(), L"Caf\u00e9 \u20ac"));
  EXPECT_EQ(Contents(), "Caf\xe9 \x80\r\n");
}

}  // namespace
