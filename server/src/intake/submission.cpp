// Reads a submission: layout first (names, counts, value forms, whole
// groups), then the checksum, then the figures and facts.
#include "intake/submission.h"

#include <cctype>
#include <cstdint>
#include <map>

#include "intake/checksum.h"
#include "intake/field_table.h"
#include "intake/gauge.h"
#include "intake/number_text.h"
#include "intake/personal_data.h"
#include "intake/plausible.h"
#include "intake/sha256.h"
#include "intake/text_encoding.h"

namespace korvane_server {
namespace {

// A field name quoted for a message; names are checked against the table
// before they are quoted, except for the unknown one, shown in UTF-8.
std::string Quoted(std::string_view name) { return "\"" + Cp1252ToUtf8(name) + "\""; }

// Checks only the form of one value; whether a number is believable is left to ImplausibleField.
// Text of any content fits, and the final return refuses a kind the switch does not name.
bool ValueFits(FieldKind kind, const std::string& value) {
  switch (kind) {
    case FieldKind::kText:
      return true;
    case FieldKind::kSubmit:
      return value == "Analyze";
    case FieldKind::kSingle:
    case FieldKind::kDouble:
      return ParseDecimalText(value).has_value();
    case FieldKind::kInt16: {
      const auto n = ParseIntegerText(value);
      // The parsed number is wider than the field, so the 16-bit limits are applied here: 32767
      // fits and 32768 does not.
      return n && *n >= INT16_MIN && *n <= INT16_MAX;
    }
    case FieldKind::kInt32: {
      const auto n = ParseIntegerText(value);
      return n && *n >= INT32_MIN && *n <= INT32_MAX;
    }
    case FieldKind::kFlag:
      return value == "True" || value == "False";
    case FieldKind::kHex: {
      // Eight hex digits are 32 bits, so a checksum that passes here fits the uint32_t that
      // MatchFirstValues makes of it.
      if (value.empty() || value.size() > 8) return false;
      for (const char c : value) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      }
      return true;
    }
  }
  return false;
}

// Each phrase completes the sentence "The field ... does not hold ..." in CheckLayout. Text breaks
// out to the common ending, since ValueFits never refuses it.
const char* KindWords(FieldKind kind) {
  switch (kind) {
    case FieldKind::kSingle:
    case FieldKind::kDouble:
      return "a number";
    case FieldKind::kInt16:
      return "a 16-bit whole number";
    case FieldKind::kInt32:
      return "a 32-bit whole number";
    case FieldKind::kFlag:
      return "True or False";
    case FieldKind::kHex:
      return "a hexadecimal checksum of at most 8 digits";
    case FieldKind::kSubmit:
      return "Analyze";
    case FieldKind::kText:
      break;
  }
  return "text";
}

// The first value of each field name.
using FirstValues = std::map<std::string_view, const std::string*>;

// Returns a reference, so the empty text for a missing field has to be static to outlive the call.
// Otherwise the result refers into the form's own fields and is valid only as long as they are.
const std::string& TextOf(const FirstValues& first, std::string_view name) {
  static const std::string kEmpty;
  const auto it = first.find(name);
  return it == first.end() ? kEmpty : *it->second;
}

// An absent field and an unreadable number both give none. InputsOf turns that into 0 for the
// checksum, while FactsOf keeps it as not known.
std::optional<int64_t> IntegerOf(const FirstValues& first, std::string_view name) {
  const auto it = first.find(name);
  if (it == first.end()) return std::nullopt;
  return ParseIntegerText(*it->second);
}

// A mean that is absent or cannot be read gives a default IntRange, so a page that left an area
// out can still have its checksum tried.
IntRange MeanParts(const FirstValues& first, std::string_view name) {
  const auto it = first.find(name);
  if (it == first.end()) return IntRange{};
  return IntPartsOfSingleText(*it->second).value_or(IntRange{});
}

// The one place that maps form fields to checksum inputs, shared by the public helper, the
// matching and ReadSubmission. The texts stay in the bytes as posted, because the checksum is
// tried on those; FactsOf converts to UTF-8 later.
ChecksumInputs InputsOf(const FirstValues& first) {
  ChecksumInputs in;
  in.IDCPU = TextOf(first, "IDCPU");
  in.BIOS = TextOf(first, "BIOS");
  in.VideoBoard = TextOf(first, "VideoBoard");
  in.navapp = TextOf(first, "navapp");
  in.CPUID = TextOf(first, "CPUID");
  in.ClockSpeed = IntegerOf(first, "ClockSpeed").value_or(0);
  in.NumberOfCpus = IntegerOf(first, "NumberOfCpus").value_or(0);
  in.dhrys = MeanParts(first, "dhrys");
  in.whets = MeanParts(first, "whets");
  in.vidMPS = MeanParts(first, "vidMPS");
  in.DDMPS = MeanParts(first, "DDMPS");
  in.GLMPS = MeanParts(first, "GLMPS");
  in.MemAccessSpeed = MeanParts(first, "MemAccessSpeed");
  in.cachedSpeed = MeanParts(first, "cachedSpeed");
  in.uncachedSpeed = MeanParts(first, "uncachedSpeed");
  in.icpu = MeanParts(first, "icpu");
  in.ifpu = MeanParts(first, "ifpu");
  in.immx = MeanParts(first, "immx");
  return in;
}

// First as a first Go wrote the page; failing that, with the facts of the
// areas left out open, as a later Go of the same program may have written it.
ChecksumMatch MatchFirstValues(const FirstValues& first, const bool groupWritten[8],
                               uint32_t mask) {
  const std::string& checksum = TextOf(first, "checksum");
  // Repeats the form check because MatchChecksum can be called on fields that never went through
  // CheckLayout. It keeps std::stoul from throwing and from accepting a sign, leading blanks or a
  // "0x" prefix.
  if (checksum.empty() || checksum.size() > 8 ||
      checksum.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return ChecksumMatch::kNoMatch;
  }
  const auto posted = static_cast<uint32_t>(std::stoul(checksum, nullptr, 16));
  const ChecksumInputs in = InputsOf(first);
  // The strict test comes first, so a page that matches as written is reported as kMatches even
  // when some of its groups are absent.
  if (ChecksumAccepts(in, posted, mask)) return ChecksumMatch::kMatches;
  ChecksumInputs open = in;
  // Only groups the page did not write are opened; facts that were posted must still match. When
  // groups 1 to 3 are all present there is nothing to open, and the second try is skipped.
  open.systemOpen = !groupWritten[1];
  open.cpuOpen = !groupWritten[2];
  open.videoOpen = !groupWritten[3];
  const bool canBeOpen = open.systemOpen || open.cpuOpen || open.videoOpen;
  if (canBeOpen && ChecksumAccepts(open, posted, mask)) return ChecksumMatch::kMatchesOpen;
  return ChecksumMatch::kNoMatch;
}

}  // namespace

std::string SubmissionDigest(const std::vector<FormField>& fields) {
  std::string bytes;
  for (const FormField& field : fields) {
    for (const std::string* part : {&field.name, &field.value}) {
      // Length prefixes mark where name and value end: name "a" with value "bc" gives 1:a2:bc,
      // name "ab" with value "c" gives 2:ab1:c.
      bytes += std::to_string(part->size()) + ':';
      bytes += *part;
    }
  }
  return Sha256Hex(bytes);
}

ChecksumInputs ChecksumInputsOf(const std::vector<FormField>& fields) {
  FirstValues first;
  for (const FormField& field : fields) first.emplace(field.name, &field.value);
  return InputsOf(first);
}

ChecksumMatch MatchChecksum(const std::vector<FormField>& fields, uint32_t mask) {
  FirstValues first;
  bool groupWritten[8] = {true, false, false, false, false, false, false, false};
  for (const FormField& field : fields) {
    const FieldRule* rule = FindField(field.name);
    // An unknown name is skipped here, whereas CheckLayout refuses the form for it.
    if (rule == nullptr) continue;
    if (first.emplace(rule->name, &field.value).second) groupWritten[rule->box] = true;
  }
  return MatchFirstValues(first, groupWritten, mask);
}

namespace {

// Every field's name, count and form, and that each group the page wrote
// is whole; the first value of each field goes to `first` and the groups
// written to `groupWritten`.
std::optional<Refusal> CheckLayout(const std::vector<FormField>& fields, FirstValues& first,
                                   bool (&groupWritten)[8]) {
  // Counted by the name in the table and raised before the comparison, so with a maxCount of 1 the
  // second occurrence makes the count 2 and is refused.
  std::map<std::string_view, int> counts;
  for (const FormField& field : fields) {
    const FieldRule* rule = FindField(field.name);
    if (rule == nullptr)
      return Refusal{400, "The form holds an unknown field " + Quoted(field.name) + "."};
    const int count = ++counts[rule->name];
    if (count > rule->maxCount) {
      return Refusal{400, "The field " + Quoted(rule->name) + " occurs more than " +
                              std::to_string(rule->maxCount) +
                              (rule->maxCount == 1 ? " time." : " times.")};
    }
    // Every occurrence is checked, not only the first one that is read later.
    if (!ValueFits(rule->kind, field.value)) {
      return Refusal{
          400, "The field " + Quoted(rule->name) + " does not hold " + KindWords(rule->kind) + "."};
    }
    // Stores a pointer into `fields`, so the vector must not grow or lose elements while `first`
    // is in use.
    if (count == 1) first[rule->name] = &field.value;
    groupWritten[rule->box] = true;
  }
  // Needs a second pass because a group counts as written once any of its fields has been seen,
  // and a required field may come after the others. A group without any field may lack its
  // required ones.
  for (const FieldRule& rule : FormFields()) {
    if (rule.required && groupWritten[rule.box] && counts.count(rule.name) == 0) {
      return Refusal{400, "The form lacks the field " + Quoted(rule.name) + "."};
    }
  }
  return std::nullopt;
}

// The facts as UTF-8 and numbers.
Facts FactsOf(const FirstValues& first, const ChecksumInputs& in) {
  // psnSent is not set here; DropPersonalData sets it when it finds a serial number in the fields.
  Facts f;
  f.cpuName = Cp1252ToUtf8(in.IDCPU);
  f.cpuId = Cp1252ToUtf8(in.CPUID);
  f.videoBoard = Cp1252ToUtf8(in.VideoBoard);
  f.bios = Cp1252ToUtf8(in.BIOS);
  f.os = Cp1252ToUtf8(TextOf(first, "OSVER"));
  f.timestamp = Cp1252ToUtf8(TextOf(first, "timestamp"));
  f.clockMhz = IntegerOf(first, "ClockSpeed");
  f.cpus = IntegerOf(first, "NumberOfCpus");
  f.ramMb = IntegerOf(first, "InstalledRAM");
  f.videoWidth = IntegerOf(first, "vidw");
  f.videoHeight = IntegerOf(first, "vidh");
  f.videoBpp = IntegerOf(first, "vidbpp");
  return f;
}

}  // namespace

std::variant<Submission, Refusal> ReadSubmission(std::vector<FormField> fields, uint32_t mask) {
  FirstValues first;
  // Group 0 counts as written from the start, so even an empty form is asked for that group's
  // required fields. The other groups count only once one of their fields is posted.
  bool groupWritten[8] = {true, false, false, false, false, false, false, false};
  if (auto refusal = CheckLayout(fields, first, groupWritten)) return std::move(*refusal);

  const ChecksumInputs in = InputsOf(first);
  // A reference into `fields`, copied into the submission before the fields are moved.
  const std::string& checksum = TextOf(first, "checksum");
  const ChecksumMatch match = MatchFirstValues(first, groupWritten, mask);
  if (match == ChecksumMatch::kNoMatch) {
    return Refusal{422,
                   "The checksum does not match the results: the page was changed after "
                   "the program wrote it."};
  }
  // A match that needed open facts is still accepted, but the submission is marked as not
  // verifiable.
  const bool verifiable = match == ChecksumMatch::kMatches;
  if (auto problem = ImplausibleField(fields)) return Refusal{422, std::move(*problem)};
  auto gauge = ReadGauge(fields);
  if (auto* problem = std::get_if<std::string>(&gauge)) return Refusal{400, std::move(*problem)};

  Submission s;
  for (int i = 0; i < kFigureCount; ++i) {
    const auto it = first.find(Figures()[static_cast<std::size_t>(i)].field);
    if (it == first.end()) continue;
    const auto value = ParseDecimalText(*it->second);
    // Zero and negative means are stored as none: an ADDNullScore of -3 passes the range check but
    // leaves its slot empty. The posted text stays in the fields.
    if (value && value->value > 0) s.figures[i] = value->value;
  }
  s.facts = FactsOf(first, in);
  s.checksum = checksum;
  s.verifiable = verifiable;
  s.busy = std::get<Gauge>(gauge).Busy();
  // All reading through `first` and `checksum` is done before this move, because DropPersonalData
  // then rewrites field values in place.
  s.fields = std::move(fields);
  // Only now: the checksum was verified on the fields as they were posted.
  DropPersonalData(s);
  // Of the fields as they are kept, so stored results get the same digest.
  s.digest = SubmissionDigest(s.fields);
  return s;
}

}  // namespace korvane_server
