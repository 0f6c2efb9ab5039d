// What goes compressed and what a client may keep: Accept-Encoding read
// with its weights, gzip that zlib reads back, and If-None-Match compared
// weakly against a page's tag.
#include <gtest/gtest.h>
#include <zlib.h>

#include "http/gzip.h"
#include "web/caching.h"

namespace korvane_server {
namespace {

TEST(AcceptsGzip, ReadsCodingsAndTheirWeights) {
  const std::pair<const char*, bool> cases[] = {
      {"gzip", true},
      {"gzip, deflate, br", true},
      {"deflate, GZIP;q=0.5", true},
      {"x-gzip", true},
      {"*", true},
      {"*;q=0.1", true},
      {"gzip;q=0", false},
      {"gzip; q=0.0, *", false},  // named and refused: the star does not bring it back
      {"identity", false},
      {"br, deflate", false},
      {"", false},
      {"gzipped", false},
  };
  for (const auto& [header, want] : cases) {
    SCOPED_TRACE(header);
    EXPECT_EQ(AcceptsGzip(header), want);
  }
}

TEST(Gzip, IsReadBackByZlib) {
  std::string page;
  for (int i = 0; i < 2000; ++i) page += "<tr><td>" + std::to_string(i) + "</td></tr>\n";
  const auto packed = Gzip(page);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size(), page.size() / 4);
  ASSERT_GE(packed->size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x1f);  // the gzip magic
  EXPECT_EQ(static_cast<unsigned char>((*packed)[1]), 0x8b);
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  std::string out(page.size() + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed->data()));
  z.avail_in = static_cast<uInt>(packed->size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  EXPECT_EQ(out, page);
}

TEST(NamesTag, ComparesWeaklyInAList) {
  const std::string tag = BodyTag("<p>page</p>");
  EXPECT_EQ(tag.rfind("W/\"", 0), 0u);
  EXPECT_EQ(tag.size(), 3u + 16 + 1);
  EXPECT_NE(BodyTag("<p>page!</p>"), tag);
  const std::string opaque = tag.substr(2);
  const std::pair<std::string, bool> cases[] = {
      {tag, true},
      {opaque, true},  // the strong form of the same tag
      {"\"other\", " + tag, true},
      {" \"other\" ,  " + opaque + " ", true},
      {"*", true},
      {"\"other\"", false},
      {"", false},
      {"W/" + opaque.substr(0, opaque.size() - 2) + "\"", false},
  };
  for (const auto& [header, want] : cases) {
    SCOPED_TRACE(header);
    EXPECT_EQ(NamesTag(header, tag), want);
  }
}

}  // namespace
}  // namespace korvane_server
