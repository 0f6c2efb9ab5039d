// The server's side of the differential check of the two checksums: reads
// the records checksum_pages.exe writes (the program's own pages, and edited
// copies with the verdict the program's texts and checksum give them) and
// judges each page's fields as a post is judged. Any disagreement fails it:
// a page the program wrote that is refused, an edit the checksum cannot
// carry that is accepted, or one it can carry that is refused.
//   checksum_pages_check [--keep DIR] < records
// With --keep, each page it disagrees on is written into DIR.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <variant>

#include "intake/checksum.h"
#include "page_fields.h"
#include "intake/submission.h"

namespace {

using namespace korvane_server;

bool Has(const std::vector<FormField>& fields, const char* name) {
  for (const FormField& f : fields) {
    if (f.name == name) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keep;
  if (argc == 3 && std::string(argv[1]) == "--keep") keep = argv[2];
  std::ios::sync_with_stdio(false);
  std::map<std::string, long> tally;
  long pages = 0, disagreements = 0;
  std::string header;
  while (std::getline(std::cin, header)) {
    char kind = 0;
    char name[32] = {};
    std::size_t length = 0;
    if (std::sscanf(header.c_str(), "%c %31s %zu", &kind, name, &length) != 3) {
      std::cerr << "not a record: " << header << "\n";
      return 2;
    }
    std::string page(length, '\0');
    if (!std::cin.read(page.data(), static_cast<std::streamsize>(length))) {
      std::cerr << "a record cut short\n";
      return 2;
    }
    ++pages;
    const auto fields = PageFieldsOf(page);
    const ChecksumMatch match = MatchChecksum(fields, kDefaultChecksumMask);
    // Every fact the checksum reads is on the page when the areas of the
    // system, the CPU and the video board were written: then nothing is open.
    const bool factsShown =
        Has(fields, "BIOS") && Has(fields, "IDCPU") && Has(fields, "VideoBoard");
    bool agrees = true;
    switch (kind) {
      case 'G':
        agrees = factsShown ? match == ChecksumMatch::kMatches : match != ChecksumMatch::kNoMatch;
        break;
      case 'A':
        agrees = match == ChecksumMatch::kMatches;
        break;
      case 'R':
        agrees = match == ChecksumMatch::kNoMatch;
        break;
      default:
        std::cerr << "unknown kind " << kind << "\n";
        return 2;
    }
    const std::string what = std::string(1, kind) + " " + name;
    ++tally[what + (agrees ? "" : " DISAGREE")];
    if (match == ChecksumMatch::kMatchesOpen) ++tally[what + " (not verifiable)"];
    if (!agrees) {
      ++disagreements;
      if (!keep.empty()) {
        std::ofstream(keep + "/disagreement-" + std::to_string(pages) + "-" + kind + ".html",
                      std::ios::binary)
            << page;
      }
    }
    // The program's own pages read whole as well: what a genuine page meets
    // beyond its checksum (a figure out of range is a 422 of its own).
    if (kind == 'G') {
      const auto read = ReadSubmission(fields, kDefaultChecksumMask);
      const auto* refusal = std::get_if<Refusal>(&read);
      ++tally[std::string("G read: ") +
              (refusal == nullptr ? "accepted" : std::to_string(refusal->status))];
    }
  }
  for (const auto& [what, n] : tally) std::cout << what << ": " << n << "\n";
  std::cout << pages << " pages, " << disagreements << " disagreements\n";
  return pages > 0 && disagreements == 0 ? 0 : 1;
}
