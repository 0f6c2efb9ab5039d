// Text forms and display rounding against the platform's conversions. The
// locale-dependent cases know the English (United States) and the German
// (Germany) forms; the suite runs once in each locale (see CMakeLists.txt).
#include "report/text_forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace korvane {
namespace {

using ::testing::MatchesRegex;

enum class UserLocale { English, German, Other };

std::wstring UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  // The call returns 0 on failure; the empty name then counts as Other, and the tests of locale
  // forms skip.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME, name, LOCALE_NAME_MAX_LENGTH) <= 0) {
    return L"";
  }
  return name;
}

UserLocale CurrentLocale() {
  const std::wstring name = UserLocaleName();
  if (name == L"en-US") return UserLocale::English;
  if (name == L"de-DE") return UserLocale::German;
  return UserLocale::Other;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// ahead of the checks; in a helper it would leave the helper and the test would go on.
#define SKIP_UNLESS_KNOWN_LOCALE()                                            \
  if (CurrentLocale() == UserLocale::Other)                                   \
  GTEST_SKIP() << "forms are known for en-US and de-DE only; user locale is " \
               << Narrow(UserLocaleName())

// The German run names its locale, so a missing German locale fails instead of
// quietly testing the English forms a second time.
TEST(TextFormsLocale, RunsInTheLocaleItWasStartedFor) {
  wchar_t expected[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetEnvironmentVariableW(L"KORVANE_EXPECT_LOCALE", expected, LOCALE_NAME_MAX_LENGTH) == 0) {
    GTEST_SKIP() << "KORVANE_EXPECT_LOCALE not set for this run";
  }
  // Fails even where the locale is neither of the known ones and the tests of locale forms just
  // skip.
  EXPECT_EQ(Narrow(UserLocaleName()), Narrow(expected));
}

struct LocaleCase {
  const char* name;
  double value;
  const wchar_t* english;
  const wchar_t* german;
};

const wchar_t* Expected(const LocaleCase& c) {
  // A locale that isn't German gets the English form, so call this only after
  // SKIP_UNLESS_KNOWN_LOCALE.
  return CurrentLocale() == UserLocale::German ? c.german : c.english;
}

TEST(TextFormsLocale, SingleText) {
  SKIP_UNLESS_KNOWN_LOCALE();
  // Single text has at most seven significant digits, and the exponent picks the form: -4 to 6
  // stay positional, beyond that comes E with at least two exponent digits. 12345678 has exponent
  // 7 and becomes 1.234568E+07, its last digit rounded up.
  const LocaleCase cases[] = {
      {"zero", 0.0, L"0", L"0"},
      {"negative zero", -0.0, L"0", L"0"},
      {"half", 0.5, L"0.5", L"0,5"},
      {"minus half", -0.5, L"-0.5", L"-0,5"},
      {"eight digits go to exponent form", 12345678.0, L"1.234568E+07", L"1,234568E+07"},
      {"negative exponent form", -12345678.0, L"-1.234568E+07", L"-1,234568E+07"},
      {"exponent 6 stays positional", 1234567.0, L"1234567", L"1234567"},
      {"exponent 7 without mantissa digits", 10000000.0, L"1E+07", L"1E+07"},
      {"seven significant digits", 123456.7, L"123456.7", L"123456,7"},
      {"exponent -4 stays positional", 0.0001, L"0.0001", L"0,0001"},
      {"exponent -5 goes to exponent form", 0.00001, L"1E-05", L"1E-05"},
      {"small with mantissa digits", 1.5e-7, L"1.5E-07", L"1,5E-07"},
      {"largest exponent", 3.4e38, L"3.4E+38", L"3,4E+38"},
      {"third rounds to seven digits", 1.0 / 3.0, L"0.3333333", L"0,3333333"},
      {"no grouping", 245678.0, L"245678", L"245678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SingleText(static_cast<float>(c.value)), Expected(c));
  }
}

TEST(TextFormsLocale, DoubleText) {
  SKIP_UNLESS_KNOWN_LOCALE();
  // Here the limit is fifteen digits, so the change to exponent form comes at 15: 12345678 stays
  // whole, and 123456789012345678 rounds to 1.23456789012346E+17.
  const LocaleCase cases[] = {
      {"zero", 0.0, L"0", L"0"},
      {"half", 0.5, L"0.5", L"0,5"},
      {"eight digits stay positional", 12345678.0, L"12345678", L"12345678"},
      {"fifteen significant digits", 1.0 / 3.0, L"0.333333333333333", L"0,333333333333333"},
      {"exponent form", 123456789012345678.0, L"1.23456789012346E+17", L"1,23456789012346E+17"},
      {"exponent 15", 1e15, L"1E+15", L"1E+15"},
      {"elapsed time", 1234567.25, L"1234567.25", L"1234567,25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DoubleText(c.value), Expected(c));
  }
}

TEST(TextFormsLocale, R2Text) {
  SKIP_UNLESS_KNOWN_LOCALE();
  // The number is rounded and then written without trailing zeros: 9.96 rounds to 10.0 and reads
  // 10. Above 10 the fraction is dropped, not rounded: 245.9 gives 245.
  const LocaleCase cases[] = {
      {"integer part above 10", 245.9, L"245", L"245"},
      {"one decimal", 7.26, L"7.3", L"7,3"},
      {"two decimals", 0.456, L"0.46", L"0,46"},
      {"three decimals", 0.0456, L"0.046", L"0,046"},
      {"unchanged below the last range", 0.00005, L"5E-05", L"5E-05"},
      {"rounds up to 10", 9.96, L"10", L"10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(R2Text(static_cast<float>(c.value)), Expected(c));
  }
}

TEST(TextFormsLocale, LocaleFlagText) {
  SKIP_UNLESS_KNOWN_LOCALE();
  const bool german = CurrentLocale() == UserLocale::German;
  // These words follow the user's locale, unlike those of USBool, which stay English.
  const std::wstring yes = german ? L"Wahr" : L"True";
  const std::wstring no = german ? L"Falsch" : L"False";
  EXPECT_EQ(LocaleFlagText(kTrue), yes);
  EXPECT_EQ(LocaleFlagText(1), yes);
  EXPECT_EQ(LocaleFlagText(kFalse), no);
}

// Dates are OLE dates: 36526 is 1 January 2000, 0 is 30 December 1899.
// German short dates are matched loosely: Wine writes d.M.yyyy, Windows
// dd.MM.yyyy.
TEST(TextFormsLocale, DateText) {
  SKIP_UNLESS_KNOWN_LOCALE();
  // An OLE date counts days, so a second is 1/86400: 36526.75 is 18:00 on 1 January 2000, and one
  // second more gives 18:00:01. Before day zero the fraction still counts forward from midnight:
  // -1.5 is day -1, 29 December 1899, at 12:00, not noon of the 28th.
  const double oneSecond = 1.0 / 86400.0;
  const LocaleCase cases[] = {
      {"midnight has no time part", 36526.0, L"1/1/2000", L"0?1\\.0?1\\.2000"},
      {"noon", 36526.5, L"1/1/2000 12:00:00 PM", L"0?1\\.0?1\\.2000 12:00:00"},
      {"evening with seconds", 36526.75 + oneSecond, L"1/1/2000 6:00:01 PM",
       L"0?1\\.0?1\\.2000 18:00:01"},
      {"day zero keeps its date", 0.0, L"12/30/1899", L"30\\.12\\.1899"},
      {"day zero with a time", 0.5, L"12/30/1899 12:00:00 PM", L"30\\.12\\.1899 12:00:00"},
      {"before day zero", -1.5, L"12/29/1899 12:00:00 PM", L"29\\.12\\.1899 12:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Text> text = DateText(c.value);
    ASSERT_TRUE(text.has_value());
    if (CurrentLocale() == UserLocale::German) {
      // The German entries are patterns that must match the whole text: 0? allows 1.1.2000 as well
      // as 01.01.2000.
      EXPECT_THAT(Narrow(*text), MatchesRegex(Narrow(c.german)));
    } else {
      EXPECT_EQ(*text, c.english);
    }
  }
}

// Forms that do not depend on the locale: the German run proves it.
TEST(TextFormsFixed, DateTextOutsideTheDateRangeIsNone) {
  // Both lie far outside the years OLE dates cover, 100 to 9999, and give no value instead of a
  // text.
  EXPECT_FALSE(DateText(1e10).has_value());
  EXPECT_FALSE(DateText(-1e10).has_value());
}

TEST(TextFormsFixed, USBool) {
  // Among these cases 0 alone is False; neither the sign nor the size of the others matters, up to
  // both ends of the 16-bit range.
  const struct {
    Flag flag;
    const wchar_t* text;
  } cases[] = {{1, L"True"}, {-1, L"True"}, {32767, L"True"}, {-32768, L"True"}, {0, L"False"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(USBool(c.flag), c.text);
  }
}

TEST(TextFormsFixed, IntegerText) {
  // The limits are those of a 32-bit long, as on Windows; with a 64-bit long the last two cases
  // would fail. No grouping marks go in, as 100000 shows.
  const struct {
    long value;
    const wchar_t* text;
  } cases[] = {{0, L"0"},
               {7, L"7"},
               {-5, L"-5"},
               {100000, L"100000"},
               {32767, L"32767"},
               {-32768, L"-32768"},
               {LONG_MAX, L"2147483647"},
               {LONG_MIN, L"-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IntegerText(c.value), c.text);
  }
}

TEST(TextFormsFixed, HexText) {
  // Negative values show their 32-bit two's complement pattern: -1 is FFFFFFFF. Leading zeros are
  // left out, and letters are capitals.
  const struct {
    Long value;
    const wchar_t* text;
  } cases[] = {{0, L"0"},
               {9, L"9"},
               {255, L"FF"},
               {0x1234ABCD, L"1234ABCD"},
               {-1, L"FFFFFFFF"},
               {INT32_MIN, L"80000000"},
               {INT32_MAX, L"7FFFFFFF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HexText(c.value), c.text);
  }
}

// R2 goes through the locale's number format and back, so it runs in both
// locales with the same numeric results.
TEST(TextFormsR2, RoundsByMagnitude) {
  // The bounds are strict: 10.5 is above 10 and loses its fraction, while 10 itself falls in the
  // one-decimal range, 1 in the two-decimal one and 0.1 in the three-decimal one. From 0.0001 down
  // nothing changes, which takes in zero and the negatives. 7.25 and 0.125 are exact in binary, so
  // they test real halves: 7.3 and 0.13.
  const struct {
    const char* name;
    float x;
    float expected;
  } cases[] = {
      {"above 10: integer part", 245.9f, 245.0f},
      {"just above 10", 10.5f, 10.0f},
      {"huge", 3.0e9f, 3.0e9f},
      {"10 takes the one-decimal branch", 10.0f, 10.0f},
      {"one decimal", 7.26f, 7.3f},
      {"one decimal, half away from zero", 7.25f, 7.3f},
      {"one decimal, nothing after the point", 1.01f, 1.0f},
      {"one decimal, rounds up to 10", 9.96f, 10.0f},
      {"1 takes the two-decimal branch", 1.0f, 1.0f},
      {"two decimals", 0.456f, 0.46f},
      {"two decimals, half away from zero", 0.125f, 0.13f},
      {"three decimals", 0.0456f, 0.046f},
      {"0.1 takes the three-decimal branch", 0.1f, 0.1f},
      {"four decimals", 0.00456f, 0.0046f},
      {"five decimals", 0.000456f, 0.00046f},
      {"five decimals, rounds up", 0.000105f, 0.00011f},
      {"0.0001 unchanged", 0.0001f, 0.0001f},
      {"below 0.0001 unchanged", 0.00005f, 0.00005f},
      {"zero unchanged", 0.0f, 0.0f},
      {"negative unchanged", -2.0f, -2.0f},
      {"negative fraction unchanged", -0.456f, -0.456f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared within 4 units in the last place, since the value may have been through text and
    // back.
    EXPECT_FLOAT_EQ(R2(c.x), c.expected);
  }
}

}  // namespace
}  // namespace korvane
