// Reads hidden fields out of the program's page lines (one field a line).
#include "page_fields.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "intake/checksum.h"
#include "intake/field_table.h"
#include "intake/submission.h"

namespace korvane_server {
namespace {

// One pass from left to right, and what has been written is never read again, so a doubly escaped
// text loses one level only: "&amp;lt;" becomes "&lt;", not "<". A reference outside the table is
// copied as it stands.
std::string Unescape(const std::string& text) {
  static const std::pair<const char*, char> kRefs[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const auto& [ref, c] : kRefs) {
      const std::string r = ref;
      // Near the end of the text compare sees fewer characters than the reference has, so a
      // cut-off "&am" does not match and is copied.
      if (text.compare(i, r.size(), r) == 0) {
        out += c;
        i += r.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += text[i++];
  }
  return out;
}

}  // namespace

// Opened as binary so that carriage returns and code page bytes reach the parser unchanged. A file
// that cannot be opened throws instead of giving a page without fields.
std::vector<FormField> ReadPageFields(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return PageFieldsOf(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Matches fixed text line by line and is no HTML parser: the attributes must have this case, order
// and spacing, and other lines are skipped.
std::vector<FormField> PageFieldsOf(const std::string& page) {
  std::vector<FormField> fields = {{"Action", "Analyze"}};
  const std::string head = "<INPUT NAME=";
  const std::string middle = " TYPE=HIDDEN VALUE=";
  for (std::size_t start = 0; start < page.size();) {
    // Without a further newline find gives npos, which min turns into the page's size. The last
    // line is then still read, and start moves past the end and stops the loop.
    const std::size_t end = std::min(page.find('\n', start), page.size());
    std::string line = page.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Searching backwards from position 0 can match only at position 0, so this tests how the line
    // begins.
    if (line.rfind(head, 0) != 0) continue;
    const std::size_t m = line.find(middle);
    if (m == std::string::npos) continue;
    FormField f;
    f.name = line.substr(head.size(), m - head.size());
    std::string value = line.substr(m + middle.size());
    // The ending is peeled from the outside in: "64"><br> loses the break, then the closing
    // bracket, then both quotes, and leaves 64. A value without quotes skips the last step.
    if (value.size() >= 4 && value.compare(value.size() - 4, 4, "<br>") == 0) {
      value.resize(value.size() - 4);
    }
    value.pop_back();  // ">"
    if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
    // Unescaped only after the quotes are gone, so a &quot; at either end of the value is not
    // mistaken for a delimiter.
    f.value = Unescape(value);
    fields.push_back(f);
  }
  return fields;
}

std::string EncodeForm(const std::vector<FormField>& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto encode = [](const std::string& text, std::string& out) {
    for (const char c : text) {
      // As a signed char, a byte above 127 would be negative and index outside kHex. Unsigned,
      // 0xE9 splits into 14 and 9 and is written %E9.
      const auto b = static_cast<unsigned char>(c);
      if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
        out += c;
      } else if (b == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    }
  };
  std::string body;
  for (const FormField& f : fields) {
    // Once a field is written the body holds at least its equals sign, so only the first field
    // goes without a separator, even if its name is empty.
    if (!body.empty()) body += '&';
    encode(f.name, body);
    body += '=';
    encode(f.value, body);
  }
  return body;
}

// A missing field and a field with an empty value give the same answer, so a test that must tell
// them apart has to look through the list itself.
std::string FieldValue(const std::vector<FormField>& fields, const std::string& name) {
  for (const FormField& f : fields) {
    if (f.name == name) return f.value;
  }
  return std::string();
}

// Changes the first field of that name in place, keeping its position. An unknown name throws
// instead of being appended, so a misspelt name in a test cannot pass unnoticed.
void SetField(std::vector<FormField>& fields, const std::string& name, const std::string& value) {
  for (FormField& f : fields) {
    if (f.name == name) {
      f.value = value;
      return;
    }
  }
  throw std::runtime_error("no field " + name);
}

std::string GoldenPage(const std::string& name) { return std::string(KORVANE_GOLDEN) + "/" + name; }

bool Sign(std::vector<FormField>& fields) {
  // A mean whose text stands for several integer parts is taken at the lowest.
  ChecksumInputs in = ChecksumInputsOf(fields);
  for (IntRange* r : {&in.dhrys, &in.whets, &in.vidMPS, &in.DDMPS, &in.GLMPS, &in.MemAccessSpeed,
                      &in.cachedSpeed, &in.uncachedSpeed, &in.icpu, &in.ifpu, &in.immx}) {
    // Each range shrinks to its lower end, which leaves ExactChecksum a single value for each of
    // these means.
    r->high = r->low;
  }
  const auto sum = ExactChecksum(in, kDefaultChecksumMask);
  // The old checksum is left in place when no single sum comes out.
  if (!sum) return false;
  char hex[16];
  // Upper case hex without leading zeros: a sum of 0x00AB12 is written AB12.
  std::snprintf(hex, sizeof hex, "%X", *sum);
  SetField(fields, "checksum", hex);
  return true;
}

std::vector<FormField> NarrowerSecondGo(const std::vector<int>& ran) {
  const auto all = ReadPageFields(GoldenPage("page_default.html"));
  const auto runs = [&](int box) { return std::find(ran.begin(), ran.end(), box) != ran.end(); };
  // Taken from the full page, before any field is dropped: the facts of the first Go still count
  // even when their group is not posted. Only the means of areas that did not run are set to zero
  // below.
  ChecksumInputs in = ChecksumInputsOf(all);
  const IntRange zero{0, 0};
  if (!runs(2)) in.dhrys = in.whets = in.icpu = in.ifpu = in.immx = zero;
  if (!runs(3)) in.vidMPS = zero;
  if (!runs(4)) in.GLMPS = zero;
  if (!runs(5)) in.DDMPS = zero;
  if (!runs(6)) in.MemAccessSpeed = zero;
  if (!runs(7)) in.cachedSpeed = in.uncachedSpeed = zero;
  std::vector<FormField> page;
  for (const FormField& f : all) {
    const FieldRule* rule = FindField(f.name);
    // Box 0 marks fields that belong to no single area, which stay whatever ran. Fields without a
    // rule are dropped here, whereas FirstGoOf keeps them.
    if (rule != nullptr && (rule->box == 0 || runs(rule->box))) page.push_back(f);
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", ExactChecksum(in, kDefaultChecksumMask).value_or(0));
  SetField(page, "checksum", hex);
  return page;
}

// The order matters: groups are filtered first, then values set, then the page is signed, since a
// value changed after signing could leave the checksum stale.
std::vector<FormField> FirstGoOf(const std::vector<int>& boxes, const FieldValues& set) {
  const auto runs = [&](int box) {
    return box == 0 || std::find(boxes.begin(), boxes.end(), box) != boxes.end();
  };
  std::vector<FormField> page;
  for (const FormField& f : ReadPageFields(GoldenPage("page_default.html"))) {
    const FieldRule* rule = FindField(f.name);
    if (rule == nullptr || runs(rule->box)) page.push_back(f);
  }
  if (runs(4)) SetField(page, "GLMPS", "12.5");
  if (runs(5)) SetField(page, "DDMPS", "14.5");
  // Applied after the two fixed means, so a caller can override them. A name whose group was left
  // out makes SetField throw.
  for (const auto& [name, value] : set) SetField(page, name, value);
  if (!Sign(page)) throw std::runtime_error("the page's checksum is left open");
  return page;
}

}  // namespace korvane_server
