// The submission reader with its checksum: a raw body, or the golden page's
// fields with values the input replaces (signed anew or not), so the fuzzer
// gets past the layout into the checksum, the ranges and the personal data.
// A refusal is 400 or 422 with a reason; an accepted submission keeps its
// figures in their ranges, its texts valid UTF-8 and no serial number.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "intake/checksum.h"
#include "intake/form_body.h"
#include "fuzz_check.h"
#include "page_fields.h"
#include "intake/submission.h"
#include "intake/text_encoding.h"

namespace {

using namespace korvane_server;

const std::vector<FormField>& Golden() {
  static const auto fields = ReadPageFields(GoldenPage("page_default.html"));
  return fields;
}

bool Utf8(const std::string& text) { return ValidUtf8(text) == text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<FormField> fields;
  if (mode % 4 == 0) {
    FormBody form = ParseFormBody(rest, 2000);
    if (!form.error.empty()) return 0;
    fields = std::move(form.fields);
  } else {
    // Edits: a field's index, a length, that many bytes of its new value; an
    // index past the end drops the field at index - size instead.
    fields = Golden();
    std::size_t at = 0;
    while (at + 2 <= rest.size()) {
      const std::size_t index = static_cast<unsigned char>(rest[at]);
      const std::size_t length = static_cast<unsigned char>(rest[at + 1]);
      const std::string value(rest.substr(at + 2, length));
      at += 2 + length;
      if (index < fields.size()) {
        fields[index].value = value;
      } else if (index - fields.size() < fields.size()) {
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index - fields.size()));
      }
    }
    try {
      if (mode % 4 != 3) Sign(fields);
    } catch (const std::runtime_error&) {
      // No checksum field left to sign.
    }
  }
  const auto read = ReadSubmission(fields, kDefaultChecksumMask);
  if (const auto* refusal = std::get_if<Refusal>(&read)) {
    FUZZ_CHECK(refusal->status == 400 || refusal->status == 422);
    FUZZ_CHECK(!refusal->problem.empty() && Utf8(refusal->problem));
    return 0;
  }
  const Submission& s = std::get<Submission>(read);
  for (int i = 0; i < kFigureCount; ++i) {
    const auto& figure = s.figures[static_cast<std::size_t>(i)];
    if (!figure) continue;
    FUZZ_CHECK(*figure > 0 && *figure <= Figures()[static_cast<std::size_t>(i)].ceiling);
  }
  for (const std::string* text : {&s.facts.cpuName, &s.facts.cpuId, &s.facts.videoBoard,
                                  &s.facts.os, &s.facts.bios, &s.facts.timestamp}) {
    FUZZ_CHECK(Utf8(*text));
  }
  for (const FormField& f : s.fields) {
    if (f.name == "PSN") FUZZ_CHECK(f.value.empty());
  }
  FUZZ_CHECK(s.digest.size() == 64);
  FUZZ_CHECK(s.fields.size() == fields.size());
  // What was accepted as verifiable matches by the checksum as posted.
  if (s.verifiable) {
    FUZZ_CHECK(ChecksumAccepts(ChecksumInputsOf(fields),
                               static_cast<uint32_t>(std::stoul(s.checksum, nullptr, 16)),
                               kDefaultChecksumMask));
  }
  return 0;
}
