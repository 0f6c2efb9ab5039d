// A posted results form checked against the page's layout and its checksum,
// and the headline figures and facts read out of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intake/checksum.h"
#include "intake/form_body.h"
#include "intake/submission_types.h"

namespace korvane_server {

// SHA-256 over every field's name and value, length-prefixed, in order: two
// posts have the same digest only when their fields are the same byte for byte.
std::string SubmissionDigest(const std::vector<FormField>& fields);

// What the checksum reads of a form: the first value of each field, empty
// texts and zeros for fields it lacks.
ChecksumInputs ChecksumInputsOf(const std::vector<FormField>& fields);

// How a form's checksum field stands to its fields: it matches them; it
// matches only with the facts of the areas the page left out open (a later
// Go's page, not verifiable); or no values behind the printed texts give it
// (also when the field is missing or holds no checksum).
enum class ChecksumMatch { kMatches, kMatchesOpen, kNoMatch };
ChecksumMatch MatchChecksum(const std::vector<FormField>& fields, uint32_t mask);

// Checks every field's name, count and form, that each group the page wrote
// is whole, and the checksum against `mask`; then drops what names the
// sender (DropPersonalData), so an accepted submission holds none of it.
std::variant<Submission, Refusal> ReadSubmission(std::vector<FormField> fields, uint32_t mask);

}  // namespace korvane_server
