// Form decoding: what a browser sends decodes byte for byte; anything else is
// refused whole.
#include <gtest/gtest.h>

#include "intake/form_body.h"

namespace korvane_server {
namespace {

// The body packs several rules together: "+" becomes a blank, %41 becomes "A" and %e9 stays the
// single byte E9 instead of turning into UTF-8. The "&" at the very end adds no field, so four
// come out.
TEST(FormBody, DecodesFieldsInOrderWithRepeatedNames) {
  const FormBody body = ParseFormBody("a=x+y%41%e9&d=1&d=&d=%25&", 10);
  ASSERT_EQ(body.error, "");
  ASSERT_EQ(body.fields.size(), 4u);
  EXPECT_EQ(body.fields[0].name, "a");
  EXPECT_EQ(body.fields[0].value, "x yA\xe9");
  EXPECT_EQ(body.fields[1].value, "1");
  EXPECT_EQ(body.fields[2].value, "");
  EXPECT_EQ(body.fields[3].name, "d");
  EXPECT_EQ(body.fields[3].value, "%");
}

TEST(FormBody, RefusesBodiesNoBrowserSends) {
  const struct {
    const char* name;
    const char* body;
  } cases[] = {
      {"empty", ""},
      {"no equals sign", "a"},
      {"no name", "=x"},
      {"escape cut short", "a=%4"},
      {"escape at the end", "a=%"},
      {"escape with non-hex digits", "a=%zz"},
      {"escape in a name", "%g0=1"},
      {"empty pair", "a=1&&b=2"},
      {"more fields than allowed", "a=1&b=2&c=3&d=4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FormBody body = ParseFormBody(c.body, 3);
    // The limit of 3 matters to the last case alone, whose four pairs are otherwise well formed.
    EXPECT_NE(body.error, "");
    // An error leaves no fields behind, even where earlier pairs were good, as "a=1" is in
    // "a=1&&b=2".
    EXPECT_TRUE(body.fields.empty());
  }
}

}  // namespace
}  // namespace korvane_server
